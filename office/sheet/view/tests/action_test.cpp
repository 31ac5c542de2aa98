// The action object: changes on every selected sheet, cells shifted with every reference
// following (on each sheet moved, also where the moved block holds no cell), the refusals
// and their codes, copies down and right, the walk that makes cells, and the view hearing
// of what an action changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixture.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_ssformat.h"

namespace action {

using Actions = view_testing::ActionBook;

TEST_F(Actions, ANumberLandsOnEverySelectedSheet)
{
    SelectSheets({0, 1, 2});
    EXPECT_EQ(Action().setNumber(3, 1, 42), 1);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(Entry(s, "B4"), "42") << s;
    }
    SelectSheets({1, 2});
    EXPECT_EQ(Action().setText(0, 0, BString("two")), 1);
    EXPECT_EQ(Entry(0, "A1"), "");
    EXPECT_EQ(Entry(1, "A1"), "two");
    EXPECT_EQ(Entry(2, "A1"), "two");
    EXPECT_TRUE(Action().contains(1, 2));
    EXPECT_FALSE(Action().contains(0, 1));
}

// Rows inserted and deleted through the action: references follow, ranges grow and shrink,
// a reference to deleted cells becomes #REF!. The formulas sit above the shift and the moved
// rows hold no cell: the references follow all the same.
TEST_F(Actions, InsertedAndDeletedRowsCarryTheReferences)
{
    Type(0, "C1", "=A10");
    Type(0, "C2", "=SUM(A6:A8)");
    Type(0, "C3", "=A5");
    ASSERT_EQ(Action().insertRange(4, 0, 5, 0, xlsAction::kWholeRows, nullptr), 1);
    EXPECT_EQ(Entry(0, "C1"), "=A12");
    EXPECT_EQ(Entry(0, "C2"), "=SUM(A8:A10)");
    EXPECT_EQ(Entry(0, "C3"), "=A7");

    Type(0, "D1", "=A5");
    Type(0, "A12", "7");
    ASSERT_EQ(Action().deleteRange(4, 0, 5, 0, xlsAction::kWholeRows, nullptr), 1);
    EXPECT_EQ(Entry(0, "D1"), "=#REF!");
    EXPECT_EQ(Entry(0, "C1"), "=A10");
    EXPECT_EQ(Entry(0, "A10"), "7");
}

// Each selected sheet's own references follow its own rows, not only the last sheet's.
TEST_F(Actions, RowsInsertedOnSelectedSheetsMoveEachSheetsReferences)
{
    for (int s = 0; s < 3; ++s) {
        Type(s, "C1", "=A10");
    }
    Type(1, "D1", "=Sheet1!A10");
    SelectSheets({0, 2});
    ASSERT_EQ(Action().insertRange(4, 0, 4, 0, xlsAction::kWholeRows, nullptr), 1);
    EXPECT_EQ(Entry(0, "C1"), "=A11");
    EXPECT_EQ(Entry(1, "C1"), "=A10") << "not selected, not shifted";
    EXPECT_EQ(Entry(1, "D1"), "=Sheet1!A11");
    EXPECT_EQ(Entry(2, "C1"), "=A11");
}

// Cells shifted right within their rows, and deleted shifting left.
TEST_F(Actions, CellsShiftAlongTheirRows)
{
    Type(0, "C2", "5");
    Type(0, "A1", "=C2+B2");
    ASSERT_EQ(Action().insertRange(1, 1, 1, 2, xlsAction::kShiftRight, nullptr), 1);
    EXPECT_EQ(Entry(0, "E2"), "5");
    EXPECT_EQ(Entry(0, "A1"), "=E2+D2");
    Type(0, "A3", "=B2+C2");
    ASSERT_EQ(Action().deleteRange(1, 1, 1, 2, xlsAction::kShiftRight, nullptr), 1);
    EXPECT_EQ(Entry(0, "C2"), "5");
    EXPECT_EQ(Entry(0, "A1"), "=C2+B2");
    EXPECT_EQ(Entry(0, "A3"), "=#REF!+#REF!") << "the inserted cells are gone";
}

