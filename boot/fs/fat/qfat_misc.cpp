// Cluster chains for the core: the cluster at a file offset, chain walks, free clusters,
// building and freeing chains, and a node's clusters as runs. The node's position cache
// is tried before the FAT is walked.
#include "qfat_addon.h"
#include "qfat_al.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

bool PalCovers(const NodePAL& pal, uint32_t dwOffset, uint32_t dwBits)
{
    return pal.dwOffset != NODE_PAL_INVALID && pal.dwOffset <= dwOffset &&
           dwOffset - pal.dwOffset < (static_cast<uint64_t>(pal.dwCount) << dwBits);
}

}  // namespace

uint32_t qfat_misc_sectorOfCluster(QFatVol* pVol, uint32_t dwCluster)
{
    const FatVolInfo* pVI = &pVol->stVolInfo;
    if (dwCluster == QFATFS_FAT16_ROOT_CLUSTER)
        return pVI->dwFirstRootSector;
    return pVI->dwFirstDataSector + ((dwCluster - 2) << pVI->wSectorPerClusterBits);
}

QFatErr qfat_misc_getClusterOfOffset(QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwCluster, NodePAL* pPAL,
                                     ComCxt* pCxt)
{
    uint32_t dwBits = ClusterBits(pNode->pVol);
    *pdwCluster = pNode->dwCluster;
    if (pNode->dwCluster == 0 || dwOffset < ClusterSize(pNode->pVol))
        return QFAT_OK;
    NodePAL pal;
    qfat_node_getPAL(pNode, &pal);
    if (PalCovers(pal, dwOffset, dwBits)) {
        *pdwCluster = pal.dwCluster + ((dwOffset - pal.dwOffset) >> dwBits);
        return QFAT_OK;
    }
    if (pNode->dwCluster == QFATFS_FAT16_ROOT_CLUSTER)
        return QFAT_OK;
    uint32_t dwFrom = pNode->dwCluster, dwFromOffset = 0;
    QFatErr r = qfat_addon_getClusterOfOffset(pNode, dwOffset, &dwFrom, &dwFromOffset, pPAL, pCxt);
    if (r < 0 || r == QFAT_DONE) {
        *pdwCluster = dwFrom;
        return r < 0 ? r : QFAT_OK;
    }
    return QFATFS_GetClusterOfOffset(VI(pNode), dwFrom, dwOffset - dwFromOffset, pdwCluster, pCxt);
}

QFatErr qfat_misc_getNextCluster(QFatNode* pNode, uint32_t dwCluster, uint32_t* pdwNext, ComCxt* pCxt)
{
    return QFATFS_GetNextCluster(VI(pNode), dwCluster, pdwNext, pCxt);
}

QFatErr qfat_misc_getLastCluster(QFatVol* pVol, uint32_t dwCluster, uint32_t* pdwLast, uint32_t* pdwCount, ComCxt* pCxt)
{
    return QFATFS_GetLastCluster(&pVol->stVolInfo, dwCluster, pdwLast, pdwCount, pCxt);
}

QFatErr qfat_misc_getFreeClusters(QFatNode* pNode, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint,
                                  uint32_t* pdwFreeCount, uint32_t dwAllocFlag, ComCxt* pCxt)
{
    *pdwFreeCount = 0;
    uint32_t dwAddonCount = 0;
    QFatErr r = qfat_addon_getFreeClusters(pNode, dwCount, pVC, dwHint, &dwAddonCount, dwAllocFlag, pCxt);
    if (r == QFAT_DONE) {
        *pdwFreeCount = dwAddonCount;
        return QFAT_OK;
    }
    if (r == QFAT_ENOSPC)
        *pdwFreeCount = dwAddonCount;
    if (r < 0)
        return r;
    r = QFATFS_GetFreeClusters(VI(pNode), dwCount - dwAddonCount, pVC, dwHint, false, pCxt);
    if (r < 0 && !(r == QFAT_ENOSPC && VC_IS_FULL(pVC)))
        return r;
    *pdwFreeCount = pVC->dwTotalClusterCount;
    return r < 0 ? r : QFAT_OK;
}

