// Where a run of glyphs of one attribute ends on its line: its glyphs summed unrounded and
// rounded once, so that a stretch of a line is within half a twip of what its face sets.
#include <cmath>
#include <cstdlib>
#include <string>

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

}  // namespace
}  // namespace wordproc_testing
