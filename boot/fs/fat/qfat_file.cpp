// File data: reads, writes that allocate and link clusters before their data are written,
// size changes, and the clusters behind a byte range. A write or growth on a full volume
// does what fits. Clusters already chained past a file's size (a size that lags its chain
// after a cut) are used before any new one is taken, never cut off the chain.
#include "base/le_bytes.h"
#include "qfat_addon.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

QFatErr CheckWritable(QFatNode* pNode)
{
    if (!(pNode->dwFlag & NODE_VALID))
        return QFAT_EINVALID;
    if (NodeIsDir(pNode))
        return QFAT_EISDIR;
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    if (VolIsRdOnly(pNode->pVol))
        return QFAT_EROFS;
    return QFAT_OK;
}

// The last cluster of the file's data: the node's note of it, or the cluster of its last byte.
QFatErr LastClusterBySize(QFatNode* pNode, uint32_t* pdwLast, ComCxt* pCxt)
{
    if (pNode->dwCluster == 0) {
        *pdwLast = 0;
        return QFAT_OK;
    }
    if (pNode->dwLastCluster != 0) {
        *pdwLast = pNode->dwLastCluster;
        return QFAT_OK;
    }
    uint32_t dwSize = pNode->dwSize == 0 ? 1 : pNode->dwSize;
    return qfat_misc_getClusterOfOffset(pNode, dwSize - 1, pdwLast, nullptr, pCxt);
}

// Range check of a read (limit: the file's size; nothing to read is 0 bytes) or a write
// (limit: the volume's largest file; an offset at it is out of range). A range that ends
// beyond the limit, or beyond 4 GiB, is cut at the limit.
QFatErr _checkAndAdjustSize(const QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwSize, bool bWrite)
{
    if (*pdwSize & 0x80000000u)
        return QFAT_ERANGE;
    uint32_t dwLimit = bWrite ? VolMaxFileSize(pNode->pVol) : pNode->dwSize;
    if (dwOffset >= dwLimit) {
        *pdwSize = 0;
        return bWrite ? QFAT_ERANGE : QFAT_OK;
    }
    if (*pdwSize > dwLimit - dwOffset)
        *pdwSize = dwLimit - dwOffset;
    return QFAT_OK;
}

// Bytes that can still be written at dwOffset given the free clusters.
QFatErr _writeGetAvailableSize(QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwAvail, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    uint32_t f = 0;
    QFatErr r = qfat_addon_getAvailableClusterCountForNode(pNode, &f, pCxt);
    if (r != QFAT_DONE) {
        r = QFATFS_UpdateVolumeStatus(&pVol->stVolInfo, nullptr, 0, pCxt);
        if (r < 0)
            return r;
        f = pVol->stVolInfo.stVolInfoCache.dwFreeClusterCount;
    }
    uint64_t cs = ClusterSize(pVol);
    uint64_t c = ClustersForSize(pVol, pNode->dwSize), e = ClustersForSize(pVol, dwOffset);
    if (c < e && f < e - c)
        return QFAT_ENOSPC;
    uint64_t avail = (c + f - e) * cs;
    if (dwOffset % cs)
        avail += cs - dwOffset % cs;
    if (avail == 0)
        return QFAT_ENOSPC;
    *pdwAvail = avail > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(avail);
    return QFAT_OK;
}

// What bringing a file to a new end takes: the real end of its chain (prevEOF), the spare
// clusters already chained past its size, the clusters still needed beyond those, and the
// first of the clusters linked for them, with what to restore if the growth fails.
struct Growth {
    uint32_t dwPrevEOF = 0, dwSpare = 0, dwNeed = 0, dwFirstNew = 0;
    uint32_t dwOldCluster = 0, dwOldLast = 0, dwOldSize = 0;
};

