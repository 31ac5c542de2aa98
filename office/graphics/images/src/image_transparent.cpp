#include "images/image_transparent.h"

#include "graphics/dib.h"

namespace {

constexpr uint8_t kClearEntryGrey = 240;

// Whether palette entry `entry` (blue, green, red) has the colour of `word`.
bool EntryHasColor(const uint8_t* entry, uint32_t word)
{
    if (TransparentColorKind(word) == TransparentKind::Rgb565) {
        return RGBQuadTo16Bit(entry) == ColorWordTo565(word);
    }
    return entry[2] == (word & 0xFF) && entry[1] == ((word >> 8) & 0xFF) && entry[0] == ((word >> 16) & 0xFF);
}

int FirstEntryWithColor(const DibLayout& layout, uint32_t word)
{
    for (uint32_t i = 0; i < layout.paletteEntries; ++i) {
        if (EntryHasColor(layout.palette + 4 * i, word)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void KeyPixelsOfColor(const DibLayout& layout, uint32_t* word)
{
    uint16_t key = ColorWordTo565(*word);
    for (int32_t y = 0; y < layout.height; ++y) {
        uint8_t* p = layout.pixels + static_cast<size_t>(y) * layout.rowSize;
        for (int32_t x = 0; x < layout.width; ++x, p += 2) {
            if (LoadPixel16(p) == key) {
                StorePixel16(p, kEngineTransparent565);
            }
        }
    }
    *word = TransparentRgb565Word(kEngineTransparent565);
}

void ClearEntriesOfColor(_tBITMAPINFOHEADER* dib, const DibLayout& layout, uint32_t* word)
{
    int first = -1;
    for (uint32_t i = 0; i < layout.paletteEntries; ++i) {
        uint8_t* entry = layout.palette + 4 * i;
        if (!EntryHasColor(entry, *word)) {
            continue;
        }
        entry[0] = entry[1] = entry[2] = kClearEntryGrey;
        if (first < 0) {
            first = static_cast<int>(i);
        } else {
            TranslateColor(dib, static_cast<int>(i), first);
        }
    }
    if (first >= 0) {
        *word = TransparentIndexWord(static_cast<uint32_t>(first));
    }
}

}  // namespace

void TranslateColor(_tBITMAPINFOHEADER* dib, int from, int to)
{
    DibLayout layout;
    if (!ReadDibLayout(dib, &layout) || (layout.bits != 8 && layout.bits != 4) || from == to) {
        return;
    }
    for (int32_t y = 0; y < layout.height; ++y) {
        uint8_t* row = layout.pixels + static_cast<size_t>(y) * layout.rowSize;
        if (layout.bits == 8) {
            for (int32_t x = 0; x < layout.width; ++x) {
                if (row[x] == from) {
                    row[x] = static_cast<uint8_t>(to);
                }
            }
            continue;
        }
        for (int32_t x = 0; x < layout.width; ++x) {
            uint8_t& byte = row[x >> 1];
            int shift = (x & 1) != 0 ? 0 : 4;
            if (((byte >> shift) & 15) == from) {
                byte = static_cast<uint8_t>((byte & ~(15 << shift)) | ((to & 15) << shift));
            }
        }
    }
}

void MakeTransparent(_tBITMAPINFOHEADER* dib, uint32_t* word, int32_t newIndex)
{
    DibLayout layout;
    if (word == nullptr || *word == kNoTransparentColor || !ReadDibLayout(dib, &layout)) {
        return;
    }
    bool palette = layout.bits <= 8;
    if (newIndex == -1) {
        if (!palette && layout.bits == 16) {
            KeyPixelsOfColor(layout, word);
        } else if (palette && TransparentColorKind(*word) != TransparentKind::PaletteIndex) {
            ClearEntriesOfColor(dib, layout, word);
        }
        return;
    }
    if (!palette) {
        return;
    }
    if (TransparentColorKind(*word) != TransparentKind::PaletteIndex) {
        int entry = FirstEntryWithColor(layout, *word);
        int target = static_cast<int>(TransparentIndex(static_cast<uint32_t>(newIndex)) & ((1u << layout.bits) - 1));
        if (entry >= 0) {
            TranslateColor(dib, entry, target);
        }
    }
    *word = static_cast<uint32_t>(newIndex);
}
