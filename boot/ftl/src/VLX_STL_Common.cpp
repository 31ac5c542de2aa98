#include "VLX_STL_Internal.h"

#include <array>
#include <bit>
#include <cstddef>

namespace {

using CrcTables = std::array<std::array<uint32_t, 256>, 4>;

// Table k advances the CRC over a byte followed by k zero bytes, so four bytes fold at once.
constexpr CrcTables MakeCrcTables()
{
    CrcTables t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
        for (std::size_t k = 1; k < 4; ++k)
            t[k][n] = t[0][t[k - 1][n] & 0xFFu] ^ (t[k - 1][n] >> 8);
    return t;
}

constexpr CrcTables kCrc = MakeCrcTables();

constexpr uint32_t CrcByte(uint32_t c, uint8_t b) { return kCrc[0][(c ^ b) & 0xFFu] ^ (c >> 8); }

bool Aligned4(const uint8_t* p) { return (reinterpret_cast<uintptr_t>(p) & 3u) == 0; }

}  // namespace

uint32_t VLX_STL_CalcCRC32(const uint8_t* pBuf, uint32_t nSize)
{
    uint32_t c = 0xFFFFFFFFu;
    for (; nSize != 0 && !Aligned4(pBuf); --nSize)
        c = CrcByte(c, *pBuf++);
    for (; nSize >= 4; nSize -= 4, pBuf += 4) {
        c ^= le32_get(pBuf);
        c = kCrc[3][c & 0xFFu] ^ kCrc[2][(c >> 8) & 0xFFu] ^ kCrc[1][(c >> 16) & 0xFFu] ^ kCrc[0][c >> 24];
    }
    for (; nSize != 0; --nSize)
        c = CrcByte(c, *pBuf++);
    return ~c;
}

uint32_t VLX_STL_GetZBC(const uint8_t* pBuf, uint32_t nCntSize)
{
    uint32_t nZeros = 0;
    for (; nCntSize != 0 && !Aligned4(pBuf); --nCntSize)
        nZeros += 8 - uint32_t(std::popcount(uint32_t(*pBuf++)));
    for (; nCntSize >= 4; nCntSize -= 4, pBuf += 4)
        nZeros += 32 - uint32_t(std::popcount(le32_get(pBuf)));
    for (; nCntSize != 0; --nCntSize)
        nZeros += 8 - uint32_t(std::popcount(uint32_t(*pBuf++)));
    return nZeros;
}

uint32_t VLX_STL_SetSBitmap(uint32_t nLsn, uint32_t nSectors, uint32_t nSecPerVPg)
{
    if (nSectors == 0)
        return 0;
    const uint32_t nFirst = nLsn % nSecPerVPg;
    const uint64_t nRun = (nSectors >= 32) ? 0xFFFFFFFFull : ((1ull << nSectors) - 1);
    return uint32_t(nRun << nFirst);
}

uint32_t VLX_STL_MakeCompSBitmap(uint32_t nSrcBitmap)
{
    if (nSrcBitmap == 0)
        return 0;
    const uint32_t nLow = uint32_t(std::countr_zero(nSrcBitmap));
    const uint32_t nHigh = 31 - uint32_t(std::countl_zero(nSrcBitmap));
    const uint64_t nRun = (2ull << (nHigh - nLow)) - 1;
    return uint32_t(nRun << nLow);
}

uint32_t VLX_STL_MarkSBitmap(uint32_t nSrcBitmap)
{
    if (nSrcBitmap == 0)
        return 0;
    const uint32_t nHigh = 31 - uint32_t(std::countl_zero(nSrcBitmap));
    const uint32_t nBelow = uint32_t((1ull << nHigh) - 1);
    return nBelow & ~nSrcBitmap;
}

uint32_t VLX_STL_MaxWriteReq(uint32_t nTempPgBufSize, uint32_t nSecPerSBlk)
{
    // With large units the quotient is 0, and a burst of no pages would fail every write.
    const uint32_t n = nTempPgBufSize / (28 * nSecPerSBlk);
    return n == 0 ? 1 : n;
}

uint32_t VLX_STL_GetShiftBit(uint32_t n) { return n <= 1 ? 0 : 31 - uint32_t(std::countl_zero(n)); }

uint16_t VLX_STL_SetPTF(uint32_t nZoneID, uint32_t nTypeField, uint32_t nMetaType, uint32_t nLSBOrMSB, uint32_t nValue)
{
    switch (nTypeField) {
        case TF_LOG: return uint16_t(nZoneID | 0x10u | (nLSBOrMSB << 8));
        case TF_BU: return uint16_t(nZoneID | 0x20u | ((nValue & 0xFFFFFFu) << 8));
        case TF_META: return uint16_t(nZoneID | 0x40u | (nMetaType << 8));
        default: return 0xFFFF;
    }
}

void VLX_STL_DecAge(STLAge* pAge)
{
    if (pAge->nLow == 0)
        --pAge->nHigh;
    --pAge->nLow;
}
