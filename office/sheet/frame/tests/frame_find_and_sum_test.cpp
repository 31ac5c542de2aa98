// The frame's find and replace with its undo record, auto-sum's scans and layouts, the
// defined names offered, the selection's content kind, and the list item an ended edit
// suggests: through a frame with its own controller, as the interface drives them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "book_text.h"
#include "cell_edit_frame_fixture.h"
#include "rt/mem_pool.h"
#include "sheetframe/xls_auto_sum.h"
#include "sheetframe/xls_find_replace_info.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_mousers.h"
#include "sheetview/xls_text_area.h"

namespace {

using frame_cell_edit::FrameCellEdit;

class FrameFindAndSum : public FrameCellEdit {
protected:
    void SetUp() override
    {
        FrameCellEdit::SetUp();
        xlsAutoSum::nPrevCalc = -1;
        xlsAutoSum::nPrevRow1 = xlsAutoSum::nPrevCol1 = xlsAutoSum::nPrevRow2 = xlsAutoSum::nPrevCol2 = 0;
        xlsAutoSum::nPrevRow = xlsAutoSum::nPrevCol = 0;
    }
    // Entries typed into cells ("" leaves one empty), top to bottom from A1 in one column.
    void Column(int col, const std::vector<std::string>& entries)
    {
        for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
            if (!entries[static_cast<size_t>(row)].empty()) {
                Enter(row, col, entries[static_cast<size_t>(row)]);
            }
        }
    }
    int Find(const std::string& pattern, const std::string& replacement, int flags, char restart)
    {
        BString find(pattern.c_str());
        BString replace(replacement.c_str());
        return frame->OnFind(find, replace, nullptr, nullptr, flags, restart, 0, nullptr);
    }
    // The formula the stored (not selecting) auto-sum finds at the active cell.
    std::string OneCellFormula(int row, int col)
    {
        Select(row, col);
        xlsAutoSum sum(frame->jBook(), false, xlsAutoSum::kSum);
        sum.setView(frame->getPanel()->getView());
        sum.doOneCell();
        return sum.getFormula().latin1();
    }
    void AutoSumOver(const xlsTRange& range)
    {
        Selection().setSelection(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), range.getRow1(),
                                 range.getCol1());
        xlsAutoSum sum(frame->jBook(), true, xlsAutoSum::kSum);
        sum.setView(frame->getPanel()->getView());
        sum.setController(controller);
        sum.doAutoSum();
    }
};

TEST_F(FrameFindAndSum, FindMovesTheActiveCellAndStopsWhereItWrapped)
{
    Column(0, {"abc", "ac", "ABC"});
    Select(0, 0);
    EXPECT_EQ(Find("a*c", "", 0, 1), 1);
    EXPECT_EQ(Selection().getActiveRow(), 1);
    EXPECT_EQ(Find("a*c", "", 0, 0), 1);
    EXPECT_EQ(Selection().getActiveRow(), 2);
    EXPECT_EQ(Find("a*c", "", 0, 0), 1);  // back at the start, which matches
    EXPECT_EQ(Selection().getActiveRow(), 0);
    EXPECT_EQ(Find("a*c", "", 0, 0), -1);  // a wrapped find does not go on
    EXPECT_EQ(Find("zz", "", 0, 1), 0);
    // While the find runs a press pans the view.
    controller->pickMouser();
    ASSERT_NE(controller->curMouser(), nullptr);
    EXPECT_EQ(controller->curMouser()->instanceof (), xlsPanningMouser::kClassNumber);
    frame->OnFindEnd();
    EXPECT_EQ(frame->jBook()->getFindReplaceInfo(), nullptr);
    controller->pickMouser();
    EXPECT_NE(controller->curMouser()->instanceof (), xlsPanningMouser::kClassNumber);
}

