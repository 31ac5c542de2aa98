#include <cmath>
#include <cstring>

#include "graphics/agg_span_image_filter_rgb_nn.h"
#include "graphics/tq_picture_record.h"
#include "rt/mem_pool.h"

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

// ---- averaging ----

namespace {

constexpr int64_t kUnit = 4096;

}  // namespace

agg_span_image_filter::~agg_span_image_filter()
{
    TqFree(xCoeff);
    TqFree(yCoeff);
    TqFree(sums);
}

int* agg_span_image_filter::CreateCoeffInt(int sourceLength, int drawnLength)
{
    if (sourceLength <= 0 || drawnLength <= 0 || drawnLength >= sourceLength ||
        sourceLength > (INT32_MAX - 1) / 2 / static_cast<int>(sizeof(int))) {
        return nullptr;
    }
    int* table = static_cast<int*>(TqCalloc(2 * sourceLength + 1, sizeof(int)));
    if (table == nullptr) {
        return nullptr;
    }
    const int64_t s = sourceLength;
    const int64_t d = drawnLength;
    int64_t r = 0;
    for (int64_t i = 0; i < s; ++i) {
        int64_t f = d + r;
        int64_t w1 = 0;
        int64_t w0 = 0;
        if (f > s) {
            w0 = (s - r) * kUnit / s;
            f -= s;
            w1 = std::max<int64_t>(1, f * kUnit / s);
        } else {
            w0 = d * kUnit / s;
            if (f == s) {
                w1 = -1;
                f = 0;
            }
        }
        table[2 * i] = static_cast<int>(w0);
        table[2 * i + 1] = static_cast<int>(w1);
        r = f;
    }
    return table;
}

void agg_span_image_filter::make_Coeff(int x, int y, int width, int height)
{
    originX = x;
    originY = y;
    outWidth = width;
    outHeight = height;
    if (!usable_ || rotated_ || record_.modulationMask != nullptr || windowWidth > INT32_MAX ||
        windowHeight > INT32_MAX) {
        return;
    }
    const bool narrower = width > 0 && width < windowWidth;
    const bool lower = height > 0 && height < windowHeight;
    if (narrower) {
        xCoeff = CreateCoeffInt(static_cast<int>(windowWidth), width);
    }
    if (lower) {
        yCoeff = CreateCoeffInt(static_cast<int>(windowHeight), height);
        if (yCoeff == nullptr) {
            TqFree(xCoeff);
            xCoeff = nullptr;
        }
    }
}

const int* agg_span_image_filter::col_coeff(int64_t n, int64_t* rowIndex) const
{
    int64_t completed = 0;
    int64_t i = 0;
    for (; i < windowHeight && completed < n; ++i) {
        completed += yCoeff[2 * i + 1] != 0 ? 1 : 0;
    }
    *rowIndex = i;
    return yCoeff + 2 * i;
}

bool agg_span_image_filter::accumulate(int64_t row)
{
    if (row == cachedRow) {
        return true;
    }
    const int64_t width = accumulatorWidth();
    if (sums == nullptr) {
        if (width > INT32_MAX / 16) {
            return false;
        }
        sums = static_cast<uint32_t*>(TqCalloc(static_cast<int>(width * 4), sizeof(uint32_t)));
        if (sums == nullptr) {
            return false;
        }
    }
    std::memset(sums, 0, static_cast<size_t>(width) * 4 * sizeof(uint32_t));
    cachedRow = row;
    if (yCoeff == nullptr) {
        addRow(row, kUnit);
        return true;
    }
    int64_t i = 0;
    col_coeff(row, &i);
    if (i > 0 && yCoeff[2 * (i - 1) + 1] > 0) {
        addRow(i - 1, static_cast<uint32_t>(yCoeff[2 * (i - 1) + 1]));
    }
    for (; i < windowHeight; ++i) {
        addRow(i, static_cast<uint32_t>(yCoeff[2 * i]));
        if (yCoeff[2 * i + 1] != 0) {
            break;
        }
    }
    return true;
}

void agg_span_image_filter::addRow(int64_t row, uint32_t wy)
{
    const int64_t recordRow = windowTop + row;
    if (recordRow < 0 || recordRow >= record_.height) {
        return;
    }
    const int64_t width = accumulatorWidth();
    int64_t drawn = 0;
    for (int64_t j = 0; j < windowWidth; ++j) {
        const int64_t recordCol = windowLeft + j;
        int64_t w0 = kUnit;
        int64_t w1 = 0;
        if (xCoeff != nullptr) {
            w0 = xCoeff[2 * j];
            w1 = xCoeff[2 * j + 1];
        }
        const int64_t target = xCoeff != nullptr ? drawn : j;
        if (xCoeff != nullptr && w1 != 0) {
            ++drawn;
        }
        if (recordCol < 0 || recordCol >= record_.width || target >= width) {
            continue;
        }
        const uint32_t v = value(recordCol, recordRow);
        const color_type c = record_.bitsPerPixel == 16 ? pix_color(static_cast<uint16_t>(v)) : palette_[v];
        uint32_t share = 0;
        if (record_.alphaMask != nullptr) {
            share = record_.alphaMask[pictureRow(recordRow) * record_.width + recordCol];
        } else if (record_.transparentKeyMode != 0 && v == static_cast<uint16_t>(record_.key16)) {
            share = 255;
        }
        const uint32_t channels[4] = {c.r, c.g, c.b, share};
        const uint32_t first = static_cast<uint32_t>(w0) * wy;
        const uint32_t second = w1 > 0 ? static_cast<uint32_t>(w1) * wy : 0;
        uint32_t* cell = sums + 4 * target;
        for (int k = 0; k < 4; ++k) {
            cell[k] += channels[k] * first;
            if (second != 0 && target + 1 < width) {
                cell[4 + k] += channels[k] * second;
            }
        }
    }
}

agg_span_image_filter::color_type agg_span_image_filter::averaged(int64_t index) const
{
    // Rounded to the nearest level: weights fall a little short of a whole, and a flat
    // picture keeps its colour.
    const uint32_t* cell = sums + 4 * index;
    auto level = [](uint32_t sum) {
        return static_cast<agg::int8u>(std::min<uint32_t>(255, (static_cast<uint64_t>(sum) + (1u << 23)) >> 24));
    };
    color_type c(level(cell[0]), level(cell[1]), level(cell[2]), imageAlpha_);
    if (record_.alphaMask != nullptr) {
        c.a = level(cell[3]);
    } else if (record_.transparentKeyMode != 0 && level(cell[3]) > 223) {
        c.a = 0;
    }
    return c;
}
