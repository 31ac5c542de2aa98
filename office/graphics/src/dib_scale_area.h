// What the area-average passes share: the fixed-point unit, the checks a job must pass, the
// source row decoder and the packing of channel sums into RGB565.
#pragma once

#include <cstdint>

#include "graphics/dib.h"
#include "graphics/dib_scale.h"

// 1.0 in the 12-bit coefficients; a whole source pixel weighs kScaleOne^2 = 2^24.
constexpr int32_t kScaleOne = 4096;

enum class ScaleDirection { Shrink, Enlarge };

// The pixels a pass reads and writes. A DIB source is one of the depths ScaleDepthReadable
// accepts; a channel picture (the intermediate of the two-step path) keeps four bytes a
// pixel, red, green, blue and key coverage, each its sum rounded to 8 bits, so the second
// step starts from the first one's full precision and not from RGB565.
struct ScaleFormats {
    bool channelSource = false;
    bool channelTarget = false;
};
constexpr int32_t kChannelPixelBytes = 4;

// The DIB depths the passes read: 1, 4, 8 and 16 (RGB565).
bool ScaleDepthReadable(int32_t bits);

// Whether the job's depth is one the passes read and each rectangle lies in its bitmap
// (64-bit arithmetic).
bool ScaleJobInside(const tagScaleImage& job, ScaleFormats formats = {});
// Whether every rectangle of the job lies in its bitmap (64-bit arithmetic) and the sizes
// go the way `direction` says on both axes.
bool ScaleJobUsable(const tagScaleImage& job, ScaleDirection direction, ScaleFormats formats = {});

// The passes behind ShrinkData and EnlargeData, for either kind of source and target. The
// dither applies to RGB565 targets of jobs without a key.
int ShrinkPass(const tagScaleImage& job, ScaleFormats formats);
int EnlargePass(const tagScaleImage& job, ScaleFormats formats, bool dither);

// One source row expanded to 8-bit channels and a key plane (255 where the pixel is the key).
struct ChannelRow {
    uint8_t* red;
    uint8_t* green;
    uint8_t* blue;
    uint8_t* key;
};

// Expands source rows of a job into channels: palette depths through a table made once,
// RGB565 through the field tables of WordToRGB.
class ScaleRowReader {
public:
    ScaleRowReader(const tagScaleImage& job, bool channelSource);
    bool keyed() const { return keyed_; }
    // Row `row` of the job's rectangle (0 = its top).
    void Read(int32_t row, const ChannelRow& out) const;

private:
    const tagScaleImage& job_;
    bool channels_ = false;
    bool keyed_ = false;
    bool keyByIndex_ = false;
    uint32_t keyIndex_ = 0;
    uint8_t paletteRgb_[256][3] = {};
    uint8_t red5_[32] = {};
    uint8_t green6_[64] = {};
};

// Error-diffusion state of one target row: what the previous pixel's rounding left.
struct DitherCarry {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
};

// Channel values (sums >> 24) packed to RGB565 with the ordered bias and the carried error.
uint16_t PackDithered(uint32_t red, uint32_t green, uint32_t blue, uint32_t bias, DitherCarry& carry);
inline uint16_t Pack565(uint32_t red, uint32_t green, uint32_t blue)
{
    return static_cast<uint16_t>((red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3);
}
// The ordered bias of target pixel (column, row).
inline uint32_t OrderedBias(int32_t column, int32_t row) { return static_cast<uint32_t>((column & 1) + 2 * (row & 1)); }
// Key sums whose top byte reaches this become the key colour.
constexpr uint32_t kKeyCoverage = 224;

// Cuts the part (x, y, width, height) to the bitmap; false when nothing of it is left.
bool ClipScalePart(const DibLayout& layout, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
