// The toolkit's drawing context on a window: text aligned in its rectangle (reported through
// the text seam) and inked where freetype-py inks the same string in the same face; colour
// variants that put the pen and brush back; gradients line by line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "shell_graphics/ftFontManager.h"
#include "ui/mfDC.h"
#include "ui/mfFont.h"
#include "ui/mf_text_seam.h"
#include "ui_fixture.h"

namespace {

constexpr int kLeft = 10, kTop = 20;
constexpr const char* kFace = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// freetype-py's ink box of the string at a pixel size, relative to the pen's start on the
// baseline: left top right bottom, exclusive. Where the baseline sits below the top of the
// line is the platform font's ascent.
constexpr const char* kInkJudge = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
face.set_pixel_sizes(0, int(sys.argv[2]))
ascender = 0
pen, box = 0, None
for ch in sys.argv[3]:
    face.load_char(ch, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_NORMAL)
    g = face.glyph
    b = g.bitmap
    for y in range(b.rows):
        for x in range(b.width):
            if b.buffer[y * b.pitch + x] > 0:
                px, py = pen + g.bitmap_left + x, ascender - g.bitmap_top + y
                box = [px, py, px + 1, py + 1] if box is None else [min(box[0], px), min(box[1], py), max(box[2], px + 1), max(box[3], py + 1)]
    pen += g.advance.x >> 6
print(*box)
)";

class DrawingContext : public UiTest {
protected:
    void SetUp() override
    {
        const std::filesystem::path folder = HostFile(kFontFolder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(kFace, folder / kKoreanFontFile, std::filesystem::copy_options::overwrite_existing);
        UiTest::SetUp();
        host.Call([this] {
            window = Make("canvas", {kLeft, kTop, kLeft + 219, kTop + 99});
            PaintAll();
        });
    }
    void TearDown() override
    {
        mf_text_seam::SetTrace(nullptr);
        host.Call([] { palCFontManager::StaticFreeInstance(); });
        UiTest::TearDown();
    }

    static uint16_t Pixel(int x, int y)
    {
        eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
        return static_cast<const uint16_t*>(screen->GetBuffer())[y * (screen->GetBytePerLine() / 2) + x];
    }

    // The box of pixels that are not white in the window's area (exclusive ends, window coordinates).
    static std::vector<int> InkBox()
    {
        std::vector<int> box;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 220; ++x) {
                if (Pixel(kLeft + x, kTop + y) != 0xFFFF) {
                    box = box.empty() ? std::vector<int>{x, y, x + 1, y + 1}
                                      : std::vector<int>{std::min(box[0], x), std::min(box[1], y),
                                                         std::max(box[2], x + 1), std::max(box[3], y + 1)};
                }
            }
        }
        return box;
    }

    palCWindow* window = nullptr;
};

struct Drawn {
    std::u16string text;
    tq_tagRECT into;
};

TEST_F(DrawingContext, AlignedTextLandsWhereFreetypeInksIt)
{
    const std::u16string text = u"Open recent files";
    struct Row {
        int h, v;
        tq_tagRECT rect;
    } rows[] = {{kMfAlignLeft, kMfAlignTop, {4, 6, 215, 40}},
                {kMfAlignCenter, kMfAlignMiddle, {0, 0, 219, 99}},
                {kMfAlignRight, kMfAlignBottom, {0, 10, 200, 90}}};
    const std::string judged =
        SystemPython(kInkJudge, std::string(kFace) + " 16 " + vorn::tools::shell_quoted("Open recent files"));
    std::istringstream in(judged);
    std::vector<int> ink(4);
    in >> ink[0] >> ink[1] >> ink[2] >> ink[3];
    ASSERT_TRUE(in) << judged;
    for (const Row& row : rows) {
        std::vector<Drawn> drawn;
        mf_text_seam::SetTrace([&](const uint16_t* t, int n, const tq_tagRECT& into) {
            drawn.push_back({std::u16string(reinterpret_cast<const char16_t*>(t), static_cast<size_t>(n)), into});
        });
        std::vector<int> seen;
        int measured = 0, height = 0, ascent = 0;
        host.Call([&] {
            mfFont font;
            ASSERT_FALSE(font.Create(16, 0, 0, 0) & 0x80000000u);
            mfDC dc(window, &font);
            dc.DrawFillRect({0, 0, 219, 99}, 0x00FFFFFF);
            dc.SetTextAlign(row.h, row.v);
            dc.DrawUniText(row.rect, reinterpret_cast<const uint16_t*>(text.c_str()));
            tq_tagSIZE size{};
            dc.MeasureUniText(reinterpret_cast<const uint16_t*>(text.c_str()), &size);
            measured = size.cx;
            height = font.GetFontHeight();
            int16_t fontAscent = 0;
            font.Platform()->GetAscent(&fontAscent);
            ascent = fontAscent;
            seen = InkBox();
        });
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].text, text);
        const tq_tagRECT& into = drawn[0].into;
        const int left = row.h == kMfAlignLeft     ? row.rect.left
                         : row.h == kMfAlignCenter ? row.rect.left + (row.rect.right - row.rect.left - measured) / 2
                                                   : row.rect.right - measured;
        const int top = row.v == kMfAlignTop      ? row.rect.top
                        : row.v == kMfAlignMiddle ? row.rect.top + (row.rect.bottom - row.rect.top - height) / 2
                                                  : row.rect.bottom - height;
        EXPECT_EQ(into.left, left) << row.h;
        EXPECT_EQ(into.top, top) << row.v;
        EXPECT_EQ(into.right, row.rect.right) << "the right and bottom stay";
        EXPECT_EQ(into.bottom, row.rect.bottom);
        ASSERT_EQ(seen.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const int expected = ink[static_cast<size_t>(i)] + (i % 2 == 0 ? into.left : into.top + ascent);
            EXPECT_NEAR(seen[static_cast<size_t>(i)], expected, 1) << "side " << i << " of row " << row.h;
        }
    }
}