// Follows the chain past the size to its real end, counts the spare clusters and looks for
// free clusters for the rest near that end (fewer than needed is accepted when at least
// one is found). Shared by writes and size changes.
QFatErr PrepareGrowth(QFatNode* pNode, uint32_t dwEnd, Growth* pG, QFatVC* pVCNew, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    pG->dwOldCluster = pNode->dwCluster;
    pG->dwOldLast = pNode->dwLastCluster;
    pG->dwOldSize = pNode->dwSize;
    uint32_t c = ClustersForSize(pVol, pNode->dwSize), m = ClustersForSize(pVol, dwEnd);
    if (m <= c)
        return QFAT_OK;
    if (pNode->dwCluster != 0) {
        uint32_t dwLast = 0;
        QFatErr r = LastClusterBySize(pNode, &dwLast, pCxt);
        if (r >= 0)
            r = qfat_misc_getLastCluster(pVol, dwLast, &pG->dwPrevEOF, &pG->dwSpare, pCxt);
        if (r < 0)
            return r;
        if (c == 0)
            ++pG->dwSpare;  // an empty file's first cluster holds none of its bytes
    }
    if (c + pG->dwSpare >= m)
        return QFAT_OK;
    uint32_t n = m - (c + pG->dwSpare);
    uint32_t dwFree = pVol->stVolInfo.stVolInfoCache.dwFreeClusterCount;
    if (dwFree != QFATFS_FREE_CLUSTER_INVALID && dwFree < n)
        return QFAT_ENOSPC;
    pG->dwNeed = n;
    uint32_t dwFound = 0;
    QFatErr r = qfat_misc_getFreeClusters(pNode, n, pVCNew, pG->dwPrevEOF, &dwFound, 0, pCxt);
    if (r < 0 && !(r == QFAT_ENOSPC && dwFound > 0))
        return r;
    return QFAT_OK;
}

// Links the found clusters after the chain's end and allocates the rest after them; the
// node learns its new first and last clusters and the last new run for its position cache.
QFatErr LinkGrowth(QFatNode* pNode, uint32_t dwEnd, Growth* pG, QFatVC* pVCNew, uint32_t dwFAFlag, QFatCacheFlag dwMeta,
                   ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    uint32_t m = ClustersForSize(pVol, dwEnd);
    if (pG->dwNeed == 0) {
        // Grown into spare clusters: the last one is known only when none is left over.
        if (m > ClustersForSize(pVol, pG->dwOldSize))
            pNode->dwLastCluster = ClustersForSize(pVol, pG->dwOldSize) + pG->dwSpare == m ? pG->dwPrevEOF : 0;
        return QFAT_OK;
    }
    pG->dwFirstNew = pVCNew->pVCE[0].dwCluster;
    QFatErr r = qfat_misc_makeClusterChainVC(pNode, pG->dwPrevEOF, pVCNew, 0, dwMeta, pCxt);
    if (r < 0)
        return r;
    if (pNode->dwCluster == 0)
        pNode->dwCluster = pG->dwFirstNew;
    QFatVCE last = pVCNew->pVCE[pVCNew->dwValidEntryCount - 1];
    if (pVCNew->dwTotalClusterCount < pG->dwNeed) {
        r = qfat_misc_allocateCluster(pNode, VC_LAST_CLUSTER(pVCNew), pG->dwNeed - pVCNew->dwTotalClusterCount, nullptr,
                                      &last, dwFAFlag, dwMeta, pCxt);
        if (r < 0)
            return r;
    }
    pNode->dwLastCluster = last.dwCluster + last.dwCount - 1;
    NodePAL pal{(m - last.dwCount) << ClusterBits(pVol), last.dwCluster, last.dwCount};
    qfat_node_setPAL(pNode, &pal);
    return QFAT_OK;
}

// Gives back what a growth linked and restores the node; a second call does nothing more.
// Behind a chain's end only what is still linked after it is freed: a link that failed
// halfway may have been rolled back already.
void UndoGrowth(QFatNode* pNode, Growth* pG, QFatCacheFlag dwMeta, ComCxt* pCxt)
{
    if (pG->dwFirstNew != 0)
        qfat_misc_deallocateCluster(pNode, pG->dwPrevEOF, pG->dwPrevEOF != 0 ? 0 : pG->dwFirstNew, 0, nullptr,
                                    FAT_DEALLOCATE_FORCE, dwMeta | QFAT_CACHE_FORCE, pCxt);
    pG->dwFirstNew = 0;
    pNode->dwCluster = pG->dwOldCluster;
    pNode->dwLastCluster = pG->dwOldLast;
    pNode->dwSize = pG->dwOldSize;
    pNode->dwFlag &= ~NODE_DIRTY_SIZE_BEGIN;
    qfat_node_initPAL(pNode);
}

