// Nodes: set-up and take-down, lookup of a name in a directory, the node's short entry,
// open, sync, close and status. Creation is in qfat_node_create.cpp, unlink and rename in
// qfat_node_unlink.cpp.
#include <cstring>

#include "qfat_addon.h"
#include "qfat_al.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfat_node_lookup.h"
#include "qfatfs_api.h"

QFatErr qfat_node_init() { return QFAT_OK; }
QFatErr qfat_node_terminate() { return QFAT_OK; }

QFatErr qfat_node_initNode(QFatVol* pVol, QFatNode* pNodeParent, uint32_t dwParentCluster, QFatNode* pNodeChild, bool)
{
    std::memset(pNodeChild, 0, sizeof(*pNodeChild));
    if (pNodeParent != nullptr && pNodeParent->dwTimeStamp != pVol->dwTimeStamp)
        return QFAT_EACCESS;
    pNodeChild->dwClusterOfParent = dwParentCluster;
    pNodeChild->dwTimeStamp = pVol->dwTimeStamp;
    pNodeChild->pVol = pVol;
    QFatErr r = qfat_addon_initNode(pNodeParent, pNodeChild);
    if (r < 0)
        return r;
    pNodeChild->wSig = NODE_SIG;
    qfat_node_initPAL(pNodeChild);
    pNodeChild->stDeInfo.dwLastDeOffset = -1;
    pNodeChild->dwFlag = NODE_INIT;
    return QFAT_OK;
}

QFatErr qfat_node_terminateNode(QFatNode* pNode)
{
    QFatErr r = qfat_addon_terminateNode(pNode);
    pNode->wSig = NODE_SIG_RESET;
    pNode->dwFlag &= ~NODE_INIT;
    return r;
}

void qfat_node_resetNodeStruct(QFatNode* pNode) { pNode->dwFlag = 0; }

QFatErr qfat_node_initRootNode(QFatVol* pVol, QFatNode* pNode)
{
    uint32_t dwRoot = pVol->stVolInfo.dwRootCluster;
    QFatErr r = qfat_node_initNode(pVol, nullptr, dwRoot, pNode, true);
    if (r < 0)
        return r;
    pNode->dwCluster = dwRoot;
    pNode->dwFlag |= NODE_ROOT_DIR | NODE_VALID | QFAT_ATTR_DIR;
    pNode->stDE.bAttr = QFAT_ATTR_DIR;
    pNode->stDeInfo.dwDeStartCluster = dwRoot;
    pNode->stDeInfo.dwDeStartOffset = 1;
    QFATFS_SetDeTime(&pNode->stDE, FAT_UPDATE_DE_ALL_TIME, nullptr);
    return QFAT_OK;
}

void qfat_node_fillNodeInfo(QFatNode* pNode, const FatGetNodeDe* pNodeDE, void* pAddonInfo)
{
    const FatDeSFN* pS = &pNodeDE->pDE[pNodeDE->dwEntryCount - 1];
    pNode->dwFlag |= pS->bAttr & QFAT_ATTR_MASK;
    pNode->dwCluster = DeGetCluster(pS, VolIsFat32(pNode->pVol));
    pNode->dwSize = DeGetSize(pS);
    pNode->stDE = *pS;
    if (pS->bNTRes & FAT_DE_DIRTY_SIZE) {
        pNode->dwFlag |= NODE_DIRTY_SIZE;
        if (VolIsRdOnly(pNode->pVol))
            pNode->dwFlag |= NODE_DIRTY_SIZE_RDONLY;
    }
    NodeDeInfo& d = pNode->stDeInfo;
    d.dwDeStartCluster = pNodeDE->dwDeStartCluster;
    d.dwDeStartOffset = pNodeDE->dwDeStartOffset;
    d.dwDeEndCluster = pNodeDE->dwDeEndCluster;
    d.dwDeEndOffset = pNodeDE->dwDeEndOffset;
    d.dwDeClusterSFNE = pNodeDE->dwDeSfnCluster;
    d.dwDeOffsetSFNE = pNodeDE->dwDeSfnOffset;
    d.dwDeCount = pNodeDE->dwTotalEntryCount;
    qfat_addon_fillNodeInfo(pNode, pNodeDE, pAddonInfo);
}

