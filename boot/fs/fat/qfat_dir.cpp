// Directories: the walk over entry sets, directory reads with names, status or node,
// emptiness, removal, the first cluster of a new directory, growth and size.
#include <cstring>

#include "qfat_addon.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

constexpr uint32_t kMaxSectorBuffer = FAT_SECTOR_MAX_SIZE;
constexpr uint32_t kFirstUserEntry = 2 * FAT_DE_SIZE;

bool IsLoneVolumeLabel(const FatGetNodeDe* pNodeDE)
{
    return pNodeDE->dwEntryCount == 1 && (pNodeDE->pDE[0].bAttr & QFAT_ATTR_MASK) == QFAT_ATTR_VOLUME;
}

// The FAT16 root is one fixed area, and a directory without a cluster holds nothing; any
// other directory's clusters are found by the search's own walk along the chain.
QFatErr ClusterOfOffset(QFatVol* pVol, FatGetNodeDe* pNodeDE)
{
    if (pNodeDE->dwCluster == QFATFS_FAT16_ROOT_CLUSTER && IsFat16Root(&pVol->stVolInfo, pNodeDE->dwCluster)) {
        pNodeDE->dwClusterOfOffset = QFATFS_FAT16_ROOT_CLUSTER;
        return QFAT_OK;
    }
    return pNodeDE->dwCluster < 2 ? QFAT_EEOF : QFAT_OK;
}

// Goes on after a skipped set: the entry after its end.
void SkipSet(QFatVol* pVol, FatGetNodeDe* pNodeDE)
{
    pNodeDE->dwOffset = pNodeDE->dwDeEndOffset + FAT_DE_SIZE;
    bool bBoundary = (pNodeDE->dwOffset & static_cast<uint32_t>(pVol->stVolInfo.dwClusterSizeMask)) == 0;
    pNodeDE->dwClusterOfOffset =
        bBoundary && !IsFat16Root(&pVol->stVolInfo, pNodeDE->dwCluster) ? 0 : pNodeDE->dwDeEndCluster;
}

// The long-name entries that stand before a lone short entry, searched backwards; the
// directory offset where the whole set starts, or QFAT_ENOENT.
QFatErr FindLFNEsOfSFNE(QFatNode* pNode, const FatGetNodeDe* pNodeDE, uint32_t* pdwStart, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    uint32_t dwSfn = pNodeDE->dwDeSfnOffset;
    if (dwSfn == 0)
        return QFAT_ENOENT;
    uint8_t bChecksum = QFATFS_GetCheckSum(&pNodeDE->pDE[pNodeDE->dwEntryCount - 1]);
    uint8_t bOrder = 0;
    uint32_t dwFound = 0;
    bool bRoot = IsFat16Root(&pVol->stVolInfo, pNodeDE->dwCluster);
    uint32_t dwMask = bRoot ? 0xFFFFFFFFu : static_cast<uint32_t>(pVol->stVolInfo.dwClusterSizeMask);
    uint32_t dwOffset = dwSfn - FAT_DE_SIZE;
    for (;;) {
        // The short entry's cluster, and the one before it, are known to the search's walk;
        // only one further back needs the chain again.
        uint32_t dwCluster = bRoot ? QFATFS_FAT16_ROOT_CLUSTER : pNodeDE->dwDeSfnCluster;
        const FatChainWalk& w = pNodeDE->stWalk;
        bool bBefore = (dwOffset & ~dwMask) + ClusterSize(pVol) == (dwSfn & ~dwMask);
        if (!bRoot && bBefore && w.dwCluster == pNodeDE->dwDeSfnCluster && w.dwPrevious != 0)
            dwCluster = w.dwPrevious;
        else if (!bRoot && (dwOffset & ~dwMask) != (dwSfn & ~dwMask)) {
            QFatErr r = qfat_misc_getClusterOfOffset(pNode, dwOffset, &dwCluster, nullptr, pCxt);
            if (r < 0)
                return r;
        }
        uint32_t dwBefore = dwFound;
        QFatErr r =
            QFATFS_FindLFNEsInCluster(&pVol->stVolInfo, dwCluster, dwOffset, bChecksum, &bOrder, &dwFound, pCxt);
        if (r == QFAT_DONE) {
            *pdwStart = dwSfn - dwFound * FAT_DE_SIZE;
            return QFAT_OK;
        }
        if (r < 0)
            return r;
        uint32_t dwStartOfCluster = dwOffset & ~dwMask;
        if (dwStartOfCluster == 0 || bRoot || dwFound == dwBefore)
            return QFAT_ENOENT;
        dwOffset = dwStartOfCluster - FAT_DE_SIZE;
    }
}

