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

constexpr uint32_t kMaxPgsPerBlk = 256;

// The target is erased and the pages at offsets pOffs of the cold block are copied to the
// same offsets of it. RAM is not touched: until the step stores its result, the cold block
// is what the flash names, and a failure leaves it so.
VLXResult EraseAndCopy(STLZoneObj* z, const StlWLArg& a, const uint16_t* pOffs, uint32_t nPgs)
{
    VLX_STL_NoteErase(z);
    VLXResult r = VLX_STL_FlashErase(&z->io, a.nTrgVbn);
    const uint32_t S = VLX_STL_Dev(z).nPagesPerSbShift;
    for (uint32_t i = 0; i < nPgs && r == VLX_BML_SUCCESS; ++i) {
        VFLParam p{};
        VLX_STL_NotePrograms(z, 1);
        r = VLX_STL_FlashModiCopyback(&z->io, (a.nMinVbn << S) + pOffs[i], (a.nTrgVbn << S) + pOffs[i], &p);
    }
    return VLX_STL_StlStatus(r);
}

// The cold data block changes places with the worn free block. A block that holds live data
// is copied to the worn one first; one marked garbage holds nothing worth a copy.
VLXResult SwapDataSlot(STLZoneObj* z, const Coldest& c, const StlWLArg& a)
{
    uint8_t* pBMT = VLX_STL_BMTOf(z, c.nLan);
    const bool bGarbage = (pBMT[z->stBO.nGBlkFlags + (c.nSlot >> 3)] >> (c.nSlot & 7) & 1u) != 0;
    VLXResult r = VLX_STL_ReserveMetaPgs(z, 1);
    uint32_t nTrgEC = a.nTrgEC;
    if (r == VLX_STL_SUCCESS && !bGarbage) {
        uint16_t aOffs[kMaxPgsPerBlk];
        const uint32_t P = VLX_STL_Dev(z).nPagesPerSBlk;
        for (uint32_t i = 0; i < P; ++i)
            aOffs[i] = uint16_t(i);
        r = EraseAndCopy(z, a, aOffs, P);
        if (nTrgEC != 0xFFFFFFFFu)
            ++nTrgEC;
    }
    if (r != VLX_STL_SUCCESS)
        return r;
    le16_put(pBMT + z->stBO.nMapTbl + 2 * c.nSlot, uint16_t(a.nTrgVbn));
    le32_put(pBMT + z->stBO.nDBlksEC + 4 * c.nSlot, nTrgEC);
    VLX_STL_SetFreeAt(z, a.nFBlkIdx, a.nMinVbn, a.nMinEC);
    const uint32_t nSaved = z->nCurLan;
    VLX_STL_LoadBMT(z, c.nLan);
    r = VLX_STL_StoreBMTCtx(z);
    VLX_STL_LoadBMT(z, nSaved);
    return r;
}

// The cold log's valid pages move to the same offsets of the worn free block, which then
// serves as the log; the cold block becomes free.
VLXResult MoveColdLog(STLZoneObj* z, const Coldest& c, const StlWLArg& a)
{
    VLXResult r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_LoadLogGrp(z, c.nDgn);
    if (r != VLX_STL_SUCCESS)
        return r;
    const STLLogGrpHdl g = VLX_STL_GrpView(z, c.nDgn);
    const uint32_t nLog = VLX_STL_SearchLog(g, a.nMinVbn);
    // Minima that name a block the group no longer holds are recounted; no block moves.
    if (nLog == STL_NO_LOG) {
        VLX_STL_RefreshGrpMinEC(z, c.nDgn);
        return VLX_STL_SUCCESS;
    }
    uint16_t aOffs[kMaxPgsPerBlk];
    uint32_t nPgs = 0;
    for (uint32_t nLpo = 0; nLpo < g.nPagesPerLGMT; ++nLpo) {
        const uint16_t e = g.Map(nLpo);
        if (e != STL_NO_MAP && (uint32_t(e) >> g.nPagesPerSbShift) == nLog)
            aOffs[nPgs++] = uint16_t(e & (g.nPagesPerSBlk - 1));
    }
    r = EraseAndCopy(z, a, aOffs, nPgs);
    if (r != VLX_STL_SUCCESS)
        return r;
    VLX_STL_MoveLogToBlk(z, c.nDgn, nLog, a.nTrgVbn);
    le32_put(g.Log(nLog) + LOG_EC, a.nTrgEC == 0xFFFFFFFFu ? a.nTrgEC : a.nTrgEC + 1);
    VLX_STL_SetFreeAt(z, a.nFBlkIdx, a.nMinVbn, a.nMinEC);
    VLX_STL_RefreshGrpMinEC(z, c.nDgn);
    return VLX_STL_StorePMTCtx(z, c.nDgn);
}

// The cold block changes places with free slot nFreeSlot of its own zone.
VLXResult MoveColdBlk(STLZoneObj* z, const Coldest& c, uint32_t nFreeSlot)
{
    StlWLArg a{nFreeSlot, VLX_STL_FreeVbnAt(z, nFreeSlot), c.nVbn, VLX_STL_FreeECAt(z, nFreeSlot), c.nEC};
    if (c.bLog)
        return MoveColdLog(z, c, a);
    const uint8_t* pBMT = VLX_STL_BMTOf(z, c.nLan);
    a.nMinVbn = le16_get(pBMT + z->stBO.nMapTbl + 2 * c.nSlot);
    a.nMinEC = le32_get(pBMT + z->stBO.nDBlksEC + 4 * c.nSlot);
    return SwapDataSlot(z, c, a);
}

// The coldest block lies in another zone: it first goes to that zone's least-worn free
// block (unless that one is colder still), then that free block and the worn one of
// slot nSlot change zones.
VLXResult LevelAcrossZones(STLZoneObj* z, uint32_t nSlot, const Coldest& c)
{
    STLZoneObj* y = c.pZone;
    // What deletes left pending there may give blocks back to its free list: that list is
    // settled before a slot of it is chosen.
    VLXResult r = VLX_STL_StoreDeletedInfo(y);
    if (r != VLX_STL_SUCCESS)
        return r;
    const uint32_t t = LeastWornFreeSlot(y);
    if (t == 0xFFFFFFFFu)
        return VLX_STL_SUCCESS;
    if (c.nEC < VLX_STL_FreeECAt(y, t)) {
        r = MoveColdBlk(y, c, t);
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

uint32_t VLX_STL_MetaWLFreeSlot(const STLZoneObj* z, uint32_t nIdx)
{
    const uint32_t nMetaEC = le32_get(z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * nIdx);
    const uint32_t nBest = LeastWornFreeSlot(z);
    const uint32_t nMin = nBest == 0xFFFFFFFFu ? 0xFFFFFFFFu : VLX_STL_FreeECAt(z, nBest);
    if (nMetaEC == 0xFFFFFFFFu || nBest == 0xFFFFFFFFu || nMin >= nMetaEC || nMetaEC - nMin <= Threshold(z) / 2)
        return STL_NO_SLOT;
    return nBest;
}

void VLX_STL_WearLevelMetaBlk(STLZoneObj* z, uint32_t nIdx, uint32_t nSlot)
{
    uint8_t* pEC = z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * nIdx;
    const uint32_t nOldVbn = z->pstZI->aMetaVbnList[nIdx], nOldEC = le32_get(pEC);
    z->pstZI->aMetaVbnList[nIdx] = VLX_STL_FreeVbnAt(z, nSlot);
    le32_put(pEC, VLX_STL_FreeECAt(z, nSlot));
    VLX_STL_SetFreeAt(z, nSlot, nOldVbn, nOldEC);
}
