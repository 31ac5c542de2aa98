// The two-pass filter scaler: each axis resampled through a table of normalised triangle
// weights, the colour channels and the alpha through 8-bit planes.
#include <cmath>
#include <cstring>

#include "dib_owned.h"
#include "dib_scale_area.h"
#include "graphics/dib.h"
#include "graphics/dib_scale.h"

double CBilinearFilter::Filter(double x) const
{
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

LineContribType* CalcContributions(int targetSize, int sourceSize)
{
    if (targetSize <= 0 || sourceSize <= 0) {
        return nullptr;
    }
    const CBilinearFilter filter;
    const double scale = static_cast<double>(targetSize) / sourceSize;
    const double width = scale < 1.0 ? filter.GetWidth() / scale : filter.GetWidth();
    const double filterScale = scale < 1.0 ? scale : 1.0;
    const int64_t window = 2 * static_cast<int64_t>(std::ceil(width)) + 1;
    const int64_t bytes = static_cast<int64_t>(sizeof(LineContribType)) +
                          int64_t{targetSize} * (2 * sizeof(int32_t) + window * sizeof(float));
    if (bytes > 0x7fffffff) {
        return nullptr;
    }
    auto* table = static_cast<LineContribType*>(TqMalloc(static_cast<int>(bytes)));
    if (table == nullptr) {
        return nullptr;
    }
    auto* base = reinterpret_cast<uint8_t*>(table) + sizeof(LineContribType);
    table->lineLength = targetSize;
    table->windowSize = static_cast<int32_t>(window);
    table->left = reinterpret_cast<int32_t*>(base);
    table->right = table->left + targetSize;
    table->weights = reinterpret_cast<float*>(table->right + targetSize);
    for (int32_t i = 0; i < targetSize; ++i) {
        const double centre = i / scale;
        int64_t left = static_cast<int64_t>(std::floor(centre - width));
        int64_t right = static_cast<int64_t>(centre + width);
        left = left < 0 ? 0 : left;
        right = right > sourceSize - 1 ? sourceSize - 1 : right;
        right = right - left >= window ? left + window - 1 : right;
        float* weights = table->weights + int64_t{i} * window;
        double total = 0;
        for (int64_t k = left; k <= right; ++k) {
            double w = filter.Filter(filterScale * (centre - static_cast<double>(k))) * filterScale;
            weights[k - left] = static_cast<float>(w);
            total += w;
        }
        if (total <= 0) {
            // No source position reaches this one: take the nearest.
            left = right = static_cast<int64_t>(centre) < sourceSize ? static_cast<int64_t>(centre) : sourceSize - 1;
            weights[0] = 1.0f;
            total = 1.0;
        }
        for (int64_t k = left; k <= right; ++k) {
            weights[k - left] = static_cast<float>(weights[k - left] / total);
        }
        table->left[i] = static_cast<int32_t>(left);
        table->right[i] = static_cast<int32_t>(right);
    }
    return table;
}

namespace {

uint8_t ClampChannel(float value)
{
    value += 0.5f;
    return value <= 0 ? 0 : value >= 255 ? 255 : static_cast<uint8_t>(value);
}

}  // namespace

void HorizScaleAlpha(const uint8_t* source, int width, int rows, int channels, uint8_t* target,
                     const LineContribType& contrib)
{
    const int32_t out = contrib.lineLength;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* in = source + int64_t{y} * width * channels;
        uint8_t* line = target + int64_t{y} * out * channels;
        for (int32_t i = 0; i < out; ++i) {
            const float* weights = contrib.weights + int64_t{i} * contrib.windowSize;
            for (int c = 0; c < channels; ++c) {
                float sum = 0;
                for (int32_t k = contrib.left[i]; k <= contrib.right[i]; ++k) {
                    sum += weights[k - contrib.left[i]] * in[int64_t{k} * channels + c];
                }
                line[int64_t{i} * channels + c] = ClampChannel(sum);
            }
        }
    }
}

void VertScaleAlpha(const uint8_t* source, int width, int rows, int channels, uint8_t* target,
                    const LineContribType& contrib)
{
    (void)rows;  // the table's windows lie inside the source's rows
    const int64_t rowBytes = int64_t{width} * channels;
    for (int32_t i = 0; i < contrib.lineLength; ++i) {
        const float* weights = contrib.weights + int64_t{i} * contrib.windowSize;
        uint8_t* line = target + i * rowBytes;
        for (int64_t x = 0; x < rowBytes; ++x) {
            float sum = 0;
            for (int32_t k = contrib.left[i]; k <= contrib.right[i]; ++k) {
                sum += weights[k - contrib.left[i]] * source[k * rowBytes + x];
            }
            line[x] = ClampChannel(sum);
        }
    }
}

