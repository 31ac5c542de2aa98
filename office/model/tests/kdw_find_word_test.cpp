// Word navigation: the separators that split words, the four kinds of move measured from
// the current word, the selected word's marks through ResetFindMark, glyph lines, and a
// word wrapped over more lines than it keeps rectangles for (the mended fault).
#include "find_fixture.h"
#include "model/kdw_sheet.h"
#include "rt/engine_context.h"

namespace {

using find_testing::kLineHeight;
using find_testing::kUnitWidth;
using find_testing::Line;
using find_testing::Marks;
using find_testing::Page;

class KDWFindWord : public find_testing::FindTest {
protected:
    // The centre of unit `unit` of line `line` (lines and units as the fixture lays them).
    static int X(int unit) { return unit * kUnitWidth + kUnitWidth / 2; }
    static int Y(int line) { return line * kLineHeight + kLineHeight / 2; }
};

TEST_F(KDWFindWord, SeparatorsEndWordsAtTheEdgesOfTheirRanges)
{
    struct Case {
        uint16_t unit;
        bool separator;
    } cases[] = {
        {0x0009, false}, {0x000A, true},  {0x000D, true},  {0x001F, false}, {0x0020, true},  {0x002F, true},
        {0x0030, false}, {0x0039, false}, {0x003A, true},  {0x0040, true},  {0x0041, false}, {0x005A, false},
        {0x005B, true},  {0x0060, true},  {0x0061, false}, {0x007A, false}, {0x007B, true},  {0x00BB, true},
        {0x00BC, false}, {0x00E9, false}, {0x0410, false}, {0x0900, true},  {0x0901, false}, {0x0D0A, true},
        {0x200B, false}, {0x200C, true},  {0x266B, true},  {0x266C, false}, {0x266D, true},  {0x266E, false},
        {0x3000, false}, {0x3001, true},  {0x3003, true},  {0x3004, false}, {0x3008, true},  {0x3015, true},
        {0x3016, false}, {0x301D, true},  {0x301E, false}, {0x301F, true},  {0x308E, true},  {0x3131, false},
        {0x3230, false}, {0x3231, true},  {0x3232, true},  {0x3233, false}, {0x32A4, true},  {0x32A8, true},
        {0x32A9, false}, {0x3349, true},  {0x334A, true},  {0x334B, false}, {0x337B, true},  {0x337E, true},
        {0x337F, false}, {0x339C, true},  {0x339E, true},  {0x339F, false}, {0x33CD, true},  {0x4E00, false},
        {0x4EDD, true},  {0x4EDE, false}, {0x5B00, true},  {0xAC00, false}, {0xFF01, true},  {0xFF0F, true},
        {0xFF10, false}, {0xFF1A, true},  {0xFF20, true},  {0xFF21, false}, {0xFF3B, true},  {0xFF40, true},
        {0xFF41, false}, {0xFF5B, true},  {0xFF5E, true},  {0xFF5F, false}, {0xFFE0, true},  {0xFFE6, true},
        {0xFFE7, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KDWIsWordSeparator(c.unit), c.separator) << std::hex << c.unit;
    }
}

TEST_F(KDWFindWord, EachKindMovesToTheNearestWordItsWay)
{
    // Each line ends in a space, so that no word runs on into the next line.
    KDWPage* page = Build({{'t', u"alpha beta gamma ", {6}},
                           {'b', u"* ", {}},
                           {'t', u"delta epsilon ", {}},
                           {'t', u"zeta eta theta ", {9}}});
    // The bullet is data index 1 and lies on the second row: lines 2 and 3 sit on rows 2, 3.
    // From beta (centre 800) the word below is epsilon (centre 950), not delta (250).
    struct Step {
        unsigned char kind;
        int x;
        int y;
        const char16_t* word;
        int line;
        int run;
        int unit;
    } steps[] = {
        {3, X(7), Y(0), u"beta", 0, 1, 0}, {0, 0, 0, u"epsilon", 2, 0, 6}, {0, 0, 0, u"theta", 3, 1, 0},
        {1, 0, 0, u"epsilon", 2, 0, 6},    {2, 0, 0, u"delta", 2, 0, 0},   {2, 0, 0, u"gamma", 0, 1, 5},
        {3, X(1), Y(3), u"zeta", 3, 0, 0},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(doc().FindWord(page, s.kind, s.x, s.y, 0), 1) << "kind " << int(s.kind);
        EXPECT_EQ(doc().selectedWord, find_testing::B(s.word)) << "kind " << int(s.kind);
        EXPECT_EQ(doc().lineIndex, s.line);
        EXPECT_EQ(doc().runIndex, s.run);
        EXPECT_EQ(doc().hitPos, s.unit);
        EXPECT_EQ(doc().hitLength, static_cast<int>(std::u16string(s.word).size()));
    }
    EXPECT_EQ(Marks(page->GetKDWData(3)), "222200000000000") << "only the chosen word is marked 2";
    EXPECT_EQ(Marks(page->GetKDWData(0)), "00000000000000000");

    doc().FindWord(page, 3, X(1), Y(0), 0);
    struct Nothing {
        unsigned char kind;
        int x;
        int y;
        const char* why;
    } nothing[] = {
        {1, 0, 0, "no row above the first"},         {2, 0, 0, "no word before the first"},
        {3, X(5), Y(0), "a point on a space"},       {3, X(1), Y(1), "a point on a bullet"},
        {3, X(1), Y(9), "a point below every line"}, {4, 0, 0, "no such kind"},
    };
    for (const Nothing& n : nothing) {
        EXPECT_EQ(doc().FindWord(page, n.kind, n.x, n.y, 0), 0) << n.why;
        EXPECT_EQ(doc().selectedWord, find_testing::B(u"alpha")) << n.why;
    }
    EXPECT_EQ(doc().FindWord(nullptr, 3, 0, 0, 0), 0);
}

TEST_F(KDWFindWord, GlyphLinesAndRunsSplitAlike)
{
    // "two" is split over two glyph runs, "six" over two text runs.
    KDWPage* page = Build({{'g', u"one two ", {5}}, {'t', u"six,ten", {2}}});
    ASSERT_EQ(doc().FindWord(page, 3, X(4), Y(0), 0), 1);
    EXPECT_EQ(doc().selectedWord, find_testing::B(u"two"));
    EXPECT_EQ(Marks(page->GetKDWData(0)), "00002220");
    ASSERT_EQ(doc().FindWord(page, 3, X(2), Y(1), 0), 1);
    EXPECT_EQ(doc().selectedWord, find_testing::B(u"six"));
    EXPECT_EQ(Marks(page->GetKDWData(1)), "2220000");
    EXPECT_EQ(Marks(page->GetKDWData(0)), "00000000") << "the previous word loses its marks";
}

TEST_F(KDWFindWord, ClearingMarksKeepsTheSelectedWordUnlessAllGo)
{
    KDWPage* page = Build({{'t', u"cat sat ", {}}, {'t', u"at", {}}});
    BString at = find_testing::B(u"at");
    doc().PreFindStr(at, false, false, 1, page, 0);
    ASSERT_EQ(doc().FindWord(page, 3, X(5), Y(0), 0), 1);
    EXPECT_EQ(Marks(page->GetKDWData(0)), "01102220");
    EXPECT_EQ(doc().ResetFindMark(page, 0), 1);
    EXPECT_EQ(Marks(page->GetKDWData(0)), "00002220");
    EXPECT_EQ(Marks(page->GetKDWData(1)), "00");
    EXPECT_EQ(page->searchPrepared, 0);
    EXPECT_EQ(doc().ResetFindMark(page, 1), 1);
    EXPECT_EQ(Marks(page->GetKDWData(0)), "00000000");
    EXPECT_EQ(doc().ResetFindMark(nullptr, 1), 0);
}

// On a sheet grid the cells take the place of runs, laid out by the sheet's default row
// height and column width (255 twips each here).
TEST_F(KDWFindWord, OnASheetGridCellsTakeThePlaceOfRuns)
{
    documentType = 10;
    KDWPage* page = BuildGrid({{u"red green", u"blue"}, {u"cyan"}, {std::nullopt, u"pink gold"}});
    KDWSheet* sheet = page->GetSheet();
    auto cell = [&](int r, int c) { return sheet->rows[r]->cells[c]; };
    struct Step {
        unsigned char kind;
        int x;
        int y;
        const char16_t* word;
        int row;
        int column;
        int first;
    } steps[] = {
        {3, 200, 100, u"green", 0, 0, 4}, {0, 0, 0, u"cyan", 1, 0, 0}, {0, 0, 0, u"pink", 2, 1, 0},
        {2, 0, 0, u"cyan", 1, 0, 0},      {2, 0, 0, u"blue", 0, 1, 0},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(doc().FindWord(page, s.kind, s.x, s.y, 0), 1) << "kind " << int(s.kind);
        EXPECT_EQ(doc().selectedWord, find_testing::B(s.word));
        EXPECT_EQ(doc().lineIndex, s.row);
        EXPECT_EQ(doc().runIndex, s.column);
        int length = static_cast<int>(std::u16string(s.word).size());
        EXPECT_EQ(cell(s.row, s.column)->currentFirst, s.first);
        EXPECT_EQ(cell(s.row, s.column)->currentLast, s.first + length - 1);
    }
    EXPECT_EQ(cell(0, 0)->currentFirst, -1) << "one current range at a time";
    EXPECT_EQ(doc().FindWord(page, 1, 0, 0, 0), 0) << "no row above the first";
    doc().ResetFindMark(page, 0);
    EXPECT_EQ(cell(0, 1)->currentFirst, 0) << "the selected word keeps its range";
    doc().ResetFindMark(page, 1);
    EXPECT_EQ(cell(0, 1)->currentFirst, -1);
}

// A word wrapped over five lines keeps three rectangles: the first two lines' and one that
// covers the other three.
TEST_F(KDWFindWord, AWordOverMoreLinesThanItsRectanglesIsBounded)
{
    KDWPage* page = Build({{'t', u"ab", {}}, {'t', u"cd", {1}}, {'t', u"ef", {}}, {'t', u"gh", {}}, {'t', u"ij", {}}});
    for (int line = 0; line < 5; ++line) {
        SCOPED_TRACE(line);
        ASSERT_EQ(doc().FindWord(page, 3, X(1), Y(line), 0), 1);
        EXPECT_EQ(doc().selectedWord, find_testing::B(u"abcdefghij"));
        EXPECT_EQ(doc().lineIndex, 0);
        EXPECT_EQ(doc().hitLength, 10);
        const int32_t first[4] = {0, 0, 2 * kUnitWidth, kLineHeight};
        const int32_t second[4] = {0, kLineHeight, 2 * kUnitWidth, 2 * kLineHeight};
        EXPECT_TRUE(std::equal(first, first + 4, doc().selection));
        EXPECT_TRUE(std::equal(second, second + 4, doc().selectionExtra));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Marks(page->GetKDWData(i)), "22") << "line " << i;
        }
    }
    EXPECT_EQ(doc().FindWord(page, 3, X(3), Y(4), 0), 0) << "past the lines' ends the third rectangle ends too";
}

