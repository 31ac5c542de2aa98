#include "VLX_STL_Internal.h"

#include <initializer_list>

namespace {

// The note of an exchange: which block each zone gives away, with its count.
struct GWLNote {
    uint16_t nMark;
    uint16_t nZone1Idx, nZone1Vbn;
    uint32_t nZone1EC;
    uint16_t nZone2Idx, nZone2Vbn;
    uint32_t nZone2EC;
};

constexpr GWLNote kNoNote{STL_GWL_NONE, 0xFFFF, STL_NO_VBN, 0xFFFFFFFFu, 0xFFFF, STL_NO_VBN, 0xFFFFFFFFu};

void PutNote(STLZoneObj* z0, const GWLNote& n)
{
    uint8_t* c = z0->pCtx;
    le16_put(c + CTX_ZONE_WL_MARK, n.nMark);
    le16_put(c + CTX_ZONE1_IDX, n.nZone1Idx);
    le16_put(c + CTX_ZONE1_VBN, n.nZone1Vbn);
    le32_put(c + CTX_ZONE1_EC, n.nZone1EC);
    le16_put(c + CTX_ZONE2_IDX, n.nZone2Idx);
    le16_put(c + CTX_ZONE2_VBN, n.nZone2Vbn);
    le32_put(c + CTX_ZONE2_EC, n.nZone2EC);
}

GWLNote GetNote(const STLZoneObj* z0)
{
    const uint8_t* c = z0->pCtx;
    return GWLNote{le16_get(c + CTX_ZONE_WL_MARK), le16_get(c + CTX_ZONE1_IDX), le16_get(c + CTX_ZONE1_VBN),
                   le32_get(c + CTX_ZONE1_EC),     le16_get(c + CTX_ZONE2_IDX), le16_get(c + CTX_ZONE2_VBN),
                   le32_get(c + CTX_ZONE2_EC)};
}

// In z's free list, from the head, block nGiven becomes nTaken, unless the list shows the
// exchange already.
VLXResult FinishInZone(STLZoneObj* z, uint32_t nGiven, uint32_t nTaken, uint32_t nTakenEC)
{
    for (uint32_t i = 0; i < VLX_STL_NumFBlks(z); ++i) {
        const uint32_t s = VLX_STL_FreeSlot(z, i);
        const uint32_t nVbn = VLX_STL_FreeVbnAt(z, s);
        if (nVbn == nTaken)
            return VLX_STL_SUCCESS;
        if (nVbn == nGiven) {
            VLX_STL_SetFreeAt(z, s, nTaken, nTakenEC);
            return VLX_STL_StoreBMTCtx(z);
        }
    }
    return VLX_STL_SUCCESS;
}

}  // namespace

VLXResult VLX_STL_ExchangeFreeBlks(STLZoneObj* z1, uint32_t nSlot1, STLZoneObj* z2, uint32_t nSlot2)
{
    STLZoneObj* z0 = VLX_STL_ClstZone(z1, 0);
    // Room first, so that no store of the exchange has to open a meta block.
    VLXResult r = VLX_STL_ReserveMetaPgs(z0, 2);
    for (STLZoneObj* z : {z1, z2})
        if (r == VLX_STL_SUCCESS && z != z0)
            r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r != VLX_STL_SUCCESS)
        return r;
    const GWLNote n{STL_GWL_IN_PROGRESS,          uint16_t(z1->nZoneID), VLX_STL_FreeVbnAt(z1, nSlot1),
                    VLX_STL_FreeECAt(z1, nSlot1), uint16_t(z2->nZoneID), VLX_STL_FreeVbnAt(z2, nSlot2),
                    VLX_STL_FreeECAt(z2, nSlot2)};
    PutNote(z0, n);
    VLX_STL_SetFreeAt(z1, nSlot1, n.nZone2Vbn, n.nZone2EC);
    VLX_STL_SetFreeAt(z2, nSlot2, n.nZone1Vbn, n.nZone1EC);
    r = VLX_STL_StoreBMTCtx(z0);
    for (STLZoneObj* z : {z1, z2})
        if (r == VLX_STL_SUCCESS && z != z0)
            r = VLX_STL_StoreBMTCtx(z);
    if (r != VLX_STL_SUCCESS)
        return r;
    le16_put(z0->pCtx + CTX_ZONE_WL_MARK, STL_GWL_DONE);
    r = VLX_STL_StoreBMTCtx(z0);
    PutNote(z0, kNoNote);
    return r;
}

VLXResult VLX_STL_RecoverGWLInfo(STLZoneObj* z0, uint32_t nNumZone)
{
    const GWLNote n = GetNote(z0);
    if (n.nMark != STL_GWL_IN_PROGRESS)
        return VLX_STL_SUCCESS;
    VLXResult r = VLX_STL_SUCCESS;
    // A note that names no two zones of this cluster is dropped rather than followed.
    if (n.nZone1Idx < nNumZone && n.nZone2Idx < nNumZone && n.nZone1Idx != n.nZone2Idx) {
        r = FinishInZone(VLX_STL_ClstZone(z0, n.nZone1Idx), n.nZone1Vbn, n.nZone2Vbn, n.nZone2EC);
        if (r == VLX_STL_SUCCESS)
            r = FinishInZone(VLX_STL_ClstZone(z0, n.nZone2Idx), n.nZone2Vbn, n.nZone1Vbn, n.nZone1EC);
    }
    if (r != VLX_STL_SUCCESS)
        return r;
    PutNote(z0, kNoNote);
    le16_put(z0->pCtx + CTX_ZONE_WL_MARK, STL_GWL_DONE);
    return VLX_STL_StoreBMTCtx(z0);
}
