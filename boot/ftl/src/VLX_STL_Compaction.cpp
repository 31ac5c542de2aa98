#include "VLX_STL_Internal.h"

namespace {

constexpr uint32_t kMaxPgsPerBlk = 256;

struct Move {
    uint16_t nLpo;
    uint32_t nSrcVpn;
};

// The log with the fewest valid pages other than nExcept, first from the head on ties.
uint32_t EmptiestLog(const STLLogGrpView& g, uint32_t nExcept)
{
    uint32_t nBest = STL_NO_LOG, nMin = 0xFFFFFFFFu;
    for (uint32_t i = VLX_STL_HeadLog(g); i != STL_NO_LOG; i = VLX_STL_NextLog(g, i))
        if (i != nExcept && VLX_STL_LogValidPgs(g, i) < nMin) {
            nMin = VLX_STL_LogValidPgs(g, i);
            nBest = i;
        }
    return nBest;
}

// Valid pages of the two victims, way by way and in page order within a way.
uint32_t CollectMoves(const STLLogGrpView& g, uint32_t nV, uint32_t nW, Move* pMoves)
{
    uint32_t n = 0;
    for (uint32_t w = 0; w < g.nNumWays; ++w)
        for (uint32_t nLpo = w; nLpo < g.nPagesPerLGMT; nLpo += g.nNumWays) {
            const uint16_t e = g.Map(nLpo);
            if (e == STL_NO_MAP)
                continue;
            const uint32_t nLog = e >> g.nPagesPerSbShift;
            if (nLog != nV && nLog != nW)
                continue;
            pMoves[n++] = Move{uint16_t(nLpo),
                               (uint32_t(VLX_STL_LogVbn(g, nLog)) << g.nPagesPerSbShift) + (e & (g.nPagesPerSBlk - 1))};
        }
    return n;
}

// Takes a log out of the group and puts its block on the free list.
void RetireLog(STLZoneObj* z, uint32_t nDgn, uint32_t nLog)
{
    const STLLogGrpView g = VLX_STL_GrpView(z, nDgn);
    const uint32_t nVbn = VLX_STL_LogVbn(g, nLog), nEC = VLX_STL_LogEC(g, nLog);
    if (VLX_STL_IsLogActive(g, nLog))
        VLX_STL_RemoveActLogList(z, nDgn, nLog);
    VLX_STL_RemoveLog(z, nDgn, nLog);
    VLX_STL_AddFreeList(z, nVbn, nEC);
}

VLXResult CopyPages(STLZoneObj* z, uint32_t nDgn, uint32_t nNewLog, const Move* pMoves, uint32_t nMoves)
{
    const STLLogGrpView g = VLX_STL_GrpView(z, nDgn);
    const uint32_t nBase = uint32_t(VLX_STL_LogVbn(g, nNewLog)) << g.nPagesPerSbShift;
    for (uint32_t i = 0; i < nMoves; ++i) {
        const uint32_t nLpn = (nDgn << g.nPagesPerSbShift) + pMoves[i].nLpo;
        const uint32_t nOff = VLX_STL_GetWayCPOffset(g.nNumWays, VLX_STL_LogCPOffs(g, nNewLog), nLpn);
        VFLParam p{};
        VLX_STL_NotePrograms(z, 1);
        const VLXResult r = VLX_STL_FlashModiCopyback(&z->io, pMoves[i].nSrcVpn, nBase + nOff, &p);
        if (r != VLX_BML_SUCCESS)
            return r;
        VLX_STL_UpdatePMT(g, nNewLog, nLpn, nBase + nOff);
        VLX_STL_ChangeLogState(g, nNewLog, nLpn);
        VLX_STL_SetLogCPOffs(g, nNewLog, nOff + 1);
    }
    return VLX_STL_SUCCESS;
}

}  // namespace

uint32_t VLX_STL_SelectCompactionVictim(STLZoneObj* z)
{
    uint32_t nBest = STL_NO_DGN;
    uint16_t nBestCost = 0xFFFF;
    const STLPMTDir dir = VLX_STL_PMTDirOfZone(z);
    for (uint32_t d = 0; d < z->pstZI->nMaxPMTDirEntry; ++d) {
        // A group the flash holds as it stands has its cost in the directory: only the
        // active groups, ahead of the flash, are looked at.
        uint16_t c = VLX_STL_PMTCost(dir, d);
        if (VLX_STL_IsActGrp(z, d)) {
            const STLLogGrpView g = VLX_STL_GrpView(z, d);
            c = VLX_STL_NumLogs(g) < 2 ? 0xFFFF : VLX_STL_UpdatePMTCost(g);
        } else if (c >= 0x8000) {
            continue;  // one log or none
        }
        if (c < nBestCost) {
            nBestCost = c;
            nBest = d;
        }
    }
    return nBest;
}

