// Decode-time reduction: the factors, the working palette and the block averages into
// RGB565 with the light dither.
#include <algorithm>
#include <cstring>

#include "graphics/dib.h"
#include "images/image_loader.h"
#include "rt/mem_pool.h"

int g_nScaleRatioInLoading = 80;

namespace {

constexpr uint8_t kTransparentGrey = 240;

uint16_t Pack565(int red, int green, int blue)
{
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// Palette index readers of the sub-byte and byte formats: `pixel` counts from the row start.
inline int Index1(const uint8_t* row, int pixel) { return (row[pixel >> 3] >> (7 - (pixel & 7))) & 1; }
inline int Index2(const uint8_t* row, int pixel) { return (row[pixel >> 2] >> (6 - 2 * (pixel & 3))) & 3; }
inline int Index4(const uint8_t* row, int pixel) { return (row[pixel >> 1] >> ((pixel & 1) != 0 ? 0 : 4)) & 15; }
inline int Index8(const uint8_t* row, int pixel) { return row[pixel]; }

}  // namespace

ImageSize CImageLoader::CalcScaleSize(int32_t width, int32_t height, int32_t targetWidth, int32_t targetHeight,
                                      int bitDepth, int ratio)
{
    sourceWidth = width;
    sourceHeight = height;
    reduceX = reduceY = 1;
    if (ratio <= 0) {
        ratio = g_nScaleRatioInLoading > 0 ? g_nScaleRatioInLoading : 100;
    }
    if (targetWidth <= 0 || targetHeight <= 0 || bitDepth <= 8 || width <= 0 || height <= 0) {
        return {width, height};
    }
    int64_t fx = static_cast<int64_t>(width) * 100 / (static_cast<int64_t>(targetWidth) * ratio);
    int64_t fy = static_cast<int64_t>(height) * 100 / (static_cast<int64_t>(targetHeight) * ratio);
    if (fx < 1 || fy < 1 || fx * fy < 2) {
        return {width, height};
    }
    // A factor past the picture's side would leave nothing (and need not fit an int).
    fx = std::min<int64_t>(fx, width);
    fy = std::min<int64_t>(fy, height);
    reduceX = static_cast<int32_t>(fx);
    reduceY = static_cast<int32_t>(fy);
    return {static_cast<int32_t>(width / fx), static_cast<int32_t>(height / fy)};
}

void CImageLoader::SetPalette(const uint8_t* entries, int count, int mode, int32_t transparent)
{
    CImageLoader::Clear();
    transparentIndex = transparent;
    count = std::clamp(count, 0, 256);
    int stride = mode == kPaletteFromRgb ? 3 : mode == kPaletteFromQuads ? 4 : 0;
    if (stride != 0 && entries != nullptr && count > 0) {
        auto* owned = static_cast<uint8_t*>(TqMalloc(3 * count));
        if (owned != nullptr) {
            for (int i = 0; i < count; ++i) {
                const uint8_t* entry = entries + stride * i;
                bool clear = i == transparent;
                owned[3 * i] = clear ? kTransparentGrey : entry[2];
                owned[3 * i + 1] = clear ? kTransparentGrey : entry[1];
                owned[3 * i + 2] = clear ? kTransparentGrey : entry[0];
            }
            palette = owned;
            paletteEntries = count;
            paletteOwnership = static_cast<uint8_t>(mode);
            return;
        }
    }
    // Entries already blue, green, red: taken as they are; a grey table is the source's.
    palette = const_cast<uint8_t*>(entries);
    paletteEntries = entries == nullptr ? 0 : count;
    paletteOwnership = mode == kPaletteGreyTable ? kPaletteGreyTable : kPaletteBorrowed;
}

void CImageLoader::calc_bias(int x, int row) { bias = static_cast<uint8_t>((x & 1) + 2 * (row & 1)); }

namespace {

// One channel of the dither: the carried remainder and the bias added; at 255 or more the
// channel saturates and carries nothing, else it carries the bits RGB565 drops.
inline int Diffuse(int channel, int& carried, int bias, int droppedBits)
{
    channel += carried + bias;
    if (channel >= 255) {
        carried = 0;
        return 255;
    }
    carried = channel & droppedBits;
    return channel;
}

}  // namespace

void CImageLoader::ErrorDiffusion(int& red, int& green, int& blue)
{
    int r = carriedRed;
    int g = carriedGreen;
    int b = carriedBlue;
    red = Diffuse(red, r, bias, 7);
    green = Diffuse(green, g, bias, 3);
    blue = Diffuse(blue, b, bias, 7);
    carriedRed = static_cast<uint8_t>(r);
    carriedGreen = static_cast<uint8_t>(g);
    carriedBlue = static_cast<uint8_t>(b);
}

uint16_t CImageLoader::Dithered565(int red, int green, int blue)
{
    if (dithering != 0) {
        ErrorDiffusion(red, green, blue);
    }
    return Pack565(red, green, blue);
}

void CImageLoader::ClearCarriedErrors() { carriedRed = carriedGreen = carriedBlue = 0; }

namespace {

// The rounded average of the palette colours of a block; indexes equal to `skip` (when not
// negative) are left out, and a block at least half of them gives the transparent key.
template <class IndexReader>
uint16_t PaletteAverage(const CImageLoader& source, IndexReader index, const uint8_t* band, int firstPixel, int stride,
                        int fx, int fy, int skip)
{
    if (source.palette == nullptr) {
        return 0;
    }
    // 64-bit sums: a block may hold as many pixels as the heap pool has bytes.
    uint64_t sums[3] = {};
    int64_t counted = 0;
    int64_t skipped = 0;
    for (int y = 0; y < fy; ++y) {
        const uint8_t* row = band + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < fx; ++x) {
            int i = index(row, firstPixel + x);
            if (i == skip) {
                ++skipped;
                continue;
            }
            const uint8_t* entry = source.palette + 3 * (i < source.paletteEntries ? i : 0);
            sums[0] += entry[2];
            sums[1] += entry[1];
            sums[2] += entry[0];
            ++counted;
        }
    }
    if (counted == 0 || skipped >= counted) {
        return counted == 0 && skip < 0 ? 0 : kEngineTransparent565;
    }
    auto average = [counted](uint64_t sum) { return static_cast<int>((sum + counted / 2) / counted); };
    return Pack565(average(sums[0]), average(sums[1]), average(sums[2]));
}

}  // namespace