TEST_F(Actions, RefusalsAndTheirCodes)
{
    // The last row holds a value: inserting a row would push it off the sheet.
    Sheet(0)->setNumber(xlsSheet::kLastRow, 0, 1);
    const std::string full = Dump();
    EXPECT_EQ(Action().insertRange(4, 0, 4, 0, xlsAction::kWholeRows, nullptr), 0);
    EXPECT_EQ(Dump(), full);
    EXPECT_EQ(Action().insertRange(4, 1, 4, 1, xlsAction::kShiftDown, nullptr), 1) << "column B is free";
    Sheet(0)->clear(xlsSheet::kLastRow, 0, xlsSheet::kLastRow, 0, false, 0, 3, false);

    // A merged range the shift's side would cut.
    Sheet(0)->addMergeCell(new xlsMergedCells(4, 0, 5, 1));
    EXPECT_EQ(Action().insertRange(4, 1, 4, 1, xlsAction::kShiftDown, nullptr), xlsAction::kMergedInTheWay);
    EXPECT_EQ(Action().deleteRange(4, 0, 4, 0, xlsAction::kShiftDown, nullptr), xlsAction::kMergedInTheWay);
    EXPECT_EQ(Action().insertRange(2, 0, 2, 0, xlsAction::kWholeRows, nullptr), 1) << "whole rows cut nothing";

    // A running cell edit.
    controller->editing = true;
    EXPECT_EQ(Action().setNumber(0, 0, 1), xlsAction::kEditing);
    EXPECT_EQ(Action().insertRange(0, 0, 0, 0, xlsAction::kWholeRows, nullptr), xlsAction::kEditing);
    EXPECT_EQ(Action().deleteRange(0, 0, 0, 0, xlsAction::kWholeRows, nullptr), xlsAction::kEditing);
    controller->editing = false;

    // A protected sheet: its cells are locked unless their format says otherwise.
    Sheet(0)->setEnableProtection(true, false);
    EXPECT_EQ(Action().setNumber(0, 0, 1), xlsAction::kProtected);
    EXPECT_EQ(Action().enter(nullptr, 0, 0, BString("1")), xlsAction::kProtected);
    EXPECT_EQ(Action().insertRange(0, 0, 0, 0, xlsAction::kWholeRows, nullptr), xlsAction::kProtected);
    EXPECT_EQ(Action().clearRange(0, 0, 3, 3, false, xlsAction::kLockedCells, 3, true), xlsAction::kProtected);
    EXPECT_EQ(Entry(0, "A1"), "");
    SelectSheets({1});
    EXPECT_EQ(Action().setNumber(0, 0, 1), 1) << "another sheet is not protected";
}

TEST_F(Actions, ATypedEntryLandsOnEverySheetOrStopsAtTheFirstRefusal)
{
    SelectSheets({0, 1});
    EXPECT_EQ(Action().enter(nullptr, 0, 0, BString("=1+2")), 1);
    EXPECT_EQ(Entry(0, "A1"), "=1+2");
    EXPECT_EQ(Entry(1, "A1"), "=1+2");
    EXPECT_EQ(Action().enterArrayFormula(nullptr, 1, 0, 2, 0, BString("=A1*2")), 1);
    EXPECT_EQ(Entry(1, "A3"), Entry(1, "A2"));
    EXPECT_EQ(Action().enterArrayFormula(nullptr, 1, 0, 2, 0, BString("=1+")), 0);
}

// Copying down takes each range's first row onto its other rows, formulas keeping their
// relative offsets; a range of one row changes nothing.
TEST_F(Actions, CopyDownAndRight)
{
    Type(0, "A1", "1");
    Type(0, "A2", "2");
    Type(0, "B1", "=A1*2");
    Selection().setSelection(xlsTRange(0, 1, 2, 1));
    EXPECT_EQ(Action().copyDown(), 1);
    EXPECT_EQ(Entry(0, "B2"), "=A2*2");
    EXPECT_EQ(Entry(0, "B3"), "=A3*2");
    Selection().setSelection(xlsTRange(0, 0, 0, 2));
    const std::string oneRow = Dump();
    EXPECT_EQ(Action().copyDown(), 1);
    EXPECT_EQ(Dump(), oneRow);
    EXPECT_EQ(Action().copyRight(), 1);
    EXPECT_EQ(Entry(0, "B1"), "1");
    EXPECT_EQ(Entry(0, "C1"), "1");
}

