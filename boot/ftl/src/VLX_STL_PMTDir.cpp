#include "VLX_STL_Internal.h"

namespace {

constexpr uint32_t kEntrySize = 4;  // nCost u16, nPOffs u16

uint8_t* Entry(const STLPMTDir& d, uint32_t nDgn) { return d.pHdr + d.o.nPMTDir + kEntrySize * nDgn; }
uint16_t POffs(const STLPMTDir& d, uint32_t nDgn) { return le16_get(Entry(d, nDgn) + 2); }
uint32_t SetStart(const STLPMTDir& d, uint32_t nDgn) { return nDgn - nDgn % d.nNumLogGrpPerPMT; }
uint32_t SetEnd(const STLPMTDir& d, uint32_t nDgn)
{
    const uint32_t e = SetStart(d, nDgn) + d.nNumLogGrpPerPMT;
    return e < d.nMaxPMTDirEntry ? e : d.nMaxPMTDirEntry;
}

bool IsActive(uint32_t nDgn, const uint16_t* pActive, uint32_t nActive)
{
    for (uint32_t i = 0; i < nActive; ++i)
        if (pActive[i] == nDgn)
            return true;
    return false;
}

}  // namespace

STLPMTDir VLX_STL_PMTDirOf(const STLZoneInfo& z, const STLMetaLayout& ml, uint8_t* pHdr)
{
    return STLPMTDir{pHdr, VLX_STL_DirHdrOffsets(z.nNumMetaBlks, z.nNumLA, ml.nMaxInaLogGrps), z.nMaxPMTDirEntry,
                     z.nNumLogGrpPerPMT};
}

uint16_t VLX_STL_PMTCost(const STLPMTDir& d, uint32_t nDgn) { return le16_get(Entry(d, nDgn)); }
void VLX_STL_SetPMTCost(const STLPMTDir& d, uint32_t nDgn, uint16_t nCost) { le16_put(Entry(d, nDgn), nCost); }

int32_t VLX_STL_SearchPMTDir(const STLPMTDir& d, uint32_t nDgn, uint16_t* pnMetaPOffs)
{
    *pnMetaPOffs = POffs(d, nDgn);
    return *pnMetaPOffs == NULL_POFFSET ? -1 : int32_t(nDgn);
}

int32_t VLX_STL_SearchMetaPg(const STLPMTDir& d, uint32_t nDgn, uint16_t* pnMetaPOffs)
{
    for (uint32_t g = SetStart(d, nDgn); g < SetEnd(d, nDgn); ++g)
        if (POffs(d, g) != NULL_POFFSET) {
            *pnMetaPOffs = POffs(d, g);
            return int32_t(nDgn);
        }
    *pnMetaPOffs = NULL_POFFSET;
    return -1;
}

void VLX_STL_UpdatePMTDir(const STLPMTDir& d, uint32_t nDgn, uint16_t nMetaPOffs)
{
    if (POffs(d, nDgn) == NULL_POFFSET) {
        le16_put(Entry(d, nDgn), 0xFFFF);
        le16_put(Entry(d, nDgn) + 2, nMetaPOffs);
        uint8_t* pCnt = d.pHdr + d.o.nFm + HDR_PMT_ENTRY_CNT;
        le16_put(pCnt, uint16_t(le16_get(pCnt) + 1));
    } else if (nMetaPOffs != NULL_POFFSET) {
        le16_put(Entry(d, nDgn) + 2, nMetaPOffs);
    }
    for (uint32_t g = SetStart(d, nDgn); g < SetEnd(d, nDgn); ++g)
        if (POffs(d, g) != NULL_POFFSET)
            le16_put(Entry(d, g) + 2, nMetaPOffs);
}

bool VLX_STL_MergeBit(const STLPMTDir& d, uint32_t nDgn)
{
    return (d.pHdr[d.o.nPMTMergeFlags + (nDgn >> 3)] >> (7 - (nDgn & 7)) & 1u) != 0;
}

void VLX_STL_SetMergeBit(const STLPMTDir& d, uint32_t nDgn, bool bSet)
{
    uint8_t& b = d.pHdr[d.o.nPMTMergeFlags + (nDgn >> 3)];
    const uint8_t nBit = uint8_t(1u << (7 - (nDgn & 7)));
    b = bSet ? uint8_t(b | nBit) : uint8_t(b & ~nBit);
}

uint32_t VLX_STL_SearchMergeVictimGrp(const STLPMTDir& d, const uint16_t* pActiveDgns, uint32_t nActive)
{
    if (le16_get(d.pHdr + d.o.nFm + HDR_PMT_ENTRY_CNT) == 0)
        return 0xFFFF;
    uint32_t nBest = 0xFFFF;
    uint16_t nBestCost = 0xFFFF;
    for (uint32_t g = 0; g < d.nMaxPMTDirEntry; ++g) {
        if (!VLX_STL_MergeBit(d, g) || IsActive(g, pActiveDgns, nActive))
            continue;
        const uint16_t c = VLX_STL_PMTCost(d, g);
        if (c < nBestCost) {
            nBestCost = c;
            nBest = g;
        }
    }
    return nBest;
}
