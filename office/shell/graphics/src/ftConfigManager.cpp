#include "shell_graphics/ftConfigManager.h"

#include <cstring>

namespace {

constexpr const char* kAsianPreset = "Asian_Cache";
constexpr const char* kEnglishPreset = "English_Cache";
constexpr uint8_t kHintFlags = 3;

struct Preset {
    uint32_t glyphBytes;
    uint16_t glyphPerEntry;
    uint32_t bitmapBytes;
    uint8_t mappingOn;
    uint32_t mappingBytes;
    uint32_t advanceBytes;
    uint32_t unhintedBytes;
    uint16_t unhintedPerEntry;
};

constexpr Preset kAsian{807648, 150, 913408, 0, 55296, 368640, 512000, 150};
constexpr Preset kEnglish{358400, 180, 229376, 1, 12288, 55296, 55296, 180};

void Apply(ftConfigManager& c, const Preset& p)
{
    c.glyphCacheOn = 1;
    c.glyphPointsPacked = 1;
    c.glyphCacheBytes = p.glyphBytes;
    c.glyphBytesPerEntry = p.glyphPerEntry;
    c.glyphReserved = 1;
    c.bitmapCacheOn = 1;
    c.bitmapPixelsPacked = 1;
    c.bitmapCacheBytes = p.bitmapBytes;
    c.bitmapBlockBytes = 0;
    c.bitmapLargestBlockSize = 0;
    c.bitmapBlockCount = 0;
    c.mappingCacheOn = p.mappingOn;
    c.mappingCacheBytes = p.mappingBytes;
    c.advanceCacheOn = 0;
    c.advanceCacheBytes = p.advanceBytes;
    c.unhintedCacheOn = 1;
    c.unhintedPointsPacked = 1;
    c.unhintedCacheBytes = p.unhintedBytes;
    c.unhintedBytesPerEntry = p.unhintedPerEntry;
    c.unhintedReserved = 1;
}

}  // namespace

ftConfigManager::ftConfigManager()
{
    FileLoadConfiguration(kAsianPreset);
    hintFlags = kHintFlags;
}

int ftConfigManager::FileLoadConfiguration(const char* preset)
{
    const char* name = preset != nullptr ? preset : "";
    const int asian = std::strcmp(name, kAsianPreset);
    if (asian == 0) {
        Apply(*this, kAsian);
    } else if (std::strcmp(name, kEnglishPreset) == 0) {
        Apply(*this, kEnglish);
    } else {
        glyphCacheOn = unhintedCacheOn = bitmapCacheOn = 1;
    }
    return asian;
}
