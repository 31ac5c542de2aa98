// Arabic letters and classes: the letter and lam-alef tables judged by Python's unicodedata,
// contextual shaping of random letters judged by ICU's u_shapeArabic, and the rows of the
// reordering classes, mirrored brackets and right-to-left tests.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>

#include <random>
#include <string>
#include <vector>

#include "model/bidi_arrange.h"
#include "model/kdw_text.h"
#include "model/script_arabic.h"
#include "model_fixture.h"
#include "script_judges.h"

namespace {

using script_testing::Numbers;
using script_testing::RunPython;
using script_testing::Str;
using script_testing::Units;

class Arabic : public model_testing::ModelTest {};

const std::vector<char16_t>& Letters()
{
    static const std::vector<char16_t> letters = [] {
        std::vector<char16_t> v;
        for (char16_t c = 0x0621; c <= 0x063A; ++c) {
            v.push_back(c);
        }
        for (char16_t c = 0x0641; c <= 0x064A; ++c) {
            v.push_back(c);
        }
        for (char16_t c : {0x0679, 0x067E, 0x0686, 0x0688, 0x0691, 0x0698, 0x06A9, 0x06AF, 0x06BA, 0x06BE, 0x06C0,
                           0x06C1, 0x06C2, 0x06C3, 0x06CC, 0x06D2, 0x06D3}) {
            v.push_back(c);
        }
        return v;
    }();
    return letters;
}

TEST_F(Arabic, LetterTableHoldsUnicodedatasPresentationForms)
{
    std::string program =
        "import unicodedata\n"
        "forms = {}\n"
        "for c in range(0xFB50, 0xFEFD):\n"
        "    d = unicodedata.decomposition(chr(c)).split()\n"
        "    if len(d) == 2 and d[0] in ('<final>', '<medial>', '<initial>', '<isolated>'):\n"
        "        forms[(int(d[1], 16), d[0])] = c\n"
        "for letter in [";
    for (char16_t c : Letters()) {
        program += std::to_string(c) + ",";
    }
    program +=
        "]:\n"
        "    row = [forms.get((letter, t), 0) for t in ('<final>', '<medial>', '<initial>', '<isolated>')]\n"
        "    if row[3] == 0: row[3] = letter\n"
        "    print(*row)\n";
    std::vector<long> judged = Numbers(RunPython(program));
    ASSERT_EQ(judged.size(), 4u * kArabicLetterCount);
    for (int i = 0; i < kArabicLetterCount; ++i) {
        EXPECT_EQ(GetCharIndex(Letters()[static_cast<size_t>(i)]), i);
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(fennik_arabic_codes[i][column], judged[static_cast<size_t>(4 * i + column)])
                << "letter " << std::hex << int{Letters()[static_cast<size_t>(i)]} << " column " << column;
        }
    }
    for (int c : {0x0620, 0x063B, 0x0640, 0x064B, 0x0660, 0x0041, 0x05D0, 0xFE8D}) {
        EXPECT_EQ(GetCharIndex(static_cast<uint16_t>(c)), -1) << std::hex << c;
    }
}

TEST_F(Arabic, LamAlefTableHoldsUnicodedatasLigatures)
{
    std::vector<long> judged =
        Numbers(RunPython("import unicodedata\n"
                          "for alef in (0x0622, 0x0623, 0x0625, 0x0627):\n"
                          "    found = {}\n"
                          "    for c in range(0xFB50, 0xFEFD):\n"
                          "        d = unicodedata.decomposition(chr(c)).split()\n"
                          "        if d[1:] == ['0644', '%04X' % alef]: found[d[0]] = c\n"
                          "    print(found.get('<final>', 0), found.get('<isolated>', 0), alef)\n"));
    ASSERT_EQ(judged.size(), 12u);
    for (size_t row = 0; row < 4; ++row) {
        EXPECT_EQ(fennik_arabic_ligature[row][0], judged[3 * row]) << row;
        EXPECT_EQ(fennik_arabic_ligature[row][1], 0) << row;
        EXPECT_EQ(fennik_arabic_ligature[row][2], 0) << row;
        EXPECT_EQ(fennik_arabic_ligature[row][3], judged[3 * row + 1]) << row;
        EXPECT_EQ(fennik_arabic_ligature[row][4], judged[3 * row + 2]) << row;
        EXPECT_EQ(fennik_arabic_ligature[row][5], kArabicLam) << row;
    }
}