QFatErr _writePrepareClusters(QFatNode* pNode, uint32_t O, uint32_t S, Growth* pG, QFatVC* pVCNew, ComCxt* pCxt)
{
    return PrepareGrowth(pNode, O + S, pG, pVCNew, pCxt);
}

// Links the clusters of a write, sets the size in memory and zero-fills the gap between the
// old end and the write; on failure the file is as it was.
QFatErr _writeAllocClusters(QFatNode* pNode, uint32_t O, uint32_t S, Growth* pG, QFatVC* pVCNew, uint32_t dwWriteFlag,
                            QFatCacheFlag dwData, QFatCacheFlag dwMeta, ComCxt* pCxt)
{
    uint32_t s0 = pNode->dwSize;
    uint32_t dwFAFlag = (O < s0 && !(dwWriteFlag & QFAT_WRITE_NO_INIT_CLUSTER)) ? FAT_ALLOCATE_INIT_CLUSTER : 0;
    QFatErr r = LinkGrowth(pNode, O + S, pG, pVCNew, dwFAFlag, dwMeta, pCxt);
    if (r >= 0) {
        pNode->dwSize = O + S > s0 ? O + S : s0;
        if (O > s0) {
            // The gap between the old end and the write reads as zeroes.
            int32_t z = qfat_node_readWriteInit(pNode, s0, nullptr, O - s0, nullptr, QFAT_RW_INIT,
                                                dwData | QFAT_CACHE_DIRECT_IO, pCxt);
            if (z < 0)
                r = z;
        }
    }
    if (r < 0)
        UndoGrowth(pNode, pG, dwMeta, pCxt);
    return r;
}

int32_t WriteOnce(QFatNode* pNode, uint32_t O, const uint8_t* pBuff, uint32_t S, uint32_t dwWriteFlag,
                  QFatCacheFlag dwData, QFatCacheFlag dwMeta, ComCxt* pCxt)
{
    uint32_t s0 = pNode->dwSize, c0 = pNode->dwCluster;
    bool bRecord = (dwWriteFlag & QFAT_WRITE_RECORD_DIRTY_SIZE) != 0;
    FatDeUpdateFlag dwDU = FAT_UPDATE_DE_SIZE | FAT_UPDATE_DE_MTIME | FAT_UPDATE_DE_ATIME | FAT_UPDATE_DE_WRITE_DE;
    if (!bRecord)
        dwDU |= FAT_UPDATE_REMOVE_DIRTY;
    else if (!(pNode->dwFlag & NODE_DIRTY_SIZE) && O + S > s0)
        pNode->dwFlag |= NODE_DIRTY_SIZE_BEGIN;
    LocalVC vcNew(QFAT_VC_ENTRIES, pCxt);
    if (!vcNew.Ok())
        return QFAT_ENOMEM;
    Growth g;
    qfat_core_lock(pCxt);
    QFatErr r = _writePrepareClusters(pNode, O, S, &g, vcNew.Get(), pCxt);
    if (r >= 0)
        r = qfat_addon_writeFile(pNode, O + S, g.dwPrevEOF, nullptr, vcNew.Get(), dwWriteFlag, &dwMeta, pCxt);
    bool bDone = r == QFAT_DONE;
    if (r >= 0 && !bDone)
        r = _writeAllocClusters(pNode, O, S, &g, vcNew.Get(), dwWriteFlag, dwData, dwMeta, pCxt);
    qfat_core_unlock(pCxt);
    int32_t W = bDone ? static_cast<int32_t>(S) : 0;
    if (r >= 0 && !bDone) {
        W = qfat_node_readWriteInit(pNode, O, const_cast<uint8_t*>(pBuff), S, nullptr, QFAT_RW_WRITE, dwData, pCxt);
        if (W < 0)
            r = W;
    }
    if (r >= 0 && !bDone) {
        uint32_t dwNewSize = O + static_cast<uint32_t>(W) > s0 ? O + static_cast<uint32_t>(W) : s0;
        bool bUpdate =
            g.dwFirstNew != 0 || c0 == 0 || dwNewSize > s0 || ((pNode->dwFlag & NODE_DIRTY_SIZE) && !bRecord);
        if (c0 == 0)
            dwDU |= FAT_UPDATE_DE_CLUSTER;
        if (bUpdate)
            r = qfat_node_updateSFNE(pNode, dwNewSize, 0, pNode->dwCluster, dwDU, dwMeta, pCxt);
    }
    if (r < 0 && g.dwFirstNew != 0) {
        UndoGrowth(pNode, &g, dwMeta, pCxt);
        qfat_node_updateSFNE(pNode, s0, 0, c0,
                             FAT_UPDATE_DE_SIZE | FAT_UPDATE_DE_CLUSTER | FAT_UPDATE_DE_WRITE_DE | FAT_UPDATE_DE_FORCE,
                             dwMeta, pCxt);
    }
    pNode->dwFlag &= ~NODE_DIRTY_SIZE_BEGIN;
    QFatErr r2 = qfat_addon_afterWriteFile(pNode, s0, dwMeta, r >= 0, pCxt);
    if (r < 0) {
        pNode->dwSize = s0;
        return r;
    }
    return r2 < 0 ? r2 : W;
}

