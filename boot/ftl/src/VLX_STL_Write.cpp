#include "VLX_STL_Internal.h"

#include <cstring>

namespace {

uint32_t RoomIn(const STLZoneObj* z, const STLLogGrpHdl& g, uint32_t nLog)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    const uint32_t nUsed = VLX_STL_LogCPOffs(g, nLog) + d.nNumWays - 1;
    return nUsed >= d.nPagesPerSBlk ? 0 : d.nPagesPerSBlk - nUsed;
}

// The group at the head of the active list, room made for it.
VLXResult PrepareActLGrp(STLZoneObj* z, uint32_t nDgn)
{
    VLXResult r = VLX_STL_SUCCESS;
    if (!VLX_STL_IsActGrp(z, nDgn))
        r = VLX_STL_MakeRoomForActLogGrpList(z, nDgn, true);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_NewActLogGrp(z, nDgn);
    if (r == VLX_STL_SUCCESS)
        VLX_STL_TouchActGrp(z, nDgn);
    return r;
}

// A log of the group with room for nPgs pages in a row, open for appends: so that the pages
// of one request in one logical block never span two logs, and what open adopts of them is
// all or nothing. Every active group holds at most one active log, so a group of the
// active list always finds room for its log among the zone's active logs.
VLXResult PrepareLog(STLZoneObj* z, uint32_t nDgn, uint32_t nPgs, uint32_t* pnLog)
{
    VLXResult r = PrepareActLGrp(z, nDgn);
    if (r != VLX_STL_SUCCESS)
        return r;
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    uint32_t nLog = VLX_STL_HeadLog(g);
    if (nLog == STL_NO_LOG || RoomIn(z, g, nLog) < nPgs) {
        // The blocks about to be taken are levelled against the coldest one first.
        r = VLX_STL_ReserveYFreeBlks(z, nDgn, 2, nullptr);
        if (r == VLX_STL_SUCCESS && VLX_STL_NumLogs(g) >= z->nK)
            r = VLX_STL_CompactLog(z, nDgn, nullptr);
        nLog = VLX_STL_HeadLog(g);
        if (r == VLX_STL_SUCCESS && (nLog == STL_NO_LOG || RoomIn(z, g, nLog) < nPgs)) {
            r = VLX_STL_ReserveMetaPgs(z, 1);
            uint32_t nVbn = 0, nEC = 0;
            if (r == VLX_STL_SUCCESS)
                r = VLX_STL_GetFreeBlk(z, &nVbn, &nEC);
            if (r == VLX_STL_SUCCESS)
                nLog = VLX_STL_AddNewLog(z, nDgn, nDgn, nVbn, nEC);
            if (r == VLX_STL_SUCCESS && nLog == STL_NO_LOG)
                r = VLX_STL_ERR_NO_LOG;
            // A second log makes the group one only a merge can give its logs back.
            if (r == VLX_STL_SUCCESS)
                VLX_STL_MarkIfMergeVictim(z, nDgn);
        }
    }
    if (r != VLX_STL_SUCCESS)
        return r;
    if (!VLX_STL_IsLogActive(g, nLog)) {
        // The flash learns that the log is open before any page goes into it.
        r = VLX_STL_ReserveMetaPgs(z, 1);
        if (r != VLX_STL_SUCCESS)
            return r;
        const uint32_t nOld = VLX_STL_SelectVictimLog(g, true);
        if (nOld != STL_NO_LOG)
            VLX_STL_RemoveActLogList(z, nDgn, nOld);
        VLX_STL_AddActLogList(z, nDgn, nLog);
        r = VLX_STL_StorePMTCtx(z, nDgn);
    }
    VLX_STL_TouchActGrp(z, nDgn);
    *pnLog = nLog;
    return r;
}

struct PagesToWrite {
    uint32_t nLsn, nNumOfScts;
    const uint8_t* pBuf;  // sector nLsn
};

const uint8_t* SourceOf(const STLZoneObj* z, const PagesToWrite& w, uint32_t nLpn)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    const uint32_t nFirst = (nLpn << d.nSecPerVPgShift) < w.nLsn ? w.nLsn : (nLpn << d.nSecPerVPgShift);
    return w.pBuf + size_t(nFirst - w.nLsn) * VLX_STL_SECTOR_SIZE;
}

// Whole pages in the middle of a run: one program, page markers and no CRC words.
VLXResult WriteBurst(STLZoneObj* z, uint32_t nDgn, uint32_t nLog, uint32_t nLpn, uint32_t nPgs, const uint8_t* pData)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    const uint32_t nVpn = VLX_STL_GetLogCPN(g, nLog, nLpn);
    VFLParam p{};
    p.pData = const_cast<uint8_t*>(pData);
    p.nLpn = nLpn;
    p.bUserData = 1;
    p.bPgSizeBuf = 1;
    p.nBitmap = VLX_STL_Dev(z).nFullSBitmapPerVPg;
    p.nNumOfPgs = nPgs;
    VLX_STL_SetLogSData123(&z->io, nLpn, nVpn, &p, 0);
    VLX_STL_NotePrograms(z, nPgs);
    const VLXResult r = VLX_STL_FlashProgram(&z->io, nVpn, &p);
    if (r != VLX_BML_SUCCESS)
        return r;
    for (uint32_t i = 0; i < nPgs; ++i) {
        VLX_STL_UpdatePMT(g, nLog, nLpn + i, nVpn + i);
        VLX_STL_ChangeLogState(g, nLog, nLpn + i);
    }
    VLX_STL_SetLogCPOffs(g, nLog, VLX_STL_LogCPOffs(g, nLog) + nPgs);
    return VLX_STL_SUCCESS;
}

