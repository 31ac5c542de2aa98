#include "scale_fixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "graphics/dib.h"
#include "tools_common/run_command.h"

namespace scale_testing {

std::string JudgeBatch::Input(const void* data, size_t size)
{
    std::string path = prefix_ + "-" + std::to_string(count_++);
    WriteBytes(path, data, size);
    return path;
}

std::string JudgeBatch::Resize(const std::string& filter, const std::vector<uint8_t>& rgb, int32_t width,
                               int32_t height, int32_t targetWidth, int32_t targetHeight)
{
    std::string in = Input(rgb.data(), rgb.size());
    manifest_ += filter + " " + in + " " + std::to_string(width) + " " + std::to_string(height) + " " +
                 std::to_string(targetWidth) + " " + std::to_string(targetHeight) + " " + in + ".out\n";
    return in + ".out";
}

std::string JudgeBatch::Resize(const std::string& filter, const _tBITMAPINFOHEADER* source, int32_t targetWidth,
                               int32_t targetHeight)
{
    return Resize(filter, ChannelsOf(source), DibWidth(source), DibHeight(source), targetWidth, targetHeight);
}

std::string JudgeBatch::Words(const std::string& kind, const _tBITMAPINFOHEADER* source, const std::string& arguments)
{
    std::vector<uint8_t> bytes;
    for (uint32_t p : PixelsOf(source)) {
        bytes.push_back(static_cast<uint8_t>(p));
        bytes.push_back(static_cast<uint8_t>(p >> 8));
    }
    std::string in = Input(bytes.data(), bytes.size());
    manifest_ += kind + " " + in + " " + std::to_string(DibWidth(source)) + " " + std::to_string(DibHeight(source)) +
                 " " + arguments + " " + in + ".out\n";
    return in + ".out";
}

void JudgeBatch::Run()
{
    std::string path = prefix_ + ".jobs";
    WriteBytes(path, manifest_.data(), manifest_.size());
    RunJudge("scale_judge.py", path);
}

std::vector<uint32_t> ReadWords(const std::string& path)
{
    std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<uint32_t> words;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        words.push_back(bytes[i] | static_cast<uint32_t>(bytes[i + 1]) << 8);
    }
    return words;
}

Dib MakeDib(int32_t width, int32_t height, int bits, const PixelRule& rule)
{
    Dib made(MakeDeviceDIB(width, height, bits));
    DibLayout layout;
    if (!made.get() || !ReadDibLayout(made.get(), &layout)) {
        ADD_FAILURE() << "cannot make a " << width << " x " << height << " DIB";
        return made;
    }
    std::memset(layout.pixels, 0, layout.rowSize * static_cast<size_t>(height));
    for (uint32_t i = 0; i < layout.paletteEntries; ++i) {
        uint8_t* quad = layout.palette + 4 * i;
        quad[0] = static_cast<uint8_t>(i * 37 + 11);   // blue
        quad[1] = static_cast<uint8_t>(i * 91 + 5);    // green
        quad[2] = static_cast<uint8_t>(255 - i * 53);  // red
        quad[3] = 0;
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = layout.pixels + layout.rowSize * static_cast<size_t>(y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t v = rule(x, y);
            switch (bits) {
                case 16: StorePixel16(row + 2 * x, static_cast<uint16_t>(v)); break;
                case 8: row[x] = static_cast<uint8_t>(v); break;
                case 4: row[x / 2] |= static_cast<uint8_t>((v & 15) << ((x & 1) != 0 ? 0 : 4)); break;
                default: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
            }
        }
    }
    return made;
}

uint32_t PixelOf(const _tBITMAPINFOHEADER* dib, int32_t x, int32_t y)
{
    DibLayout layout;
    if (!ReadDibLayout(dib, &layout) || DibPixelAddress(layout, x, y) == nullptr) {
        ADD_FAILURE() << "no pixel (" << x << ", " << y << ")";
        return 0;
    }
    if (layout.bits == 16) {
        return LoadPixel16(DibPixelAddress(layout, x, y));
    }
    return DibIndexAt(layout, x, y);
}