VLXResult VLX_STL_CompactLog(STLZoneObj* z, uint32_t nDgn)
{
    STLCauseScope cause(z, STL_CAUSE_COMPACT);
    VLXResult r = VLX_STL_SUCCESS;
    // The parked page of an active group joins its log before the logs move. A group not
    // in the active list keeps it parked: bringing the group in could evict the group its
    // caller is preparing, and the parked sectors read right wherever the older copy moves.
    if (VLX_STL_BUHoldsGrp(z, nDgn) && VLX_STL_IsActGrp(z, nDgn))
        r = VLX_STL_FlushBufferPage(z, true);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_ReverseGC(z, 2);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_LoadLogGrp(z, nDgn);
    if (r != VLX_STL_SUCCESS)
        return r;
    const STLLogGrpView g = VLX_STL_GrpView(z, nDgn);
    if (VLX_STL_NumLogs(g) < 2)
        return VLX_STL_SUCCESS;
    VLX_STL_UpdatePMTCost(g);
    const uint32_t nV = le16_get(g.p + LG_MIN_VPG_LOG_IDX);
    if (VLX_STL_LogValidPgs(g, nV) == 0) {
        RetireLog(z, nDgn, nV);
        return VLX_STL_StorePMTCtx(z, nDgn);
    }
    const uint32_t nW = EmptiestLog(g, nV);
    Move aMoves[kMaxPgsPerBlk];
    const uint32_t nMoves = CollectMoves(g, nV, nW, aMoves);
    uint32_t nVbn = 0, nEC = 0;
    r = VLX_STL_GetFreeBlk(z, &nVbn, &nEC);
    if (r != VLX_STL_SUCCESS)
        return r;
    const bool bWasActive = VLX_STL_IsLogActive(g, nV) || VLX_STL_IsLogActive(g, nW);
    for (uint32_t i = 0; i < nMoves; ++i)
        VLX_STL_ClearMap(g, aMoves[i].nLpo);
    RetireLog(z, nDgn, nV);
    RetireLog(z, nDgn, nW);
    const uint32_t nNew = VLX_STL_AddNewLog(z, nDgn, nVbn, nEC);
    r = CopyPages(z, nDgn, nNew, aMoves, nMoves);
    if (r != VLX_STL_SUCCESS)
        return r;
    if (bWasActive)
        VLX_STL_AddActLogList(z, nDgn, nNew);
    return VLX_STL_StorePMTCtx(z, nDgn);
}

VLXResult VLX_STL_FreeEmptyLogs(STLZoneObj* z, uint32_t* pnFreed)
{
    *pnFreed = 0;
    const uint32_t P = VLX_STL_Dev(z).nPagesPerSBlk;
    for (uint32_t d = 0; d < z->pstZI->nMaxPMTDirEntry; ++d) {
        const STLLogGrpView g = VLX_STL_GrpView(z, d);
        uint32_t nEmpty = STL_NO_LOG;
        for (uint32_t i = VLX_STL_HeadLog(g); i != STL_NO_LOG && nEmpty == STL_NO_LOG; i = VLX_STL_NextLog(g, i))
            if (VLX_STL_LogValidPgs(g, i) == 0 && VLX_STL_LogCPOffs(g, i) >= P)
                nEmpty = i;
        if (nEmpty == STL_NO_LOG)
            continue;
        VLXResult r = VLX_STL_ReverseGC(z, 1);
        if (r == VLX_STL_SUCCESS)
            r = VLX_STL_ReserveMetaPgs(z, 1);
        if (r == VLX_STL_SUCCESS)
            r = VLX_STL_LoadLogGrp(z, d);
        if (r != VLX_STL_SUCCESS)
            return r;
        // The group keeps its place in the active list: its next write opens a new log.
        RetireLog(z, d, nEmpty);
        r = VLX_STL_StorePMTCtx(z, d);
        if (r != VLX_STL_SUCCESS)
            return r;
        ++*pnFreed;
    }
    return VLX_STL_SUCCESS;
}
