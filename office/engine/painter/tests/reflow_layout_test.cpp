// The reflow view's arithmetic: rows broken as an independent wrapper over the font's own
// advances breaks them, paragraph heights, alignment and justification, the merge limit,
// the reflowed page's size, fitted pictures and the text of sheet rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "ebase/tq_units.h"
#include "model/kdw_data.h"
#include "model/kdw_sheet.h"
#include "painter/document_globals.h"
#include "painter/fixed_mode.h"
#include "painter/fixed_mode_sheet.h"
#include "painter/reflow_page.h"
#include "painter/reflow_paragraph.h"
#include "painter/reflow_rows.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "rt/mem_pool.h"
#include "painter_fixture.h"
#include "scratch_folder.h"

namespace {

using painter_testing::PainterTest;

std::vector<ReflowRow> Break(const std::vector<ReflowChar>& chars, int32_t first, int32_t width)
{
    std::vector<ReflowRow> rows(chars.size() + 1);
    const int32_t n = BreakReflowRows(chars.data(), static_cast<int32_t>(chars.size()), first, width, rows.data(),
                                      static_cast<int32_t>(rows.size()));
    rows.resize(static_cast<size_t>(n));
    return rows;
}

std::pair<int32_t, int32_t> Sides(const BSize& s) { return {s.width, s.height}; }

std::string Rows(const std::vector<ReflowRow>& rows)
{
    std::string s;
    for (const ReflowRow& r : rows) {
        s += (s.empty() ? "" : " ") + std::to_string(r.first) + ":" + std::to_string(r.count) + ":" +
             std::to_string(r.width);
    }
    return s;
}

struct BreakCase {
    const char* text;
    int32_t first;
    int32_t width;
};

// The judge measures each text with fontTools and breaks it by the rule; our breaker gets
// the same widths and must give the same rows.
TEST(ReflowRows, BreakWhereAnIndependentWrapperOverFontAdvancesBreaks)
{
    const BreakCase cases[] = {
        {"The quick brown fox jumps over the lazy dog and keeps running far away", 3000, 3600},
        {"Supercalifragilisticexpialidocious is long", 1500, 1500},
        {" leading and  doubled  spaces wrap too ", 2000, 2000},
        {"a bbbbbbbbbbbbbbbbbbbbbbbb c", 900, 900},
        {"WWWW", 10, 10},
        {"fits", 100000, 100000},
    };
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string json = "[";
    for (const BreakCase& c : cases) {
        json += std::string(json.size() > 1 ? "," : "") + "{\"font\":\"" + font + "\",\"twips\":240,\"text\":\"" +
                c.text + "\",\"first\":" + std::to_string(c.first) + ",\"width\":" + std::to_string(c.width) + "}";
    }
    json += "]";
    base_testing::ScratchFolder folder;
    const std::string path = folder.path() + "/cases.json";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(json.c_str(), f);
    std::fclose(f);
    std::istringstream judged(base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " '" + PAINTER_TESTS_DIR +
                                                         "/reflow_break_judge.py' '" + path + "'"));
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string widthLine;
        std::string rowLine;
        ASSERT_TRUE(std::getline(judged, widthLine));
        ASSERT_TRUE(std::getline(judged, rowLine));
        std::istringstream widths(widthLine);
        std::vector<ReflowChar> chars;
        for (const char* p = c.text; *p != 0; ++p) {
            int32_t w = 0;
            ASSERT_TRUE(widths >> w);
            chars.push_back({w, *p == ' '});
        }
        EXPECT_EQ(Rows(Break(chars, c.first, c.width)), rowLine);
    }
}

// A break point before a row's start never ends that row, and every row moves on by at
// least one character: the walk covers the flow once, in order.
TEST(ReflowRows, EveryRowTakesACharacterAndBreaksStayInsideTheirRow)
{
    const std::vector<ReflowChar> wordAfterSpace = {{10, false}, {10, true},  {50, false}, {50, false},
                                                    {50, false}, {50, false}, {50, false}};
    EXPECT_EQ(Rows(Break(wordAfterSpace, 120, 120)), "0:2:20 2:2:100 4:2:100 6:1:50");
    const std::vector<ReflowChar> wider = {{500, false}, {500, true}, {500, false}};
    EXPECT_EQ(Rows(Break(wider, 100, 100)), "0:1:500 1:1:500 2:1:500");
    const std::vector<ReflowChar> spaceFirst = {{10, true}, {60, false}, {60, false}};
    EXPECT_EQ(Rows(Break(spaceFirst, 100, 100)), "0:2:70 2:1:60") << "a row's first space is no break point";
    EXPECT_EQ(Rows(Break({}, 100, 100)), "");
    std::vector<ReflowRow> one(1);
    EXPECT_EQ(BreakReflowRows(wider.data(), 3, 100, 100, one.data(), 1), 3) << "counts past the capacity";
}

