// The find state over a book: the walk's order by rows and columns, forward and backward,
// over one or several ranges; wildcard and whole-cell matching; replacing in one cell and
// in all of them, with the yields of a long replace-all and the texts judged by Python.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "book_fixture.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetframe/xls_find_replace_info.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_cell_format.h"
#include "sheetmodel/xls_format_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "tools_common/run_command.h"

namespace {

using Info = xlsFindReplaceInfo;

class FindReplace : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        book = book_testing::NewBook(2);
        xlsCalCalcEngine::startFor(book.get());
    }
    void TearDown() override
    {
        info.reset();
        book.reset();
        EngineBase::TearDown();
    }
    xlsSheet* Sheet() const { return book->getSheet(0); }
    static void CellOf(const std::string& name, int* row, int* col)
    {
        size_t i = 0;
        *col = 0;
        for (; i < name.size() && name[i] >= 'A' && name[i] <= 'Z'; ++i) {
            *col = *col * 26 + (name[i] - 'A' + 1);
        }
        *col -= 1;
        *row = std::stoi(name.substr(i)) - 1;
    }
    static std::string Name(int row, int col) { return xlsBook::formatRCNr(row, col).latin1(); }
    void Put(const std::string& cell, const std::string& text)
    {
        int row = 0, col = 0;
        CellOf(cell, &row, &col);
        Sheet()->setText(row, col, BString(text.c_str()));
    }
    std::string Text(const std::string& cell)
    {
        int row = 0, col = 0;
        CellOf(cell, &row, &col);
        return Sheet()->getText(row, col).latin1();
    }
    // The search set up at the selection's active cell.
    void Start(const std::vector<xlsTRange>& ranges, const std::string& active,
               _tagFENNIKSHEETFORMATINFO* findFormat = nullptr, _tagFENNIKSHEETFORMATINFO* replaceFormat = nullptr)
    {
        int row = 0, col = 0;
        CellOf(active, &row, &col);
        selection.setSelection(static_cast<int>(ranges.size()), ranges);
        selection.setActiveCell(row, col);
        info = std::make_unique<Info>(Sheet(), &selection);
        info->initialize(Sheet(), &selection, true, findFormat, replaceFormat, nullptr);
    }
    void StartAt(const std::string& active, _tagFENNIKSHEETFORMATINFO* findFormat = nullptr,
                 _tagFENNIKSHEETFORMATINFO* replaceFormat = nullptr)
    {
        int row = 0, col = 0;
        CellOf(active, &row, &col);
        Start({xlsTRange(row, col)}, active, findFormat, replaceFormat);
    }
    // The cell's formats as the interface's record holds them.
    _tagFENNIKSHEETFORMATINFO FormatOf(const std::string& cell)
    {
        int row = 0, col = 0;
        CellOf(cell, &row, &col);
        const xlsCellFormat state(Sheet(), row, col, row, col);
        _tagFENNIKSHEETFORMATINFO record{};
        state.getAllFormats(&record, false);
        return record;
    }
    template <class Change>
    void Format(const std::string& cell, Change change)
    {
        int row = 0, col = 0;
        CellOf(cell, &row, &col);
        xlsCellFormat state(Sheet(), row, col, row, col);
        change(state);
        state.setCellFormats(Sheet(), row, col, row, col);
    }
    // A find format made from a cell's, searching only the font (or only the number
    // format): the other fields stand for any value.
    static void OnlyFont(_tagFENNIKSHEETFORMATINFO& record)
    {
        record.numberCategory = -1;
        record.horizontalAlignment = 0;
        record.fontColor = -1;
        record.fillColor = -1;
    }
    static void OnlyNumberFormat(_tagFENNIKSHEETFORMATINFO& record)
    {
        record.horizontalAlignment = 0;
        record.fontSize = 0;
        record.fontColor = -1;
        record.fillColor = -1;
    }
    // The cells repeated finds stop on, up to and with the one where the walk wrapped.
    std::vector<std::string> FindAll(const std::string& pattern, int flags)
    {
        std::vector<std::string> found;
        const xlsCharBuffer text{BString(pattern.c_str())};
        for (bool first = true; found.size() < 40; first = false) {
            if (info->find(text, flags, first, false) == 0) {
                break;
            }
            found.push_back(Name(info->getRow(), info->getCol()));
            if (info->isWrapped()) {
                break;
            }
        }
        return found;
    }
    int ReplaceAll(const std::string& pattern, const std::string& replacement, int flags = 0)
    {
        const xlsCharBuffer text{BString(pattern.c_str())};
        const xlsCharBuffer with{BString(replacement.c_str())};
        return info->replace(text, with, flags | Info::kReplaceAll, true, 0) != 0 ? info->getReplacedCount() : 0;
    }

    std::unique_ptr<xlsBook> book;
    xlsSelection selection;
    std::unique_ptr<Info> info;
};

