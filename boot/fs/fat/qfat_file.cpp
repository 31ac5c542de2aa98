// File data: reads, writes that allocate and link clusters before their data are written,
// size changes, and the clusters behind a byte range. A write or growth on a full volume
// does what fits.
#include "qfat_addon.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

QFatCacheFlag MetaFlags(const QFatVol* pVol, bool bSync)
{
    return (bSync || (pVol->dwFlag & VOL_SYNC_META)) ? QFAT_CACHE_SYNC : QFAT_CACHE_NONE;
}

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

// Bytes that can still be written at dwOffset given the free clusters.
QFatErr AvailableSize(QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwAvail, ComCxt* pCxt)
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

struct Growth {
    uint32_t dwPrevEOC = 0, dwFirstNew = 0, dwOldCluster = 0, dwOldLast = 0, dwOldSize = 0;
};

// Allocates and links the clusters that bring the file to dwEnd bytes.
QFatErr Grow(QFatNode* pNode, uint32_t dwEnd, Growth* pG, QFatCacheFlag dwMeta, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    pG->dwOldCluster = pNode->dwCluster;
    pG->dwOldLast = pNode->dwLastCluster;
    pG->dwOldSize = pNode->dwSize;
    uint32_t dwHave = ClustersForSize(pVol, pNode->dwSize), dwNeed = ClustersForSize(pVol, dwEnd);
    if (dwNeed <= dwHave)
        return QFAT_OK;
    uint32_t n = dwNeed - dwHave;
    uint32_t dwFree = pVol->stVolInfo.stVolInfoCache.dwFreeClusterCount;
    if (dwFree != QFATFS_FREE_CLUSTER_INVALID && dwFree < n)
        return QFAT_ENOSPC;
    QFatErr r = LastClusterBySize(pNode, &pG->dwPrevEOC, pCxt);
    if (r < 0)
        return r;
    LocalVC vc(QFAT_VC_ENTRIES, pCxt);
    if (!vc.Ok())
        return QFAT_ENOMEM;
    QFatVCE last{};
    r = qfat_misc_allocateCluster(pNode, pG->dwPrevEOC, n, vc.Get(), &last, 0, dwMeta, pCxt);
    if (r < 0)
        return r;
    pG->dwFirstNew = vc.Get()->pVCE[0].dwCluster;
    if (pNode->dwCluster == 0)
        pNode->dwCluster = pG->dwFirstNew;
    pNode->dwLastCluster = last.dwCluster + last.dwCount - 1;
    return QFAT_OK;
}