QFatErr FillNames(QFatNode* pNode, FatGetNodeDe* pNodeDE, ReaddirInfo* pRI, ReaddirFlag dwFlag)
{
    FatVolInfo* pVI = VI(pNode);
    if (dwFlag & READDIR_LFN) {
        QFatErr r = QFATFS_GenNameFromDirEntry(pVI, pNodeDE->pDE, pNodeDE->dwEntryCount, pRI->psLFN, &pRI->dwLenLFN,
                                               FAT_GEN_NAME_LFN);
        if (r < 0)
            return r;
    }
    if (dwFlag & READDIR_SFN) {
        QFatErr r = QFATFS_GenNameFromDirEntry(pVI, pNodeDE->pDE, pNodeDE->dwEntryCount, pRI->psSFN, &pRI->dwLenSFN,
                                               FAT_GEN_NAME_SFN);
        if (r < 0)
            return r;
    }
    return QFAT_OK;
}

QFatErr FillStatus(QFatNode* pDir, FatGetNodeDe* pNodeDE, ReaddirInfo* pRI, ReaddirFlag dwFlag, ComCxt* pCxt)
{
    LocalBuffer tmp(sizeof(QFatNode), pCxt);
    if (!tmp.Ok())
        return QFAT_ENOMEM;
    QFatNode* pTmp = tmp.As<QFatNode>();
    QFatErr r = qfat_node_initNode(pDir->pVol, pDir, pDir->dwCluster, pTmp, false);
    if (r < 0)
        return r;
    qfat_node_fillNodeInfo(pTmp, pNodeDE, nullptr);
    r = qfat_addon_getStatusFromDe(pTmp, &pTmp->stDE, pNodeDE->dwDeStartCluster, pNodeDE->dwDeStartOffset,
                                   pRI->pNodeStatus, pCxt);
    if (r >= 0 && r != QFAT_DONE)
        r = qfat_node_getStatusFromDe(pTmp, &pTmp->stDE, pNodeDE->dwDeStartCluster, pNodeDE->dwDeStartOffset,
                                      pRI->pNodeStatus);
    if (r >= 0 && (dwFlag & READDIR_GET_SIZE_OF_DIR) && NodeIsDir(pTmp))
        r = qfat_dir_getSize(pTmp, &pRI->pNodeStatus->dwSize, pCxt);
    qfat_node_terminateNode(pTmp);
    return r < 0 ? r : QFAT_OK;
}

QFatErr FillNode(QFatNode* pDir, FatGetNodeDe* pNodeDE, ReaddirInfo* pRI)
{
    QFatErr r = qfat_node_initNode(pDir->pVol, pDir, pDir->dwCluster, pRI->pNode, false);
    if (r < 0)
        return r;
    qfat_node_fillNodeInfo(pRI->pNode, pNodeDE, nullptr);
    r = qfat_node_checkDeStart(pRI->pNode);
    if (r < 0) {
        qfat_node_terminateNode(pRI->pNode);
        return r;
    }
    pRI->pNode->dwFlag |= NODE_VALID;
    return QFAT_OK;
}

QFatErr CheckReaddirArgs(const ReaddirInfo* pRI, ReaddirFlag dwFlag)
{
    if ((dwFlag & READDIR_LFN) && (pRI->psLFN == nullptr || pRI->dwLenLFN < FAT_NAME_MAX_LENGTH + 1))
        return QFAT_EINVALID;
    if ((dwFlag & READDIR_SFN) && (pRI->psSFN == nullptr || pRI->dwLenSFN < FAT_DE_SFN_MAX_LENGTH + 1))
        return QFAT_EINVALID;
    if ((dwFlag & READDIR_STAT) && pRI->pNodeStatus == nullptr)
        return QFAT_EINVALID;
    if ((dwFlag & READDIR_GET_NODE) && pRI->pNode == nullptr)
        return QFAT_EINVALID;
    return QFAT_OK;
}

