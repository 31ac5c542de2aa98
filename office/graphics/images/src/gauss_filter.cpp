#include "images/gauss_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/dib.h"
#include "heap_block.h"
#include "rt/mem_pool.h"

using images_detail::HeapBlock;

namespace {

uint16_t Pack(int red, int green, int blue)
{
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// The RGB565 a key word names for 16-bit pixels; none for -1 and palette indexes.
bool KeyColor(uint32_t key, uint16_t* color)
{
    TransparentKind kind = TransparentColorKind(key);
    if (kind == TransparentKind::None || kind == TransparentKind::PaletteIndex) {
        return false;
    }
    *color = ColorWordTo565(key);
    return true;
}

// One pass of the kernel along rows (dx 1) or columns (dx 0) from `from` into `to`; within
// half a kernel of an edge only the pixels inside count.
void Convolve(const DibLayout& from, const DibLayout& to, const int* kernel, int size, bool alongRows)
{
    const int half = size / 2;
    const int32_t length = alongRows ? from.width : from.height;
    const int32_t lines = alongRows ? from.height : from.width;
    for (int32_t line = 0; line < lines; ++line) {
        for (int32_t i = 0; i < length; ++i) {
            int64_t sums[3] = {};
            int64_t weights = 0;
            for (int k = -half; k <= half; ++k) {
                int32_t j = i + k;
                if (j < 0 || j >= length) {
                    continue;
                }
                int32_t x = alongRows ? j : line;
                int32_t y = alongRows ? line : j;
                uint8_t bgr[3];
                WordToRGB(
                    bgr, LoadPixel16(from.pixels + static_cast<size_t>(y) * from.rowSize + 2 * static_cast<size_t>(x)));
                int w = kernel[k + half];
                for (int c = 0; c < 3; ++c) {
                    sums[c] += static_cast<int64_t>(w) * bgr[c];
                }
                weights += w;
            }
            int32_t x = alongRows ? i : line;
            int32_t y = alongRows ? line : i;
            StorePixel16(to.pixels + static_cast<size_t>(y) * to.rowSize + 2 * static_cast<size_t>(x),
                         Pack(static_cast<int>(sums[2] / weights), static_cast<int>(sums[1] / weights),
                              static_cast<int>(sums[0] / weights)));
        }
    }
}

// Puts the key back on every pixel whose value in `original` was the key.
void RestoreKey(const DibLayout& original, const DibLayout& result, uint16_t key)
{
    for (int32_t y = 0; y < original.height; ++y) {
        const uint8_t* o = original.pixels + static_cast<size_t>(y) * original.rowSize;
        uint8_t* r = result.pixels + static_cast<size_t>(y) * result.rowSize;
        for (int32_t x = 0; x < original.width; ++x) {
            if (LoadPixel16(o + 2 * x) == key) {
                StorePixel16(r + 2 * x, key);
            }
        }
    }
}

bool Layout16(const _tBITMAPINFOHEADER* dib, DibLayout* layout)
{
    return ReadDibLayout(dib, layout) && layout->bits == 16;
}

}  // namespace

QGaussFilter::~QGaussFilter() { TqFree(kernel_); }

bool QGaussFilter::SetRadius(double radius)
{
    if (!(radius >= 0.0)) {
        return false;
    }
    int n = static_cast<int>(std::floor(1.0 + 5.0 * radius + 0.5));
    if (n > kMaxKernelSize) {
        return false;
    }
    n |= 1;
    auto* kernel = static_cast<int*>(TqMalloc(static_cast<int>(sizeof(int)) * n));
    if (kernel == nullptr) {
        return false;
    }
    TqFree(kernel_);
    kernel_ = kernel;
    size_ = n;
    const int half = n / 2;
    const double s = 2.0 * radius * radius;
    if (half == 0 || s == 0.0) {
        kernel_[0] = 1;
        total_ = 1;
        return true;
    }
    const double centre = std::floor(std::exp(half * half / s) + 0.5);
    total_ = 0;
    for (int j = -half; j <= half; ++j) {
        kernel_[j + half] = static_cast<int>(std::floor(centre * std::exp(-(j * j) / s) + 0.5));
        total_ += kernel_[j + half];
    }
    return true;
}

_tBITMAPINFOHEADER* QGaussFilter::GetBlur(_tBITMAPINFOHEADER* dib, double radius, uint32_t key, bool intoNew)
{
    DibLayout source;
    if (!Layout16(dib, &source) || !SetRadius(radius)) {
        return nullptr;
    }
    HeapBlock<_tBITMAPINFOHEADER> across(MakeDeviceDIB(source.width, source.height, 16));
    HeapBlock<_tBITMAPINFOHEADER> fresh(intoNew ? MakeDeviceDIB(source.width, source.height, 16) : nullptr);
    if (!across || (intoNew && !fresh)) {
        return nullptr;
    }
    DibLayout middle;
    DibLayout result;
    ReadDibLayout(across.get(), &middle);
    ReadDibLayout(intoNew ? fresh.get() : dib, &result);
    uint16_t keyColor = 0;
    bool keyed = KeyColor(key, &keyColor);
    Convolve(source, middle, kernel_, size_, true);
    if (keyed) {
        RestoreKey(source, middle, keyColor);
    }
    // In place, the original values of key pixels are gone once the column pass writes;
    // the row pass has kept them, so they are read back from there.
    Convolve(middle, result, kernel_, size_, false);
    if (keyed) {
        RestoreKey(middle, result, keyColor);
    }
    return intoNew ? fresh.release() : dib;
}

_tBITMAPINFOHEADER* QGaussFilter::GetUnsharpMask(_tBITMAPINFOHEADER* dib, double radius, double weight, uint32_t key)
{
    DibLayout source;
    if (!Layout16(dib, &source)) {
        return nullptr;
    }
    HeapBlock<_tBITMAPINFOHEADER> blurred(GetBlur(dib, radius, key, true));
    if (!blurred) {
        return nullptr;
    }
    DibLayout soft;
    ReadDibLayout(blurred.get(), &soft);
    const int64_t f = static_cast<int64_t>(std::floor(weight * 10000.0 + 0.5));
    uint16_t keyColor = 0;
    bool keyed = KeyColor(key, &keyColor);
    for (int32_t y = 0; y < source.height; ++y) {
        const uint8_t* o = source.pixels + static_cast<size_t>(y) * source.rowSize;
        uint8_t* b = soft.pixels + static_cast<size_t>(y) * soft.rowSize;
        for (int32_t x = 0; x < source.width; ++x) {
            uint16_t original = LoadPixel16(o + 2 * x);
            if (keyed && original == keyColor) {
                StorePixel16(b + 2 * x, original);
                continue;
            }
            uint8_t sharp[3];
            uint8_t smooth[3];
            WordToRGB(sharp, original);
            WordToRGB(smooth, LoadPixel16(b + 2 * x));
            int channel[3];
            for (int c = 0; c < 3; ++c) {
                int64_t v =
                    (static_cast<int64_t>(sharp[c]) * (10000 + f) - static_cast<int64_t>(smooth[c]) * f) / 10000;
                channel[c] = static_cast<int>(std::clamp<int64_t>(v, 0, 255));
            }
            StorePixel16(b + 2 * x, Pack(channel[2], channel[1], channel[0]));
        }
    }
    return blurred.release();
}

int BlurImage(_tBITMAPINFOHEADER* dib, int amount, uint32_t key)
{
    DibLayout layout;
    if (!Layout16(dib, &layout)) {
        return 0;
    }
    QGaussFilter filter;
    return filter.GetBlur(dib, std::clamp(amount, 0, 100) * 4.0 / 100.0, key, false) != nullptr ? 1 : 0;
}

int SharpenImage(_tBITMAPINFOHEADER* dib, int amount, uint32_t key)
{
    DibLayout layout;
    if (!Layout16(dib, &layout)) {
        return 0;
    }
    QGaussFilter filter;
    HeapBlock<_tBITMAPINFOHEADER> sharp(filter.GetUnsharpMask(dib, std::clamp(amount, 0, 100) * 4.0 / 100.0, 1.0, key));
    if (!sharp) {
        return 0;
    }
    std::memcpy(layout.pixels, DibPixels(sharp.get()), layout.rowSize * static_cast<size_t>(layout.height));
    return 1;
}
