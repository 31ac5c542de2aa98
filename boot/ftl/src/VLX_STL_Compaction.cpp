#include "VLX_STL_Internal.h"

namespace {

constexpr uint32_t kMaxPgsPerBlk = 256;

// A valid page of a victim and the page of the new log it goes to.
struct Move {
    uint16_t nLpo;
    uint32_t nSrcVpn;
    uint16_t nDstOff;
};

// The log with the fewest valid pages other than nExcept, first from the head on ties.
uint32_t EmptiestLog(const STLLogGrpHdl& g, uint32_t nExcept)
{
    uint32_t nBest = STL_NO_LOG, nMin = 0xFFFFFFFFu;
    for (uint32_t i = VLX_STL_HeadLog(g); i != STL_NO_LOG; i = VLX_STL_NextLog(g, i))
        if (i != nExcept && VLX_STL_LogValidPgs(g, i) < nMin) {
            nMin = VLX_STL_LogValidPgs(g, i);
            nBest = i;
        }
    return nBest;
}

// Valid pages of the victims nV and nW (the same log for one victim), way by way from the
// way of nCPOffs on and in page order within a way, each with its place in the log that
// takes them, whose next page is nCPOffs.
uint32_t CollectMoves(const STLLogGrpHdl& g, uint32_t nV, uint32_t nW, uint32_t nCPOffs, Move* pMoves)
{
    uint32_t n = 0;
    const uint32_t nFirstWay = nCPOffs & (g.nNumWays - 1);
    for (uint32_t k = 0; k < g.nNumWays; ++k)
        for (uint32_t nLpo = (nFirstWay + k) & (g.nNumWays - 1); nLpo < g.nPagesPerLGMT; nLpo += g.nNumWays) {
            const uint16_t e = g.Map(nLpo);
            if (e == STL_NO_MAP)
                continue;
            const uint32_t nLog = e >> g.nPagesPerSbShift;
            if (nLog != nV && nLog != nW)
                continue;
            const uint32_t nOff = VLX_STL_GetWayCPOffset(g.nNumWays, nCPOffs, nLpo);
            pMoves[n++] = Move{uint16_t(nLpo),
                               (uint32_t(VLX_STL_LogVbn(g, nLog)) << g.nPagesPerSbShift) + (e & (g.nPagesPerSBlk - 1)),
                               uint16_t(nOff)};
            nCPOffs = nOff + 1;
        }
    return n;
}

// Takes a log out of the group and puts its block on the free list.
void RetireLog(STLZoneObj* z, uint32_t nDgn, uint32_t nLog)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    const uint32_t nVbn = VLX_STL_LogVbn(g, nLog), nEC = VLX_STL_LogEC(g, nLog);
    if (VLX_STL_IsLogActive(g, nLog))
        VLX_STL_RemoveActLogList(z, nDgn, nLog);
    VLX_STL_RemoveLog(z, nDgn, nLog);
    VLX_STL_AddFreeList(z, nVbn, nEC);
}

// Copies the pages to their places in block nVbn; the group is not touched, so that a
// failure leaves every page where the map says it is.
VLXResult CopyPages(STLZoneObj* z, uint32_t nVbn, const Move* pMoves, uint32_t nMoves)
{
    const uint32_t nBase = nVbn << VLX_STL_Dev(z).nPagesPerSbShift;
    for (uint32_t i = 0; i < nMoves; ++i) {
        VFLParam p{};
        VLX_STL_NotePrograms(z, 1);
        const VLXResult r = VLX_STL_FlashModiCopyback(&z->io, pMoves[i].nSrcVpn, nBase + pMoves[i].nDstOff, &p);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    return VLX_STL_SUCCESS;
}

// The copied pages are mapped to log nLog. Their old entries are dropped without touching
// any count: the first victim's index may now be the new log's.
void MapMovedPages(const STLLogGrpHdl& g, uint32_t nDgn, uint32_t nLog, const Move* pMoves, uint32_t nMoves)
{
    const uint32_t nBase = uint32_t(VLX_STL_LogVbn(g, nLog)) << g.nPagesPerSbShift;
    for (uint32_t i = 0; i < nMoves; ++i) {
        const uint32_t nLpn = (nDgn << g.nPagesPerSbShift) + pMoves[i].nLpo;
        le16_put(g.p + g.o.nMapTbl + 2 * pMoves[i].nLpo, STL_NO_MAP);
        VLX_STL_UpdatePMT(g, nLog, nLpn, nBase + pMoves[i].nDstOff);
        VLX_STL_ChangeLogState(g, nLog, nLpn);
        VLX_STL_SetLogCPOffs(g, nLog, pMoves[i].nDstOff + 1u);
    }
}

}  // namespace

