// Rich text and the text measurer of the drawing context: runs of several fonts arranged
// into lines (wrapping, line breaks, the height limit, fonts outside the book), placed by
// the cell's alignment, the group's font cache and the layout charts draw from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "device_target.h"
#include "plain_grid_fixture.h"
#include "model/kdw_doc.h"
#include "model/kdw_text.h"
#include "painter/painter.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_cache.h"
#include "sheetview/xls_wnd_text_layout.h"
#include "tools_common/run_command.h"

namespace {

constexpr int kNoLimit = xlsWindowDC::kNoHeightLimit;
constexpr int kWrap = xlsWindowDC::kWrapRich;

class RichText : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        view_testing::StartFonts();
        book = view_testing::DejaVuBook();
        auto* big = new xlsFont;
        big->setFont(400, BString("DejaVu Sans"), true, false);
        bigFont = book->appendFont(big);
        target = std::make_unique<view_testing::DeviceTarget>(200, 120);
        dc = std::make_unique<xlsWindowDC>(book.get(), target->dc(), 96, 96);
    }
    void TearDown() override
    {
        lines.clear();  // the lines live on the engine's heap, which ends below
        dc.reset();
        target.reset();
        book.reset();
        view_testing::EndFonts();
        EngineBase::TearDown();
    }
    // The lines of the text as "font:characters" runs joined by "|", a line per entry.
    std::vector<std::string> Arrange(const std::string& text, const std::vector<KDWxlsFormatInfo>& runs, int32_t width,
                                     int32_t height, int flags)
    {
        dc->__xlsArrangeMultipleAttributeTextLines(lines, runs.data(), static_cast<int>(runs.size()),
                                                   BString(text.c_str()), BRect(0, 0, width, height), 0, flags);
        std::vector<std::string> out;
        for (int i = 0; i < lines.count(); ++i) {
            std::string shown;
            for (uint32_t r = 0; r < lines.at(i)->runs.count(); ++r) {
                const KDWText* run = lines.at(i)->runs[r];
                shown += (r > 0 ? "|" : "") + std::to_string(run->fontId) + ":";
                for (uint32_t k = 0; k < run->chars.count(); ++k) {
                    shown += static_cast<char>(run->chars[k]);
                }
            }
            out.push_back(shown);
        }
        return out;
    }
    // The width in twips of the text in one font, as the arrangement measures it.
    int32_t Width(const std::string& text, int font)
    {
        std::vector<KDWxlsFormatInfo> runs{{0, font}};
        Arrange(text, runs, 1, 1, kNoLimit);
        return lines.count() > 0 ? lines.at(0)->width : 0;
    }
    std::unique_ptr<xlsBook> book;
    int bigFont = 0;
    std::unique_ptr<view_testing::DeviceTarget> target;
    std::unique_ptr<xlsWindowDC> dc;
    xlsTextLines lines;
};