// Gives back what Grow took and restores the node.
void UndoGrowth(QFatNode* pNode, const Growth& g, QFatCacheFlag dwMeta, ComCxt* pCxt)
{
    if (g.dwFirstNew != 0)
        qfat_misc_deallocateCluster(pNode, g.dwPrevEOC, g.dwFirstNew, 0, nullptr, FAT_DEALLOCATE_FORCE,
                                    dwMeta | QFAT_CACHE_FORCE, pCxt);
    pNode->dwCluster = g.dwOldCluster;
    pNode->dwLastCluster = g.dwOldLast;
    pNode->dwSize = g.dwOldSize;
    pNode->dwFlag &= ~NODE_DIRTY_SIZE_BEGIN;
    qfat_node_resetPAL(pNode);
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
    Growth g;
    qfat_core_lock(pCxt);
    QFatErr r = Grow(pNode, O + S, &g, dwMeta, pCxt);
    if (r >= 0)
        r = qfat_addon_writeFile(pNode, O + S, g.dwPrevEOC, nullptr, nullptr, dwWriteFlag, &dwMeta, pCxt);
    if (r >= 0 && O > s0) {
        // The gap between the old end and the write reads as zeroes.
        pNode->dwSize = O + S;
        int32_t z = qfat_node_readWriteInit(pNode, s0, nullptr, O - s0, nullptr, QFAT_RW_INIT,
                                            dwData | QFAT_CACHE_DIRECT_IO, pCxt);
        if (z < 0)
            r = z;
    }
    qfat_core_unlock(pCxt);
    int32_t W = 0;
    if (r >= 0) {
        pNode->dwSize = O + S > s0 ? O + S : s0;
        W = qfat_node_readWriteInit(pNode, O, const_cast<uint8_t*>(pBuff), S, nullptr, QFAT_RW_WRITE, dwData, pCxt);
        if (W < 0)
            r = W;
    }
    if (r >= 0) {
        uint32_t dwNewSize = O + static_cast<uint32_t>(W) > s0 ? O + static_cast<uint32_t>(W) : s0;
        bool bUpdate =
            g.dwFirstNew != 0 || c0 == 0 || dwNewSize > s0 || ((pNode->dwFlag & NODE_DIRTY_SIZE) && !bRecord);
        if (c0 == 0)
            dwDU |= FAT_UPDATE_DE_CLUSTER;
        if (bUpdate)
            r = qfat_node_updateSFNE(pNode, dwNewSize, 0, pNode->dwCluster, dwDU, dwMeta, pCxt);
    }
    if (r < 0 && g.dwFirstNew != 0) {
        UndoGrowth(pNode, g, dwMeta, pCxt);
        qfat_node_updateSFNE(pNode, s0, 0, c0,
                             FAT_UPDATE_DE_SIZE | FAT_UPDATE_DE_CLUSTER | FAT_UPDATE_DE_WRITE_DE | FAT_UPDATE_DE_FORCE,
                             dwMeta, pCxt);
    }
    pNode->dwFlag &= ~NODE_DIRTY_SIZE_BEGIN;
    QFatErr r2 = qfat_addon_afterWriteFile(pNode, s0, dwMeta, r >= 0, pCxt);
    if (r < 0) {
        if (g.dwFirstNew == 0)
            pNode->dwSize = s0;
        return r;
    }
    return r2 < 0 ? r2 : W;
}

}  // namespace

QFatErr qfat_file_init() { return QFAT_OK; }
QFatErr qfat_file_terminate() { return QFAT_OK; }

int32_t qfat_file_read(QFatNode* pNode, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, uint32_t dwReadFlag,
                       ComCxt* pCxt)
{
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    if (NodeIsDir(pNode))
        return QFAT_EISDIR;
    if (dwSize & 0x80000000u)
        return QFAT_ERANGE;
    if (dwOffset >= pNode->dwSize)
        return 0;
    if (dwSize > pNode->dwSize - dwOffset)
        dwSize = pNode->dwSize - dwOffset;
    ++pNode->pVol->wRefCount;
    QFatCacheFlag dwFlag = (dwReadFlag & QFAT_READ_DIRECT_IO) ? QFAT_CACHE_DIRECT_IO : QFAT_CACHE_NONE;
    int32_t n = qfat_node_readWriteInit(pNode, dwOffset, pBuff, dwSize, nullptr, QFAT_RW_READ, dwFlag, pCxt);
    if (n >= 0 && (dwReadFlag & QFAT_READ_UPDATE_ADATE) && !VolIsRdOnly(pNode->pVol))
        qfat_node_updateSFNE(pNode, pNode->dwSize, 0, 0, FAT_UPDATE_DE_ATIME | FAT_UPDATE_DE_WRITE_DE, QFAT_CACHE_NONE,
                             pCxt);
    --pNode->pVol->wRefCount;
    return n;
}

