#include "fs/ess_bitmap.h"

#include "base/le_bytes.h"

namespace {
constexpr int32_t kNotFound = -6;

struct ByteTables {
    uint8_t lowestZero[256], lowestOne[256], countOne[256];
};

constexpr ByteTables MakeTables()
{
    ByteTables t{};
    for (uint32_t b = 0; b < 256; ++b) {
        uint8_t zero = 8, one = 8, count = 0;
        for (uint8_t bit = 8; bit-- > 0;) {
            if ((b >> bit) & 1u)
                one = bit, ++count;
            else
                zero = bit;
        }
        t.lowestZero[b] = zero;
        t.lowestOne[b] = one;
        t.countOne[b] = count;
    }
    return t;
}

constexpr ByteTables kTables = MakeTables();
const uint8_t* pBitmapLowestBitZero = kTables.lowestZero;
const uint8_t* pBitmapLowestBitOne = kTables.lowestOne;
const uint8_t* pBitmapCountOfBitOne = kTables.countOne;

// Bytes to skip at the start: whole aligned words equal to `skip` (all ones or all zeros).
uint32_t SkipWords(const uint8_t* p, uint32_t dwSize, uint32_t skip)
{
    if ((reinterpret_cast<uintptr_t>(p) & 3u) != 0)
        return 0;
    uint32_t byte = 0;
    while (byte + 4 <= dwSize) {
        if (le32_get(p + byte) != skip)
            break;
        byte += 4;
    }
    return byte;
}

int32_t LowestBit(const uint8_t* p, uint32_t dwSize, uint8_t skipByte, const uint8_t* table)
{
    for (uint32_t byte = SkipWords(p, dwSize, skipByte == 0xFF ? 0xFFFFFFFFu : 0); byte < dwSize; ++byte)
        if (p[byte] != skipByte)
            return static_cast<int32_t>(byte * 8 + table[p[byte]]);
    return kNotFound;
}
}  // namespace

int32_t EssBitmap_GetLowestBitZero(const uint8_t* pBitmap, uint32_t dwSize)
{
    return LowestBit(pBitmap, dwSize, 0xFF, pBitmapLowestBitZero);
}

int32_t EssBitmap_GetLowestBitOne(const uint8_t* pBitmap, uint32_t dwSize)
{
    return LowestBit(pBitmap, dwSize, 0x00, pBitmapLowestBitOne);
}

int32_t EssBitmap_GetCountOfBitOne(const uint8_t* pBitmap, uint32_t dwSize)
{
    int32_t count = 0;
    for (uint32_t byte = 0; byte < dwSize; ++byte)
        count += pBitmapCountOfBitOne[pBitmap[byte]];
    return count;
}