TEST_F(RichText, RunsAndLinesAsArranged)
{
    const int big = bigFont;
    const std::string two = "abc def";
    const int32_t whole = Width(two, 0);
    struct Case {
        const char* name;
        std::string text;
        std::vector<KDWxlsFormatInfo> runs;
        int32_t width;
        int32_t height;
        int flags;
        std::vector<std::string> lines;
    } cases[] = {
        {"characters before the first run take the default font",
         "abcdef",
         {{3, big}},
         100000,
         100000,
         kWrap,
         {"0:abc|" + std::to_string(big) + ":def"}},
        {"a word that no longer fits moves to the next line whole",
         two,
         {{0, 0}},
         whole - 1,
         100000,
         kWrap,
         {"0:abc ", "0:def"}},
        {"without a height limit nothing wraps", two, {{0, 0}}, whole - 1, 100000, kWrap | kNoLimit, {"0:abc def"}},
        {"a font the book lacks is font 0", "ab", {{0, 999}}, 100000, 100000, kWrap, {"0:ab"}},
        {"carriage return and line feed break once", "a\r\nb", {{0, 0}}, 100000, 100000, kWrap, {"0:a", "0:b"}},
        {"a second break makes an empty line", "a\n\nb", {{0, 0}}, 100000, 100000, kWrap, {"0:a", "", "0:b"}},
        {"the height reached stops the arrangement", "a\nb\nc", {{0, 0}}, 100000, 1, kWrap, {"0:a"}},
        {"the word's runs are taken back across fonts",
         "ab cd",
         {{0, 0}, {4, big}},
         Width("ab c", 0) + 1,
         100000,
         kWrap,
         {"0:ab ", "0:c|" + std::to_string(big) + ":d"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Arrange(c.text, c.runs, c.width, c.height, c.flags), c.lines) << c.name;
    }
}

TEST_F(RichText, AWordWiderThanTheLineBreaksBetweenCharactersAndEveryLineHoldsOne)
{
    // A rectangle narrower than any character: each character takes a line of its own
    // rather than the arrangement starting empty lines without end.
    const std::vector<KDWxlsFormatInfo> runs{{0, 0}};
    EXPECT_EQ(Arrange("wide", runs, 1, 100000, kWrap), (std::vector<std::string>{"0:w", "0:i", "0:d", "0:e"}));
    const int32_t w = Width("w", 0);
    EXPECT_EQ(Arrange("wwww", runs, 2 * w + 1, 100000, kWrap), (std::vector<std::string>{"0:ww", "0:ww"}));
}

TEST_F(RichText, LineHeightsFollowTheTallestRun)
{
    const std::vector<KDWxlsFormatInfo> runs{{0, 0}, {1, bigFont}};
    EXPECT_EQ(dc->__xlsArrangeMultipleAttributeTextLines(lines, runs.data(), 2, BString("ab"), BRect(0, 0, 9999, 9999),
                                                         0, kWrap),
              400);
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.at(0)->height, 400);
    // A taller word that moves on to the next line takes its height along.
    const std::vector<KDWxlsFormatInfo> wrapped{{0, 0}, {3, bigFont}};
    const int32_t width = Width("ab ", 0) + Width("c", bigFont) + 1;
    EXPECT_EQ(dc->__xlsArrangeMultipleAttributeTextLines(lines, wrapped.data(), 2, BString("ab cd"),
                                                         BRect(0, 0, width, 9999), 0, kWrap),
              200 + 400);
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(lines.at(0)->height, 200);
    EXPECT_EQ(lines.at(1)->height, 400);
}

