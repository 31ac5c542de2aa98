#include <cstring>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"

namespace {

// Each bit of a 1-bit row as its palette colour; the index `keyed` (or none: -1) as the
// engine's transparent colour.
void WidenTo16(const DibLayout& source, const DibLayout& target, int keyed)
{
    uint16_t colors[2] = {DibPaletteColor565(source, 0), DibPaletteColor565(source, 1)};
    if (keyed >= 0) {
        colors[keyed] = kEngineTransparent565;
    }
    for (int32_t y = 0; y < source.height; ++y) {
        uint8_t* out = target.pixels + static_cast<size_t>(y) * target.rowSize;
        for (int32_t x = 0; x < source.width; ++x) {
            StorePixel16(out + 2 * static_cast<size_t>(x), colors[DibIndexAt(source, x, y)]);
        }
    }
}

// Each bit as a nibble, the first pixel in the high one.
void WidenTo4(const DibLayout& source, const DibLayout& target)
{
    std::memset(target.pixels, 0, target.rowSize * static_cast<size_t>(target.height));
    for (int32_t y = 0; y < source.height; ++y) {
        uint8_t* out = target.pixels + static_cast<size_t>(y) * target.rowSize;
        for (int32_t x = 0; x < source.width; ++x) {
            out[x >> 1] |= static_cast<uint8_t>(DibIndexAt(source, x, y) << ((x & 1) != 0 ? 0 : 4));
        }
    }
}

// The two entries of a 1-bit palette (a one-entry palette repeats entry 0).
void CopyTwoEntries(const DibLayout& source, uint8_t* palette)
{
    for (uint32_t i = 0; i < 2; ++i) {
        std::memcpy(palette + 4 * i, source.palette + 4 * (i < source.paletteEntries ? i : 0), 4);
    }
}

}  // namespace

_tBITMAPINFOHEADER* ChangeImageToSystemColorDepth(const _tBITMAPINFOHEADER* dib, uint32_t* transparent, int depth)
{
    DibLayout source;
    if (!ReadDibLayout(dib, &source) || source.bits != 1 || (depth != 16 && depth != 4)) {
        return nullptr;
    }
    _tBITMAPINFOHEADER* made = MakeDeviceDIB(source.width, source.height, depth);
    DibLayout target;
    if (made == nullptr || !ReadDibLayout(made, &target)) {
        return made;
    }
    if (depth == 4) {
        std::memset(target.palette, 0, 4 * static_cast<size_t>(target.paletteEntries));
        CopyTwoEntries(source, target.palette);
        WidenTo4(source, target);
        return made;
    }
    int keyed = -1;
    if (transparent != nullptr && TransparentColorKind(*transparent) == TransparentKind::PaletteIndex) {
        keyed = static_cast<int>(TransparentIndex(*transparent) & 1);
        *transparent = TransparentRgb565Word(kEngineTransparent565);
    }
    WidenTo16(source, target, keyed);
    return made;
}

void MoveShiftBits(uint8_t* target, const uint8_t* source, int32_t length, int shift, int32_t sourceLength)
{
    if (target == nullptr || source == nullptr || length <= 0 || shift < 0 || shift > 7) {
        return;
    }
    auto at = [&](int32_t i) -> uint32_t { return i < sourceLength ? source[i] : 0; };
    for (int32_t i = 0; i < length; ++i) {
        uint32_t next = shift == 0 ? 0 : at(i + 1) >> (8 - shift);
        target[i] = static_cast<uint8_t>(at(i) << shift | next);
    }
}