// Programs a whole page image into the log's next page; a confirm page carries CRC words
// over its data.
VLXResult ProgramLogPage(STLZoneObj* z, uint32_t nDgn, uint32_t nLog, uint32_t nLpn, const uint8_t* pData,
                         bool bConfirm)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    const uint32_t nVpn = VLX_STL_GetLogCPN(g, nLog, nLpn);
    VFLExtParam x{};
    VFLParam p{};
    p.pData = const_cast<uint8_t*>(pData);
    p.nLpn = nLpn;
    p.bUserData = 1;
    p.bPgSizeBuf = 1;
    p.nBitmap = VLX_STL_Dev(z).nFullSBitmapPerVPg;
    p.nNumOfPgs = 1;
    p.pExtParam = &x;
    VLX_STL_InitCRCs(&p);
    if (bConfirm)
        VLX_STL_ComputeCRCs(&z->io, nullptr, &p, 0);
    VLX_STL_SetLogSData123(&z->io, nLpn, nVpn, &p, bConfirm ? 1 : 0);
    VLX_STL_NotePrograms(z, 1);
    const VLXResult r = VLX_STL_FlashProgram(&z->io, nVpn, &p);
    if (r != VLX_BML_SUCCESS)
        return r;
    VLX_STL_UpdatePMT(g, nLog, nLpn, nVpn);
    VLX_STL_ChangeLogState(g, nLog, nLpn);
    VLX_STL_SetLogCPOffs(g, nLog, VLX_STL_LogCPOffs(g, nLog) + 1);
    return VLX_STL_SUCCESS;
}

// One page alone: parked in the buffer block, or written to the log, a partial page
// completed from its current copy (parked sectors included), the confirm page that closes
// the request's part of the logical block with CRC words over its data.
VLXResult WriteSinglePage(STLZoneObj* z, uint32_t nDgn, uint32_t nLog, uint32_t nLpn, const STLPageScts& s,
                          const uint8_t* pSrc, bool bConfirm, uint32_t nTrTotalSize)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    if (VLX_STL_DetermineBufferWrite(z, VLX_STL_GrpView(z, nDgn), nLog, nLpn, s.Bitmap(), nTrTotalSize))
        return VLX_STL_ParkPage(z, nLpn, s.Bitmap(), pSrc);
    const uint8_t* pData = pSrc;
    if (!s.Whole(d.nSecPerVPg)) {
        const VLXResult r = VLX_STL_ReadWholePage(z, nLpn, z->pDataPgBuf);
        if (r != VLX_STL_SUCCESS)
            return r;
        std::memcpy(z->pDataPgBuf + s.nFirst * VLX_STL_SECTOR_SIZE, pSrc, s.nCount * VLX_STL_SECTOR_SIZE);
        pData = z->pDataPgBuf;
    }
    const bool bHeld = VLX_STL_BUHolds(z, nLpn);
    const VLXResult r = ProgramLogPage(z, nDgn, nLog, nLpn, pData, bConfirm || bHeld);
    return r == VLX_STL_SUCCESS && bHeld ? VLX_STL_BUSuperseded(z) : r;
}

// The parked page leaves the buffer unit before a request's part in a logical block starts
// when the part would otherwise change it in its middle (a part all-or-nothing at open
// cannot hold a page that another request parked), or when the part's last page may be
// parked in its place.
VLXResult FlushBeforePart(STLZoneObj* z, const PagesToWrite& w, uint32_t nLpn, uint32_t nEnd)
{
    if (!VLX_STL_BUIsDirty(z))
        return VLX_STL_SUCCESS;
    const RBWDevInfo& d = VLX_STL_Dev(z);
    const uint32_t nLastScts = VLX_STL_PageScts(d, w.nLsn, w.nNumOfScts, nEnd).Bitmap();
    const bool bLastMayPark = (nLastScts >> (d.nSecPerVPg - 1) & 1u) == 0 && w.nNumOfScts >= d.nSecPerVPg;
    const uint32_t nHeld = z->stBU.nBufferedLpn;
    const bool bInPart = VLX_STL_BUHoldsGrp(z, nLpn >> d.nPagesPerSbShift) && nEnd > nLpn;
    if (bInPart || (bLastMayPark && nHeld != nEnd))
        return VLX_STL_FlushBufferPage(z, true);
    return VLX_STL_SUCCESS;
}

