// Auto-fill through the fill handle of a painted window: day and month names continued in
// the letter case of the source (forward, backward, wrapping), runs that are no sequence,
// numbers copied or counted, dates and times stepped, and the fill decision's table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sheet_window_fixture.h"
#include "tools_common/run_command.h"
#include "sheetmodel/xls_auto_filler.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_undo.h"

namespace {

using view_testing::kMove;
using view_testing::kPress;
using view_testing::kRelease;
constexpr unsigned kLeft = view_testing::kLeft;
constexpr unsigned kControl = 0x10;

class AutoFill : public view_testing::SheetWindow {
protected:
    // The fill handle of the range dragged to the cell (row, col) and released.
    void Drag(const xlsTRange& start, int row, int col, unsigned flags = kLeft)
    {
        Selection().setSelection(start);
        view->setAutoFillMode(true);
        view->calcSelectionRgn();
        const xlsPixelRect& handle = view->getSelectionRgn().fillHandle;
        ASSERT_FALSE(handle.isEmpty());
        Pointer(kPress, (handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2, flags);
        Pointer(kMove, X(col), Y(row), flags);
        Pointer(kRelease, X(col), Y(row), flags);
    }
    void Put(int row, int col, const char* entry) { sheet->setEntry(row, col, BString(entry)); }
    std::string Entry(int row, int col) { return sheet->getEntry(row, col).latin1(); }
    std::vector<std::string> ColumnA(int first, int last)
    {
        std::vector<std::string> texts;
        for (int row = first; row <= last; ++row) {
            texts.push_back(Entry(row, 0));
        }
        return texts;
    }
};

TEST_F(AutoFill, ListItemsContinueInTheCaseOfTheSource)
{
    struct Case {
        const char* name;
        std::vector<const char*> source;
        std::vector<std::string> filled;
    } cases[] = {
        {"Mon fills Tue, Wed", {"Mon"}, {"Tue", "Wed"}},
        {"capitals stay capitals", {"MONDAY"}, {"TUESDAY", "WEDNESDAY"}},
        {"lower case stays lower", {"monday"}, {"tuesday", "wednesday"}},
        {"Sat wraps to Sun", {"Sat"}, {"Sun", "Mon"}},
        {"a run of two goes on", {"Mon", "Tue"}, {"Wed", "Thu"}},
        {"months", {"Nov"}, {"Dec", "Jan"}},
        {"long months", {"December"}, {"January", "February"}},
    };
    for (const Case& c : cases) {
        sheet->clearRange(0, 0, 10, 3, 3);
        const int count = static_cast<int>(c.source.size());
        for (int i = 0; i < count; ++i) {
            Put(i, 0, c.source[static_cast<size_t>(i)]);
        }
        Drag(xlsTRange(0, 0, count - 1, 0), count + 1, 0);
        EXPECT_EQ(ColumnA(count, count + 1), c.filled) << c.name;
    }
}

TEST_F(AutoFill, ListsRunAcrossAndBackward)
{
    Put(0, 1, "Sat");
    Drag(xlsTRange(0, 1, 0, 1), 0, 3);
    EXPECT_EQ(Entry(0, 2), "Sun");
    EXPECT_EQ(Entry(0, 3), "Mon");
    Put(5, 0, "Wed");
    Drag(xlsTRange(5, 0, 5, 0), 3, 0);  // up: the items before it
    EXPECT_EQ(ColumnA(3, 4), (std::vector<std::string>{"Mon", "Tue"}));
}

TEST_F(AutoFill, ARunThatIsNoSequenceIsOnlyCopied)
{
    Put(0, 0, "Mon");
    Put(1, 0, "Wed");
    Drag(xlsTRange(0, 0, 1, 0), 3, 0);
    EXPECT_EQ(ColumnA(2, 3), (std::vector<std::string>{"Mon", "Wed"}));
    Put(0, 2, "pear");  // a text off every list
    Drag(xlsTRange(0, 2, 0, 2), 2, 2);
    EXPECT_EQ(Entry(1, 2), "pear");
    EXPECT_EQ(Entry(2, 2), "pear");
}

TEST_F(AutoFill, NumbersAreCopiedCountedOrContinued)
{
    Put(0, 0, "7");
    Drag(xlsTRange(0, 0, 0, 0), 2, 0);
    EXPECT_EQ(ColumnA(1, 2), (std::vector<std::string>{"7", "7"}));
    Put(0, 1, "7");
    Drag(xlsTRange(0, 1, 0, 1), 2, 1, kLeft | kControl);
    EXPECT_EQ(Entry(1, 1), "8");
    EXPECT_EQ(Entry(2, 1), "9");
    Put(0, 2, "1");
    Put(1, 2, "3");
    Drag(xlsTRange(0, 2, 1, 2), 3, 2);
    EXPECT_EQ(Entry(2, 2), "5");
    EXPECT_EQ(Entry(3, 2), "7");
}

TEST_F(AutoFill, ADateStepsByADayAndATimeByAnHour)
{
    Put(0, 0, "2024-02-28");
    Drag(xlsTRange(0, 0, 0, 0), 2, 0);
    EXPECT_EQ(ColumnA(1, 2), (std::vector<std::string>{"2024-02-29", "2024-03-01"}));
    Put(0, 1, "10:00");
    Drag(xlsTRange(0, 1, 0, 1), 1, 1);
    EXPECT_NEAR(sheet->getNumber(1, 1, false), 11.0 / 24, 1e-9);
}

// The history as the frame keeps it: each record the controller fires, wrapped.
struct History : xlsUndoableEditListener {
    bool wantsUndoableEdit() override { return true; }
    void undoableEditHappened(xlsUndoableEdit* edit) override { manager.addEdit(new xlsWndUndoableEdit(edit)); }
    xlsSUndoManager* getUndoManager() override { return &manager; }
    xlsWndUndoManager manager;
};

// Date columns filled by our drag and by LibreOffice's own auto-fill of the same seeds:
// steps of days, months (on a day of the month, and on month ends) and years, both ways.
TEST_F(AutoFill, DatesStepAsLibreOfficesFillDoes)
{
    const std::vector<std::vector<const char*>> seeds = {
        {"2024-01-15"},
        {"2024-01-15", "2024-01-18"},
        {"2024-01-15", "2024-02-15"},
        {"2024-01-31", "2024-02-29"},
        {"2023-02-28", "2023-03-31"},
        {"2024-01-31", "2024-03-31", "2024-05-31"},
        {"2024-01-15", "2025-01-15"},
        {"2024-02-29", "2028-02-29"},
        {"2025-01-01", "2024-02-01"},
        {"2024-11-30", "2024-12-30"},
    };
    constexpr int kFilled = 4;
    std::string cases;
    std::vector<std::string> ours;
    // One case at a time in the first column, which the window shows whole.
    for (const auto& seed : seeds) {
        sheet->clearRange(0, 0, 20, 0, 3);
        const int n = static_cast<int>(seed.size());
        std::string line;
        for (int row = 0; row < n; ++row) {
            Put(row, 0, seed[static_cast<size_t>(row)]);
            line += (row > 0 ? "," : "") + std::to_string(static_cast<int64_t>(sheet->getNumber(row, 0, false)));
        }
        cases += line + " " + std::to_string(kFilled) + "\n";
        Drag(xlsTRange(0, 0, n - 1, 0), n + kFilled - 1, 0);
        std::string filled;
        for (int k = 0; k < kFilled; ++k) {
            filled += (k > 0 ? "," : "") + std::to_string(static_cast<int64_t>(sheet->getNumber(n + k, 0, false)));
        }
        ours.push_back(filled);
    }
    const std::string folder = testing::TempDir() + std::to_string(getpid()) + "-fill_judge";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + vorn::tools::shell_quoted(folder)).exit_code, 0);
    const std::string path = folder + "/fill-cases.txt";
    {
        std::ofstream out(path);
        out << cases;
    }
    const auto outcome =
        vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " SHEET_VIEW_TESTS_DIR "/fill_judge.py " + path +
                                 " " + folder + "/libreoffice");
    ASSERT_EQ(outcome.exit_code, 0) << outcome.out;
    std::istringstream lines(outcome.out);
    for (size_t i = 0; i < ours.size(); ++i) {
        std::string theirs;
        std::getline(lines, theirs);
        EXPECT_EQ(ours[i], theirs) << seeds[i][0] << " and on";
    }
    vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(folder));
}

