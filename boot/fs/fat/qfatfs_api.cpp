#include "qfatfs_api.h"

#include <cstring>

#include "qfatfs_bs.h"
#include "qfatfs_de.h"
#include "qfatfs_fat.h"
#include "qfatfs_main.h"
#include "qfatfs_transfer.h"

namespace {
// Every entry with a context: take the layer's lock, record the context for the modules'
// private-stack buffers, do the work, give the lock back.
template <typename F>
int32_t Enter(FatVolInfo* pVI, ComCxt* pCxt, F&& work)
{
    QFatErr r = QFATFS_Lock(pCxt);
    if (r < 0)
        return r;
    if (pVI != nullptr)
        pVI->pCxt = pCxt;
    int32_t result = work();
    QFatErr u = QFATFS_UnLock(pCxt);
    return u < 0 ? u : result;
}
}  // namespace

// The engine's volume locks serialise every call; the layer has no lock of its own.
QFatErr QFATFS_Lock(ComCxt*) { return QFAT_OK; }
QFatErr QFATFS_UnLock(ComCxt*) { return QFAT_OK; }

QFatErr QFATFS_Init(bool bForce) { return qfat_fs_init(bForce); }
QFatErr QFATFS_Terminate() { return qfat_fs_terminate(); }

QFatErr QFATFS_Mount(FatVolInfo* pVI, QFatLDevInfo* pLDevInfo, void* pDevice, ComCxt* pCxt, QFatMountFlag dwFlag)
{
    return Enter(nullptr, pCxt, [&] {
        memset(pVI, 0, sizeof *pVI);
        ESS_DLIST_INIT(&pVI->dlFatCacheDirty);
        QFatErr r = qfat_fs_bs_mount(pVI, pLDevInfo, pDevice, pCxt, dwFlag);
        return r < 0 ? r : qfat_fs_initVolInfo(pVI);
    });
}

// The volume's sectors leave the cache and the volume lets go of it in any case, so that
// nothing refers to a released cache; a write that failed is reported.
QFatErr QFATFS_Umount(FatVolInfo* pVI, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        if (pVI->pFatCache == nullptr)
            return QFAT_OK;
        QFatErr r = qfat_fs_cache_flushVol(pVI, dwFlag);
        qfat_fs_cache_putCache(pVI->pFatCache);
        pVI->pFatCache = nullptr;
        return r;
    });
}

QFatErr QFATFS_GetBSInfoFromBS(void* pDevice, int32_t dwIOSize, int32_t* pdwSectorSize, int32_t* pdwClusterSize,
                               uint32_t* pdwFirstDataSector, ComCxt* pCxt)
{
    return Enter(nullptr, pCxt, [&] {
        return qfat_fs_bs_getBSInfoFromBS(pDevice, dwIOSize, pdwSectorSize, pdwClusterSize, pdwFirstDataSector, pCxt);
    });
}

QFatErr QFATFS_IsValidBootSector(const uint8_t* pBuff) { return qfat_fs_bs_isValidBootSector(pBuff); }

QFatErr QFATFS_UpdateVolumeStatus(FatVolInfo* pVI, uint8_t* pBuff, int32_t dwSize, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_fat_updateStatus(pVI, pBuff, dwSize); });
}

QFatErr QFATFS_GetVolumeLabel(FatVolInfo* pVI, wchar16* psLabel, int32_t dwLen, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        QFatErr r = qfat_fs_de_getVolLabel(pVI, psLabel, dwLen);
        return r == QFAT_ENOENT ? qfat_fs_bs_getVolLabel(pVI, psLabel, dwLen) : r;
    });
}

QFatErr QFATFS_SetVolumeLabel(FatVolInfo* pVI, const wchar16* psLabel, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        if (psLabel == nullptr || psLabel[0] == 0)
            return qfat_fs_de_removeVolLabel(pVI);
        return qfat_fs_de_setVolLabel(pVI, psLabel, false);
    });
}

