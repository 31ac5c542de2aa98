// Unlink and rename of nodes. On a volume without a log the writes are ordered so that a
// power cut leaves the old state or the new one: entries are deleted before the clusters
// they point to are freed, and a renamed node's new entries are on the disk before its
// old ones are deleted.
#include <cstring>

#include "qfat_addon.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

QFatCacheFlag MetaFlags(const QFatVol* pVol, bool bSync)
{
    return (bSync || (pVol->dwFlag & VOL_SYNC_META)) ? QFAT_CACHE_SYNC : QFAT_CACHE_NONE;
}

// Puts every metadata change so far on the disk before the next step is taken.
QFatErr Barrier(QFatVol* pVol, ComCxt* pCxt) { return QFATFS_SyncVol(&pVol->stVolInfo, QFAT_CACHE_SYNC, pCxt); }

QFatErr DeleteEntrySet(QFatNode* pNode, QFatCacheFlag dwCache, bool bIntelligent, ComCxt* pCxt)
{
    const NodeDeInfo& d = pNode->stDeInfo;
    return qfat_deleteDEs(pNode->pVol, pNode->dwClusterOfParent, d.dwDeStartOffset, d.dwDeStartCluster, d.dwDeCount,
                          bIntelligent, dwCache, pNode, pCxt);
}

QFatErr FreeChain(QFatNode* pNode, NodeUnlinkFlag dwNUFlag, QFatCacheFlag dwCache, ComCxt* pCxt)
{
    if (pNode->dwCluster == 0 || pNode->dwCluster == QFATFS_FAT16_ROOT_CLUSTER)
        return QFAT_OK;
    uint32_t dwFA = FAT_DEALLOCATE_FORCE;
    if (dwNUFlag & NODE_UNLINK_SECURE)
        dwFA |= FAT_ALLOCATE_SECURE;
    if (dwNUFlag & NODE_UNLINK_DISCARD_CACHE)
        dwFA |= FAT_DEALLOCATE_DISCARD_CACHE;
    return qfat_misc_deallocateCluster(pNode, 0, pNode->dwCluster, 0, nullptr, dwFA, dwCache, pCxt);
}

bool SameVolumeMount(const QFatNode* a, const QFatNode* b)
{
    return a->pVol == b->pVol && a->wTimeStamp == b->wTimeStamp;
}

}  // namespace

QFatErr qfat_node_unlink(QFatNode* pNodeParent, QFatNode* pNode, NodeUnlinkFlag dwNUFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    if (VolIsRdOnly(pVol))
        return QFAT_EROFS;
    if (NodeIsDir(pNode)) {
        if (pNode->dwFlag & NODE_ROOT_DIR)
            return QFAT_EACCESS;
        QFatErr r = qfat_dir_isEmpty(pNode, pCxt);
        if (r < 0)
            return r;
        if (r == 0)
            return QFAT_ENOTEMPTY;
    }
    LocalVC vc(QFAT_VC_ENTRIES, pCxt);
    if (!vc.Ok())
        return QFAT_ENOMEM;
    QFatCacheFlag dwCache = MetaFlags(pVol, (dwNUFlag & NODE_UNLINK_SYNC) != 0);
    ++pVol->wRefCount;
    QFatErr r = qfat_addon_unlink(pNodeParent, pNode, vc.Get(), dwNUFlag, &dwCache, pCxt);
    if (r >= 0 && r != QFAT_DONE) {
        r = DeleteEntrySet(pNode, dwCache, true, pCxt);
        bool bFree = !(dwNUFlag & NODE_UNLINK_OPEN) && pNode->dwCluster != 0;
        if (r >= 0 && bFree)
            r = Barrier(pVol, pCxt);
        if (r >= 0 && bFree)
            r = FreeChain(pNode, dwNUFlag, dwCache, pCxt);
    }
    QFatErr r2 = qfat_addon_afterUnlink(pNodeParent, pNode, dwNUFlag, r >= 0, pCxt);
    if (r >= 0) {
        pNode->dwFlag |= NODE_UNLINKED;
        if (dwNUFlag & NODE_UNLINK_OPEN)
            pNode->dwFlag |= NODE_OPEN_UNLINK;
    }
    --pVol->wRefCount;
    return r < 0 ? r : r2;
}

