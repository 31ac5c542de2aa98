// The screen picture, judged by an independent PNG decoder (netpbm's pngtopnm).
#include "hw/ram.h"
#include "hw/screen_png.h"
#include "tools_common/run_command.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace vorn::hw {
namespace {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The picture as `pngtopnm` decodes it: a binary PPM of 480 x 800, 8 bits a sample.
std::string decode_with_pngtopnm(const std::string& png)
{
    const tools::CommandOutcome decoded = tools::run_command("pngtopnm '" + png + "'");
    return decoded.exit_code == 0 ? decoded.out : std::string{};
}

TEST(ScreenPng, AnotherDecoderReadsTheFrameBuffersColours)
{
    RamBacking ram;
    auto* frame = reinterpret_cast<uint16_t*>(ram.view(kFrameBufferAddr, kScreenWidth * kScreenHeight * 2));
    struct Probe {
        uint32_t x, y;
        uint16_t rgb565;
        Rgb expected;
    };
    const std::array<Probe, 6> probes = {{
        {0, 0, 0xF800, {255, 0, 0}},
        {479, 0, 0x07E0, {0, 255, 0}},
        {0, 799, 0x001F, {0, 0, 255}},
        {479, 799, 0xFFFF, {255, 255, 255}},
        {240, 400, 0xEAEA, {239, 93, 82}},  // the erased-area colour: 11101 010111 01010
        {1, 0, 0x0000, {0, 0, 0}},
    }};
    for (const Probe& p : probes)
        frame[p.y * kScreenWidth + p.x] = p.rgb565;

    char dir[] = "/tmp/vorn-png-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string png = std::string(dir) + "/screen.png";
    std::string error;
    ASSERT_TRUE(save_screen_png(frame_buffer_of(ram), png, &error)) << error;

    const std::string ppm = decode_with_pngtopnm(png);
    ASSERT_FALSE(ppm.empty()) << "pngtopnm (netpbm, installed by scripts/install-deps) could not read " << png;
    const std::string header = "P6\n480 800\n255\n";
    ASSERT_EQ(ppm.compare(0, header.size(), header), 0) << ppm.substr(0, 20);
    ASSERT_EQ(ppm.size(), header.size() + size_t{kScreenWidth} * kScreenHeight * 3);
    for (const Probe& p : probes) {
        const size_t at = header.size() + (size_t{p.y} * kScreenWidth + p.x) * 3;
        const Rgb got{uint8_t(ppm[at]), uint8_t(ppm[at + 1]), uint8_t(ppm[at + 2])};
        EXPECT_EQ(got, p.expected) << p.x << "," << p.y;
    }
    std::remove(png.c_str());
    rmdir(dir);
}

TEST(ScreenPng, AnUnwritablePlaceIsReported)
{
    RamBacking ram;
    std::string error;
    EXPECT_FALSE(save_screen_png(frame_buffer_of(ram), "/nonexistent-dir/screen.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/screen.png"), std::string::npos);
}

}  // namespace
}  // namespace vorn::hw
