// Unlink and rename of nodes. On a volume without a log the writes are ordered so that no
// power cut leaves an entry on freed clusters or two entries on one chain: entries are
// deleted before the clusters they point to are freed, and a renamed node's old entries
// are off the disk before its new ones are written.
#include <cstring>

#include "qfat_addon.h"
#include "qfat_addon_misc.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

// The cluster holding an offset of a node's set when the set's position tells it, else 0,
// and the directory is walked.
uint32_t KnownClusterOf(const QFatVol* pVol, const NodeDeInfo& d, uint32_t dwOffset)
{
    uint32_t dwIndex = dwOffset >> ClusterBits(pVol);
    if (dwIndex == d.dwDeStartOffset >> ClusterBits(pVol))
        return d.dwDeStartCluster;
    if (dwIndex == d.dwDeEndOffset >> ClusterBits(pVol))
        return d.dwDeEndCluster;
    return 0;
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

// A secure unlink zeroes the chain while the entry still claims it, so that a cut or a
// failed write leaves the file in place, to be unlinked again, never its bytes on clusters
// that no entry claims. A volume that erases freed sectors erases them at the free instead.
bool ZeroesChainFirst(QFatNode* pNode, NodeUnlinkFlag dwNUFlag)
{
    return (dwNUFlag & NODE_UNLINK_SECURE) && !(dwNUFlag & NODE_UNLINK_OPEN) &&
           !(pNode->pVol->dwFlag & VOL_ADDON_ERASE_SECTOR) && IsDataCluster(VI(pNode), pNode->dwCluster);
}

bool SameVolumeMount(const QFatNode* a, const QFatNode* b)
{
    return a->pVol == b->pVol && a->dwTimeStamp == b->dwTimeStamp;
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
    QFatCacheFlag dwCache = VOL_META_CACHE_FLAGS(pVol, (dwNUFlag & NODE_UNLINK_SYNC) != 0);
    ++pVol->wRefCount;
    QFatErr r = qfat_addon_unlink(pNodeParent, pNode, vc.Get(), dwNUFlag, &dwCache, pCxt);
    if (r >= 0 && r != QFAT_DONE) {
        NodeUnlinkFlag dwFreeFlag = dwNUFlag;
        if (ZeroesChainFirst(pNode, dwNUFlag)) {
            r = qfat_addon_misc_secureDeallocate(pVol, pNode->dwCluster, 0, pCxt);
            dwFreeFlag &= ~NODE_UNLINK_SECURE;
        }
        if (r >= 0)
            r = qfat_node_deleteEntrySet(pNode, dwCache, true, pCxt);
        bool bFree = !(dwNUFlag & NODE_UNLINK_OPEN) && pNode->dwCluster != 0;
        if (r >= 0 && bFree)
            r = qfat_node_barrier(pVol, pCxt);
        if (r >= 0 && bFree)
            r = FreeChain(pNode, dwFreeFlag, dwCache, pCxt);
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
        r = qfat_node_barrier(pNode->pVol, pCxt);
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
           a->dwClusterOfParent == b->dwClusterOfParent && a->dwTimeStamp == b->dwTimeStamp;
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
    if ((pDes->dwFlag & NODE_VALID) && pDes->dwTimeStamp != pDesParent->dwTimeStamp)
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

// A directory moved to another parent points its ".." at that parent (0 for the root).
QFatErr UpdateDotDot(QFatNode* pWork, QFatNode* pParent, ComCxt* pCxt)
{
    QFatVol* pVol = pWork->pVol;
    FatDeSFN dotdot;
    int32_t n = qfat_readWritePartialCluster(pVol, pWork, pWork->dwCluster, FAT_DE_SIZE, FAT_DE_SIZE,
                                             reinterpret_cast<uint8_t*>(&dotdot), true, QFAT_CACHE_DATA_DE, pCxt);
    if (n < 0)
        return n;
    QFATFS_SetDeCluster(&dotdot, (pParent->dwFlag & NODE_ROOT_DIR) ? 0 : pParent->dwCluster);
    n = qfat_readWritePartialCluster(pVol, pWork, pWork->dwCluster, FAT_DE_SIZE, FAT_DE_SIZE,
                                     reinterpret_cast<uint8_t*>(&dotdot), false, QFAT_CACHE_DATA_DE | QFAT_CACHE_SYNC,
                                     pCxt);
    return n < 0 ? n : QFAT_OK;
}

// The raw bytes of a node's entry set, read before a rename deletes it and written back
// when the rename fails.
QFatErr ReadWriteEntrySet(QFatNode* pNode, uint8_t* pBuff, bool bRead, QFatCacheFlag dwCache, ComCxt* pCxt)
{
    const NodeDeInfo& d = pNode->stDeInfo;
    uint32_t dwSize = static_cast<uint32_t>(d.dwDeCount) * FAT_DE_SIZE;
    if (d.dwDeCount <= 0 || dwSize > pNode->pVol->wMaxSizeDE)
        return QFAT_EFAT;
    return bRead ? qfat_readDEs(pNode->pVol, pNode->dwClusterOfParent, d.dwDeStartCluster, d.dwDeStartOffset, pBuff,
                                dwSize, dwCache, pNode, pCxt)
                 : qfat_writeDEs(pNode->pVol, pNode->dwClusterOfParent, d.dwDeStartCluster, d.dwDeStartOffset, pBuff,
                                 dwSize, dwCache, pNode, pCxt);
}

// One rename past its checks: its nodes, its flags and where the new set goes.
struct RenameJob {
    QFatNode* pSrcParent;
    QFatNode* pSrc;
    QFatNode* pDesParent;
    QFatNode* pDes;
    QFatNode* pWork;
    const wchar16* psName;
    uint32_t dwFlag;
    bool bTarget;  // an existing target, not the source itself, is replaced
    bool bMovedDir;
    const uint32_t* pdwClusters;
    int32_t dwClusterCount;
    QFatCacheFlag dwCache;
};

// The old sets' bytes, read before they are deleted and written back when the rename fails.
struct OldSets {
    OldSets(uint16_t wSize, ComCxt* pCxt) : src(wSize, pCxt), des(wSize, pCxt) {}
    bool Ok() const { return src.Ok() && des.Ok(); }
    LocalBuffer src, des;
};

QFatErr SaveOldSets(const RenameJob& j, const OldSets& old, ComCxt* pCxt)
{
    QFatErr r = ReadWriteEntrySet(j.pSrc, old.src.As<uint8_t>(), true, j.dwCache, pCxt);
    if (r >= 0 && j.bTarget)
        r = ReadWriteEntrySet(j.pDes, old.des.As<uint8_t>(), true, j.dwCache, pCxt);
    return r;
}

QFatErr DeleteOldSets(const RenameJob& j, ComCxt* pCxt)
{
    QFatErr r = qfat_node_deleteEntrySet(j.pSrc, j.dwCache, false, pCxt);
    if (r >= 0 && j.bTarget)
        r = qfat_node_deleteEntrySet(j.pDes, j.dwCache, false, pCxt);
    return r >= 0 ? qfat_node_barrier(j.pSrc->pVol, pCxt) : r;
}

// Best effort after a failure: the caller reports the failure that brought it here.
void PutBackOldSets(const RenameJob& j, const OldSets& old, ComCxt* pCxt)
{
    QFatErr r = ReadWriteEntrySet(j.pSrc, old.src.As<uint8_t>(), false, j.dwCache, pCxt);
    if (r >= 0 && j.bTarget)
        r = ReadWriteEntrySet(j.pDes, old.des.As<uint8_t>(), false, j.dwCache, pCxt);
    if (r >= 0)
        qfat_node_barrier(j.pSrc->pVol, pCxt);
}

// The new set, long-name entries and the short entry as the work node holds it, at the
// placed position; a directory moved to another parent gets its ".." pointed there.
QFatErr _renameUpdateDEs(const RenameJob& j, ComCxt* pCxt)
{
    QFatNode* pWork = j.pWork;
    LocalBuffer set(pWork->pVol->wMaxSizeDE, pCxt);
    if (!set.Ok())
        return QFAT_ENOMEM;
    int32_t dwEntries = 0;
    QFatErr r = qfat_node_buildEntrySet(pWork, j.psName, set.As<FatDeSFN>(), &dwEntries);
    if (r >= 0)
        r = qfat_addon_renameUpdateDE(j.pSrc, pWork, set.As<FatDeSFN>(), &dwEntries, QFATFS_GetCheckSum(&pWork->stDE));
    if (r < 0)
        return r;
    // The set written keeps the source's dates; only the node in memory was accessed today.
    QFATFS_SetDeTime(&pWork->stDE, FAT_UPDATE_DE_ATIME, nullptr);
    r = qfat_node_writeDEs(j.pDesParent, pWork, set.As<FatDeSFN>(), dwEntries, j.pdwClusters, j.dwClusterCount,
                           j.dwCache, pCxt);
    if (r >= 0 && j.bMovedDir)
        r = UpdateDotDot(pWork, j.pDesParent, pCxt);
    return r >= 0 ? qfat_node_barrier(pWork->pVol, pCxt) : r;
}

// Takes a new set that may have reached the disk away again; only once that is on the
// disk may the old sets come back.
QFatErr RemoveNewSet(const RenameJob& j, ComCxt* pCxt)
{
    QFatErr r = qfat_node_deleteEntrySet(j.pWork, j.dwCache, false, pCxt);
    // A directory back under its old name matters more than a ".." left pointing at the
    // parent it was to move to, so a failure here does not stop the put-back.
    if (r >= 0 && j.bMovedDir)
        UpdateDotDot(j.pWork, j.pSrcParent, pCxt);
    return r >= 0 ? qfat_node_barrier(j.pSrc->pVol, pCxt) : r;
}

// The old sets go first, then the new set is written, then a replaced target's chain is
// freed. A cut between the first two steps leaves the data on a chain no entry claims
// (lost clusters that fsck salvages), never two names on one chain; a failure before the
// new set is on the disk takes it away and puts the old sets back.
QFatErr MoveEntries(const RenameJob& j, ComCxt* pCxt)
{
    OldSets old(j.pSrc->pVol->wMaxSizeDE, pCxt);
    if (!old.Ok())
        return QFAT_ENOMEM;
    QFatErr r = SaveOldSets(j, old, pCxt);
    if (r < 0)
        return r;
    r = DeleteOldSets(j, pCxt);
    if (r < 0) {
        PutBackOldSets(j, old, pCxt);
        return r;
    }
    r = _renameUpdateDEs(j, pCxt);
    if (r < 0) {
        if (RemoveNewSet(j, pCxt) >= 0)
            PutBackOldSets(j, old, pCxt);
        return r;
    }
    // The rename stands from here on. A failure freeing the old target's chain leaves its
    // clusters lost, nothing readable wrong; failing the call now would leave the caller
    // holding the old name of a node that the disk already shows under the new one.
    if (j.bTarget && !(j.dwFlag & QFAT_RENAME_TARGET_OPENED))
        FreeChain(j.pDes, NODE_UNLINK_NONE, j.dwCache, pCxt);
    return QFAT_OK;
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
    r = qfat_node_createExpandParent(pNodeDesParent, pWork, dwClusters, &dwClusterCount, pCxt);
    QFatCacheFlag dwCache = VOL_META_CACHE_FLAGS(pVol, false);
    if (r >= 0) {
        TakeSource(pWork, pNodeSrc);
        pWork->dwClusterOfParent = pNodeDesParent->dwCluster;
        r = qfat_addon_rename(pNodeSrcParent, pNodeSrc, pNodeDesParent, pNodeDes, pWork, psName, dwFlag, &dwCache,
                              pCxt);
    }
    if (r >= 0 && r != QFAT_DONE) {
        bool bMovedDir =
            NodeIsDir(pWork) && pWork->dwCluster != 0 && pNodeSrc->dwClusterOfParent != pNodeDesParent->dwCluster;
        RenameJob job{pNodeSrcParent, pNodeSrc, pNodeDesParent, pNodeDes,   pWork,          psName,
                      dwFlag,         bTarget,  bMovedDir,      dwClusters, dwClusterCount, dwCache};
        r = MoveEntries(job, pCxt);
    }
    QFatErr r2 = qfat_addon_afterRename(pNodeSrcParent, pNodeSrc, pNodeDesParent, pNodeDes, pWork, dwFlag, r >= 0,
                                        dwClusters, dwClusterCount, pCxt);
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

// A set across sectors leaves the disk a sector at a time, the short entry's sector first, so
// that a cut in between leaves long-name entries without their short entry (see
// qfat_node_writeDEs).
QFatErr qfat_node_deleteEntrySet(QFatNode* pNode, QFatCacheFlag dwCache, bool bIntelligent, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    const NodeDeInfo& d = pNode->stDeInfo;
    NodeSetPiece pieces[NODE_MAX_SET_PIECES];
    int32_t dwPieces = qfat_node_setPieces(pVol, d.dwDeStartOffset, d.dwDeCount, pieces);
    QFatErr r = QFAT_OK;
    for (int32_t i = dwPieces - 1; i >= 0 && r >= 0; --i) {
        const NodeSetPiece& p = pieces[i];
        if (i < dwPieces - 1)
            r = qfat_node_barrier(pVol, pCxt);
        if (r >= 0)
            r = qfat_deleteDEs(pVol, pNode->dwClusterOfParent, p.dwOffset, KnownClusterOf(pVol, d, p.dwOffset),
                               p.dwCount, bIntelligent, dwCache, pNode, pCxt);
    }
    return r;
}
