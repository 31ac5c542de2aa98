#include "VLX_STL_Internal.h"

namespace {

constexpr uint32_t kMaxPgsPerBlk = 256;

// What a page of a log holds: nothing yet, a page whose read failed for good or whose spare
// names no page of this zone's logs, a page of a request, or the page that confirms one.
enum class LogPage { Empty, Damaged, Mid, Confirm, End };

LogPage ReadLogPage(STLZoneObj* z, uint32_t nVpn, uint32_t* pnLpo)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    VFLExtParam x{};
    VFLParam p{};
    const VLXResult r = VLX_STL_ReadPageWithSpare(z, nVpn, z->pDataPgBuf, &p, &x);
    if (r == VLX_STL_CLEAN_PAGE)
        return LogPage::Empty;
    if (r == VLX_BML_READ_ERROR)
        return LogPage::Damaged;
    if (r != VLX_BML_SUCCESS && r != VLX_BML_READ_DISTURBANCE_ERROR)
        return LogPage::End;
    if (!VLX_STL_IsPairWord(p.nSData1) || p.nSData2 != 0xFFFFFFFFu || !VLX_STL_IsPairWord(p.nSData3))
        return LogPage::Damaged;
    const uint32_t nPTF = p.nSData3 >> 16;
    if ((nPTF & 0xF0u) != 0x10u || (nPTF & 0x0Fu) != z->nZoneID)
        return LogPage::Damaged;
    *pnLpo = p.nSData1 >> 16;
    if (*pnLpo >= d.nPagesPerSBlk)
        return LogPage::Damaged;
    if ((nPTF >> 8) == ENDLSB)
        return VLX_STL_CrcsMatch(&z->io, z->pDataPgBuf, x.aExtSData) ? LogPage::Confirm : LogPage::Damaged;
    return LogPage::Mid;
}

}  // namespace

VLXResult VLX_STL_ScanActLogBlock(STLZoneObj* z, uint32_t nDgn, uint32_t nLog, bool* pbLock)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    const uint32_t P = g.nPagesPerSBlk;
    const uint32_t nBase = uint32_t(VLX_STL_LogVbn(g, nLog)) << g.nPagesPerSbShift;
    LogPage aKind[kMaxPgsPerBlk];
    uint16_t aLpo[kMaxPgsPerBlk];
    // The newest confirm page bounds what is adopted; pages are read on past a damaged
    // one, for the requests confirmed after it completed too.
    uint32_t nFirst = VLX_STL_LogCPOffs(g, nLog), nBound = nFirst, nEnd = nFirst, nLastSound = nFirst, nEmpty = 0;
    for (; nEnd < P; ++nEnd) {
        uint32_t nLpo = 0;
        aKind[nEnd] = ReadLogPage(z, nBase + nEnd, &nLpo);
        if (aKind[nEnd] == LogPage::End)
            break;
        if (aKind[nEnd] == LogPage::Empty) {
            if (++nEmpty > VLX_STL_Dev(z).nNumWays)
                break;
            continue;
        }
        aLpo[nEnd] = uint16_t(nLpo);
        if (aKind[nEnd] == LogPage::Confirm)
            nBound = nEnd + 1;
        if (aKind[nEnd] != LogPage::Damaged)
            nLastSound = nEnd + 1;
    }
    if (nLastSound > nFirst && VLX_STL_BUHoldsGrp(z, nDgn)) {
        const uint32_t nLastLpn = (nDgn << g.nPagesPerSbShift) + aLpo[nLastSound - 1];
        // A request whose last page was parked closed with the park.
        if (nLastLpn + 1 == z->stBU.nBufferedLpn && nBound < nLastSound)
            nBound = nLastSound;
        // The parked page was superseded by the last page written, and that page stands.
        if (nLastLpn == z->stBU.nBufferedLpn && nBound == nLastSound)
            VLX_STL_BUInvalidate(z);
    }
    bool bDamaged = false;
    for (uint32_t nOff = nFirst; nOff < nBound; ++nOff) {
        if (aKind[nOff] == LogPage::Damaged)
            bDamaged = true;
        if (aKind[nOff] != LogPage::Mid && aKind[nOff] != LogPage::Confirm)
            continue;
        const uint32_t nLpn = (nDgn << g.nPagesPerSbShift) + aLpo[nOff];
        VLX_STL_UpdatePMT(g, nLog, nLpn, nBase + nOff);
        VLX_STL_ChangeLogState(g, nLog, nLpn);
    }
    // Pages past the last confirm page may hold half a request: nothing goes after them.
    VLX_STL_SetLogCPOffs(g, nLog, P);
    if (!bDamaged)
        return VLX_STL_SUCCESS;
    // A page lost inside what completed: the rest stays readable, nothing more is written.
    *pbLock = true;
    return VLX_STL_CRITICAL_ERROR;
}
