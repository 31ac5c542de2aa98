#include "VLX_STL_Internal.h"

namespace {

uint8_t* CtxField(STLZoneObj* z, uint32_t nOff) { return z->pCtx + nOff; }

bool HasPMTPage(const STLZoneObj* z, uint32_t nDgn)
{
    uint16_t nPOffs = NULL_POFFSET;
    return VLX_STL_SearchPMTDir(VLX_STL_PMTDirOfZone(z), nDgn, &nPOffs) >= 0;
}

// A logical block whose data block still holds live data.
bool HasLiveDataBlk(const STLZoneObj* z, uint32_t nLbn)
{
    const STLZoneInfo& zi = *z->pstZI;
    const uint8_t* pBMT = VLX_STL_BMTOf(z, nLbn >> zi.nDBlksPerLAShift);
    const uint32_t nSlot = nLbn & (zi.nDBlksPerLA - 1u);
    const bool bGarbage = (pBMT[z->stBO.nGBlkFlags + (nSlot >> 3)] >> (nSlot & 7) & 1u) != 0;
    return le16_get(pBMT + z->stBO.nMapTbl + 2 * nSlot) != STL_NO_VBN && !bGarbage;
}

}  // namespace

bool VLX_STL_IsMergeVictimGrp(const STLZoneObj* z, uint32_t nDgn)
{
    return HasPMTPage(z, nDgn) && VLX_STL_MergeBit(VLX_STL_PMTDirOfZone(z), nDgn);
}

void VLX_STL_SetMergeVictimGrp(STLZoneObj* z, uint32_t nDgn, bool bSet)
{
    if (!HasPMTPage(z, nDgn))
        return;
    VLX_STL_SetMergeBit(VLX_STL_PMTDirOfZone(z), nDgn, bSet);
    le16_put(CtxField(z, CTX_MERGE_VICTIM_DGN), uint16_t(nDgn));
    le16_put(CtxField(z, CTX_MERGE_VICTIM_FLAG), bSet ? 1 : 0);
}

bool VLX_STL_CheckMergeVictimGrp(const STLZoneObj* z, const STLLogGrpHdl& g)
{
    if (VLX_STL_NumLogs(g) > 1)
        return true;
    for (uint32_t l = VLX_STL_HeadLog(g); l != STL_NO_LOG; l = VLX_STL_NextLog(g, l))
        for (uint32_t i = 0; i < VLX_STL_NumLbns(g, l); ++i)
            if (HasLiveDataBlk(z, VLX_STL_LogLbn(g, l, i)))
                return true;
    return false;
}

void VLX_STL_MarkIfMergeVictim(STLZoneObj* z, uint32_t nDgn)
{
    if (VLX_STL_CheckMergeVictimGrp(z, VLX_STL_GrpView(z, nDgn)))
        VLX_STL_SetMergeVictimGrp(z, nDgn, true);
}

void VLX_STL_UnmarkIfNoMergeVictim(STLZoneObj* z, uint32_t nDgn)
{
    if (VLX_STL_IsMergeVictimGrp(z, nDgn) && !VLX_STL_CheckMergeVictimGrp(z, VLX_STL_GrpView(z, nDgn)))
        VLX_STL_SetMergeVictimGrp(z, nDgn, false);
}

void VLX_STL_ApplyMergeVictimNote(STLZoneObj* z)
{
    const uint32_t nDgn = le16_get(CtxField(z, CTX_MERGE_VICTIM_DGN));
    if (nDgn < z->pstZI->nMaxPMTDirEntry)
        VLX_STL_SetMergeBit(VLX_STL_PMTDirOfZone(z), nDgn, le16_get(CtxField(z, CTX_MERGE_VICTIM_FLAG)) != 0);
}