// The set at or after the offset; a lone short entry read from its own offset gets its
// long-name entries back by one restart at the set's real start. A damaged set that the
// backward search accepts but the forward search refuses would restart for ever, so the
// restart happens at most once and the short entry is then returned by itself.
QFatErr ReadSet(QFatNode* pNode, FatGetNodeDe* pNodeDE, ReaddirFlag dwFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    QFatErr r = qfat_dir_getDirEntry(pVol, pNode, pNodeDE, true, true, pCxt);
    if (r < 0 || !(dwFlag & READDIR_LFN) || pNodeDE->dwTotalEntryCount != 1 || IsLoneVolumeLabel(pNodeDE))
        return r;
    uint32_t dwStart = 0;
    if (FindLFNEsOfSFNE(pNode, pNodeDE, &dwStart, pCxt) < 0)
        return QFAT_OK;
    FatGetNodeDe lone = *pNodeDE;
    FatDeSFN stLone = pNodeDE->pDE[0];
    pNodeDE->dwOffset = dwStart;
    pNodeDE->dwClusterOfOffset = 0;
    pNodeDE->bExactOffset = true;
    r = qfat_dir_getDirEntry(pVol, pNode, pNodeDE, true, true, pCxt);
    pNodeDE->bExactOffset = false;
    if (r >= 0 && pNodeDE->dwDeSfnOffset == lone.dwDeSfnOffset)
        return QFAT_OK;
    *pNodeDE = lone;
    pNodeDE->pDE[0] = stLone;
    return QFAT_OK;
}

// What listings recorded of their chains: a few records shared by the directories being
// listed, the least recently used one taken over when none is free. A record holds for its
// directory only while the directory's node, the volume and its chain age are the same.
struct ListingRuns {
    FatChainRuns stRuns;
    const QFatNode* pOwner;
    const QFatVol* pVol;
    uint32_t dwTimeStamp;
    uint32_t dwAge;
    uint32_t dwLastUse;
};
constexpr int32_t kListingRecords = 8;
ListingRuns gListings[kListingRecords];
FatChainRun gListingRunRoom[kListingRecords][kFatChainRunsMax];
uint32_t gListingClock;

bool RecordHolds(const ListingRuns* pRec, const QFatNode* pNode)
{
    const QFatVol* pVol = pNode->pVol;
    return pRec->pOwner == pNode && pRec->pVol == pVol && pRec->dwTimeStamp == pVol->dwTimeStamp &&
           pRec->dwAge == pVol->dwDirChainAge && pRec->stRuns.dwFirst == pNode->dwCluster;
}

ListingRuns* RecordOf(const QFatNode* pNode)
{
    for (ListingRuns& rec : gListings)
        if (RecordHolds(&rec, pNode))
            return &rec;
    return nullptr;
}

ListingRuns* TakeRecord(const QFatNode* pNode)
{
    ListingRuns* pTaken = &gListings[0];
    for (ListingRuns& rec : gListings) {
        if (rec.pOwner == pNode)
            pTaken = &rec;
        else if (pTaken->pOwner != pNode && rec.dwLastUse < pTaken->dwLastUse)
            pTaken = &rec;
    }
    *pTaken = ListingRuns{};
    pTaken->stRuns.pRun = gListingRunRoom[pTaken - gListings];
    pTaken->stRuns.dwCapacity = kFatChainRunsMax;
    pTaken->pOwner = pNode;
    pTaken->pVol = pNode->pVol;
    pTaken->dwTimeStamp = pNode->pVol->dwTimeStamp;
    pTaken->dwAge = pNode->pVol->dwDirChainAge;
    return pTaken;
}

