// The selection of a sheet view: row mode, extending, the walk of Tab and Enter inside the
// selected ranges, and the exclusion of cells, headers and drawing objects.
#include <gtest/gtest.h>

#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"

namespace {

using book_testing::NewBook;

struct SelectionEvents : xlsBookListener {
    int count = 0;
    void modified(int event, int) override { count += event == xlsSelection::kSelectionChanged ? 1 : 0; }
};

class Selection : public base_testing::EngineBase {
protected:
    // The book needs the engine that the base sets up.
    void SetUp() override
    {
        EngineBase::SetUp();
        book = NewBook();
        sheet = book->getSheet(0);
        view = std::make_unique<xlsSheetViewInfo>(sheet, &events);
        selection = view->getSelection();
    }

    void TearDown() override
    {
        view.reset();
        book.reset();
        EngineBase::TearDown();
    }

    std::unique_ptr<xlsBook> book;
    xlsSheet* sheet = nullptr;
    SelectionEvents events;
    std::unique_ptr<xlsSheetViewInfo> view;
    xlsSelection* selection = nullptr;
};

void ExpectRange(const xlsSelection& s, int i, const xlsTRange& want)
{
    const xlsTRange& got = s.getRange(i);
    EXPECT_TRUE(got.equals(want)) << "range " << i << ": " << got.getRow1() << "," << got.getCol1() << " - "
                                  << got.getRow2() << "," << got.getCol2();
}

TEST_F(Selection, RowModeSelectsTheWholeRowAroundTheActiveCell)
{
    view->setRowMode(true);
    selection->setSelection(5, 3);
    ASSERT_EQ(selection->getRangeCount(), 1);
    ExpectRange(*selection, 0, xlsTRange(5, 0, 5, xlsTRange::kLastCol));
    EXPECT_EQ(selection->getActiveRow(), 5);
    EXPECT_EQ(selection->getActiveCol(), 3);
    // Two rows in row mode stay the block they are.
    selection->setSelection(2, 1, 4, 2, 2, 1);
    ExpectRange(*selection, 0, xlsTRange(2, 1, 4, 2));
}

TEST_F(Selection, ExtendingKeepsWholeColumnsAndWholeRowsWhole)
{
    selection->setSelection(0, 2, xlsTRange::kLastRow, 3, 0, 2);
    selection->extend(7, 5);
    ExpectRange(*selection, 0, xlsTRange(0, 2, xlsTRange::kLastRow, 5));
    selection->setSelection(4, 0, 6, xlsTRange::kLastCol, 4, 0);
    selection->extend(9, 8);
    ExpectRange(*selection, 0, xlsTRange(4, 0, 9, xlsTRange::kLastCol));
    // Extending up and left of the anchor normalises the range.
    selection->setSelection(5, 5);
    selection->extend(2, 3);
    ExpectRange(*selection, 0, xlsTRange(2, 3, 5, 5));
    const int before = events.count;
    selection->extend(2, 3);
    EXPECT_EQ(events.count, before) << "a corner that does not move announces nothing";
}

struct Walk {
    const char* what;
    std::vector<xlsTRange> ranges;
    int current;
    int row, col;  // active cell
    bool alongRow, backward;
    int wantRow, wantCol;
    int wantCurrent;
    std::vector<xlsTRange> wantRanges;  // empty: unchanged
};

TEST_F(Selection, TabAndEnterWalkInsideTheSelection)
{
    const xlsTRange square(0, 0, 1, 1);
    const xlsTRange other(5, 5, 6, 6);
    const Walk kWalks[] = {
        {"Tab from the last cell comes back to the first", {square}, 0, 1, 1, true, false, 0, 0, 0, {}},
        {"Tab inside a row", {square}, 0, 0, 0, true, false, 0, 1, 0, {}},
        {"Tab at a row's end goes to the next row", {square}, 0, 0, 1, true, false, 1, 0, 0, {}},
        {"Shift+Tab from the first cell goes to the last", {square}, 0, 0, 0, true, true, 1, 1, 0, {}},
        {"Shift+Tab at a row's start goes up a row", {square}, 0, 1, 0, true, true, 0, 1, 0, {}},
        {"Tab from the last cell goes to the next range", {square, other}, 0, 1, 1, true, false, 5, 5, 1, {}},
        {"Tab from the last range comes back to the first", {square, other}, 1, 6, 6, true, false, 0, 0, 0, {}},
        {"Shift+Tab from the first range goes to the last", {square, other}, 0, 0, 0, true, true, 6, 6, 1, {}},
        {"Enter at a column's bottom goes to the next column",
         {xlsTRange(0, 0, 2, 1)},
         0,
         2,
         0,
         false,
         false,
         0,
         1,
         0,
         {}},
        {"Shift+Enter at a column's top goes to the one before",
         {xlsTRange(0, 0, 2, 1)},
         0,
         0,
         1,
         false,
         true,
         2,
         0,
         0,
         {}},
        {"Tab from a single cell moves the cell", {xlsTRange(3, 3)}, 0, 3, 3, true, false, 3, 4, 0, {xlsTRange(3, 4)}},
        {"Enter from a single cell stays put without enter-moves-down",
         {xlsTRange(3, 3)},
         0,
         3,
         3,
         false,
         false,
         3,
         3,
         0,
         {xlsTRange(3, 3)}},
    };
    view->setEnterMovesDown(false);
    for (const Walk& walk : kWalks) {
        SCOPED_TRACE(walk.what);
        selection->setSelection(static_cast<int>(walk.ranges.size()), walk.ranges);
        selection->setActiveCell(walk.row, walk.col, walk.current);
        selection->advanceActiveCell(walk.alongRow, walk.backward);
        EXPECT_EQ(selection->getActiveRow(), walk.wantRow);
        EXPECT_EQ(selection->getActiveCol(), walk.wantCol);
        EXPECT_EQ(selection->getCurrentRange(), walk.wantCurrent);
        const std::vector<xlsTRange>& want = walk.wantRanges.empty() ? walk.ranges : walk.wantRanges;
        ASSERT_EQ(selection->getRangeCount(), static_cast<int>(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            ExpectRange(*selection, static_cast<int>(i), want[i]);
        }
    }
}

TEST_F(Selection, TabPastTheViewsLastColumnGoesOnAtItsFirstOfTheNextRow)
{
    view->setMinCol(1);
    view->setMaxCol(3);
    selection->setSelection(0, 3);
    selection->advanceActiveCell(true, false);
    EXPECT_EQ(selection->getActiveRow(), 1);
    EXPECT_EQ(selection->getActiveCol(), 1);
    ExpectRange(*selection, 0, xlsTRange(1, 1));
    view->setEnterMovesDown(true);
    selection->advanceActiveCell(false, false);
    EXPECT_EQ(selection->getActiveRow(), 2);
    EXPECT_EQ(selection->getActiveCol(), 1);
}

TEST_F(Selection, AMergedAreaSelectedAloneIsLeftByTabAndEnter)
{
    sheet->addMergeCell(new xlsMergedCells(0, 0, 1, 1));
    sheet->sortMergedCells();
    for (bool alongRow : {false, true}) {
        SCOPED_TRACE(alongRow ? "Tab" : "Enter");
        selection->setSelection(xlsTRange(0, 0, 1, 1));
        selection->advanceActiveCell(alongRow, false);
        const xlsTRange want = alongRow ? xlsTRange(0, 2) : xlsTRange(2, 0);
        ASSERT_EQ(selection->getRangeCount(), 1);
        ExpectRange(*selection, 0, want);
        EXPECT_EQ(selection->getActiveRow(), want.getRow1());
        EXPECT_EQ(selection->getActiveCol(), want.getCol1());
    }
    // A merged area inside a larger range is stepped over as one cell.
    selection->setSelection(xlsTRange(0, 0, 1, 3));
    selection->advanceActiveCell(true, false);
    EXPECT_EQ(selection->getActiveCol(), 2);
}

TEST_F(Selection, AProtectedSheetKeepsTheActiveCell)
{
    selection->setSelection(xlsTRange(0, 0, 1, 1));
    sheet->setEnableProtection(true, false);
    for (bool alongRow : {false, true}) {
        selection->advanceActiveCell(alongRow, false);
        EXPECT_EQ(selection->getActiveRow(), 0);
        EXPECT_EQ(selection->getActiveCol(), 0);
    }
}

TEST_F(Selection, AnActiveCellOutsideEveryRangeIsSelectedAlone)
{
    selection->setSelection(2, std::vector<xlsTRange>{xlsTRange(0, 0, 1, 1), xlsTRange(4, 4, 5, 5)});
    selection->setActiveCell(5, 4);
    EXPECT_EQ(selection->getCurrentRange(), 1);
    EXPECT_EQ(selection->getRangeCount(), 2);
    selection->setActiveCell(9, 9);
    ASSERT_EQ(selection->getRangeCount(), 1);
    ExpectRange(*selection, 0, xlsTRange(9, 9));
}

TEST_F(Selection, CellsHeadersAndObjectsExcludeOneAnother)
{
    xlsGRObject picture(sheet, 75);
    selection->setSelection(xlsTRange(1, 1, 2, 2));
    selection->setRowHeaderSelected(true);
    EXPECT_EQ(selection->getRangeCount(), 0);
    EXPECT_TRUE(selection->isRowHeaderSelected());
    selection->addSelection(&picture);
    EXPECT_FALSE(selection->isRowHeaderSelected());
    EXPECT_TRUE(selection->isSelected(&picture));
    const int before = events.count;
    selection->addSelection(&picture);
    EXPECT_EQ(selection->getObjectCount(), 1) << "an object is selected once";
    EXPECT_EQ(events.count, before);
    EXPECT_EQ(selection->getFirstObj(), &picture);
    EXPECT_EQ(selection->getNextObj(), nullptr);
    selection->add(3, 3);
    EXPECT_EQ(selection->getObjectCount(), 0);
    EXPECT_EQ(selection->getRangeCount(), 1);
    EXPECT_TRUE(selection->hasSelection());
    selection->clear();
    EXPECT_FALSE(selection->hasSelection());
}

TEST_F(Selection, ACopyFromAnotherSheetWithNothingSelectedIsTheFirstCell)
{
    auto other = NewBook();
    xlsSheetViewInfo elsewhere(other->getSheet(0), nullptr);
    xlsGRObject picture(other->getSheet(0), 75);
    elsewhere.getSelection()->setSelection(&picture);
    selection->setSelection(4, 4);
    selection->copy(elsewhere.getSelection());
    EXPECT_EQ(selection->getObjectCount(), 0) << "objects of another sheet stay there";
    ASSERT_EQ(selection->getRangeCount(), 1);
    ExpectRange(*selection, 0, xlsTRange(0, 0));
    // From the same sheet the objects come along.
    xlsSheetViewInfo same(sheet, nullptr);
    xlsGRObject mine(sheet, 75);
    same.getSelection()->setSelection(&mine);
    selection->copy(same.getSelection());
    EXPECT_TRUE(selection->isSelected(&mine));
}

TEST_F(Selection, OffsetRowsMovesTheCellsAndTheRanges)
{
    selection->setSelection(4, 1, 6, 2, 5, 1);
    selection->offsetRows(3, 10, 2);
    ExpectRange(*selection, 0, xlsTRange(6, 1, 8, 2));
    EXPECT_EQ(selection->getActiveRow(), 7);
    EXPECT_EQ(selection->getAnchor().m_row, 6);
    EXPECT_EQ(selection->getExtendCorner().m_row, 8);
}

}  // namespace