TEST_F(FindReplace, WildcardsCaseAndWholeCellsInTheWalksOrder)
{
    Put("A1", "abc");
    Put("A2", "ac");
    Put("A3", "ABC");
    Put("A4", "xyz");
    Put("B1", "zabcz");
    struct Case {
        const char* name;
        const char* pattern;
        int flags;
        std::vector<std::string> found;
    } cases[] = {
        {"a*c by rows, wrapping to the start", "a*c", 0, {"B1", "A2", "A3", "A1"}},
        {"with match case ABC is passed", "a*c", Info::kMatchCase, {"B1", "A2", "A1"}},
        {"whole cell: ab misses abc", "ab", Info::kWholeCell, {}},
        {"whole cell: a star takes the rest", "a*", Info::kWholeCell, {"A2", "A3", "A1"}},
        {"whole cell: one character each side", "?b?", Info::kWholeCell, {"A3", "A1"}},
        {"by columns", "a*c", Info::kByColumns, {"A2", "A3", "B1", "A1"}},
        {"backward by rows from the last used cell", "a*c", Info::kBackward, {"A3", "A2", "B1", "A1"}},
        {"a tilde takes the star literally", "a~*", 0, {}},
        {"nothing found", "q", 0, {}},
    };
    for (const Case& c : cases) {
        StartAt("A1");
        EXPECT_EQ(FindAll(c.pattern, c.flags), c.found) << c.name;
    }
}

