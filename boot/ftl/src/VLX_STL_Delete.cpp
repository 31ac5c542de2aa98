#include "VLX_STL_Internal.h"

namespace {

// The sectors of nLpn deleted so far, with those of this request: a page leaves the map only
// when all its sectors are deleted; a partly deleted page is remembered until the rest of it
// follows.
uint32_t DeletedScts(STLDelCtxObj& c, uint32_t nLpn, uint32_t nBitmap, uint32_t nFull)
{
    if (nBitmap == nFull) {
        if (c.nDelLpn == nLpn)
            c.nDelLpn = STL_NO_LPN;
        return nFull;
    }
    if (c.nDelLpn != nLpn) {
        c.nDelLpn = nLpn;
        c.nDelSBitmap = 0;
    }
    c.nDelSBitmap |= nBitmap;
    return c.nDelSBitmap;
}

// The data block of logical block nLbn holds no live data any more. The area's block map
// goes to flash with the next stored deleted information, or when another area changes.
VLXResult MarkDataBlkGarbage(STLZoneObj* z, uint32_t nLbn)
{
    const STLZoneInfo& zi = *z->pstZI;
    const uint32_t nLan = nLbn >> zi.nDBlksPerLAShift, nSlot = nLbn & (zi.nDBlksPerLA - 1u);
    uint8_t* pBMT = VLX_STL_BMTOf(z, nLan);
    uint8_t& b = pBMT[z->stBO.nGBlkFlags + (nSlot >> 3)];
    const uint8_t nBit = uint8_t(1u << (nSlot & 7));
    if (le16_get(pBMT + z->stBO.nMapTbl + 2 * nSlot) == STL_NO_VBN || (b & nBit) != 0)
        return VLX_STL_SUCCESS;
    STLDelCtxObj& c = z->stDel;
    if (c.nDelPrevLan != STL_NO_LAN && c.nDelPrevLan != nLan) {
        VLX_STL_LoadBMT(z, c.nDelPrevLan);
        const VLXResult r = VLX_STL_StoreBMTCtx(z);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    b = uint8_t(b | nBit);
    VLX_STL_AddIBlks(z, 1);
    c.nDelPrevLan = uint16_t(nLan);
    return VLX_STL_SUCCESS;
}

// The copy of nLpn in the logs of its group (in RAM) is forgotten; the group becomes the
// delete context's.
VLXResult UnmapPage(STLZoneObj* z, uint32_t nLpn)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    const uint32_t nDgn = nLpn >> d.nPagesPerSbShift, nLpo = nLpn & (d.nPagesPerSBlk - 1);
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    const uint16_t e = g.Map(nLpo);
    if (e == STL_NO_MAP)
        return VLX_STL_SUCCESS;
    const uint32_t nLog = e >> d.nPagesPerSbShift;
    VLX_STL_ClearMap(g, nLpo);
    const uint32_t nMin = le16_get(g.p + LG_MIN_VPG_LOG_IDX);
    if (nMin >= z->nK || VLX_STL_LogValidPgs(g, nLog) < VLX_STL_LogValidPgs(g, nMin))
        le16_put(g.p + LG_MIN_VPG_LOG_IDX, uint16_t(nLog));
    z->stDel.nDelPrevDgn = uint16_t(nDgn);
    if (VLX_STL_LogValidPgs(g, nLog) == 0 && VLX_STL_LogCPOffs(g, nLog) == d.nPagesPerSBlk)
        return MarkDataBlkGarbage(z, nDgn << z->io.nNShift);
    return VLX_STL_SUCCESS;
}

bool HoldsValidPages(const STLLogGrpHdl& g)
{
    for (uint32_t l = VLX_STL_HeadLog(g); l != STL_NO_LOG; l = VLX_STL_NextLog(g, l))
        if (VLX_STL_LogValidPgs(g, l) != 0)
            return true;
    return false;
}

// The group the deletes changed goes to flash; a group left without a valid page in a full
// emptiest log gives that log (and every other full empty one) back.
VLXResult StoreDeletedGrp(STLZoneObj* z, uint32_t nDgn)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    VLXResult r = VLX_STL_SUCCESS;
    if (z->pstML->nMaxFreeSlots - VLX_STL_NumFBlks(z) < VLX_STL_NumLogs(g)) {
        r = VLX_STL_StorePMTCtx(z, nDgn);
        if (r == VLX_STL_SUCCESS)
            r = VLX_STL_ReverseGC(z, z->nK);
    }
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r != VLX_STL_SUCCESS)
        return r;
    VLX_STL_UpdatePMTCost(g);
    const uint32_t nMin = le16_get(g.p + LG_MIN_VPG_LOG_IDX);
    if (HoldsValidPages(g) || nMin >= z->nK || VLX_STL_LogCPOffs(g, nMin) < g.nPagesPerSBlk)
        r = VLX_STL_StorePMTCtx(z, nDgn);
    else
        r = VLX_STL_StoreMapInfo(z, nDgn, nMin, true);
    if (r != VLX_STL_SUCCESS)
        return r;
    // What RAM holds of the group is now what the flash holds.
    if (VLX_STL_NumLogs(g) == 0 && VLX_STL_IsActGrp(z, nDgn))
        VLX_STL_InsertIntoInaLogGrpCache(z, nDgn);
    const int32_t i = VLX_STL_SearchLogGrp(z->stInaCache, nDgn);
    if (i >= 0)
        VLX_STL_RemoveLogGrp(z, z->stInaCache, uint32_t(i));
    return VLX_STL_SUCCESS;
}

}  // namespace

