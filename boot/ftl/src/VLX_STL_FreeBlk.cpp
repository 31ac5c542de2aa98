#include "VLX_STL_Internal.h"

namespace {

uint32_t MaxSlots(const STLZoneObj* z) { return z->pstML->nMaxFreeSlots; }
uint32_t Head(const STLZoneObj* z) { return le16_get(z->pCtx + CTX_FREE_LIST_HEAD); }
void SetNum(STLZoneObj* z, uint32_t n) { le16_put(z->pCtx + CTX_NUM_FBLKS, uint16_t(n)); }

struct Slot {
    uint8_t* pBMT;
    const STLBMTOffsets* o;
    uint32_t i;
    uint16_t Vbn() const { return le16_get(pBMT + o->nMapTbl + 2 * i); }
    uint32_t EC() const { return le32_get(pBMT + o->nDBlksEC + 4 * i); }
    bool Garbage() const { return (pBMT[o->nGBlkFlags + (i >> 3)] >> (i & 7) & 1u) != 0; }
    void Set(uint32_t nVbn, uint32_t nEC, bool bGarbage) const
    {
        le16_put(pBMT + o->nMapTbl + 2 * i, uint16_t(nVbn));
        le32_put(pBMT + o->nDBlksEC + 4 * i, nEC);
        uint8_t& b = pBMT[o->nGBlkFlags + (i >> 3)];
        b = bGarbage ? uint8_t(b | (1u << (i & 7))) : uint8_t(b & ~(1u << (i & 7)));
    }
};

// Visits the data-block slots of the areas from the current one on that bScan admits,
// storing each area it changed after done(area, changed, stopped) has seen it; the visitor
// returns true to stop. The area stored last stays current.
template <typename Scan, typename Visit, typename Done>
VLXResult ForEachSlot(STLZoneObj* z, Scan bScan, Visit visit, Done done)
{
    const uint32_t nNumLA = z->pstZI->nNumLA;
    const uint32_t nStart = z->nCurLan;
    for (uint32_t k = 0; k < nNumLA; ++k) {
        const uint32_t a = (nStart + k) % nNumLA;
        if (!bScan(a))
            continue;
        bool bChanged = false, bStop = false;
        for (uint32_t i = 0; i < VLX_STL_SlotsOfArea(*z->pstZI, a) && !bStop; ++i)
            bStop = visit(Slot{VLX_STL_BMTOf(z, a), &z->stBO, i}, &bChanged);
        done(a, bChanged, bStop);
        if (bChanged) {
            VLX_STL_LoadBMT(z, a);
            const VLXResult r = VLX_STL_StoreBMTCtx(z);
            if (r != VLX_STL_SUCCESS)
                return r;
        }
        if (bStop)
            break;
    }
    return VLX_STL_SUCCESS;
}

bool GCScanBit(const STLZoneObj* z, uint32_t nLan) { return (z->pGCScanBitmap[nLan >> 3] >> (nLan & 7) & 1u) != 0; }

}  // namespace

uint32_t VLX_STL_NumFBlks(const STLZoneObj* z) { return le16_get(z->pCtx + CTX_NUM_FBLKS); }
uint32_t VLX_STL_CheckFullFreeList(const STLZoneObj* z)
{
    return VLX_STL_NumFBlks(z) >= MaxSlots(z) ? TRUE32 : FALSE32;
}
uint32_t VLX_STL_NumIBlks(const STLZoneObj* z) { return le32_get(z->pCtx + CTX_NUM_IBLKS); }
void VLX_STL_AddIBlks(STLZoneObj* z, int32_t d)
{
    le32_put(z->pCtx + CTX_NUM_IBLKS, uint32_t(int32_t(VLX_STL_NumIBlks(z)) + d));
}
uint32_t VLX_STL_FreeSlot(const STLZoneObj* z, uint32_t i) { return (Head(z) + i) % MaxSlots(z); }
uint16_t VLX_STL_FreeVbnAt(const STLZoneObj* z, uint32_t s) { return le16_get(z->pCtx + z->stCO.nFreeList + 2 * s); }
uint32_t VLX_STL_FreeECAt(const STLZoneObj* z, uint32_t s) { return le32_get(z->pCtx + z->stCO.nFBlksEC + 4 * s); }
void VLX_STL_SetFreeAt(STLZoneObj* z, uint32_t s, uint32_t nVbn, uint32_t nEC)
{
    le16_put(z->pCtx + z->stCO.nFreeList + 2 * s, uint16_t(nVbn));
    le32_put(z->pCtx + z->stCO.nFBlksEC + 4 * s, nEC);
}