// A listing reads its directory one set a call; the node keeps the walk along the chain
// between the calls. The whole chain is walked once before a listing gives its first name
// (and again once the chain may have changed), so that a chain that loops or runs on is
// refused at once; that walk records the chain's runs of consecutive clusters, and the
// listing then goes through them, so that it reads each link once in all, however many
// pieces the chain is in.
QFatErr CheckListedChain(QFatNode* pNode, uint32_t dwOffset, ComCxt* pCxt)
{
    FatVolInfo* pVI = VI(pNode);
    if (pNode->dwCluster < 2 || IsFat16Root(pVI, pNode->dwCluster))
        return QFAT_OK;
    ListingRuns* pRec = RecordOf(pNode);
    if (pNode->bDirChainSound && dwOffset != 0 && pNode->stDirWalk.dwFirst == pNode->dwCluster && pRec != nullptr &&
        pNode->stDirWalk.pRuns == &pRec->stRuns) {
        pRec->dwLastUse = ++gListingClock;
        return QFAT_OK;
    }
    pNode->bDirChainSound = false;
    pRec = TakeRecord(pNode);
    pRec->dwLastUse = ++gListingClock;
    FatChainWalk whole{};
    whole.pRuns = &pRec->stRuns;
    QFatErr r = QFATFS_FinishDirWalk(pVI, &whole, pNode->dwCluster, pCxt);
    if (r < 0) {
        pRec->pOwner = nullptr;
        return r;
    }
    pNode->stDirWalk = FatChainWalk{};
    pNode->stDirWalk.pRuns = &pRec->stRuns;
    pNode->bDirChainSound = true;
    return QFAT_OK;
}

}  // namespace

QFatErr qfat_dir_init() { return QFAT_OK; }
QFatErr qfat_dir_terminate()
{
    for (ListingRuns& rec : gListings)
        rec = ListingRuns{};
    return QFAT_OK;
}

QFatErr qfat_dir_getDirEntry(QFatVol* pVol, QFatNode* pNode, FatGetNodeDe* pNodeDE, bool bIgnoreVolLabel,
                             bool bCheckAddon, ComCxt* pCxt)
{
    for (;;) {
        if (pNodeDE->dwClusterOfOffset == 0) {
            QFatErr r = ClusterOfOffset(pVol, pNodeDE);
            if (r < 0)
                return r;
        }
        QFatErr r = QFATFS_GetNodeDirEntry(&pVol->stVolInfo, pNodeDE, pCxt);
        if (r < 0)
            return r;
        if (bIgnoreVolLabel && IsLoneVolumeLabel(pNodeDE)) {
            if (pNodeDE->bExactOffset)
                return QFAT_ENOENT;
            SkipSet(pVol, pNodeDE);
            continue;
        }
        r = qfat_addon_afterGetNodeDE(pVol, pNodeDE, pCxt);
        if (r != 1)
            return r;
        if (pNodeDE->bExactOffset || !bCheckAddon)
            return QFAT_OK;
        SkipSet(pVol, pNodeDE);
    }
}

QFatErr qfat_dir_finishScan(QFatVol* pVol, FatGetNodeDe* pNodeDE, QFatErr r, ComCxt* pCxt)
{
    bool bAnswered = r >= 0 || r == QFAT_EEOF || r == QFAT_ENOENT;
    if (!bAnswered || pNodeDE->dwCluster < 2 || IsFat16Root(&pVol->stVolInfo, pNodeDE->dwCluster))
        return r;
    QFatErr w = QFATFS_FinishDirWalk(&pVol->stVolInfo, &pNodeDE->stWalk, pNodeDE->dwCluster, pCxt);
    return w < 0 ? w : r;
}

