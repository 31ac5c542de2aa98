// The work of one zone for a request: write, read and delete of a run of zone sectors, and
// the helpers the three share.
#pragma once

#include "VLX_STL_Zone.h"

#include <cstdint>

VLXResult VLX_STL_WriteZone(STLZoneObj* z, uint32_t nLsn, uint32_t nNumOfScts, const uint8_t* pBuf);
VLXResult VLX_STL_ReadZone(STLZoneObj* z, uint32_t nLsn, uint32_t nNumOfScts, uint8_t* pBuf);
VLXResult VLX_STL_DeleteZone(STLZoneObj* z, uint32_t nLsn, uint32_t nNumOfScts);

// The sectors of a request that fall in logical page nLpn: first sector and count.
struct STLPageScts {
    uint32_t nFirst, nCount;
    bool Whole(uint32_t nSecPerVPg) const { return nFirst == 0 && nCount == nSecPerVPg; }
    uint32_t Bitmap() const { return ((nCount >= 32 ? 0u : 1u << nCount) - 1u) << nFirst; }
};
STLPageScts VLX_STL_PageScts(const RBWDevInfo& d, uint32_t nLsn, uint32_t nNumOfScts, uint32_t nLpn);
// Reads the newest copy of a logical page whole into pPage (0xFF when it holds no data),
// the sectors parked in the buffer unit over the older copy.
VLXResult VLX_STL_ReadWholePage(STLZoneObj* z, uint32_t nLpn, uint8_t* pPage);
// Reads one page with its spare and CRC words; VLX_STL_CLEAN_PAGE when it is erased.
VLXResult VLX_STL_ReadPageWithSpare(STLZoneObj* z, uint32_t nVpn, uint8_t* pPage, VFLParam* p, VFLExtParam* x);
// Writes a whole page image of nLpn into its group's log as a confirm page.
VLXResult VLX_STL_WriteLogPage(STLZoneObj* z, uint32_t nLpn, const uint8_t* pPage);
// Compacts every log group of the zone down to one log.
VLXResult VLX_STL_DefragmentZone(STLZoneObj* z);
