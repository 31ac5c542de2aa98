// Thai levels, composition and every step of the mark offsets, and the widths of Thai text
// measured with Debian's Garuda face, judged by fontTools' reading of its glyphs; the widths
// that apply the script rules before measuring, and the spreading of a justified line's free
// pixels.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "model/kdw_doc.h"
#include "model/kdw_text.h"
#include "model/script_thai.h"
#include "model/script_widths.h"
#include "model_fixture.h"
#include "rt/engine_context.h"
#include "script_judges.h"

namespace {

using script_testing::MakeRun;
using script_testing::Numbers;
using script_testing::RunPython;
using script_testing::Str;

const char* const kGaruda = "/usr/share/fonts/truetype/tlwg/Garuda.ttf";

// The engine floor with the font manager over Garuda as the platform's one font.
class Thai : public model_testing::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        fonts_testing::SetPlatformFontFiles({kGaruda});
        manager_ = createFontManager();
        ASSERT_NE(manager_, nullptr);
        font.setFontName(reinterpret_cast<const uint16_t*>(u"Garuda"), 6);
        font.setFontSize(24, 1000);
    }
    void TearDown() override
    {
        if (manager_ != nullptr) {
            EndFontManager(manager_);
        }
        fonts_testing::SetPlatformFontFiles({});
        g_FennikThreadAtom.settings = FennikViewerSettings{};
        ModelTest::TearDown();
    }

    BFont font;

private:
    _TqFontManager* manager_ = nullptr;
};

TEST_F(Thai, LevelsOfEveryRange)
{
    struct Row {
        int first, last, level;
    } rows[] = {
        {0x0001, 0x001F, 0}, {0x007F, 0x007F, 0}, {0x20AC, 0x20AC, 0}, {0x2026, 0x2026, 0}, {0x0E47, 0x0E4D, 1},
        {0x0E31, 0x0E31, 2}, {0x0E34, 0x0E37, 2}, {0x0E4E, 0x0E4E, 2}, {0x0E38, 0x0E3A, 4}, {0x0020, 0x007E, 3},
        {0x00A0, 0x00A0, 3}, {0x0E01, 0x0E30, 3}, {0x0E32, 0x0E33, 3}, {0x0E3F, 0x0E46, 3}, {0x0E4F, 0x0E5B, 3},
        {0x0000, 0x0000, 3}, {0x4E00, 0x4E00, 3},
    };
    for (const Row& row : rows) {
        for (int c = row.first; c <= row.last; ++c) {
            EXPECT_EQ(getThaiChLevel(static_cast<uint16_t>(c)), row.level) << std::hex << c;
        }
    }
}

TEST_F(Thai, WhichMarksStackOnWhichBases)
{
    auto marks = [](std::initializer_list<std::pair<int, int>> ranges) {
        std::vector<bool> on(0x80);
        for (auto [a, b] : ranges) {
            for (int c = a; c <= b; ++c) {
                on[static_cast<size_t>(c - 0x0E00)] = true;
            }
        }
        return on;
    };
    const std::vector<bool> consonantMarks = marks({{0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}});
    const std::vector<bool> i34 = marks({{0x0E48, 0x0E4D}});
    const std::vector<bool> i31 = marks({{0x0E48, 0x0E4B}});
    const std::vector<bool> i35 = marks({{0x0E47, 0x0E4B}});
    const std::vector<bool> none(0x80);
    for (int base = 0x0E00; base < 0x0E80; ++base) {
        const std::vector<bool>* want = &none;
        if (base >= 0x0E01 && base <= 0x0E2E) {
            want = &consonantMarks;
        } else if (base == 0x0E34 || base == 0x0E38) {
            want = &i34;
        } else if (base == 0x0E31 || base == 0x0E36 || base == 0x0E39) {
            want = &i31;
        } else if (base == 0x0E35 || base == 0x0E37) {
            want = &i35;
        }
        for (int mark = 0x0E00; mark < 0x0E80; ++mark) {
            EXPECT_EQ(isCompositeChar(static_cast<uint16_t>(base), static_cast<uint16_t>(mark)),
                      (*want)[static_cast<size_t>(mark - 0x0E00)] ? 1 : 0)
                << std::hex << base << " " << mark;
        }
    }
    EXPECT_EQ(isCompositeChar('a', 0x0E48), 0);
    EXPECT_EQ(isCompositeChar(0, 0x0E48), 0);
}