// Every heap request of the finds round a sheet from A3 refused in turn (a spread in CI, each
// with VORN_EVERY_CASE=FrameFindRefusals): a refused find leaves the active cell where it was,
// and the finds after it move it on in the order finds with memory enough do.
TEST_F(FrameFindAndSum, ARefusedFindLeavesTheActiveCell)
{
    for (const auto& [row, col] : {std::pair{0, 1}, {3, 1}, {1, 3}, {0, 4}}) {
        Enter(row, col, "zq");  // B1, B4, D2, E1
    }
    Enter(2, 2, "qz");
    const std::vector<std::pair<int, int>> order = {{3, 1}, {0, 1}, {0, 4}, {1, 3}};
    std::vector<std::pair<int, int>> reached;
    const BString find("zq");
    BString replace("");
    auto FindOn = [&] {
        for (char restart = reached.empty() ? 1 : 0;; restart = 0) {
            BString pattern(find);
            if (frame->OnFind(pattern, replace, nullptr, nullptr, 0, restart, 0, nullptr) <= 0) {
                return;
            }
            reached.emplace_back(Selection().getActiveRow(), Selection().getActiveCol());
        }
    };
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        reached.clear();
        Select(2, 0);
    };
    sweep.operation = FindOn;
    sweep.stride = 4;
    sweep.sample = "FrameFindRefusals";
    sweep.check = [&] {
        const std::pair<int, int> at(Selection().getActiveRow(), Selection().getActiveCol());
        const std::pair<int, int> last = reached.empty() ? std::pair(2, 0) : reached.back();
        EXPECT_EQ(at, last) << "a refused find moved the active cell";
        FindOn();
        EXPECT_EQ(reached, order) << "a refused find passed over a cell";
    };
    sweep.release = [&] { frame->OnFindEnd(); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

TEST_F(FrameFindAndSum, ReplaceAllIsOneUndoStepAndRefusedOnAProtectedSheet)
{
    frame->setUndoLimit(10);
    Column(0, {"cat", "a cat", "dog"});
    Select(0, 0);
    // Nothing to replace: no step to undo.
    const int steps = frame->getUndoManager()->getEditCount();
    EXPECT_EQ(Find("bird", "cow", xlsFindReplaceInfo::kReplaceAll, 1), 0);
    EXPECT_EQ(frame->getUndoManager()->getEditCount(), steps);
    EXPECT_EQ(Find("cat", "cow", xlsFindReplaceInfo::kReplaceAll, 1), 2);
    EXPECT_EQ(Entry(0, 0), "cow");
    EXPECT_EQ(Entry(1, 0), "a cow");
    EXPECT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Entry(0, 0), "cat");
    EXPECT_EQ(Entry(1, 0), "a cat");
    EXPECT_EQ(frame->CheckReplace(), 1);
    Sheet()->setEnableProtection(true, false);
    EXPECT_EQ(frame->OnReplace(), 1);
    EXPECT_EQ(frame->CheckReplace(), 0);
    EXPECT_EQ(Find("cat", "cow", xlsFindReplaceInfo::kReplaceAll, 1), xlsFrame::kProtected);
    EXPECT_EQ(Entry(0, 0), "cat");
}

// A replacement with every heap request refused in turn is whole or changes nothing: it
// answers the number of cells it replaced, each holding the whole replacement, with one step
// that undoes it; or kNoMemory with the book as it was and no step. A replacement the heap
// cut short once deleted every match ("acac"), a find state made under a short heap read its
// match length through a null buffer, a replace-all stopped by a refused find kept the cells
// it had replaced and answered them as done, and a replace-one whose cell's reading was
// refused answered that nothing matched.
TEST_F(FrameFindAndSum, AReplacementUnderAShortHeapIsWholeOrChangesNothing)
{
    constexpr int kUnwound = -1000;
    const struct {
        const char* name;
        int flags;
        int replaced;  // rows from the second on, each "abcabc" to "axyzcaxyzc"
    } cases[] = {{"replace all", xlsFindReplaceInfo::kReplaceAll, 3},
                 {"replace one", xlsFindReplaceInfo::kReplaceOne, 1}};
    frame->setUndoLimit(10);
    auto Fill = [this] {
        for (int row = 1; row <= 3; ++row) {
            Sheet()->setText(row, 0, BString("abcabc"));
        }
    };
    auto Book = [this] { return book_text::DumpBookWithEntries(frame->book()); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int result = kUnwound;
        // Made before the heap is cut short: the test's own texts are not the frame's to guard.
        BString find("b");
        BString replacement("xyz");
        auto Replace = [&] {
            Select(1, 0);
            result = frame->OnFind(find, replacement, nullptr, nullptr, c.flags, 1, 0, nullptr);
        };
        Fill();
        frame->getUndoManager()->discardAllEdits();
        const std::string before = Book();
        Replace();
        ASSERT_EQ(result, c.replaced);
        ASSERT_EQ(frame->undo(0), 1);
        ASSERT_EQ(Book(), before);
        frame->getUndoManager()->discardAllEdits();
        frame->OnFindEnd();
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] { result = kUnwound; };
        sweep.operation = Replace;
        sweep.check = [&] {
            if (result == kUnwound) {
                // Cut off by the engine's escape: the step it kept undoes what it did.
                while (frame->undo(0) == 1) {
                }
                EXPECT_EQ(Book(), before) << "an unwound replacement's step undid less than it did";
                return;
            }
            if (result == xlsFrame::kNoMemory) {
                EXPECT_EQ(Book(), before) << "a refused replacement changed the book";
                EXPECT_EQ(frame->undo(0), 0) << "a refused replacement left a step";
                return;
            }
            ASSERT_EQ(result, c.replaced) << "a replacement cut short answered as done";
            for (int row = 1; row <= 3; ++row) {
                EXPECT_EQ(Entry(row, 0), row <= c.replaced ? "axyzcaxyzc" : "abcabc") << row;
            }
            EXPECT_EQ(frame->undo(0), 1);
            EXPECT_EQ(Book(), before);
        };
        sweep.release = [&] {
            while (frame->undo(0) == 1) {
            }
            frame->getUndoManager()->discardAllEdits();
            frame->OnFindEnd();
            // Not by the undo alone: a step whose record the heap refused undoes nothing.
            Fill();
        };
        // Both ways: unwound by the engine's escape out of the copy of the cell an entry
        // replaces, the entry's guard once cleared that cell, having set nothing aside.
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
}

