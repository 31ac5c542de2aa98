#include "VLX_STL_Internal.h"

#include <algorithm>

namespace {

constexpr uint32_t kNoEC = 0xFFFFFFFFu;
constexpr STLPMTWLGrp kNoWLGrp{STL_NO_DGN, STL_NO_VBN, kNoEC};

uint8_t* WLGrpAt(const STLZoneObj* z, uint32_t nIdx)
{
    return z->pDirHdrBuf + z->stHO.nPMTWLGrp + STL_PMT_WLGRP_SIZE * nIdx;
}

void PutWLGrp(STLZoneObj* z, uint32_t nIdx, const STLPMTWLGrp& w)
{
    uint8_t* p = WLGrpAt(z, nIdx);
    le16_put(p, w.nDgn);
    le16_put(p + 2, w.nMinVbn);
    le32_put(p + 4, w.nMinEC);
}

// A group's own least-worn log as its record holds it; none for a group without logs.
STLPMTWLGrp GrpMin(const STLLogGrpHdl& g, uint32_t nDgn)
{
    if (VLX_STL_NumLogs(g) == 0)
        return kNoWLGrp;
    return STLPMTWLGrp{uint16_t(nDgn), le16_get(g.p + LG_MIN_VBN), le32_get(g.p + LG_MIN_EC)};
}

// Group nDgn as the zone knows it, without a page-map read for a group that has no page.
STLPMTWLGrp GrpMinOf(STLZoneObj* z, uint32_t nDgn)
{
    uint16_t nPOffs = NULL_POFFSET;
    if (VLX_STL_GrpInRAM(z, nDgn) == nullptr && VLX_STL_SearchPMTDir(VLX_STL_PMTDirOfZone(z), nDgn, &nPOffs) < 0)
        return kNoWLGrp;
    return GrpMin(VLX_STL_GrpView(z, nDgn), nDgn);
}

// Wear-level group nIdx over its data groups, starting from nFirstDgn (first smallest wins).
STLPMTWLGrp ComputeWLGrp(STLZoneObj* z, uint32_t nIdx, uint32_t nFirstDgn)
{
    const uint32_t nStart = nIdx * STL_DGNS_PER_WLGRP;
    uint32_t nEnd = nStart + STL_DGNS_PER_WLGRP;
    if (nEnd > z->pstZI->nMaxPMTDirEntry)
        nEnd = z->pstZI->nMaxPMTDirEntry;
    STLPMTWLGrp best = GrpMinOf(z, nFirstDgn);
    for (uint32_t d = nStart; d < nEnd; ++d) {
        if (d == nFirstDgn)
            continue;
        const STLPMTWLGrp w = GrpMinOf(z, d);
        if (w.nMinEC < best.nMinEC)
            best = w;
    }
    if (best.nMinVbn == STL_NO_VBN)
        return kNoWLGrp;
    return best;
}

uint8_t* AreaMinECAt(const STLZoneObj* z, uint32_t nLan) { return z->pCtx + z->stCO.nMinEC + 4 * nLan; }
uint8_t* AreaMinIdxAt(const STLZoneObj* z, uint32_t nLan) { return z->pCtx + z->stCO.nMinECIdx + 2 * nLan; }

void UpdateAreaMinEC(STLZoneObj* z, uint32_t nLan)
{
    const uint8_t* pBMT = VLX_STL_BMTOf(z, nLan);
    uint32_t nMin = kNoEC, nIdx = 0xFFFF;
    for (uint32_t i = 0; i < VLX_STL_SlotsOfArea(*z->pstZI, nLan); ++i) {
        const uint32_t nEC = le32_get(pBMT + z->stBO.nDBlksEC + 4 * i);
        if (le16_get(pBMT + z->stBO.nMapTbl + 2 * i) != STL_NO_VBN && nEC < nMin) {
            nMin = nEC;
            nIdx = i;
        }
    }
    le32_put(AreaMinECAt(z, nLan), nMin);
    le16_put(AreaMinIdxAt(z, nLan), uint16_t(nIdx));
}

void UpdateMinECLan(STLZoneObj* z)
{
    uint32_t nMin = kNoEC, nLan = STL_NO_LAN;
    for (uint32_t a = 0; a < z->pstZI->nNumLA; ++a)
        if (VLX_STL_AreaMinEC(z, a) < nMin) {
            nMin = VLX_STL_AreaMinEC(z, a);
            nLan = a;
        }
    le16_put(z->pCtx + CTX_MIN_EC_LAN, uint16_t(nLan));
}

}  // namespace

