// Helpers every part of the sector translation layer shares: CRC-32, zero-bit counts for
// the confirm words, sector bitmaps, page-type fields and the 64-bit ages of meta records.
#pragma once

#include "ftl/VLX_STL.h"

#include <cstdint>

constexpr uint32_t TRUE32 = 1, FALSE32 = 0;

// Page-type field: kind of page in bits 4-7, zone in bits 0-3, code in bits 8-15.
constexpr uint32_t TF_LOG = 0, TF_BU = 1, TF_META = 2;
constexpr uint32_t MT_ROOT = 1, MT_HEADER = 2, MT_BMT = 4, MT_PMT = 8;
constexpr uint32_t MIDLSB = 1, ENDLSB = 2, MIDMSB = 4, ENDMSB = 8;

// The CRC of 512 bytes of 0xFF: what an erased sector carries.
constexpr uint32_t STL_ERASED_SECTOR_CRC = 0xBD7BC39Fu;

uint32_t VLX_STL_CalcCRC32(const uint8_t* pBuf, uint32_t nSize);
uint32_t VLX_STL_GetZBC(const uint8_t* pBuf, uint32_t nCntSize);

uint32_t VLX_STL_SetSBitmap(uint32_t nLsn, uint32_t nSectors, uint32_t nSecPerVPg);
uint32_t VLX_STL_MarkSBitmap(uint32_t nSrcBitmap);
uint32_t VLX_STL_MakeCompSBitmap(uint32_t nSrcBitmap);
uint32_t VLX_STL_GetShiftBit(uint32_t n);
// Pages one burst program may take: what the scratch page allows, and always at least one.
uint32_t VLX_STL_MaxWriteReq(uint32_t nTempPgBufSize, uint32_t nSecPerSBlk);

uint16_t VLX_STL_SetPTF(uint32_t nZoneID, uint32_t nTypeField, uint32_t nMetaType, uint32_t nLSBOrMSB,
                        uint32_t nValue);
// A 16-bit value stored with its complement below it, as page-type fields and page markers are.
constexpr uint32_t VLX_STL_PairWord(uint16_t v) { return uint32_t(v) << 16 | (~uint32_t(v) & 0xFFFFu); }
constexpr bool VLX_STL_IsPairWord(uint32_t w) { return (w >> 16) == (~w & 0xFFFFu); }

// Ages of root information, directory headers and contexts: 64 bits that count down from
// all ones, so the newest copy has the smallest age.
struct STLAge {
    uint32_t nHigh;
    uint32_t nLow;
};
constexpr STLAge STL_AGE_INIT = {0xFFFFFFFFu, 0xFFFFFFFFu};
constexpr uint64_t VLX_STL_AgeValue(STLAge a) { return uint64_t(a.nHigh) << 32 | a.nLow; }
void VLX_STL_DecAge(STLAge* pAge);
// True when a copy of age `cand` should replace the chosen copy of age `chosen`: it is at
// least as new. On equal ages the later candidate wins.
constexpr bool VLX_STL_AgeNotOlder(STLAge cand, STLAge chosen)
{
    return VLX_STL_AgeValue(cand) <= VLX_STL_AgeValue(chosen);
}
