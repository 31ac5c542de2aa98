#include "VLX_STL_Internal.h"

#include <cstring>

namespace {

// Whole pages from nLpn on that lie on consecutive virtual pages, read at once; the run
// stops before the parked page.
VLXResult ReadRun(STLZoneObj* z, uint32_t nLpn, uint32_t nMaxPgs, uint8_t* pBuf, uint32_t* pnRead)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    uint32_t nVpn = 0, bDeleted = 0;
    VLXResult r = VLX_STL_GetLpn2Vpn(z, nLpn, &nVpn, &bDeleted);
    if (r != VLX_STL_SUCCESS)
        return r;
    if (bDeleted) {
        std::memset(pBuf, 0xFF, d.nBytesPerVPg);
        *pnRead = 1;
        return VLX_STL_SUCCESS;
    }
    uint32_t n = 1;
    while (n < nMaxPgs && n < STL_MAX_BURST_PGS && !VLX_STL_BUHolds(z, nLpn + n)) {
        uint32_t nNext = 0, bNextDeleted = 0;
        r = VLX_STL_GetLpn2Vpn(z, nLpn + n, &nNext, &bNextDeleted);
        if (r != VLX_STL_SUCCESS)
            return r;
        if (bNextDeleted || nNext != nVpn + n)
            break;
        ++n;
    }
    VFLParam p{};
    p.pData = pBuf;
    p.bPgSizeBuf = 1;
    p.nBitmap = d.nFullSBitmapPerVPg;
    p.nNumOfPgs = n;
    VLX_STL_NoteReads(z, n);
    r = VLX_STL_FlashRead(&z->io, nVpn, &p, 0);
    *pnRead = n;
    return VLX_STL_StlStatus(r);
}

}  // namespace

VLXResult VLX_STL_ReadZone(STLZoneObj* z, uint32_t nLsn, uint32_t nNumOfScts, uint8_t* pBuf)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    const VLXResult rd = VLX_STL_StoreDeletedInfo(z);
    if (rd != VLX_STL_SUCCESS)
        return rd;
    const uint32_t nLast = (nLsn + nNumOfScts - 1) >> d.nSecPerVPgShift;
    for (uint32_t nLpn = nLsn >> d.nSecPerVPgShift; nLpn <= nLast;) {
        const STLPageScts s = VLX_STL_PageScts(d, nLsn, nNumOfScts, nLpn);
        uint8_t* pOut = pBuf + size_t((nLpn << d.nSecPerVPgShift) + s.nFirst - nLsn) * VLX_STL_SECTOR_SIZE;
        if (!s.Whole(d.nSecPerVPg) || VLX_STL_BUHolds(z, nLpn)) {
            const VLXResult r = VLX_STL_ReadWholePage(z, nLpn, z->pDataPgBuf);
            if (r != VLX_STL_SUCCESS)
                return r;
            std::memcpy(pOut, z->pDataPgBuf + s.nFirst * VLX_STL_SECTOR_SIZE, s.nCount * VLX_STL_SECTOR_SIZE);
            ++nLpn;
            continue;
        }
        // Whole pages up to the last one that the request covers completely.
        uint32_t nWhole = nLast - nLpn + 1;
        if (!VLX_STL_PageScts(d, nLsn, nNumOfScts, nLast).Whole(d.nSecPerVPg))
            --nWhole;
        uint32_t nRead = 0;
        const VLXResult r = ReadRun(z, nLpn, nWhole, pOut, &nRead);
        if (r != VLX_STL_SUCCESS)
            return r;
        nLpn += nRead;
    }
    return VLX_STL_SUCCESS;
}