// Widths given in twips: kept as they are in a book of twips, converted in a book of
// characters; on every selected sheet.
TEST_F(Actions, ColumnWidthsInTwipsFollowTheBooksUnit)
{
    SelectSheets({0, 2});
    ASSERT_EQ(Action().setColWidthInTwips(1, 2, 1440, false), 1);
    EXPECT_EQ(Sheet(0)->getColWidth(1), 1440);
    EXPECT_EQ(Sheet(2)->getColWidth(2), 1440);
    EXPECT_NE(Sheet(1)->getColWidth(1), 1440);
    book->setColWidthInTwips(false);
    ASSERT_EQ(Action().setColWidthInTwips(3, 3, 1440, false), 1);
    EXPECT_EQ(Sheet(0)->getColWidth(3), Sheet(0)->twipsToCharWidth(1440));
}

TEST_F(Actions, TheFillingWalkMakesEveryCell)
{
    xlsBookIteratorWithFill walk(Sheet(0), 3, 2, 4, 3);
    int cells = 0;
    for (xlsCell* cell = walk.getFirst(); cell != nullptr; cell = walk.getNext()) {
        ++cells;
    }
    EXPECT_EQ(cells, 4);
    for (int r = 3; r <= 4; ++r) {
        for (int c = 2; c <= 3; ++c) {
            EXPECT_NE(Sheet(0)->getCell(r, c), nullptr) << r << "," << c;
        }
    }
}

// An XF of the default format with the bottom border of that style.
int WithBottomBorder(xlsBook* book, int style)
{
    auto* border = new xlsBorder;
    border->set(0, 0, 0, style, 0, 8, 8, 8, 8, 0, 0);
    auto* xf = static_cast<xlsSSFormat*>(book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
    xf->setBorderIndex(book->newBorderFormat(border));
    xf->setBorderUsed(true);
    return book->newFormat(xf);
}

// An inserted row keeps a side its neighbours above and below share, and loses one they do
// not (with its border flag when no side is left).
TEST_F(Actions, AnInsertedRowKeepsOnlyTheBordersItsNeighboursShare)
{
    const int thin = WithBottomBorder(book.get(), xlsBorder::kThin);
    const int thick = WithBottomBorder(book.get(), xlsBorder::kThick);
    for (int col : {0, 1}) {
        for (int row : {3, 4}) {
            Sheet(0)->initCell(row, col)->setFormat(thin);
        }
    }
    Sheet(0)->initCell(5, 0)->setFormat(thin);
    Sheet(0)->initCell(5, 1)->setFormat(thick);
    const xlsTRange inserted(4, 0, 4, 1);
    xlsBorderFixer fixer(Sheet(0), inserted, true);
    fixer.iterate(Sheet(0), 4, 0, 4, 1, false);
    auto bottom = [&](int col) {
        const xlsSSFormat* format = book->getFormat(Sheet(0)->getCell(4, col));
        return format->isBorderUsed() ? book->getBorder(format->getBorderIndex())->getBottomStyle() : -1;
    };
    EXPECT_EQ(bottom(0), xlsBorder::kThin);
    EXPECT_EQ(bottom(1), -1) << "thin above, thick below: no side, no border";
}

// The view listens to its book: an action's change reaches it to be shown, and a view that
// goes no longer listens.
TEST_F(Actions, AnActionsChangeReachesTheView)
{
    const int listeners = book->getBookListenerCount();
    view->updateGUI();
    ASSERT_EQ(view->getPendingChange().flags, 0);
    EXPECT_EQ(Action().setNumber(7, 2, 5), 1);
    const xlsChangeRecord& change = view->getPendingChange();
    EXPECT_NE(change.flags, 0);
    EXPECT_LE(change.row1, 7);
    EXPECT_GE(change.row2, 7);
    {
        xlsSSView second(book.get());
        EXPECT_EQ(book->getBookListenerCount(), listeners + 1);
    }
    EXPECT_EQ(book->getBookListenerCount(), listeners);
}

}  // namespace action