TEST_F(FindReplace, BackwardByColumnsGoesUpThenToThePreviousColumnsLastRow)
{
    for (const char* cell : {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4"}) {
        Put(cell, "x");
    }
    StartAt("B2");
    EXPECT_EQ(FindAll("x", Info::kBackward | Info::kByColumns),
              (std::vector<std::string>{"B1", "A4", "A3", "A2", "A1", "B4", "B3", "B2"}));
}

// A column walk goes straight to each column's next cell: a long first column and one cell
// far to the right cost the cells, not the columns times the rows between them.
TEST_F(FindReplace, AColumnWalkVisitsOnlyTheCellsThatExist)
{
    constexpr int kFilled = 1000;
    for (int row = 0; row < kFilled; ++row) {
        Sheet()->setText(row, 0, BString("n"));
    }
    Put("Z1", "n");
    for (int flags : {Info::kByColumns, Info::kByColumns | Info::kBackward}) {
        StartAt("A1");
        EXPECT_EQ(FindAll("q", flags), (std::vector<std::string>{}));
        EXPECT_TRUE(info->isWrapped());
        // Every cell once, the corner where the walk comes round (Z1000 going backward) and
        // the start again where it ends.
        EXPECT_LE(info->getVisitedCount(), kFilled + 2) << flags;
    }
}

// Scattered cells found by columns, forward and backward from filled and empty starts, in the
// order of their columns and rows from the start round to it again.
TEST_F(FindReplace, AColumnWalkKeepsTheOrderOfColumnsAndRows)
{
    std::mt19937 random(178);
    std::vector<std::pair<int, int>> matches;  // (col, row)
    for (int i = 0; i < 60; ++i) {
        const int row = static_cast<int>(random() % 14);
        const int col = static_cast<int>(random() % 7);
        const bool match = random() % 2 == 0;
        Sheet()->setText(row, col, BString(match ? "x" : "y"));
        std::erase(matches, std::make_pair(col, row));
        if (match) {
            matches.emplace_back(col, row);
        }
    }
    std::sort(matches.begin(), matches.end());
    ASSERT_LT(matches.size(), 40U);
    for (const char* start : {"A1", "C5", "G14", "D9", "B12"}) {
        int row = 0, col = 0;
        CellOf(start, &row, &col);
        const std::pair<int, int> at(col, row);
        for (bool backward : {false, true}) {
            // From the start on round the block, the start itself last when it matches.
            std::vector<std::string> want;
            auto after = std::upper_bound(matches.begin(), matches.end(), at);
            auto from = std::lower_bound(matches.begin(), matches.end(), at);
            std::vector<std::pair<int, int>> order(after, matches.end());
            order.insert(order.end(), matches.begin(), from);
            if (backward) {
                std::reverse(order.begin(), order.end());
            }
            if (from != after) {
                order.push_back(at);
            }
            for (const auto& [c, r] : order) {
                want.push_back(Name(r, c));
            }
            StartAt(start);
            EXPECT_EQ(FindAll("x", Info::kByColumns | (backward ? Info::kBackward : 0)), want)
                << start << (backward ? " backward" : "");
        }
    }
}

TEST_F(FindReplace, TwoRangesAreBothVisitedAndTheWalkWrapsToTheStart)
{
    for (const char* cell : {"A1", "A2", "B1", "B2", "C1", "C2"}) {
        Put(cell, "x");
    }
    Start({xlsTRange(0, 0, 1, 0), xlsTRange(0, 2, 1, 2)}, "A1");
    EXPECT_EQ(FindAll("x", 0), (std::vector<std::string>{"A2", "C1", "C2", "A1"}));
}

// The active cell moved off every selected range (the ranges stay selected): a walk that set
// out from it would never come round to it; it starts at the first range's first cell.
TEST_F(FindReplace, AnActiveCellOutsideTheRangesStartsTheWalkInTheFirst)
{
    for (const char* cell : {"A1", "A2", "C2", "E5"}) {
        Put(cell, "x");
    }
    auto Start = [&] {
        selection.setSelection(2, {xlsTRange(0, 0, 1, 0), xlsTRange(0, 2, 1, 2)});  // A1:A2, C1:C2
        selection.setActiveCell(4, 4, 0);                                           // E5, the first range still current
        info = std::make_unique<Info>(Sheet(), &selection);
        info->initialize(Sheet(), &selection, true, nullptr, nullptr, nullptr);
    };
    Start();
    EXPECT_EQ(FindAll("x", 0), (std::vector<std::string>{"A2", "C2", "A1"}));
    Start();
    EXPECT_EQ(FindAll("x", Info::kBackward | Info::kByColumns), (std::vector<std::string>{"C2", "A2", "A1"}));
    Start();
    EXPECT_EQ(FindAll("y", 0), (std::vector<std::string>{}));
    EXPECT_TRUE(info->isWrapped());
    Start();
    EXPECT_EQ(ReplaceAll("x", "z"), 3);
    EXPECT_EQ(Text("E5"), "x");
}

TEST_F(FindReplace, FindingFromAnEmptyCellWrapsWithoutMatchingIt)
{
    Put("A1", "x");
    StartAt("C3");  // beyond the used area: the walk still comes back to it
    EXPECT_EQ(FindAll("x", 0), (std::vector<std::string>{"A1"}));
    EXPECT_EQ(FindAll("y", 0), (std::vector<std::string>{}));
    EXPECT_TRUE(info->isWrapped());
}

TEST_F(FindReplace, AFindGoesOnOnTheSheetTheUserTurnedTo)
{
    Put("A1", "x");
    Put("A3", "x");
    book->getSheet(1)->setText(1, 1, BString("x"));
    StartAt("A1");
    const xlsCharBuffer text{BString("x")};
    ASSERT_EQ(info->find(text, 0, true, false), 1);
    EXPECT_EQ(Name(info->getRow(), info->getCol()), "A3");
    // The interface turned to the second sheet: the search goes on there, over its used
    // area from the top, and ends when it comes round.
    info->initialize(book->getSheet(1), &selection, false, nullptr, nullptr, nullptr);
    ASSERT_EQ(info->find(text, 0, false, false), 1);
    EXPECT_EQ(Name(info->getRow(), info->getCol()), "B2");
    EXPECT_EQ(info->find(text, 0, false, false), 0);
    EXPECT_TRUE(info->isWrapped());
}

TEST_F(FindReplace, ReplacingEveryOccurrenceInACell)
{
    struct Case {
        const char* name;
        const char* before;
        const char* pattern;
        const char* replacement;
        int flags;
        const char* after;
    } cases[] = {
        {"each a by bb", "aaa", "a", "bb", 0, "bbbbbb"},
        {"the fewest characters each time", "abcabc", "a*c", "X", 0, "XX"},
        {"without case", "AbA", "a", "-", 0, "-b-"},
        {"with case", "AbA", "a", "-", Info::kMatchCase, "AbA"},
        {"a whole cell once", "abab", "a*", "Q", Info::kWholeCell, "Q"},
        {"a whole cell that does not match", "abab", "ab", "Q", Info::kWholeCell, "abab"},
        {"the text grows past the next match", "a.a", "a", "aaa", 0, "aaa.aaa"},
        {"stars insert once at each place", "ab", "*", "x", 0, "xaxbx"},
    };
    for (const Case& c : cases) {
        Put("A1", c.before);
        StartAt("A1");
        ReplaceAll(c.pattern, c.replacement, c.flags);
        EXPECT_EQ(Text("A1"), c.after) << c.name;
    }
}

TEST_F(FindReplace, ReplaceAllFromOneCellCoversTheUsedArea)
{
    Put("A1", "cat");
    Put("C5", "cat");
    Put("E2", "a cat");
    StartAt("C3");
    EXPECT_EQ(ReplaceAll("cat", "dog"), 3);
    EXPECT_EQ(Text("A1"), "dog");
    EXPECT_EQ(Text("C5"), "dog");
    EXPECT_EQ(Text("E2"), "a dog");
}

TEST_F(FindReplace, ReplaceAllOverASelectedBlockStaysInsideIt)
{
    for (const char* cell : {"A1", "B2", "C3", "D4", "B4"}) {
        Put(cell, "cat");
    }
    Start({xlsTRange(1, 1, 2, 2)}, "C3");  // B2:C3, from its last cell
    EXPECT_EQ(ReplaceAll("cat", "dog"), 2);
    EXPECT_EQ(Text("B2"), "dog");
    EXPECT_EQ(Text("C3"), "dog");
    for (const char* outside : {"A1", "D4", "B4"}) {
        EXPECT_EQ(Text(outside), "cat") << outside;
    }
}

TEST_F(FindReplace, FindingAndReplacingByFormat)
{
    Put("A1", "x");
    Put("A2", "x");
    Put("A3", "x");
    Format("A2", [](xlsCellFormat& state) { state.setFontBold(true); });
    Format("A5", [](xlsCellFormat& state) { state.setValueFormatLocal(BString("0.0%")); });  // empty
    _tagFENNIKSHEETFORMATINFO bold = FormatOf("A2");
    ASSERT_EQ(bold.bold, 1);
    OnlyFont(bold);
    StartAt("A1", &bold);
    EXPECT_EQ(FindAll("x", Info::kMatchFormat), (std::vector<std::string>{"A2"}));
    // By format only: the empty cell that carries the format is found.
    _tagFENNIKSHEETFORMATINFO percent = FormatOf("A5");
    ASSERT_EQ(percent.numberCategory, 5);
    OnlyNumberFormat(percent);
    StartAt("A1", &percent);
    EXPECT_EQ(FindAll("", Info::kMatchFormat), (std::vector<std::string>{"A5"}));
    // The replacement format goes onto the cells replaced.
    StartAt("A1", nullptr, &bold);
    EXPECT_EQ(ReplaceAll("x", "y", Info::kApplyFormat), 3);
    EXPECT_EQ(Text("A3"), "y");
    EXPECT_EQ(FormatOf("A3").bold, 1);
    EXPECT_EQ(FormatOf("A5").bold, 0);
}

TEST_F(FindReplace, ExponentsBeyondADoubleAreLeftAlone)
{
    Put("A1", "1E+400");
    Put("A2", "1E+30");
    Put("A3", "1E-3");
    StartAt("A1");
    ReplaceAll("30", "400");
    EXPECT_EQ(Text("A2"), "1E+30");  // it would come to hold one
    ReplaceAll("1", "2");
    EXPECT_EQ(Text("A1"), "1E+400");       // it holds one
    EXPECT_EQ(Sheet()->getType(2, 0), 1);  // 2E-3 entered as a number
}

// A replacement whose formula would not compile leaves the formula as it was and is not
// counted; one that compiles goes in.
TEST_F(FindReplace, AFormulaThatWouldNotCompileIsLeftAsItWas)
{
    auto Entry = [&](int row, int col) { return std::string(Sheet()->getEntry(row, col).latin1()); };
    Sheet()->setNumber(0, 2, 3);  // C1
    ASSERT_EQ(Sheet()->enter(nullptr, 0, 0, BString("=C1*2")), 1);
    ASSERT_EQ(Sheet()->enter(nullptr, 1, 0, BString("=C1+1")), 1);
    StartAt("A1");
    EXPECT_EQ(ReplaceAll("C1", "C1)", Info::kInFormulas), 0);
    EXPECT_EQ(Entry(0, 0), "=C1*2");
    EXPECT_EQ(Entry(1, 0), "=C1+1");
    StartAt("A1");
    EXPECT_EQ(ReplaceAll("C1", "D1", Info::kInFormulas), 2);
    EXPECT_EQ(Entry(0, 0), "=D1*2");
    EXPECT_EQ(Entry(1, 0), "=D1+1");
}

// An array formula's cells share one formula: a search of formulas finds it once, and a
// replacement goes into every cell of its block, which stays one array formula.
TEST_F(FindReplace, AnArrayFormulaIsFoundOnceAndReplacedWhole)
{
    xlsCalcEngine* engine = book->getCalcEngine();
    ASSERT_NE(engine, nullptr);
    auto Enter = [&] {
        for (int row = 0; row < 2; ++row) {
            for (int col = 2; col < 4; ++col) {
                Sheet()->setNumber(row, col, row * 2 + col);  // C1:D2 = 2, 3; 4, 5
            }
        }
        ASSERT_TRUE(engine->enterArrayFormula(Sheet(), 0, 0, 1, 1, BString("C1:D2*2")));  // A1:B2
        ASSERT_EQ(Sheet()->enter(nullptr, 3, 0, BString("=C1*2")), 1);                    // A4
    };
    auto ArrayHolds = [&](const char* formula) {
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 2; ++col) {
                EXPECT_TRUE(Sheet()->isArrayFormula(row, col)) << Name(row, col);
                EXPECT_EQ(engine->getCellFormulaText(Sheet()->getCell(row, col), row, col).latin1(),
                          std::string(formula))
                    << Name(row, col);
            }
        }
    };
    Enter();
    StartAt("A1");
    EXPECT_EQ(FindAll("~*2", Info::kInFormulas), (std::vector<std::string>{"A4", "A1"}));
    StartAt("A1");
    EXPECT_EQ(ReplaceAll("~*2", "*3"), 2);
    ArrayHolds("C1:D2*3");
    book->recalc(true);
    EXPECT_EQ(Sheet()->getNumber(1, 1, false), 15);  // D2 * 3
    EXPECT_EQ(Sheet()->getNumber(3, 0, false), 6);

    // From inside the block, a selection that holds only part of it still finds it once.
    Start({xlsTRange(1, 1, 2, 1)}, "B2");  // B2:B3
    EXPECT_EQ(FindAll("~*3", Info::kInFormulas), (std::vector<std::string>{"B2"}));
    // Several ranges over the block find it once, in the first of them, whichever the walk
    // starts in.
    for (const char* active : {"A1", "B2"}) {
        Start({xlsTRange(0, 0, 0, 1), xlsTRange(1, 0, 1, 1)}, active);  // A1:B1, A2:B2
        EXPECT_EQ(FindAll("~*3", Info::kInFormulas), (std::vector<std::string>{"A1"})) << active;
    }
    Start({xlsTRange(1, 1, 2, 1)}, "B2");
    EXPECT_EQ(ReplaceAll("~*3", "*5"), 1);
    ArrayHolds("C1:D2*5");

    // A replacement that is no formula, or no formula that compiles, would cut the block
    // apart: the array formula stays. A4's plain formula takes the text, not the broken one.
    const struct {
        const char* replacement;
        int replaced;
    } refusals[] = {{"", 1}, {"=(", 0}};
    for (const auto& r : refusals) {
        StartAt("A1");
        EXPECT_EQ(ReplaceAll("=", r.replacement), r.replaced) << r.replacement;
        ArrayHolds("C1:D2*5");
        ASSERT_EQ(Sheet()->enter(nullptr, 3, 0, BString("=C1*2")), 1);
    }
    // One replacement: the undo record is told it covers the whole block.
    StartAt("A1");
    bool wholeBlock = false;
    info->setBeforeReplace([&](bool array) {
        wholeBlock = array;
        return true;
    });
    const xlsCharBuffer pattern{BString("~*5")};
    const xlsCharBuffer with{BString("*7")};
    EXPECT_EQ(info->replace(pattern, with, Info::kReplaceOne, true, 0), 1);
    EXPECT_TRUE(wholeBlock);
    ArrayHolds("C1:D2*7");
}