// A node's chain starts in the data area, or nowhere for an empty file. Anything else
// (cluster 1, which addresses the FAT16 root area, a cluster past the last, a bad-cluster
// or end mark, a directory or a sized file without a cluster) would have the node's reads
// and writes land in another directory or outside the data area, so the entry is refused
// as damage. The dot entries of a subdirectory are no nodes of their own: ".." names the
// root with 0.
QFatErr qfat_node_checkDeStart(const QFatNode* pNode)
{
    const FatDeSFN* pDE = &pNode->stDE;
    if ((pNode->dwFlag & NODE_ROOT_DIR) || std::memcmp(pDE->sName, FAT_DE_DOT, FAT_SFN_NAME_CHAR) == 0 ||
        std::memcmp(pDE->sName, FAT_DE_DOTDOT, FAT_SFN_NAME_CHAR) == 0)
        return QFAT_OK;
    uint32_t dwCluster = DeGetCluster(pDE, VolIsFat32(pNode->pVol));
    if (IsDataCluster(&pNode->pVol->stVolInfo, dwCluster))
        return QFAT_OK;
    bool bEmptyFile = !(pDE->bAttr & QFAT_ATTR_DIR) && DeGetSize(pDE) == 0;
    return dwCluster == 0 && bEmptyFile ? QFAT_OK : QFAT_EFAT;
}

QFatErr qfat_node_getStatusFromDe(QFatNode* pNode, const FatDeSFN* pDE, uint32_t dwDeCluster, uint32_t dwDeOffset,
                                  QFatNodeStatus* pStatus)
{
    uint32_t cs = ClusterSize(pNode->pVol);
    pStatus->dwAttr = pDE->bAttr;
    pStatus->dwCluster = DeGetCluster(pDE, VolIsFat32(pNode->pVol));
    pStatus->dwIno1 = dwDeCluster;
    pStatus->dwIno2 = dwDeOffset;
    pStatus->dwSize = pNode->dwSize;
    pStatus->dwATime = static_cast<uint32_t>(le16_get(pDE->wLstAccDate)) << 16;
    pStatus->dwMTime = (static_cast<uint32_t>(le16_get(pDE->wWrtDate)) << 16) | le16_get(pDE->wWrtTime);
    pStatus->dwCTime = (static_cast<uint32_t>(le16_get(pDE->wCrtDate)) << 16) | le16_get(pDE->wCrtTime);
    pStatus->dwCTimeTenth = pDE->bCrtTimeTenth;
    pStatus->dwAllocSize = static_cast<uint32_t>((static_cast<uint64_t>(pNode->dwSize) + cs - 1) & ~(uint64_t{cs} - 1));
    return QFAT_OK;
}

QFatErr qfat_node_lookup(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, uint32_t dwOffset,
                         uint32_t dwFlag, void* pAddonInfo, ComCxt* pCxt)
{
    QFatVol* pVol = pNodeParent->pVol;
    if (pNodeChild->dwFlag & NODE_VALID)
        pNodeChild->dwFlag &= ~(NODE_NAME_SFN | NODE_NAME_NUMERIC_TAIL | NODE_ROOT_DIR);
    else {
        QFatErr r = qfat_node_initNode(pVol, pNodeParent, pNodeParent->dwCluster, pNodeChild, false);
        if (r < 0)
            return r;
    }
    if (!NodeIsDir(pNodeParent))
        return QFAT_ENOTDIR;
    if (pNodeParent->dwFlag & NODE_OPEN_UNLINK)
        return QFAT_ENOENT;
    ++pVol->wRefCount;
    QFatErr r = qfat_node_lookupName(pNodeParent, pNodeChild, psName, dwOffset, dwFlag, pAddonInfo, pCxt);
    --pVol->wRefCount;
    if (r == QFAT_ENOENT && (dwFlag & (QFAT_LOOKUP_FOR_CREATE | QFAT_LOOKUP_FOR_RENAME)) &&
        (dwFlag & QFAT_LOOKUP_SET_CHILD) && !VolIsRdOnly(pVol))
        pNodeParent->pChildNode = pNodeChild;
    return r;
}

