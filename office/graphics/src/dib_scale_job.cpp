#include <cstring>

#include "dib_scale_area.h"
#include "graphics/dib.h"

namespace {

bool RectangleInside(int64_t left, int64_t top, int64_t width, int64_t height, int64_t bits, int64_t rowSize,
                     int64_t totalHeight)
{
    return left >= 0 && top >= 0 && width > 0 && height > 0 && rowSize > 0 && top + height <= totalHeight &&
           (left + width) * bits <= rowSize * 8;
}

}  // namespace

bool ScaleDepthReadable(int32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16; }

bool ScaleJobInside(const tagScaleImage& job, ScaleFormats formats)
{
    const bool depthReadable =
        formats.channelSource ? job.bitCount == 8 * kChannelPixelBytes : ScaleDepthReadable(job.bitCount);
    if (job.srcBits == nullptr || job.dstBits == nullptr || !depthReadable || job.paletteCount < 0 ||
        (job.paletteCount > 0 && job.palette == nullptr)) {
        return false;
    }
    const int64_t targetBits = formats.channelTarget ? 8 * kChannelPixelBytes : 16;
    if (!RectangleInside(job.srcLeft, job.srcTop, job.srcWidth, job.srcHeight, job.bitCount, job.srcRowSize,
                         job.srcTotalHeight) ||
        !RectangleInside(job.dstLeft, job.dstTop, job.dstWidth, job.dstHeight, targetBits, job.dstRowSize,
                         job.dstTotalHeight)) {
        return false;
    }
    return true;
}

bool ScaleJobUsable(const tagScaleImage& job, ScaleDirection direction, ScaleFormats formats)
{
    if (!ScaleJobInside(job, formats)) {
        return false;
    }
    if (direction == ScaleDirection::Shrink) {
        return job.srcWidth >= job.dstWidth && job.srcHeight >= job.dstHeight;
    }
    return job.srcWidth <= job.dstWidth && job.srcHeight <= job.dstHeight;
}

ScaleRowReader::ScaleRowReader(const tagScaleImage& job, bool channelSource) : job_(job), channels_(channelSource)
{
    for (uint16_t v = 0; v < 64; ++v) {
        uint8_t bgr[3];
        WordToRGB(bgr, static_cast<uint16_t>(v << 5));
        green6_[v] = bgr[1];
        if (v < 32) {
            WordToRGB(bgr, v);
            red5_[v] = bgr[0];
        }
    }
    if (job.bitCount <= 8) {
        int32_t entries = job.paletteCount < 256 ? job.paletteCount : 256;
        for (int32_t i = 0; i < 256; ++i) {
            // Indexes past the table read its first entry, as the blits do.
            const uint8_t* quad = i < entries ? job.palette + 4 * i : (entries > 0 ? job.palette : nullptr);
            if (quad != nullptr) {
                paletteRgb_[i][0] = quad[2];
                paletteRgb_[i][1] = quad[1];
                paletteRgb_[i][2] = quad[0];
            }
        }
    }
    if (job.key16 < 0) {
        return;
    }
    keyed_ = true;
    if (!channels_ && job.bitCount <= 8) {
        ColorKey key = ResolveColorKey(job.key, job.bitCount);
        keyByIndex_ = key.active && key.byIndex;
        keyIndex_ = key.index;
    }
}

void ScaleRowReader::Read(int32_t row, const ChannelRow& out) const
{
    const uint8_t* line = job_.srcBits + int64_t{job_.srcTop + row} * job_.srcRowSize;
    const uint16_t key = static_cast<uint16_t>(job_.key16);
    const int32_t bits = job_.bitCount;
    if (channels_) {
        const uint8_t* pixel = line + int64_t{job_.srcLeft} * kChannelPixelBytes;
        for (int32_t i = 0; i < job_.srcWidth; ++i, pixel += kChannelPixelBytes) {
            out.red[i] = pixel[0];
            out.green[i] = pixel[1];
            out.blue[i] = pixel[2];
            if (out.key != nullptr) {
                out.key[i] = keyed_ ? pixel[3] : 0;
            }
        }
        return;
    }
    for (int32_t i = 0; i < job_.srcWidth; ++i) {
        int32_t x = job_.srcLeft + i;
        bool isKey = false;
        if (bits == 16) {
            uint16_t p = LoadPixel16(line + 2 * int64_t{x});
            out.red[i] = red5_[p >> 11];
            out.green[i] = green6_[(p >> 5) & 63];
            out.blue[i] = red5_[p & 31];
            isKey = keyed_ && p == key;
        } else {
            uint32_t index = 0;
            if (bits == 8) {
                index = line[x];
            } else if (bits == 4) {
                index = (x & 1) != 0 ? line[x >> 1] & 15 : line[x >> 1] >> 4;
            } else {
                index = (line[x >> 3] >> (7 - (x & 7))) & 1;
            }
            const uint8_t* rgb = paletteRgb_[index];
            out.red[i] = rgb[0];
            out.green[i] = rgb[1];
            out.blue[i] = rgb[2];
            if (keyed_) {
                isKey = keyByIndex_ ? index == keyIndex_ : Pack565(rgb[0], rgb[1], rgb[2]) == key;
            }
        }
        if (out.key != nullptr) {
            out.key[i] = isKey ? 255 : 0;
        }
    }
}

uint16_t PackDithered(uint32_t red, uint32_t green, uint32_t blue, uint32_t bias, DitherCarry& carry)
{
    // The carried remainder is the previous pixel's rounding error without its bias: the
    // bias only moves where a value rounds, so a flat area keeps its level.
    auto diffuse = [bias](uint32_t value, int32_t& carried, int32_t ceiling, int32_t low) {
        int32_t lifted = static_cast<int32_t>(value + bias) + carried;
        if (lifted > ceiling) {
            carried = 0;
            return 255u;
        }
        lifted = lifted < 0 ? 0 : lifted;
        const int32_t kept = lifted & ~low;
        carried = lifted - static_cast<int32_t>(bias) - kept;
        return static_cast<uint32_t>(kept);
    };
    red = diffuse(red, carry.red, 246, 7);
    green = diffuse(green, carry.green, 250, 3);
    blue = diffuse(blue, carry.blue, 246, 7);
    return Pack565(red, green, blue);
}

bool ClipScalePart(const DibLayout& layout, int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    int64_t left = x < 0 ? 0 : x;
    int64_t top = y < 0 ? 0 : y;
    int64_t right = int64_t{x} + width;
    int64_t bottom = int64_t{y} + height;
    right = right > layout.width ? layout.width : right;
    bottom = bottom > layout.height ? layout.height : bottom;
    if (width <= 0 || height <= 0 || right <= left || bottom <= top) {
        return false;
    }
    x = static_cast<int32_t>(left);
    y = static_cast<int32_t>(top);
    width = static_cast<int32_t>(right - left);
    height = static_cast<int32_t>(bottom - top);
    return true;
}