TEST_F(FindReplace, ReplaceOneChangesTheCurrentCellOnly)
{
    Put("A1", "ab");
    Put("A2", "ab");
    StartAt("A1");
    int before = 0;
    info->setBeforeReplace([&](bool array) {
        before += array ? 100 : 1;
        return true;
    });
    const xlsCharBuffer text{BString("a")};
    const xlsCharBuffer with{BString("z")};
    EXPECT_EQ(info->replace(text, with, Info::kReplaceOne, true, 0), 1);
    EXPECT_EQ(Text("A1"), "zb");
    EXPECT_EQ(Text("A2"), "ab");
    EXPECT_EQ(before, 1);  // the frame's undo record for a single replacement
    EXPECT_EQ(info->replace(xlsCharBuffer(BString("q")), with, Info::kReplaceOne, false, 0), 0);
}

TEST_F(FindReplace, ReplaceAllYieldsAtGrowingIntervals)
{
    std::vector<int> expected;
    constexpr int kCells = 10000;
    for (int n = 1; n <= kCells; ++n) {
        if (Info::isYieldIteration(n)) {
            expected.push_back(n);
        }
    }
    EXPECT_EQ(std::vector<int>(expected.begin(), expected.begin() + 8),
              (std::vector<int>{3, 6, 12, 24, 48, 96, 100, 200}));
    for (int row = 0; row < kCells / 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            Sheet()->setText(row, col, BString("x"));
        }
    }
    StartAt("A1");
    std::vector<int> yielded;
    info->setYield([&] { yielded.push_back(info->getReplacedCount() + 1); });
    EXPECT_EQ(ReplaceAll("x", "y"), kCells);
    EXPECT_EQ(yielded, expected);
    EXPECT_EQ(yielded.size(), 6U + kCells / 100);
}

