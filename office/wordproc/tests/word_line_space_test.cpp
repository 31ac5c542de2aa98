// Word processing files' spacing as the readers set it: a multiple over the paragraph's own
// face line, exact and least heights, the keep bits beside other bits, and each font's lines
// looked up once, a hostile file's thousands of names costing no more than the limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "wordproc/font_line_height.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"

namespace {

TEST(WordLineSpace, EachRuleSetsItsKindValueAndWholeLines)
{
    using Rule = CParaAtt::WordLineRule;
    struct Row {
        Rule rule;
        int32_t value;
        double own;
        int kind;
        double space;
        int32_t natural;  // the font's own line, ten-thousandths
        bool whole;       // held on a page only whole
    };
    const Row rows[] = {
        {Rule::kMultiple, 240, 1.15, CParaAtt::kPercent, 115, 11500, false},
        {Rule::kMultiple, 360, 1.2, CParaAtt::kPercent, 180, 12000, false},
        {Rule::kMultiple, -240, 1.15, CParaAtt::kPercent, 0, 11500, false},
        {Rule::kMultiple, INT32_MAX, 1.15, CParaAtt::kPercent, 31680, 11500, false},
        {Rule::kExact, -300, 1.15, CParaAtt::kExact, 300, 0, true},
        {Rule::kExact, INT32_MIN, 1.15, CParaAtt::kExact, 31680, 0, true},
        {Rule::kAtLeast, 400, 1.149, CParaAtt::kAtLeast, 400, 11490, true},
        {Rule::kAtLeast, -100, 50, CParaAtt::kAtLeast, 100, 100000, true},  // own line held to ten
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.value << " " << r.own);
        CParaAtt att;
        att.further[0] = static_cast<int32_t>(0x101 | CParaAtt::kWholeLines);
        att.further[CParaAtt::kNaturalLineSlot] = 7;
        att.setWordLineSpace(r.rule, r.value, r.own);
        EXPECT_EQ(att.lineSpaceKind, r.kind);
        EXPECT_DOUBLE_EQ(att.lineSpace, r.space);
        EXPECT_EQ(att.further[CParaAtt::kNaturalLineSlot], r.natural);
        EXPECT_EQ(att.wholeLines(), r.whole) << "a multiple's room may be left off a page's last line";
        EXPECT_EQ(att.further[0] & 0x101, 0x101) << "the other bits stay";
    }
    EXPECT_FALSE(CParaAtt().wholeLines()) << "the editor's own paragraphs keep their spacing below";
}

// A multiple's line on a page must have its font's own line below its text, not the rest of
// the multiple: a page held a line LibreOffice moves on when only the text had to fit.
TEST(WordLineSpace, AMultiplesLineHoldsItsFontsOwnLine)
{
    using Rule = CParaAtt::WordLineRule;
    CLine line;
    line.m_nAscent = 180;
    line.m_nDescent = 40;  // 220 twips of text
    const struct Row {
        Rule rule;
        int32_t value;
        double own;
        int32_t room;
    } rows[] = {
        {Rule::kMultiple, 240, 1.15, 33},  // single: the own line's 0.15 below the text
        {Rule::kMultiple, 360, 1.15, 33},  // one and a half: still the own line alone
        {Rule::kMultiple, 180, 1.15, 0},   // less than the text: nothing below
        {Rule::kMultiple, 240, 0.9, 0},    // a face whose own line is its text
        {Rule::kExact, 400, 1.15, 0},      // held whole instead
        {Rule::kAtLeast, 400, 1.15, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.value << " " << r.own);
        CParaAtt att;
        att.setWordLineSpace(r.rule, r.value, r.own);
        EXPECT_EQ(att.ownLineRoom(&line), r.room);
        EXPECT_LE(att.ownLineRoom(&line), std::max(0, att.getLineSpace(&line, true, false)));
    }
    EXPECT_EQ(CParaAtt().ownLineRoom(&line), 0) << "the editor's own paragraphs";
    EXPECT_EQ(CParaAtt().ownLineRoom(nullptr), 0);
}