namespace {

// An entry never reaches the disk ahead of the clusters it claims, nor ahead of the dirty
// mark that covers clusters still to be freed:
// - an entry that claims clusters it did not (a new first cluster, a larger unmarked
//   size, the mark removed) follows every cached FAT change to the disk, so a cut between the two leaves
//   lost clusters at worst;
// - an entry that gives clusters up keeps the dirty mark until its sync has freed them
//   on the disk, and goes to the disk at once, before those frees can;
// - the entry that begins dirty-size mode goes to the disk at once, before the chain it
//   is about to grow.
// A cut at any point thus leaves a chain at least as long as its entry's size, longer
// only under the mark, which the next lookup repairs.
QFatErr OrderEntryWrite(QFatNode* pNode, const FatDeSFN* pOnDisk, bool bBegin, QFatCacheFlag* pdwCacheFlag,
                        ComCxt* pCxt)
{
    FatDeSFN* pDE = &pNode->stDE;
    QFatVol* pVol = pNode->pVol;
    bool bFat32 = VolIsFat32(pVol);
    uint32_t dwOldCluster = DeGetCluster(pOnDisk, bFat32), dwNewCluster = DeGetCluster(pDE, bFat32);
    uint32_t dwOld = ClustersForSize(pVol, DeGetSize(pOnDisk)), dwNew = ClustersForSize(pVol, DeGetSize(pDE));
    bool bMarked = (pDE->bNTRes & FAT_DE_DIRTY_SIZE) != 0, bWasMarked = (pOnDisk->bNTRes & FAT_DE_DIRTY_SIZE) != 0;
    bool bClaimsMore =
        (dwNewCluster != 0 && dwNewCluster != dwOldCluster) || (!bMarked && (dwNew > dwOld || bWasMarked));
    bool bGivesUp = !NodeIsDir(pNode) && dwOldCluster != 0 && (dwNewCluster != dwOldCluster || dwNew < dwOld);
    if (bClaimsMore) {
        QFatErr r = QFATFS_SyncVol(VI(pNode), QFAT_CACHE_SYNC, pCxt);
        if (r < 0)
            return r;
    }
    if (bGivesUp) {
        pDE->bNTRes |= FAT_DE_DIRTY_SIZE;
        pNode->dwFlag |= NODE_DIRTY_SIZE;
    }
    if (bGivesUp || bBegin)
        *pdwCacheFlag |= QFAT_CACHE_SYNC;
    return QFAT_OK;
}

}  // namespace

