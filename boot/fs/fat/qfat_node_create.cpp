// Creation of files and directories: placing a new entry set in the parent (growing it
// when needed), building the set from the name and writing it.
#include <cstring>

#include "qfat_addon.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

// Room of the parent for entries: the fixed root area, or the directory's clusters.
QFatErr RoomForSet(QFatNode* pParent, uint32_t dwEnd, ComCxt* pCxt)
{
    QFatVol* pVol = pParent->pVol;
    if (IsFat16Root(&pVol->stVolInfo, pParent->dwCluster))
        return dwEnd <= static_cast<uint32_t>(pVol->stVolInfo.wRootEntryCount) * FAT_DE_SIZE ? QFAT_OK : QFAT_EDIRFULL;
    if (dwEnd - FAT_DE_SIZE > NODE_LAST_DE_OFFSET)
        return QFAT_EDIRFULL;
    uint32_t dwSize = 0;
    QFatErr r = qfat_dir_getSize(pParent, &dwSize, pCxt);
    if (r < 0 || dwEnd <= dwSize)
        return r;
    uint32_t dwMore = (dwEnd - dwSize + ClusterSize(pVol) - 1) >> ClusterBits(pVol);
    uint32_t dwClusters[NODE_MAX_CLUSTER_FOR_CREATE];
    if (dwMore > static_cast<uint32_t>(NODE_MAX_CLUSTER_FOR_CREATE))
        return QFAT_EDIRFULL;
    return qfat_dir_expand(pParent, dwMore, 0, dwClusters, pCxt);
}

// The clusters of a set placed where the create lookup's walk found room: the ones it kept,
// then new ones after the chain's last cluster for what lies beyond the chain's end.
QFatErr ClustersFromScan(QFatNode* pParent, const NodeDeInfo& d, uint32_t dwStart, uint32_t dwLast,
                         uint32_t* pdwClusters, int32_t* pdwCount, ComCxt* pCxt)
{
    const uint32_t dwBits = ClusterBits(pParent->pVol);
    const uint32_t dwFirstIndex = dwStart >> dwBits, dwLastIndex = dwLast >> dwBits;
    if (dwLastIndex - dwFirstIndex >= static_cast<uint32_t>(NODE_MAX_CLUSTER_FOR_CREATE))
        return QFAT_EDIRFULL;
    uint32_t dwGrown[NODE_MAX_CLUSTER_FOR_CREATE] = {};
    if (dwLastIndex >= d.dwDirClusterCount) {
        uint32_t dwMore = dwLastIndex + 1 - d.dwDirClusterCount;
        if (dwMore > static_cast<uint32_t>(NODE_MAX_CLUSTER_FOR_CREATE))
            return QFAT_EDIRFULL;
        QFatErr r = qfat_dir_expandAtEnd(pParent, dwMore, d.dwDirLastCluster, dwGrown, pCxt);
        if (r < 0)
            return r;
    }
    *pdwCount = 0;
    for (uint32_t i = dwFirstIndex; i <= dwLastIndex; ++i) {
        uint32_t dwCluster =
            i < d.dwDirClusterCount ? d.adwFreeClusters[i - dwFirstIndex] : dwGrown[i - d.dwDirClusterCount];
        if (dwCluster < 2)
            return QFAT_EFAT;
        pdwClusters[(*pdwCount)++] = dwCluster;
    }
    return QFAT_OK;
}

}  // namespace