uint16_t CImageLoader::Sum1BitColor(const uint8_t* block, int firstPixel, int stride, int fx, int fy) const
{
    return PaletteAverage(*this, Index1, block, firstPixel, stride, fx, fy, -1);
}

uint16_t CImageLoader::Sum2BitColor(const uint8_t* block, int firstPixel, int stride, int fx, int fy) const
{
    return PaletteAverage(*this, Index2, block, firstPixel, stride, fx, fy, -1);
}

uint16_t CImageLoader::Sum4BitColor(const uint8_t* block, int firstPixel, int stride, int fx, int fy) const
{
    return PaletteAverage(*this, Index4, block, firstPixel, stride, fx, fy, transparentIndex);
}

uint16_t CImageLoader::Sum8BitColor(const uint8_t* block, int stride, int fx, int fy) const
{
    return PaletteAverage(*this, Index8, block, 0, stride, fx, fy, transparentIndex);
}

uint16_t CImageLoader::Sum16BitColor(const uint8_t* block, int stride, int fx, int fy, bool rgb555,
                                     bool swapRedBlue) const
{
    uint64_t red = 0;
    uint64_t green = 0;
    uint64_t blue = 0;
    for (int y = 0; y < fy; ++y) {
        const uint8_t* row = block + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < fx; ++x) {
            uint16_t v = LoadPixel16(row + 2 * x);
            uint32_t r = rgb555 ? (v >> 10) & 31 : v >> 11;
            uint32_t g = rgb555 ? ((v >> 5) & 31) * 2 + 1 : (v >> 5) & 63;
            uint32_t b = v & 31;
            red += swapRedBlue ? b : r;
            green += g;
            blue += swapRedBlue ? r : b;
        }
    }
    uint64_t n = static_cast<uint64_t>(fx) * static_cast<uint64_t>(fy);
    uint64_t half = n / 2;
    return static_cast<uint16_t>((((red + half) / n) << 11) | (((green + half) / n) << 5) | ((blue + half) / n));
}

namespace {

// Plain channel sums of a block of pixels whose channels sit at `offsets` of each pixel
// (for 16-bit channels the first, most significant, byte of each).
struct ChannelSums {
    uint64_t sums[4] = {};
    uint64_t count = 0;
};

ChannelSums SumChannels(const uint8_t* block, int stride, int fx, int fy, int bytesPerPixel, int channels)
{
    ChannelSums result;
    int step = bytesPerPixel / channels;  // 1 for 8-bit channels, 2 for 16-bit ones
    for (int y = 0; y < fy; ++y) {
        const uint8_t* pixel = block + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < fx; ++x, pixel += bytesPerPixel) {
            for (int c = 0; c < channels; ++c) {
                result.sums[c] += pixel[c * step];
            }
        }
    }
    result.count = static_cast<uint64_t>(fx) * static_cast<uint64_t>(fy);
    return result;
}

}  // namespace

uint16_t CImageLoader::SumTrueColor(const uint8_t* block, int stride, int fx, int fy, int bytesPerPixel)
{
    // 3- and 4-byte pixels have 8-bit channels (a fourth byte ignored); 6-byte ones 16-bit.
    int channels = bytesPerPixel == 4 ? 4 : 3;
    ChannelSums s = SumChannels(block, stride, fx, fy, bytesPerPixel, channels);
    return Dithered565(static_cast<int>(s.sums[2] / s.count), static_cast<int>(s.sums[1] / s.count),
                       static_cast<int>(s.sums[0] / s.count));
}