void VLX_STL_InitDelCtx(STLDelCtxObj* c) { *c = STLDelCtxObj{STL_NO_DGN, STL_NO_LAN, STL_NO_LPN, 0}; }

VLXResult VLX_STL_StoreDeletedInfo(STLZoneObj* z)
{
    STLDelCtxObj& c = z->stDel;
    VLXResult r = VLX_STL_SUCCESS;
    if (c.nDelPrevLan != STL_NO_LAN) {
        VLX_STL_LoadBMT(z, c.nDelPrevLan);
        r = VLX_STL_StoreBMTCtx(z);
        if (r == VLX_STL_SUCCESS)
            c.nDelPrevLan = STL_NO_LAN;
    }
    if (r == VLX_STL_SUCCESS && c.nDelPrevDgn != STL_NO_DGN) {
        r = StoreDeletedGrp(z, c.nDelPrevDgn);
        if (r == VLX_STL_SUCCESS)
            c.nDelPrevDgn = STL_NO_DGN;
    }
    c.nDelLpn = STL_NO_LPN;
    return VLX_STL_LockOnFailure(z, r);
}

VLXResult VLX_STL_DeleteZone(STLZoneObj* z, uint32_t nLsn, uint32_t nNumOfScts)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    STLCauseScope cause(z, STL_CAUSE_USER);
    const uint32_t nLast = (nLsn + nNumOfScts - 1) >> d.nSecPerVPgShift;
    uint32_t nLpn = nLsn >> d.nSecPerVPgShift;
    VLXResult r = VLX_STL_ReserveMetaPgs(z, 1);
    // A parked page the delete touches goes to its log first: the delete then works on the
    // log's copy alone.
    if (r == VLX_STL_SUCCESS && VLX_STL_BUIsDirty(z) && z->stBU.nBufferedLpn >= nLpn && z->stBU.nBufferedLpn <= nLast)
        r = VLX_STL_FlushBufferPage(z, true);
    for (; nLpn <= nLast && r == VLX_STL_SUCCESS; ++nLpn) {
        const uint32_t nBitmap = VLX_STL_PageScts(d, nLsn, nNumOfScts, nLpn).Bitmap();
        if (DeletedScts(z->stDel, nLpn, nBitmap, d.nFullSBitmapPerVPg) != d.nFullSBitmapPerVPg)
            continue;
        const uint32_t nDgn = nLpn >> d.nPagesPerSbShift;
        if (nDgn != z->stDel.nDelPrevDgn)
            r = VLX_STL_StoreDeletedInfo(z);
        if (r == VLX_STL_SUCCESS)
            r = VLX_STL_LoadLogGrp(z, nDgn);
        if (r == VLX_STL_SUCCESS)
            r = UnmapPage(z, nLpn);
    }
    return r;
}

VLXResult VLX_STL_DefragmentClusterSafe(STLClstObj* c, uint32_t)
{
    VLXResult r = VLX_STL_SUCCESS;
    for (uint32_t i = 0; i < c->stRI.nNumZone && r == VLX_STL_SUCCESS; ++i) {
        STLZoneObj* z = &c->astZone[i];
        r = VLX_STL_StoreDeletedInfo(z);
        if (r == VLX_STL_SUCCESS)
            r = VLX_STL_FlushAllMetaInfo(z);
        // Every group is read from its page-map page from here on.
        while (r == VLX_STL_SUCCESS && z->stInaCache.nNumLogGrps != 0)
            VLX_STL_RemoveLogGrp(z, z->stInaCache, 0);
        for (uint32_t d = 0; d < z->pstZI->nMaxPMTDirEntry && r == VLX_STL_SUCCESS; ++d)
            while (r == VLX_STL_SUCCESS && VLX_STL_NumLogs(VLX_STL_GrpView(z, d)) > 1) {
                r = VLX_STL_ReserveFreeBlks(z, STL_NO_DGN, 1);
                if (r == VLX_STL_SUCCESS)
                    r = VLX_STL_CompactLog(z, d, nullptr);
            }
    }
    return r;
}
