// Where a virtual page lives: way, device, die, unit and page in the block.
#pragma once

#include "VLX_BML_Internal.h"

struct VAddr {
    uint32_t nWay, nDie, nDev, nPg, nVun;
};

VAddr DecodeVpn(const BmlVolCxt* pstVol, uint32_t nVol, uint32_t nVpn);
// Volume number, open volume and a page range inside the volume.
VLXResult CheckRange(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs);
