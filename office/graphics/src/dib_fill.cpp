#include <algorithm>
#include <cstring>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"

namespace {

constexpr int kOpaque = 255;

// Channels of an RGB565 word widened to 8 bits by shifting alone (the blend's own rule).
struct Channels {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};

Channels Shifted(uint16_t p)
{
    return {uint32_t{p} >> 11 << 3, (uint32_t{p} >> 5 & 0x3F) << 2, (uint32_t{p} & 0x1F) << 3};
}

uint16_t Blend(uint16_t pixel, Channels c, uint32_t alpha)
{
    Channels p = Shifted(pixel);
    uint32_t rest = 255 - alpha;
    uint32_t red = (alpha * c.red + rest * p.red) >> 11;
    uint32_t green = (alpha * c.green + rest * p.green) >> 10;
    uint32_t blue = (alpha * c.blue + rest * p.blue) >> 11;
    return static_cast<uint16_t>(red << 11 | green << 5 | blue);
}

uint32_t ClampAlpha(int alpha) { return static_cast<uint32_t>(std::clamp(alpha, 0, kOpaque)); }

// The colour of a fill word as the blend takes it.
Channels FillChannels(uint32_t color)
{
    if ((color & kTransparentRgb565Flag) != 0) {
        return Shifted(static_cast<uint16_t>(color));
    }
    return {color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF};
}

// Fills `count` pixels from `p` (a page's tiles are filled for every page, megabytes each).
// A colour of two equal bytes, white among them, is a byte fill. Any other is stored once
// and doubled up to a block that stays in the cache, which is then copied along the run:
// doubling the whole run would read back, from memory, half of what it just wrote.
void StoreRun(uint8_t* p, size_t count, uint16_t value)
{
    if (count == 0) {
        return;
    }
    if ((value & 0xFF) == value >> 8) {
        std::memset(p, value & 0xFF, 2 * count);
        return;
    }
    constexpr size_t kBlockPixels = 2048;
    const size_t block = std::min(count, kBlockPixels);
    StorePixel16(p, value);
    for (size_t filled = 1; filled < block;) {
        const size_t more = std::min(filled, block - filled);
        std::memcpy(p + 2 * filled, p, 2 * more);
        filled += more;
    }
    for (size_t filled = block; filled < count; filled += block) {
        std::memcpy(p + 2 * filled, p, 2 * std::min(block, count - filled));
    }
}

void BlendRun(uint8_t* p, size_t count, Channels c, uint32_t alpha)
{
    for (size_t i = 0; i < count; ++i) {
        StorePixel16(p + 2 * i, Blend(LoadPixel16(p + 2 * i), c, alpha));
    }
}

// Rows y0 … y0 + rows - 1, columns x0 … x0 + columns - 1 of a 16-bit layout.
void FillArea(const DibLayout& dib, int32_t x0, int32_t y0, int32_t columns, int32_t rows, uint32_t color, int alpha)
{
    uint32_t a = ClampAlpha(alpha);
    uint16_t value = ColorWordTo565(color);
    Channels c = FillChannels(color);
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* p = dib.pixels + static_cast<size_t>(y0 + r) * dib.rowSize + 2 * static_cast<size_t>(x0);
        if (a == kOpaque) {
            StoreRun(p, static_cast<size_t>(columns), value);
        } else {
            BlendRun(p, static_cast<size_t>(columns), c, a);
        }
    }
}

}  // namespace

void SetAlphaColor(uint16_t* pixel, uint32_t colorBGR, int alpha)
{
    *pixel = Blend(*pixel, Channels{colorBGR & 0xFF, colorBGR >> 8 & 0xFF, colorBGR >> 16 & 0xFF}, ClampAlpha(alpha));
}

void SetAlphaColor(uint16_t* pixel, uint16_t color565, int alpha)
{
    *pixel = Blend(*pixel, Shifted(color565), ClampAlpha(alpha));
}

int FillColorDDB(_tBITMAPINFOHEADER* dib, uint32_t color, int alpha)
{
    DibLayout layout;
    if (!ReadDibLayout(dib, &layout) || layout.bits != 16) {
        return 0;
    }
    // Rows are packed, so the whole picture is one run of pixels.
    if (ClampAlpha(alpha) == kOpaque) {
        StoreRun(layout.pixels, static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height),
                 ColorWordTo565(color));
        return 1;
    }
    FillArea(layout, 0, 0, layout.width, layout.height, color, alpha);
    return 1;
}

int FillRectColorDDB(_tBITMAPINFOHEADER* dib, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color,
                     int alpha)
{
    DibLayout layout;
    if (!ReadDibLayout(dib, &layout) || layout.bits != 16 || width <= 0 || height <= 0) {
        return 0;
    }
    // A start left of or above the bitmap moves to its edge; the size is kept.
    int64_t x0 = std::max(x, 0);
    int64_t y0 = std::max(y, 0);
    int64_t columns = std::min<int64_t>(width, layout.width - x0);
    int64_t rows = std::min<int64_t>(height, layout.height - y0);
    if (columns <= 0 || rows <= 0) {
        return 0;
    }
    FillArea(layout, static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(columns),
             static_cast<int32_t>(rows), color, alpha);
    return 1;
}

_tBITMAPINFOHEADER* MakePatternBitmap(const uint8_t* pattern, uint32_t foreground, uint32_t background)
{
    constexpr int kSide = 8;
    if (pattern == nullptr) {
        return nullptr;
    }
    _tBITMAPINFOHEADER* dib = MakeDeviceDIB(kSide, kSide, 16);
    if (dib == nullptr) {
        return nullptr;
    }
    uint16_t fg = ColorWordTo565(foreground);
    uint16_t bg = ColorWordTo565(background);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            StorePixel16(DibPixelAddress(dib, column, row), (pattern[row] >> column & 1) != 0 ? fg : bg);
        }
    }
    return dib;
}
