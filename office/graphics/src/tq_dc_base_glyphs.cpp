// Glyphs of the font manager drawn into the target: one-bit, byte and nibble coverage,
// clipped to a box, the clip rectangle or the two clip bands.
#include <algorithm>

#include "fonts/bfont.h"
#include "graphics/dib.h"
#include "graphics/tq_dc_base.h"
#include "tq_dc_target.h"

namespace {

int32_t GlyphRowSize(const FENNIK_BITMAP_FONT& glyph)
{
    switch (glyph.pixelMode) {
        case 1: return (glyph.width + 7) / 8;
        case 2: return glyph.width;
        case 4: return (4 * glyph.width + 7) / 8;
        default: return 0;
    }
}

// Coverage 0 … 255 of glyph pixel (column, row); 255 is full, as is a nibble of 15.
uint8_t Coverage(const FENNIK_BITMAP_FONT& glyph, const uint8_t* row, int32_t column)
{
    switch (glyph.pixelMode) {
        case 1: return (row[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
        case 2: return row[column];
        default: {
            uint8_t n = (column & 1) == 0 ? row[column >> 1] >> 4 : row[column >> 1] & 0x0F;
            return n == 15 ? 255 : static_cast<uint8_t>(n * 16);
        }
    }
}

// Each coverage of one ink blended over white, the background of nearly every glyph drawn:
// one blend a coverage for the ink, not one a pixel. The last ink's table is kept.
class OverWhite {
public:
    const uint16_t* For(uint8_t r, uint8_t g, uint8_t b)
    {
        const uint32_t ink = r | g << 8 | b << 16;
        if (!made_ || ink != ink_) {
            for (int c = 0; c < 256; ++c) {
                uint16_t pixel = 0;
                StorePixel16(reinterpret_cast<uint8_t*>(&pixel), kWhite);
                TqDCBase::setAlphaColor(&pixel, r, g, b, static_cast<uint8_t>(c));
                blended_[c] = LoadPixel16(reinterpret_cast<const uint8_t*>(&pixel));
            }
            ink_ = ink;
            made_ = true;
        }
        return blended_;
    }

    static constexpr uint16_t kWhite = 0xFFFF;

private:
    bool made_ = false;
    uint32_t ink_ = 0;
    uint16_t blended_[256] = {};
};

}  // namespace

void TqDCBase::drawBitmapText(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour, uint16_t colour16)
{
    drawBitmapText(x, y, glyph, colour, &colour16);
}

// The boxes a glyph is drawn into, one pass each: the horizontal band then the vertical one
// when set, else the clip rectangle, else (null) the whole target.
int TqDCBase::GlyphClips(const _TqRect* clips[2]) const
{
    int n = 0;
    if (IsSet(clipHBand)) {
        clips[n++] = &clipHBand;
    }
    if (IsSet(clipVBand)) {
        clips[n++] = &clipVBand;
    }
    if (n == 0) {
        clips[n++] = IsSet(clipRect) ? &clipRect : nullptr;
    }
    return n;
}

void TqDCBase::drawBitmapText(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour,
                              const uint16_t* colour16)
{
    const _TqRect* clips[2];
    for (int i = 0, n = GlyphClips(clips); i < n; ++i) {
        drawBitmapTextEx(clips[i], x, y, glyph, colour, colour16);
    }
}

void TqDCBase::drawBitmapTextEx(const _TqRect* clip, int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph,
                                uint32_t colour, const uint16_t* colour16)
{
    DrawGlyph(glyph, x, y, colour16, colour, clip);
}

void TqDCBase::drawBitmapBoldText(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour,
                                  int32_t weight, const uint16_t* colour16)
{
    drawBitmapText(x - 1, y, glyph, colour, colour16);
    drawBitmapText(x, y, glyph, colour, colour16);
    if (weight >= 3) {
        drawBitmapText(x - 1, y + 1, glyph, colour, colour16);
        drawBitmapText(x, y + 1, glyph, colour, colour16);
    }
}

// One glyph into the clip box, never beyond the target.
void TqDCBase::DrawGlyph(const FENNIK_BITMAP_FONT* glyph, int32_t x, int32_t y, const uint16_t* colour16,
                         uint32_t colour, const _TqRect* clip)
{
    TqTargetRows rows = TqTargetRowsOf(target, width, height);
    if (glyph == nullptr || glyph->bits == nullptr || !rows || glyph->width <= 0 || glyph->rows <= 0) {
        return;
    }
    const int32_t rowSize = GlyphRowSize(*glyph);
    if (rowSize == 0) {
        return;
    }
    _TqRect box = clip != nullptr ? *clip : _TqRect{0, 0, width, height};
    box = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, width), std::min(box.bottom, height)};
    const int64_t x0 = static_cast<int64_t>(x) + glyph->left;
    const int64_t y0 = static_cast<int64_t>(y) + glyph->top;
    const int64_t left = std::max<int64_t>(x0, box.left);
    const int64_t top = std::max<int64_t>(y0, box.top);
    const int64_t right = std::min<int64_t>(x0 + glyph->width, box.right);
    const int64_t bottom = std::min<int64_t>(y0 + glyph->rows, box.bottom);
    if (left >= right || top >= bottom) {
        return;
    }
    uint16_t ink = colour16 != nullptr ? *colour16 : ColorRefTo565(colour);
    uint8_t r = static_cast<uint8_t>(colour);
    uint8_t g = static_cast<uint8_t>(colour >> 8);
    uint8_t b = static_cast<uint8_t>(colour >> 16);
    if (colour16 != nullptr) {
        uint8_t bgr[3];
        WordToRGB(bgr, *colour16);
        r = bgr[2];
        g = bgr[1];
        b = bgr[0];
    }
    thread_local OverWhite overWhite;
    const uint16_t* blendedOverWhite = overWhite.For(r, g, b);
    for (int64_t py = top; py < bottom; ++py) {
        const uint8_t* row = glyph->bits + (py - y0) * rowSize;
        for (int64_t px = left; px < right; ++px) {
            uint8_t c = Coverage(*glyph, row, static_cast<int32_t>(px - x0));
            if (c == 0) {
                continue;
            }
            uint8_t* at = rows.At(static_cast<int32_t>(px), static_cast<int32_t>(py));
            auto* pixel = reinterpret_cast<uint16_t*>(at);
            if (c == 255) {
                PutPixel(pixel, ink);
            } else if (LoadPixel16(at) == OverWhite::kWhite) {
                StorePixel16(at, blendedOverWhite[c]);
            } else {
                setAlphaColor(pixel, r, g, b, c);
            }
        }
    }
}

