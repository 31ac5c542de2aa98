// Directory entries on disk: short and long-name entries, name conversion between UTF-16
// names and 8.3 short names, checksums and stamps; the directory search, the writing and
// deleting of entries, the fixed FAT16 root area and the volume label.
#pragma once

#include "fs/qfat_volume_label.h"
#include "qfatfs_types.h"

QFatErr qfat_fs_de_init();

// Names and fields of entries.
uint8_t qfat_fs_de_genChecksum(const FatDeSFN* pDE);
QFatErr qfat_fs_de_setDeTime(FatDeSFN* pDE, FatDeUpdateFlag dwFlag, const QFatTime* pTime);
QFatErr qfat_fs_de_setDeSize(FatDeSFN* pDE, uint32_t dwSize);
QFatErr qfat_fs_de_setDeCluster(FatDeSFN* pDE, uint32_t dwCluster);
QFatErr qfat_fs_de_setDeAttr(FatDeSFN* pDE, uint8_t bAttr);
QFatErr qfat_fs_de_removeTrailingDotAndBlank(wchar16* psName, int32_t* pdwLen);
QFatErr qfat_fs_de_adjustNameToFatFormat(const FatVolInfo* pVI, wchar16* psName, int32_t* pdwLen,
                                         int32_t* pdwNamePartLen, int32_t* pdwExtPartLen, int32_t* pdwSfnNameSize,
                                         FatNameType* pdwNameType, FatDeSFN* pDE);
QFatErr qfat_fs_de_genSFNE(const FatVolInfo* pVI, const wchar16* psName, int32_t dwNameLen, FatDeSFN* pDE);
int32_t qfat_fs_de_getNumericTail(const FatDeSFN* pDE);
QFatErr qfat_fs_de_genLFNE(const wchar16* psName, uint16_t wNameLen, FatDeSFN* pDE, int32_t* pdwEntryCount,
                           uint8_t bCheckSum);
QFatErr qfat_fs_de_genShortFileName(const FatVolInfo* pVI, const FatDeSFN* pDE, wchar16* psName, int32_t* pdwLen);
QFatErr qfat_fs_de_genLongFileName(const FatVolInfo* pVI, const FatDeSFN* pDE, int32_t dwEntryCount, wchar16* psName,
                                   int32_t* pdwLen);

// Directory contents.
QFatErr qfat_fs_de_getNodeDE(FatVolInfo* pVI, FatGetNodeDe* pNodeDE);
QFatErr qfat_fs_de_findLFNEsInCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwStartOffset, uint8_t bCheckSum,
                                      uint8_t* pbPrevLFNOrder, uint32_t* pdwFoundLFNECount, ComCxt* pCxt);
QFatErr qfat_fs_de_getDE(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, FatDeSFN* pDE, ComCxt* pCxt);
int32_t qfat_fs_de_readWriteOnFat16Root(FatVolInfo* pVI, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize,
                                        QFatCacheFlag dwFlag, bool bRead, QFatNode* pNode);
QFatErr qfat_fs_de_write(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, const uint8_t* pBuff, uint32_t dwSize,
                         QFatCacheFlag dwFlag, QFatNode* pNode);
QFatErr qfat_fs_de_read(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize,
                        QFatCacheFlag dwFlag, QFatNode* pNode);
QFatErr qfat_fs_de_delete(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, int32_t dwCount, bool bLookupDelMark,
                          QFatCacheFlag dwFlag, QFatNode* pNode);

// Volume label.
QFatErr qfat_fs_de_getVolLabel(FatVolInfo* pVI, wchar16* psVolLabel, int32_t dwVolLabelLen);
QFatErr qfat_fs_de_setVolLabel(FatVolInfo* pVI, const wchar16* psVolLabel, bool bFormat);
QFatErr qfat_fs_de_removeVolLabel(FatVolInfo* pVI);
QFatErr qfat_fs_de_adjustNameToVolumeLabel(const FatVolInfo* pVI, const wchar16* psName, int32_t dwLen, FatDeSFN* pDE);
QFatErr qfat_fs_de_genShortVolumeLabel(const FatVolInfo* pVI, const FatDeSFN* pDE, wchar16* psName);

// Lower-cases the parts of a displayed short name that its case flags mark.
void qfat_fs_de_applyCaseFlags(uint8_t bNTRes, wchar16* psName, int32_t dwLen);
// The display form of short-name bytes (a leading 0x05 read as 0xE5, the code page, the
// case flags) into at most 12 units and a zero; the unit count, or QFAT_EINVALID. The
// byte buffer holds one byte more than given, for the terminator.
int32_t qfat_fs_de_displayName(uint8_t bNTRes, uint8_t* pBytes, int32_t dwBytes, wchar16* psName);
// Where a name unit lives in a long-name entry (unit 0 to 12).
uint32_t LfnUnitOffset(int32_t dwUnit);
inline bool IsBlank(wchar16 c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v'; }
