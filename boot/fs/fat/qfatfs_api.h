// The on-disk layer's API: the only way into the boot sector, FAT, sector cache and
// directory-entry modules. Each call records the caller's context in the volume's geometry
// record for the private-stack buffers of the modules below.
#pragma once

#include "qfatfs_cache.h"
#include "qfatfs_types.h"

struct QFatCheckCache {
    void* pBuff;
    int32_t dwSize;
    int32_t dwSectorSize;
};

QFatErr QFATFS_Lock(ComCxt* pCxt);
QFatErr QFATFS_UnLock(ComCxt* pCxt);

QFatErr QFATFS_Init(bool bForce);
QFatErr QFATFS_Terminate();
QFatErr QFATFS_Mount(FatVolInfo* pVI, QFatLDevInfo* pLDevInfo, void* pDevice, ComCxt* pCxt, QFatMountFlag dwFlag);
QFatErr QFATFS_Umount(FatVolInfo* pVI, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr QFATFS_GetBSInfoFromBS(void* pDevice, int32_t dwIOSize, int32_t* pdwSectorSize, int32_t* pdwClusterSize,
                               uint32_t* pdwFirstDataSector, ComCxt* pCxt);
QFatErr QFATFS_IsValidBootSector(const uint8_t* pBuff);
QFatErr QFATFS_UpdateVolumeStatus(FatVolInfo* pVI, uint8_t* pBuff, int32_t dwSize, ComCxt* pCxt);
QFatErr QFATFS_GetVolumeLabel(FatVolInfo* pVI, wchar16* psLabel, int32_t dwLen, ComCxt* pCxt);
QFatErr QFATFS_SetVolumeLabel(FatVolInfo* pVI, const wchar16* psLabel, ComCxt* pCxt);
QFatErr QFATFS_FSCtl(uint32_t dwCmd, void* pParam1, void* pParam2, void* pParam3);

QFatErr QFATFS_SyncVol(FatVolInfo* pVI, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr QFATFS_SyncNode(FatVolInfo* pVI, QFatNode* pNode, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr QFATFS_FlushVol(FatVolInfo* pVI, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr QFATFS_AddCache(void* pBuff, int32_t dwSize, int32_t dwSectorSize, ComCxt* pCxt);
QFatErr QFATFS_RemoveCache(void* pBuff, ComCxt* pCxt);
QFatErr QFATFS_ChkCache(QFatCheckCache* pCheck, ComCxt* pCxt);
QFatErr QFATFS_RegisterCacheCallback(PFN_CACHE_CALLBACK pfCallBack, bool bReg, ComCxt* pCxt);
QFatErr QFATFS_DiscardCache(FatVolInfo* pVI, uint32_t dwSector, int32_t dwCount, ComCxt* pCxt);

QFatErr QFATFS_GetClusterOfOffset(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t* pdwCluster,
                                  ComCxt* pCxt);
QFatErr QFATFS_GetNextCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t* pdwNext, ComCxt* pCxt);
// The FAT entries of dwCount data clusters from dwFirst on (a scan of the whole table reads
// each FAT sector once, not once an entry); QFAT_EFAT if one is not a data cluster.
QFatErr QFATFS_GetFatEntries(FatVolInfo* pVI, uint32_t dwFirst, uint32_t dwCount, uint32_t* pdwEntries, ComCxt* pCxt);
QFatErr QFATFS_GetLastCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t* pdwLast, uint32_t* pdwCount, ComCxt* pCxt);
QFatErr QFATFS_GetVectoredCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwCount, QFatVC* pVC,
                                  bool bGetContiguous, ComCxt* pCxt);
QFatErr QFATFS_GetFreeClusters(FatVolInfo* pVI, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint, bool bGetMoreCluster,
                               ComCxt* pCxt);
QFatErr QFATFS_GetFreeClustersFromTo(FatVolInfo* pVI, uint32_t dwHint, uint32_t dwFrom, uint32_t dwTo, uint32_t dwCount,
                                     QFatVC* pVC, uint32_t* pdwFound, bool bGetMoreCluster, ComCxt* pCxt);
QFatErr QFATFS_MakeClusterChain(FatVolInfo* pVI, uint32_t dwPrevEOF, int32_t dwCount, const uint32_t* pClusters,
                                FatUpdateFlag dwUpdateFlag, QFatCacheFlag dwCacheFlag, QFatNode* pNode, ComCxt* pCxt);
QFatErr QFATFS_MakeClusterChainVC(FatVolInfo* pVI, uint32_t dwPrevEOF, QFatVC* pVC, FatUpdateFlag dwUpdateFlag,
                                  QFatCacheFlag dwCacheFlag, QFatNode* pNode, ComCxt* pCxt);
QFatErr QFATFS_IncFreeClusterCount(FatVolInfo* pVI, uint32_t dwCount, ComCxt* pCxt);
QFatErr QFATFS_DecFreeClusterCount(FatVolInfo* pVI, uint32_t dwCount, ComCxt* pCxt);
QFatErr QFATFS_UpdateCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwValue, QFatCacheFlag dwCacheFlag,
                             QFatNode* pNode, ComCxt* pCxt);
