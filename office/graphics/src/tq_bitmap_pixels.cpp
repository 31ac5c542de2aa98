// Pixel helpers of bitmap-font text: a glyph expanded to RGB565, and a keyed copy.
#include <algorithm>

#include "graphics/dib.h"
#include "graphics/tq_bitmap.h"
#include "model/kdw_text.h"

size_t BitmapFontToRGB16(const KDWBitmapFont* glyph, uint16_t* output, size_t capacity, uint16_t colour)
{
    if (glyph == nullptr || output == nullptr || glyph->data == nullptr || glyph->width <= 0 || glyph->height <= 0) {
        return 0;
    }
    const size_t rowBytes = static_cast<size_t>(KDWBitmapFont::RowBytes(glyph->width));
    const size_t w = static_cast<size_t>(glyph->width);
    const size_t h = static_cast<size_t>(glyph->height);
    if (glyph->dataLength < 0 || static_cast<size_t>(glyph->dataLength) < rowBytes * h || capacity < w * h) {
        return 0;
    }
    const auto* bits = reinterpret_cast<const uint8_t*>(glyph->data);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = bits + y * rowBytes;
        for (size_t x = 0; x < w; ++x) {
            output[y * w + x] = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? colour : 0xFFFF;
        }
    }
    return w * h;
}

void CopyBitmapDataTransColor(_TqBitmap* target, const _TqBitmap* source, int32_t x, int32_t y, uint16_t transparent)
{
    DibLayout to;
    DibLayout from;
    if (target == nullptr || source == nullptr || !ReadDibLayout(target->dib, &to) ||
        !ReadDibLayout(source->dib, &from) || to.bits != 16 || from.bits != 16) {
        return;
    }
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + from.width, to.width);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + from.height, to.height);
    for (int64_t ty = top; ty < bottom; ++ty) {
        for (int64_t tx = left; tx < right; ++tx) {
            uint16_t v = LoadPixel16(DibPixelAddress(from, static_cast<int32_t>(tx - x), static_cast<int32_t>(ty - y)));
            if (v != transparent) {
                StorePixel16(DibPixelAddress(to, static_cast<int32_t>(tx), static_cast<int32_t>(ty)), v);
            }
        }
    }
}