QFatErr qfat_node_createExpandParent(QFatNode* pNodeParent, QFatNode* pNodeChild, uint32_t* pdwClustersDE,
                                     int32_t* pdwClusterCountDE, ComCxt* pCxt)
{
    QFatVol* pVol = pNodeParent->pVol;
    NodeDeInfo& d = pNodeChild->stDeInfo;
    uint32_t dwStart = static_cast<uint32_t>(d.dwFreeOffset);
    uint32_t dwEnd = dwStart + static_cast<uint32_t>(d.dwDeCount) * FAT_DE_SIZE;
    if (d.dwDirClusterCount != 0 && !IsFat16Root(&pVol->stVolInfo, pNodeParent->dwCluster)) {
        if (dwEnd - FAT_DE_SIZE > NODE_LAST_DE_OFFSET)
            return QFAT_EDIRFULL;
        QFatErr r =
            ClustersFromScan(pNodeParent, d, dwStart, dwEnd - FAT_DE_SIZE, pdwClustersDE, pdwClusterCountDE, pCxt);
        if (r < 0)
            return r;
        d.dwDeStartCluster = pdwClustersDE[0];
        d.dwDeEndCluster = d.dwDeClusterSFNE = pdwClustersDE[*pdwClusterCountDE - 1];
        d.dwDeStartOffset = dwStart;
        d.dwDeEndOffset = d.dwDeOffsetSFNE = dwEnd - FAT_DE_SIZE;
        return QFAT_OK;
    }
    QFatErr r = RoomForSet(pNodeParent, dwEnd, pCxt);
    if (r < 0)
        return r;
    uint32_t dwLast = dwEnd - FAT_DE_SIZE;
    *pdwClusterCountDE = 0;
    if (IsFat16Root(&pVol->stVolInfo, pNodeParent->dwCluster)) {
        d.dwDeStartCluster = d.dwDeEndCluster = d.dwDeClusterSFNE = QFATFS_FAT16_ROOT_CLUSTER;
    } else {
        uint32_t dwCluster = 0;
        r = QFATFS_GetClusterOfOffset(&pVol->stVolInfo, pNodeParent->dwCluster, dwStart, &dwCluster, pCxt);
        if (r < 0)
            return r;
        d.dwDeStartCluster = dwCluster;
        pdwClustersDE[(*pdwClusterCountDE)++] = dwCluster;
        uint32_t dwBits = ClusterBits(pVol);
        for (uint32_t c = (dwStart >> dwBits) + 1; c <= (dwLast >> dwBits); ++c) {
            r = QFATFS_GetNextCluster(&pVol->stVolInfo, dwCluster, &dwCluster, pCxt);
            if (r < 0)
                return r;
            if (IsEndOfChain(&pVol->stVolInfo, dwCluster))
                return QFAT_EFAT;
            pdwClustersDE[(*pdwClusterCountDE)++] = dwCluster;
        }
        d.dwDeEndCluster = d.dwDeClusterSFNE = dwCluster;
    }
    d.dwDeStartOffset = dwStart;
    d.dwDeEndOffset = d.dwDeOffsetSFNE = dwLast;
    return QFAT_OK;
}

QFatErr qfat_node_buildEntrySet(QFatNode* pNode, const wchar16* psName, FatDeSFN* pDE, int32_t* pdwEntryCount)
{
    int32_t dwLFN = 0;
    if (!(pNode->dwFlag & NODE_NAME_SFN)) {
        QFatErr r = QFATFS_GenLFNE(psName, pNode->wNameLen, pDE, &dwLFN, QFATFS_GetCheckSum(&pNode->stDE));
        if (r < 0)
            return r;
    }
    pDE[dwLFN] = pNode->stDE;
    *pdwEntryCount = dwLFN + 1;
    return QFAT_OK;
}

int32_t qfat_node_setPieces(const QFatVol* pVol, uint32_t dwStartOffset, int32_t dwEntryCount, NodeSetPiece* pPieces)
{
    const uint32_t dwSector = static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize);
    int32_t n = 0;
    for (int32_t dwFirst = 0; dwFirst < dwEntryCount && n < NODE_MAX_SET_PIECES; ++n) {
        uint32_t dwOffset = dwStartOffset + static_cast<uint32_t>(dwFirst) * FAT_DE_SIZE;
        auto dwRoom = static_cast<int32_t>((dwSector - dwOffset % dwSector) / FAT_DE_SIZE);
        int32_t dwCount = dwRoom < dwEntryCount - dwFirst ? dwRoom : dwEntryCount - dwFirst;
        pPieces[n] = {dwOffset, dwFirst, dwCount};
        dwFirst += dwCount;
    }
    return n;
}

QFatErr qfat_node_barrier(QFatVol* pVol, ComCxt* pCxt)
{
    return QFATFS_SyncVol(&pVol->stVolInfo, QFAT_CACHE_SYNC, pCxt);
}

// A set across sectors reaches the disk a sector at a time, the short entry's sector last: a
// cut in between leaves long-name entries without their short entry, which lookups skip and
// fsck.fat deletes, never a short entry behind the tail of a name.
QFatErr qfat_node_writeDEs(QFatNode* pNodeParent, QFatNode* pNodeChild, FatDeSFN* pDE, int32_t dwEntryCount,
                           const uint32_t* pdwClustersDE, int32_t dwClusterCountDE, QFatCacheFlag dwCacheFlag,
                           ComCxt* pCxt)
{
    QFatVol* pVol = pNodeParent->pVol;
    const NodeDeInfo& d = pNodeChild->stDeInfo;
    NodeSetPiece pieces[NODE_MAX_SET_PIECES];
    int32_t dwPieces = qfat_node_setPieces(pVol, d.dwDeStartOffset, dwEntryCount, pieces);
    QFatErr r = QFAT_OK;
    for (int32_t i = 0; i < dwPieces && r >= 0; ++i) {
        const NodeSetPiece& p = pieces[i];
        uint32_t dwIndex = (p.dwOffset >> ClusterBits(pVol)) - (d.dwDeStartOffset >> ClusterBits(pVol));
        uint32_t dwClusterOfOffset = dwIndex < static_cast<uint32_t>(dwClusterCountDE) ? pdwClustersDE[dwIndex] : 0;
        if (i > 0)
            r = qfat_node_barrier(pVol, pCxt);
        if (r >= 0)
            r = qfat_writeDEs(pVol, pNodeParent->dwCluster, dwClusterOfOffset, p.dwOffset,
                              reinterpret_cast<uint8_t*>(pDE + p.dwFirst),
                              static_cast<uint32_t>(p.dwCount) * FAT_DE_SIZE, dwCacheFlag, pNodeParent, pCxt);
    }
    return r;
}