uint16_t CImageLoader::SumBGRColor(const uint8_t* block, int stride, int fx, int fy)
{
    ChannelSums s = SumChannels(block, stride, fx, fy, 3, 3);
    return Dithered565(static_cast<int>(s.sums[0] / s.count), static_cast<int>(s.sums[1] / s.count),
                       static_cast<int>(s.sums[2] / s.count));
}

uint16_t CImageLoader::SumCMYKColor(const uint8_t* block, int stride, int fx, int fy)
{
    ChannelSums s = SumChannels(block, stride, fx, fy, 4, 4);
    uint64_t half = s.count / 2;
    auto average = [&](int c) { return static_cast<int>((s.sums[c] + half) / s.count); };
    int k = average(3);
    return Dithered565(average(0) * k / 255, average(1) * k / 255, average(2) * k / 255);
}

uint16_t CImageLoader::SumAlphaColor(const uint8_t* block, int stride, int fx, int fy, int bytesPerPixel,
                                     uint8_t* alpha)
{
    ChannelSums s = SumChannels(block, stride, fx, fy, bytesPerPixel, 4);
    auto average = [&](int c) { return static_cast<int>(s.sums[c] / s.count); };
    int a = average(3);
    uint16_t color = Dithered565(average(2), average(1), average(0));
    if (alpha != nullptr) {
        *alpha = static_cast<uint8_t>(a);
        return color;
    }
    return a < 128 ? kEngineTransparent565 : color;
}

uint16_t CImageLoader::SumGrayAlphaColor(const uint8_t* block, int stride, int fx, int fy)
{
    if (palette == nullptr) {
        return 0;
    }
    uint64_t sums[4] = {};
    for (int y = 0; y < fy; ++y) {
        const uint8_t* pixel = block + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < fx; ++x, pixel += 2) {
            int grey = std::max<int>(pixel[0], 1);
            const uint8_t* entry = palette + 3 * (grey < paletteEntries ? grey : 0);
            sums[0] += entry[2];
            sums[1] += entry[1];
            sums[2] += entry[0];
            sums[3] += pixel[1];
        }
    }
    uint64_t n = static_cast<uint64_t>(fx) * static_cast<uint64_t>(fy);
    int a = static_cast<int>(sums[3] / n);
    if (a < 32) {
        return kEngineTransparent565;
    }
    int channel[3];
    for (int c = 0; c < 3; ++c) {
        channel[c] = static_cast<int>(sums[c] / n);
        if (a < 240) {
            channel[c] = channel[c] * a / 255;
        }
    }
    return Dithered565(channel[0], channel[1], channel[2]);
}

void CImageLoader::SumTrueColor2TrueColor(const uint8_t* block, int stride, int fx, int fy, int bytesPerPixel,
                                          uint8_t* out) const
{
    int channels = bytesPerPixel == 6 ? 3 : 4;
    ChannelSums s = SumChannels(block, stride, fx, fy, bytesPerPixel, channels);
    for (int c = 0; c < 4; ++c) {
        out[c] = c < channels ? static_cast<uint8_t>(s.sums[c] / s.count) : 0;
    }
}

namespace {

// One reduced row: `average(x)` gives output pixel x, after its bias is set.
template <class Average>
void ReduceRow(CImageLoader& source, uint8_t* out, int outWidth, Average average)
{
    for (int x = 0; x < outWidth; ++x) {
        source.calc_bias(x, source.rowCounter);
        StorePixel16(out + 2 * x, average(x));
    }
    ++source.rowCounter;
}

// A row at full size (factors 1 and 1): each pixel's channels straight into the dither,
// with none of the block loops; the carried errors live in locals for the row (the pixel
// stores could alias the source's fields). `channels(p, red, green, blue)` reads a pixel.
template <class Channels>
void FullSizeRow(CImageLoader& source, uint8_t* out, const uint8_t* row, int outWidth, int bytesPerPixel,
                 Channels channels)
{
    int red = 0;
    int green = 0;
    int blue = 0;
    const bool dither = source.dithering != 0;
    const int rowBias = 2 * (source.rowCounter & 1);
    int carriedRed = source.carriedRed;
    int carriedGreen = source.carriedGreen;
    int carriedBlue = source.carriedBlue;
    for (int x = 0; x < outWidth; ++x, row += bytesPerPixel) {
        channels(row, red, green, blue);
        if (dither) {
            const int bias = (x & 1) + rowBias;
            red = Diffuse(red, carriedRed, bias, 7);
            green = Diffuse(green, carriedGreen, bias, 3);
            blue = Diffuse(blue, carriedBlue, bias, 7);
        }
        StorePixel16(out + 2 * x, Pack565(red, green, blue));
    }
    source.carriedRed = static_cast<uint8_t>(carriedRed);
    source.carriedGreen = static_cast<uint8_t>(carriedGreen);
    source.carriedBlue = static_cast<uint8_t>(carriedBlue);
    if (outWidth > 0) {
        source.calc_bias(outWidth - 1, source.rowCounter);
    }
    ++source.rowCounter;
}

}  // namespace