// Each step of the offsets, with w the character's exact width and H the font's character
// height (both of Garuda at the size set).
TEST_F(Thai, EveryStepOfTheMarkOffsets)
{
    using Expr = std::function<int32_t(int32_t w, int32_t h)>;
    auto zero = [](int32_t, int32_t) { return 0; };
    struct Row {
        const char* name;
        std::u16string text;
        int index;
        Expr result, dx, dy;
    } rows[] = {
        {"tone over consonant", u"\u0E01\u0E48", 1, [](int32_t w, int32_t) { return -w; }, zero, zero},
        {"tone over consonant before sara am", u"\u0E01\u0E48\u0E33", 1, [](int32_t w, int32_t) { return -w; }, zero,
         [](int32_t, int32_t h) { return -h / 4; }},
        {"sara am after consonant", u"\u0E01\u0E33", 1, [](int32_t w, int32_t) { return -(w / 3); }, zero, zero},
        {"sara am after tone", u"\u0E01\u0E49\u0E33", 2, [](int32_t w, int32_t) { return -(w / 3); }, zero, zero},
        {"sara am after no nu and tone", u"\u0E19\u0E48\u0E33", 2, [](int32_t w, int32_t) { return -(w / 3); },
         [](int32_t, int32_t h) { return -h / 10; }, [](int32_t, int32_t h) { return -h / 20; }},
        {"sara am after a vowel", u"\u0E32\u0E33", 1, zero, zero, zero},
        {"upper vowel after tall consonant", u"\u0E1B\u0E34", 1, [](int32_t w, int32_t) { return -w; },
         [](int32_t, int32_t h) { return -h / 6; }, zero},
        {"sara uee", u"\u0E01\u0E37", 1, [](int32_t w, int32_t) { return -w; },
         [](int32_t, int32_t h) { return -h / 20; }, zero},
        {"mai han akat after mo ma", u"\u0E21\u0E31", 1, [](int32_t w, int32_t) { return -w; },
         [](int32_t, int32_t h) { return h / 10; }, [](int32_t, int32_t h) { return -h / 20; }},
        {"mai han akat", u"\u0E01\u0E31", 1, [](int32_t w, int32_t) { return -w; },
         [](int32_t, int32_t h) { return h / 20; }, [](int32_t, int32_t h) { return -h / 20; }},
        {"sara i", u"\u0E01\u0E34", 1, [](int32_t w, int32_t) { return -w; }, zero, zero},
        {"lower vowel", u"\u0E01\u0E38", 1, [](int32_t w, int32_t) { return -w; }, zero, zero},
        {"tone after tall consonant", u"\u0E1F\u0E48", 1, [](int32_t w, int32_t) { return -w; },
         [](int32_t, int32_t h) { return -h / 6; }, zero},
        {"mai ek after no nu", u"\u0E19\u0E48", 1, [](int32_t w, int32_t) { return -w; },
         [](int32_t, int32_t h) { return -static_cast<int32_t>(0.5 + h * 0.0625); }, zero},
        {"mai tho after no nu stays", u"\u0E19\u0E49", 1, [](int32_t w, int32_t) { return -w; }, zero, zero},
        {"mai tho before sara am", u"\u0E01\u0E49\u0E33", 1, [](int32_t w, int32_t) { return -w; },
         [](int32_t, int32_t h) { return h / 6; }, [](int32_t, int32_t h) { return -h / 4; }},
        {"tone over upper vowel", u"\u0E01\u0E34\u0E48", 2, [](int32_t w, int32_t) { return -w; }, zero,
         [](int32_t, int32_t h) { return -h / 4; }},
        {"start of text", u"\u0E48", 0, zero, zero, zero},
        {"outside Thai", u"\u0E01a", 1, zero, zero, zero},
        {"beyond the end", u"\u0E01", 1, zero, zero, zero},
        {"base consonant", u"\u0E01\u0E01", 1, zero, zero, zero},
    };
    const int32_t h = font.getFontCharHeight();
    ASSERT_GT(h, 0);
    for (const Row& row : rows) {
        BString s = Str(row.text);
        int32_t w = row.index < static_cast<int>(row.text.size()) ? font.getBCharWidthExactEx(row.text[row.index]) : 0;
        int32_t dx = 99;
        int32_t dy = 99;
        EXPECT_EQ(adjustOffsetForThai(&font, &s, row.index, dx, dy), row.result(w, h)) << row.name;
        EXPECT_EQ(dx, row.dx(w, h)) << row.name;
        EXPECT_EQ(dy, row.dy(w, h)) << row.name;
    }
    // A narrow mark that is not stacked on a mark of level 1, 2 or 4 is pushed clear of it:
    // U+0E4E after U+0E38 (a level-4 character, not its base).
    BString narrow = Str(u"\u0E01\u0E38\u0E4E");
    int32_t w = font.getBCharWidthExactEx(BChar(0x0E4E));
    int32_t dx = 0;
    int32_t dy = 0;
    EXPECT_EQ(adjustOffsetForThai(&font, &narrow, 2, dx, dy), 0);
    EXPECT_EQ(dx, w < h / 4 ? h / 4 : 0);
    EXPECT_EQ(adjustOffsetForThai(&font, static_cast<const BString*>(nullptr), 0, dx, dy), 0);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(adjustOffsetForThai(nullptr, &narrow, 1, dx, dy), 0);
}

