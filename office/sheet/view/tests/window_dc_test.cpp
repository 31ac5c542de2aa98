// The sheet view's drawing context on a real device: twips at the zoom, colour values,
// fills and pens from a file's numbers, lines on whole pixels, clipping, and cell text cut
// into lines.
#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "device_target.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_palette.h"
#include "sheetview/xls_window_dc.h"

namespace {

using view_testing::kBlue;
using view_testing::kRed;
using view_testing::kWhite;
constexpr int32_t kDeviceRed = 0x020000FF;
constexpr int32_t kDeviceBlue = 0x02FF0000;

class WindowDC : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        view_testing::StartFonts();
        book = book_testing::NewBook();
        target = std::make_unique<view_testing::DeviceTarget>(64, 64);
        dc = std::make_unique<xlsWindowDC>(book.get(), target->dc(), 96, 96);
    }
    void TearDown() override
    {
        dc.reset();
        target.reset();
        book.reset();
        view_testing::EndFonts();
        EngineBase::TearDown();
    }
    // Whether red and blue show in the 8 x 8 square at (8, 8).
    std::pair<bool, bool> RedAndBlueInSquare() const
    {
        bool red = false;
        bool blue = false;
        for (int y = 8; y < 16; ++y) {
            for (int x = 8; x < 16; ++x) {
                red = red || target->Pixel(x, y) == kRed;
                blue = blue || target->Pixel(x, y) == kBlue;
            }
        }
        return {red, blue};
    }
    // The colours found in that square after a fill of it.
    std::pair<bool, bool> RedAndBlueAfterFill()
    {
        dc->fillRect(8, 8, 8, 8);
        return RedAndBlueInSquare();
    }
    std::unique_ptr<xlsBook> book;
    std::unique_ptr<view_testing::DeviceTarget> target;
    std::unique_ptr<xlsWindowDC> dc;
};

TEST_F(WindowDC, TwipsBecomePixelsAtTheZoomAndResolution)
{
    struct Case {
        int32_t twips;
        int zoom;
        int dpi;
        int32_t pixels;
    } cases[] = {
        {1440, 100, 160, 160},       {0, 100, 160, 0},  {9, 100, 160, 1},     {300, 100, 96, 20},
        {300, 200, 96, 40},          {300, 50, 96, 10}, {-300, 100, 96, -19},  // toward zero after the half
        {2000000, 400, 160, 888889},                                           // past the single-precision range
    };
    for (const Case& c : cases) {
        xlsWindowDC context(book.get(), target->dc(), c.dpi, c.dpi);
        context.setZoom(c.zoom);
        EXPECT_EQ(context.Twips2DeviceX(c.twips), c.pixels) << c.twips << " at " << c.zoom;
        EXPECT_EQ(context.Twips2DeviceY(c.twips), c.pixels) << c.twips << " at " << c.zoom;
    }
    // Every row height a file can give, at 100 % and 96 dpi: (twips x 96 + 720) / 1440.
    for (int32_t twips = 0; twips <= 8192; ++twips) {
        ASSERT_EQ(dc->Twips2DeviceY(twips), (twips * 96 + 720) / 1440) << twips;
    }
}

TEST_F(WindowDC, ColourValuesBecomeDeviceColours)
{
    book->getPalette()->setRGB(8, 0x112233);
    EXPECT_EQ(dc->GetMFCColor(8), 0x332211);
    EXPECT_EQ(dc->GetMFCColor(0x01ABCDEF), 0x01ABCDEF);  // a device colour, flag kept
    EXPECT_EQ(dc->GetMFCColor(kDeviceBlue), kDeviceBlue);
    EXPECT_EQ(dc->GetMFCColor(-1), -1);  // both flag bits set
    for (int32_t outside : {5000, 0x00FFFFFF}) {
        EXPECT_EQ(dc->GetMFCColor(outside), 0) << outside;  // the automatic colour
    }
}