// The entry changes in memory; with FAT_UPDATE_DE_WRITE_DE it reaches the directory too.
// A node in dirty-size mode keeps its growing size in memory only, and its entry on disk
// carries the mark and the size it had when the mode began.
QFatErr qfat_node_updateSFNE(QFatNode* pNode, uint32_t dwSize, uint8_t bAttr, uint32_t dwCluster,
                             FatDeUpdateFlag dwDUFlag, QFatCacheFlag dwCacheFlag, ComCxt* pCxt)
{
    if (pNode->dwFlag & NODE_ROOT_DIR)
        return QFAT_OK;
    FatDeSFN* pDE = &pNode->stDE;
    const FatDeSFN stUndo = *pDE;
    bool bBegin = (pNode->dwFlag & NODE_DIRTY_SIZE_BEGIN) != 0;
    bool bQuiet =
        (pNode->dwFlag & NODE_DIRTY_SIZE) && !bBegin &&
        !(dwDUFlag & (FAT_UPDATE_DE_CLUSTER | FAT_UPDATE_DE_ATTR | FAT_UPDATE_REMOVE_DIRTY | FAT_UPDATE_DE_FORCE));
    if (dwDUFlag & FAT_UPDATE_DE_SIZE) {
        pNode->dwSize = dwSize;
        if (bBegin) {
            pDE->bNTRes |= FAT_DE_DIRTY_SIZE;
            pNode->dwFlag = (pNode->dwFlag & ~NODE_DIRTY_SIZE_BEGIN) | NODE_DIRTY_SIZE;
        } else if (!(pNode->dwFlag & NODE_DIRTY_SIZE) || (dwDUFlag & (FAT_UPDATE_REMOVE_DIRTY | FAT_UPDATE_DE_FORCE))) {
            QFATFS_SetDeSize(pDE, NodeIsDir(pNode) ? 0 : dwSize);
        }
    }
    if (dwDUFlag & FAT_UPDATE_REMOVE_DIRTY) {
        QFATFS_SetDeSize(pDE, NodeIsDir(pNode) ? 0 : pNode->dwSize);
        pDE->bNTRes &= static_cast<uint8_t>(~FAT_DE_DIRTY_SIZE);
        pNode->dwFlag &= ~(NODE_DIRTY_SIZE | NODE_DIRTY_SIZE_RDONLY);
    }
    if (dwDUFlag & FAT_UPDATE_DE_ATTR) {
        QFATFS_SetDeAttr(pDE, bAttr);
        pNode->dwFlag = (pNode->dwFlag & ~QFAT_ATTR_MASK) | (bAttr & QFAT_ATTR_MASK);
    }
    if (dwDUFlag & FAT_UPDATE_DE_CLUSTER) {
        QFATFS_SetDeCluster(pDE, dwCluster);
        pNode->dwCluster = dwCluster;
    }
    if (dwDUFlag & FAT_UPDATE_DE_ALL_TIME)
        QFATFS_SetDeTime(pDE, dwDUFlag & FAT_UPDATE_DE_ALL_TIME, nullptr);
    if (!(dwDUFlag & FAT_UPDATE_DE_WRITE_DE) || bQuiet)
        return QFAT_OK;
    if ((pNode->dwFlag & NODE_UNLINKED) || !(pNode->dwFlag & NODE_VALID))
        return QFAT_OK;
    QFatErr r = OrderEntryWrite(pNode, &stUndo, bBegin, &dwCacheFlag, pCxt);
    const NodeDeInfo& d = pNode->stDeInfo;
    if (r >= 0)
        r = qfat_writeDEs(pNode->pVol, pNode->dwClusterOfParent, d.dwDeClusterSFNE, d.dwDeOffsetSFNE,
                          reinterpret_cast<uint8_t*>(pDE), FAT_DE_SIZE, dwCacheFlag, pNode, pCxt);
    if (r < 0 && !(dwDUFlag & FAT_UPDATE_DE_FORCE))
        *pDE = stUndo;
    return r;
}

QFatErr qfat_node_open(QFatNode* pNode, void* pInode, ComCxt*)
{
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    ++pNode->wRefCount;
    pNode->dwFlag |= NODE_OPEN;
    if (pInode != nullptr)
        pNode->pInode = pInode;
    return QFAT_OK;
}

QFatErr qfat_node_sync(QFatNode* pNode, uint32_t dwSizeToBe, NodeSyncFlag dwFlag, ComCxt* pCxt)
{
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    bool bWriteDe = !(dwFlag & NODE_SYNC_NO_WRITE_DE) && (pNode->dwFlag & NODE_DIRTY_SIZE) &&
                    !(pNode->dwFlag & NODE_UNLINKED) && !VolIsRdOnly(pNode->pVol);
    // The chain and the data reach the disk before the entry that claims them: a cut in
    // between leaves the marked entry with its old size, which the next lookup repairs.
    QFatErr r = QFATFS_SyncNode(VI(pNode), pNode, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0 && bWriteDe) {
        // A smaller size-to-be is written with the mark kept: the rest is not yet valid.
        if (dwSizeToBe < pNode->dwSize) {
            QFATFS_SetDeSize(&pNode->stDE, dwSizeToBe);
            r = qfat_node_updateSFNE(pNode, pNode->dwSize, 0, 0, FAT_UPDATE_DE_WRITE_DE | FAT_UPDATE_DE_FORCE,
                                     QFAT_CACHE_SYNC, pCxt);
        } else {
            r = qfat_node_updateSFNE(pNode, pNode->dwSize, 0, 0,
                                     FAT_UPDATE_DE_SIZE | FAT_UPDATE_REMOVE_DIRTY | FAT_UPDATE_DE_WRITE_DE,
                                     QFAT_CACHE_SYNC, pCxt);
        }
    }
    if (r >= 0)
        r = qfat_addon_afterSyncNode(pNode, pCxt);
    return r;
}

