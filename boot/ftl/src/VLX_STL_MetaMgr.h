// The meta manager of a zone: new copies of the block map with the context and of a
// page-map page with the context, appended to the meta block that holds the current
// directory header; a new header when that block is full, and the move of live meta pages
// out of an old meta block so that it can be used again.
#pragma once

#include "VLX_STL_Zone.h"

#include <cstdint>

// Makes sure nPgs meta pages can be written to the header block now.
VLXResult VLX_STL_ReserveMetaPgs(STLZoneObj* z, uint32_t nPgs);
// The block map of the current logical area with the context.
VLXResult VLX_STL_StoreBMTCtx(STLZoneObj* z);
// The page-map page of nDgn's set with the context.
VLXResult VLX_STL_StorePMTCtx(STLZoneObj* z, uint32_t nDgn);
// Points the page-map directory of every group in the set's slots at nMetaPOffs, with the
// cost of the group as the slot holds it (the slots' emptiest-log fields are refreshed).
void VLX_STL_PointPMTSet(STLZoneObj* z, uint32_t nDgn, uint8_t* pSlots, uint16_t nMetaPOffs);
// Opens the next idle meta block with a new directory header.
VLXResult VLX_STL_StoreDirHeader(STLZoneObj* z);
// Bookkeeping after a meta page moved from nOld to nNew (NULL_POFFSET: none before).
void VLX_STL_UpdateValidPgCnt(STLZoneObj* z, uint16_t nOld, uint16_t nNew);
// Meta blocks with no live page that are not yet idle become idle.
void VLX_STL_CollectIdleMetaBlks(STLZoneObj* z);
// Reads a meta page into the meta page buffer: its spare type (0 when the page is erased,
// 0xFFFF when the read failed, *pr the read's status) and *pbValid when its records confirm.
uint32_t VLX_STL_ReadMetaPage(STLZoneObj* z, uint32_t nVpn, bool* pbValid, VLXResult* pr);
// Where the context lies in a meta page of spare type nType.
uint32_t VLX_STL_CtxOffsetIn(const STLZoneObj* z, uint32_t nType);
uint32_t VLX_STL_MetaVpn(const STLZoneObj* z, uint16_t nMetaPOffs);