TEST_F(WindowDC, FillTypesFromFilesNeverReachPastTheTables)
{
    xlsBrush& fill = dc->getFillStyle();
    fill.setFillColor(kDeviceRed);
    fill.setPatternColor(kDeviceBlue);
    struct Case {
        int type;
        int32_t picture;
        bool red;
        bool blue;
    } cases[] = {
        {1, -1, true, false},  {9, -1, true, true},   {60, -1, false, true},  // 60: all zero bits
        {76, -1, true, false}, {77, 5, true, false},  {76, 1 << 30, true, false}, {61, -1, true, false},
        {78, -1, true, false}, {-7, -1, true, false}, {0x7FFF, -1, true, false},
    };
    for (const Case& c : cases) {
        target->Clear();
        // Before each case a solid red brush: types that change nothing keep it.
        fill.setPattern(1);
        dc->fillRect(0, 0, 1, 1);
        fill.setPattern(c.type);
        fill.setImageIndex(c.picture);
        auto [red, blue] = RedAndBlueAfterFill();
        EXPECT_EQ(red, c.red) << "type " << c.type;
        EXPECT_EQ(blue, c.blue) << "type " << c.type;
    }
    target->Clear();
    fill.setPattern(0);
    EXPECT_EQ(RedAndBlueAfterFill(), std::make_pair(false, false));
    EXPECT_EQ(target->Pixel(10, 10), kWhite);
}

TEST_F(WindowDC, CellPatternsFromFilesMapOrFillSolid)
{
    xlsBrush& fill = dc->getFillStyle();
    fill.setFillColor(kDeviceRed);
    fill.setPatternColor(kDeviceBlue);
    struct Case {
        int pattern;
        bool blue;
    } cases[] = {{1, false}, {2, true}, {18, true}, {19, false}, {60, false}, {-3, false}, {255, false}};
    for (const Case& c : cases) {
        target->Clear();
        fill.setFillColor(kDeviceBlue);  // a blue fill before each case
        fill.setPattern(1);
        dc->patCopy(0, 0, 1, 1);
        fill.setFillColor(kDeviceRed);
        fill.setPattern(c.pattern);
        dc->patCopy(8, 8, 8, 8);
        const auto [red, blue] = RedAndBlueInSquare();
        EXPECT_EQ(blue, c.blue) << c.pattern;
        EXPECT_TRUE(red) << c.pattern;  // never the brush of the cell before
    }
}

TEST_F(WindowDC, PenStylesFromFilesDrawSolidOrNothing)
{
    struct Case {
        int style;
        int inked;  // pixels of row 5 from x = 2 to 41
    } cases[] = {{1, 40}, {77, 40}, {-3, 40}, {13, 40}, {255, 0}};
    for (const Case& c : cases) {
        target->Clear();
        dc->getLineStyle().set(c.style, kDeviceRed, 15, false);
        dc->drawLine(2, 5, 42, 5);
        int inked = 0;
        for (int x = 2; x < 42; ++x) {
            inked += target->Pixel(x, 5) == kRed ? 1 : 0;
            EXPECT_EQ(target->Pixel(x, 4), kWhite) << c.style;
            EXPECT_EQ(target->Pixel(x, 6), kWhite) << c.style;
        }
        EXPECT_EQ(inked, c.inked) << c.style;
    }
    // A dashed pen leaves gaps; the position moves even when nothing is drawn.
    target->Clear();
    dc->getLineStyle().set(xlsPen::kDash, kDeviceRed, 15, false);
    dc->drawLine(2, 5, 42, 5);
    int inked = 0;
    for (int x = 2; x < 42; ++x) {
        inked += target->Pixel(x, 5) == kRed ? 1 : 0;
    }
    EXPECT_GT(inked, 5);
    EXPECT_LT(inked, 38);
    target->Clear();
    dc->getLineStyle().set(255, kDeviceRed, 15, false);
    dc->drawLine(0, 0, 30, 30);
    dc->getLineStyle().set(xlsPen::kSolid, kDeviceRed, 15, false);
    dc->lineTo(30, 40);
    EXPECT_EQ(target->Pixel(30, 35), kRed);
    EXPECT_EQ(target->Pixel(15, 15), kWhite);
}