// 10,000 cells of random texts replaced all, judged against Python's regular expressions.
TEST_F(FindReplace, ReplaceAllGivesWhatPythonGives)
{
    struct Case {
        const char* pattern;
        const char* replacement;
        int flags;
    } cases[] = {
        {"a*b", "X_", 0},
        {"?b", "-", Info::kMatchCase},
        {"b*a?", "", 0},
        {"a*", "W", Info::kWholeCell},
    };
    std::mt19937 random(178);
    const std::string alphabet = "abAB";
    for (const Case& c : cases) {
        std::vector<std::string> before;
        for (int row = 0; row < 2500; ++row) {
            for (int col = 0; col < 4; ++col) {
                std::string text;
                const int length = 1 + static_cast<int>(random() % 8);
                for (int i = 0; i < length; ++i) {
                    text += alphabet[random() % alphabet.size()];
                }
                Sheet()->setText(row, col, BString(text.c_str()));
                before.push_back(text);
            }
        }
        StartAt("A1");
        ReplaceAll(c.pattern, c.replacement, c.flags);
        const std::string path = biff_testing::ScratchFolder() + "/find-reference.tsv";
        {
            std::ofstream out(path);
            out << c.pattern << '\t' << c.replacement << '\t' << ((c.flags & Info::kMatchCase) != 0 ? 1 : 0) << '\t'
                << ((c.flags & Info::kWholeCell) != 0 ? 1 : 0) << '\n';
            for (int i = 0; i < static_cast<int>(before.size()); ++i) {
                const int row = i / 4;
                const int col = i % 4;
                out << Name(row, col) << '\t' << before[static_cast<size_t>(i)] << '\t'
                    << Sheet()->getText(row, col).latin1() << '\n';
            }
        }
        const auto outcome = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                                      " " SHEET_FRAME_TESTS_DIR "/find_reference.py " + path);
        EXPECT_EQ(outcome.exit_code, 0) << c.pattern << "\n" << outcome.out;
    }
}

}  // namespace