QFatErr QFATFS_DeallocateCluster(FatVolInfo* pVI, int32_t dwCount, FatAllocate* pAlloc, uint32_t* pdwFreed,
                                 uint32_t* pdwFirstFreed, FatDeallocateFlag dwFlag, QFatCacheFlag dwCacheFlag,
                                 QFatNode* pNode, ComCxt* pCxt);
QFatErr QFATFS_DeallocateClusterFromTo(FatVolInfo* pVI, uint32_t dwPostEOF, uint32_t dwFirst, uint32_t dwCount,
                                       uint32_t* pdwFreed, FatDeallocateFlag dwFlag, QFatCacheFlag dwCacheFlag,
                                       QFatNode* pNode, ComCxt* pCxt);
QFatErr QFATFS_FreeClusters(FatVolInfo* pVI, int32_t dwCount, const uint32_t* pClusters, QFatCacheFlag dwCacheFlag,
                            FatDeallocateFlag dwFlag, QFatNode* pNode, ComCxt* pCxt);
QFatErr QFATFS_FreeClusterVC(FatVolInfo* pVI, QFatVC* pVC, uint32_t* pdwFreed, FatDeallocateFlag dwFlag,
                             QFatCacheFlag dwCacheFlag, QFatNode* pNode, ComCxt* pCxt);
QFatErr QFATFS_IsFreeFatSector(FatVolInfo* pVI, uint32_t dwSector, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr QFATFS_GetFirstClusterOfFatSector(const FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCluster);
QFatErr QFATFS_GetLastClusterOfFatSector(const FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCluster);
QFatErr QFATFS_GetFCCOfSector(FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCount, ComCxt* pCxt);

int32_t QFATFS_ReadWriteSectors(FatVolInfo* pVI, uint32_t dwSector, int32_t dwCount, uint8_t* pBuff,
                                QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead, ComCxt* pCxt);
int32_t QFATFS_ReadWritePartialSector(FatVolInfo* pVI, uint32_t dwSector, uint32_t dwOffset, uint32_t dwSize,
                                      uint8_t* pBuff, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead,
                                      ComCxt* pCxt);
int32_t QFATFS_ReadWriteCluster(FatVolInfo* pVI, uint32_t dwCluster, uint8_t* pBuff, int32_t dwCount, bool bRead,
                                QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, ComCxt* pCxt);
int32_t QFATFS_ReadWritePartialCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwSize,
                                       uint8_t* pBuff, bool bRead, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI,
                                       ComCxt* pCxt, bool bSectors);
QFatErr QFATFS_InitCluster(FatVolInfo* pVI, uint32_t dwCluster, int32_t dwCount, uint8_t* pBuff, int32_t dwSize,
                           QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, ComCxt* pCxt);
QFatErr QFATFS_InitPartialCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwSize,
                                  QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, ComCxt* pCxt);

QFatErr QFATFS_ReadWriteOnRoot(FatVolInfo* pVI, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize,
                               QFatCacheFlag dwFlag, bool bRead, QFatNode* pNode, ComCxt* pCxt);
QFatErr QFATFS_GetNodeDirEntry(FatVolInfo* pVI, FatGetNodeDe* pNodeDE, ComCxt* pCxt);
QFatErr QFATFS_FinishDirWalk(FatVolInfo* pVI, FatChainWalk* pWalk, uint32_t dwFirst, ComCxt* pCxt);
QFatErr QFATFS_GenNameFromDirEntry(const FatVolInfo* pVI, const FatDeSFN* pDE, int32_t dwEntryCount, wchar16* psName,
                                   int32_t* pdwLen, FatGenNameFlag dwFlag);
QFatErr QFATFS_AdjustNameToFatFormat(const FatVolInfo* pVI, wchar16* psName, int32_t* pdwLen, int32_t* pdwNamePartLen,
                                     int32_t* pdwExtPartLen, int32_t* pdwSfnNameSize, FatNameType* pdwNameType,
                                     FatDeSFN* pDE);
QFatErr QFATFS_RemoveTrailingDotAndBlank(wchar16* psName, int32_t* pdwLen);
int32_t QFATFS_GetNumericTail(const FatDeSFN* pDE);
QFatErr QFATFS_SetDeTime(FatDeSFN* pDE, FatDeUpdateFlag dwFlag, const QFatTime* pTime);
QFatErr QFATFS_SetDeSize(FatDeSFN* pDE, uint32_t dwSize);
QFatErr QFATFS_SetDeCluster(FatDeSFN* pDE, uint32_t dwCluster);
QFatErr QFATFS_SetDeAttr(FatDeSFN* pDE, uint8_t bAttr);
uint8_t QFATFS_GetCheckSum(const FatDeSFN* pDE);
QFatErr QFATFS_GenLFNE(const wchar16* psName, uint16_t wNameLen, FatDeSFN* pDE, int32_t* pdwEntryCount,
                       uint8_t bCheckSum);
QFatErr QFATFS_FindLFNEsInCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwStartOffset, uint8_t bCheckSum,
                                  uint8_t* pbPrevLFNOrder, uint32_t* pdwFoundLFNECount, ComCxt* pCxt);
QFatErr QFATFS_WriteDE(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, const uint8_t* pBuff, uint32_t dwSize,
                       QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt);
QFatErr QFATFS_ReadDE(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize,
                      QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt);
QFatErr QFATFS_DeleteDE(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, int32_t dwCount, bool bLookupDelMark,
                        QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt);