// A multiple's line is its font's own line in whole twips times the multiple, cut, as
// LibreOffice lays it: measured in its PDFs of Liberation Sans, Liberation Serif and Caladea.
TEST(WordLineSpace, AMultipleCutsItsWholeOwnLine)
{
    using Rule = CParaAtt::WordLineRule;
    const struct Row {
        int32_t size;  // twips of text
        int32_t value;
        double own;
        int32_t line;  // twips from line to line
    } rows[] = {
        {220, 276, 1.14990234375, 290},  // 253 x 1.15 = 290.95: 291 once
        {220, 276, 1.15, 290},           // Caladea's own line
        {180, 276, 1.14990234375, 238},  // 207 x 1.15 = 238.05
        {240, 276, 1.14990234375, 317},  // 276 x 1.15 = 317.4
        {280, 276, 1.14990234375, 370},  // 322 x 1.15 = 370.3
        {220, 240, 1.14990234375, 253},  // single: the own line alone, rounded
        {240, 360, 1.14990234375, 414},  // one and a half
        {220, 250, 1.14990234375, 263},  // 104 %: whole percents
        {220, 0, 1.14990234375, 0},      // nothing: no space but not less than nothing below
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.size << " " << r.value << " " << r.own);
        CLine line;
        line.m_nAscent = r.size * 4 / 5;
        line.m_nDescent = r.size - line.m_nAscent;
        CParaAtt att;
        att.setWordLineSpace(Rule::kMultiple, r.value, r.own);
        EXPECT_EQ(r.size + att.getLineSpace(&line, true, false), r.line);
    }
    CParaAtt editors;
    editors.lineSpaceKind = CParaAtt::kPercent;
    editors.lineSpace = 132.24;
    EXPECT_EQ(editors.percentLineSpace(220), 71) << "the editor's own percentages round";
}

TEST(WordLineSpace, KeepBitsReplaceOnlyThemselves)
{
    CParaAtt att;
    att.further[0] = static_cast<int32_t>(0x100 | CParaAtt::kKeepBits | CParaAtt::kWholeLines);
    att.setKeepBits(false, true, false);
    EXPECT_EQ(att.keepBits(), CParaAtt::kKeepWithNext);
    EXPECT_TRUE(att.wholeLines());
    EXPECT_EQ(att.further[0] & 0x100, 0x100);
    att.setKeepBits(true, false, true);
    EXPECT_EQ(att.keepBits(), CParaAtt::kWidowControl | CParaAtt::kKeepTogether);
}

TEST(WordLineSpace, AParagraphsOwnLineIsItsTallestFacesInEmsOfItsLargestSize)
{
    ParagraphLines lines;
    EXPECT_DOUBLE_EQ(lines.own().line, kNaturalFontLines.line) << "before any character";
    lines.add(240, HostFontLines{1.0, 0.9});
    lines.add(200, HostFontLines{1.5, 1.2});
    EXPECT_EQ(lines.largestSize(), 240);
    EXPECT_DOUBLE_EQ(lines.own().line, 300.0 / 240);
    EXPECT_DOUBLE_EQ(lines.own().extent, 240.0 / 240);
    lines.clear();
    EXPECT_EQ(lines.largestSize(), 0);
}

TEST(WordLineSpace, FontsAreLookedUpOnceAndNoMoreThanTheLimit)
{
    FontLineHeights heights;
    int asked = 0;
    const HostFontLines serif = heights.of(0, [&] {
        ++asked;
        return std::u16string(u"Liberation Serif");
    });
    EXPECT_GT(serif.line, 1.0);
    EXPECT_NE(serif.line, kNaturalFontLines.line);
    heights.of(0, [&] {
        ++asked;
        return std::u16string(u"Liberation Serif");
    });
    EXPECT_EQ(asked, 1) << "a font's name is asked once";
    EXPECT_DOUBLE_EQ(heights.of(1, [] { return std::u16string(); }).line, kNaturalFontLines.line);
    EXPECT_DOUBLE_EQ(heights.of(FontLineHeights::kMostFonts, [] { return std::u16string(u"Liberation Serif"); }).line,
                     kNaturalFontLines.line)
        << "an index past the document's fonts";
    // Past the limit of lookups every further font counts the natural line.
    for (size_t i = 2; i <= FontLineHeights::kLookedUpFonts; ++i) {
        heights.of(i, [] { return std::u16string(u"No Such Family Anywhere"); });
    }
    EXPECT_DOUBLE_EQ(
        heights.of(FontLineHeights::kLookedUpFonts + 1, [] { return std::u16string(u"Liberation Serif"); }).line,
        kNaturalFontLines.line);
}

}  // namespace
