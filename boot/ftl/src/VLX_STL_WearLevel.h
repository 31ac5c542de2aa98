// Wear levelling: a free block worn well past the coldest block of the cluster changes
// places with it (across zones through an exchange of free blocks), so that blocks that
// hold static data take their share of erases; and a meta block worn past the least-worn
// free block is swapped with that free block.
#pragma once

#include "VLX_STL_Zone.h"

// Levels the first nNum free blocks of the list against the cluster's coldest block.
VLXResult VLX_STL_WearLevelFreeBlk(STLZoneObj* z, uint32_t nNum);
// Before a header opens meta block nIdx: swaps it with the least-worn free block when it is
// worn more than half the threshold past it; true when it did.
bool VLX_STL_WearLevelMetaBlk(STLZoneObj* z, uint32_t nIdx);