QFatErr qfat_node_unlinkOpenUnlinked(QFatNode* pNode, ComCxt* pCxt)
{
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    if (VolIsRdOnly(pNode->pVol))
        return QFAT_EROFS;
    QFatErr r = qfat_addon_unlinkOpenUnlinkedNode(pNode, pCxt);
    if (r >= 0 && r != QFAT_DONE)
        r = Barrier(pNode->pVol, pCxt);
    if (r >= 0 && r != QFAT_DONE)
        r = FreeChain(pNode, NODE_UNLINK_NONE, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0) {
        qfat_addon_afterUnlinkOpenUnlinkedNode(pNode, pCxt);
        pNode->dwFlag &= ~NODE_OPEN_UNLINK;
        pNode->dwCluster = 0;
    }
    return r;
}

bool qfat_node_isSameNode(const QFatNode* a, const QFatNode* b)
{
    if (a == b)
        return true;
    return a->stDeInfo.dwDeStartOffset == b->stDeInfo.dwDeStartOffset &&
           a->stDeInfo.dwDeStartCluster == b->stDeInfo.dwDeStartCluster && a->dwCluster == b->dwCluster &&
           a->dwClusterOfParent == b->dwClusterOfParent && a->wTimeStamp == b->wTimeStamp;
}

namespace {

QFatErr CheckRename(QFatNode* pSrcParent, QFatNode* pSrc, QFatNode* pDesParent, QFatNode* pDes)
{
    if (!SameVolumeMount(pSrcParent, pDesParent))
        return QFAT_ENOSUPPORT;
    if (NodeIsStale(pSrcParent) || NodeIsStale(pDesParent) || NodeIsStale(pSrc))
        return QFAT_EXDEV;
    if (!NodeIsDir(pSrcParent) || !NodeIsDir(pDesParent))
        return QFAT_ENOTDIR;
    if ((pDes->dwFlag & NODE_VALID) && pDes->wTimeStamp != pDesParent->wTimeStamp)
        return QFAT_EXDEV;
    if (VolIsRdOnly(pSrc->pVol))
        return QFAT_EROFS;
    return QFAT_OK;
}

// The source's current long name equals the new name exactly.
bool NameUnchanged(QFatNode* pSrc, const wchar16* psName, ComCxt* pCxt)
{
    QFatVol* pVol = pSrc->pVol;
    LocalBuffer set(pVol->wMaxSizeDE + FAT_DE_SIZE, pCxt);
    LocalBuffer name((FAT_NAME_MAX_LENGTH + 1) * sizeof(wchar16), pCxt);
    if (!set.Ok() || !name.Ok())
        return false;
    FatGetNodeDe nde{};
    nde.dwCluster = pSrc->dwClusterOfParent;
    nde.dwOffset = pSrc->stDeInfo.dwDeStartOffset;
    nde.pDE = set.As<FatDeSFN>();
    nde.bExactOffset = true;
    if (qfat_dir_getDirEntry(pVol, nullptr, &nde, false, false, pCxt) < 0)
        return false;
    int32_t dwLen = 0;
    if (QFATFS_GenNameFromDirEntry(&pVol->stVolInfo, nde.pDE, nde.dwEntryCount, name.As<wchar16>(), &dwLen,
                                   FAT_GEN_NAME_LFN) < 0)
        return false;
    int32_t n = 0;
    while (psName[n] != 0)
        ++n;
    return n == dwLen && std::memcmp(name.As<wchar16>(), psName, n * sizeof(wchar16)) == 0;
}

// Takes the source's data into the work node, which holds the new name and position.
void TakeSource(QFatNode* pWork, const QFatNode* pSrc)
{
    pWork->dwCluster = pSrc->dwCluster;
    pWork->dwSize = pSrc->dwSize;
    pWork->dwLastCluster = pSrc->dwLastCluster;
    pWork->pInode = pSrc->pInode;
    pWork->wRefCount = pSrc->wRefCount;
    pWork->stPAL = pSrc->stPAL;
    pWork->stAddon = pSrc->stAddon;
    pWork->dwFlag = (pWork->dwFlag & ~(QFAT_ATTR_MASK | NODE_OPEN | NODE_DIRTY_SIZE | NODE_DIRTY_SIZE_RDONLY)) |
                    (pSrc->dwFlag & (QFAT_ATTR_MASK | NODE_OPEN | NODE_DIRTY_SIZE | NODE_DIRTY_SIZE_RDONLY));
    FatDeSFN& w = pWork->stDE;
    w.bAttr = pSrc->stDE.bAttr;
    w.bNTRes = static_cast<uint8_t>((w.bNTRes & FAT_DE_SFN_ALL_LOWER) | (pSrc->stDE.bNTRes & ~FAT_DE_SFN_ALL_LOWER));
    // From the creation tenth to the end: times, dates, first cluster and size.
    std::memcpy(&w.bCrtTimeTenth, &pSrc->stDE.bCrtTimeTenth, sizeof(FatDeSFN) - offsetof(FatDeSFN, bCrtTimeTenth));
}

// A directory moved to another parent points its ".." at the new parent.
QFatErr UpdateDotDot(QFatNode* pWork, QFatNode* pDesParent, ComCxt* pCxt)
{
    QFatVol* pVol = pWork->pVol;
    FatDeSFN dotdot;
    int32_t n = qfat_readWritePartialCluster(pVol, pWork, pWork->dwCluster, FAT_DE_SIZE, FAT_DE_SIZE,
                                             reinterpret_cast<uint8_t*>(&dotdot), true, QFAT_CACHE_DATA_DE, pCxt);
    if (n < 0)
        return n;
    QFATFS_SetDeCluster(&dotdot, (pDesParent->dwFlag & NODE_ROOT_DIR) ? 0 : pDesParent->dwCluster);
    n = qfat_readWritePartialCluster(pVol, pWork, pWork->dwCluster, FAT_DE_SIZE, FAT_DE_SIZE,
                                     reinterpret_cast<uint8_t*>(&dotdot), false, QFAT_CACHE_DATA_DE | QFAT_CACHE_SYNC,
                                     pCxt);
    return n < 0 ? n : QFAT_OK;
}

QFatErr WriteNewSet(QFatNode* pDesParent, QFatNode* pWork, const wchar16* psName, const uint32_t* pdwClusters,
                    int32_t dwClusterCount, QFatCacheFlag dwCache, ComCxt* pCxt)
{
    LocalBuffer set(pWork->pVol->wMaxSizeDE, pCxt);
    if (!set.Ok())
        return QFAT_ENOMEM;
    int32_t dwEntries = 0;
    QFatErr r = qfat_node_buildEntrySet(pWork, psName, set.As<FatDeSFN>(), &dwEntries);
    if (r < 0)
        return r;
    return qfat_node_writeDEs(pDesParent, pWork, set.As<FatDeSFN>(), dwEntries, pdwClusters, dwClusterCount, dwCache,
                              pCxt);
}

// New entries first, then the old ones away, then a replaced target's clusters freed:
// a cut leaves either name holding the data, never none, and no chain is freed while an
// entry still points to it.
QFatErr MoveEntries(QFatNode* pSrc, QFatNode* pDesParent, QFatNode* pDes, bool bTarget, QFatNode* pWork,
                    const wchar16* psName, uint32_t dwFlag, const uint32_t* pdwClusters, int32_t dwClusterCount,
                    QFatCacheFlag dwCache, ComCxt* pCxt)
{
    QFatVol* pVol = pSrc->pVol;
    QFatErr r = WriteNewSet(pDesParent, pWork, psName, pdwClusters, dwClusterCount, dwCache, pCxt);
    if (r >= 0 && NodeIsDir(pWork) && pWork->dwCluster != 0 && pSrc->dwClusterOfParent != pDesParent->dwCluster)
        r = UpdateDotDot(pWork, pDesParent, pCxt);
    if (r >= 0)
        r = Barrier(pVol, pCxt);
    if (r >= 0)
        r = DeleteEntrySet(pSrc, dwCache, false, pCxt);
    if (r >= 0 && bTarget)
        r = DeleteEntrySet(pDes, dwCache, false, pCxt);
    if (r >= 0 && bTarget && !(dwFlag & QFAT_RENAME_TARGET_OPENED) && pDes->dwCluster != 0) {
        r = Barrier(pVol, pCxt);
        if (r >= 0)
            r = FreeChain(pDes, NODE_UNLINK_NONE, dwCache, pCxt);
    }
    return r;
}

}  // namespace

