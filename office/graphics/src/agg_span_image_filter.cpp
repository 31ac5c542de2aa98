#include <cmath>

#include "graphics/agg_span_image_filter_rgb_nn.h"
#include "graphics/tq_picture_record.h"

namespace {

// Each channel of a colour times the same channel of a modulation pixel.
agg::rgba8 Modulated(agg::rgba8 c, uint16_t m)
{
    if (m == 0xFFFF) {
        return c;
    }
    c.r = static_cast<agg::int8u>(c.r * ((m >> 8) & 0xF8) / 248);
    c.g = static_cast<agg::int8u>(c.g * ((m >> 3) & 0xFC) / 252);
    c.b = static_cast<agg::int8u>(c.b * ((m << 3) & 0xF8) / 248);
    return c;
}

}  // namespace

agg_span_image_filter::agg_span_image_filter(const agg_row_accessor_u8& record, agg_picture_interpolator& interpolator)
    : record_(record), interpolator_(interpolator)
{
    const int bits = record.bitsPerPixel;
    usable_ = record.firstRow != nullptr && record.width > 0 && record.height > 0 && IsPictureDepth(bits) &&
              (bits == 16 || (record.palette != nullptr && record.paletteEntries > 0));
    if (usable_ && bits < 16) {
        for (uint32_t index = 0; index < (1u << bits); ++index) {
            const uint8_t* entry = record.palette + 4 * (index < record.paletteEntries ? index : 0);
            palette_[index] = color_type(entry[2], entry[1], entry[0], 255);
        }
    }
    window(0, 0, record.width, record.height);
}

void agg_span_image_filter::window(int64_t left, int64_t top, int64_t width, int64_t height)
{
    windowLeft = left;
    windowTop = top;
    windowWidth = width;
    windowHeight = height;
}

void agg_span_image_filter::position(int x, int y, double* sx, double* sy) const
{
    *sx = x + 0.5;
    *sy = y + 0.5;
    interpolator_.transformer().transform(sx, sy);
}

int64_t agg_span_image_filter::whole(double v)
{
    constexpr double kFar = 4611686018427387904.0;  // 2^62
    if (!(std::fabs(v) < kFar)) {
        return v > 0 ? INT64_MAX / 2 : INT64_MIN / 2;
    }
    return static_cast<int64_t>(std::floor(v));
}

int64_t agg_span_image_filter::pictureRow(int64_t recordRow) const
{
    return record_.stride < 0 ? record_.height - 1 - recordRow : recordRow;
}

uint32_t agg_span_image_filter::value(int64_t col, int64_t row) const
{
    const uint8_t* line = record_.row_ptr(static_cast<int>(row));
    switch (record_.bitsPerPixel) {
        case 1: return (line[col >> 3] >> (7 - (col & 7))) & 1;
        case 4: return (col & 1) != 0 ? line[col >> 1] & 0x0F : line[col >> 1] >> 4;
        case 8: return line[col];
        default: return load_pix(line + 2 * col);
    }
}

agg_span_image_filter::color_type agg_span_image_filter::sample(int64_t col, int64_t row) const
{
    if (col < 0 || row < 0) {
        return transparent();
    }
    const int64_t recordCol = windowLeft + (mirrored_ ? windowWidth - 1 - col : col);
    const int64_t recordRow = windowTop + row;
    if (recordCol < 0 || recordCol >= record_.width || recordRow < 0 || recordRow >= record_.height) {
        return transparent();
    }
    const uint32_t v = value(recordCol, recordRow);
    color_type c = record_.bitsPerPixel == 16 ? pix_color(static_cast<uint16_t>(v)) : palette_[v];
    const int64_t at = pictureRow(recordRow) * record_.width + recordCol;
    if (record_.alphaMask != nullptr) {
        c.a = record_.alphaMask[at];
        return c;
    }
    if (record_.modulationMask != nullptr) {
        const uint16_t m = load_pix(reinterpret_cast<const uint8_t*>(record_.modulationMask) + 2 * at);
        if (m == 0) {
            return transparent();
        }
        c = Modulated(c, m);
    } else if (record_.transparentKeyMode != 0 && v == static_cast<uint16_t>(record_.key16)) {
        return transparent();
    }
    c.a = imageAlpha_;
    return c;
}