QFatErr qfat_misc_getFreeClusterForDir(QFatNode* pNode, QFatVC* pVC, uint32_t dwClusterCount, ComCxt* pCxt)
{
    uint32_t dwFound = 0;
    return qfat_misc_getFreeClusters(pNode, dwClusterCount, pVC, 0, &dwFound, FAT_ALLOCATE_DIR, pCxt);
}

QFatErr qfat_misc_deallocateCluster(QFatNode* pNode, uint32_t dwNewEOC, uint32_t dwFirstCluster, uint32_t dwCount,
                                    QFatVC* pVC, uint32_t dwFAFlag, QFatCacheFlag dwCacheFlag, ComCxt* pCxt)
{
    uint32_t dwFreed = 0;
    QFatErr r = qfat_addon_deallocateCluster(pNode, dwNewEOC, &dwFirstCluster, dwCount, &dwFreed, pVC, dwFAFlag,
                                             dwCacheFlag, pCxt);
    if (r < 0)
        return r;
    if (r != QFAT_DONE) {
        FatAllocate stAlloc{static_cast<int32_t>(dwCount), 0, dwNewEOC, dwFirstCluster, 0, pVC};
        r = QFATFS_DeallocateCluster(VI(pNode), static_cast<int32_t>(dwCount), &stAlloc, &dwFreed, &dwFirstCluster,
                                     dwFAFlag, dwCacheFlag, pNode, pCxt);
        if (r < 0)
            return r;
        if (NodeIsDir(pNode)) {
            ++pNode->pVol->dwDirChainAge;
            r = QFATFS_SyncVol(VI(pNode), QFAT_CACHE_SYNC, pCxt);
        }
        if (r < 0)
            return r;
    }
    return qfat_addon_afterDeallocateCluster(pNode, pVC, dwFirstCluster, dwFreed, pCxt);
}

namespace {

// Whether an entry of the new clusters lies in another FAT sector than the link to them.
bool LinkInOtherFatSector(const FatVolInfo* pVI, uint32_t dwPrevEOF, const QFatVC* pVC)
{
    uint32_t dwLinkSector = FatSectorOfCluster(pVI, dwPrevEOF);
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i) {
        const QFatVCE& run = pVC->pVCE[i];
        if (FatSectorOfCluster(pVI, run.dwCluster) != dwLinkSector ||
            FatSectorOfCluster(pVI, run.dwCluster + run.dwCount - 1) != dwLinkSector)
            return true;
    }
    return false;
}

// New clusters joining a chain: where the link lies in another FAT sector than their own
// entries, those entries reach the disk first. The other way round a cut leaves a chain that
// runs into a free cluster, which the next allocation hands out a second time.
QFatErr ChainAndLink(QFatNode* pNode, uint32_t dwPrevEOF, QFatVC* pVC, uint32_t dwFUFlag, QFatCacheFlag dwCacheFlag,
                     ComCxt* pCxt)
{
    FatVolInfo* pVI = VI(pNode);
    if (dwPrevEOF == 0 || VC_IS_EMPTY(pVC) || !LinkInOtherFatSector(pVI, dwPrevEOF, pVC))
        return QFATFS_MakeClusterChainVC(pVI, dwPrevEOF, pVC, dwFUFlag, dwCacheFlag, pNode, pCxt);
    QFatErr r = QFATFS_MakeClusterChainVC(pVI, 0, pVC, dwFUFlag, dwCacheFlag, pNode, pCxt);
    if (r < 0)
        return r;
    r = QFATFS_SyncVol(pVI, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0)
        r = QFATFS_UpdateCluster(pVI, dwPrevEOF, pVC->pVCE[0].dwCluster, dwCacheFlag, pNode, pCxt);
    if (r < 0) {
        // Not linked: the caller's roll-back from the old end would not find them.
        uint32_t dwFirst = pVC->pVCE[0].dwCluster, dwFreed = 0;
        FatAllocate stAlloc{0, 0, 0, dwFirst, 0, nullptr};
        QFATFS_DeallocateCluster(pVI, 0, &stAlloc, &dwFreed, &dwFirst, FAT_DEALLOCATE_FORCE,
                                 dwCacheFlag | QFAT_CACHE_FORCE, pNode, pCxt);
    }
    return r;
}

}  // namespace