QFatErr qfat_node_rename(QFatNode* pNodeSrcParent, QFatNode* pNodeSrc, QFatNode* pNodeDesParent, QFatNode* pNodeDes,
                         const wchar16* psName, uint32_t dwFlag, ComCxt* pCxt)
{
    QFatErr r = CheckRename(pNodeSrcParent, pNodeSrc, pNodeDesParent, pNodeDes);
    if (r < 0)
        return r;
    QFatVol* pVol = pNodeSrc->pVol;
    if (dwFlag & QFAT_RENAME_LOOKUP) {
        pNodeDes->dwFlag = 0;
        r = qfat_node_lookup(pNodeDesParent, pNodeDes, psName, 0, QFAT_LOOKUP_FOR_RENAME | QFAT_LOOKUP_NO_LOCK, nullptr,
                             pCxt);
        if (r < 0 && r != QFAT_ENOENT)
            return r;
    }
    bool bExists = (pNodeDes->dwFlag & NODE_VALID) != 0;
    bool bSame = bExists && qfat_node_isSameNode(pNodeSrc, pNodeDes);
    bool bTarget = bExists && !bSame;
    if (bTarget && NodeIsDir(pNodeSrc) && !NodeIsDir(pNodeDes))
        return QFAT_ENOTDIR;
    if (bTarget && !NodeIsDir(pNodeSrc) && NodeIsDir(pNodeDes))
        return QFAT_EISDIR;
    if (bSame && NameUnchanged(pNodeSrc, psName, pCxt))
        return QFAT_OK;
    if (bTarget && NodeIsDir(pNodeDes)) {
        r = qfat_dir_isEmpty(pNodeDes, pCxt);
        if (r < 0)
            return r;
        if (r == 0)
            return QFAT_ENOTEMPTY;
    }
    LocalBuffer work(sizeof(QFatNode), pCxt);
    if (!work.Ok())
        return QFAT_ENOMEM;
    QFatNode* pWork = work.As<QFatNode>();
    *pWork = *pNodeDes;
    if (bExists) {
        // The name is there (the target, or the source itself under another case): find
        // room and a short name for a new set without matching names.
        pWork->dwFlag &= ~NODE_VALID;
        r = qfat_node_lookup(pNodeDesParent, pWork, psName, 0, QFAT_LOOKUP_FOR_RENAME | QFAT_LOOKUP_FREE_DE, nullptr,
                             pCxt);
        if (r != QFAT_ENOENT)
            return r < 0 ? r : QFAT_EEXIST;
    }
    ++pVol->wRefCount;
    qfat_core_lock(pCxt);
    uint32_t dwClusters[NODE_MAX_CLUSTER_FOR_CREATE];
    int32_t dwClusterCount = 0;
    r = qfat_node_placeEntrySet(pNodeDesParent, pWork, dwClusters, &dwClusterCount, pCxt);
    QFatCacheFlag dwCache = MetaFlags(pVol, false);
    if (r >= 0) {
        TakeSource(pWork, pNodeSrc);
        pWork->dwClusterOfParent = pNodeDesParent->dwCluster;
        r = qfat_addon_rename(pNodeSrcParent, pNodeSrc, pNodeDesParent, pNodeDes, pWork, psName, dwFlag, &dwCache,
                              pCxt);
    }
    if (r >= 0 && r != QFAT_DONE)
        r = MoveEntries(pNodeSrc, pNodeDesParent, pNodeDes, bTarget, pWork, psName, dwFlag, dwClusters, dwClusterCount,
                        dwCache, pCxt);
    QFatErr r2 =
        qfat_addon_afterRename(pNodeSrcParent, pNodeSrc, pNodeDesParent, pNodeDes, pWork, dwFlag, r >= 0, pCxt);
    qfat_core_unlock(pCxt);
    if (r >= 0) {
        pWork->dwFlag |= NODE_VALID;
        if (bTarget) {
            pNodeDes->dwFlag |= NODE_UNLINKED;
            if (dwFlag & QFAT_RENAME_TARGET_OPENED)
                pNodeDes->dwFlag |= NODE_OPEN_UNLINK;
        }
        qfat_node_sync(pNodeSrc, pNodeSrc->dwSize, NODE_SYNC_NO_LOCK | NODE_SYNC_NO_WRITE_DE, pCxt);
        *pNodeSrc = *pWork;
    }
    --pVol->wRefCount;
    return r < 0 ? r : r2;
}