// Consonants carrying marks measure what the consonants alone sum to in fontTools' reading of
// the face, within a pixel each, at sizes from 12 to 48 pixels: the marks add nothing. Each
// consonant is judged by its advance in the face's horizontal metrics.
TEST_F(Thai, ConsonantsCarryingMarksMeasureTheConsonantsAlone)
{
    std::vector<long> judged = Numbers(RunPython(std::string("from fontTools.ttLib import TTFont\n"
                                                             "font = TTFont('") +
                                                 kGaruda +
                                                 "')\n"
                                                 "cmap = font.getBestCmap()\n"
                                                 "print(font['head'].unitsPerEm)\n"
                                                 "for c in range(0x0E01, 0x0E2F):\n"
                                                 "    print(font['hmtx'][cmap[c]][0])\n"));
    ASSERT_EQ(judged.size(), 1u + 46u);
    const double upem = static_cast<double>(judged[0]);
    const std::u16string marks = u"\u0E31\u0E34\u0E35\u0E36\u0E37\u0E38\u0E39\u0E48\u0E49\u0E4A\u0E4B\u0E47\u0E4C";
    std::mt19937 random(39);
    for (int px = 12; px <= 48; px += 3) {
        font.setFontSize(px, 1000);
        for (int round = 0; round < 10; ++round) {
            std::u16string text;
            double want = 0;
            size_t consonants = 1 + random() % 8;
            for (size_t i = 0; i < consonants; ++i) {
                size_t c = random() % 46;
                text.push_back(static_cast<char16_t>(0x0E01 + c));
                text.push_back(marks[random() % marks.size()]);
                want += static_cast<double>(judged[1 + c]) * px / upem;
            }
            BString s = Str(text);
            int n = static_cast<int>(text.size());
            EXPECT_NEAR(getStringWidthForThai(&font, s, n), want, static_cast<double>(consonants))
                << px << " px, round " << round;
            EXPECT_EQ(getStringWidthToDisplay(&font, &s, n), getStringWidthForThai(&font, s, n));
        }
    }
}