TEST_F(AutoFill, AFillIsOneUndoStep)
{
    History history;
    controller->addUndoableEditListener(&history);
    Put(0, 0, "Mon");
    Drag(xlsTRange(0, 0, 0, 0), 2, 0);
    EXPECT_EQ(Entry(2, 0), "Wed");
    ASSERT_TRUE(history.manager.canUndo());
    history.manager.undo();
    EXPECT_EQ(ColumnA(0, 2), (std::vector<std::string>{"Mon", "", ""}));
    EXPECT_FALSE(history.manager.canUndo());
    history.manager.discardAllEdits();
}

TEST_F(AutoFill, TheFillDecision)
{
    struct Case {
        int count;
        int kind;
        int normal;
        int control;
    } cases[] = {
        {1, xlsAction::kRangeListItems, xlsAction::kFillSeries, xlsAction::kFillCopy},
        {1, xlsAction::kRangeNumbers, xlsAction::kFillCopy, xlsAction::kFillSeries},
        {1, xlsAction::kRangeDateTimes, xlsAction::kFillSeries, xlsAction::kFillCopy},
        {1, xlsAction::kRangeFilled, xlsAction::kFillCopy, xlsAction::kFillCopy},
        {2, xlsAction::kRangeNumbers, xlsAction::kFillSeries, xlsAction::kFillCopy},
        {2, xlsAction::kRangeMixed, xlsAction::kFillSeries, xlsAction::kFillCopy},
        {2, xlsAction::kRangeFilled, xlsAction::kFillCopy, xlsAction::kFillCopy},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xlsAction::getNormalFillType(c.count, c.kind), c.normal) << c.count << " " << c.kind;
        EXPECT_EQ(xlsAction::getCtrlFillType(c.count, c.kind), c.control) << c.count << " " << c.kind;
    }
    xlsAction action(view.get(), controller.get());
    Put(0, 0, "1");
    // Neither the same rows nor the same columns: no fill.
    EXPECT_EQ(action.getFillType(xlsTRange(1, 1, 2, 2), xlsTRange(0, 0, 0, 0), false), xlsAction::kNoFill);
}

TEST_F(AutoFill, TheBooksListsCanBeChanged)
{
    xlsAutoFiller* filler = book->getAutoFiller();
    ASSERT_EQ(filler->getSize(), 4);
    EXPECT_EQ(filler->getItems(xlsAutoFiller::kShortDays).latin1(), std::string("Sun;Mon;Tue;Wed;Thu;Fri;Sat"));
    filler->addItems(BString("north;east;south;west"));
    EXPECT_TRUE(filler->isAutoFillItem(xlsCharBuffer(BString("SOUTH"))));
    Put(0, 0, "South");
    Drag(xlsTRange(0, 0, 0, 0), 2, 0);
    EXPECT_EQ(ColumnA(1, 2), (std::vector<std::string>{"West", "North"}));
    filler->setItems(6, BString("x;y"));
    EXPECT_EQ(filler->getSize(), 7);
    filler->deleteItems(4);
    EXPECT_FALSE(filler->isAutoFillItem(xlsCharBuffer(BString("south"))));
    EXPECT_EQ(filler->getItems(5).latin1(), std::string("x;y"));
}

}  // namespace