VLXResult WriteBlockPart(STLZoneObj* z, const PagesToWrite& w, uint32_t nLpn, uint32_t nEnd, uint32_t nMaxBurst)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    const uint32_t nDgn = nLpn >> d.nPagesPerSbShift;
    uint32_t nLog = STL_NO_LOG;
    VLXResult r = FlushBeforePart(z, w, nLpn, nEnd);
    if (r == VLX_STL_SUCCESS)
        r = PrepareLog(z, nDgn, nEnd - nLpn + 1, &nLog);
    while (r == VLX_STL_SUCCESS && nLpn <= nEnd) {
        const STLPageScts s = VLX_STL_PageScts(d, w.nLsn, w.nNumOfScts, nLpn);
        if (nLpn == nEnd || !s.Whole(d.nSecPerVPg) || VLX_STL_BUHolds(z, nLpn)) {
            r = WriteSinglePage(z, nDgn, nLog, nLpn, s, SourceOf(z, w, nLpn), nLpn == nEnd, w.nNumOfScts);
            ++nLpn;
            continue;
        }
        // A burst stops before the parked page: the page writer takes that one.
        uint32_t n = 1;
        while (n < nMaxBurst && nLpn + n < nEnd && !VLX_STL_BUHolds(z, nLpn + n) &&
               VLX_STL_PageScts(d, w.nLsn, w.nNumOfScts, nLpn + n).Whole(d.nSecPerVPg))
            ++n;
        r = WriteBurst(z, nDgn, nLog, nLpn, n, SourceOf(z, w, nLpn));
        nLpn += n;
    }
    return r;
}

}  // namespace

VLXResult VLX_STL_MakeRoomForActLogGrpList(STLZoneObj* z, uint32_t nSelfDgn, bool bEntireLogs)
{
    if (z->stActList.nNumLogGrps < STL_MAX_ACT_GRPS && VLX_STL_NumActLogs(z) < STL_MAX_ACT_LOGS)
        return VLX_STL_SUCCESS;
    VLXResult r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r != VLX_STL_SUCCESS)
        return r;
    const uint32_t nVictim = VLX_STL_SelectVictimLogGrp(z, nSelfDgn);
    if (nVictim == STL_NO_DGN || nVictim == nSelfDgn)
        return VLX_STL_ERR_LOGGRP;
    // The parked page goes to its log while the group can still take it without a room of
    // its own in the active list.
    if (VLX_STL_BUHoldsGrp(z, nVictim)) {
        r = VLX_STL_FlushBufferPage(z, true);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nVictim);
    for (uint32_t nLog = VLX_STL_SelectVictimLog(g, true); nLog != STL_NO_LOG;
         nLog = bEntireLogs ? VLX_STL_SelectVictimLog(g, true) : STL_NO_LOG)
        VLX_STL_RemoveActLogList(z, nVictim, nLog);
    VLX_STL_MarkIfMergeVictim(z, nVictim);
    if (VLX_STL_SelectVictimLog(g, true) == STL_NO_LOG)
        VLX_STL_InsertIntoInaLogGrpCache(z, nVictim);
    return VLX_STL_StorePMTCtx(z, nVictim);
}

VLXResult VLX_STL_WriteLogPage(STLZoneObj* z, uint32_t nLpn, const uint8_t* pPage)
{
    const uint32_t nDgn = nLpn >> VLX_STL_Dev(z).nPagesPerSbShift;
    uint32_t nLog = STL_NO_LOG;
    const VLXResult r = PrepareLog(z, nDgn, 1, &nLog);
    return r == VLX_STL_SUCCESS ? ProgramLogPage(z, nDgn, nLog, nLpn, pPage, true) : r;
}

VLXResult VLX_STL_WriteZone(STLZoneObj* z, uint32_t nLsn, uint32_t nNumOfScts, const uint8_t* pBuf)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    STLCauseScope cause(z, STL_CAUSE_USER);
    z->io.bTransBegin = 1;
    VLXResult r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_StoreDeletedInfo(z);
    if (r != VLX_STL_SUCCESS)
        return r;
    const PagesToWrite w{nLsn, nNumOfScts, pBuf};
    const uint32_t nLast = (nLsn + nNumOfScts - 1) >> d.nSecPerVPgShift;
    const uint32_t nMaxBurst = z->nMaxWriteReq < STL_MAX_BURST_PGS ? z->nMaxWriteReq : STL_MAX_BURST_PGS;
    for (uint32_t nLpn = nLsn >> d.nSecPerVPgShift; nLpn <= nLast;) {
        const uint32_t nBlkEnd = ((nLpn >> d.nPagesPerSbShift) + 1) << d.nPagesPerSbShift;
        const uint32_t nEnd = nLast < nBlkEnd - 1 ? nLast : nBlkEnd - 1;
        r = WriteBlockPart(z, w, nLpn, nEnd, nMaxBurst);
        if (r != VLX_STL_SUCCESS)
            return r;
        nLpn = nEnd + 1;
    }
    return VLX_STL_SUCCESS;
}