// A paragraph's lines run on into each other: a line's start is a break point as a space
// is, and a line closed by a no-break space ends its row after itself.
TEST(ReflowRows, LinesRunOnIntoTheOpenRow)
{
    const auto chars = [](const char* text) {
        // '|' opens a line before the next character, '!' ends the row with the one before.
        std::vector<ReflowChar> out;
        for (const char* p = text; *p != 0; ++p) {
            if (*p == '|') {
                out.push_back({10, p[1] == ' ', true});
                ++p;
            } else if (*p == '!') {
                out.back().endsRow = true;
            } else {
                out.push_back({10, *p == ' '});
            }
        }
        return out;
    };
    struct Case {
        const char* text;
        int32_t width;
        const char* rows;
    };
    const Case cases[] = {
        {"ab |cd", 100, "0:5:50"},                    // the next line continues the open row
        {"abc|defg", 50, "0:3:30 3:4:40"},            // its first word moves down whole
        {"ab|cd ef|gh", 60, "0:5:50 5:4:40"},         // a later space beats an earlier line start
        {"ab cd|ef", 60, "0:5:50 5:2:20"},            // a later line start beats an earlier space
        {"ab!|cd", 100, "0:2:20 2:2:20"},             // a closing no-break space ends the row
        {"abcdefgh|ij", 40, "0:4:40 4:4:40 8:2:20"},  // without a break point mid-word
        {"a|b|c|d", 10, "0:1:10 1:1:10 2:1:10 3:1:10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rows(Break(chars(c.text), c.width, c.width)), c.rows) << c.text;
    }
}

TEST(ReflowParagraph, RowHeightsFollowTheLineSpacing)
{
    struct Case {
        int8_t kind;
        int32_t spacing;
        int32_t tallest;
        int32_t height;
    };
    const Case cases[] = {
        {kLineSpacingMultiple, 150, 240, 360}, {kLineSpacingMultiple, 120, 245, 294},
        {kLineSpacingAtLeast, 300, 240, 300},  {kLineSpacingAtLeast, 100, 240, 240},
        {kLineSpacingExactly, 200, 240, 200},  {kLineSpacingExactly, 200, 900, 200},
    };
    for (const Case& c : cases) {
        ReflowParagraphInfo p;
        p.lineSpacingKind = c.kind;
        p.lineSpacing = c.spacing;
        EXPECT_EQ(ReflowRowHeight(&p, c.tallest), c.height) << int{c.kind} << " " << c.spacing;
    }
    EXPECT_EQ(ReflowRowHeight(nullptr, 240), 240) << "pictures and bookmarks keep their height";
}

TEST(ReflowParagraph, AlignmentOffsets)
{
    EXPECT_EQ(ReflowRowOffset(kReflowAlignRight, 5000, 3000), 2000);
    EXPECT_EQ(ReflowRowOffset(kReflowAlignCentre, 5000, 3000), 1000);
    EXPECT_EQ(ReflowRowOffset(kReflowAlignLeft, 5000, 3000), 0);
    EXPECT_EQ(ReflowRowOffset(kReflowAlignJustify, 5000, 3000), 0);
    EXPECT_EQ(ReflowRowOffset(kReflowAlignRight, 5000, 6000), 0) << "a row wider than the width";
    EXPECT_EQ(ReflowRowOffset(kReflowAlignCentre, 5000, 6000), 0);
}

TEST(ReflowParagraph, JustifiedRowsSpreadTheirSpareWidthOverInnerSpaces)
{
    struct Case {
        const char16_t* text;
        int32_t used;
        int rowKind;
        int32_t extra;
    };
    const Case cases[] = {
        {u"a b c d e f", 990, kRowEndedByBreak, 2},
        {u"a b c d e f", 999, kRowEndedByBreak, 0},  // 1 twip spare
        {u"a b c d e f", 990, kRowEndingLine, 0},
        {u"  a b c d e f", 990, kRowBeforeFirstBreak, 2},  // leading spaces get nothing
        {u"a b c d e f  ", 990 + 2 * 30, kRowEndedByBreak, 2},
        {u"abcdef", 990, kRowEndedByBreak, 0},
        // Only leading and trailing spaces: nothing to divide by.
        {u"   ", 90, kRowEndedByBreak, 0},
        {u" a ", 90, kRowEndedByBreak, 0},
        {u"a", 10, kRowEndedByBreak, 0},
    };
    for (const Case& c : cases) {
        std::u16string text(c.text);
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        EXPECT_EQ(ReflowJustifyExtra(text.data(), static_cast<int32_t>(text.size()), c.used, 1000, 30, c.rowKind),
                  c.extra);
    }
}

TEST(ReflowParagraph, DefaultRecordAndHangingIndents)
{
    const ReflowParagraphInfo none = NormalizedParagraph(nullptr);
    EXPECT_EQ(none.firstIndent, 0);
    EXPECT_EQ(none.leftIndent, 144);
    EXPECT_EQ(none.rightIndent, 144);
    EXPECT_EQ(none.lineSpacing, 120);
    EXPECT_EQ(none.lineSpacingKind, kLineSpacingMultiple);
    EXPECT_EQ(none.alignment, kReflowAlignLeft);
    EXPECT_EQ(none.spaceBefore + none.spaceAfter, 0);
    ReflowParagraphInfo hanging;
    hanging.firstIndent = -200;
    hanging.leftIndent = 300;
    EXPECT_EQ(NormalizedParagraph(&hanging).leftIndent, 500);
    EXPECT_EQ(NormalizedParagraph(&hanging).firstIndent, -200);
    hanging.leftIndent = 0;
    EXPECT_EQ(NormalizedParagraph(&hanging).leftIndent, 200);
    EXPECT_EQ(NormalizedParagraph(&hanging).firstIndent, -200);
}

TEST(ReflowParagraph, MergesStopBeforeSixteenBitPositionsWrap)
{
    const int32_t counts[] = {30000, 30000, 10000, 5};
    EXPECT_EQ(ReflowMergeEnd(counts, 0, 3), 1);
    EXPECT_EQ(ReflowMergeEnd(counts, 2, 3), 3);
    const int32_t small[] = {10, 20, 30};
    EXPECT_EQ(ReflowMergeEnd(small, 0, 2), 2);
    const int32_t huge[] = {65535, 1};
    EXPECT_EQ(ReflowMergeEnd(huge, 0, 1), 0) << "never less than the first line";
}

// 480 pixels at 100 percent and 96 pixels per inch are 7,200 twips; the page keeps the
// screen's height unless its content reaches further.
TEST(ReflowPage, SizeIsTheScreenOrTheContent)
{
    EXPECT_EQ(Sides(ReflowPageSize({480, 800}, 100, 96, 0, 300, 45)), std::make_pair(7200, 12000));
    EXPECT_EQ(Sides(ReflowPageSize({480, 800}, 200, 96, 0, 300, 45)), std::make_pair(3600, 6000));
    EXPECT_EQ(Sides(ReflowPageSize({480, 800}, 100, 96, 9000, 20000, 45)), std::make_pair(9000, 20045));
}

TEST(ReflowPage, WidePicturesShrinkToTheScreenLessSixPixels)
{
    const int32_t m3 = Device2twips(3, 100, 96);
    const int32_t maxWidth = Device2twips(480, 100, 96) - 2 * m3;
    EXPECT_EQ(maxWidth, 7200 - 90);
    EXPECT_EQ(Sides(FitReflowPicture({14220, 4000}, maxWidth, 0)), std::make_pair(7110, 2000));
    EXPECT_EQ(Sides(FitReflowPicture({3000, 20000}, maxWidth, 10000)), std::make_pair(1500, 10000));
    EXPECT_EQ(Sides(FitReflowPicture({3000, 2000}, maxWidth, 10000)), std::make_pair(3000, 2000));
}

class SheetRows : public PainterTest {
protected:
    // A sheet of rows of cell texts; its rows and cells belong to it.
    static KDWSheet* MakeSheet(const std::vector<std::vector<const char*>>& rows)
    {
        auto* sheet = KDWNew<KDWSheet>();
        EXPECT_EQ(sheet->RowReSize(static_cast<uint32_t>(rows.size())), 1);
        for (uint32_t r = 0; r < rows.size(); ++r) {
            sheet->rows[r] = KDWNew<KDWRow>();
            EXPECT_EQ(sheet->rows[r]->CellReSize(static_cast<int16_t>(rows[r].size())), 1);
            for (uint32_t c = 0; c < rows[r].size(); ++c) {
                sheet->rows[r]->cells[c] = KDWNew<KDWCell>();
                sheet->rows[r]->cells[c]->text = BString(rows[r][c]);
            }
        }
        return sheet;
    }
    static std::string Text(const KDWTextLine* line)
    {
        std::string s;
        for (int r = 0; r < line->GetTextSize(); ++r) {
            for (uint32_t i = 0; i < line->GetText(r)->chars.count(); ++i) {
                s += static_cast<char>(line->GetText(r)->chars[i]);
            }
            s += "|";
        }
        return s;
    }
    // The lines a sheet's rows become, in a list with room for them all; the lines are
    // deleted after their texts are read.
    std::vector<std::string> RowLines(KDWPage* page, KDWSheet* sheet)
    {
        const int capacity = makeObjectsSize(&painter, page);
        std::vector<KDWData*> objects(static_cast<size_t>(capacity));
        std::vector<uint8_t> made(static_cast<size_t>(capacity));
        ReflowObjectList list{objects.data(), made.data(), capacity};
        const int end = makeFixedmodeObjectsFromSheet_Painter(&painter, page, sheet, list, 0);
        std::vector<std::string> texts;
        for (int i = 0; i < end; ++i) {
            texts.push_back(Text(static_cast<KDWTextLine*>(objects[static_cast<size_t>(i)])));
            KDWDelete(objects[static_cast<size_t>(i)]);
        }
        return texts;
    }
    static KDWTextLine* Line(const std::vector<std::u16string>& runs)
    {
        auto* line = KDWNew<KDWTextLine>();
        EXPECT_EQ(line->TextReSize(static_cast<int16_t>(runs.size())), 1);
        for (uint32_t r = 0; r < runs.size(); ++r) {
            line->runs[r] = KDWNew<KDWText>();
            for (char16_t c : runs[r]) {
                line->runs[r]->chars.Add(static_cast<uint16_t>(c));
            }
        }
        return line;
    }
};

// The rows' lines go into an array sized by the count of rows with text, and never past it.
TEST_F(SheetRows, RowLinesFillTheirArrayAndNoMore)
{
    auto* page = KDWNew<KDWPage>();
    KDWSheet* sheet = MakeSheet({{"Total", "12"}, {"", ""}, {"a", "b"}, {"c"}});
    ASSERT_EQ(page->DataReSize(1), 1);
    page->dataObjects[0] = sheet;
    const int size = makeObjectsSize(&painter, page);
    EXPECT_EQ(size, 1 + 3) << "the sheet and its three rows with text";
    for (int32_t capacity : {size, 2}) {
        SCOPED_TRACE(capacity);
        auto** array = static_cast<KDWData**>(TqMalloc(static_cast<int>(sizeof(KDWData*)) * capacity));
        ASSERT_NE(array, nullptr);
        std::vector<uint8_t> made(static_cast<size_t>(capacity));
        array[0] = sheet;
        ReflowObjectList list{array, made.data(), capacity};
        const int32_t end = makeFixedmodeObjectsFromSheet_Painter(&painter, page, sheet, list, 1);
        EXPECT_EQ(end, capacity);
        EXPECT_EQ(Text(static_cast<KDWTextLine*>(array[1])), "Total 12 |");
        for (int32_t i = 1; i < end; ++i) {
            KDWDelete(array[i]);
        }
        TqFree(array);
    }
    KDWDelete(page);
}

TEST_F(SheetRows, ShortLinesJoinAndRunsCollapse)
{
    KDWTextLine* line = Line({u"ab", std::u16string(u"c\0d", 3), u"e"});
    ASSERT_EQ(GetNewTextLine(line), line);
    EXPECT_EQ(Text(line), "abcde|") << "characters 0 dropped";
    KDWTextLine* next = Line({u"x", u"yz"});
    EXPECT_EQ(AddTextLine(next, line), line);
    EXPECT_EQ(Text(line), "abcde x yz|");
    KDWTextLine* empty = Line({});
    EXPECT_EQ(AddTextLine(empty, line), nullptr);
    EXPECT_EQ(Text(line), "abcde x yz|") << "a line without runs changes nothing";
    EXPECT_EQ(GetNewTextLine(empty), nullptr);
    EXPECT_FALSE(HaveFinshPoint(line));
    KDWTextLine* held = Line({u"to be continued\u00A0"});
    EXPECT_TRUE(HaveFinshPoint(held));
    KDWDelete(held);
    KDWDelete(empty);
    KDWDelete(line);
}

TEST_F(SheetRows, CellsBecomeOneLineEachFollowedByASpace)
{
    auto* sheet = KDWNew<KDWSheet>();
    ASSERT_EQ(sheet->RowReSize(3), 1);
    const char* texts[3][3] = {{"Total", "12", ""}, {"x", "hidden", "y"}, {"gone", "", ""}};
    for (uint32_t r = 0; r < 3; ++r) {
        sheet->rows[r] = KDWNew<KDWRow>();
        ASSERT_EQ(sheet->rows[r]->CellReSize(3), 1);
        for (uint32_t c = 0; c < 3; ++c) {
            sheet->rows[r]->cells[c] = KDWNew<KDWCell>();
            sheet->rows[r]->cells[c]->text = BString(texts[r][c]);
        }
    }
    auto* hiddenColumn = KDWNew<KDWRCInfo>();
    hiddenColumn->first = hiddenColumn->last = 1;
    hiddenColumn->hidden = 1;
    auto* hiddenRow = KDWNew<KDWRCInfo>();
    hiddenRow->isRow = 1;
    hiddenRow->first = hiddenRow->last = 2;
    hiddenRow->hidden = 1;
    ASSERT_NE(sheet->rcInfos.Add(hiddenColumn), nullptr);
    ASSERT_NE(sheet->rcInfos.Add(hiddenRow), nullptr);
    auto* page = KDWNew<KDWPage>();
    ASSERT_EQ(page->DataReSize(1), 1);
    page->dataObjects[0] = sheet;
    EXPECT_EQ(RowLines(page, sheet), (std::vector<std::string>{"Total |", "x y |"})) << "the hidden row gives none";
    hiddenColumn->hidden = 0;
    EXPECT_EQ(RowLines(page, sheet), (std::vector<std::string>{"Total 12 |", "x hidden y |"}));
    KDWDelete(page);
}

// A sheet page in the reflow view: once, its rows become lines after the sheet, short lines
// join (a line of 20 characters is never extended), and a second reflow converts nothing.
TEST_F(SheetRows, SheetPageConvertsOnceForTheReflowView)
{
    setDocType(10);
    painter.viewFlags |= kViewReflow;
    painter.page = KDWNew<KDWPage>();
    KDWPage* page = painter.page;
    ASSERT_EQ(page->DataReSize(5), 1);
    page->dataObjects[0] = Line({u"Name"});
    page->dataObjects[1] = Line({u"Value"});
    page->dataObjects[2] = Line({u"twenty characters!!!"});
    page->dataObjects[3] = Line({u"tail"});
    page->dataObjects[4] = MakeSheet({{"Total", "12"}});
    changeObjectsToFixedmode_Painter(&painter, nullptr, 0);
    ASSERT_EQ(page->GetDataSize(), 4);
    EXPECT_EQ(Text(static_cast<KDWTextLine*>(page->dataObjects[0])), "Name Value twenty characters!!!|");
    EXPECT_EQ(Text(static_cast<KDWTextLine*>(page->dataObjects[1])), "tail|")
        << "the line before held more than 19 characters";
    EXPECT_EQ(page->dataObjects[2]->GetType(), kKDWSheet);
    EXPECT_EQ(Text(static_cast<KDWTextLine*>(page->dataObjects[3])), "Total 12 |");
    changeObjectsToFixedmode_Painter(&painter, nullptr, 0);
    EXPECT_EQ(page->GetDataSize(), 4) << "converted once";
    painter.viewFlags &= ~kViewReflow;
}

}  // namespace