VLXResult VLX_STL_CompactLog(STLZoneObj* z, uint32_t nDgn, uint32_t* pnNewLog)
{
    STLCauseScope cause(z, STL_CAUSE_COMPACT);
    if (pnNewLog != nullptr)
        *pnNewLog = STL_NO_LOG;
    // Room in the free list for every block the group could give back, and the block about
    // to be taken levelled against the coldest one.
    VLXResult r = VLX_STL_ReverseGC(z, z->nK);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_WearLevelFreeBlk(z, 1);
    // The parked page of an active group joins its log before the logs move. A group not
    // in the active list keeps it parked: bringing the group in could evict the group its
    // caller is preparing, and the parked sectors read right wherever the older copy moves.
    if (r == VLX_STL_SUCCESS && VLX_STL_BUHoldsGrp(z, nDgn) && VLX_STL_IsActGrp(z, nDgn))
        r = VLX_STL_FlushBufferPage(z, true);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_LoadLogGrp(z, nDgn);
    if (r != VLX_STL_SUCCESS)
        return r;
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    if (VLX_STL_NumLogs(g) < 2)
        return VLX_STL_SUCCESS;
    VLX_STL_UpdatePMTCost(g);
    const uint32_t nV = le16_get(g.p + LG_MIN_VPG_LOG_IDX);
    if (VLX_STL_LogValidPgs(g, nV) == 0) {
        RetireLog(z, nDgn, nV);
        VLX_STL_UnmarkIfNoMergeVictim(z, nDgn);
        return VLX_STL_StorePMTCtx(z, nDgn);
    }
    const uint32_t nW = EmptiestLog(g, nV);
    Move aMoves[kMaxPgsPerBlk];
    const uint32_t nMoves = CollectMoves(g, nV, nW, 0, aMoves);
    uint32_t nVbn = 0, nEC = 0;
    r = VLX_STL_GetFreeBlk(z, &nVbn, &nEC);
    if (r != VLX_STL_SUCCESS)
        return r;
    // Copy first: until every page stands in the new block, the victims keep theirs.
    r = CopyPages(z, nVbn, aMoves, nMoves);
    if (r != VLX_STL_SUCCESS) {
        VLX_STL_AddFreeList(z, nVbn, nEC);
        return VLX_STL_LockOnFailure(z, r);
    }
    const bool bWasActive = VLX_STL_IsLogActive(g, nV) || VLX_STL_IsLogActive(g, nW);
    // The first victim leaves before the new log comes: a group of nK logs has no room for it.
    RetireLog(z, nDgn, nV);
    // The new log holds pages of the group's one logical block (a data group is one block).
    const uint32_t nNew = VLX_STL_AddNewLog(z, nDgn, nDgn, nVbn, nEC);
    MapMovedPages(g, nDgn, nNew, aMoves, nMoves);
    RetireLog(z, nDgn, nW);
    VLX_STL_UnmarkIfNoMergeVictim(z, nDgn);
    if (bWasActive)
        VLX_STL_AddActLogList(z, nDgn, nNew);
    if (pnNewLog != nullptr)
        *pnNewLog = nNew;
    return VLX_STL_StorePMTCtx(z, nDgn);
}

bool VLX_STL_CheckCopyCompaction(const STLLogGrpHdl& g, uint32_t* pnSrcLogIdx, uint32_t* pnDstLogIdx,
                                 bool bActiveDstOnly)
{
    if (VLX_STL_NumLogs(g) <= g.nN)
        return false;
    const uint32_t P = g.nPagesPerSBlk, W = g.nNumWays;
    uint32_t nBest = 0xFFFFFFFFu;
    for (uint32_t d = VLX_STL_HeadLog(g); d != STL_NO_LOG; d = VLX_STL_NextLog(g, d)) {
        const uint32_t nCP = VLX_STL_LogCPOffs(g, d);
        if (nCP >= P || (bActiveDstOnly && !VLX_STL_IsLogActive(g, d)))
            continue;
        // Clean pages on each way from nCP on: the ways of the row nCP lies in that come at
        // or after it have one more.
        uint32_t aClean[VLX_MAX_WAYS];
        const uint32_t nCPWay = nCP & (W - 1);
        for (uint32_t w = 0; w < W; ++w)
            aClean[w] = ((P - nCP) >> g.nNumWaysShift) + (nCPWay != 0 && w >= nCPWay ? 1 : 0);
        for (uint32_t s = g.p[LG_TAIL_IDX]; s != STL_NO_LOG; s = g.Log(s)[LOG_PREV_IDX]) {
            bool bFits = s != d && VLX_STL_LogValidPgs(g, s) < nBest;
            for (uint32_t w = 0; w < W && bFits; ++w)
                bFits = g.VPgCnt(s, w) <= aClean[w];
            if (bFits) {
                nBest = VLX_STL_LogValidPgs(g, s);
                *pnSrcLogIdx = s;
                *pnDstLogIdx = d;
            }
        }
    }
    return nBest != 0xFFFFFFFFu;
}