TEST_F(Arabic, ContextualFormsFollowTheNeighboursJoins)
{
    struct Row {
        uint16_t ch, previous, next, want;
        int kind;
    } rows[] = {
        {0x0628, 0, 0, 0xFE8F, kFormIsolated},           // beh alone
        {0x0628, 0, 0x0628, 0xFE91, kFormInitial},       // before a letter
        {0x0628, 0x0628, 0x0628, 0xFE92, kFormMedial},   // between dual letters
        {0x0628, 0x0628, 0, 0xFE90, kFormFinal},         // after a dual letter
        {0x0628, 0x0627, 0x0628, 0xFE91, kFormInitial},  // alef does not join forward
        {0x0628, 0x0627, 0, 0xFE8F, kFormIsolated},
        {0x0627, 0x0628, 0, 0xFE8E, kFormFinal},  // right-joining after dual
        {0x0627, 0x0628, 0x0628, 0xFE8E, kFormFinal},
        {0x0627, 0, 0x0628, 0xFE8D, kFormIsolated},
        {0x0628, 0, 0x0621, 0xFE8F, kFormIsolated},  // hamza joins nothing
        {0x0628, 0x0628, 0x0621, 0xFE90, kFormFinal},
        {0x0628, 0, 0x06C2, 0xFE8F, kFormIsolated},  // nor do the letters without forms
        {0x06C2, 0x0628, 0, 0x06C2, kFormFinal},     // a missing form falls back to isolated
        {0x0621, 0x0628, 0x0628, 0xFE80, kFormFinal},
        {0x0628, 0x0041, 0x0020, 0xFE8F, kFormIsolated},  // non-letters are no neighbours
        {0x0041, 0x0628, 0x0628, 0x0041, kFormNone},      // non-letters keep their code
        {0x05D0, 0, 0, 0x05D0, kFormNone},
    };
    for (const Row& row : rows) {
        int kind = 99;
        EXPECT_EQ(GetArabicCodeToDisplay(row.ch, row.previous, row.next, &kind), row.want)
            << std::hex << row.ch << " " << row.previous << " " << row.next;
        EXPECT_EQ(kind, row.kind) << std::hex << row.ch << " " << row.previous << " " << row.next;
    }
    EXPECT_EQ(IsBindingLetter(0x0628), 1);
    EXPECT_EQ(IsBindingLetter(0x0627), 0);
    EXPECT_EQ(IsBindingLetter(0x0041), 0);
}

// Shapes logical text the way the display does (one right-to-left range, arranged and read
// back in logical order).
std::u16string ShapeLogical(const std::u16string& text)
{
    KDWTextLine holder;
    holder.AddBidiInfo(1, 0, static_cast<int16_t>(text.size() - 1));
    BString out;
    EXPECT_EQ(GetArrangedStringForArab(holder.bidiRuns, Str(text), out, 0, static_cast<int>(text.size()) - 1, nullptr,
                                       nullptr, 1),
              1);
    std::u16string visual = Units(out);
    return {visual.rbegin(), visual.rend()};
}

// ICU's shaping of logical text, its harakat forms taken back to the marks themselves (the
// engine leaves harakat as they are) and the lone hamza, which ICU leaves unshaped, in the
// table's isolated form.
std::u16string IcuShape(const std::u16string& text)
{
    std::vector<UChar> out(text.size() + 8);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n =
        u_shapeArabic(reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), out.data(),
                      static_cast<int32_t>(out.size()),
                      U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    static const char16_t kHarakatForms[16] = {0x064B, 0x064B, 0x064C, 0,      0x064D, 0,      0x064E, 0x064E,
                                               0x064F, 0x064F, 0x0650, 0x0650, 0x0651, 0x0651, 0x0652, 0x0652};
    std::u16string shaped;
    for (int32_t i = 0; i < n; ++i) {
        char16_t c = out[static_cast<size_t>(i)];
        if (c >= 0xFE70 && c <= 0xFE7F && kHarakatForms[c - 0xFE70] != 0) {
            c = kHarakatForms[c - 0xFE70];
        }
        shaped.push_back(c == 0x0621 ? u'\uFE80' : c);
    }
    return shaped;
}

// Whether the table's row tells the letter's joining as Unicode does.
bool RowAgreesWithJoiningType(char16_t letter)
{
    int row = GetCharIndex(letter);
    int type = u_getIntPropertyValue(letter, UCHAR_JOINING_TYPE);
    if (fennik_arabic_codes[row][kArabicMedial] != 0) {
        return type == U_JT_DUAL_JOINING;
    }
    if (fennik_arabic_codes[row][kArabicFinal] != 0) {
        return type == U_JT_RIGHT_JOINING;
    }
    return type == U_JT_NON_JOINING;
}

TEST_F(Arabic, RandomLettersShapeAsIcuShapesThem)
{
    std::vector<char16_t> letters;
    for (char16_t c : Letters()) {
        // ICU joins U+0649 only on the right: its initial and medial presentation forms are
        // the Uighur letter's.
        if (RowAgreesWithJoiningType(c) && c != 0x0649) {
            letters.push_back(c);
        }
    }
    EXPECT_EQ(letters.size(), 49u);  // all but U+06C2, U+06C3 (no forms) and U+0649
    std::mt19937 random(39);
    for (int round = 0; round < 400; ++round) {
        std::u16string text;
        size_t n = 2 + random() % 8;  // a single position is copied as it is
        for (size_t i = 0; i < n; ++i) {
            char16_t letter = letters[random() % letters.size()];
            text.push_back(letter);
            // At most one harakat between letters; ICU moves one that parts lam from alef
            // behind their ligature, so none goes there.
            bool lamAlef = letter == kArabicLam;
            if (random() % 3 == 0 && !lamAlef) {
                text.push_back(static_cast<char16_t>(0x064B + random() % 8));
            }
        }
        EXPECT_EQ(ShapeLogical(text), IcuShape(text)) << "round " << round;
    }
}