QFatErr qfat_misc_makeClusterChainVC(QFatNode* pNode, uint32_t dwPrevEOF, QFatVC* pVC, uint32_t dwFUFlag,
                                     QFatCacheFlag dwCacheFlag, ComCxt* pCxt)
{
    QFatErr r = ChainAndLink(pNode, dwPrevEOF, pVC, dwFUFlag, dwCacheFlag, pCxt);
    if (r < 0) {
        // Part of the chain may stand, rolled back or not: the free count no longer follows
        // the FAT and is counted afresh when next asked for.
        VI(pNode)->stVolInfoCache.dwFreeClusterCount = QFATFS_FREE_CLUSTER_INVALID;
        return r;
    }
    r = qfat_addon_afterMakeClusterChainVC(pNode, dwPrevEOF, pVC, dwFUFlag, dwCacheFlag, pCxt);
    if (r < 0)
        return r;
    return QFATFS_DecFreeClusterCount(VI(pNode), pVC->dwTotalClusterCount, pCxt);
}

QFatErr qfat_misc_allocateCluster(QFatNode* pNode, uint32_t dwEOC, uint32_t dwCount, QFatVC* pVC, QFatVCE* pLastVCE,
                                  uint32_t dwFAFlag, QFatCacheFlag dwCacheFlag, ComCxt* pCxt)
{
    LocalVC local(QFAT_VC_ENTRIES, pCxt);
    if (!local.Ok())
        return QFAT_ENOMEM;
    QFatVC* pLocal = local.Get();
    uint32_t dwHint = dwEOC, dwFirst = 0, dwDone = 0;
    QFatErr r = QFAT_OK;
    while (dwDone < dwCount) {
        VC_INIT(pLocal, VC_NO_OFFSET);
        uint32_t dwFound = 0;
        r = qfat_misc_getFreeClusters(pNode, dwCount - dwDone, pLocal, dwHint, &dwFound, 0, pCxt);
        if (r < 0 && !(r == QFAT_ENOSPC && dwFound > 0))
            break;
        r = qfat_misc_makeClusterChainVC(pNode, dwHint, pLocal, 0, dwCacheFlag, pCxt);
        if (r < 0) {
            VC_INIT(pLocal, VC_NO_OFFSET);
            break;
        }
        if (dwFirst == 0)
            dwFirst = pLocal->pVCE[0].dwCluster;
        if (dwFAFlag & FAT_ALLOCATE_INIT_CLUSTER) {
            for (int32_t i = pLocal->dwValidEntryCount - 1; i >= 0 && r >= 0; --i)
                r = qfat_initCluster(pNode->pVol, pNode, pLocal->pVCE[i].dwCluster, pLocal->pVCE[i].dwCount,
                                     dwCacheFlag, pCxt);
            if (r < 0)
                break;
        }
        if (pVC != nullptr && !VC_IS_FULL(pVC))
            qfat_com_mergeVC(pVC, pLocal);
        dwHint = VC_LAST_CLUSTER(pLocal);
        dwDone += pLocal->dwTotalClusterCount;
        if (pLastVCE != nullptr)
            *pLastVCE = pLocal->pVCE[pLocal->dwValidEntryCount - 1];
        r = QFAT_OK;
    }
    if (r >= 0) {
        if (pVC != nullptr && !VC_IS_EMPTY(pVC))
            VI(pNode)->stVolInfoCache.dwFreeClusterHint = VC_LAST_CLUSTER(pVC) + 1;
        return QFAT_OK;
    }
    if (dwFirst != 0)
        qfat_misc_deallocateCluster(pNode, dwEOC, dwFirst, 0, nullptr, dwFAFlag | FAT_DEALLOCATE_FORCE,
                                    dwCacheFlag | QFAT_CACHE_FORCE, pCxt);
    return r;
}