int32_t qfat_file_write(QFatNode* pNode, uint32_t dwOffset, const uint8_t* pBuff, uint32_t dwSize, uint32_t dwWriteFlag,
                        ComCxt* pCxt)
{
    QFatErr r = CheckWritable(pNode);
    if (r < 0)
        return r;
    QFatVol* pVol = pNode->pVol;
    uint32_t dwMax = VolMaxFileSize(pVol);
    if ((dwSize & 0x80000000u) || dwOffset >= dwMax)
        return QFAT_ERANGE;
    if (dwSize > dwMax - dwOffset)
        dwSize = dwMax - dwOffset;
    if (dwSize == 0)
        return QFAT_ERANGE;
    bool bSync = (dwWriteFlag & QFAT_WRITE_SYNC) != 0;
    QFatCacheFlag dwData = (dwWriteFlag & QFAT_WRITE_DIRECT_IO) ? QFAT_CACHE_DIRECT_IO : QFAT_CACHE_NONE;
    if (bSync || (pVol->dwFlag & VOL_SYNC_USER))
        dwData |= QFAT_CACHE_SYNC;
    if (dwData & QFAT_CACHE_SYNC)
        dwWriteFlag &= ~QFAT_WRITE_RECORD_DIRTY_SIZE;
    QFatCacheFlag dwMeta = MetaFlags(pVol, bSync);
    ++pVol->wRefCount;
    int32_t n = WriteOnce(pNode, dwOffset, pBuff, dwSize, dwWriteFlag, dwData, dwMeta, pCxt);
    if (n == QFAT_ENOSPC) {
        // Write what fits.
        uint32_t dwAvail = 0;
        r = AvailableSize(pNode, dwOffset, &dwAvail, pCxt);
        n = r < 0 ? r
                  : WriteOnce(pNode, dwOffset, pBuff, dwAvail < dwSize ? dwAvail : dwSize, dwWriteFlag, dwData, dwMeta,
                              pCxt);
    }
    if (n < 0 && n != QFAT_ENOSPC) {
        pNode->dwLastCluster = 0;
        qfat_node_resetPAL(pNode);
    }
    --pVol->wRefCount;
    return n;
}

namespace {

QFatErr Shrink(QFatNode* pNode, uint32_t N, bool bRecovery, QFatCacheFlag dwMeta, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (pNode->dwCluster == 0)
        return QFAT_OK;
    if (!bRecovery && ClustersForSize(pVol, N) == ClustersForSize(pVol, pNode->dwSize))
        return QFAT_OK;
    uint32_t dwNewEOC = 0;
    if (N > 0) {
        QFatErr r = QFATFS_GetClusterOfOffset(VI(pNode), pNode->dwCluster, N - 1, &dwNewEOC, pCxt);
        if (r < 0)
            return r;
        uint32_t dwNext = 0;
        r = QFATFS_GetNextCluster(VI(pNode), dwNewEOC, &dwNext, pCxt);
        if (r < 0)
            return r;
        if (IsEndOfChain(VI(pNode), dwNext)) {
            pNode->dwLastCluster = dwNewEOC;
            return QFAT_OK;
        }
    }
    qfat_node_resetPAL(pNode);
    QFatErr r =
        qfat_misc_deallocateCluster(pNode, dwNewEOC, dwNewEOC == 0 ? pNode->dwCluster : 0, 0, nullptr, 0, dwMeta, pCxt);
    if (r < 0)
        return r;
    if (N == 0)
        pNode->dwCluster = 0;
    pNode->dwLastCluster = dwNewEOC;
    return QFAT_OK;
}

}  // namespace