TEST_F(Arabic, LamAlefBecomesOneLigature)
{
    struct Row {
        std::u16string logical;
        std::u16string shaped;
    } rows[] = {
        {u"\u0644\u0627", u"\uFEFB"},              // initial lam: the isolated ligature
        {u"\u0628\u0644\u0627", u"\uFE91\uFEFC"},  // after a joining letter: the final one
        {u"\u0627\u0644\u0627", u"\uFE8D\uFEFB"},  // alef does not join forward
        {u"\u0644\u064E\u0623", u"\u064E\uFEF7"},  // one harakat between them is passed over
        {u"\u0644\u0625", u"\uFEF9"},
        {u"\u0628\u0644\u0622", u"\uFE91\uFEF6"},
        {u"\u0644 \u0627", u"\uFEDD \uFE8D"},  // a space parts them
    };
    for (const Row& row : rows) {
        std::u16string got = ShapeLogical(row.logical);
        EXPECT_EQ(got, row.shaped);
    }
}

TEST_F(Arabic, ReorderingClassesOfCharactersInTheirContext)
{
    struct Row {
        int ch, previous, next, want;
    } rows[] = {
        {0x0628, -1, -1, 1},         {0x05D0, -1, -1, 1}, {' ', 'a', 'b', 1},       {'(', -1, -1, 1},
        {0x00E9, -1, -1, 1},         {0x2013, -1, -1, 1}, {0x266D, -1, -1, 1},      {0x266E, -1, -1, 4},
        {'-', -1, 'x', 1},           {'-', -1, '5', 2},   {'5', -1, -1, 2},         {0x0661, -1, -1, 2},
        {0x066D, -1, -1, 2},         {'.', '1', '2', 2},  {',', -1, '2', 2},        {':', 'a', '2', 2},
        {0x060C, -1, '3', 2},        {'.', '1', -1, 1},   {'.', 0x0661, 0x0662, 2}, {'.', 0x0661, 'x', 1},
        {0x060C, 0x0661, 0x0662, 2}, {'a', -1, -1, 3},    {'Z', -1, -1, 3},         {0x0100, -1, -1, 4},
        {0x4E00, -1, -1, 4},         {0x06F0, -1, -1, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GetBIDICodeType(row.ch, row.previous, row.next), row.want)
            << std::hex << row.ch << " " << row.previous << " " << row.next;
    }
}

TEST_F(Arabic, BracketsMirrorAndDirectionMarksAreSpecial)
{
    const std::u16string in = u"()[]{}<>\u2039\u203Ax";
    const std::u16string want = u")(][}{><><x";
    for (size_t i = 0; i < in.size(); ++i) {
        uint16_t c = in[i];
        ChangeSpecialSymbolForArabic(c);
        EXPECT_EQ(c, want[i]) << i;
    }
    for (int c = 0x2000; c < 0x2030; ++c) {
        bool special = (c >= 0x200C && c <= 0x200F) || (c >= 0x202A && c <= 0x202E);
        EXPECT_EQ(IsRTLSpecialCode(static_cast<uint16_t>(c)), special ? 1 : 0) << std::hex << c;
    }
}

TEST_F(Arabic, RightToLeftTextAndRangeTests)
{
    BString text = Str(u"ab\u05D0cd\u06FF");
    struct Row {
        int start, n, want;
    } rows[] = {{0, 2, 0}, {0, 3, 1}, {2, 1, 1}, {3, 2, 0}, {3, 100, 1}, {6, 5, 0}, {-1, 3, 0}, {0, 0, 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(IsRTLText(text, row.start, row.n), row.want) << row.start << " " << row.n;
    }
    EXPECT_EQ(IsRTLText(Str(u"\u058F\u0700"), 0, 2), 0);

    KDWTextLine line;
    line.AddBidiInfo(0, 0, 3);  // left to right
    line.AddBidiInfo(1, 2, 6);  // overlaps: the first holding a position decides
    auto* hebrew = KDWNew<BIDIInfo>();
    hebrew->langId = 0x040D;
    hebrew->start = 10;
    hebrew->end = 12;
    line.AddOneBidiInfo(hebrew);
    struct Position {
        int at, want;
    } positions[] = {{0, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 0}, {10, 1}, {12, 1}, {13, 0}, {-1, 0}};
    for (const Position& p : positions) {
        EXPECT_EQ(IsBIDIBlock(line.bidiRuns, p.at), p.want) << p.at;
    }
}

}  // namespace