QFatErr QFATFS_FSCtl(uint32_t dwCmd, void* p1, void* p2, void* p3) { return qfat_fs_fsctl(dwCmd, p1, p2, p3); }

QFatErr QFATFS_SyncVol(FatVolInfo* pVI, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_cache_syncVol(pVI, dwFlag, pCxt); });
}
QFatErr QFATFS_SyncNode(FatVolInfo* pVI, QFatNode* pNode, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_cache_syncNode(pVI, pNode, dwFlag); });
}
QFatErr QFATFS_FlushVol(FatVolInfo* pVI, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_cache_flushVol(pVI, dwFlag); });
}
QFatErr QFATFS_AddCache(void* pBuff, int32_t dwSize, int32_t dwSectorSize, ComCxt* pCxt)
{
    return Enter(nullptr, pCxt, [&] { return qfat_fs_cache_addCache(pBuff, dwSize, dwSectorSize); });
}
QFatErr QFATFS_RemoveCache(void* pBuff, ComCxt* pCxt)
{
    return Enter(nullptr, pCxt, [&] { return qfat_fs_cache_removeCache(pBuff, pCxt); });
}
QFatErr QFATFS_ChkCache(QFatCheckCache* pCheck, ComCxt* pCxt)
{
    return Enter(nullptr, pCxt, [&] {
        QFatfsCacheInfo* c = nullptr;
        if (!qfat_fs_cache_checkCache(pCheck->dwSectorSize, &c))
            return 0;
        pCheck->pBuff = c;
        return 1;
    });
}
QFatErr QFATFS_RegisterCacheCallback(PFN_CACHE_CALLBACK pfCallBack, bool bReg, ComCxt* pCxt)
{
    return Enter(nullptr, pCxt, [&] { return qfat_fs_cache_callback(pfCallBack, bReg); });
}
QFatErr QFATFS_DiscardCache(FatVolInfo* pVI, uint32_t dwSector, int32_t dwCount, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        qfat_fs_cache_discard(pVI, dwSector, dwCount);
        return QFAT_OK;
    });
}