TEST_F(WindowDC, FillsStayInsideTheClipAndTheTranslation)
{
    xlsBrush& fill = dc->getFillStyle();
    fill.setPattern(1);
    fill.setFillColor(kDeviceRed);
    dc->saveClip();
    EXPECT_EQ(dc->clipEx(10, 10, 19, 19), 3);
    dc->fillRect(0, 0, 64, 64);
    EXPECT_EQ(target->Pixel(10, 10), kRed);
    EXPECT_EQ(target->Pixel(19, 19), kRed);
    EXPECT_EQ(target->Pixel(9, 10), kWhite);
    EXPECT_EQ(target->Pixel(20, 19), kWhite);
    EXPECT_EQ(dc->clipEx(30, 30, 29, 40), 2);  // nothing left: nothing drawn
    dc->fillRect(0, 0, 64, 64);
    EXPECT_EQ(target->Pixel(35, 35), kWhite);
    dc->restoreClip();
    // Brackets nest: each restore gives back the clip of its own save.
    target->Clear();
    dc->saveClip();
    dc->clipEx(0, 0, 31, 31);
    dc->saveClip();
    dc->clipEx(0, 0, 9, 9);
    dc->restoreClip();
    dc->fillRect(0, 0, 64, 64);
    EXPECT_EQ(target->Pixel(31, 31), kRed);
    EXPECT_EQ(target->Pixel(32, 32), kWhite);
    dc->restoreClip();
    dc->fillRect(0, 0, 64, 64);
    EXPECT_EQ(target->Pixel(63, 63), kRed);
    target->Clear();
    dc->translate(40, 40);
    dc->fillRect(0, 0, 2, 3);
    EXPECT_EQ(target->Pixel(40, 40), kRed);
    EXPECT_EQ(target->Pixel(41, 42), kRed);
    EXPECT_EQ(target->Pixel(42, 40), kWhite);
    EXPECT_EQ(target->Pixel(40, 43), kWhite);
}

TEST_F(WindowDC, ANarrowedClipStaysInsideTheOneAround)
{
    dc->getFillStyle().setPattern(1);
    dc->getFillStyle().setFillColor(kDeviceRed);
    dc->saveClip();
    dc->clipEx(10, 10, 29, 29);
    EXPECT_EQ(dc->narrowClip({20, 0, 63, 63}), 3);
    dc->fillRect(0, 0, 64, 64);
    EXPECT_EQ(target->Pixel(20, 10), kRed);
    EXPECT_EQ(target->Pixel(29, 29), kRed);
    EXPECT_EQ(target->Pixel(19, 15), kWhite);  // outside the narrowed part
    EXPECT_EQ(target->Pixel(30, 15), kWhite);  // outside the clip around
    EXPECT_EQ(target->Pixel(25, 9), kWhite);
    dc->restoreClip();
    EXPECT_EQ(dc->narrowClip({40, 40, 50, 50}), 2);  // apart from the clip around: nothing
    dc->fillRect(0, 0, 64, 64);
    EXPECT_EQ(target->Pixel(45, 45), kWhite);
    dc->restoreClip();
    dc->restoreClip();
}

TEST_F(WindowDC, OriginsMoveTheTranslationByTheirChange)
{
    dc->getFillStyle().setPattern(1);
    dc->getFillStyle().setFillColor(kDeviceRed);
    dc->translate(3, 2);
    dc->setWindowOrg(10, 5);       // -10, -5
    dc->setViewportOrg(30, 20);    // +30, +20
    dc->offsetWindowOrg(5, 1);     // -5, -1
    dc->offsetViewportOrg(-2, 0);  // -2
    EXPECT_EQ(dc->getTranslateX(), 3 + 30 - 2 - 15);
    EXPECT_EQ(dc->getTranslateY(), 2 + 20 - 6);
    dc->fillRect(0, 0, 1, 1);
    EXPECT_EQ(target->Pixel(16, 16), kRed);
    dc->setWindowOrg(0, 0);
    dc->setViewportOrg(0, 0);
    EXPECT_EQ(dc->getTranslateX(), 3);
    EXPECT_EQ(dc->getTranslateY(), 2);
}