VLXResult VLX_STL_GetFreeBlk(STLZoneObj* z, uint32_t* pnVbn, uint32_t* pnEC)
{
    const uint32_t n = VLX_STL_NumFBlks(z);
    if (n == 0)
        return VLX_STL_CRITICAL_ERROR;
    const uint32_t s = Head(z);
    const uint32_t nVbn = VLX_STL_FreeVbnAt(z, s);
    VLX_STL_NoteErase(z);
    const VLXResult r = VLX_STL_FlashErase(&z->io, nVbn);
    if (r != VLX_BML_SUCCESS)
        return r;
    const uint32_t nEC = VLX_STL_FreeECAt(z, s);
    *pnVbn = nVbn;
    *pnEC = nEC == 0xFFFFFFFFu ? nEC : nEC + 1;
    VLX_STL_SetFreeAt(z, s, STL_NO_VBN, 0);
    le16_put(z->pCtx + CTX_FREE_LIST_HEAD, uint16_t((s + 1) % MaxSlots(z)));
    SetNum(z, n - 1);
    return VLX_STL_SUCCESS;
}

void VLX_STL_AddFreeList(STLZoneObj* z, uint32_t nVbn, uint32_t nEC)
{
    const uint32_t n = VLX_STL_NumFBlks(z);
    VLX_STL_SetFreeAt(z, VLX_STL_FreeSlot(z, n), nVbn, nEC);
    SetNum(z, n + 1);
}

VLXResult VLX_STL_GC(STLZoneObj* z)
{
    if (VLX_STL_NumIBlks(z) == 0 || VLX_STL_CheckFullFreeList(z))
        return VLX_STL_SUCCESS;
    // An area the scan went through to its end holds no garbage block until reverse garbage
    // collection parks one there.
    return ForEachSlot(
        z, [z](uint32_t a) { return GCScanBit(z, a); },
        [z](const Slot& s, bool* pbChanged) {
            if (s.Vbn() != STL_NO_VBN && s.Garbage()) {
                VLX_STL_AddFreeList(z, s.Vbn(), s.EC());
                s.Set(STL_NO_VBN, 0xFFFFFFFFu, false);
                VLX_STL_AddIBlks(z, -1);
                *pbChanged = true;
            }
            return VLX_STL_CheckFullFreeList(z) || VLX_STL_NumIBlks(z) == 0;
        },
        [z](uint32_t a, bool, bool bStopped) {
            if (!bStopped)
                VLX_STL_UpdateGCScanBitmap(z, a, false);
        });
}

VLXResult VLX_STL_ReverseGC(STLZoneObj* z, uint32_t nNumOfReservedSlots)
{
    int32_t nNeed = int32_t(nNumOfReservedSlots + VLX_STL_NumFBlks(z)) - int32_t(MaxSlots(z));
    if (nNeed <= 0)
        return VLX_STL_SUCCESS;
    const uint32_t nSavedLan = z->nCurLan;
    const VLXResult r = ForEachSlot(
        z, [](uint32_t) { return true; },
        [z, &nNeed](const Slot& s, bool* pbChanged) {
            if (s.Vbn() == STL_NO_VBN) {
                const uint32_t n = VLX_STL_NumFBlks(z);
                const uint32_t t = VLX_STL_FreeSlot(z, n - 1);
                s.Set(VLX_STL_FreeVbnAt(z, t), VLX_STL_FreeECAt(z, t), true);
                VLX_STL_SetFreeAt(z, t, STL_NO_VBN, 0);
                SetNum(z, n - 1);
                VLX_STL_AddIBlks(z, 1);
                *pbChanged = true;
                --nNeed;
            }
            return nNeed <= 0;
        },
        [z](uint32_t a, bool bChanged, bool) {
            if (bChanged)
                VLX_STL_UpdateGCScanBitmap(z, a, true);
        });
    VLX_STL_LoadBMT(z, nSavedLan);
    return r;
}

uint32_t VLX_STL_UpdateGCScanBitmap(STLZoneObj* z, uint32_t nLan, bool bSet)
{
    uint8_t& b = z->pGCScanBitmap[nLan >> 3];
    b = bSet ? uint8_t(b | (1u << (nLan & 7))) : uint8_t(b & ~(1u << (nLan & 7)));
    return 0;
}