QFatErr QFATFS_GetClusterOfOffset(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t* pdwCluster,
                                  ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_fat_getClusterOfOffset(pVI, dwCluster, dwOffset, pdwCluster); });
}
QFatErr QFATFS_GetNextCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t* pdwNext, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_fat_forwardCluster(pVI, dwCluster, 1, pdwNext); });
}
QFatErr QFATFS_GetFatEntries(FatVolInfo* pVI, uint32_t dwFirst, uint32_t dwCount, uint32_t* pdwEntries, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_fat_getEntries(pVI, dwFirst, dwCount, pdwEntries); });
}
QFatErr QFATFS_GetLastCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t* pdwLast, uint32_t* pdwCount, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_fat_getLastCluster(pVI, dwCluster, pdwLast, pdwCount); });
}
QFatErr QFATFS_GetVectoredCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwCount, QFatVC* pVC,
                                  bool bGetContiguous, ComCxt* pCxt)
{
    return Enter(pVI, pCxt,
                 [&] { return qfat_fs_fat_getVectoredCluster(pVI, dwCluster, dwCount, bGetContiguous, pVC); });
}
QFatErr QFATFS_GetFreeClusters(FatVolInfo* pVI, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint, bool bGetMoreCluster,
                               ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_fat_getFreeClusters(pVI, dwCount, pVC, dwHint, bGetMoreCluster); });
}
QFatErr QFATFS_GetFreeClustersFromTo(FatVolInfo* pVI, uint32_t dwHint, uint32_t dwFrom, uint32_t dwTo, uint32_t dwCount,
                                     QFatVC* pVC, uint32_t* pdwFound, bool bGetMoreCluster, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        return qfat_fs_fat_getFreeClustersFromTo(pVI, dwHint, dwFrom, dwTo, dwCount, pVC, pdwFound, bGetMoreCluster);
    });
}
QFatErr QFATFS_MakeClusterChain(FatVolInfo* pVI, uint32_t dwPrevEOF, int32_t dwCount, const uint32_t* pClusters,
                                FatUpdateFlag dwUpdateFlag, QFatCacheFlag dwCacheFlag, QFatNode* pNode, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        return qfat_fs_fat_makeClusterChain(pVI, dwPrevEOF, dwCount, pClusters, dwUpdateFlag, dwCacheFlag, pNode);
    });
}
QFatErr QFATFS_MakeClusterChainVC(FatVolInfo* pVI, uint32_t dwPrevEOF, QFatVC* pVC, FatUpdateFlag dwUpdateFlag,
                                  QFatCacheFlag dwCacheFlag, QFatNode* pNode, ComCxt* pCxt)
{
    return Enter(pVI, pCxt,
                 [&] { return qfat_fs_fat_makeClusterChainVC(pVI, dwPrevEOF, pVC, dwUpdateFlag, dwCacheFlag, pNode); });
}
QFatErr QFATFS_IncFreeClusterCount(FatVolInfo* pVI, uint32_t dwCount, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        AddFreeClusters(pVI, dwCount);
        return QFAT_OK;
    });
}
QFatErr QFATFS_DecFreeClusterCount(FatVolInfo* pVI, uint32_t dwCount, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        AddFreeClusters(pVI, -static_cast<int64_t>(dwCount));
        return QFAT_OK;
    });
}
QFatErr QFATFS_UpdateCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwValue, QFatCacheFlag dwCacheFlag,
                             QFatNode* pNode, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return pVI->pVolOp->pfUpdateCluster(pVI, dwCluster, dwValue, dwCacheFlag, pNode); });
}
QFatErr QFATFS_DeallocateCluster(FatVolInfo* pVI, int32_t dwCount, FatAllocate* pAlloc, uint32_t* pdwFreed,
                                 uint32_t* pdwFirstFreed, FatDeallocateFlag dwFlag, QFatCacheFlag dwCacheFlag,
                                 QFatNode* pNode, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        return qfat_fs_fat_deallocateCluster(pVI, dwCount, pAlloc, pdwFreed, pdwFirstFreed, dwFlag, dwCacheFlag, pNode);
    });
}
QFatErr QFATFS_DeallocateClusterFromTo(FatVolInfo* pVI, uint32_t dwPostEOF, uint32_t dwFirst, uint32_t dwCount,
                                       uint32_t* pdwFreed, FatDeallocateFlag dwFlag, QFatCacheFlag dwCacheFlag,
                                       QFatNode* pNode, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        return qfat_fs_fat_deallocateClusterFromTo(pVI, dwPostEOF, dwFirst, dwCount, pdwFreed, dwFlag, dwCacheFlag,
                                                   pNode);
    });
}
QFatErr QFATFS_FreeClusters(FatVolInfo* pVI, int32_t dwCount, const uint32_t* pClusters, QFatCacheFlag dwCacheFlag,
                            FatDeallocateFlag dwFlag, QFatNode* pNode, ComCxt* pCxt)
{
    return Enter(pVI, pCxt,
                 [&] { return qfat_fs_fat_freeClusters(pVI, dwCount, pClusters, dwCacheFlag, dwFlag, pNode); });
}
QFatErr QFATFS_FreeClusterVC(FatVolInfo* pVI, QFatVC* pVC, uint32_t* pdwFreed, FatDeallocateFlag dwFlag,
                             QFatCacheFlag dwCacheFlag, QFatNode* pNode, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_fat_freeClustersVC(pVI, pVC, pdwFreed, dwFlag, dwCacheFlag, pNode); });
}
QFatErr QFATFS_IsFreeFatSector(FatVolInfo* pVI, uint32_t dwSector, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_fat_isFreeFatSector(pVI, dwSector, dwFlag); });
}
QFatErr QFATFS_GetFirstClusterOfFatSector(const FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCluster)
{
    return qfat_fs_fat_getFirstClusterOfFatSector(pVI, dwSector, pdwCluster);
}
QFatErr QFATFS_GetLastClusterOfFatSector(const FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCluster)
{
    return qfat_fs_fat_getLastClusterOfFatSector(pVI, dwSector, pdwCluster);
}
QFatErr QFATFS_GetFCCOfSector(FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCount, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_fat_getFCCOfSector(pVI, dwSector, pdwCount); });
}