// Page geometry comes from the stream and may lie anywhere in the 32-bit range: a line at
// its edge, widths that run past it, a grid whose cells add up past it. Written, read back
// with KDWDoc::Read and walked with every kind, each page's word boxes stay in the range.
TEST_F(KDWFindWord, HostileGeometryFromAStreamIsHeldToTheRange)
{
    struct Case {
        const char* why;
        char kind;                    // of the line as the fixture describes it, or 's' a sheet grid
        int32_t x, y, width, height;  // of the line (y a text line's bottom), or a grid's column width and row height
        int32_t pointX, pointY;       // where kind 3 looks for a word
        const char16_t* word;         // it finds, or none
    };
    const Case cases[] = {
        {"text line at the right edge", 't', INT32_MAX, 0, 1000, 200, INT32_MAX - 1, 100, nullptr},
        {"text line wider than the range", 't', INT32_MAX - 50, 200, INT32_MAX, 200, INT32_MAX - 40, 100, u"alpha"},
        {"text line whose top lies past the top edge", 't', 0, INT32_MIN + 100, 1000, 200, 50, INT32_MIN + 50,
         u"alpha"},
        {"text line at the bottom edge", 't', 0, INT32_MAX, 1000, 200, 50, INT32_MAX - 1, u"alpha"},
        {"text line below the left edge", 't', INT32_MIN, 0, -1000, 200, INT32_MIN, 100, nullptr},
        {"glyph line at the right edge", 'g', INT32_MAX, 0, 1000, 200, INT32_MAX - 1, 100, nullptr},
        {"grid whose columns and rows add up past the range", 's', 0, 0, INT32_MAX, INT32_MAX, INT32_MAX - 1, 100,
         u"green"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        documentType = c.kind == 's' ? 10 : 3;
        KDWPage* page =
            c.kind == 's' ? BuildGrid({{u"red green", u"blue"}, {u"cyan"}}) : Build({{c.kind, u"alpha beta", {6}}});
        if (c.kind == 's') {
            for (bool isRow : {false, true}) {
                KDWRCInfo* range = composer->AddRCInfo(page->GetSheet());
                ASSERT_NE(range, nullptr);
                range->isRow = isRow;
                range->first = 0;
                range->last = 1;
                range->size = isRow ? c.height : c.width;
            }
        } else {
            KDWData* line = page->GetKDWData(0);
            line->x = c.x;
            line->y = c.y;
            line->width = c.width;
            line->height = c.height;
        }
        // The page just built is the current one, which KDWDoc::Read reads.
        doc().property.currentPage = static_cast<int16_t>(doc().GetPageSize());
        model_testing::BytesStream in(model_testing::StreamOf(doc()));
        KDWDoc read{BString()};
        read.Read(&in.stream, static_cast<uint32_t>(in.bytes.size()));
        ASSERT_GT(read.pages.count(), 0u);
        KDWPage* readPage = read.pages[read.pages.count() - 1];
        model_testing::WalkEveryWord(read, readPage);
        EXPECT_EQ(read.FindWord(readPage, kKDWFindWordAtPoint, c.pointX, c.pointY, 0), c.word != nullptr ? 1 : 0);
        if (c.word != nullptr) {
            EXPECT_EQ(read.selectedWord, find_testing::B(c.word));
            EXPECT_LE(read.selection[0], read.selection[2]);
            EXPECT_LE(read.selection[1], read.selection[3]);
        }
        read.Reset();
    }
}

}  // namespace