QFatErr qfat_file_changeSize(QFatNode* pNode, uint32_t dwSize, uint32_t dwCSFlag, QFatCacheFlag dwCacheFlag,
                             ComCxt* pCxt)
{
    if (!(pNode->dwFlag & NODE_VALID))
        return QFAT_EINVALID;
    bool bRecovery = (dwCSFlag & QFAT_CHANGE_SIZE_RECOVERY_DIRTY_SIZE) != 0;
    if (dwSize == pNode->dwSize && !bRecovery)
        return QFAT_OK;
    QFatVol* pVol = pNode->pVol;
    if (dwSize > VolMaxFileSize(pVol))
        return QFAT_ERANGE;
    if (VolIsRdOnly(pVol))
        return QFAT_EROFS;
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    ++pVol->wRefCount;
    qfat_core_lock(pCxt);
    QFatCacheFlag dwMeta = dwCacheFlag | MetaFlags(pVol, false);
    uint32_t s0 = pNode->dwSize, c0 = pNode->dwCluster;
    bool bExpand = dwSize > s0;
    FatDeUpdateFlag dwDU =
        FAT_UPDATE_DE_ATIME | FAT_UPDATE_DE_MTIME | FAT_UPDATE_DE_SIZE | FAT_UPDATE_DE_CLUSTER | FAT_UPDATE_DE_WRITE_DE;
    if (bExpand && !(dwCSFlag & QFAT_CHANGE_SIZE_RECORD_DIRTY_SIZE))
        dwDU |= FAT_UPDATE_REMOVE_DIRTY;
    else if (bExpand && !(pNode->dwFlag & NODE_DIRTY_SIZE))
        pNode->dwFlag |= NODE_DIRTY_SIZE_BEGIN;
    if (!bExpand && ((pNode->dwFlag & NODE_DIRTY_SIZE) || bRecovery))
        dwDU |= FAT_UPDATE_REMOVE_DIRTY;
    QFatErr r = qfat_addon_changeSize(pNode, dwSize, 0, nullptr, dwCSFlag, &dwMeta, pCxt);
    Growth g;
    if (r >= 0 && r != QFAT_DONE) {
        if (bExpand) {
            r = Grow(pNode, dwSize, &g, dwMeta, pCxt);
            if (r >= 0)
                pNode->dwSize = dwSize;
            if (r >= 0 && !(dwCSFlag & QFAT_CHANGE_SIZE_NO_INIT_CLUSTER)) {
                int32_t z = qfat_node_readWriteInit(pNode, s0, nullptr, dwSize - s0, nullptr, QFAT_RW_INIT,
                                                    QFAT_CACHE_DIRECT_IO, pCxt);
                if (z < 0)
                    r = z;
            }
            if (r < 0)
                UndoGrowth(pNode, g, dwMeta, pCxt);
        } else {
            r = Shrink(pNode, dwSize, bRecovery, dwMeta, pCxt);
        }
        if (r >= 0)
            r = qfat_node_updateSFNE(pNode, dwSize, 0, pNode->dwCluster, dwDU, dwMeta, pCxt);
    }
    QFatErr r2 = qfat_addon_afterChangeSize(pNode, nullptr, s0, bExpand, r >= 0, pCxt);
    pNode->dwFlag &= ~NODE_DIRTY_SIZE_BEGIN;
    if (r < 0 && r != QFAT_ENOSPC) {
        qfat_node_updateSFNE(pNode, s0, 0, c0,
                             FAT_UPDATE_DE_SIZE | FAT_UPDATE_DE_CLUSTER | FAT_UPDATE_DE_WRITE_DE | FAT_UPDATE_DE_FORCE,
                             dwMeta, pCxt);
        pNode->dwLastCluster = 0;
        qfat_node_resetPAL(pNode);
    }
    qfat_core_unlock(pCxt);
    --pVol->wRefCount;
    if (r == QFAT_ENOSPC && (dwCSFlag & QFAT_CHANGE_SIZE_AVAILABLE)) {
        uint32_t dwAvail = 0;
        r = AvailableSize(pNode, pNode->dwSize, &dwAvail, pCxt);
        if (r >= 0)
            return qfat_file_changeSize(pNode, pNode->dwSize + dwAvail, dwCSFlag & ~QFAT_CHANGE_SIZE_AVAILABLE,
                                        dwCacheFlag, pCxt);
    }
    return r < 0 ? r : r2;
}

QFatErr qfat_file_unlink(QFatNode* pNodeParent, QFatNode* pNode, NodeUnlinkFlag dwNUFlag, ComCxt* pCxt)
{
    if (NodeIsDir(pNode))
        return QFAT_EISDIR;
    return qfat_node_unlink(pNodeParent, pNode, dwNUFlag, pCxt);
}

QFatErr qfat_file_getClusters(QFatNode* pNode, uint32_t dwOffset, uint32_t dwSize, QFatVC* pVC, ComCxt* pCxt)
{
    if (NodeIsDir(pNode))
        return QFAT_EISDIR;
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
    uint32_t dwBits = ClusterBits(pNode->pVol);
    uint32_t dwCount = static_cast<uint32_t>(((llEnd - 1) >> dwBits) - (dwOffset >> dwBits) + 1);
    QFatErr r = qfat_misc_getVectoredCluster(pNode->pVol, pNode, 0, dwOffset, dwCount, pVC, nullptr, pCxt);
    if (r < 0)
        return r;
    return pVC->dwTotalClusterCount < dwCount && !VC_IS_FULL(pVC) ? QFAT_ERANGE : QFAT_OK;
}
