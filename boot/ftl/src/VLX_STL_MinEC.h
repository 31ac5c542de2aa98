// The least-worn blocks of a zone, kept up to date as blocks come and go so that wear
// levelling finds its cold block without visiting every group: per logical area the
// least-worn data block (in the context, with the area that holds the smallest), and per
// eight data groups the least-worn log block among them (a wear-level group in the
// directory header, with the group that holds the smallest).
#pragma once

#include "VLX_STL_Zone.h"

#include <cstdint>

constexpr uint32_t STL_PMT_WLGRP_SIZE = 8, STL_DGNS_PER_WLGRP = 8;
constexpr uint16_t STL_NO_LAN = 0xFFFF;

struct STLPMTWLGrp {
    uint16_t nDgn, nMinVbn;
    uint32_t nMinEC;
};

uint32_t VLX_STL_NumPMTWLGrps(const STLZoneObj* z);
STLPMTWLGrp VLX_STL_GetPMTWLGrp(const STLZoneObj* z, uint32_t nIdx);
// The wear-level group with the smallest count.
uint32_t VLX_STL_MinECPMTIdx(const STLZoneObj* z);
// The area with the least-worn data block (STL_NO_LAN when no slot holds a counted block),
// and an area's least-worn block: its count and slot.
uint32_t VLX_STL_MinECLan(const STLZoneObj* z);
uint32_t VLX_STL_AreaMinEC(const STLZoneObj* z, uint32_t nLan);
uint32_t VLX_STL_AreaMinECIdx(const STLZoneObj* z, uint32_t nLan);

// The current area's minimum and the zone's least-worn area, after a slot of it changed.
void VLX_STL_UpdateBMTMinEC(STLZoneObj* z);
// Group nDgn, in RAM, has a new least-worn log (VLX_STL_RefreshGrpMinEC): its wear-level
// group and the zone's least-worn group follow. A group whose page-map page cannot be
// read counts as holding no logs.
void VLX_STL_UpdatePMTMinEC(STLZoneObj* z, uint32_t nDgn);
// Which wear-level group holds the smallest count.
void VLX_STL_UpdatePMTDirMinECGrp(STLZoneObj* z);
// Every minimum recomputed from the block maps and the log groups, when the zone opens.
void VLX_STL_RebuildMinEC(STLZoneObj* z);