int32_t _read(QFatNode* pNode, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, uint32_t dwReadFlag, ComCxt* pCxt)
{
    QFatErr r = _checkAndAdjustSize(pNode, dwOffset, &dwSize, false);
    if (r < 0 || dwSize == 0)
        return r;
    QFatCacheFlag dwFlag = (dwReadFlag & QFAT_READ_DIRECT_IO) ? QFAT_CACHE_DIRECT_IO : QFAT_CACHE_NONE;
    int32_t n = qfat_node_readWriteInit(pNode, dwOffset, pBuff, dwSize, nullptr, QFAT_RW_READ, dwFlag, pCxt);
    if (n >= 0 && (dwReadFlag & QFAT_READ_UPDATE_ADATE) && !VolIsRdOnly(pNode->pVol))
        qfat_node_updateSFNE(pNode, pNode->dwSize, 0, 0, FAT_UPDATE_DE_ATIME | FAT_UPDATE_DE_WRITE_DE, QFAT_CACHE_NONE,
                             pCxt);
    return n;
}

int32_t _write(QFatNode* pNode, uint32_t dwOffset, const uint8_t* pBuff, uint32_t dwSize, uint32_t dwWriteFlag,
               ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    QFatErr r = _checkAndAdjustSize(pNode, dwOffset, &dwSize, true);
    if (r < 0 || dwSize == 0)
        return QFAT_ERANGE;
    bool bSync = (dwWriteFlag & QFAT_WRITE_SYNC) != 0;
    QFatCacheFlag dwData = (dwWriteFlag & QFAT_WRITE_DIRECT_IO) ? QFAT_CACHE_DIRECT_IO : QFAT_CACHE_NONE;
    if (bSync || (pVol->dwFlag & VOL_SYNC_USER))
        dwData |= QFAT_CACHE_SYNC;
    if (dwData & QFAT_CACHE_SYNC)
        dwWriteFlag &= ~QFAT_WRITE_RECORD_DIRTY_SIZE;
    QFatCacheFlag dwMeta = VOL_META_CACHE_FLAGS(pVol, bSync);
    int32_t n = WriteOnce(pNode, dwOffset, pBuff, dwSize, dwWriteFlag, dwData, dwMeta, pCxt);
    if (n == QFAT_ENOSPC) {
        // Write what fits.
        uint32_t dwAvail = 0;
        r = _writeGetAvailableSize(pNode, dwOffset, &dwAvail, pCxt);
        n = r < 0 ? r
                  : WriteOnce(pNode, dwOffset, pBuff, dwAvail < dwSize ? dwAvail : dwSize, dwWriteFlag, dwData, dwMeta,
                              pCxt);
    }
    if (n < 0 && n != QFAT_ENOSPC) {
        pNode->dwLastCluster = 0;
        qfat_node_initPAL(pNode);
    }
    return n;
}

}  // namespace