TEST_F(Thai, CharacterWidthsAfterTheScriptRules)
{
    const int32_t consonant = font.getBCharWidthExactEx(BChar(0x0E01));
    const int32_t space = font.getBCharWidthExactEx(BChar(' '));
    EXPECT_EQ(getCharWidthForThai(&font, 0x0E01, 0x0E48, 0), 0);  // drawn over its base
    EXPECT_EQ(getCharWidthForThai(&font, 0, 0x0E01, 0), consonant);
    EXPECT_EQ(getCharWidthForThai(&font, 0, 0x0E01, 50), 50);
    EXPECT_EQ(getCharWidthForThai(&font, 0x0E01, 0, 10), 0);
    EXPECT_EQ(getCharWidthToDisplay(&font, 0x0E01, 0x0E48, 0), 0);
    EXPECT_EQ(getCharWidthToDisplay(&font, 0, 'A', 0), font.getBCharWidthExactEx(BChar('A')));
    EXPECT_EQ(getCharWidthToDisplay(nullptr, 0, 'A', 0), 0);

    struct Row {
        const char* name;
        uint16_t ch, previous, beforePrevious, next, afterNext;
        int measured;
        uint16_t shownAs;  // the character whose width it takes (0: none)
        uint16_t chAfter;
    } rows[] = {
        {"carriage return", '\r', 0, 0, 0, 0, 0, 0, '\r'},
        {"tab", '\t', 0, 0, 0, 0, 0, 0, '\t'},
        {"vertical tab", '\v', 0, 0, 0, 0, 0, 0, '\v'},
        {"no-break space", 0x00A0, 0, 0, 0, 0, 0, 0, 0x00A0},
        {"space", ' ', 0, 0, 0, 0, 1, ' ', ' '},
        {"latin", 'W', 0, 0, 0, 0, 1, 'W', 'W'},
        {"vietnamese pair", 'a', 0, 0, 0x0301, 0, 1, 0x00E1, 'a'},
        {"arabic between letters", 0x0628, 0x0628, 0, 0x0628, 0, 1, 0xFE92, 0xFE92},
        {"arabic past harakat", 0x0628, 0x064E, 0x0628, 0x0650, 0x0628, 1, 0xFE92, 0xFE92},
        {"arabic alone", 0x0628, 0, 0, 0, 0, 1, 0xFE8F, 0xFE8F},
        {"harakat", 0x064E, 0x0628, 0, 0, 0, 1, 0, 0x064E},
        {"hebrew", 0x05D0, 0, 0, 0, 0, 1, 0x05D0, 0x05D0},
    };
    for (const Row& row : rows) {
        int32_t width = -1;
        uint16_t ch = row.ch;
        EXPECT_EQ(TqGetCharWidth(&font, width, ch, row.previous, row.beforePrevious, row.next, row.afterNext),
                  row.measured)
            << row.name;
        EXPECT_EQ(width, row.shownAs != 0 ? font.getBCharWidthExactEx(BChar(row.shownAs)) : 0) << row.name;
        EXPECT_EQ(ch, row.chAfter) << row.name;
    }
    int32_t width = -1;
    uint16_t thai = 0x0E48;
    EXPECT_EQ(TqGetCharWidth(&font, width, thai, 0x0E01, 0, 0, 0), 1);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(space, font.getBCharWidthExactEx(BChar(' ')));
}

TEST_F(Thai, StringWidthsAndTheirLimits)
{
    BString latin = Str(u"Width");
    EXPECT_EQ(getStringWidthToDisplay(&font, &latin, 5), font.getStringWidthExactEx(&latin));
    BString head = Str(u"Wid");
    EXPECT_EQ(getStringWidthToDisplay(&font, &latin, 3), font.getStringWidthExactEx(&head));
    EXPECT_EQ(getStringWidthToDisplay(&font, &latin, 0), 0);
    EXPECT_EQ(getStringWidthToDisplay(nullptr, &latin, 5), 0);
    EXPECT_EQ(getStringWidthToDisplay(&font, nullptr, 5), 0);
    // Thai later in the string than n looks: measured as plain text.
    BString mixed = Str(u"ab\u0E01\u0E48");
    BString ab = Str(u"ab");
    EXPECT_EQ(getStringWidthToDisplay(&font, &mixed, 2), font.getStringWidthExactEx(&ab));

    // A long Thai string's width does not wrap at 16 bits.
    font.setFontSize(48, 1000);
    std::u16string many(4000, u'\u0E01');
    BString wide = Str(many);
    int32_t one = font.getBCharWidthExactEx(BChar(0x0E01));
    EXPECT_GT(one * 4000, 65535);
    EXPECT_EQ(getStringWidthForThai(&font, wide, 4000), one * 4000);
}