QFatErr qfat_node_close(QFatNode* pNode, uint32_t dwNCFlag, ComCxt* pCxt)
{
    QFatErr r = QFAT_OK;
    if ((dwNCFlag & QFAT_NODE_CLOSE_DEC_REFERENCE) && pNode->wRefCount > 0)
        --pNode->wRefCount;
    bool bLast = pNode->wRefCount == 0;
    if (bLast)
        pNode->dwFlag &= ~NODE_OPEN;
    bool bValid = (pNode->dwFlag & NODE_VALID) && !NodeIsStale(pNode);
    if (bValid && ((dwNCFlag & QFAT_NODE_CLOSE_SYNC) || (bLast && (pNode->dwFlag & NODE_DIRTY_SIZE))))
        r = qfat_node_sync(pNode, pNode->dwSize, NODE_SYNC_NO_LOCK, pCxt);
    QFatErr r2 = qfat_addon_afterCloseNode(pNode, pCxt);
    if (r >= 0)
        r = r2;
    if (dwNCFlag & QFAT_NODE_CLOSE_RELEASE_RESOURCE)
        qfat_node_terminateNode(pNode);
    return r;
}

QFatErr qfat_node_getStatus(QFatNode* pNode, QFatNodeStatus* pStatus, ComCxt* pCxt)
{
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    QFatErr r = qfat_addon_getStatusFromDe(pNode, &pNode->stDE, pNode->stDeInfo.dwDeStartCluster,
                                           pNode->stDeInfo.dwDeStartOffset, pStatus, pCxt);
    if (r >= 0 && r != QFAT_DONE)
        r = qfat_node_getStatusFromDe(pNode, &pNode->stDE, pNode->stDeInfo.dwDeStartCluster,
                                      pNode->stDeInfo.dwDeStartOffset, pStatus);
    if (r >= 0 && (pNode->dwFlag & NODE_ROOT_DIR))
        pStatus->dwCluster = pNode->dwCluster;
    return r < 0 ? r : QFAT_OK;
}

QFatErr qfat_node_setStatus(QFatNode* pNode, const QFatNodeStatus* pStatusIn, ComCxt* pCxt)
{
    // The add-ons may put their own values in place of the caller's.
    QFatNodeStatus stStatus = *pStatusIn;
    QFatNodeStatus* pStatus = &stStatus;
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    if (VolIsRdOnly(pNode->pVol))
        return QFAT_EROFS;
    if (pNode->dwFlag & NODE_ROOT_DIR)
        return QFAT_OK;
    QFatCacheFlag dwCache = (pNode->pVol->dwFlag & VOL_SYNC_META) ? QFAT_CACHE_SYNC : QFAT_CACHE_NONE;
    QFatErr r = qfat_addon_setStatus(pNode, pStatus, &dwCache, pCxt);
    if (r >= 0 && r != QFAT_DONE) {
        FatDeSFN* pDE = &pNode->stDE;
        uint8_t bAttr =
            static_cast<uint8_t>((pStatus->dwAttr & QFAT_ATTR_MASK & ~QFAT_ATTR_DIR) | (pDE->bAttr & QFAT_ATTR_DIR));
        le16_put(pDE->wCrtDate, pStatus->dwCTime >> 16);
        le16_put(pDE->wCrtTime, pStatus->dwCTime);
        le16_put(pDE->wLstAccDate, pStatus->dwATime >> 16);
        le16_put(pDE->wWrtDate, pStatus->dwMTime >> 16);
        le16_put(pDE->wWrtTime, pStatus->dwMTime);
        r = qfat_node_updateSFNE(pNode, 0, bAttr, 0, FAT_UPDATE_DE_ATTR | FAT_UPDATE_DE_WRITE_DE, dwCache, pCxt);
    }
    QFatErr r2 = qfat_addon_afterSetStatus(pNode, r >= 0, pCxt);
    return r < 0 ? r : r2;
}
