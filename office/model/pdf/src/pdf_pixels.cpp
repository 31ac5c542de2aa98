#include <algorithm>
#include <cstring>

#include "graphics/dib.h"
#include "pdf/pdf_render.h"

uint16_t ARGBToRGB565(uint32_t pixel)
{
    const uint32_t red = pixel >> 16 & 0xFF;
    const uint32_t green = pixel >> 8 & 0xFF;
    const uint32_t blue = pixel & 0xFF;
    return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}

void RGB24To16Bit(_tBITMAPINFOHEADER* bitmap, int x, int y, const uint32_t* pixels, int width, int height)
{
    DibLayout layout;
    if (pixels == nullptr || width <= 0 || height <= 0 || !ReadDibLayout(bitmap, &layout) || layout.bits != 16) {
        return;
    }
    // Only the part inside the bitmap, on every side.
    const int64_t firstColumn = x < 0 ? -static_cast<int64_t>(x) : 0;
    const int64_t firstRow = y < 0 ? -static_cast<int64_t>(y) : 0;
    const int64_t lastColumn = std::min<int64_t>(width, static_cast<int64_t>(layout.width) - x);
    const int64_t lastRow = std::min<int64_t>(height, static_cast<int64_t>(layout.height) - y);
    for (int64_t row = firstRow; row < lastRow; ++row) {
        const uint32_t* source = pixels + row * width;
        uint8_t* target = DibPixelAddress(layout, static_cast<int32_t>(x + firstColumn), static_cast<int32_t>(y + row));
        for (int64_t column = firstColumn; column < lastColumn; ++column, target += 2) {
            StorePixel16(target, ARGBToRGB565(source[column]));
        }
    }
}

void RGB24To16BitRev(void* destination, const void* source, int width, int height)
{
    if (destination == nullptr || source == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto* out = static_cast<uint8_t*>(destination);
    const auto* in = static_cast<const uint8_t*>(source);
    // From the last pixel down: a slot written never holds a source pixel still to be read.
    for (size_t j = n; j-- > 0;) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, in + 4 * j, sizeof pixel);
        StorePixel16(out + 2 * (n + j), ARGBToRGB565(pixel));
    }
}