TEST_F(WindowDC, FixedFillsUseTheirPaletteEntries)
{
    dc->blackness(0, 0, 4, 4);
    EXPECT_EQ(target->Pixel(3, 3), 0u);
    dc->whiteness(1, 1, 2, 2);
    EXPECT_EQ(target->Pixel(1, 1), kWhite);
    EXPECT_EQ(target->Pixel(0, 0), 0u);
    // A box: its edges in the highlight and shadow entries (past the default palette both
    // give the automatic colour), its face in entry 2, nothing beyond it.
    target->Clear();
    dc->paint3dRect(10, 10, 10, 10, true);
    EXPECT_EQ(target->Pixel(10, 10), target->Pixel(19, 19));
    EXPECT_NE(target->Pixel(10, 10), kWhite);
    EXPECT_NE(target->Pixel(15, 15), target->Pixel(10, 10));
    EXPECT_EQ(target->Pixel(15, 15), target->Pixel(11, 18));
    EXPECT_EQ(target->Pixel(20, 15), kWhite);
    EXPECT_EQ(target->Pixel(15, 20), kWhite);
    EXPECT_EQ(target->Pixel(9, 9), kWhite);
    // A shade over a region's rectangles, only within the area.
    target->Clear();
    dc->semiTransparent({{0, 40, 9, 49}, {20, 40, 29, 49}}, 0, 40, 25, 10, kDeviceRed, 255);
    EXPECT_EQ(target->Pixel(0, 40), kRed);
    EXPECT_EQ(target->Pixel(24, 49), kRed);
    EXPECT_EQ(target->Pixel(25, 45), kWhite);
    EXPECT_EQ(target->Pixel(15, 45), kWhite);
}

TEST_F(WindowDC, WhatIsDrawnInXorModeTwiceLeavesThePixelsAsTheyWere)
{
    auto unchanged = [&] {
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (target->Pixel(x, y) != kWhite) {
                    return false;
                }
            }
        }
        return true;
    };
    dc->getFillStyle().setPattern(1);
    dc->getFillStyle().setFillColor(kDeviceRed);
    dc->patInvert(8, 8, 8, 8);
    EXPECT_NE(target->Pixel(10, 10), kWhite);
    EXPECT_NE(target->Pixel(10, 10), kRed);
    EXPECT_FALSE(dc->isXORMode());  // only for that fill
    dc->patInvert(8, 8, 8, 8);
    EXPECT_TRUE(unchanged());
    dc->fillRect(8, 8, 8, 8);  // paint mode again: the colour itself
    EXPECT_EQ(target->Pixel(10, 10), kRed);
    target->Clear();
    dc->setXORMode();
    EXPECT_TRUE(dc->isXORMode());
    dc->fillRect(0, 0, 20, 20);
    dc->fillRect(0, 0, 20, 20);
    EXPECT_TRUE(unchanged());
    dc->setPaintMode();
    EXPECT_FALSE(dc->isXORMode());
    dc->getLineStyle().set(xlsPen::kSolid, kDeviceBlue, 0, false);
    // An ellipse's edge is blended where it covers pixels in part, so only its drawing is
    // checked here, not its undoing.
    dc->invertOval(20, 20, 30, 20);
    EXPECT_FALSE(unchanged());
    EXPECT_FALSE(dc->isXORMode());
}

class CellTextLines : public WindowDC {
protected:
    void SetUp() override
    {
        WindowDC::SetUp();
        font = std::make_unique<xlsFont>();
        font->setFont(200, BString("DejaVu Sans"), false, false);
        dc->setFont(font.get());
    }
    void TearDown() override
    {
        dc.reset();
        font.reset();
        WindowDC::TearDown();
    }
    // The lines of the text laid out (not drawn) in a rectangle of the width and height.
    std::vector<std::u16string> Lines(const std::u16string& text, int32_t width, int32_t height = 1000)
    {
        xlsCharBuffer buffer(BString(reinterpret_cast<const BChar*>(text.data()), static_cast<uint32_t>(text.size())));
        dc->drawText(buffer, {0, 0, width, height}, xlsWindowDC::kWrap | xlsWindowDC::kLayoutOnly, nullptr);
        std::vector<std::u16string> lines;
        for (int i = 0; i < dc->getLineCount(); ++i) {
            lines.push_back(text.substr(dc->getLineStart(i), dc->getLineEnd(i) - dc->getLineStart(i)));
        }
        return lines;
    }
    int32_t Width(const std::u16string& text)
    {
        return dc->GetBCharsWidthExact(reinterpret_cast<const BChar*>(text.data()), 0,
                                       static_cast<int32_t>(text.size()));
    }
    std::unique_ptr<xlsFont> font;
};

