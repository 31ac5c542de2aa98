// Format of a cluster: root information, and per zone an erased meta area with the first
// directory header and the block map of every logical area.
#pragma once

#include "VLX_STL_Zone.h"

// Erase counts the format gives each block of the cluster, by block number.
struct STLFmtECs {
    uint32_t nAvg;
    uint32_t nNum;
    const uint32_t* pnECnt;
    uint32_t Of(uint32_t nVbn) const { return nVbn < nNum && pnECnt ? pnECnt[nVbn] & 0x7FFFFFFFu : nAvg; }
};
STLFmtECs VLX_STL_FmtECsOf(const VLXStlFmtInfo& fi);

// aBlks: blocks of each zone, the four root blocks counted in zone 0's.
VLXResult VLX_STL_FormatCluster(STLClstObj* c, uint32_t nNumZone, const uint32_t* aBlks, const STLFmtECs& ec);
