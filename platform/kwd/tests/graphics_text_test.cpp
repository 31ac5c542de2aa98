#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "kwd/graphics/canvas.h"
#include "kwd/graphics/enriched_text.h"
#include "kwd/graphics/font.h"
#include "kwd/ui/controls/form.h"
#include "kwdhost/host.h"
#include "ui_fixture.h"

using namespace Kwd::Graphics;
using Kwd::E_SUCCESS;

namespace {

// The box that holds every pixel the canvas's drawing changed (empty when none).
Rectangle Inked(const Canvas& canvas)
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    Rectangle all = canvas.GetBounds();
    for (int y = 0; y < all.height; ++y) {
        for (int x = 0; x < all.width; ++x) {
            Color c;
            canvas.GetPixel(Point(x, y), c);
            if (c.GetAlpha() != 0) {
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? Rectangle() : Rectangle(left, top, right - left + 1, bottom - top + 1);
}

TEST(Text, LatinHangulAndHebrewDrawInsideTheirMeasuredExtent)
{
    const wchar_t* texts[] = {L"Hello, Vorn!", L"\uC548\uB155\uD558\uC138\uC694",
                              L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"};
    for (const wchar_t* text : texts) {
        Kwd::Base::String s(text);
        SCOPED_TRACE(s.ToUtf8());
        Font font;
        ASSERT_EQ(E_SUCCESS, font.Construct(FONT_STYLE_PLAIN, 32));
        Dimension extent;
        ASSERT_EQ(E_SUCCESS, font.GetTextExtent(s, s.GetLength(), extent));
        EXPECT_GT(extent.width, 32 * 2);
        EXPECT_GE(extent.height, 32);
        Canvas canvas;
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 600, 120)));
        canvas.SetFont(font);
        ASSERT_EQ(E_SUCCESS, canvas.DrawText(Point(40, 30), s));
        Rectangle ink = Inked(canvas);
        ASSERT_FALSE(ink.IsEmpty());  // a face with the script's glyphs drew it
        Rectangle measured(40, 30, extent.width, extent.height);
        EXPECT_EQ(ink, ink.GetIntersection(measured)) << ink.x << "," << ink.y << " " << ink.width << "x" << ink.height;
    }
}

TEST(Text, BoldIsWiderAndBadFontsAreRefused)
{
    Font plain, bold, bad;
    plain.Construct(FONT_STYLE_PLAIN, 30);
    bold.Construct(FONT_STYLE_BOLD, 30);
    Dimension a, b;
    plain.GetTextExtent(L"Wide words", 10, a);
    bold.GetTextExtent(L"Wide words", 10, b);
    EXPECT_GT(b.width, a.width);
    EXPECT_EQ(Kwd::E_INVALID_ARG, bad.Construct(FONT_STYLE_PLAIN, 0));
    EXPECT_EQ(Kwd::E_INVALID_ARG, bad.Construct(0x40, 20));
    EXPECT_EQ(Kwd::E_OUT_OF_RANGE, plain.GetTextExtent(L"abc", 4, a));
}

TEST(Text, LoneSurrogatesDrawAsAReplacementCharacter)
{
    Kwd::Base::String broken(
        std::u16string(u"a\xD800"
                       u"b"));
    Kwd::Base::String replaced(
        std::u16string(u"a\uFFFD"
                       u"b"));
    Font font;
    font.Construct(FONT_STYLE_PLAIN, 30);
    Dimension a, b;
    ASSERT_EQ(E_SUCCESS, font.GetTextExtent(broken, broken.GetLength(), a));
    ASSERT_EQ(E_SUCCESS, font.GetTextExtent(replaced, replaced.GetLength(), b));
    EXPECT_EQ(b, a);
}

TEST(Text, EnrichedTextWrapsInItsBoxAndEndsWithAnEllipsis)
{
    TextElement first, second;
    first.Construct(L"The quick brown fox jumps over the lazy dog ");
    second.Construct(L"and keeps running far beyond the edge of the box");
    Font small, big;
    small.Construct(FONT_STYLE_PLAIN, 24);
    big.Construct(FONT_STYLE_BOLD, 30);
    first.SetFont(small);
    second.SetFont(big);
    second.SetTextColor(Color(200, 0, 0));
    EnrichedText text;
    ASSERT_EQ(E_SUCCESS, text.Construct(Dimension(200, 400)));
    text.Add(first);
    text.Add(second);
    text.SetTextWrapStyle(TEXT_WRAP_WORD_WRAP);
    int lines = text.GetTotalLineCount();
    EXPECT_GE(lines, 4);
    Dimension extent = text.GetTextExtent();
    EXPECT_LE(extent.width, 200);
    // In a box of two lines, abbreviated: two lines, the last ending in an ellipsis.
    text.SetSize(Dimension(200, 70));
    text.SetTextAbbreviationEnabled(true);
    EXPECT_EQ(2, text.GetTotalLineCount());
    Canvas canvas;
    ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 300, 200)));
    ASSERT_EQ(E_SUCCESS, canvas.DrawText(Point(10, 10), text));
    Rectangle ink = Inked(canvas);
    EXPECT_EQ(ink, ink.GetIntersection(Rectangle(10, 10, 200, 70)));
    text.RemoveAll(false);
}

