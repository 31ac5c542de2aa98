#include "VLX_STL_Internal.h"

#include <cstring>

STLPageScts VLX_STL_PageScts(const RBWDevInfo& d, uint32_t nLsn, uint32_t nNumOfScts, uint32_t nLpn)
{
    const uint32_t nPgStart = nLpn << d.nSecPerVPgShift;
    const uint32_t nFrom = nLsn > nPgStart ? nLsn : nPgStart;
    const uint32_t nEnd = nLsn + nNumOfScts;
    const uint32_t nPgEnd = nPgStart + d.nSecPerVPg;
    const uint32_t nTo = nEnd < nPgEnd ? nEnd : nPgEnd;
    return STLPageScts{nFrom - nPgStart, nTo - nFrom};
}

VLXResult VLX_STL_ReadWholePage(STLZoneObj* z, uint32_t nLpn, uint8_t* pPage)
{
    uint32_t nVpn = 0, bDeleted = 0;
    VLXResult r = VLX_STL_GetLpn2Vpn(z, nLpn, &nVpn, &bDeleted);
    if (r != VLX_STL_SUCCESS)
        return r;
    const RBWDevInfo& d = VLX_STL_Dev(z);
    if (bDeleted) {
        std::memset(pPage, 0xFF, d.nBytesPerVPg);
    } else {
        VFLParam p{};
        p.pData = pPage;
        p.bPgSizeBuf = 1;
        p.nBitmap = d.nFullSBitmapPerVPg;
        p.nNumOfPgs = 1;
        VLX_STL_NoteReads(z, 1);
        r = VLX_STL_StlStatus(VLX_STL_FlashRead(&z->io, nVpn, &p, 0));
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    return VLX_STL_StlStatus(VLX_STL_ReadBufferedScts(z, nLpn, pPage));
}

VLXResult VLX_STL_ReadPageWithSpare(STLZoneObj* z, uint32_t nVpn, uint8_t* pPage, VFLParam* p, VFLExtParam* x)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    *x = VFLExtParam{};
    x->nNumExtSData = uint16_t(d.nSecPerVPg);
    *p = VFLParam{};
    p->pData = pPage;
    p->bPgSizeBuf = 1;
    p->bSpare = 1;
    p->nBitmap = d.nFullSBitmapPerVPg;
    p->nNumOfPgs = 1;
    p->pExtParam = x;
    VLX_STL_NoteReads(z, 1);
    return VLX_STL_FlashRead(&z->io, nVpn, p, 1);
}
