// Special files on FAT volumes mounted with QFAT_MOUNT_SPECIAL_FILES: symbolic links,
// FIFOs and sockets are ordinary files whose short entry carries a marker in its creation
// tenths byte; a link's data holds its target path between two signatures, with a
// checksum.
#pragma once

#include "qfat_core.h"

struct QFatNodeStatus;

constexpr uint8_t _SYMLINK_CRT_TIME_TENTH = 0xD7, _FIFO_CRT_TIME_TENTH = 0xE8, _SOCKET_CRT_TIME_TENTH = 0xF9;
constexpr uint32_t _SYMLINK_SIG_1 = 0xDFA78699, _SYMLINK_SIG_2 = 0x83B18ACD, _SYMLINK_BYTE_ALIGN = 4;
constexpr int32_t QFAT_SYMLINK_MAX_PATH_LEN = 260;

// The size of a link file whose target has dwPathLen code units.
constexpr uint32_t SymlinkFileSize(uint32_t dwPathLen) { return ((2 * dwPathLen + 5) & ~3u) + 16; }
uint32_t _getTargetPathCheckSum(const wchar16* psPath, uint32_t dwLen);

QFatErr qfat_spfile_init();
QFatErr qfat_spfile_mount(QFatVol* pVol, QFatMountFlag dwFlag);
void qfat_spfile_create(QFatNode* pChild, uint32_t dwCreateFlag);
QFatErr qfat_spfile_createSymlink(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, const wchar16* psPath,
                                  uint32_t dwFlag, const XDEInfo* pInfo, ComCxt* pCxt);
QFatErr qfat_spfile_readSymlink(QFatNode* pNode, wchar16* psPath, int32_t dwLen, int32_t* pdwLen, uint8_t* pbTenth,
                                ComCxt* pCxt);
QFatErr qfat_spfile_afterLookup(QFatNode* pNode, uint8_t* pbTenth, ComCxt* pCxt);
void qfat_spfile_rename(const QFatNode* pSrc, QFatNode* pNew);
QFatErr qfat_spfile_setStatus(QFatNode* pNode, QFatNodeStatus* pStatus, ComCxt* pCxt);
