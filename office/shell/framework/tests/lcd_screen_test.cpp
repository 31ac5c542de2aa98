// The LCD frame buffer on the screen of a kwdhost device: a flush changes exactly its
// rectangle of the screen, clipped at the screen's edge, with the pixels written there (read
// back by Pillow); what was written elsewhere and not flushed stays off the screen.
#include <gtest/gtest.h>

#include <string>

#include "common/pl_fb.h"
#include "kwd/ui/controls/frame.h"
#include "kwdhost/host.h"
#include "tools_common/run_command.h"
#include "vantor/xbaApplet.h"
#include "xba/xbaObject.h"

namespace {

class ScreenApplet final : public xbaApplet {
public:
    bool OnHandleEvent(unsigned, unsigned, unsigned long) override { return true; }
};

// RGB565 words whose 8-bit channels every widening agrees on.
constexpr uint16_t kPattern[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000};
constexpr uint16_t kUnflushed = 0x07FF;

// Pillow's answer: the box in which two snapshots differ, then the pixels of `after` in it
// row by row as "r,g,b" words.
std::string Difference(const std::string& before, const std::string& after)
{
    const char* script =
        "import sys\n"
        "from PIL import Image, ImageChops\n"
        "a = Image.open(sys.argv[1]).convert('RGB')\n"
        "b = Image.open(sys.argv[2]).convert('RGB')\n"
        "box = ImageChops.difference(a, b).getbbox()\n"
        "print(box)\n"
        "if box:\n"
        "    px = b.load()\n"
        "    print(' '.join('%d,%d,%d' % px[x, y] for y in range(box[1], box[3]) for x in range(box[0], box[2])))\n";
    const auto run =
        vorn::tools::run_command("/usr/bin/python3 -c " + vorn::tools::shell_quoted(script) + " " +
                                 vorn::tools::shell_quoted(before) + " " + vorn::tools::shell_quoted(after) + " 2>&1");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return run.out;
}

std::string Rgb(uint16_t word)
{
    const auto widen = [](unsigned value, unsigned bits) { return (value << (8 - bits)) | (value >> (2 * bits - 8)); };
    return std::to_string(widen(word >> 11, 5)) + "," + std::to_string(widen((word >> 5) & 0x3F, 6)) + "," +
           std::to_string(widen(word & 0x1F, 5));
}

TEST(LcdScreen, AFlushChangesExactlyItsRectangleOfTheScreen)
{
    kwdhost::Host host;
    Kwd::Ui::Controls::Frame* frame = nullptr;
    PL_FB lcd = nullptr;
    uint16_t* pixels = nullptr;
    int pitch = 0;
    std::string written;
    host.Call([&] {
        frame = new Kwd::Ui::Controls::Frame;
        ASSERT_FALSE(IsFailed(frame->Construct()));
        auto* applet = new ScreenApplet;
        ASSERT_TRUE(applet->Create(nullptr));
        lcd = pl_IFB_GetBufferHandle(nullptr);
        ASSERT_NE(lcd, nullptr);
        pixels = static_cast<uint16_t*>(pl_IFB_GetBufferPointer(lcd));
        pitch = pl_IFB_GetWidth(lcd);
        for (int k = 0; k < pitch * pl_IFB_GetHeight(lcd); ++k) {
            pixels[k] = kUnflushed;
        }
        for (int y = 20; y <= 29; ++y) {
            for (int x = 10; x <= 19; ++x) {
                pixels[y * pitch + x] = kPattern[(x * 3 + y) % 5];
                written += (written.empty() ? "" : " ") + Rgb(kPattern[(x * 3 + y) % 5]);
            }
        }
    });
    ASSERT_NE(pixels, nullptr);
    const std::string folder = host.DeviceFolder() + "/";
    ASSERT_TRUE(host.Snapshot(folder + "before.png"));

    host.Call([&] { EXPECT_EQ(pl_IFB_FlushLCD(lcd, 10, 20, 10, 10), 1); });
    ASSERT_TRUE(host.Snapshot(folder + "flushed.png"));
    EXPECT_EQ(Difference(folder + "before.png", folder + "flushed.png"), "(10, 20, 20, 30)\n" + written + "\n");

    host.Call([&] { EXPECT_EQ(pl_IFB_FlushLCD(lcd, -10, 100, 30, 2), 1); });
    ASSERT_TRUE(host.Snapshot(folder + "left.png"));
    std::string unflushed;
    for (int k = 0; k < 40; ++k) {
        unflushed += (k == 0 ? "" : " ") + Rgb(kUnflushed);
    }
    EXPECT_EQ(Difference(folder + "flushed.png", folder + "left.png"), "(0, 100, 20, 102)\n" + unflushed + "\n")
        << "x = -10 with a width of 30 flushes columns 0 to 19";

    host.Call([&] {
        uint16_t width = 0;
        uint16_t height = 0;
        xbaHostApplet::instance()->GetWindowSize(width, height);
        EXPECT_EQ(pl_IFB_FlushLCD(lcd, width, 0, 10, 10), 0) << "x at the screen's width flushes nothing";
        delete frame;
        xbaGlVarMgr_finalize();
    });
}

}  // namespace