namespace {

// The part of the source as interleaved 8-bit planes: red, green, blue for RGB565, the
// value itself for 8-bit pictures.
void Unpack(const DibLayout& layout, int sx, int sy, int sw, int sh, uint8_t* planes)
{
    for (int y = 0; y < sh; ++y) {
        const uint8_t* row = layout.pixels + int64_t{sy + y} * layout.rowSize;
        uint8_t* out = planes + int64_t{y} * sw * (layout.bits == 16 ? 3 : 1);
        for (int x = 0; x < sw; ++x) {
            if (layout.bits == 8) {
                out[x] = row[sx + x];
                continue;
            }
            uint8_t bgr[3];
            WordToRGB(bgr, LoadPixel16(row + 2 * int64_t{sx + x}));
            out[3 * x] = bgr[2];
            out[3 * x + 1] = bgr[1];
            out[3 * x + 2] = bgr[0];
        }
    }
}

void Pack(const uint8_t* planes, const DibLayout& layout)
{
    for (int y = 0; y < layout.height; ++y) {
        uint8_t* row = layout.pixels + int64_t{y} * layout.rowSize;
        const uint8_t* in = planes + int64_t{y} * layout.width * (layout.bits == 16 ? 3 : 1);
        if (layout.bits == 8) {
            std::memcpy(row, in, static_cast<size_t>(layout.width));
            continue;
        }
        for (int x = 0; x < layout.width; ++x) {
            const uint8_t* p = in + 3 * x;
            StorePixel16(row + 2 * int64_t{x}, Pack565(p[0], p[1], p[2]));
        }
    }
}

}  // namespace

_tBITMAPINFOHEADER* BiLinearScale16::ScaleAlpha(const _tBITMAPINFOHEADER* dib, int sx, int sy, int sw, int sh,
                                                int width, int height)
{
    DibLayout from;
    if (width <= 0 || height <= 0 || !ReadDibLayout(dib, &from) || (from.bits != 8 && from.bits != 16) ||
        !ClipScalePart(from, sx, sy, sw, sh)) {
        return nullptr;
    }
    const int channels = from.bits == 16 ? 3 : 1;
    const int64_t sourceBytes = int64_t{sw} * sh * channels;
    const int64_t middleBytes = int64_t{width} * sh * channels;
    const int64_t targetBytes = int64_t{width} * height * channels;
    if (sourceBytes + middleBytes + targetBytes > 0x7fffffff) {
        return nullptr;
    }
    TqOwned<_tBITMAPINFOHEADER> result(MakeDeviceDIB(width, height, from.bits));
    TqOwned<LineContribType> across(CalcContributions(width, sw));
    TqOwned<LineContribType> down(CalcContributions(height, sh));
    TqOwned<uint8_t> planes(static_cast<uint8_t*>(TqMalloc(static_cast<int>(sourceBytes + middleBytes + targetBytes))));
    DibLayout to;
    if (!result || !across || !down || !planes || !ReadDibLayout(result.get(), &to)) {
        return nullptr;
    }
    if (to.palette != nullptr) {
        std::memset(to.palette, 0, 4 * size_t{to.paletteEntries});
    }
    if (from.bits == 8 && from.paletteEntries > 0 && to.paletteEntries > 0) {
        uint32_t entries = from.paletteEntries < to.paletteEntries ? from.paletteEntries : to.paletteEntries;
        std::memcpy(to.palette, from.palette, 4 * size_t{entries});
    }
    uint8_t* source = planes.get();
    uint8_t* middle = source + sourceBytes;
    uint8_t* target = middle + middleBytes;
    Unpack(from, sx, sy, sw, sh, source);
    HorizScaleAlpha(source, sw, sh, channels, middle, *across);
    VertScaleAlpha(middle, width, sh, channels, target, *down);
    Pack(target, to);
    return result.release();
}

_tBITMAPINFOHEADER* ScaleAlphaImagePtr(const _tBITMAPINFOHEADER* dib, int width, int height)
{
    return ScaleCropAlphaImagePtr(dib, 0, 0, DibWidth(dib), DibHeight(dib), width, height);
}

_tBITMAPINFOHEADER* ScaleCropAlphaImagePtr(const _tBITMAPINFOHEADER* dib, int sx, int sy, int sw, int sh, int width,
                                           int height)
{
    BiLinearScale16 scaler;
    return scaler.ScaleAlpha(dib, sx, sy, sw, sh, width, height);
}