TEST_F(CellTextLines, BreaksAtSpacesHyphensAndLineEnds)
{
    using Lines = std::vector<std::u16string>;
    EXPECT_EQ(this->Lines(u"abc def", Width(u"abc def") - Width(u"f")), (Lines{u"abc", u"def"}));
    EXPECT_EQ(this->Lines(u"abcd-efgh", Width(u"abcd-e")), (Lines{u"abcd-", u"efgh"}));
    EXPECT_EQ(this->Lines(u"a\r\nb", 500), (Lines{u"a", u"b"}));
    EXPECT_EQ(this->Lines(u"a\r\n\nb", 500), (Lines{u"a", u"", u"b"}));
    EXPECT_EQ(this->Lines(u"  indented", 500), (Lines{u"  indented"}));
    // A word wider than the rectangle is cut between characters, never into empty lines.
    Lines cut = this->Lines(u"abcdefghij", Width(u"abc"));
    std::u16string joined;
    for (const auto& line : cut) {
        EXPECT_FALSE(line.empty());
        EXPECT_LE(Width(line), Width(u"abc"));
        joined += line;
    }
    EXPECT_EQ(joined, u"abcdefghij");
    EXPECT_GE(cut.size(), 4u);
}

// The breaks of texts of every kind: where each line starts and ends. A hyphen anywhere
// further in the line's paragraph still keeps its spaces from being taken, as it always has.
TEST_F(CellTextLines, BreaksOfATableOfTexts)
{
    using Line = std::pair<int32_t, int32_t>;
    struct Row {
        std::u16string text;
        std::u16string fits;      // what the rectangle is just wide enough for
        std::vector<Line> lines;  // start and end of each
    };
    const Row rows[] = {
        {u"alpha beta gamma delta epsilon", u"alpha beta", {{0, 5}, {6, 10}, {11, 16}, {17, 22}, {23, 30}}},
        {u"well-known self-made man", u"well-known s", {{0, 5}, {5, 16}, {16, 24}}},
        {u"aaa bbb ccc ddd eee-fff", u"aaa bbb c", {{0, 9}, {9, 15}, {16, 23}}},
        {u"abcdefghijklmnopqrstuvwxyz", u"abcdefg", {{0, 7}, {7, 14}, {14, 21}, {21, 26}}},
        {u"\u6f22\u5b57\u4eee\u540d\u4ea4\u3058\u308a\u6587\u3092\u6298\u308a\u8fd4\u3059",
         u"\u6f22\u5b57\u4eee\u540d\u4ea4",
         {{0, 5}, {5, 10}, {10, 13}}},
        {u"\u4e2d\u6587 \u6587\u5b57-\u5206\u5272 \u6e2c\u8a66",
         u"\u4e2d\u6587 \u6587",
         {{0, 4}, {4, 6}, {6, 8}, {9, 11}}},
        {u"one\rtwo three\nfour five\r\nsix", u"two thr", {{0, 3}, {4, 7}, {8, 15}, {15, 18}, {19, 23}, {25, 28}}},
        {u"first line\nsecond line is longer\nthird",
         u"second line",
         {{0, 10}, {11, 17}, {18, 25}, {26, 32}, {33, 38}}},
        {u"a  b--c   d- e -f", u"a  b-", {{0, 5}, {5, 6}, {6, 7}, {10, 12}, {13, 17}}},
        {u"ab abcdefgh", u"ab abc", {{0, 2}, {3, 8}, {8, 11}}},
        {u"x - y - z - w", u"x - y", {{0, 3}, {4, 7}, {8, 11}, {12, 13}}},
    };
    for (const Row& row : rows) {
        this->Lines(row.text, Width(row.fits));
        std::vector<Line> lines;
        for (int i = 0; i < dc->getLineCount(); ++i) {
            lines.emplace_back(dc->getLineStart(i), dc->getLineEnd(i));
        }
        EXPECT_EQ(lines, row.lines) << row.fits.size() << " characters wide, of " << row.text.size();
    }
}

