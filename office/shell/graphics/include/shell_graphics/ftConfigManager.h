// The font caches' sizes and switches, from one of two presets.
#pragma once

#include <cstdint>

class ftConfigManager {
public:
    // Applies "Asian_Cache" and the hint flags 3.
    ftConfigManager();
    // 0 when `preset` is "Asian_Cache", else the comparison's result; "English_Cache" applies
    // its own sizes and any other name only turns the three outline and bitmap caches on.
    int FileLoadConfiguration(const char* preset);
    // From the configuration service's "FONT_SETTING" section: the preset "CACHE_TYPE" names
    // and the three cache switches; the preset "Asian_Cache" (saved) when `useStored` is 0 or
    // the section has none.
    void LoadConfiguration(int useStored);
    // Writes "Asian_Cache" and the three switches, stopping at the first key that fails.
    void SaveConfiguration();

    uint8_t glyphCacheOn = 0;
    uint8_t glyphPointsPacked = 0;
    uint32_t glyphCacheBytes = 0;
    uint16_t glyphBytesPerEntry = 0;
    uint8_t glyphReserved = 0;
    uint8_t bitmapCacheOn = 0;
    uint8_t bitmapPixelsPacked = 0;
    uint32_t bitmapCacheBytes = 0;
    uint32_t bitmapBlockBytes = 0;
    uint16_t bitmapLargestBlockSize = 0;
    uint16_t bitmapBlockCount = 0;
    uint8_t mappingCacheOn = 0;
    uint32_t mappingCacheBytes = 0;
    uint8_t advanceCacheOn = 0;
    uint32_t advanceCacheBytes = 0;
    uint8_t unhintedCacheOn = 0;
    uint8_t unhintedPointsPacked = 0;
    uint32_t unhintedCacheBytes = 0;
    uint16_t unhintedBytesPerEntry = 0;
    uint8_t unhintedReserved = 0;
    uint8_t hintFlags = 0;
};