// Finds from A3 over a small sheet: texts that match and texts that do not, long enough to
// be read into the heap, a number and a formula; and the finds' refusals noted.
class FindUnderAShortHeap : public FindReplace {
protected:
    void Fill()
    {
        for (const char* cell : {"B1", "B4", "D2", "E1", "A5"}) {
            Put(cell, "a text long enough to be read into the heap: zq");
        }
        for (const char* cell : {"A1", "C2", "C4", "E3"}) {
            Put(cell, "a text long enough to be read into the heap: qz");
        }
        Sheet()->setNumber(3, 3, 12.5);                                 // D4
        ASSERT_EQ(Sheet()->enter(nullptr, 5, 1, BString("=D4*2")), 1);  // B6: 25
    }
    void Open()
    {
        book = book_testing::NewBook(2);
        xlsCalCalcEngine::startFor(book.get());
        Fill();
        StartAt("A3");
        pattern = std::make_unique<xlsCharBuffer>(BString("zq"));
        cells.clear();
        first = true;
        refusedAnswers = 0;
    }
    void Close()
    {
        pattern.reset();
        info.reset();
        book.reset();
    }
    // One find: the cell found noted; false when the finds are over or this one was refused.
    bool FindOnce(int flags)
    {
        const int answer = info->find(*pattern, flags, first, false);
        if (answer == Info::kRefused) {
            ++refusedAnswers;
            return false;
        }
        first = false;
        if (answer == 0) {
            return false;
        }
        // Named after the finds: a name's own requests are not theirs.
        cells.emplace_back(info->getRow(), info->getCol());
        return !info->isWrapped() && cells.size() < 20;
    }
    std::vector<std::string> Found() const
    {
        std::vector<std::string> names;
        for (const auto& [row, col] : cells) {
            names.push_back(Name(row, col));
        }
        return names;
    }
    void FindToTheEnd(int flags)
    {
        while (FindOnce(flags)) {
        }
    }

