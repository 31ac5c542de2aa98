// Auto-fill through the fill handle of a painted window: day and month names continued in
// the letter case of the source (forward, backward, wrapping), runs that are no sequence,
// numbers copied or counted, dates and times stepped, and the fill decision's table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book_text.h"
#include "sheet_window_fixture.h"
#include "tools_common/run_command.h"
#include "sheetmodel/xls_auto_filler.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_merged_cells.h"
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

// A drag of the fill handle past a line of seeds, and LibreOffice's own fill of the same.
struct FillCase {
    const char* direction;  // down, up, right or left
    const char* kind;       // date or number
    std::vector<const char*> seeds;
    int count;
    // A merged area made before the fill: from the block's cell `first` (in sheet order),
    // `along` cells along the fill and `beside` beside it; none when along is 0.
    struct {
        int first = 0;
        int along = 0;
        int beside = 0;
    } merge = {};
};

std::string Numbers(const std::vector<double>& values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%.15g", values[i]);
        text += (i > 0 ? "," : "") + std::string(number);
    }
    return text;
}

class JudgedFill : public AutoFill {
protected:
    // The case dragged in the first column or row (which the window shows whole), the seeds
    // at its start for down and right, at its end for up and left; the values it filled in
    // sheet order. `seeds` receives the seeds' numbers.
    std::string Dragged(const FillCase& c, std::string* seeds)
    {
        sheet->clearRange(0, 0, 20, 20, 3);
        const int n = static_cast<int>(c.seeds.size());
        const bool across = std::string(c.direction) == "right" || std::string(c.direction) == "left";
        const bool backward = std::string(c.direction) == "up" || std::string(c.direction) == "left";
        const int seedsFrom = backward ? c.count : 0;
        auto row = [&](int at) { return across ? 0 : at; };
        auto col = [&](int at) { return across ? at : 0; };
        std::vector<double> numbers;
        for (int i = 0; i < n; ++i) {
            Put(row(seedsFrom + i), col(seedsFrom + i), c.seeds[static_cast<size_t>(i)]);
            numbers.push_back(sheet->getNumber(row(seedsFrom + i), col(seedsFrom + i), false));
        }
        *seeds = Numbers(numbers);
        const auto& m = c.merge;
        const xlsTRange merged(row(m.first), col(m.first), row(m.first + m.along - 1) + (across ? m.beside - 1 : 0),
                               col(m.first + m.along - 1) + (across ? 0 : m.beside - 1));
        if (m.along > 0) {
            sheet->addMergeCell(new xlsMergedCells(merged));
        }
        const int end = backward ? 0 : n + c.count - 1;
        Drag(xlsTRange(row(seedsFrom), col(seedsFrom), row(seedsFrom + n - 1), col(seedsFrom + n - 1)), row(end),
             col(end));
        std::vector<double> filled;
        for (int k = 0; k < c.count; ++k) {
            const int at = (backward ? 0 : n) + k;
            filled.push_back(sheet->getNumber(row(at), col(at), false));
        }
        if (m.along > 0) {
            sheet->removeMergedCells(merged);
        }
        return Numbers(filled);
    }
    // LibreOffice's fills of the cases, one line each.
    std::vector<std::string> Judged(const std::string& cases)
    {
        const std::string folder = testing::TempDir() + std::to_string(getpid()) + "-fill_judge";
        EXPECT_EQ(vorn::tools::run_command("mkdir -p " + vorn::tools::shell_quoted(folder)).exit_code, 0);
        const std::string path = folder + "/fill-cases.txt";
        {
            std::ofstream out(path);
            out << cases;
        }
        const auto outcome =
            vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " SHEET_VIEW_TESTS_DIR "/fill_judge.py " +
                                     path + " " + folder + "/libreoffice");
        EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
        vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(folder));
        std::vector<std::string> lines;
        std::istringstream in(outcome.out);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

