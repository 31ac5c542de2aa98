#include "VLX_STL_Internal.h"

namespace {

constexpr uint32_t kMaxPgsPerBlk = 256;

enum class LogPage { Mid, Confirm, End };

LogPage ReadLogPage(STLZoneObj* z, uint32_t nVpn, uint32_t* pnLpo)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    VFLExtParam x{};
    VFLParam p{};
    const VLXResult r = VLX_STL_ReadPageWithSpare(z, nVpn, z->pDataPgBuf, &p, &x);
    if (r != VLX_BML_SUCCESS && r != VLX_BML_READ_DISTURBANCE_ERROR)
        return LogPage::End;
    if (!VLX_STL_IsPairWord(p.nSData1) || p.nSData2 != 0xFFFFFFFFu || !VLX_STL_IsPairWord(p.nSData3))
        return LogPage::End;
    const uint32_t nPTF = p.nSData3 >> 16;
    if ((nPTF & 0xF0u) != 0x10u || (nPTF & 0x0Fu) != z->nZoneID)
        return LogPage::End;
    *pnLpo = p.nSData1 >> 16;
    if (*pnLpo >= d.nPagesPerSBlk)
        return LogPage::End;
    if ((nPTF >> 8) == ENDLSB)
        return VLX_STL_CrcsMatch(&z->io, z->pDataPgBuf, x.aExtSData) ? LogPage::Confirm : LogPage::End;
    return LogPage::Mid;
}

}  // namespace

VLXResult VLX_STL_ScanActLogBlock(STLZoneObj* z, uint32_t nDgn, uint32_t nLog)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    const uint32_t P = g.nPagesPerSBlk;
    const uint32_t nBase = uint32_t(VLX_STL_LogVbn(g, nLog)) << g.nPagesPerSbShift;
    uint16_t aLpo[kMaxPgsPerBlk];
    uint32_t nFirst = VLX_STL_LogCPOffs(g, nLog), nBound = nFirst, nEnd = nFirst;
    for (; nEnd < P; ++nEnd) {
        uint32_t nLpo = 0;
        const LogPage k = ReadLogPage(z, nBase + nEnd, &nLpo);
        if (k == LogPage::End)
            break;
        aLpo[nEnd] = uint16_t(nLpo);
        if (k == LogPage::Confirm)
            nBound = nEnd + 1;
    }
    if (nEnd > nFirst && VLX_STL_BUHoldsGrp(z, nDgn)) {
        const uint32_t nLastLpn = (nDgn << g.nPagesPerSbShift) + aLpo[nEnd - 1];
        // A request whose last page was parked closed with the park.
        if (nLastLpn + 1 == z->stBU.nBufferedLpn)
            nBound = nEnd;
        // The parked page was superseded by the last page written, and that page stands.
        if (nLastLpn == z->stBU.nBufferedLpn && nBound == nEnd)
            VLX_STL_BUInvalidate(z);
    }
    for (uint32_t nOff = nFirst; nOff < nBound; ++nOff) {
        const uint32_t nLpn = (nDgn << g.nPagesPerSbShift) + aLpo[nOff];
        VLX_STL_UpdatePMT(g, nLog, nLpn, nBase + nOff);
        VLX_STL_ChangeLogState(g, nLog, nLpn);
    }
    // Pages past the last confirm page may hold half a request: nothing goes after them.
    VLX_STL_SetLogCPOffs(g, nLog, P);
    return VLX_STL_SUCCESS;
}