QFatErr qfat_dir_readdir(QFatNode* pNode, uint32_t dwOffset, ReaddirInfo* pRI, ReaddirFlag dwFlag, ComCxt* pCxt)
{
    if (pNode->dwFlag & NODE_OPEN_UNLINK)
        return QFAT_ENOMOREENT;
    if (dwOffset > FAT_DIR_SIZE_MAX)
        return QFAT_EINVALID;
    if (!NodeIsDir(pNode))
        return QFAT_ENOTDIR;
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    QFatErr r = CheckReaddirArgs(pRI, dwFlag);
    if (r < 0)
        return r;
    QFatVol* pVol = pNode->pVol;
    LocalBuffer set(pVol->wMaxSizeDE + FAT_DE_SIZE, pCxt);
    if (!set.Ok())
        return QFAT_ENOMEM;
    ++pVol->wRefCount;
    FatGetNodeDe nde{};
    nde.dwCluster = pNode->dwCluster;
    nde.dwOffset = dwOffset;
    nde.pDE = set.As<FatDeSFN>();
    r = CheckListedChain(pNode, dwOffset, pCxt);
    if (r >= 0) {
        nde.stWalk = pNode->stDirWalk;
        r = ReadSet(pNode, &nde, dwFlag, pCxt);
        pNode->stDirWalk = nde.stWalk;
    }
    if (r == QFAT_EXDE)
        r = QFAT_EFAT;
    if (r >= 0)
        r = FillNames(pNode, &nde, pRI, dwFlag);
    if (r >= 0 && (dwFlag & READDIR_STAT))
        r = FillStatus(pNode, &nde, pRI, dwFlag, pCxt);
    if (r >= 0 && (dwFlag & READDIR_GET_NODE))
        r = FillNode(pNode, &nde, pRI);
    if (r >= 0)
        pRI->dwOffsetNext = nde.dwDeEndOffset + FAT_DE_SIZE;
    --pVol->wRefCount;
    return r == QFAT_EEOF ? QFAT_ENOMOREENT : r;
}

QFatErr qfat_dir_isEmpty(QFatNode* pNode, ComCxt* pCxt)
{
    ReaddirInfo ri{};
    QFatErr r = qfat_dir_readdir(pNode, kFirstUserEntry, &ri, READDIR_NO_LOCK, pCxt);
    if (r == QFAT_ENOMOREENT)
        return 1;
    return r < 0 ? r : 0;
}

QFatErr qfat_dir_remove(QFatNode* pNodeParent, QFatNode* pNode, NodeUnlinkFlag dwNUFlag, ComCxt* pCxt)
{
    if (!NodeIsDir(pNode))
        return QFAT_ENOTDIR;
    return qfat_node_unlink(pNodeParent, pNode, dwNUFlag | NODE_UNLINK_DISCARD_CACHE, pCxt);
}

QFatErr qfat_dir_initCluster(QFatNode* pNodeParent, QFatNode* pNode, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    LocalBuffer buf(kMaxSectorBuffer, pCxt);
    if (!buf.Ok())
        return QFAT_ENOMEM;
    uint8_t* p = buf.As<uint8_t>();
    std::memset(p, 0, kMaxSectorBuffer);
    auto* pDot = reinterpret_cast<FatDeSFN*>(p);
    *pDot = pNode->stDE;
    std::memcpy(pDot->sName, FAT_DE_DOT, FAT_SFN_NAME_CHAR);
    QFATFS_SetDeCluster(pDot, pNode->dwCluster);
    QFATFS_SetDeSize(pDot, 0);
    auto* pDotDot = pDot + 1;
    *pDotDot = pNodeParent->stDE;
    std::memcpy(pDotDot->sName, FAT_DE_DOTDOT, FAT_SFN_NAME_CHAR);
    pDotDot->bNTRes = 0;
    pDotDot->bAttr = QFAT_ATTR_DIR;
    QFATFS_SetDeCluster(pDotDot, (pNodeParent->dwFlag & NODE_ROOT_DIR) ? 0 : pNodeParent->dwCluster);
    QFATFS_SetDeSize(pDotDot, 0);
    uint32_t cs = ClusterSize(pVol);
    for (uint32_t dwOffset = 0; dwOffset < cs; dwOffset += kMaxSectorBuffer) {
        uint32_t dwPiece = cs - dwOffset < kMaxSectorBuffer ? cs - dwOffset : kMaxSectorBuffer;
        int32_t n = qfat_readWritePartialCluster(pVol, pNode, pNode->dwCluster, dwOffset, dwPiece, p, false,
                                                 QFAT_CACHE_DATA_DE | QFAT_CACHE_DIRECT_IO, pCxt);
        if (n != static_cast<int32_t>(dwPiece))
            return n < 0 ? n : QFAT_EIO;
        if (dwOffset == 0)
            std::memset(p, 0, 2 * FAT_DE_SIZE);
    }
    return QFAT_OK;
}

