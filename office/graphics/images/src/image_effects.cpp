#include "images/image_effects.h"

#include <algorithm>
#include <cmath>

#include "graphics/dib.h"
#include "images/octree.h"

namespace {

// Applies `change` (blue, green, red bytes in place) to every 16-bit pixel or palette
// entry the key spares. Palette DIBs change their entries only, never the indexes.
template <class Change>
void ForEachColor(_tBITMAPINFOHEADER* dib, uint32_t key, Change change)
{
    DibLayout layout;
    if (!ReadDibLayout(dib, &layout)) {
        return;
    }
    ColorKey k = ResolveColorKey(key, layout.bits);
    if (layout.bits <= 8) {
        bool colorKey = key != kNoTransparentColor && TransparentColorKind(key) != TransparentKind::PaletteIndex;
        for (uint32_t i = 0; i < layout.paletteEntries; ++i) {
            uint8_t* entry = layout.palette + 4 * i;
            bool spared =
                (k.active && k.byIndex && k.index == i) || (colorKey && RGBQuadTo16Bit(entry) == ColorWordTo565(key));
            if (!spared) {
                change(entry);
            }
        }
        return;
    }
    if (layout.bits != 16) {
        return;
    }
    for (int32_t y = 0; y < layout.height; ++y) {
        uint8_t* p = layout.pixels + static_cast<size_t>(y) * layout.rowSize;
        for (int32_t x = 0; x < layout.width; ++x, p += 2) {
            uint16_t v = LoadPixel16(p);
            if (k.active && !k.byIndex && v == k.color565) {
                continue;
            }
            uint8_t bgr[3];
            WordToRGB(bgr, v);
            change(bgr);
            StorePixel16(p, static_cast<uint16_t>(((bgr[2] >> 3) << 11) | ((bgr[1] >> 2) << 5) | (bgr[0] >> 3)));
        }
    }
}

int Luminance(const uint8_t* bgr) { return 30 * bgr[2] + 59 * bgr[1] + 11 * bgr[0]; }

bool Is16Bit(const _tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    return ReadDibLayout(dib, &layout) && layout.bits == 16;
}

}  // namespace

void ContrastBrightImage(_tBITMAPINFOHEADER* dib, int contrast, int brightness, uint32_t key)
{
    int b = std::clamp(brightness, -100, 100) * 192 / 100;
    int c = std::clamp(contrast, -100, 100) * 192 / 100;
    double slope = c < 0 ? (c + 256) / 256.0 : 256.0 / (256 - c);
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) {
        table[i] =
            static_cast<uint8_t>(std::clamp(b + static_cast<int>((256 - 256 * slope) * 0.5 + slope * i), 0, 255));
    }
    ForEachColor(dib, key, [&](uint8_t* bgr) {
        for (int ch = 0; ch < 3; ++ch) {
            bgr[ch] = table[bgr[ch]];
        }
    });
}

void InvertImage(_tBITMAPINFOHEADER* dib, uint32_t key)
{
    DibLayout layout;
    if (!ReadDibLayout(dib, &layout) || layout.bits != 16) {
        return;
    }
    bool keyed = key != kNoTransparentColor && static_cast<int32_t>(key) >= 0;
    uint16_t k = keyed ? ColorWordTo565(key) : 0;
    for (int32_t y = 0; y < layout.height; ++y) {
        uint8_t* p = layout.pixels + static_cast<size_t>(y) * layout.rowSize;
        for (int32_t x = 0; x < layout.width; ++x, p += 2) {
            uint16_t v = LoadPixel16(p);
            if (!keyed || v != k) {
                StorePixel16(p, static_cast<uint16_t>(~v));
            }
        }
    }
}

void MakeGrayImage(_tBITMAPINFOHEADER* dib, uint32_t key)
{
    ForEachColor(dib, key, [](uint8_t* bgr) {
        auto grey = static_cast<uint8_t>(Luminance(bgr) / 100);
        bgr[0] = bgr[1] = bgr[2] = grey;
    });
}

void MakeBlackWhiteImage(_tBITMAPINFOHEADER* dib, uint32_t key)
{
    ForEachColor(dib, key, [](uint8_t* bgr) {
        uint8_t level = Luminance(bgr) >= 12800 ? 255 : 0;
        bgr[0] = bgr[1] = bgr[2] = level;
    });
}