int32_t QFATFS_ReadWriteSectors(FatVolInfo* pVI, uint32_t dwSector, int32_t dwCount, uint8_t* pBuff,
                                QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead, ComCxt* pCxt)
{
    return Enter(pVI, pCxt,
                 [&] { return qfat_fs_misc_readWriteSectors(pVI, dwSector, dwCount, pBuff, dwFlag, pCI, bRead); });
}
int32_t QFATFS_ReadWritePartialSector(FatVolInfo* pVI, uint32_t dwSector, uint32_t dwOffset, uint32_t dwSize,
                                      uint8_t* pBuff, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead,
                                      ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        return qfat_fs_misc_readWritePartialSector(pVI, dwSector, dwOffset, dwSize, pBuff, dwFlag, pCI, bRead);
    });
}
int32_t QFATFS_ReadWriteCluster(FatVolInfo* pVI, uint32_t dwCluster, uint8_t* pBuff, int32_t dwCount, bool bRead,
                                QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, ComCxt* pCxt)
{
    return Enter(pVI, pCxt,
                 [&] { return qfat_fs_fat_readWriteCluster(pVI, dwCluster, pBuff, dwCount, dwFlag, pCI, bRead); });
}
int32_t QFATFS_ReadWritePartialCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwSize,
                                       uint8_t* pBuff, bool bRead, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI,
                                       ComCxt* pCxt, bool bSectors)
{
    return Enter(pVI, pCxt, [&] {
        return qfat_fs_fat_readWritePartialCluster(pVI, dwCluster, dwOffset, dwSize, pBuff, dwFlag, pCI, bRead,
                                                   bSectors);
    });
}
QFatErr QFATFS_InitCluster(FatVolInfo* pVI, uint32_t dwCluster, int32_t dwCount, uint8_t* pBuff, int32_t dwSize,
                           QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, ComCxt* pCxt)
{
    return Enter(pVI, pCxt,
                 [&] { return qfat_fs_fat_initCluster(pVI, dwCluster, dwCount, pBuff, dwSize, dwFlag, pCI); });
}
QFatErr QFATFS_InitPartialCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwSize,
                                  QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, ComCxt* pCxt)
{
    return Enter(pVI, pCxt,
                 [&] { return qfat_fs_fat_initPartialCluster(pVI, dwCluster, dwOffset, dwSize, dwFlag, pCI); });
}

