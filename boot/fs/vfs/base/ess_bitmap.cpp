#include "fs/ess_bitmap.h"

#include "fs/rz_types.h"

int32_t EssBitmap_GetLowestBitZero(const uint8_t* pBitmap, uint32_t dwSize) {
    for (uint32_t byte = 0; byte < dwSize; ++byte) {
        if (pBitmap[byte] == 0xFF) continue;
        for (uint32_t bit = 0; bit < 8; ++bit)
            if ((pBitmap[byte] & (1u << bit)) == 0) return static_cast<int32_t>(byte * 8 + bit);
    }
    return -6;
}