TEST_F(FrameFindAndSum, ASingleReplacementIsUndoneOnItsOwn)
{
    frame->setUndoLimit(10);
    Column(0, {"ab", "ab"});
    Select(0, 0);
    EXPECT_EQ(Find("a", "z", xlsFindReplaceInfo::kReplaceOne, 1), 1);
    EXPECT_EQ(Entry(0, 0), "zb");
    EXPECT_EQ(Entry(1, 0), "ab");
    EXPECT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Entry(0, 0), "ab");
}

// A single replacement the cell refuses (an array formula's block cut apart, a formula that
// would not compile) changes nothing and leaves no step to undo.
TEST_F(FrameFindAndSum, ARefusedSingleReplacementLeavesNoUndoStep)
{
    xlsCalcEngine* engine = Sheet()->getBook()->getCalcEngine();
    ASSERT_NE(engine, nullptr);
    Column(2, {"2", "4"});
    ASSERT_TRUE(engine->enterArrayFormula(Sheet(), 0, 0, 1, 0, BString("C1:C2*2")));  // A1:A2
    Enter(3, 0, "=C1*2");                                                             // A4
    frame->setUndoLimit(0);  // the entries' steps go: the history starts empty
    frame->setUndoLimit(10);
    const struct {
        int row;
        const char* find;
        const char* replacement;
    } refusals[] = {{0, "=", ""}, {0, "C1", "C1)"}, {3, "C1", "C1)"}};
    for (const auto& r : refusals) {
        Select(r.row, 0);
        EXPECT_EQ(Find(r.find, r.replacement, xlsFindReplaceInfo::kReplaceOne, 1), 0) << r.find << r.replacement;
        frame->OnFindEnd();
        EXPECT_EQ(frame->undo(0), 0) << r.find << r.replacement;
    }
    EXPECT_TRUE(Sheet()->isArrayFormula(1, 0));
    EXPECT_EQ(Entry(0, 0), "=C1:C2*2");
    EXPECT_EQ(Entry(3, 0), "=C1*2");
}

TEST_F(FrameFindAndSum, TheSelectionsContentKind)
{
    Selection().setSelection(0, 0, 2, 2, 0, 0);
    EXPECT_EQ(frame->GetCellType(), 0);
    Enter(1, 1, "5");
    Selection().setSelection(0, 0, 2, 2, 0, 0);
    EXPECT_EQ(frame->GetCellType(), xlsFrame::kOneValue);
    Enter(2, 2, "x");
    Selection().setSelection(0, 0, 2, 2, 0, 0);
    EXPECT_EQ(frame->GetCellType(), xlsFrame::kSeveralValues);
}

TEST_F(FrameFindAndSum, DefinedNamesOfTheBookAndTheCurrentSheetAreOffered)
{
    xlsBook* book = frame->book();
    book->setDefinedName(0, 0, BString("Prices"), BString("$A$1:$A$3"), 0);
    int count = -1;
    char** names = frame->GetRefNameList(count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "Prices");
    TqFree(names[0]);
    TqFree(names);
    EXPECT_EQ(frame->OnRefNameChange(BString("B2:C3")), 1);
    EXPECT_EQ(Selection().getRange().getRow1(), 1);
    EXPECT_EQ(Selection().getRange().getCol2(), 2);
}

