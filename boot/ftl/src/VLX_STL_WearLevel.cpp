#include "VLX_STL_Internal.h"

namespace {

uint32_t Threshold(const STLZoneObj* z) { return z->io.pstEnv->nECDiffThreshold; }

// The least-worn block that holds data: a data-block slot or a log block, as the zone's
// minima name them. Logs open for appends count too: in a zone that takes no writes they
// would stay open, and cold, for as long as the partition is.
struct Coldest {
    uint32_t nEC = 0xFFFFFFFFu;
    bool bLog = false;
    uint32_t nLan = 0, nSlot = 0;  // data-block slot
    uint32_t nDgn = 0, nVbn = 0;   // log block
    STLZoneObj* pZone = nullptr;
};

Coldest FindColdest(const STLZoneObj* z)
{
    Coldest c;
    const uint32_t nLan = VLX_STL_MinECLan(z);
    if (nLan != STL_NO_LAN) {
        c.nEC = VLX_STL_AreaMinEC(z, nLan);
        c.nLan = nLan;
        c.nSlot = VLX_STL_AreaMinECIdx(z, nLan);
    }
    const STLPMTWLGrp w = VLX_STL_GetPMTWLGrp(z, VLX_STL_MinECPMTIdx(z));
    if (w.nMinEC < c.nEC) {
        c = Coldest{};
        c.nEC = w.nMinEC;
        c.bLog = true;
        c.nDgn = w.nDgn;
        c.nVbn = w.nMinVbn;
    }
    return c;
}

// The coldest block of the cluster: the requesting zone's, or that of another open zone
// that has a free block to give in exchange (first wins ties).
Coldest FindClusterColdest(STLZoneObj* z)
{
    Coldest c = FindColdest(z);
    c.pZone = z;
    for (uint32_t i = 0; i < z->pstRI->nNumZone; ++i) {
        STLZoneObj* y = VLX_STL_ClstZone(z, i);
        if (y == z || !y->bOpened || VLX_STL_NumFBlks(y) == 0)
            continue;
        const Coldest o = FindColdest(y);
        if (o.nEC < c.nEC) {
            c = o;
            c.pZone = y;
        }
    }
    return c;
}

// The free-list slot with the smallest count (first wins ties), 0xFFFFFFFF when none has one.
uint32_t LeastWornFreeSlot(const STLZoneObj* z)
{
    uint32_t nBest = 0xFFFFFFFFu, nMin = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < VLX_STL_NumFBlks(z); ++i) {
        const uint32_t s = VLX_STL_FreeSlot(z, i);
        if (VLX_STL_FreeECAt(z, s) < nMin) {
            nMin = VLX_STL_FreeECAt(z, s);
            nBest = s;
        }
    }
    return nBest;
}

// A data-block slot holds no live data in this layer: its block changes places with the
// worn free block without a copy.
VLXResult SwapDataSlot(STLZoneObj* z, const Coldest& c, uint32_t nFreeSlot)
{
    uint8_t* pBMT = VLX_STL_BMTOf(z, c.nLan);
    uint8_t* pVbn = pBMT + z->stBO.nMapTbl + 2 * c.nSlot;
    uint8_t* pEC = pBMT + z->stBO.nDBlksEC + 4 * c.nSlot;
    const uint32_t nColdVbn = le16_get(pVbn), nColdEC = le32_get(pEC);
    VLXResult r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r != VLX_STL_SUCCESS)
        return r;
    le16_put(pVbn, VLX_STL_FreeVbnAt(z, nFreeSlot));
    le32_put(pEC, VLX_STL_FreeECAt(z, nFreeSlot));
    VLX_STL_SetFreeAt(z, nFreeSlot, nColdVbn, nColdEC);
    const uint32_t nSaved = z->nCurLan;
    VLX_STL_LoadBMT(z, c.nLan);
    r = VLX_STL_StoreBMTCtx(z);
    VLX_STL_LoadBMT(z, nSaved);
    return r;
}