uint32_t VLX_STL_NumPMTWLGrps(const STLZoneObj* z)
{
    return (uint32_t(z->pstZI->nMaxPMTDirEntry) + STL_DGNS_PER_WLGRP - 1) / STL_DGNS_PER_WLGRP;
}

STLPMTWLGrp VLX_STL_GetPMTWLGrp(const STLZoneObj* z, uint32_t nIdx)
{
    const uint8_t* p = WLGrpAt(z, nIdx);
    return STLPMTWLGrp{le16_get(p), le16_get(p + 2), le32_get(p + 4)};
}

uint32_t VLX_STL_MinECPMTIdx(const STLZoneObj* z) { return le16_get(VLX_STL_HdrFm(z) + HDR_MIN_EC_PMT_IDX); }
uint32_t VLX_STL_MinECLan(const STLZoneObj* z) { return le16_get(z->pCtx + CTX_MIN_EC_LAN); }
uint32_t VLX_STL_AreaMinEC(const STLZoneObj* z, uint32_t nLan) { return le32_get(AreaMinECAt(z, nLan)); }
uint32_t VLX_STL_AreaMinECIdx(const STLZoneObj* z, uint32_t nLan) { return le16_get(AreaMinIdxAt(z, nLan)); }

void VLX_STL_UpdateBMTMinEC(STLZoneObj* z)
{
    UpdateAreaMinEC(z, z->nCurLan);
    UpdateMinECLan(z);
}

void VLX_STL_UpdatePMTDirMinECGrp(STLZoneObj* z)
{
    uint32_t nMin = kNoEC, nIdx = 0;
    for (uint32_t w = 0; w < VLX_STL_NumPMTWLGrps(z); ++w)
        if (VLX_STL_GetPMTWLGrp(z, w).nMinEC < nMin) {
            nMin = VLX_STL_GetPMTWLGrp(z, w).nMinEC;
            nIdx = w;
        }
    le16_put(VLX_STL_HdrFm(z) + HDR_MIN_EC_PMT_IDX, uint16_t(nIdx));
}

void VLX_STL_UpdatePMTMinEC(STLZoneObj* z, uint32_t nDgn)
{
    const uint32_t nIdx = nDgn / STL_DGNS_PER_WLGRP;
    const STLPMTWLGrp cur = VLX_STL_GetPMTWLGrp(z, nIdx);
    const STLPMTWLGrp grp = GrpMin(VLX_STL_GrpView(z, nDgn), nDgn);
    if (grp.nMinEC < cur.nMinEC) {
        PutWLGrp(z, nIdx, grp);
        if (grp.nMinEC < VLX_STL_GetPMTWLGrp(z, VLX_STL_MinECPMTIdx(z)).nMinEC)
            le16_put(VLX_STL_HdrFm(z) + HDR_MIN_EC_PMT_IDX, uint16_t(nIdx));
        return;
    }
    // Only the group that holds the wear-level group's minimum can raise it.
    if (cur.nDgn != nDgn || (grp.nMinVbn == cur.nMinVbn && grp.nMinEC == cur.nMinEC))
        return;
    PutWLGrp(z, nIdx, ComputeWLGrp(z, nIdx, nDgn));
    VLX_STL_UpdatePMTDirMinECGrp(z);
}

uint32_t VLX_STL_FindMinEC(STLZoneObj* z)
{
    uint32_t nMin = kNoEC;
    for (uint32_t i = 0; i < z->pstRI->nNumZone; ++i) {
        const STLZoneObj* y = VLX_STL_ClstZone(z, i);
        if (y != z && !y->bOpened)
            continue;
        const uint32_t nLog = VLX_STL_GetPMTWLGrp(y, VLX_STL_MinECPMTIdx(y)).nMinEC;
        const uint32_t nLan = VLX_STL_MinECLan(y);
        const uint32_t nData = nLan == STL_NO_LAN ? kNoEC : VLX_STL_AreaMinEC(y, nLan);
        nMin = std::min({nMin, nLog, nData});
    }
    return nMin;
}

void VLX_STL_RebuildMinEC(STLZoneObj* z)
{
    for (uint32_t a = 0; a < z->pstZI->nNumLA; ++a)
        UpdateAreaMinEC(z, a);
    UpdateMinECLan(z);
    for (uint32_t w = 0; w < VLX_STL_NumPMTWLGrps(z); ++w)
        PutWLGrp(z, w, ComputeWLGrp(z, w, w * STL_DGNS_PER_WLGRP));
    VLX_STL_UpdatePMTDirMinECGrp(z);
}