TEST_F(FrameFindAndSum, OneCellScansUpThenLeft)
{
    struct Case {
        const char* name;
        std::vector<std::string> columnA;
        std::vector<std::string> columnB;
        int row;
        int col;
        const char* formula;
    } cases[] = {
        {"below 1, 2, 3", {"1", "2", "3"}, {}, 3, 0, "SUM(A1:A3)"},
        {"a text stops the scan", {"x", "1", "2"}, {}, 3, 0, "SUM(A2:A3)"},
        {"an empty cell after numbers stops it", {"1", "", "2", "3"}, {}, 4, 0, "SUM(A3:A4)"},
        {"empty cells before the numbers are passed", {"1", "2", "", ""}, {}, 4, 0, "SUM(A1:A4)"},
        {"nothing above: the numbers to the left", {"", "", "5"}, {}, 2, 1, "SUM(A3)"},
        {"SUMIF counts as a number", {"1", "=SUMIF(A1,\">0\")"}, {}, 2, 0, "SUM(A1:A2)"},
        {"a SUM after numbers stops the scan", {"1", "2", "=SUM(A1:A2)", "5"}, {}, 4, 0, "SUM(A4)"},
        {"sums of sums", {"1", "=SUM(A1)", "", "=SUM(A1)"}, {}, 4, 0, "SUM(A2:A4)"},
        {"at A1 nothing", {}, {}, 0, 0, ""},
        // The first row and column: a scan that counted nothing gives no range.
        {"first row, a text beside", {"x"}, {}, 0, 1, ""},
        {"first row, numbers beside", {"4"}, {}, 0, 1, "SUM(A1)"},
        {"first column, nothing above", {"", ""}, {}, 2, 0, ""},
        {"first column, a text right above", {"x"}, {}, 1, 0, ""},
    };
    for (const Case& c : cases) {
        Sheet()->clearRange(0, 0, 10, 3, 3);
        Column(0, c.columnA);
        Column(1, c.columnB);
        EXPECT_EQ(OneCellFormula(c.row, c.col), c.formula) << c.name;
    }
}

TEST_F(FrameFindAndSum, OneCellTypesTheFormulaAndPointsAtTheRange)
{
    Column(0, {"1", "2", "3"});
    AutoSumOver(xlsTRange(3, 0, 3, 0));
    ASSERT_TRUE(controller->isEditing());
    Key(13);
    EXPECT_EQ(Entry(3, 0), "=SUM(A1:A3)");
    frame->book()->recalc();
    EXPECT_EQ(Sheet()->getNumber(3, 0, true), 6);
}

TEST_F(FrameFindAndSum, AColumnOfCellsGetsItsSumBelow)
{
    Column(1, {"1", "2", "3"});
    AutoSumOver(xlsTRange(0, 1, 3, 1));  // B1:B4, B4 empty
    EXPECT_EQ(Entry(3, 1), "=SUM(B1:B3)");
    Sheet()->clearRange(0, 0, 10, 3, 3);
    Column(1, {"1", "2", "3", "9"});
    AutoSumOver(xlsTRange(0, 1, 2, 1));  // B1:B3 all numbers: past B4's number
    EXPECT_EQ(Entry(4, 1), "=SUM(B1:B3)");
    EXPECT_EQ(Selection().getRange().getRow2(), 4);
}

TEST_F(FrameFindAndSum, ABlockGetsRowColumnAndGrandTotals)
{
    Column(0, {"1", "2"});
    Column(1, {"3", "4"});
    AutoSumOver(xlsTRange(0, 0, 2, 2));  // A1:C3, the last row and column empty
    EXPECT_EQ(Entry(0, 2), "=SUM(A1:B1)");
    EXPECT_EQ(Entry(1, 2), "=SUM(A2:B2)");
    EXPECT_EQ(Entry(2, 0), "=SUM(A1:A2)");
    EXPECT_EQ(Entry(2, 1), "=SUM(B1:B2)");
    EXPECT_EQ(Entry(2, 2), "=SUM(A3:B3)");
    frame->book()->recalc();
    EXPECT_EQ(Sheet()->getNumber(2, 2, true), 10);
}

TEST_F(FrameFindAndSum, AnEndedEditSuggestsTheNextListItem)
{
    Sheet()->getViewInfo()->setAllowAutoFill(true);
    Enter(0, 0, "Jan");
    ASSERT_TRUE(controller->isEditing());
    EXPECT_EQ(Selection().getActiveRow(), 1);
    xlsTextArea* area = controller->getEditInfo()->m_activeArea;
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getText().latin1(), std::string("Feb"));
    EXPECT_EQ(area->getSelectionStart(), 0);
    EXPECT_EQ(area->getSelectionEnd(), 3);
    Type("Mar");  // typing replaces the suggestion
    Key(13);
    EXPECT_EQ(Entry(1, 0), "Mar");
}

}  // namespace
