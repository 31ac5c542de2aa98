// The page-map directory in a zone's directory header: where each data group's page-map
// page lies, its merge cost, and the marks of groups that need a merge.
#pragma once

#include "VLX_STL_MetaRecords.h"

#include <cstdint>

struct STLPMTDir {
    uint8_t* pHdr;  // the directory header buffer
    STLDirHdrOffsets o;
    uint32_t nMaxPMTDirEntry;
    uint32_t nNumLogGrpPerPMT;
};

STLPMTDir VLX_STL_PMTDirOf(const STLZoneInfo& z, const STLMetaLayout& ml, uint8_t* pHdr);
uint16_t VLX_STL_PMTCost(const STLPMTDir& d, uint32_t nDgn);
void VLX_STL_SetPMTCost(const STLPMTDir& d, uint32_t nDgn, uint16_t nCost);
// The group's own page-map page, or -1 when it has none.
int32_t VLX_STL_SearchPMTDir(const STLPMTDir& d, uint32_t nDgn, uint16_t* pnMetaPOffs);
// The page of the group's set (groups of a set share one page), or -1 when no group has one.
int32_t VLX_STL_SearchMetaPg(const STLPMTDir& d, uint32_t nDgn, uint16_t* pnMetaPOffs);
// Points the group, and every group of its set that has a page, at nMetaPOffs.
void VLX_STL_UpdatePMTDirPOffs(const STLPMTDir& d, uint32_t nDgn, uint16_t nMetaPOffs);
bool VLX_STL_MergeBit(const STLPMTDir& d, uint32_t nDgn);
void VLX_STL_SetMergeBit(const STLPMTDir& d, uint32_t nDgn, bool bSet);
// The cheapest group marked for a merge that is not active (cost 0xFFFF never), or 0xFFFF.
uint32_t VLX_STL_SearchMergeVictimGrp(const STLPMTDir& d, const uint16_t* pActiveDgns, uint32_t nActive);