TEST_F(RichText, CellLinesArePlacedByTheCellsAlignment)
{
    xlsCell* cell = book->getSheet(0)->initCell(0, 0);
    cell->setText(BString("ab"));
    auto* runs = new BArray<KDWxlsFormatInfo>;
    runs->Add({1, bigFont});
    cell->setFormatInfo(runs);
    const int32_t width = Width("a", 0) + Width("b", bigFont);
    struct Case {
        int horizontal;
        int vertical;
        int32_t x;
        int32_t y;  // the line's bottom
    } cases[] = {
        {1, 0, 100 + 2, 50 + 400},
        {3, 2, 5100 - width + 2, 1050},
        {2, 1, 100 + (5000 - width) / 2 + 2, 50 + (1000 - 400) / 2 + 400},
    };
    for (const Case& c : cases) {
        auto* xf = static_cast<xlsSSFormat*>(book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
        xf->setHorizontalAlignment(c.horizontal);
        xf->setVerticalAlignment(c.vertical);
        xf->setUsedFlags(true, true, true, true, true, true);
        cell->setFormat(book->newFormat(xf));
        ASSERT_TRUE(dc->makeMultipleAttributeTextLines(lines, cell, BRect(100, 50, 5100, 1050), 0, kWrap));
        ASSERT_EQ(lines.count(), 1);
        EXPECT_EQ(lines.at(0)->x, c.x) << c.horizontal;
        EXPECT_EQ(lines.at(0)->y, c.y) << c.vertical;
    }
    xlsCell* plain = book->getSheet(0)->initCell(1, 0);
    plain->setText(BString("ab"));
    EXPECT_FALSE(dc->makeMultipleAttributeTextLines(lines, plain, BRect(0, 0, 99, 99), 0, kWrap));
}

TEST_F(RichText, TheLayoutsExtentHoldsEveryLine)
{
    xlsCharBuffer text(BString("ab\ncd"));
    const std::vector<KDWxlsFormatInfo> runs{{0, 0}, {3, bigFont}};
    xlsPixelRect rect{10, 10, 11, 11};
    ASSERT_EQ(dc->getLayoutTexts(text, runs.data(), 2, rect, 0, kNoLimit), 1);
    const int32_t widest = std::max(Width("ab", 0), Width("cd", bigFont));
    EXPECT_EQ(rect.right, 10 + (widest * 96 + 720) / 1440);
    EXPECT_EQ(rect.bottom, 10 + ((200 + 400) * 96 + 720) / 1440);
    xlsPixelRect untouched{0, 0, 5, 5};
    EXPECT_EQ(dc->getLayoutTexts(text, nullptr, 0, untouched, 0, kNoLimit), 0);
    EXPECT_EQ(untouched.right, 5);
}

TEST_F(RichText, TheGroupKeepsOneFontCacheWithOneEntryPerFont)
{
    xlsWndCache* cache = xlsWndCache::getGroupCache(book->getGroup());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(xlsWndCache::getGroupCache(book->getGroup()), cache);
    EXPECT_TRUE(cache->instanceof (3));
    EXPECT_TRUE(cache->instanceof (111));
    const xlsCachedFont* first = dc->getCachedFont(book->getFont(0), 13);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dc->getCachedFont(book->getFont(0), 13), first);
    EXPECT_NE(dc->getCachedFont(book->getFont(0), 14), first);
    EXPECT_NE(dc->getCachedFont(book->getFont(bigFont), 13), first);
    EXPECT_EQ(cache->getCount(), 3);
    EXPECT_EQ(first->size, 13);
    EXPECT_EQ(xlsWndCache::getGroupCache(nullptr), nullptr);
}

TEST_F(RichText, TheTextLayoutMeasuresAsTheContextDoes)
{
    xlsWndTextLayout layout(dc.get(), xlsWndCache::getGroupCache(book->getGroup()), nullptr);
    xlsFont* font = book->getFont(bigFont);
    for (int zoom : {50, 100, 200}) {
        layout.setFont(font, nullptr, zoom, 96);
        dc->setZoom(zoom);
        dc->setFont(font);
        EXPECT_EQ(layout.getFontSize(), (zoom * 96 * 400 + 72000) / 144000) << zoom;
        EXPECT_NEAR(layout.getLineHeight(), dc->getLineHeight(), 1) << zoom;
        EXPECT_NEAR(layout.getTextWidth(BString("Wide text")), dc->GetStringWidth(BString("Wide text")), 1) << zoom;
        dc->finishFont();
    }
    // Widths at 100 % whatever the zoom.
    layout.setFont(font, nullptr, 100, 96);
    const int32_t atFull = layout.widthString(BString("Wide"));
    layout.setFont(font, nullptr, 200, 96);
    EXPECT_EQ(layout.widthString(BString("Wide")), atFull);
    EXPECT_GT(atFull, layout.widthString(BChar(u'W')));
    EXPECT_EQ(xlsWndCache::getGroupCache(book->getGroup())->getCount(), 3);
}

