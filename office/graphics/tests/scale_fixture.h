// DIB makers by rule and the Python judges of the rotation and scaling tests, over the
// graphics tests' fixture (numpy for quarter turns, PIL for resampling and rotation).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "ebase/tq_dib.h"

namespace scale_testing {

// The graphics tests' floor: engine memory, a scratch folder of this process.
using ScaleTest = dib_testing::DibTest;
using dib_testing::Dib;

// Jobs for judges/scale_judge.py gathered into one manifest and run by one Python process.
// Each queued job returns the path its reference picture will be written to.
class JudgeBatch {
public:
    explicit JudgeBatch(std::string prefix) : prefix_(std::move(prefix)) {}
    // A PIL resize ("box" or "bilinear") of raw RGB888 rows.
    std::string Resize(const std::string& filter, const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                       int32_t targetWidth, int32_t targetHeight);
    // The same of a DIB's channels as the scaler reads them.
    std::string Resize(const std::string& filter, const _tBITMAPINFOHEADER* source, int32_t targetWidth,
                       int32_t targetHeight);
    // A job on a DIB's pixel values as 16-bit words: "rot90" (numpy turns anticlockwise,
    // `arguments` the count) or "rotate" (`arguments` the angle clockwise and background).
    std::string Words(const std::string& kind, const _tBITMAPINFOHEADER* source, const std::string& arguments);
    void Run();

private:
    std::string Input(const void* data, size_t size);
    std::string prefix_;
    std::string manifest_;
    int count_ = 0;
};

using PixelRule = std::function<uint32_t(int32_t x, int32_t y)>;

// A new DIB of the depth with every pixel (a palette index, or RGB565) from the rule; palette
// depths get a palette of 2^bits distinct colours.
Dib MakeDib(int32_t width, int32_t height, int bits, const PixelRule& rule);
// The pixel value at (x, y): an index or an RGB565 word.
uint32_t PixelOf(const _tBITMAPINFOHEADER* dib, int32_t x, int32_t y);
// All pixels, row by row.
std::vector<uint32_t> PixelsOf(const _tBITMAPINFOHEADER* dib);
// 16-bit little-endian words of a reference file.
std::vector<uint32_t> ReadWords(const std::string& path);
// The whole block, for checking that a call left a bitmap untouched.
inline std::string BlockOf(const _tBITMAPINFOHEADER* dib) { return dib_testing::BlockBytes(dib); }

// The 8-bit channels the scaler reads for each pixel (palette colours, or RGB565 fields
// shifted up with all-ones fields 255), red, green, blue per pixel.
std::vector<uint8_t> ChannelsOf(const _tBITMAPINFOHEADER* dib);

// A smooth picture: gentle ramps and slow waves, no edge sharper than a few steps a pixel.
uint32_t SmoothRgb565(int32_t x, int32_t y, int32_t width, int32_t height);

void WriteBytes(const std::string& path, const void* data, size_t size);
std::vector<uint8_t> ReadBytes(const std::string& path);

// Runs judges/<script> with the arguments; fails the test on a non-zero exit.
void RunJudge(const std::string& script, const std::string& arguments);

// RGB565 steps between our pixel and a judge's 8-bit channels: the largest field distance.
int StepsApart(uint16_t pixel, const uint8_t* rgb);

// Counts pixels per distance and reports the share beyond one step and any beyond two.
struct StepTally {
    long pixels = 0;
    long beyondOne = 0;
    long beyondTwo = 0;
    void Add(int steps);
};
void ExpectCloseToJudge(const _tBITMAPINFOHEADER* ours, const std::vector<uint8_t>& judged, const std::string& what);

}  // namespace scale_testing
