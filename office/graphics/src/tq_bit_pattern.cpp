#include "tq_bit_pattern.h"

#include <climits>

namespace {

uint16_t ColourRefTo565(uint32_t colour)
{
    return make_pix(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace

agg_row_accessor_u8 EmptyRenderBuffer()
{
    agg_row_accessor_u8 record;
    record.bitsPerPixel = 0;
    return record;
}

int32_t BitPatternBytes(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const int64_t bytes = int64_t{2} * width * height;
    return bytes > INT_MAX ? 0 : static_cast<int32_t>(bytes);
}

void ExpandBitPattern(const uint8_t* bits, int32_t width, int32_t height, uint32_t foreground, uint32_t background,
                      uint8_t* pixels)
{
    const uint16_t colours[2] = {ColourRefTo565(background), ColourRefTo565(foreground)};
    const size_t sourceRow = (static_cast<size_t>(width) + 7) / 8;
    const size_t pixelRow = 2 * static_cast<size_t>(width);
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* source = bits + static_cast<size_t>(r) * sourceRow;
        uint8_t* target = pixels + static_cast<size_t>(height - 1 - r) * pixelRow;
        for (int32_t x = 0; x < width; ++x) {
            const unsigned bit = (source[x >> 3] >> (7 - (x & 7))) & 1u;
            store_pix(target + 2 * static_cast<size_t>(x), colours[bit]);
        }
    }
}

void AttachBitPattern(agg_row_accessor_u8& record, uint8_t* pixels, int32_t width, int32_t height)
{
    record = EmptyRenderBuffer();
    record.attach(pixels, width, height, 2 * width);
    record.bitsPerPixel = 16;
}