QFatErr qfat_file_init() { return QFAT_OK; }
QFatErr qfat_file_terminate() { return QFAT_OK; }

int32_t qfat_file_read(QFatNode* pNode, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, uint32_t dwReadFlag,
                       ComCxt* pCxt)
{
    RWLockHold node(&pNode->stRWLock, false);
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    if (NodeIsDir(pNode))
        return QFAT_EISDIR;
    VolUse vol(pNode->pVol, false);
    return _read(pNode, dwOffset, pBuff, dwSize, dwReadFlag, pCxt);
}

int32_t qfat_file_write(QFatNode* pNode, uint32_t dwOffset, const uint8_t* pBuff, uint32_t dwSize, uint32_t dwWriteFlag,
                        ComCxt* pCxt)
{
    bool bLock = !(dwWriteFlag & QFAT_WRITE_NO_LOCK);
    RWLockHold node(&pNode->stRWLock, true, bLock);
    QFatErr r = CheckWritable(pNode);
    if (r < 0)
        return r;
    VolUse vol(pNode->pVol, false, bLock);
    return _write(pNode, dwOffset, pBuff, dwSize, dwWriteFlag, pCxt);
}

namespace {

QFatErr _expandPrepare(QFatNode* pNode, uint32_t N, Growth* pG, QFatVC* pVCNew, ComCxt* pCxt)
{
    return PrepareGrowth(pNode, N, pG, pVCNew, pCxt);
}

// Links what the file needs to reach N bytes and zero-fills from the old end to N (the
// spare clusters too: they hold whatever was there before).
QFatErr _expand(QFatNode* pNode, uint32_t N, Growth* pG, QFatVC* pVCNew, uint32_t dwCSFlag, QFatCacheFlag dwMeta,
                ComCxt* pCxt)
{
    bool bInit = !(dwCSFlag & QFAT_CHANGE_SIZE_NO_INIT_CLUSTER);
    uint32_t s0 = pNode->dwSize;
    QFatErr r = LinkGrowth(pNode, N, pG, pVCNew, bInit ? FAT_ALLOCATE_INIT_CLUSTER : 0, dwMeta, pCxt);
    if (r >= 0) {
        pNode->dwSize = N;
        if (bInit) {
            int32_t z =
                qfat_node_readWriteInit(pNode, s0, nullptr, N - s0, nullptr, QFAT_RW_INIT, QFAT_CACHE_DIRECT_IO, pCxt);
            if (z < 0)
                r = z;
        }
    }
    if (r < 0)
        UndoGrowth(pNode, pG, dwMeta, pCxt);
    return r;
}

// Where a shrink to N bytes ends the chain: the cluster of byte N - 1 (0 for an empty
// file), and whether any cluster is to be freed after it.
struct ShrinkPlan {
    uint32_t dwNewEOC = 0;
    bool bFree = false;
};

QFatErr _shrinkPrepare(QFatNode* pNode, uint32_t N, ShrinkPlan* pPlan, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (pNode->dwCluster == 0 || ClustersForSize(pVol, N) == ClustersForSize(pVol, pNode->dwSize))
        return QFAT_OK;
    pPlan->bFree = true;
    return N == 0 ? QFAT_OK : qfat_misc_getClusterOfOffset(pNode, N - 1, &pPlan->dwNewEOC, nullptr, pCxt);
}

// After a cut the recorded size need not match the chain: the end is found by walking the
// FAT from the first cluster.
QFatErr _shrinkPrepareForRecoveryDirtySize(QFatNode* pNode, uint32_t N, ShrinkPlan* pPlan, ComCxt* pCxt)
{
    if (pNode->dwCluster == 0)
        return QFAT_OK;
    pPlan->bFree = true;
    return N == 0 ? QFAT_OK : QFATFS_GetClusterOfOffset(VI(pNode), pNode->dwCluster, N - 1, &pPlan->dwNewEOC, pCxt);
}

// The first cluster of what a shrink to N bytes cuts off the chain; 0 when the chain
// already ends at the new end.
QFatErr DetachedCluster(QFatNode* pNode, uint32_t N, const ShrinkPlan& plan, uint32_t* pdwDetached, ComCxt* pCxt)
{
    *pdwDetached = 0;
    if (!plan.bFree)
        return QFAT_OK;
    if (N == 0) {
        *pdwDetached = pNode->dwCluster;
        return QFAT_OK;
    }
    uint32_t dwNext = 0;
    QFatErr r = QFATFS_GetNextCluster(VI(pNode), plan.dwNewEOC, &dwNext, pCxt);
    if (r >= 0 && !IsEndOfChain(VI(pNode), dwNext))
        *pdwDetached = dwNext;
    return r;
}

// Whether the entry on the disk reaches past a shrink's new end: its first cluster goes,
// or its size takes more clusters than N. Such an entry must hold N on the disk before
// the chain is cut. One that already fits (a dirty-size recovery to the size it holds)
// follows the cut instead, so that it drops its dirty mark only over a chain that fits.
bool EntryReachesPastNewEnd(const QFatNode* pNode, uint32_t N)
{
    return N == 0 || ClustersForSize(pNode->pVol, DeGetSize(&pNode->stDE)) > ClustersForSize(pNode->pVol, N);
}

// Shrinks the chain to N bytes. The entry with the new size reaches the disk before any
// FAT sector that cuts the chain (written through, so the cache cannot reorder them), then
// the chain is cut and its tail freed: a failure or a power cut on the way leaves at worst
// clusters chained past the size or to no file, never an entry reaching past its chain or
// into freed clusters. Once the entry may hold N or the chain may be cut, *pbCut says the
// old size is not to be restored.
QFatErr _shrink(QFatNode* pNode, uint32_t N, const ShrinkPlan& plan, FatDeUpdateFlag dwDU, QFatCacheFlag dwMeta,
                bool* pbCut, ComCxt* pCxt)
{
    uint32_t dwDetached = 0;
    QFatErr r = DetachedCluster(pNode, N, plan, &dwDetached, pCxt);
    if (r < 0)
        return r;
    if (plan.bFree)
        pNode->dwLastCluster = plan.dwNewEOC;
    if (dwDetached == 0)
        return qfat_node_updateSFNE(pNode, N, 0, pNode->dwCluster, dwDU, dwMeta, pCxt);
    qfat_node_initPAL(pNode);
    uint32_t dwCluster = N == 0 ? 0 : pNode->dwCluster;
    bool bEntryFirst = EntryReachesPastNewEnd(pNode, N);
    if (bEntryFirst) {
        r = qfat_node_updateSFNE(pNode, N, 0, dwCluster, dwDU, dwMeta | QFAT_CACHE_SYNC, pCxt);
        if (r < 0)
            return r;
    }
    *pbCut = true;
    if (N > 0)
        r = QFATFS_UpdateCluster(VI(pNode), plan.dwNewEOC, VI(pNode)->dwEOC, dwMeta, pNode, pCxt);
    if (r >= 0 && !bEntryFirst)
        r = qfat_node_updateSFNE(pNode, N, 0, dwCluster, dwDU, dwMeta, pCxt);
    // Nothing refers to the cut-off chain any more: a failure freeing it only loses clusters.
    if (r >= 0)
        r = qfat_misc_deallocateCluster(pNode, 0, dwDetached, 0, nullptr, FAT_DEALLOCATE_FORCE,
                                        dwMeta | QFAT_CACHE_FORCE, pCxt);
    return r;
}

QFatErr ChangeSizeOnce(QFatNode* pNode, uint32_t N, uint32_t dwCSFlag, QFatCacheFlag dwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    bool bRecovery = (dwCSFlag & QFAT_CHANGE_SIZE_RECOVERY_DIRTY_SIZE) != 0;
    QFatCacheFlag dwMeta = dwCacheFlag | VOL_META_CACHE_FLAGS(pVol, false);
    uint32_t s0 = pNode->dwSize, c0 = pNode->dwCluster;
    bool bExpand = N > s0;
    FatDeUpdateFlag dwDU =
        FAT_UPDATE_DE_ATIME | FAT_UPDATE_DE_MTIME | FAT_UPDATE_DE_SIZE | FAT_UPDATE_DE_CLUSTER | FAT_UPDATE_DE_WRITE_DE;
    if (bExpand && !(dwCSFlag & QFAT_CHANGE_SIZE_RECORD_DIRTY_SIZE))
        dwDU |= FAT_UPDATE_REMOVE_DIRTY;
    else if (bExpand && !(pNode->dwFlag & NODE_DIRTY_SIZE))
        pNode->dwFlag |= NODE_DIRTY_SIZE_BEGIN;
    // The entry's recorded size is valid again once the file is no longer than it.
    if (!bExpand && (bRecovery || ((pNode->dwFlag & NODE_DIRTY_SIZE) && le32_get(pNode->stDE.dwFileSize) >= N)))
        dwDU |= FAT_UPDATE_REMOVE_DIRTY;
    LocalVC vcNew(QFAT_VC_ENTRIES, pCxt);
    if (!vcNew.Ok())
        return QFAT_ENOMEM;
    Growth g;
    ShrinkPlan plan;
    bool bCut = false;
    QFatErr r = bExpand     ? _expandPrepare(pNode, N, &g, vcNew.Get(), pCxt)
                : bRecovery ? _shrinkPrepareForRecoveryDirtySize(pNode, N, &plan, pCxt)
                            : _shrinkPrepare(pNode, N, &plan, pCxt);
    if (r >= 0)
        r = qfat_addon_changeSize(pNode, N, bExpand ? g.dwPrevEOF : plan.dwNewEOC, bExpand ? vcNew.Get() : nullptr,
                                  dwCSFlag, &dwMeta, pCxt);
    if (r >= 0 && r != QFAT_DONE && bExpand) {
        r = _expand(pNode, N, &g, vcNew.Get(), dwCSFlag, dwMeta, pCxt);
        if (r >= 0) {
            r = qfat_node_updateSFNE(pNode, N, 0, pNode->dwCluster, dwDU, dwMeta, pCxt);
            if (r < 0)
                UndoGrowth(pNode, &g, dwMeta, pCxt);
        }
    } else if (r >= 0 && r != QFAT_DONE) {
        r = _shrink(pNode, N, plan, dwDU, dwMeta, &bCut, pCxt);
    }
    QFatErr r2 = qfat_addon_afterChangeSize(pNode, nullptr, s0, bExpand, r >= 0, pCxt);
    pNode->dwFlag &= ~NODE_DIRTY_SIZE_BEGIN;
    if (r < 0 && r != QFAT_ENOSPC) {
        // A shrink that may have cut the chain stands at its new size; anything else goes back.
        constexpr FatDeUpdateFlag kRewrite =
            FAT_UPDATE_DE_SIZE | FAT_UPDATE_DE_CLUSTER | FAT_UPDATE_DE_WRITE_DE | FAT_UPDATE_DE_FORCE;
        if (bCut)
            qfat_node_updateSFNE(pNode, N, 0, pNode->dwCluster, kRewrite, dwMeta, pCxt);
        else
            qfat_node_updateSFNE(pNode, s0, 0, c0, kRewrite, dwMeta, pCxt);
        pNode->dwLastCluster = 0;
        qfat_node_initPAL(pNode);
    }
    return r < 0 ? r : r2;
}

}  // namespace