QFatErr qfat_misc_getVectoredCluster(QFatVol* pVol, QFatNode* pNode, uint32_t dwCluster, uint32_t dwOffset,
                                     uint32_t dwCount, QFatVC* pVC, NodePAL* pPAL, ComCxt* pCxt)
{
    uint32_t dwBits = ClusterBits(pVol);
    if (dwCluster == 0 && dwCount > 0 && pNode != nullptr) {
        NodePAL pal;
        qfat_node_getPAL(pNode, &pal);
        if (pal.dwOffset != NODE_PAL_INVALID && pal.dwOffset <= dwOffset &&
            (pal.dwOffset >> dwBits) + pal.dwCount >= (dwOffset >> dwBits) + dwCount) {
            pVC->pVCE[0].dwCluster = pal.dwCluster + ((dwOffset >> dwBits) - (pal.dwOffset >> dwBits));
            pVC->pVCE[0].dwCount = dwCount;
            pVC->dwValidEntryCount = 1;
            pVC->dwTotalClusterCount = dwCount;
            return QFAT_OK;
        }
    }
    QFatErr rAddon =
        qfat_addon_getVectoredCluster(pNode, dwCluster, dwOffset, dwCount, pVC, &dwCluster, &dwCount, pPAL, pCxt);
    if (rAddon == QFAT_DONE)
        return QFAT_OK;
    if (rAddon < 0)
        return rAddon;
    if (dwCluster == 0 && VC_IS_EMPTY(pVC)) {
        QFatErr r = qfat_misc_getClusterOfOffset(pNode, dwOffset, &dwCluster, pPAL, pCxt);
        if (r < 0)
            return r;
    }
    return QFATFS_GetVectoredCluster(&pVol->stVolInfo, dwCluster, dwCount, pVC, false, pCxt);
}

QFatErr qfat_misc_flushVol(QFatVol* pVol, ComCxt* pCxt)
{
    return QFATFS_FlushVol(&pVol->stVolInfo, QFAT_CACHE_NONE, pCxt);
}

namespace {

// The flush before a raw request left no sector of the volume cached; what the add-ons keep
// of the FATs goes once anything may have been written, also by a request that failed part
// of the way (its first sectors may be on the medium already). The request's own failure
// is what the caller hears.
QFatErr AfterLDevWrite(QFatVol* pVol, const QFatLDevIO* pIO, bool bWrite, QFatErr r, ComCxt* pCxt)
{
    const QFatErr rAfter = bWrite ? qfat_addon_afterLDevWrite(pVol, pIO->dwSectorNo, pIO->dwCount, pCxt) : QFAT_OK;
    if (r < 0)
        return r;
    return rAfter < 0 ? rAfter : QFAT_OK;
}

}  // namespace

QFatErr qfat_misc_ldevIO(QFatVol* pVol, QFatLDevIO* pIO, ComCxt* pCxt)
{
    if (static_cast<uint64_t>(pIO->dwSectorNo) + static_cast<uint32_t>(pIO->dwCount) > pVol->stVolInfo.dwSectorCount ||
        pIO->dwFlag > QFAT_IO_ERASE_SECTOR)
        return QFAT_EINVALID;
    bool bWrite = pIO->dwFlag != QFAT_IO_READ_SECTOR;
    // Freed runs still waiting reach the FAT first, or they would later overwrite what
    // the caller writes there.
    QFatErr r = bWrite ? qfat_addon_syncVol(pVol, QFAT_CACHE_SYNC, pCxt) : QFAT_OK;
    if (r >= 0)
        r = qfat_misc_flushVol(pVol, pCxt);
    if (r < 0)
        return r;
    r = qfat_addon_ldevIO(pVol, pIO, pCxt);
    if (r != QFAT_ENOSUPPORT)
        return AfterLDevWrite(pVol, pIO, bWrite, r, pCxt);
    if (pIO->dwFlag == QFAT_IO_ERASE_SECTOR)
        return QFAT_ENOSUPPORT;
    QFatCacheInfo ci{nullptr, pVol->stVolInfo.pDevice, nullptr};
    int32_t n = bWrite ? qfat_al_writeSector(pIO->dwSectorNo, pIO->pBuff, pIO->dwCount, QFAT_CACHE_DIRECT_IO, &ci)
                       : qfat_al_readSector(pIO->dwSectorNo, pIO->pBuff, pIO->dwCount, QFAT_CACHE_DIRECT_IO, &ci);
    return AfterLDevWrite(pVol, pIO, bWrite, n < 0 ? n : n == 0 ? QFAT_EIO : QFAT_OK, pCxt);
}
