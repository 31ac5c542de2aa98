// What the page writer puts beside user data: the spare words of log and buffer-unit pages,
// the CRC words over a page's data, and the pieces a copy with replaced data is made of.
#pragma once

#include "VLX_STL_FlashIO.h"

#include <cstdint>

void VLX_STL_SetLogSData123(const STLFlashIO* io, uint32_t nLpn, uint32_t nDstVpn, VFLParam* p,
                            uint32_t bConfirmPage);
void VLX_STL_SetBUSData123(const STLFlashIO* io, uint32_t nLpn, uint32_t nNumValidScts, VFLParam* p);
void VLX_STL_InitCRCs(VFLParam* p);
// CRC words of the page to be written: pDst's sectors (nBitmap) are new, the rest come from
// pSrc (null: none, the rest is erased). Source CRC words are reused when bCRCValid.
void VLX_STL_ComputeCRCs(const STLFlashIO* io, const VFLParam* pSrc, VFLParam* pDst, uint32_t bCRCValid);
// The data pieces of a copy-back that writes the parameter's sectors; the flash access adds
// the spare and CRC words.
VLXResult VLX_STL_Convert_ExtParam(const STLFlashIO* io, VFLParam* p);
// The sectors a parked page really holds: those that are not erased with an erased CRC.
uint32_t VLX_STL_HeldSectors(const STLFlashIO* io, const uint8_t* pPage, const uint32_t* pCrcWords);
// A page's data matches the CRC words it carries.
bool VLX_STL_CrcsMatch(const STLFlashIO* io, const uint8_t* pPage, const uint32_t* pCrc);
// Index of the CRC word of 1 KiB unit k on Plexnand devices.
constexpr uint32_t VLX_STL_PlexnandCrcIdx(uint32_t k) { return (k & ~1u) * 2 + (k & 1u); }
