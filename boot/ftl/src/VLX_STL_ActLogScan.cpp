#include "VLX_STL_MappingMgr.h"
#include "VLX_STL_Open.h"
#include "VLX_STL_PageWriter.h"

namespace {

constexpr uint32_t kMaxPgsPerBlk = 256;
constexpr uint32_t kKiB = 1024;

// A confirm page's data matches the CRC words it carries.
bool CrcsMatch(const STLZoneObj* z, const uint8_t* pPage, const uint32_t* pCrc)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    if ((d.nDeviceType & RBW_DEVTYPE_PLEXNAND) != 0) {
        for (uint32_t k = 0; k < d.nBytesPerVPg / kKiB; ++k)
            if (VLX_STL_CalcCRC32(pPage + k * kKiB, kKiB) != pCrc[VLX_STL_PlexnandCrcIdx(k)])
                return false;
        return true;
    }
    for (uint32_t s = 0; s < d.nSecPerVPg; ++s)
        if (VLX_STL_CalcCRC32(pPage + s * VLX_STL_SECTOR_SIZE, VLX_STL_SECTOR_SIZE) != pCrc[s])
            return false;
    return true;
}

enum class LogPage { Mid, Confirm, End };

LogPage ReadLogPage(STLZoneObj* z, uint32_t nVpn, uint32_t* pnLpo)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    VFLExtParam x{};
    x.nNumExtSData = uint16_t(d.nSecPerVPg);
    VFLParam p{};
    p.pData = z->pDataPgBuf;
    p.bPgSizeBuf = 1;
    p.bSpare = 1;
    p.nBitmap = d.nFullSBitmapPerVPg;
    p.nNumOfPgs = 1;
    p.pExtParam = &x;
    VLX_STL_NoteReads(z, 1);
    const VLXResult r = VLX_STL_FlashRead(&z->io, nVpn, &p, 1);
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
        return CrcsMatch(z, z->pDataPgBuf, x.aExtSData) ? LogPage::Confirm : LogPage::End;
    return LogPage::Mid;
}

} // namespace

VLXResult VLX_STL_ScanActLog(STLZoneObj* z, uint32_t nDgn, uint32_t nLog)
{
    const STLLogGrpView g = VLX_STL_GrpView(z, nDgn);
    const uint32_t P = g.nPagesPerSBlk;
    const uint32_t nBase = uint32_t(VLX_STL_LogVbn(g, nLog)) << g.nPagesPerSbShift;
    uint16_t aLpo[kMaxPgsPerBlk];
    uint32_t nFirst = VLX_STL_LogCPOffs(g, nLog), nBound = nFirst;
    for (uint32_t nOff = nFirst; nOff < P; ++nOff) {
        uint32_t nLpo = 0;
        const LogPage k = ReadLogPage(z, nBase + nOff, &nLpo);
        if (k == LogPage::End)
            break;
        aLpo[nOff] = uint16_t(nLpo);
        if (k == LogPage::Confirm)
            nBound = nOff + 1;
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