namespace {

// A body fits in one cluster run or two: a link's data is under 600 bytes.
constexpr int32_t kMaxFirstRuns = 2;

// The clusters a new node holds from its creation on: a directory's one, a body's.
struct FirstClusters {
    QFatVCE pVCE[kMaxFirstRuns]{};
    QFatVC vc{kMaxFirstRuns, VC_NO_OFFSET, 0, 0, pVCE};
    uint32_t dwCount = 0;
    uint32_t First() const { return vc.dwValidEntryCount > 0 ? pVCE[0].dwCluster : 0; }
    uint32_t Last() const
    {
        if (vc.dwValidEntryCount == 0)
            return 0;
        const QFatVCE& e = pVCE[vc.dwValidEntryCount - 1];
        return e.dwCluster + e.dwCount - 1;
    }
};

QFatErr TakeFirstClusters(QFatNode* pNodeParent, FirstClusters* pFC, ComCxt* pCxt)
{
    if (pFC->dwCount == 0)
        return QFAT_OK;
    uint32_t dwFound = 0;
    QFatErr r = qfat_misc_getFreeClusters(pNodeParent, pFC->dwCount, &pFC->vc, 0, &dwFound, 0, pCxt);
    if (r >= 0 && dwFound != pFC->dwCount)
        r = QFAT_ENOSPC;
    return r;
}

// The body goes straight to clusters no chain holds yet: before the record that names them.
QFatErr WriteBody(QFatNode* pNode, const NodeCreateBody* pBody, const FirstClusters& fc, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    uint32_t cs = ClusterSize(pVol), dwDone = 0;
    for (int32_t i = 0; i < fc.vc.dwValidEntryCount; ++i)
        for (uint32_t c = 0; c < fc.pVCE[i].dwCount && dwDone < pBody->dwSize; ++c) {
            uint32_t dwPiece = pBody->dwSize - dwDone < cs ? pBody->dwSize - dwDone : cs;
            int32_t n =
                qfat_readWritePartialCluster(pVol, pNode, fc.pVCE[i].dwCluster + c, 0, dwPiece, pBody->pData + dwDone,
                                             false, QFAT_CACHE_DATA_FS | QFAT_CACHE_DIRECT_IO, pCxt);
            if (n != static_cast<int32_t>(dwPiece))
                return n < 0 ? n : QFAT_EIO;
            dwDone += dwPiece;
        }
    return QFAT_OK;
}

}  // namespace

QFatErr qfat_node_create(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, uint32_t dwFlag,
                         void* pAddonInfo, ComCxt* pCxt)
{
    return qfat_node_createWithBody(pNodeParent, pNodeChild, psName, dwFlag, pAddonInfo, nullptr, pCxt);
}