QFatErr qfat_dir_expand(QFatNode* pNode, uint32_t dwNewClusterCount, uint32_t dwLastCluster, uint32_t* pdwClusters,
                        ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    FatVolInfo* pVI = &pVol->stVolInfo;
    uint32_t dwCount = 0;
    QFatErr r;
    if (dwLastCluster == 0) {
        r = qfat_misc_getLastCluster(pVol, pNode->dwCluster, &dwLastCluster, &dwCount, pCxt);
        if (r < 0)
            return r;
    }
    uint32_t dwHave = 0, dwCur = dwLastCluster;
    while (dwHave < dwNewClusterCount) {
        uint32_t dwNext = 0;
        r = QFATFS_GetNextCluster(pVI, dwCur, &dwNext, pCxt);
        if (r < 0)
            return r;
        if (IsEndOfChain(pVI, dwNext))
            break;
        pdwClusters[dwHave++] = dwCur = dwNext;
    }
    if (dwHave == dwNewClusterCount)
        return QFAT_OK;
    return qfat_dir_expandAtEnd(pNode, dwNewClusterCount - dwHave, dwCur, pdwClusters + dwHave, pCxt);
}

QFatErr qfat_dir_expandAtEnd(QFatNode* pNode, uint32_t dwNewClusterCount, uint32_t dwLastCluster, uint32_t* pdwClusters,
                             ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    pNode->bDirChainSound = false;
    ++pVol->dwDirChainAge;
    QFatCacheFlag dwCache = (pVol->dwFlag & VOL_SYNC_META) ? QFAT_CACHE_SYNC : QFAT_CACHE_NONE;
    QFatVCE entries[NODE_MAX_CLUSTER_FOR_CREATE];
    QFatVC vc{NODE_MAX_CLUSTER_FOR_CREATE, VC_NO_OFFSET, 0, 0, entries};
    QFatErr r = qfat_misc_getFreeClusterForDir(pNode, &vc, dwNewClusterCount, pCxt);
    if (r >= 0 && vc.dwTotalClusterCount < dwNewClusterCount)
        r = QFAT_ENOSPC;
    if (r < 0)
        return r;
    // The record names the clusters found, before any of them is written.
    r = qfat_addon_expandDir(pNode, dwLastCluster, &vc, &dwCache, pCxt);
    if (r == QFAT_DONE || r < 0)
        return r < 0 ? r : QFAT_OK;
    // New directory clusters are zeroed before they join the chain.
    uint32_t dwHave = 0;
    for (int32_t i = 0; r >= 0 && i < vc.dwValidEntryCount; ++i) {
        int32_t n = qfat_initCluster(pVol, pNode, entries[i].dwCluster, entries[i].dwCount, QFAT_CACHE_DATA_DE, pCxt);
        if (n < 0)
            r = n;
        for (uint32_t k = 0; k < entries[i].dwCount; ++k)
            pdwClusters[dwHave++] = entries[i].dwCluster + k;
    }
    if (r >= 0)
        r = qfat_misc_makeClusterChainVC(pNode, dwLastCluster, &vc, 0, dwCache, pCxt);
    if (r < 0)
        qfat_misc_deallocateCluster(pNode, dwLastCluster, 0, 0, nullptr, FAT_DEALLOCATE_FORCE,
                                    dwCache | QFAT_CACHE_FORCE, pCxt);
    return r < 0 ? r : QFAT_OK;
}

QFatErr qfat_dir_getSize(QFatNode* pNode, uint32_t* pdwSize, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    const FatVolInfo* pVI = &pVol->stVolInfo;
    uint32_t dwFirst = pNode->dwCluster;
    if (IsFat16Root(pVI, dwFirst) || (dwFirst == 0 && !VolIsFat32(pVol))) {
        *pdwSize = static_cast<uint32_t>(pVI->dwRootSectorCount) << pVI->wSectorSizeBits;
        return QFAT_OK;
    }
    if (dwFirst == 0)
        dwFirst = pVI->dwRootCluster;
    // The count is of the links followed: the first cluster is one more.
    uint32_t dwLast = 0, dwLinks = 0;
    QFatErr r = qfat_misc_getLastCluster(pVol, dwFirst, &dwLast, &dwLinks, pCxt);
    if (r < 0)
        return r;
    *pdwSize = (dwLinks + 1) << ClusterBits(pVol);
    return QFAT_OK;
}