TEST_F(DrawingContext, TextWiderThanItsRectangleKeepsTheLeftEdge)
{
    std::vector<Drawn> drawn;
    mf_text_seam::SetTrace([&](const uint16_t* t, int n, const tq_tagRECT& into) {
        drawn.push_back({std::u16string(reinterpret_cast<const char16_t*>(t), static_cast<size_t>(n)), into});
    });
    host.Call([&] {
        mfFont font;
        font.Create(16, 0, 0, 0);
        mfDC dc(window, &font);
        const auto* text = reinterpret_cast<const uint16_t*>(u"A line far wider than its box");
        for (const int h : {kMfAlignCenter, kMfAlignRight}) {
            dc.SetTextAlign(h, kMfAlignTop);
            dc.DrawUniText({5, 5, 30, 30}, text);
        }
        dc.DrawUniText({5, 5, 30, 30}, uint16_t{0});
        dc.DrawUniText({5, 5, 30, 30}, static_cast<const uint16_t*>(nullptr));
        mfDC fontless(window, nullptr);
        fontless.DrawUniText({5, 5, 30, 30}, text);
        tq_tagSIZE size{9, 9};
        fontless.MeasureUniText(text, &size);
        EXPECT_EQ(size.cx, 0);
        EXPECT_EQ(size.cy, 0);
    });
    ASSERT_EQ(drawn.size(), 2u) << "nothing drawn without a text or a font";
    EXPECT_EQ(drawn[0].into.left, 5);
    EXPECT_EQ(drawn[1].into.left, 5);
}

TEST_F(DrawingContext, ColourVariantsPutThePenAndBrushBack)
{
    host.Call([&] {
        mfDC dc(window, nullptr);
        const PAL_DC_PEN pen{0x000000FF, 3};
        const PAL_DC_BRUSH brush{0x0000FF00};
        dc.SetPen(&pen, nullptr);
        dc.SetBrush(&brush, nullptr);
        dc.DrawFillRect({0, 0, 9, 9}, 0x00FF0000);
        dc.DrawLine({0, 20}, {50, 20}, 0x00123456, 1);
        dc.DrawLineEx({0, 30}, {50, 30}, 0x00123456, 2, 1, 4, 2);
        dc.DrawRect({0, 40, 9, 49}, 0x00FF00FF, 1);
        PAL_DC_PEN penNow{};
        PAL_DC_BRUSH brushNow{};
        dc.SetPen(&pen, &penNow);
        dc.SetBrush(&brush, &brushNow);
        EXPECT_EQ(penNow.color, pen.color);
        EXPECT_EQ(penNow.width, pen.width);
        EXPECT_EQ(brushNow.color, brush.color);
        EXPECT_EQ(Pixel(kLeft + 5, kTop + 5), 0x001F) << "the fill took the variant's colour (blue in RGB565)";
    });
}

TEST_F(DrawingContext, AGradientPaintsOneLineAPixelEndingInItsEndColour)
{
    host.Call([&] {
        mfDC dc(window, nullptr);
        dc.DrawFillRect({0, 0, 219, 99}, 0x00FFFFFF);
        // Red 0 to 248 over bottom - top = 10: ten lines at y 0 to 9, the last exactly the end colour.
        dc.DrawGraidientRect({0, 0, 3, 10}, 0x00000000, 0x000000F8, 1);
        for (int y = 0; y < 10; ++y) {
            const int red = Pixel(kLeft + 1, kTop + y) >> 11;
            EXPECT_EQ(red, y == 9 ? 31 : (static_cast<int>(24.8f * static_cast<float>(y)) >> 3)) << y;
        }
        EXPECT_EQ(Pixel(kLeft + 1, kTop + 10), 0xFFFF) << "the bottom edge itself is not painted";
        // A zero span paints one line in the end colour.
        dc.DrawGraidientRect({50, 50, 50, 60}, 0x00000000, 0x00F80000, 0);
        EXPECT_EQ(Pixel(kLeft + 50, kTop + 55), 0x001F);
        dc.DrawGraidientRect({60, 50, 70, 60}, 0x00000000, 0x00F80000, 2);
        EXPECT_EQ(Pixel(kLeft + 65, kTop + 55), 0xFFFF) << "another direction draws nothing";
    });
}

}  // namespace