TEST(Text, OneLineAbbreviatesAtTheBoxEdge)
{
    TextElement run;
    run.Construct(L"A very long name that cannot fit");
    EnrichedText text;
    text.Construct(Dimension(120, 40));
    text.Add(run);
    text.SetTextAbbreviationEnabled(true);
    EXPECT_EQ(1, text.GetTotalLineCount());
    EXPECT_LE(text.GetTextExtent().width, 120);
    text.RemoveAll(false);
}

// A form that shows a 480 x 800 RGB565 picture from OnDraw, as the office app does.
class PictureForm : public Kwd::Ui::Controls::Form {
public:
    PictureForm()
    {
        picture.Construct(Dimension(480, 800), BITMAP_PIXEL_FORMAT_RGB565);
        BufferInfo info;
        picture.Lock(info);
        for (int y = 0; y < 800; ++y) {
            auto* row = reinterpret_cast<std::uint16_t*>(static_cast<char*>(info.pPixels) + y * info.pitch);
            for (int x = 0; x < 480; ++x) {
                row[x] = static_cast<std::uint16_t>((x * 31 / 479) << 11 | (y * 63 / 799) << 5 | ((x + y) & 31));
            }
        }
        picture.Unlock();
    }
    Kwd::result OnDraw() override
    {
        std::unique_ptr<Canvas> canvas(GetCanvasN());
        return canvas ? canvas->DrawBitmap(Point(0, 0), picture) : Kwd::GetLastResult();
    }
    Bitmap picture;
};

using PictureTest = UiTest;

TEST_F(PictureTest, AnRgb565PictureDrawnInOnDrawShowsExactly)
{
    PictureForm* form = nullptr;
    host.Call([&] {
        form = new PictureForm();
        form->Construct(Kwd::Ui::Controls::FORM_STYLE_NORMAL);
        frame->AddControl(*form);
    });
    std::string shot = Scratch("picture.png");
    ASSERT_TRUE(host.Snapshot(shot));
    // Python's imaging library compares every pixel with the picture's RGB565 values widened
    // as the platform does (bit replication).
    std::string check = R"(
bad = 0
for y in range(800):
    for x in range(480):
        v = (x * 31 // 479) << 11 | (y * 63 // 799) << 5 | ((x + y) & 31)
        r, g, b = v >> 11, (v >> 5) & 63, v & 31
        want = ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255)
        bad += im.getpixel((x, y)) != want
print('off', bad))";
    EXPECT_EQ("480x800 RGBA\noff 0\n", AskPil(shot, check));
}

// A line measured and drawn on `canvas`; whether it inked any pixel.
bool DrawLine(Canvas& canvas)
{
    Font font;
    font.Construct(FONT_STYLE_PLAIN, 20);
    Kwd::Base::String s(L"\uC548\uB155 Vorn");
    Dimension extent;
    font.GetTextExtent(s, s.GetLength(), extent);
    canvas.Clear();
    canvas.SetFont(font);
    canvas.DrawText(Point(2, 2), s);
    return extent.width > 0 && !Inked(canvas).IsEmpty();
}

std::unique_ptr<Canvas> NewCanvas()
{
    auto canvas = std::make_unique<Canvas>();
    canvas->Construct(Rectangle(0, 0, 200, 40));
    return canvas;
}

TEST(TextAtExit, TextDrawnAfterTheFontsAreReleasedDrawsAndLeaksNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Registered before the first text, so run after the fonts' release at exit, as the
    // destructor of a static object made before the first text would be: it draws again on
    // the canvas that drew before the release, and on a new one.
    static std::unique_ptr<Canvas> before;
    EXPECT_EXIT(
        {
            std::atexit([] {
                const bool drew = DrawLine(*before) && DrawLine(*NewCanvas());
                before.reset();
                if (!drew) {
                    std::_Exit(2);
                }
            });
            before = NewCanvas();
            DrawLine(*before);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