QFatErr qfat_file_changeSize(QFatNode* pNode, uint32_t dwSize, uint32_t dwCSFlag, QFatCacheFlag dwCacheFlag,
                             ComCxt* pCxt)
{
    bool bLock = !(dwCSFlag & QFAT_CHANGE_SIZE_NO_LOCK);
    RWLockHold node(&pNode->stRWLock, true, bLock);
    if (!(pNode->dwFlag & NODE_VALID))
        return QFAT_EINVALID;
    // A directory's chain is its entries; sizing it like a file would corrupt it.
    if (NodeIsDir(pNode))
        return QFAT_EISDIR;
    if (dwSize == pNode->dwSize && !(dwCSFlag & QFAT_CHANGE_SIZE_RECOVERY_DIRTY_SIZE))
        return QFAT_OK;
    QFatVol* pVol = pNode->pVol;
    if (dwSize > VolMaxFileSize(pVol))
        return QFAT_ERANGE;
    if (VolIsRdOnly(pVol))
        return QFAT_EROFS;
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    VolUse vol(pVol, false, bLock);
    qfat_core_lock(pCxt);
    QFatErr r = ChangeSizeOnce(pNode, dwSize, dwCSFlag, dwCacheFlag, pCxt);
    if (r == QFAT_ENOSPC && (dwCSFlag & QFAT_CHANGE_SIZE_AVAILABLE)) {
        // Grow as far as the free space goes.
        uint32_t dwAvail = 0;
        r = _writeGetAvailableSize(pNode, pNode->dwSize, &dwAvail, pCxt);
        uint64_t llTo = static_cast<uint64_t>(pNode->dwSize) + dwAvail;
        if (r >= 0)
            r = ChangeSizeOnce(pNode, llTo < dwSize ? static_cast<uint32_t>(llTo) : dwSize, dwCSFlag, dwCacheFlag,
                               pCxt);
    }
    qfat_core_unlock(pCxt);
    return r;
}