// The cold log's valid pages move to the same offsets of the worn free block, which then
// serves as the log; the cold block becomes free.
VLXResult MoveColdLog(STLZoneObj* z, const Coldest& c, uint32_t nFreeSlot)
{
    VLXResult r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_LoadLogGrp(z, c.nDgn);
    if (r != VLX_STL_SUCCESS)
        return r;
    const STLLogGrpHdl g = VLX_STL_GrpView(z, c.nDgn);
    const uint32_t nLog = VLX_STL_SearchLog(g, c.nVbn);
    // Minima that name a block the group no longer holds are recounted; no block moves.
    if (nLog == STL_NO_LOG) {
        VLX_STL_RefreshGrpMinEC(z, c.nDgn);
        return VLX_STL_SUCCESS;
    }
    const uint32_t nTrg = VLX_STL_FreeVbnAt(z, nFreeSlot), nTrgEC = VLX_STL_FreeECAt(z, nFreeSlot);
    const uint32_t nCold = c.nVbn;
    VLX_STL_NoteErase(z);
    r = VLX_STL_FlashErase(&z->io, nTrg);
    if (r != VLX_BML_SUCCESS)
        return r;
    const uint32_t S = g.nPagesPerSbShift;
    for (uint32_t nLpo = 0; nLpo < g.nPagesPerLGMT; ++nLpo) {
        const uint16_t e = g.Map(nLpo);
        if (e == STL_NO_MAP || (uint32_t(e) >> S) != nLog)
            continue;
        const uint32_t nOff = e & (g.nPagesPerSBlk - 1);
        VFLParam p{};
        VLX_STL_NotePrograms(z, 1);
        r = VLX_STL_FlashModiCopyback(&z->io, (nCold << S) + nOff, (nTrg << S) + nOff, &p);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    // An open log keeps its place in the context's list under its new block.
    const bool bActive = VLX_STL_IsLogActive(g, nLog);
    if (bActive)
        VLX_STL_RemoveActLogList(z, c.nDgn, nLog);
    le16_put(g.Log(nLog) + LOG_VBN, uint16_t(nTrg));
    if (bActive)
        VLX_STL_AddActLogList(z, c.nDgn, nLog);
    le32_put(g.Log(nLog) + LOG_EC, nTrgEC == 0xFFFFFFFFu ? nTrgEC : nTrgEC + 1);
    VLX_STL_SetFreeAt(z, nFreeSlot, nCold, c.nEC);
    VLX_STL_RefreshGrpMinEC(z, c.nDgn);
    return VLX_STL_StorePMTCtx(z, c.nDgn);
}

// The cold block changes places with free slot nFreeSlot of its own zone.
VLXResult MoveColdBlk(STLZoneObj* z, const Coldest& c, uint32_t nFreeSlot)
{
    return c.bLog ? MoveColdLog(z, c, nFreeSlot) : SwapDataSlot(z, c, nFreeSlot);
}

// The coldest block lies in another zone: it first goes to that zone's least-worn free
// block (unless that one is colder still), then that free block and the worn one of
// slot nSlot change zones.
VLXResult LevelAcrossZones(STLZoneObj* z, uint32_t nSlot, const Coldest& c)
{
    STLZoneObj* y = c.pZone;
    const uint32_t t = LeastWornFreeSlot(y);
    if (t == 0xFFFFFFFFu)
        return VLX_STL_SUCCESS;
    if (c.nEC < VLX_STL_FreeECAt(y, t)) {
        const VLXResult r = MoveColdBlk(y, c, t);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    return VLX_STL_ExchangeFreeBlks(z, nSlot, y, t);
}

}  // namespace

VLXResult VLX_STL_WearLevelFreeBlk(STLZoneObj* z, uint32_t nNum)
{
    STLCauseScope cause(z, STL_CAUSE_WL);
    const uint32_t n = nNum < VLX_STL_NumFBlks(z) ? nNum : VLX_STL_NumFBlks(z);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t s = VLX_STL_FreeSlot(z, i);
        const uint32_t nEC = VLX_STL_FreeECAt(z, s);
        const Coldest c = FindClusterColdest(z);
        // A sum that overflows never qualifies.
        if (nEC == 0xFFFFFFFFu || c.nEC == 0xFFFFFFFFu || c.nEC > 0xFFFFFFFFu - Threshold(z) ||
            c.nEC + Threshold(z) >= nEC)
            continue;
        const VLXResult r = c.pZone == z ? MoveColdBlk(z, c, s) : LevelAcrossZones(z, s, c);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    return VLX_STL_SUCCESS;
}

bool VLX_STL_WearLevelMetaBlk(STLZoneObj* z, uint32_t nIdx)
{
    uint8_t* pEC = z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * nIdx;
    const uint32_t nMetaEC = le32_get(pEC);
    const uint32_t nBest = LeastWornFreeSlot(z);
    const uint32_t nMin = nBest == 0xFFFFFFFFu ? 0xFFFFFFFFu : VLX_STL_FreeECAt(z, nBest);
    if (nMetaEC == 0xFFFFFFFFu || nBest == 0xFFFFFFFFu || nMin >= nMetaEC || nMetaEC - nMin <= Threshold(z) / 2)
        return false;
    const uint32_t nOldVbn = z->pstZI->aMetaVbnList[nIdx];
    z->pstZI->aMetaVbnList[nIdx] = VLX_STL_FreeVbnAt(z, nBest);
    le32_put(pEC, nMin);
    VLX_STL_SetFreeAt(z, nBest, nOldVbn, nMetaEC);
    return true;
}