QFatErr qfat_node_createWithBody(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, uint32_t dwFlag,
                                 void* pAddonInfo, NodeCreateBody* pBody, ComCxt* pCxt)
{
    QFatVol* pVol = pNodeParent->pVol;
    if (!NodeIsDir(pNodeParent))
        return QFAT_ENOTDIR;
    if (NodeIsStale(pNodeParent))
        return QFAT_EXDEV;
    if (VolIsRdOnly(pVol))
        return QFAT_EROFS;
    if (pNodeParent->dwFlag & NODE_OPEN_UNLINK)
        return QFAT_ENOENT;
    if (dwFlag & QFAT_CREATE_LOOKUP) {
        // Without the glue's own lookup the name may already be there: never make a
        // second entry set for it.
        QFatErr r = qfat_node_lookup(pNodeParent, pNodeChild, psName, 0, QFAT_LOOKUP_FOR_CREATE, pAddonInfo, pCxt);
        if (r >= 0)
            return QFAT_EEXIST;
        if (r != QFAT_ENOENT)
            return r;
    }
    ++pVol->wRefCount;
    qfat_core_lock(pCxt);
    QFatCacheFlag dwCache = VOL_META_CACHE_FLAGS(pVol);
    bool bDir = (dwFlag & QFAT_CREATE_ATTR_DIR) != 0;
    uint32_t dwClusters[NODE_MAX_CLUSTER_FOR_CREATE];
    int32_t dwClusterCount = 0;
    QFatErr r = qfat_node_createExpandParent(pNodeParent, pNodeChild, dwClusters, &dwClusterCount, pCxt);
    // A new directory's cluster (a body's clusters) is chosen first and chained only after
    // the add-ons saw the new set: a log describes it before any of it reaches the disk.
    FirstClusters fc;
    fc.dwCount = bDir ? 1 : pBody != nullptr ? ClustersForSize(pVol, pBody->dwSize) : 0;
    if (r >= 0)
        r = TakeFirstClusters(pNodeParent, &fc, pCxt);
    uint32_t dwFirst = r >= 0 ? fc.First() : 0;
    FatDeSFN* pDE = &pNodeChild->stDE;
    if (r >= 0) {
        uint32_t dwSize = pBody != nullptr ? pBody->dwSize : 0;
        pDE->bAttr = static_cast<uint8_t>(dwFlag & QFAT_CREATE_ATTR_MASK & ~QFAT_CREATE_ATTR_VOLUME);
        if (!bDir)
            pDE->bAttr |= QFAT_ATTR_ARCH;
        QFATFS_SetDeCluster(pDE, dwFirst);
        QFATFS_SetDeSize(pDE, dwSize);
        QFATFS_SetDeTime(pDE, FAT_UPDATE_DE_ALL_TIME, nullptr);
        pNodeChild->dwCluster = dwFirst;
        pNodeChild->dwLastCluster = fc.Last();
        pNodeChild->dwSize = dwSize;
        pNodeChild->dwFlag = (pNodeChild->dwFlag & ~QFAT_ATTR_MASK) | pDE->bAttr;
        pNodeChild->dwClusterOfParent = pNodeParent->dwCluster;
        // The dot entries are written into the cluster while no chain holds it yet.
        if (bDir)
            r = qfat_dir_initCluster(pNodeParent, pNodeChild, pCxt);
        if (pBody != nullptr) {
            pBody->pfnSeal(pNodeChild, pBody);
            r = WriteBody(pNodeChild, pBody, fc, pCxt);
        }
    }
    LocalBuffer set(pVol->wMaxSizeDE, pCxt);
    int32_t dwEntries = 0;
    if (r >= 0)
        r = set.Ok() ? qfat_node_buildEntrySet(pNodeChild, psName, set.As<FatDeSFN>(), &dwEntries) : QFAT_ENOMEM;
    if (r >= 0)
        r = qfat_addon_create(pNodeParent, pNodeChild, psName, set.As<FatDeSFN>(), &dwEntries, QFATFS_GetCheckSum(pDE),
                              pAddonInfo, dwFlag, pBody != nullptr ? &fc.vc : nullptr, &dwCache, pCxt);
    const bool bDone = r == QFAT_DONE;
    bool bChained = false;
    if (r >= 0 && fc.dwCount > 0) {
        r = qfat_misc_makeClusterChainVC(pNodeParent, 0, &fc.vc, 0, dwCache, pCxt);
        bChained = r >= 0;
    }
    // The new node's clusters and their chain reach the disk before the entry that points
    // at them: a cut in between loses clusters, never hands them out twice.
    if (r >= 0 && fc.dwCount > 0)
        r = qfat_node_barrier(pVol, pCxt);
    bool bSetTried = false;
    if (r >= 0 && !bDone) {
        bSetTried = true;
        r = qfat_node_writeDEs(pNodeParent, pNodeChild, set.As<FatDeSFN>(), dwEntries, dwClusters, dwClusterCount,
                               dwCache, pCxt);
    }
    if (r >= 0)
        pNodeChild->dwFlag |= NODE_VALID;
    // A set whose write failed may still sit dirty in the cache: it goes before the chain
    // it points at, or a later flush would write an entry naming free clusters.
    if (r < 0 && bSetTried && bChained)
        qfat_node_deleteEntrySet(pNodeChild, dwCache | QFAT_CACHE_FORCE, false, pCxt);
    if (r < 0 && bChained)
        qfat_misc_deallocateCluster(pNodeParent, 0, dwFirst, fc.dwCount, nullptr, FAT_DEALLOCATE_FORCE,
                                    dwCache | QFAT_CACHE_FORCE, pCxt);
    QFatErr r2 = qfat_addon_afterCreate(pNodeParent, pNodeChild, psName, dwClusters, dwClusterCount, r >= 0, pCxt);
    qfat_core_unlock(pCxt);
    --pVol->wRefCount;
    return r < 0 ? r : r2;
}
