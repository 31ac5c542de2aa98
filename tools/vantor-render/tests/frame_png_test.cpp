// Frames written as PNG and read back by Pillow, a decoder of its own: every pixel as the
// frame holds it, widened to 8 bits a channel, whether the file took a palette (at most 256
// colours) or RGB (more).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools_common/run_command.h"
#include "viewer_session.h"

namespace {

using vantor_render::Frame;

// A frame of `width` x `height` whose pixel i is colours[i % colours.size()].
Frame FrameOf(int32_t width, int32_t height, const std::vector<uint16_t>& colours)
{
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.memory.assign(Frame::kHeaderWords + frame.PixelCount(), 0);
    for (size_t i = 0; i < frame.PixelCount(); ++i) {
        frame.Pixels()[i] = colours[i % colours.size()];
    }
    return frame;
}

// The frame's pixels as Pillow should read them: RGB bytes in hex.
std::string ExpectedRgb(const Frame& frame)
{
    std::string hex;
    char byte[3];
    for (size_t i = 0; i < frame.PixelCount(); ++i) {
        const uint16_t p = frame.Pixels()[i];
        const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
        for (const int c : {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2}) {
            std::snprintf(byte, sizeof(byte), "%02x", c);
            hex += byte;
        }
    }
    return hex;
}

struct Case {
    const char* what;
    int32_t width;
    int32_t height;
    std::vector<uint16_t> colours;
    const char* mode;  // Pillow's: P for a palette
};

std::vector<uint16_t> Ramp(size_t count, uint16_t step)
{
    std::vector<uint16_t> colours;
    for (size_t i = 0; i < count; ++i) {
        colours.push_back(static_cast<uint16_t>(0xFFFF - i * step));
    }
    return colours;
}

TEST(FramePng, PillowReadsEveryPixelInEitherForm)
{
    std::string folder = (std::filesystem::temp_directory_path() / "frame_png_test-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const Case cases[] = {
        {"white and one ink", 40, 30, {0xFFFF, 0xFFFF, 0xFFFF, 0x0000}, "P"},
        {"one colour", 17, 3, {0x1234}, "P"},
        {"256 colours", 64, 8, Ramp(256, 257), "P"},
        {"257 colours", 64, 9, Ramp(257, 251), "RGB"},
        {"every colour", 256, 256, Ramp(65536, 1), "RGB"},
        {"many colours after many rows of few", 300, 40,
         [] {
             std::vector<uint16_t> c(300 * 30, 0xFFFF);
             const std::vector<uint16_t> many = Ramp(3000, 7);
             c.insert(c.end(), many.begin(), many.end());
             return c;
         }(),
         "RGB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Frame frame = FrameOf(c.width, c.height, c.colours);
        const std::string png = folder + "/frame.png";
        ASSERT_TRUE(vantor_render::WritePng(png, frame));
        const std::string program =
            "import sys\n"
            "from PIL import Image\n"
            "with Image.open(sys.argv[1]) as i:\n"
            "    i.load()\n"
            "    print(i.mode, i.size[0], i.size[1], i.convert('RGB').tobytes().hex())\n";
        const auto read =
            vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " + vorn::tools::shell_quoted(program) +
                                     " " + vorn::tools::shell_quoted(png));
        ASSERT_EQ(read.exit_code, 0);
        EXPECT_EQ(read.out, std::string(c.mode) + " " + std::to_string(c.width) + " " + std::to_string(c.height) + " " +
                                ExpectedRgb(frame) + "\n");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