VLXResult VLX_STL_CheckInaLogGrpCompaction(STLZoneObj* z, uint32_t nDirIdx, bool* pbCompaction, uint32_t* pnSrcLogIdx,
                                           uint32_t* pnDstLogIdx)
{
    STLLogGrpHdl g{};
    const VLXResult r = VLX_STL_PeekLogGrp(z, nDirIdx, &g);
    *pbCompaction = r == VLX_STL_SUCCESS && VLX_STL_CheckCopyCompaction(g, pnSrcLogIdx, pnDstLogIdx, false);
    return r;
}

VLXResult VLX_STL_StoreMapInfo(STLZoneObj* z, uint32_t nDgn, uint32_t nLog, bool bMergeFlag)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    if (VLX_STL_IsLogActive(g, nLog))
        VLX_STL_RemoveActLogList(z, nDgn, nLog);
    le16_put(z->pCtx + CTX_MERGED_DGN, uint16_t(nDgn));
    le16_put(z->pCtx + CTX_MERGED_VBN, VLX_STL_LogVbn(g, nLog));
    if (bMergeFlag) {
        const VLXResult r = VLX_STL_StoreBMTCtx(z);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    // Nothing else would give the block back: it goes to the free list.
    RetireLog(z, nDgn, nLog);
    for (uint32_t l = VLX_STL_HeadLog(g); bMergeFlag && VLX_STL_NumLogs(g) > 1 && l != STL_NO_LOG;) {
        const uint32_t nNext = VLX_STL_NextLog(g, l);
        if (VLX_STL_LogCPOffs(g, l) == g.nPagesPerSBlk && VLX_STL_LogValidPgs(g, l) == 0)
            RetireLog(z, nDgn, l);
        l = nNext;
    }
    VLX_STL_UnmarkIfNoMergeVictim(z, nDgn);
    le16_put(z->pCtx + CTX_MERGED_DGN, uint16_t(nDgn));
    return VLX_STL_StorePMTCtx(z, nDgn);
}

VLXResult VLX_STL_CompactActLogGrp(STLZoneObj* z, uint32_t nDgn, uint32_t nSrcLogIdx, uint32_t nDstLogIdx)
{
    STLCauseScope cause(z, STL_CAUSE_COMPACT);
    VLXResult r = VLX_STL_ReverseGC(z, z->nK);
    if (r != VLX_STL_SUCCESS)
        return r;
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    // The flash learns that the destination is open before pages go into it: after a power
    // loss the scan of open logs finds them. A destination opened only for the copies is
    // closed again by the store that completes them.
    const bool bOpenedHere = !VLX_STL_IsLogActive(g, nDstLogIdx);
    if (bOpenedHere) {
        r = VLX_STL_ReserveMetaPgs(z, 1);
        if (r != VLX_STL_SUCCESS)
            return r;
        VLX_STL_AddActLogList(z, nDgn, nDstLogIdx);
        r = VLX_STL_StorePMTCtx(z, nDgn);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r != VLX_STL_SUCCESS)
        return r;
    Move aMoves[kMaxPgsPerBlk];
    const uint32_t nMoves = CollectMoves(g, nSrcLogIdx, nSrcLogIdx, VLX_STL_LogCPOffs(g, nDstLogIdx), aMoves);
    r = CopyPages(z, VLX_STL_LogVbn(g, nDstLogIdx), aMoves, nMoves);
    if (r != VLX_STL_SUCCESS)
        return VLX_STL_LockOnFailure(z, r);
    MapMovedPages(g, nDgn, nDstLogIdx, aMoves, nMoves);
    RetireLog(z, nDgn, nSrcLogIdx);
    if (bOpenedHere)
        VLX_STL_RemoveActLogList(z, nDgn, nDstLogIdx);
    VLX_STL_UnmarkIfNoMergeVictim(z, nDgn);
    le16_put(z->pCtx + CTX_MERGED_DGN, uint16_t(nDgn));
    return VLX_STL_StorePMTCtx(z, nDgn);
}
