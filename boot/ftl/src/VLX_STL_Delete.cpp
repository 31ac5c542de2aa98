#include "VLX_STL_Internal.h"

namespace {

// Drops the page from the group's map (the group is in RAM); true when it had a copy there.
bool Unmap(STLZoneObj* z, uint32_t nLpn)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    const STLLogGrpView g = VLX_STL_GrpView(z, nLpn >> d.nPagesPerSbShift);
    const uint32_t nLpo = nLpn & (d.nPagesPerSBlk - 1);
    if (g.Map(nLpo) == STL_NO_MAP)
        return false;
    VLX_STL_ClearMap(g, nLpo);
    return true;
}

// A page leaves the map only when all its sectors are deleted; a partly deleted page is
// remembered until the rest of it follows.
bool DeletePage(STLZoneObj* z, uint32_t nLpn, uint32_t nBitmap)
{
    const uint32_t nFull = VLX_STL_Dev(z).nFullSBitmapPerVPg;
    if (nBitmap != nFull) {
        if (z->nDelLpn != nLpn) {
            z->nDelLpn = nLpn;
            z->nDelSBitmap = 0;
        }
        z->nDelSBitmap |= nBitmap;
        if (z->nDelSBitmap != nFull)
            return false;
    }
    if (z->nDelLpn == nLpn)
        z->nDelLpn = 0xFFFFFFFFu;
    return Unmap(z, nLpn);
}

}  // namespace

VLXResult VLX_STL_DeleteZone(STLZoneObj* z, uint32_t nLsn, uint32_t nNumOfScts)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    STLCauseScope cause(z, STL_CAUSE_USER);
    const uint32_t nLast = (nLsn + nNumOfScts - 1) >> d.nSecPerVPgShift;
    uint32_t nLpn = nLsn >> d.nSecPerVPgShift;
    // A parked page the delete touches goes to its log first: the delete then works on the
    // log's copy alone.
    if (VLX_STL_BUIsDirty(z) && z->stBU.nBufferedLpn >= nLpn && z->stBU.nBufferedLpn <= nLast) {
        const VLXResult r = VLX_STL_FlushBufferPage(z, true);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    while (nLpn <= nLast) {
        const uint32_t nDgn = nLpn >> d.nPagesPerSbShift;
        VLXResult r = VLX_STL_LoadLogGrp(z, nDgn);
        if (r != VLX_STL_SUCCESS)
            return r;
        bool bChanged = false;
        for (; nLpn <= nLast && (nLpn >> d.nPagesPerSbShift) == nDgn; ++nLpn)
            bChanged |= DeletePage(z, nLpn, VLX_STL_PageScts(d, nLsn, nNumOfScts, nLpn).Bitmap());
        // The group's map is stored at once, so that a delete outlives a power loss.
        if (bChanged) {
            r = VLX_STL_ReserveMetaPgs(z, 1);
            if (r == VLX_STL_SUCCESS)
                r = VLX_STL_StorePMTCtx(z, nDgn);
            if (r != VLX_STL_SUCCESS)
                return r;
        }
    }
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_DefragmentZone(STLZoneObj* z)
{
    const VLXResult rf = VLX_STL_FlushBufferPage(z, true);
    if (rf != VLX_STL_SUCCESS)
        return rf;
    for (uint32_t d = 0; d < z->pstZI->nMaxPMTDirEntry; ++d)
        for (uint32_t nTries = 0; nTries < z->nK && VLX_STL_NumLogs(VLX_STL_GrpView(z, d)) > 1; ++nTries) {
            VLXResult r = VLX_STL_ReserveFreeBlks(z, 1);
            if (r == VLX_STL_SUCCESS)
                r = VLX_STL_CompactLog(z, d);
            if (r != VLX_STL_SUCCESS)
                return r;
        }
    return VLX_STL_SUCCESS;
}