// Numbers and dates filled by our drag and by LibreOffice's auto-fill of the same seeds: a
// series goes on by the whole source's step however far the drag goes past it, shorter than
// the source or longer, each way; dates step by days, months (on a day of the month, and on
// month ends) and years.
TEST_F(JudgedFill, SeriesGoOnAsLibreOfficesFillDoes)
{
    const FillCase cases[] = {
        {"down", "number", {"1", "3", "5"}, 1},
        {"down", "number", {"1", "3", "5"}, 2},
        {"down", "number", {"1", "3", "5"}, 7},
        {"up", "number", {"1", "3", "5"}, 1},
        {"up", "number", {"1", "3", "5"}, 2},
        {"up", "number", {"1", "3", "5"}, 7},
        {"right", "number", {"1", "3", "5"}, 1},
        {"right", "number", {"1", "3", "5"}, 2},
        {"right", "number", {"10", "7"}, 3},
        {"left", "number", {"1", "3", "5"}, 1},
        {"left", "number", {"1", "3", "5"}, 2},
        {"left", "number", {"0.5", "2"}, 3},
        // Past the largest number the cells are left empty.
        {"down", "number", {"1e308", "1.7e308"}, 3},
        {"up", "number", {"-1.7e308", "-1e308"}, 2},
        {"right", "number", {"1e308", "1.7e308"}, 2},
        // A merged area crossing the fill's edge is filled like any cells.
        {"down", "number", {"1", "3"}, 2, {3, 2, 2}},
        {"down", "number", {"1", "3"}, 3, {2, 2, 2}},
        {"right", "number", {"1", "3"}, 2, {3, 2, 2}},
        {"up", "number", {"1", "3"}, 2, {0, 2, 2}},
        {"down", "date", {"2024-01-15"}, 4},
        {"down", "date", {"2024-01-15", "2024-01-18"}, 4},
        {"down", "date", {"2024-01-15", "2024-02-15"}, 4},
        {"down", "date", {"2024-01-31", "2024-02-29"}, 4},
        {"down", "date", {"2023-02-28", "2023-03-31"}, 4},
        {"down", "date", {"2024-01-31", "2024-03-31", "2024-05-31"}, 4},
        {"down", "date", {"2024-01-31", "2024-03-31", "2024-05-31"}, 1},
        {"down", "date", {"2024-01-15", "2025-01-15"}, 4},
        {"down", "date", {"2024-02-29", "2028-02-29"}, 4},
        {"down", "date", {"2025-01-01", "2024-02-01"}, 4},
        {"down", "date", {"2024-11-30", "2024-12-30"}, 4},
        {"up", "date", {"2024-01-15", "2024-01-18", "2024-01-21"}, 2},
        {"up", "date", {"2024-03-15", "2024-04-15"}, 4},
        {"right", "date", {"2024-01-31", "2024-02-29"}, 3},
        {"left", "date", {"2024-01-15", "2024-01-22", "2024-01-29"}, 1},
    };
    std::string lines;
    std::vector<std::string> ours;
    for (const FillCase& c : cases) {
        std::string seeds;
        ours.push_back(Dragged(c, &seeds));
        lines += std::string(c.direction) + " " + c.kind + " " + seeds + " " + std::to_string(c.count);
        if (c.merge.along > 0) {
            lines += " merge=" + std::to_string(c.merge.first) + "," + std::to_string(c.merge.along) + "," +
                     std::to_string(c.merge.beside);
        }
        lines += "\n";
    }
    const std::vector<std::string> theirs = Judged(lines);
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i], theirs[i]) << cases[i].direction << " from " << cases[i].seeds[0] << " by "
                                      << cases[i].count;
    }
}

// Dates whose steps differ are no series of days or months: each filled date steps on from
// the date before it by the step its seed made (the sheet's numeric fill; LibreOffice instead
// adds a day to each seed in turn). On a line beside them a series of months still goes on
// by months.
TEST_F(JudgedFill, UnevenDatesRepeatTheirStepsInDays)
{
    struct Case {
        FillCase fill;
        const char* filled;
    } cases[] = {
        // 3 then 6 days: 27 Jan, 2 Feb, 5 Feb, 11 Feb.
        {{"down", "date", {"2024-01-15", "2024-01-18", "2024-01-24"}, 4}, "45318,45324,45327,45333"},
        // Backward, 6 then 3 days: 6 Jan, 9 Jan, above 15 Jan.
        {{"up", "date", {"2024-01-15", "2024-01-18", "2024-01-24"}, 2}, "45297,45300"},
        // 1 then 2 months are 31 and 60 days: 16 May, 15 July, 15 August.
        {{"down", "date", {"2024-01-15", "2024-02-15", "2024-04-15"}, 3}, "45428,45488,45519"},
        // Neither one day of the month nor month ends; 29 then 30 days: 29 April, 29 May.
        {{"right", "date", {"2024-01-31", "2024-02-29", "2024-03-30"}, 2}, "45410,45440"},
    };
    for (const Case& c : cases) {
        std::string seeds;
        EXPECT_EQ(Dragged(c.fill, &seeds), c.filled) << c.fill.direction << " from " << seeds;
    }
    sheet->clearRange(0, 0, 20, 20, 3);
    const char* months[] = {"2024-01-15", "2024-02-15", "2024-03-15"};
    const char* days[] = {"2024-01-15", "2024-01-18", "2024-01-24"};
    for (int row = 0; row < 3; ++row) {
        Put(row, 0, months[row]);
        Put(row, 1, days[row]);
    }
    Drag(xlsTRange(0, 0, 2, 1), 4, 1);
    EXPECT_EQ(Numbers({sheet->getNumber(3, 0, false), sheet->getNumber(4, 0, false)}), "45397,45427");  // 15 Apr, May
    EXPECT_EQ(Numbers({sheet->getNumber(3, 1, false), sheet->getNumber(4, 1, false)}), "45318,45324");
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

// A series past the largest number (its cells left empty) and one into a merged area that
// crosses the fill's edge (its first cell written): one undo brings the book back exactly.
TEST_F(AutoFill, AFillPastTheLargestNumberOrIntoAMergeIsUndoneExactly)
{
    const struct {
        const char* name;
        const char* first;
        const char* second;
        bool merged;
    } cases[] = {
        {"past the largest number", "1e308", "1.7e308", false},
        {"into a merge crossing the fill's edge", "1", "3", true},
    };
    const xlsTRange merge(3, 0, 4, 1);  // A4:B5
    History history;
    controller->addUndoableEditListener(&history);
    for (const auto& c : cases) {
        sheet->clearRange(0, 0, 20, 20, 3);
        Put(0, 0, c.first);
        Put(1, 0, c.second);
        if (c.merged) {
            sheet->addMergeCell(new xlsMergedCells(merge));
            Put(3, 0, "x");
        }
        book->recalc();
        const std::string before = book_text::DumpBookWithEntries(book.get());
        Drag(xlsTRange(0, 0, 1, 0), 3, 0);
        EXPECT_EQ(ColumnA(2, 3), c.merged ? (std::vector<std::string>{"5", "7"}) : (std::vector<std::string>{"", ""}))
            << c.name;
        ASSERT_TRUE(history.manager.canUndo()) << c.name;
        history.manager.undo();
        book->recalc();
        EXPECT_EQ(book_text::DumpBookWithEntries(book.get()), before) << c.name;
        history.manager.discardAllEdits();
        sheet->removeMergedCells(merge);
    }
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