TEST_F(CellTextLines, WrappedTextIsLaidOutOnlyToTheBottom)
{
    std::u16string longest;
    while (longest.size() + 2 <= 32767) {
        longest += u"w ";
    }
    int32_t lineHeight = dc->getLineHeight();
    ASSERT_GT(lineHeight, 0);
    for (int32_t height : {0, 20, 100, 400}) {
        auto lines = this->Lines(longest, 60, height);
        EXPECT_LE(static_cast<int32_t>(lines.size()), height / lineHeight + 2) << height;
        EXPECT_GE(static_cast<int32_t>(lines.size()), height / lineHeight) << height;
    }
    // Drawn into a short cell: a few lines drawn, the rest never measured.
    xlsCharBuffer buffer(
        BString(reinterpret_cast<const BChar*>(longest.data()), static_cast<uint32_t>(longest.size())));
    xlsPixelRect cell{2, 2, 60, 21};
    dc->drawText(buffer, cell, xlsWindowDC::kWrap, &cell);
    EXPECT_LE(dc->getLineCount(), 20 / lineHeight + 2);
    bool inked = false;
    for (int x = 2; x < 60; ++x) {
        inked = inked || target->Pixel(x, 10) != kWhite;
        EXPECT_EQ(target->Pixel(x, 23), kWhite) << x;  // nothing below the cell
    }
    EXPECT_TRUE(inked);
}

}  // namespace

namespace {

xlsCharBuffer Buffer(const std::u16string& text)
{
    return xlsCharBuffer(BString(reinterpret_cast<const BChar*>(text.data()), static_cast<uint32_t>(text.size())));
}

}  // namespace

TEST_F(CellTextLines, PlainWidthsSumTheCharactersOnce)
{
    const xlsCharBuffer text = Buffer(u"Wide words");
    const int32_t whole = dc->getTextExtentX(text);
    EXPECT_GT(whole, dc->getTextExtentX(BChar(u'W')));
    // Rounded once: the parts' sum is off by at most one pixel a part.
    const int32_t parts =
        dc->getTextExtentX(text, 0, 4) + dc->getTextExtentX(BChar(u' ')) + dc->getTextExtentX(text, 5, 5);
    EXPECT_LE(std::abs(parts - whole), 3);
    EXPECT_EQ(dc->GetStringWidth(BString("Wide words")), whole);
    const xlsPixelSize size = dc->getTextSize(BString("Wide words"));
    EXPECT_EQ(size.width, whole);
    EXPECT_EQ(size.height, dc->getLineHeight());
    EXPECT_EQ(dc->getTextExtent(text, 0, 4).width, dc->getTextExtentX(text, 0, 4));
    EXPECT_EQ(dc->getTextExtentX(text, 8, 5), 0);  // past the end: nothing measured
}

TEST_F(CellTextLines, ATextOutsideItsClipIsNotDrawnNorClipped)
{
    const xlsCharBuffer text = Buffer(u"abc");
    const xlsPixelRect before = dc->getClipRect();
    EXPECT_EQ(dc->checkClipRect(text, 0, 0, {}), 0);
    EXPECT_EQ(dc->checkClipRect(text, 0, 0, {40, 40, 50, 50}), 0);
    EXPECT_EQ(dc->getClipRect().left, before.left);  // nothing saved or set
    ASSERT_EQ(dc->checkClipRect(text, 0, 0, {2, 2, 10, 10}), 1);
    EXPECT_EQ(dc->getClipRect().left, 2);
    EXPECT_EQ(dc->getClipRect().bottom, 10);
    dc->restoreClip();
    EXPECT_EQ(dc->getClipRect().left, before.left);
}

TEST_F(CellTextLines, VerticalTextGoesALineDownACharacter)
{
    dc->drawVerticalText(Buffer(u"aaa"), {4, 2, 20, 60}, 0, nullptr);  // alike: one top each
    const auto& glyphs = target->Glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[1].y - glyphs[0].y, dc->getLineHeight());
    EXPECT_EQ(glyphs[2].y - glyphs[1].y, dc->getLineHeight());
    target->Clear();
    dc->drawVerticalText(Buffer(u"abc"), {4, 2, 4, 60}, 0, nullptr);  // no width
    dc->drawVerticalText(Buffer(u""), {4, 2, 20, 60}, 0, nullptr);
    EXPECT_TRUE(target->Glyphs().empty());
}