void CImageLoader::ScaleDown1BitColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy)
{
    if (palette == nullptr) {
        return;
    }
    ReduceRow(*this, out, outWidth, [&](int x) { return Sum1BitColor(band, x * fx, stride, fx, fy); });
}

void CImageLoader::ScaleDown2BitColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy)
{
    if (palette == nullptr) {
        return;
    }
    ReduceRow(*this, out, outWidth, [&](int x) { return Sum2BitColor(band, x * fx, stride, fx, fy); });
}

void CImageLoader::ScaleDown4BitColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy)
{
    if (palette == nullptr) {
        return;
    }
    ReduceRow(*this, out, outWidth, [&](int x) { return Sum4BitColor(band, x * fx, stride, fx, fy); });
}

void CImageLoader::ScaleDown8BitColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy)
{
    if (palette == nullptr) {
        return;
    }
    ReduceRow(*this, out, outWidth, [&](int x) { return Sum8BitColor(band + x * fx, stride, fx, fy); });
}

void CImageLoader::ScaleDownGrayAlphaColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy)
{
    if (palette == nullptr) {
        return;
    }
    ReduceRow(*this, out, outWidth, [&](int x) { return SumGrayAlphaColor(band + 2 * x * fx, stride, fx, fy); });
}

void CImageLoader::ScaleDown16BitColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy,
                                       bool rgb555, bool swapRedBlue)
{
    ReduceRow(*this, out, outWidth,
              [&](int x) { return Sum16BitColor(band + 2 * x * fx, stride, fx, fy, rgb555, swapRedBlue); });
}

void CImageLoader::ScaleDownTrueColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy,
                                      int bytesPerPixel)
{
    ClearCarriedErrors();
    if (fx == 1 && fy == 1) {
        const int step = bytesPerPixel == 6 ? 2 : 1;  // 16-bit channels: their first byte
        FullSizeRow(*this, out, band, outWidth, bytesPerPixel, [step](const uint8_t* p, int& r, int& g, int& b) {
            b = p[0];
            g = p[step];
            r = p[2 * step];
        });
        return;
    }
    ReduceRow(*this, out, outWidth,
              [&](int x) { return SumTrueColor(band + bytesPerPixel * x * fx, stride, fx, fy, bytesPerPixel); });
}

void CImageLoader::ScaleDownBGRColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy)
{
    ClearCarriedErrors();
    if (fx == 1 && fy == 1) {
        FullSizeRow(*this, out, band, outWidth, 3, [](const uint8_t* p, int& r, int& g, int& b) {
            r = p[0];
            g = p[1];
            b = p[2];
        });
        return;
    }
    ReduceRow(*this, out, outWidth, [&](int x) { return SumBGRColor(band + 3 * x * fx, stride, fx, fy); });
}

void CImageLoader::ScaleDownCMYKColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy)
{
    ClearCarriedErrors();
    ReduceRow(*this, out, outWidth, [&](int x) { return SumCMYKColor(band + 4 * x * fx, stride, fx, fy); });
}

void CImageLoader::ScaleDownAlphaColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx, int fy,
                                       int bytesPerPixel, uint8_t* alphaOut)
{
    ClearCarriedErrors();
    ReduceRow(*this, out, outWidth, [&](int x) {
        return SumAlphaColor(band + bytesPerPixel * x * fx, stride, fx, fy, bytesPerPixel,
                             alphaOut == nullptr ? nullptr : alphaOut + x);
    });
}

void CImageLoader::ScaleDownTrueColor2TrueColor(uint8_t* out, const uint8_t* band, int stride, int outWidth, int fx,
                                                int fy, int bytesPerPixel)
{
    for (int x = 0; x < outWidth; ++x) {
        SumTrueColor2TrueColor(band + bytesPerPixel * x * fx, stride, fx, fy, bytesPerPixel, out + 4 * x);
    }
    ++rowCounter;
}

int BitPack2t4(uint8_t* out, const uint8_t* in, int count)
{
    for (int i = 0; i < count; ++i) {
        int value = Index2(in, i);
        uint8_t& target = out[i >> 1];
        target = (i & 1) == 0 ? static_cast<uint8_t>(value << 4) : static_cast<uint8_t>(target | value);
    }
    return count;
}