// Hangul measures as its face draws it (NanumGothic's syllables are 0.94 em), not as the
// square em the engine's font description gives them, in the layout and in the context.
TEST_F(RichText, HangulMeasuresAsItIsDrawn)
{
    auto* nanum = new xlsFont;
    nanum->setFont(400, BString("NanumGothic"), false, false);
    xlsFont* font = book->getFont(book->appendFont(nanum));
    const BChar units[] = {BChar(0xD55C), BChar(0xAE00), BChar(0xAC00), BChar(0xB098), BChar(0xB2E4), BChar(0xB77C)};
    const BString text(units, 6);
    dc->setZoom(100);
    dc->setFont(font);
    const int32_t drawn = dc->GetStringWidthExact(text);
    xlsWndTextLayout layout(dc.get(), nullptr, nullptr);
    layout.setFont(font, nullptr, 100, 96);
    EXPECT_NEAR(layout.getTextWidth(text), drawn, 1);
    EXPECT_NEAR(layout.widthString(text), drawn, 1);
    EXPECT_NEAR(dc->getTextExtentX(xlsCharBuffer(text)), drawn, 1);
    // fontTools' advances of the six, in thousandths of the em summed.
    auto judged = vorn::tools::run_command(
        std::string(VORN_SYSTEM_PYTHON) +
        " -c \"from fontTools.ttLib import TTFont; f = TTFont('/usr/share/fonts/truetype/nanum/NanumGothic.ttf'); "
        "m = f.getBestCmap(); print(sum(f['hmtx'][m[c]][0] * 1000 // f['head'].unitsPerEm for c in "
        "(0xD55C, 0xAE00, 0xAC00, 0xB098, 0xB2E4, 0xB77C)))\"");
    ASSERT_EQ(judged.exit_code, 0) << judged.out;
    const double em = 400 * 96 / 1440.0;
    EXPECT_NEAR(drawn, std::stoi(judged.out) * em / 1000, 3) << "six advances, each rounded";
    dc->finishFont();
}

TEST_F(RichText, BrokenLinesDrawWhereTheLayoutPutThem)
{
    dc->setZoom(100);
    xlsWndTextLayout layout(dc.get(), nullptr, nullptr);
    xlsFont* font = book->getFont(0);
    layout.setFont(font, nullptr, 100, 96);
    const BString text("one two three");
    const int32_t narrow = layout.getTextWidth(BString("three")) + 2;
    const int32_t height = layout.getTextHeight(text, narrow);
    ASSERT_EQ(layout.getLineCount(), 3);
    EXPECT_EQ(height, 3 * layout.getLineHeight());
    xlsCharBuffer buffer(text);
    dc->setFont(font);
    dc->setTextColor(0);
    dc->drawBreakedText(buffer, {0, 0, narrow, 100}, 1, layout, 0);
    dc->finishFont();
    // Ink in each line's band, none below the last.
    const int32_t h = dc->getLineHeight();
    auto inkIn = [&](int32_t top, int32_t bottom) {
        for (int32_t y = std::max(top, 0); y < bottom; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                if (target->Pixel(x, y) != view_testing::kWhite) {
                    return true;
                }
            }
        }
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(inkIn(i * h, (i + 1) * h)) << i;
    }
    EXPECT_FALSE(inkIn(3 * h + 2, 120));
}

}  // namespace

namespace {

struct Appended {
    KDWDoc* doc = nullptr;
    int first = -1;
    int end = -1;
};
Appended gAppended;  // NOLINT: what the appender below was last asked

void RecordAppend(KDWDoc* doc, xlsBook*, int first, int end)
{
    gAppended = {doc, first, end};
    doc->FontReSize(static_cast<int16_t>(end));
}

TEST_F(RichText, ThePagesDocumentIsGivenTheFontsItLacksOnce)
{
    xlsWindowDC::setPageFontAppender(RecordAppend);
    Painter painter;
    KDWDoc doc{BString("book.xls")};
    doc.FontReSize(2);
    painter.doc = &doc;
    dc->setPainter(&painter);
    gAppended = {};
    dc->checkKDWFonts();
    EXPECT_EQ(gAppended.doc, &doc);
    EXPECT_EQ(gAppended.first, 2);
    EXPECT_EQ(gAppended.end, book->getFontCount());
    gAppended = {};
    dc->checkKDWFonts();
    EXPECT_EQ(gAppended.doc, nullptr);
    dc->setPainter(nullptr);
    xlsWindowDC::setPageFontAppender(nullptr);
}

}  // namespace
