// Where a run of glyphs of one attribute ends on its line: its glyphs summed unrounded and
// rounded once, so that a stretch of a line is within half a twip of what its face sets.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

// Calibri measures by its host face, Carlito, whose digits are 1038/2048 em; the face's row
// keeps them as 1014/2000 em. At 11 points a digit is 111.54 twips: rounded glyph by glyph,
// a run of ten came out four and a half twips long.
constexpr double kDigitEm = 1014.0 / 2000;

class RunWidths : public WordDoc {
protected:
    // Each glyph's start on the line, from the line's first, within half a twip of the digits'
    // unrounded sum; `run` the digits of one attribute the line starts with.
    static void ExpectDigitsSumUnrounded(const LaidLine& line, int size, size_t run)
    {
        ASSERT_GT(line.positions.size(), run);
        for (size_t k = 1; k <= run; ++k) {
            const double exact = static_cast<double>(k) * size * kDigitEm;
            EXPECT_LE(std::abs(line.positions[k] - line.positions[0] - exact), 0.5 + 1e-3)
                << k << " digits at " << size << " twips end at " << line.positions[k] - line.positions[0];
        }
    }
};

TEST_F(RunWidths, ARunOfOneAttributeEndsWhereItsGlyphsSumUnroundedPutIt)
{
    struct Row {
        int size;  // twips
        int digits;
    };
    const Row rows[] = {{220, 10}, {240, 7}, {180, 40}, {280, 25}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.size);
        AddParagraph(std::u16string(static_cast<size_t>(r.digits), u'0'), Att(u"Calibri", r.size));
        Arrange();
        const std::vector<LaidLine> lines = Lines();
        ASSERT_FALSE(lines.empty());
        ExpectDigitsSumUnrounded(lines.back(), r.size, static_cast<size_t>(r.digits));
        Renew();
    }
}

// A line a paragraph breaks off sums from its own start, whatever the line before it held:
// a glyph's width does not carry the rounding of the lines above it.
TEST_F(RunWidths, EachLineSumsFromItsOwnStart)
{
    std::u16string words;
    for (int i = 0; i < 60; ++i) {
        words += u"0000000 ";
    }
    AddParagraph(words, Att(u"Calibri", 220));
    Arrange();
    const std::vector<LaidLine> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    for (size_t n = 0; n < lines.size(); ++n) {
        SCOPED_TRACE(n);
        ExpectDigitsSumUnrounded(lines[n], 220, 7);
    }
}

// A line's layout asks its faces for each glyph's width a bounded number of times, whatever
// the line's length: each glyph's share of its run carries the run's sum on from the glyph
// before it, not summed again from the run's start (which cost a line of 800 letters 320,400
// measures). One-line paragraphs doubled at most double the measures; paragraphs of many
// lines, joined into their first line as the layout takes them, cost at most two a glyph.
TEST_F(RunWidths, ALinesMeasuresGrowWithItsLength)
{
    const auto measures = [this](size_t length, int size, size_t* lines) {
        std::u16string text;
        for (size_t i = 0; i < length; ++i) {
            text.push_back(i % 6 == 5 ? u' ' : static_cast<char16_t>(u'a' + i % 26));
        }
        Renew();
        AddParagraph(text, Att(u"Calibri", size));
        const uint64_t before = CTextProc::getGlyphMeasureCount();
        Arrange();
        const uint64_t used = CTextProc::getGlyphMeasureCount() - before;
        *lines = Lines().size();
        return used;
    };
    constexpr uint64_t kSlack = 16;
    size_t lines = 0;
    uint64_t shorter = measures(200, 20, &lines);
    ASSERT_EQ(lines, 1u);
    for (size_t length : {400u, 800u}) {
        const uint64_t longer = measures(length, 20, &lines);
        ASSERT_EQ(lines, 1u) << length;
        EXPECT_LE(longer, 2 * shorter + kSlack) << length << " letters on one line";
        shorter = longer;
    }
    for (int size : {20, 220}) {
        for (size_t length : {3200u, 6400u}) {
            const uint64_t used = measures(length, size, &lines);
            EXPECT_GT(lines, 3u);
            EXPECT_LE(used, 2 * length + kSlack * lines) << length << " letters at " << size << " twips";
        }
    }
}

