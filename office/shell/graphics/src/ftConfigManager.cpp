#include "shell_graphics/ftConfigManager.h"

#include <cstring>
#include <utility>

#include "common/component.h"
#include "framework/palConfiguration.h"

namespace {

constexpr const char* kAsianPreset = "Asian_Cache";
constexpr const char* kEnglishPreset = "English_Cache";
constexpr uint8_t kHintFlags = 3;
constexpr const char* kSection = "FONT_SETTING";
constexpr const char* kCacheTypeKey = "CACHE_TYPE";
constexpr int32_t kPresetNameBytes = 64;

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

void ftConfigManager::LoadConfiguration(int useStored)
{
    efIConfiguration* settings = palConfiguration::Instance();
    char preset[kPresetNameBytes + 1] = {};
    int32_t length = kPresetNameBytes;
    palAcessRight* key = nullptr;
    const bool named = useStored != 0 && settings != nullptr &&
                       common::Succeeded(settings->GetAccessRight(kSection, kCacheTypeKey, &key)) &&
                       common::Succeeded(settings->GetValue(key, kConfigString, preset, &length)) && preset[0] != '\0';
    if (!named) {
        FileLoadConfiguration(kAsianPreset);
        SaveConfiguration();
        return;
    }
    preset[kPresetNameBytes] = '\0';
    FileLoadConfiguration(preset);
    struct Switch {
        const char* key;
        uint8_t* value;
    };
    const Switch switches[] = {{"USE_GLYPH_CACHE", &glyphCacheOn},
                               {"USE_NOHINT_GLYPH_CACHE", &unhintedCacheOn},
                               {"USE_BITMAP_CACHE", &bitmapCacheOn}};
    bool save = false;
    for (const Switch& s : switches) {
        palAcessRight* right = nullptr;
        if (!common::Succeeded(settings->GetAccessRight(kSection, s.key, &right))) {
            continue;
        }
        uint8_t value = *s.value;
        int32_t size = 1;
        if (common::Succeeded(settings->GetValue(right, kConfigBoolean, &value, &size))) {
            *s.value = value;
        } else {
            save = true;
        }
    }
    hintFlags = kHintFlags;
    if (save) {
        SaveConfiguration();
    }
}

void ftConfigManager::SaveConfiguration()
{
    efIConfiguration* settings = palConfiguration::Instance();
    if (settings == nullptr) {
        return;
    }
    palAcessRight* right = nullptr;
    if (!common::Succeeded(settings->GetAccessRight(kSection, kCacheTypeKey, &right)) ||
        !common::Succeeded(
            settings->SetValue(right, kConfigString, kAsianPreset, static_cast<int32_t>(std::strlen(kAsianPreset))))) {
        return;
    }
    const std::pair<const char*, uint8_t> switches[] = {{"USE_GLYPH_CACHE", glyphCacheOn},
                                                        {"USE_NOHINT_GLYPH_CACHE", unhintedCacheOn},
                                                        {"USE_BITMAP_CACHE", bitmapCacheOn}};
    for (const auto& [name, value] : switches) {
        if (!common::Succeeded(settings->GetAccessRight(kSection, name, &right)) ||
            !common::Succeeded(settings->SetValue(right, kConfigBoolean, &value, 1))) {
            return;
        }
    }
}
