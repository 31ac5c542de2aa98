// Which log groups a zone holds in RAM: the active list (groups being written, whose RAM
// copy runs ahead of the flash), the cache of inactive groups (copies of what the flash
// holds), and the one page-map page last read. Every other group is read from its
// page-map page when it is needed.
#pragma once

#include "VLX_STL_Zone.h"

#include <cstdint>

// A log group of the zone's shape over a buffer.
STLLogGrpView VLX_STL_LogGrpViewOver(const STLZoneObj* z, uint8_t* p);

// The group as the zone knows it: the active or cached copy, else the flash's copy in the
// page-map page (an empty group when it has none). A failing page-map read is returned.
// The view is for looking only: a group is changed after VLX_STL_LoadLogGrp.
VLXResult VLX_STL_PeekLogGrp(STLZoneObj* z, uint32_t nDgn, STLLogGrpView* pg);
// As the peek; a group whose page-map page cannot be read looks empty.
STLLogGrpView VLX_STL_GrpView(const STLZoneObj* z, uint32_t nDgn);
// Brings the group into RAM to be changed: the active copy, or the cached one (moved to the
// head of the cache), or a copy of the flash's put at the head of the cache (the cache's
// tail, a copy of what the flash holds, is dropped when the cache is full).
VLXResult VLX_STL_LoadLogGrp(STLZoneObj* z, uint32_t nDgn);
// Makes the page-map page of nDgn's set the one held in RAM.
VLXResult VLX_STL_LoadPMT(STLZoneObj* z, uint32_t nDgn);
// The set's page as the store that wrote it built it.
void VLX_STL_SetPMTPage(STLZoneObj* z, uint32_t nDgn, const uint8_t* pSlots);
// The group's copy in RAM (active or cached), or null.
uint8_t* VLX_STL_GrpInRAM(const STLZoneObj* z, uint32_t nDgn);

// Brings group nDgn to the head of the active list; the caller has made room.
VLXResult VLX_STL_NewActLogGrp(STLZoneObj* z, uint32_t nDgn);
// The group leaves the active list; its copy goes to the head of the inactive cache.
void VLX_STL_InsertIntoInaLogGrpCache(STLZoneObj* z, uint32_t nDgn);
bool VLX_STL_IsActGrp(const STLZoneObj* z, uint32_t nDgn);
// An active group becomes the most recently written.
void VLX_STL_TouchActGrp(STLZoneObj* z, uint32_t nDgn);
// The least recently written active group other than nSelfDgn (the only one when the list
// holds one), or STL_NO_DGN.
uint32_t VLX_STL_SelectVictimLogGrp(const STLZoneObj* z, uint32_t nSelfDgn);
// Both lists empty, nothing cached.
void VLX_STL_ResetLogGrpLists(STLZoneObj* z);