std::vector<uint32_t> PixelsOf(const _tBITMAPINFOHEADER* dib)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < DibHeight(dib); ++y) {
        for (int32_t x = 0; x < DibWidth(dib); ++x) {
            pixels.push_back(PixelOf(dib, x, y));
        }
    }
    return pixels;
}

std::vector<uint8_t> ChannelsOf(const _tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    std::vector<uint8_t> rgb;
    if (!ReadDibLayout(dib, &layout)) {
        ADD_FAILURE() << "not a usable DIB";
        return rgb;
    }
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            uint8_t bgr[3] = {};
            if (layout.bits == 16) {
                WordToRGB(bgr, static_cast<uint16_t>(PixelOf(dib, x, y)));
            } else {
                std::memcpy(bgr, layout.palette + 4 * PixelOf(dib, x, y), 3);
            }
            rgb.insert(rgb.end(), {bgr[2], bgr[1], bgr[0]});
        }
    }
    return rgb;
}

uint32_t SmoothRgb565(int32_t x, int32_t y, int32_t width, int32_t height)
{
    double red = 40 + 180.0 * x / width;
    double green = 128 + 50 * std::sin((x + 2.0 * y) / 40.0);
    double blue = 30 + 200.0 * y / height;
    auto field = [](double v, int shift) { return static_cast<uint32_t>(v) >> shift; };
    return field(red, 3) << 11 | field(green, 2) << 5 | field(blue, 3);
}

void WriteBytes(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RunJudge(const std::string& script, const std::string& arguments)
{
    std::string command =
        std::string(VORN_SYSTEM_PYTHON) + " " + GRAPHICS_TESTS_DIR + "/judges/" + script + " " + arguments + " 2>&1";
    const vorn::tools::CommandOutcome judged = vorn::tools::run_command(command);
    ASSERT_EQ(judged.exit_code, 0) << command << "\n" << judged.out;
}

int StepsApart(uint16_t pixel, const uint8_t* rgb)
{
    int red = std::abs((pixel >> 11) - (rgb[0] >> 3));
    int green = std::abs(((pixel >> 5) & 63) - (rgb[1] >> 2));
    int blue = std::abs((pixel & 31) - (rgb[2] >> 3));
    return std::max(red, std::max(green, blue));
}

void StepTally::Add(int steps)
{
    ++pixels;
    beyondOne += steps > 1 ? 1 : 0;
    beyondTwo += steps > 2 ? 1 : 0;
}

void ExpectCloseToJudge(const _tBITMAPINFOHEADER* ours, const std::vector<uint8_t>& judged, const std::string& what)
{
    const int32_t width = DibWidth(ours);
    const int32_t height = DibHeight(ours);
    ASSERT_EQ(judged.size(), 3 * static_cast<size_t>(width) * height) << what;
    StepTally tally;
    std::string worst;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* rgb = judged.data() + 3 * (static_cast<size_t>(y) * width + x);
            auto pixel = static_cast<uint16_t>(PixelOf(ours, x, y));
            int steps = StepsApart(pixel, rgb);
            if (steps > 1 && worst.size() < 400) {
                char line[96];
                std::snprintf(line, sizeof line, "\n  (%d, %d): ours %d/%d/%d, judge %d/%d/%d", x, y, pixel >> 11,
                              (pixel >> 5) & 63, pixel & 31, rgb[0] >> 3, rgb[1] >> 2, rgb[2] >> 3);
                worst += line;
            }
            tally.Add(steps);
        }
    }
    EXPECT_EQ(tally.beyondTwo, 0) << what << ": pixels more than two RGB565 steps off";
    EXPECT_LE(tally.beyondOne * 100, tally.pixels) << what << ": over 1% more than one step off" << worst;
}

}  // namespace scale_testing