void TqDCBase::drawTextBackground(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour,
                                  int32_t background, int32_t advance, int32_t lineHeight)
{
    const _TqRect* clips[2];
    for (int i = 0, n = GlyphClips(clips); i < n; ++i) {
        drawTextBackgroundEx(clips[i], x, y, glyph, colour, background, advance, lineHeight);
    }
}

void TqDCBase::drawTextBackgroundEx(const _TqRect* clip, int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph,
                                    uint32_t colour, int32_t background, int32_t advance, int32_t lineHeight)
{
    TqTargetRows rows = TqTargetRowsOf(target, width, height);
    if (background != -1 && rows) {
        int32_t cellTop = y;
        if (curFont != nullptr) {
            cellTop = y + curFont->getCharDescent() - curFont->getDescenderHeight();
        }
        _TqRect box = clip != nullptr ? *clip : _TqRect{0, 0, width, height};
        const int32_t left = std::max({x, box.left, 0});
        const int32_t right = std::min({x + advance, box.right, width});
        const int32_t top = std::max({cellTop, box.top, 0});
        const int32_t bottom = std::min({y + lineHeight, box.bottom, height});
        const uint16_t fill = ColorRefTo565(static_cast<uint32_t>(background));
        for (int32_t py = top; py < bottom; ++py) {
            for (int32_t px = left; px < right; ++px) {
                StorePixel16(rows.At(px, py), fill);
            }
        }
    }
    DrawGlyph(glyph, x, y, nullptr, colour, clip);
}