// Every way a caller walks a line gives each glyph the width it has measured on its own
// (summed from its run's start): in order, skipping glyphs, starting part way, with runs
// broken by other attributes, a Hangul syllable, a tab and a space between Hangul.
TEST_F(RunWidths, AWalkGivesTheWidthsOfGlyphsMeasuredAlone)
{
    const uint16_t plain = Att(u"Calibri", 220);
    const uint16_t bold = Att(u"Calibri", 220, true);
    const uint16_t serif = Att(u"Times New Roman", 240);
    CLine* line = AddParagraph(u"0123 abc\tdef \uAC00 \uAC01xyz 789 0000000000 qrs", plain);
    for (int i : {5, 6, 30, 31, 32}) {
        (*line->m_pCharSets)[static_cast<uint32_t>(i)].attrId = bold;
    }
    for (int i = 33; i < 38; ++i) {
        (*line->m_pCharSets)[static_cast<uint32_t>(i)].attrId = serif;
    }
    const int n = line->getCharNum();
    std::vector<int32_t> alone;
    for (int i = 0; i < n; ++i) {
        alone.push_back(CTextProc::getCharWid(doc, line, i));
    }
    struct Walk {
        const char* name;
        int from;
        int step;
    };
    for (const Walk& w : {Walk{"in order", 0, 1}, Walk{"every other", 0, 2}, Walk{"every third", 1, 3},
                          Walk{"from part way", 17, 1}, Walk{"from a run's middle", 27, 1}}) {
        CTextProc::RunWalk walk;
        for (int i = w.from; i < n; i += w.step) {
            EXPECT_EQ(CTextProc::getCharWid(doc, line, i, &walk), alone[static_cast<size_t>(i)])
                << w.name << ", glyph " << i;
        }
    }
}

// What a walk carries is the line as one pass finds it: after the text, a glyph's attribute
// or the run's face changes, the next pass measures the line as it now stands.
TEST_F(RunWidths, APassAfterAnEditMeasuresTheEditedLine)
{
    const uint16_t plain = Att(u"Calibri", 220);
    CLine* line = AddParagraph(u"iiiiiiii WWWWWWWW iiiiiiii", plain);
    const int n = line->getCharNum();
    const auto walked = [&] {
        std::vector<int32_t> widths;
        CTextProc::RunWalk walk;
        for (int i = 0; i < n; ++i) {
            widths.push_back(CTextProc::getCharWid(doc, line, i, &walk));
        }
        return widths;
    };
    // The edited line's entries in a new line of their own, measured glyph by glyph.
    const auto anew = [&] {
        CLine copy;
        copy.charSets()->resize(static_cast<uint32_t>(n));
        for (int i = 0; i < n; ++i) {
            (*copy.m_pCharSets)[static_cast<uint32_t>(i)] = *line->getCharSet(i);
        }
        std::vector<int32_t> widths;
        for (int i = 0; i < n; ++i) {
            widths.push_back(CTextProc::getCharWid(doc, &copy, i));
        }
        return widths;
    };
    std::vector<int32_t> before = walked();
    const auto expectFresh = [&](const char* edit) {
        const std::vector<int32_t> after = walked();
        EXPECT_EQ(after, anew()) << edit;
        EXPECT_NE(after, before) << edit << " left the widths as they were";
        before = after;
    };
    for (int i = 0; i < 8; ++i) {
        (*line->m_pCharSets)[static_cast<uint32_t>(i)].code = u'm';
    }
    expectFresh("the text");
    (*line->m_pCharSets)[3].attrId = Att(u"Calibri", 220, true);
    expectFresh("a glyph's attribute");
    for (int i = 9; i < 17; ++i) {
        (*line->m_pCharSets)[static_cast<uint32_t>(i)].attrId = Att(u"Times New Roman", 220);
    }
    expectFresh("the face");
}

}  // namespace
}  // namespace wordproc_testing