QFatErr qfat_file_unlink(QFatNode* pNodeParent, QFatNode* pNode, NodeUnlinkFlag dwNUFlag, ComCxt* pCxt)
{
    if (NodeIsDir(pNode))
        return QFAT_EISDIR;
    return qfat_node_unlink(pNodeParent, pNode, dwNUFlag, pCxt);
}

QFatErr qfat_file_getClusters(QFatNode* pNode, uint32_t dwOffset, uint32_t dwSize, QFatVC* pVC, ComCxt* pCxt)
{
    RWLockHold node(&pNode->stRWLock, true);
    RWLockHold vol(&pNode->pVol->stRWLock, false);
    if (NodeIsDir(pNode))
        return QFAT_EISDIR;
    uint32_t dwBits = ClusterBits(pNode->pVol);
    VC_INIT(pVC, dwOffset & ~(ClusterSize(pNode->pVol) - 1));
    if (dwSize == 0)
        return QFAT_OK;
    if (dwOffset >= pNode->dwSize)
        return QFAT_ERANGE;
    uint64_t llEnd = static_cast<uint64_t>(dwOffset) + dwSize;
    if (llEnd > 0x100000000ull)
        return QFAT_ERANGE;
    if (llEnd == 0x100000000ull)
        --llEnd;
    uint32_t dwFirst = dwOffset >> dwBits, dwLast = static_cast<uint32_t>((llEnd - 1) >> dwBits);
    if (dwLast >= ClustersForSize(pNode->pVol, pNode->dwSize))
        return QFAT_ERANGE;
    if (dwFirst == dwLast) {
        uint32_t dwCluster = 0;
        QFatErr r = qfat_misc_getClusterOfOffset(pNode, dwOffset, &dwCluster, nullptr, pCxt);
        if (r < 0)
            return r;
        if (IsEndOfChain(VI(pNode), dwCluster))
            return QFAT_EEOF;
        pVC->pVCE[0] = QFatVCE{dwCluster, 1};
        pVC->dwValidEntryCount = 1;
        pVC->dwTotalClusterCount = 1;
        return QFAT_OK;
    }
    uint32_t dwCount = dwLast - dwFirst + 1;
    QFatErr r = qfat_misc_getVectoredCluster(pNode->pVol, pNode, 0, dwOffset, dwCount, pVC, nullptr, pCxt);
    if (r < 0)
        return r;
    return pVC->dwTotalClusterCount < dwCount && !VC_IS_FULL(pVC) ? QFAT_ERANGE : QFAT_OK;
}
