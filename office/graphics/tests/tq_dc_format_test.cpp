// Formatted text: alignment, wrapping at widths, spaces and Thai syllables, search-hit
// boxes and the rectangles recorded for hit tests.
#include <gtest/gtest.h>

#include <memory>

#include "fonts/bfont.h"
#include "graphics/tq_dc_painter_hooks.h"
#include "model/kdw_doc.h"
#include "model/kdw_text.h"
#include "model/script_widths.h"
#include "rt/mem_pool_seams.h"
#include "tq_dc_fixture.h"

namespace {

using dc_testing::DCEngine;
using dc_testing::MakeTarget;
using dc_testing::TestDC;

constexpr int32_t kLine = 16;
constexpr int32_t kAdvance = kLine + kLine / 3;

BString Text(const std::u16string& s)
{
    BString b;
    b.setUnicodeCodes(reinterpret_cast<const uint16_t*>(s.data()), static_cast<uint32_t>(s.size()));
    return b;
}

class DCFormat : public DCEngine {
protected:
    void SetUp() override
    {
        DCEngine::SetUp();
        StartFonts();
        Bind(300, 200);
        font.setFontName(reinterpret_cast<const uint16_t*>(u"DejaVu Sans"), 11);
        font.setFontSize(16, 100);
        dc.setFont(&font);
    }
    std::vector<int32_t> Widths(const std::u16string& s)
    {
        std::vector<int32_t> w;
        uint16_t previous = 0;
        for (char16_t c : s) {
            w.push_back(getCharWidthToDisplay(&font, previous, c, 0));
            previous = c;
        }
        return w;
    }
    static int32_t Sum(const std::vector<int32_t>& w, size_t from, size_t to)
    {
        int32_t s = 0;
        for (size_t i = from; i < to; ++i) {
            s += w[i];
        }
        return s;
    }
    // Draws and returns each character's rectangle.
    std::vector<_TqRect> Draw(const _TqRect& rect, uint32_t flags, const std::u16string& s,
                              const BArray<_SearchIndex>* hits = nullptr, const BArray<_SearchIndex>* current = nullptr)
    {
        KDWText run;
        dc.drawFormatText(&rect, flags, Text(s), kLine, 0, hits, current, &run);
        std::vector<_TqRect> rects;
        for (uint32_t i = 0; i < run.charRects.count(); ++i) {
            rects.push_back(run.charRects[i]);
        }
        bounds = run.bounds;
        return rects;
    }
    BFont font;
    BRect bounds;
};

TEST_F(DCFormat, OneLineIsAlignedInItsBox)
{
    const std::u16string s = u"Wag";
    const int32_t total = Sum(Widths(s), 0, s.size());
    const _TqRect box{10, 20, 110, 60};
    struct Row {
        const char* why;
        uint32_t flags;
        int32_t x, y;
    } rows[] = {
        {"left and top", 0, 10, 20},
        {"right", kTqFormatRight, 110 - total, 20},
        {"centred", kTqFormatCentre, 10 + 50 - total / 2, 20},
        {"vertically centred", kTqFormatVCentre, 10, 20 + 20 - kLine / 2},
        {"bottom: the line ends at the box's bottom", kTqFormatBottom, 10, 60 - kLine},
        {"wrapping asked but not needed", kTqFormatWrap | kTqFormatRight, 110 - total, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        std::vector<_TqRect> r = Draw(box, row.flags, s);
        ASSERT_EQ(r.size(), s.size());
        EXPECT_EQ(r[0].left, row.x);
        EXPECT_EQ(r[0].top, row.y);
        EXPECT_EQ(r[0].bottom, row.y + kLine);
        EXPECT_EQ(r[2].right, row.x + total);
        EXPECT_EQ(dc.getLinesFormatText(&box, row.flags, Text(s), kLine), 1);
    }
}

TEST_F(DCFormat, WrappedLinesRows)
{
    struct Row {
        const char* why;
        std::u16string text;
        size_t fitting;  // the box is as wide as the first `fitting` characters
        int32_t extra;   // plus this many pixels
        uint32_t flags;
        std::vector<int> lines;  // the line of each character
    } rows[] = {
        {"at the width", u"ab cd", 4, 0, kTqFormatWrap, {0, 0, 0, 0, 1}},
        {"after the last space", u"ab cd", 4, 0, kTqFormatWrap | kTqFormatBreakAtSpace, {0, 0, 0, 1, 1}},
        {"a first character wider than the box leaves an empty first line", u"Wa", 1, -1, kTqFormatWrap, {1, 2}},
        {"Thai without spaces breaks before a character that does not combine",
         u"\u0E01\u0E02\u0E04\u0E34ab",
         5,
         0,
         kTqFormatWrap | kTqFormatBreakAtSpace | 1,
         {0, 0, 1, 1, 1, 1}},
        {"the same without breaking at spaces cuts at the width",
         u"\u0E01\u0E02\u0E04\u0E34ab",
         5,
         0,
         kTqFormatWrap | 1,
         {0, 0, 0, 0, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        std::vector<int32_t> w = Widths(row.text);
        const int32_t avail = Sum(w, 0, row.fitting) + row.extra;
        ASSERT_GT(w[row.fitting], 0);
        const _TqRect box{20, 10, 20 + avail, 190};
        std::vector<_TqRect> r = Draw(box, row.flags, row.text);
        ASSERT_EQ(r.size(), row.text.size());
        int lastLine = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].top, 10 + row.lines[i] * kAdvance) << "character " << i;
            if (i == 0 || row.lines[i] != row.lines[i - 1]) {
                EXPECT_EQ(r[i].left, 20) << "a line starts at the left edge: character " << i;
            }
            lastLine = row.lines[i];
        }
        EXPECT_EQ(dc.getLinesFormatText(&box, row.flags, Text(row.text), kLine), lastLine + 1);
    }
}

TEST_F(DCFormat, ALineBrokenAtASpaceIsPlacedWithTheSpace)
{
    const std::u16string s = u"abc de";
    std::vector<int32_t> w = Widths(s);
    const _TqRect box{0, 0, Sum(w, 0, 3), 100};
    std::vector<_TqRect> r = Draw(box, kTqFormatWrap | kTqFormatBreakAtSpace | kTqFormatRight, s);
    EXPECT_EQ(r[0].left, box.right - Sum(w, 0, 4));
    r = Draw(box, kTqFormatWrap | kTqFormatRight, s);
    EXPECT_EQ(r[0].left, box.right - Sum(w, 0, 3));
}

TEST_F(DCFormat, TheLineEstimateUsesTheAvailableWidth)
{
    // A box ending at x = 0: the estimate once divided by the right edge.
    const std::u16string s = u"abcdefghij";
    const int32_t total = Sum(Widths(s), 0, s.size());
    const int32_t avail = total / 3;
    const _TqRect box{-avail, 0, 0, 200};
    std::vector<_TqRect> r = Draw(box, kTqFormatWrap | kTqFormatVCentre, s);
    const int32_t estimate = total / avail + 1;
    EXPECT_EQ(r[0].top, 100 - estimate * kLine / 2);
    const _TqRect point{0, 0, 0, 40};
    r = Draw(point, kTqFormatWrap | kTqFormatBottom, s);
    EXPECT_EQ(r[0].top, 40 - kLine - total * kAdvance + kAdvance) << "after an empty first line";
}

TEST_F(DCFormat, BottomAlignedWrappedLinesEndAtTheBottom)
{
    // Three lines, as the estimate foresees: the last one's box ends at the box's bottom.
    const std::u16string s = u"abcabcabc";
    std::vector<int32_t> w = Widths(s);
    const _TqRect box{0, 0, Sum(w, 0, 3) + 1, 150};
    ASSERT_EQ(Sum(w, 0, s.size()) / box.right + 1, 3) << "the estimate";
    ASSERT_EQ(dc.getLinesFormatText(&box, kTqFormatWrap | kTqFormatBottom, Text(s), kLine), 3);
    std::vector<_TqRect> r = Draw(box, kTqFormatWrap | kTqFormatBottom, s);
    EXPECT_EQ(r.back().bottom, 150);
    EXPECT_EQ(r[0].top, 150 - kLine - 2 * kAdvance);
}

int HitsOf(int index, const BArray<_SearchIndex>* hits, const BArray<_SearchIndex>* current)
{
    auto in = [index](const BArray<_SearchIndex>* ranges) {
        for (uint32_t i = 0; ranges != nullptr && i < ranges->count(); ++i) {
            if (index >= (*ranges)[i].start && index <= (*ranges)[i].end) {
                return true;
            }
        }
        return false;
    };
    return in(hits) ? 1 : in(current) ? 2 : 0;
}

int gMarkAll = 1;

TEST_F(DCFormat, HitsGetBoxesAndTheCurrentHitItsRectangles)
{
    KDWDoc document(BString("hits.kdw"));
    static KDWDoc* open = nullptr;
    open = &document;
    gTqDCPainterHooks.isInSearchIndex = HitsOf;
    gTqDCPainterHooks.markAllHits = [] { return gMarkAll; };
    gTqDCPainterHooks.openDocument = [] { return open; };
    BArray<_SearchIndex> hits;
    hits.Add({0, 0});
    BArray<_SearchIndex> current;
    current.Add({2, 3});
    const std::u16string s = u"abcde";
    const _TqRect box{5, 5, 200, 40};

    struct Row {
        const char* why;
        uint32_t textColour;
        int markAll;
        std::vector<dc_testing::FilledRect> fills;  // rectangles left 0: filled from the characters
    } rows[] = {
        {"dark text: boxes at alpha 127", 0, 1, {{{}, 0xBEBEBE, 127}, {{}, 0, 127}, {{}, 0, 127}}},
        {"only the current hit unless all are marked", 0, 0, {{{}, 0, 127}, {{}, 0, 127}}},
        {"white text: opaque blue and grey",
         0xFFFFFF,
         1,
         {{{}, 0x949494, 255}, {{}, 0x1A6DE0, 255}, {{}, 0x1A6DE0, 255}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        gMarkAll = row.markAll;
        font.setFontColor(row.textColour);
        dc.fills.clear();
        dc.fillAlpha = 255;
        std::vector<_TqRect> r = Draw(box, 0, s, &hits, &current);
        EXPECT_EQ(dc.fillAlpha, 255) << "restored";
        EXPECT_EQ(font.getTextColor(), row.textColour) << "restored";
        ASSERT_EQ(dc.fills.size(), row.fills.size());
        const std::vector<size_t> filled = row.markAll != 0 ? std::vector<size_t>{0, 2, 3} : std::vector<size_t>{2, 3};
        for (size_t i = 0; i < dc.fills.size(); ++i) {
            const _TqRect& c = r[filled[i]];
            EXPECT_EQ(dc.fills[i].colour, row.fills[i].colour);
            EXPECT_EQ(dc.fills[i].alpha, row.fills[i].alpha);
            EXPECT_EQ(dc.fills[i].rect.left, c.left);
            EXPECT_EQ(dc.fills[i].rect.right, c.right);
            EXPECT_EQ(dc.fills[i].rect.top, 5);
            EXPECT_EQ(dc.fills[i].rect.bottom, 5 + kLine);
        }
        for (size_t i = 1; i < r.size(); ++i) {
            EXPECT_EQ(r[i].left, r[i - 1].right) << "characters follow each other";
        }
        EXPECT_EQ(bounds.left, 5);
        EXPECT_EQ(bounds.top, 5);
        EXPECT_EQ(bounds.right, r.back().right);
        EXPECT_EQ(bounds.bottom, 5 + kLine);
        EXPECT_EQ(document.selection[0], r[2].left) << "the first current-hit rectangle";
        EXPECT_EQ(document.selection[2], r[2].right);
        EXPECT_EQ(document.selectionExtra[0], r[3].left) << "the last";
        EXPECT_EQ(document.selectionExtra[3], 5 + kLine);
    }
    open = nullptr;
}

TEST_F(DCFormat, NothingWithoutTextFontOrMemory)
{
    const _TqRect box{0, 0, 100, 40};
    KDWText run;
    dc.drawFormatText(&box, 0, Text(u""), kLine, 0, nullptr, nullptr, &run);
    EXPECT_EQ(run.charRects.count(), 0u);
    EXPECT_EQ(run.bounds.left, -1);
    EXPECT_EQ(dc.getLinesFormatText(&box, 0, Text(u""), kLine), 0);
    dc.setFont(nullptr);
    dc.drawFormatText(&box, 0, Text(u"ab"), kLine, 0, nullptr, nullptr, &run);
    EXPECT_EQ(run.charRects.count(), 0u);
    dc.setFont(&font);

    // Every heap-pool request of a call refused in turn: nothing leaks, the context's alpha
    // and the font's colour come back, and a run gets a rectangle for every character or
    // none.
    for (bool withRun : {false, true}) {
        SCOPED_TRACE(withRun ? "with a text run" : "without");
        std::unique_ptr<KDWText> swept;
        base_testing::SweepAllocationFailures({[&] { swept = std::make_unique<KDWText>(); },
                                               [&] {
                                                   dc.fillAlpha = 200;
                                                   dc.drawFormatText(&box, kTqFormatWrap, Text(u"ab cd"), kLine, 0,
                                                                     nullptr, nullptr, withRun ? swept.get() : nullptr);
                                               },
                                               [&] {
                                                   EXPECT_EQ(dc.fillAlpha, 200);
                                                   EXPECT_EQ(font.getTextColor(), 0u);
                                                   const uint32_t rects = swept->charRects.count();
                                                   EXPECT_TRUE(rects == 0 || (withRun && rects == 5)) << rects;
                                               },
                                               [&] { swept.reset(); }});
    }
}

}  // namespace
