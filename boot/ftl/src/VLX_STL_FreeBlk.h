// The free blocks of a zone: the circular free list in the context, garbage collection of
// data-block slots that hold no live data, the parking of surplus free blocks in empty
// slots, and the reservation that compacts log groups until enough blocks are free.
#pragma once

#include "VLX_STL_Zone.h"

#include <cstdint>

// Passes the reservation makes before it reports that no block can be freed.
constexpr uint32_t STL_MAX_RESERVE_PASSES = 64;

uint32_t VLX_STL_NumFBlks(const STLZoneObj* z);
// Erases the block at the head of the free list and takes it; the list is unchanged when
// the erase fails.
VLXResult VLX_STL_GetFreeBlk(STLZoneObj* z, uint32_t* pnVbn, uint32_t* pnEC);
// Appends a block at the tail; the caller has made room (VLX_STL_ReverseGC).
void VLX_STL_AddFreeList(STLZoneObj* z, uint32_t nVbn, uint32_t nEC);
// Free-list slot i counted from the head.
uint32_t VLX_STL_FreeSlot(const STLZoneObj* z, uint32_t i);
uint16_t VLX_STL_FreeVbnAt(const STLZoneObj* z, uint32_t nSlot);
uint32_t VLX_STL_FreeECAt(const STLZoneObj* z, uint32_t nSlot);
void VLX_STL_SetFreeAt(STLZoneObj* z, uint32_t nSlot, uint32_t nVbn, uint32_t nEC);
VLXResult VLX_STL_GC(STLZoneObj* z);
VLXResult VLX_STL_ReverseGC(STLZoneObj* z, uint32_t nNumOfReservedSlots);
VLXResult VLX_STL_ReserveFreeBlks(STLZoneObj* z, uint32_t nNumRsvdFBlks);
