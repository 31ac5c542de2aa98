// The buffer unit of a zone: a partial page that would break a sequential log is parked
// in the zone's buffer block instead, and moved into its log later. The last page written
// to the buffer block tells open what is parked: a parked page, or an empty page written
// when the parked page was superseded, so that a stale page never comes back.
#pragma once

#include "VLX_STL_LogGrp.h"
#include "VLX_STL_Zone.h"

#include <cstdint>

inline bool VLX_STL_BUIsDirty(const STLZoneObj* z) { return z->stBU.nBufState == STL_BUFSTATE_DIRTY; }
// The unit holds a page of nLpn / of data group nDgn.
bool VLX_STL_BUHolds(const STLZoneObj* z, uint32_t nLpn);
bool VLX_STL_BUHoldsGrp(const STLZoneObj* z, uint32_t nDgn);

// The sectors nBitmap of nLpn go to the buffer block rather than to log nLog: when they
// touch the parked sectors of the same page, or when they end before the page does in a
// request of at least a page and the log would otherwise stop being sequential.
bool VLX_STL_DetermineBufferWrite(const STLZoneObj* z, const STLLogGrpView& g, uint32_t nLog, uint32_t nLpn,
                                  uint32_t nBitmap, uint32_t nTrTotalSize);
// Parks sectors nBitmap of nLpn (pData holds the page from the first of them on), with the sectors
// of the page parked before and those of the older copy below the highest of them.
VLXResult VLX_STL_ParkPage(STLZoneObj* z, uint32_t nLpn, uint32_t nBitmap, const uint8_t* pData);
// Copies the parked sectors of nLpn over a page image.
VLXResult VLX_STL_ReadBufferedScts(STLZoneObj* z, uint32_t nLpn, uint8_t* pPage);
// Moves the parked page into its log as a confirm page. With bMarkClean the buffer block
// then records that nothing is parked; without it the caller renews the buffer block.
VLXResult VLX_STL_FlushBufferPage(STLZoneObj* z, bool bMarkClean);
// A log write of the parked page superseded it.
VLXResult VLX_STL_BUSuperseded(STLZoneObj* z);

// Nothing is parked (RAM only).
void VLX_STL_BUInvalidate(STLZoneObj* z);
// Open: what the buffer block holds, before the active logs are scanned; after the scan,
// the parked sectors and, unless the cluster is locked, the page moved into its log.
VLXResult VLX_STL_ScanBufferBlk(STLZoneObj* z);
VLXResult VLX_STL_RecoverBufferUnit(STLZoneObj* z, bool bLocked);
// Close: the parked page into its log and a fresh buffer block.
VLXResult VLX_STL_CloseBufferUnit(STLZoneObj* z);