    // Made before the finds, so that its own requests are not among theirs.
    std::unique_ptr<xlsCharBuffer> pattern;
    std::vector<std::pair<int, int>> cells;  // (row, col)
    bool first = true;
    int refusedAnswers = 0;
};

// Every heap request of the finds round the sheet refused in turn, answered with null and
// unwound, by rows and by columns, forward and backward: a refused find answers so and leaves
// the walk where it was, so that the finds after it give the cells in the order finds with
// memory enough give; none is passed over (a refused reading once counted as no match, and
// the walk went on past the cell).
TEST_F(FindUnderAShortHeap, NoMatchIsPassedOver)
{
    struct Case {
        const char* name;
        int flags;
        // A spread in CI, each request with VORN_EVERY_CASE naming the sample.
        const char* sample;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"by rows", 0, "FindRefusals/rows", {"B4", "A5", "B1", "E1", "D2"}},
        {"by rows backward", Info::kBackward, "FindRefusals/rowsBackward", {"D2", "E1", "B1", "A5", "B4"}},
        {"by columns", Info::kByColumns, "FindRefusals/columns", {"A5", "B1", "B4", "D2", "E1"}},
        {"by columns backward",
         Info::kByColumns | Info::kBackward,
         "FindRefusals/columnsBackward",
         {"E1", "D2", "B4", "B1", "A5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Close();
        Open();
        FindToTheEnd(c.flags);
        ASSERT_EQ(Found(), c.order) << "the finds with memory enough";
        Close();
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] { Open(); };
        sweep.operation = [&] { FindToTheEnd(c.flags); };
        sweep.stride = 16;
        sweep.sample = c.sample;
        sweep.check = [&] {
            FindToTheEnd(c.flags);
            EXPECT_EQ(Found(), c.order) << "a refused find moved the walk on";
        };
        sweep.release = [&] { Close(); };
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
}

// Every heap request of one find by columns refused in turn (few: always whole): the find
// answers the next cell or the refusal, and where only the column order of the cells was
// refused, the walk through every row takes over and still finds it.
TEST_F(FindUnderAShortHeap, ARefusedColumnOrderGivesWayToTheWalkThroughEveryRow)
{
    for (const int flags : {Info::kByColumns, Info::kByColumns | Info::kBackward}) {
        SCOPED_TRACE(flags);
        Close();
        Open();
        ASSERT_TRUE(FindOnce(flags));
        const std::vector<std::string> next = Found();
        Close();
        int tookOver = 0;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] { Open(); };
        sweep.operation = [&] { FindOnce(flags); };
        sweep.check = [&] {
            if (refusedAnswers == 0) {
                EXPECT_EQ(Found(), next);
                tookOver += Found() == next ? 1 : 0;
                return;
            }
            EXPECT_EQ(Name(info->getRow(), info->getCol()), "A3") << "a refused find moved the walk";
            EXPECT_FALSE(info->isWrapped());
            EXPECT_EQ(info->getFoundCount(), 0);
        };
        sweep.release = [&] { Close(); };
        sweep.escape = false;
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        EXPECT_GT(tookOver, 0) << "no refusal was left to the walk through every row";
    }
}