QFatErr QFATFS_ReadWriteOnRoot(FatVolInfo* pVI, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize,
                               QFatCacheFlag dwFlag, bool bRead, QFatNode* pNode, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        int32_t n = qfat_fs_de_readWriteOnFat16Root(pVI, dwOffset, pBuff, dwSize, dwFlag, bRead, pNode);
        return static_cast<uint32_t>(n) == dwSize ? QFAT_OK : n;
    });
}
QFatErr QFATFS_GetNodeDirEntry(FatVolInfo* pVI, FatGetNodeDe* pNodeDE, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_de_getNodeDE(pVI, pNodeDE); });
}
QFatErr QFATFS_FinishDirWalk(FatVolInfo* pVI, FatChainWalk* pWalk, uint32_t dwFirst, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_fat_walkFinish(pVI, pWalk, dwFirst); });
}
QFatErr QFATFS_GenNameFromDirEntry(const FatVolInfo* pVI, const FatDeSFN* pDE, int32_t dwEntryCount, wchar16* psName,
                                   int32_t* pdwLen, FatGenNameFlag dwFlag)
{
    if (dwFlag == FAT_GEN_NAME_LFN)
        return qfat_fs_de_genLongFileName(pVI, pDE, dwEntryCount, psName, pdwLen);
    if (dwFlag == FAT_GEN_NAME_SFN)
        return qfat_fs_de_genShortFileName(pVI, &pDE[dwEntryCount - 1], psName, pdwLen);
    return QFAT_EINVALID;
}
QFatErr QFATFS_AdjustNameToFatFormat(const FatVolInfo* pVI, wchar16* psName, int32_t* pdwLen, int32_t* pdwNamePartLen,
                                     int32_t* pdwExtPartLen, int32_t* pdwSfnNameSize, FatNameType* pdwNameType,
                                     FatDeSFN* pDE)
{
    return qfat_fs_de_adjustNameToFatFormat(pVI, psName, pdwLen, pdwNamePartLen, pdwExtPartLen, pdwSfnNameSize,
                                            pdwNameType, pDE);
}
QFatErr QFATFS_RemoveTrailingDotAndBlank(wchar16* psName, int32_t* pdwLen)
{
    return qfat_fs_de_removeTrailingDotAndBlank(psName, pdwLen);
}
int32_t QFATFS_GetNumericTail(const FatDeSFN* pDE) { return qfat_fs_de_getNumericTail(pDE); }
QFatErr QFATFS_SetDeTime(FatDeSFN* pDE, FatDeUpdateFlag dwFlag, const QFatTime* pTime)
{
    return qfat_fs_de_setDeTime(pDE, dwFlag, pTime);
}
QFatErr QFATFS_SetDeSize(FatDeSFN* pDE, uint32_t dwSize) { return qfat_fs_de_setDeSize(pDE, dwSize); }
QFatErr QFATFS_SetDeCluster(FatDeSFN* pDE, uint32_t dwCluster) { return qfat_fs_de_setDeCluster(pDE, dwCluster); }
QFatErr QFATFS_SetDeAttr(FatDeSFN* pDE, uint8_t bAttr) { return qfat_fs_de_setDeAttr(pDE, bAttr); }
uint8_t QFATFS_GetCheckSum(const FatDeSFN* pDE) { return qfat_fs_de_genChecksum(pDE); }
QFatErr QFATFS_GenLFNE(const wchar16* psName, uint16_t wNameLen, FatDeSFN* pDE, int32_t* pdwEntryCount,
                       uint8_t bCheckSum)
{
    return qfat_fs_de_genLFNE(psName, wNameLen, pDE, pdwEntryCount, bCheckSum);
}
QFatErr QFATFS_FindLFNEsInCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwStartOffset, uint8_t bCheckSum,
                                  uint8_t* pbPrevLFNOrder, uint32_t* pdwFoundLFNECount, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        return qfat_fs_de_findLFNEsInCluster(pVI, dwCluster, dwStartOffset, bCheckSum, pbPrevLFNOrder,
                                             pdwFoundLFNECount, pCxt);
    });
}
QFatErr QFATFS_WriteDE(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, const uint8_t* pBuff, uint32_t dwSize,
                       QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_de_write(pVI, dwCluster, dwOffset, pBuff, dwSize, dwFlag, pNode); });
}
QFatErr QFATFS_ReadDE(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize,
                      QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] { return qfat_fs_de_read(pVI, dwCluster, dwOffset, pBuff, dwSize, dwFlag, pNode); });
}
QFatErr QFATFS_DeleteDE(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, int32_t dwCount, bool bLookupDelMark,
                        QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt)
{
    return Enter(pVI, pCxt, [&] {
        return qfat_fs_de_delete(pVI, dwCluster, dwOffset, dwCount, bLookupDelMark, dwFlag | QFAT_CACHE_DATA_DE, pNode);
    });
}