void WaterMarkImage(_tBITMAPINFOHEADER* dib, uint32_t)
{
    if (!Is16Bit(dib)) {
        return;
    }
    ForEachColor(dib, kNoTransparentColor, [](uint8_t* bgr) {
        for (int ch = 0; ch < 3; ++ch) {
            bgr[ch] = static_cast<uint8_t>((bgr[ch] >> 3) | 0xE0);
        }
    });
}

void ColorShift(_tBITMAPINFOHEADER* dib, int red, int green, int blue, uint32_t key)
{
    ForEachColor(dib, key, [&](uint8_t* bgr) {
        bgr[2] = static_cast<uint8_t>(std::clamp(bgr[2] + red, 0, 255));
        bgr[1] = static_cast<uint8_t>(std::clamp(bgr[1] + green, 0, 255));
        bgr[0] = static_cast<uint8_t>(std::clamp(bgr[0] + blue, 0, 255));
    });
}

void MakeSepiaImage(_tBITMAPINFOHEADER* dib, uint32_t key)
{
    MakeGrayImage(dib, key);
    ColorShift(dib, 50, 0, -50, key);
}

void MakeBlueImage(_tBITMAPINFOHEADER* dib, uint32_t key) { ColorShift(dib, 0, 0, 255, key); }

void MakeGreenImage(_tBITMAPINFOHEADER* dib, uint32_t key) { ColorShift(dib, 0, 255, 0, key); }

void MakeCyanImage(_tBITMAPINFOHEADER* dib, uint32_t key) { ColorShift(dib, 0, 70, 255, key); }

namespace {

// A 1- or 4-bit grey picture of the source: `levelOf` gives each pixel's palette index.
template <class LevelOf>
_tBITMAPINFOHEADER* GreyLevels(_tBITMAPINFOHEADER* target, const DibLayout& from, int bits, LevelOf levelOf)
{
    DibLayout to;
    bool reuse = ReadDibLayout(target, &to) && to.width == from.width && to.height == from.height && to.bits == bits &&
                 to.paletteEntries == (1u << bits);
    _tBITMAPINFOHEADER* result = reuse ? target : MakeDeviceDIB(from.width, from.height, bits);
    if (result == nullptr || !ReadDibLayout(result, &to)) {
        return nullptr;
    }
    uint32_t levels = 1u << bits;
    for (uint32_t i = 0; i < levels; ++i) {
        uint8_t v = static_cast<uint8_t>(i * 255 / (levels - 1));
        to.palette[4 * i] = to.palette[4 * i + 1] = to.palette[4 * i + 2] = v;
        to.palette[4 * i + 3] = 0;
    }
    int perByte = 8 / bits;
    for (int32_t y = 0; y < from.height; ++y) {
        const uint8_t* row = from.pixels + static_cast<size_t>(y) * from.rowSize;
        uint8_t* out = to.pixels + static_cast<size_t>(y) * to.rowSize;
        std::fill(out, out + to.rowSize, uint8_t{0});
        for (int32_t x = 0; x < from.width; ++x) {
            uint8_t bgr[3];
            WordToRGB(bgr, LoadPixel16(row + 2 * x));
            int shift = 8 - bits * (x % perByte + 1);
            out[x / perByte] |= static_cast<uint8_t>(levelOf(bgr) << shift);
        }
    }
    return result;
}

}  // namespace

_tBITMAPINFOHEADER* SetDeColoredImage(_tBITMAPINFOHEADER* target, const _tBITMAPINFOHEADER* source, int depth)
{
    DibLayout from;
    if (!ReadDibLayout(source, &from) || from.bits != 16) {
        return nullptr;
    }
    switch (depth) {
        case 8: return MakeOctreeBitmap(target, source, true);
        case 4: return GreyLevels(target, from, 4, [](const uint8_t* bgr) { return Luminance(bgr) / 100 >> 4; });
        case 1: return GreyLevels(target, from, 1, [](const uint8_t* bgr) { return Luminance(bgr) >= 12800 ? 1 : 0; });
        default: return nullptr;
    }
}