TEST_F(Thai, JustifiedLinesSpreadTheirFreePixels)
{
    // 1440 twips are an inch: 96 pixels at 96 dpi and 100%.
    TqLineSpaceView view;
    struct Row {
        const char* name;
        std::u16string text;
        int8_t align;
        int32_t lineTwips, textTwips;
        TqLineSpacing want;
    } rows[] = {
        {"per space", u"a b c", 3, 1440, 720, {48, 0, 0, 2, 24}},
        {"remainder", u"a b c d", 0, 1440, 1425, {1, 0, 0, 0, 0}},  // gap below 3: nothing
        {"remainder of spaces", u"a b c d", 0, 1440, 1050, {26, 0, 2, 3, 8}},
        {"no spaces: per character", u"abcde", 0, 1440, 1200, {16, 3, 1, 0, 0}},
        {"wider text: negative per character", u"a bcd", 0, 1440, 1800, {24, -4, -4, 0, 0}},
        {"trailing spaces of a justified line", u"a b c   ", 3, 1440, 720, {48, 0, 0, 2, 24}},
        {"trailing spaces kept when not justified", u"a b c   ", 0, 1440, 720, {48, 0, 3, 5, 9}},
        {"one character", u"a", 3, 1440, 720, {48, 0, 0, 0, 0}},
        {"no width", u"a b", 3, 0, 720, {0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        KDWTextLine line;
        line.align = row.align;
        line.width = row.lineTwips;
        line.runs.Add(MakeRun(row.text));
        BString s = Str(row.text);
        TqLineSpacing got;
        got.gap = 77;
        checkLineSpaceToDisplay(view, &line, 0, &font, &s, static_cast<int>(row.text.size()), row.textTwips, 1, got);
        EXPECT_EQ(got.gap, row.want.gap) << row.name;
        EXPECT_EQ(got.perChar, row.want.perChar) << row.name;
        EXPECT_EQ(got.remainder, row.want.remainder) << row.name;
        EXPECT_EQ(got.spaces, row.want.spaces) << row.name;
        EXPECT_EQ(got.perSpace, row.want.perSpace) << row.name;

        // A first run outside the line, or a count past the string, measures only the string.
        for (auto [firstRun, count] : {std::pair{-3, 0}, std::pair{7, 0}, std::pair{0, 1000}}) {
            TqLineSpacing far;
            checkLineSpaceToDisplay(view, &line, firstRun, &font, &s,
                                    count != 0 ? count : static_cast<int>(row.text.size()), row.textTwips, 0, far);
            EXPECT_EQ(far.gap, row.want.gap) << row.name << " from run " << firstRun;
            EXPECT_EQ(far.spaces, row.want.spaces) << row.name << " from run " << firstRun;
        }
    }
}

TEST_F(Thai, FurtherRunsAreMeasuredWithTheirOwnFonts)
{
    KDWDoc doc{BString()};
    ASSERT_NE(doc.FontReSize(2), 0);
    for (uint32_t i = 0; i < 2; ++i) {
        KDWFont* face = doc.GetKDWFont(i);
        std::u16string name = u"Garuda";
        std::copy(name.begin(), name.end(), face->faceName);
        face->size = static_cast<int16_t>(i == 0 ? 240 : 480);
    }
    TqLineSpaceView view;
    view.document = &doc;
    KDWTextLine line;
    line.align = 3;
    line.width = 14400;
    line.runs.Add(MakeRun(u"ab ", {}, 0));
    line.runs.Add(MakeRun(u"c\u00A0d e  ", {}, 1));
    BString first = Str(u"ab ");

    // The second run at 480 twips: 32 pixels at 96 dpi.
    BFont measure;
    measure.setFontName(reinterpret_cast<const uint16_t*>(u"Garuda"), 6);
    measure.setFontCoordinateType(2, 100, 96, 96);
    measure.setFontInfo(480, 0, 0, 0, 0, -1, 0, 0);
    int32_t secondTwips = 0;
    for (char16_t c : std::u16string(u"cd e  ")) {
        secondTwips += measure.getBCharWidthExactEx(BChar(c));
    }
    TqLineSpacing got;
    checkLineSpaceToDisplay(view, &line, 0, &font, &first, 3, 300, 0, got);
    int32_t text = twips2DeviceX(300 + secondTwips, 100, 96);
    EXPECT_EQ(got.gap, 960 - text);
    EXPECT_EQ(got.spaces, 2);  // one in the first run, one inside the last; its trailing ones dropped
    EXPECT_EQ(got.perSpace, (960 - text) / 2);

    // The plain-measure mode: every further run at 240 twips bold.
    g_FennikThreadAtom.settings.settingsByte = 0x10;
    BFont plain;
    plain.setFontCoordinateType(2, 100, 96, 96);
    plain.setFontInfo(240, 1, 0, 0, 0, -1, 0, 0);
    int32_t plainTwips = 0;
    for (char16_t c : std::u16string(u"cd e  ")) {
        plainTwips += plain.getBCharWidthExactEx(BChar(c));
    }
    checkLineSpaceToDisplay(view, &line, 0, &font, &first, 3, 300, 0, got);
    EXPECT_EQ(got.gap, 960 - twips2DeviceX(300 + plainTwips, 100, 96));
}

}  // namespace
