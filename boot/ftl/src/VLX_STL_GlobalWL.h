// Wear levelling across the zones of a cluster: a worn free block of one zone changes
// places with a cold free block of another. The exchange is noted in zone 0's context
// before either free list changes on flash, so that an open after a power loss can finish
// it in the zone whose stored list does not show it yet.
#pragma once

#include "VLX_STL_Zone.h"

#include <cstdint>

constexpr uint16_t STL_GWL_IN_PROGRESS = 1, STL_GWL_DONE = 2, STL_GWL_NONE = 0xFFFF;

// Free-list slot nSlot1 of z1 and slot nSlot2 of z2 change blocks.
VLXResult VLX_STL_ExchangeFreeBlks(STLZoneObj* z1, uint32_t nSlot1, STLZoneObj* z2, uint32_t nSlot2);
// Finishes an exchange that zone 0's context shows in progress; nNumZone zones are open.
VLXResult VLX_STL_RecoverGWLInfo(STLZoneObj* z0, uint32_t nNumZone);
