// The root information of a cluster on flash: one page per store, cycling through the four
// root blocks, and the search for the newest copy when the cluster is opened.
#pragma once

#include "VLX_STL_FlashIO.h"
#include "VLX_STL_Meta.h"

// The root information as format starts it, for the cluster's page size.
VLXResult VLX_STL_InitRootInfo(uint32_t nBytesPerVPg, STLRootInfo* pri);
VLXResult VLX_STL_StoreRootInfo(STLFlashIO* io, STLRootInfo* pri);
// The newest confirmed root information, with the next store sent to a fresh root block;
// VLX_STL_UNFORMATTED when there is none.
VLXResult VLX_STL_LoadRootInfo(STLFlashIO* io, STLRootInfo* pri);
