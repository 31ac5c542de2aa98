// The sort range found from the active cell or the selection, changed by the dialog, and
// the sort through the frame with its refusals.
#include <gtest/gtest.h>

#include "book_text.h"
#include "cell_edit_frame_fixture.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetview/xls_undo.h"

namespace frame_cell_edit {

class FrameSort : public FrameCellEdit {
protected:
    // A1:C5 full of numbers, counting down.
    void Table()
    {
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                Sheet()->setNumber(row, col, 100 - 10 * row - col);
            }
        }
    }
    static bool Is(const _tagFENNIKRANGE& r, int row1, int col1, int row2, int col2)
    {
        return r.row1 == row1 && r.col1 == col1 && r.row2 == row2 && r.col2 == col2;
    }
    int Edits() { return frame->getUndoManager()->getEditCount(); }
};

TEST_F(FrameSort, TheRegionAroundTheActiveCell)
{
    Table();
    _tagFENNIKRANGE range{};
    Select(2, 1);  // B3
    ASSERT_EQ(frame->GetSortRange(&range, 0), 1);
    EXPECT_TRUE(Is(range, 0, 0, 4, 2));
    // D6 only touches C5 at its corner: the region without row 6 and column D.
    Select(5, 3);
    range = {};
    ASSERT_EQ(frame->GetSortRange(&range, 0), 1);
    EXPECT_TRUE(Is(range, 0, 0, 4, 2));
    ASSERT_NE(frame->getSortRange(), nullptr);
    EXPECT_TRUE(frame->getSortRange()->equals(xlsTRange(0, 0, 4, 2)));
    // Far from any data there is nothing to sort.
    Select(10, 5);
    EXPECT_EQ(frame->GetSortRange(&range, 0), 0);
    EXPECT_EQ(frame->getSortRange(), nullptr);
    EXPECT_EQ(frame->GetSortRange(nullptr, 0), 0);
}

TEST_F(FrameSort, ASelectionIsTrimmedToItsData)
{
    for (int row = 0; row < 5; ++row) {
        Sheet()->setNumber(row, 0, row);
        Sheet()->setNumber(row, 1, row);
    }
    Selection().setSelection(0, 0, 9, 2, 0, 0);  // A1:C10
    _tagFENNIKRANGE range{};
    ASSERT_EQ(frame->GetSortRange(&range, 0), 1);
    EXPECT_TRUE(Is(range, 0, 0, 4, 1));
    EXPECT_EQ(frame->CanExtendSortRange(), 0);
    Sheet()->setNumber(2, 3, 1);  // D3 lies beside the selection, though not beside its data
    EXPECT_EQ(frame->CanExtendSortRange(), 1);
    Selection().setSelection(0, 0, 1, 0, 0, 0);
    ASSERT_EQ(frame->GetSortRange(&range, 1), 1);
    EXPECT_TRUE(Is(range, 0, 0, 4, 1)) << range.row1 << range.col1 << range.row2 << range.col2;
}

TEST_F(FrameSort, TheDialogsRangeIsChecked)
{
    Table();
    _tagFENNIKRANGE range{0, 0, 2, 2};
    EXPECT_EQ(frame->SetSortRange(&range), 0) << "no range was found before";
    Select(0, 0);
    ASSERT_EQ(frame->GetSortRange(&range, 0), 1);
    const _tagFENNIKRANGE bad[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {3, 0, 2, 2}, {0, 2, 2, 1}, {0, 0, 1048576, 2}};
    for (_tagFENNIKRANGE b : bad) {
        EXPECT_EQ(frame->SetSortRange(&b), 0);
    }
    EXPECT_EQ(frame->SetSortRange(nullptr), 0);
    _tagFENNIKRANGE good{1, 0, 3, 2};
    ASSERT_EQ(frame->SetSortRange(&good), 1);
    EXPECT_TRUE(frame->getSortRange()->equals(xlsTRange(1, 0, 3, 2)));
}

TEST_F(FrameSort, SortsTheRangeAndRefusesMergedCells)
{
    Table();
    Select(0, 0);
    _tagFENNIKRANGE range{};
    ASSERT_EQ(frame->GetSortRange(&range, 0), 1);
    EXPECT_EQ(frame->OnSort(true, 0, 0, 0), 0);
    ASSERT_EQ(frame->OnSort(true, 1, 0, 0), 1);
    EXPECT_EQ(Entry(0, 0), "60");
    EXPECT_EQ(Entry(0, 2), "58");
    EXPECT_EQ(Entry(4, 0), "100");
    ASSERT_EQ(frame->OnSort(true, -3, 1, 0), 1);
    EXPECT_EQ(Entry(0, 0), "100");
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Entry(0, 0), "60");

    Sheet()->addMergeCell(new xlsMergedCells(1, 1, 2, 1));
    const int before = Edits();
    EXPECT_EQ(frame->OnSort(true, 1, 0, 0), xlsFrame::kMergedInSortRange);
    EXPECT_EQ(Edits(), before);
    Sheet()->setEnableProtection(true, false);
    EXPECT_EQ(frame->OnSort(true, 1, 0, 0), xlsFrame::kProtected);
}

// A sort moves cells one by one: an array formula of several cells in the range would have
// its cells moved apart (out of its block, or into each other's places) and is refused with
// nothing recorded, as merged cells are; an array of one cell moves as any formula does.
TEST_F(FrameSort, ASortThatWouldMoveAnArrayFormulasCellsIsRefused)
{
    struct Case {
        const char* what;
        int row1, col1, row2, col2;  // the array's block
        bool byRows;                 // rows reordered (column keys)
        int result;
    };
    const Case cases[] = {
        {"an array over some of the rows", 0, 0, 1, 0, true, xlsAction::kArrayInTheWay},
        {"an array over every row", 0, 0, 2, 0, true, xlsAction::kArrayInTheWay},
        {"an array across the columns", 0, 0, 0, 1, false, xlsAction::kArrayInTheWay},
        {"an array of one cell", 1, 0, 1, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet()->clearRange(0, 0, 10, 10, 3);
        for (int i = 0; i < 3; ++i) {
            Sheet()->setNumber(i, 1, 3 - i);
            Sheet()->setNumber(2, i, 3 - i);
        }
        Sheet()->setNumber(1, 2, 7);
        ASSERT_EQ(
            controller->getAction()->enterArrayFormula(nullptr, c.row1, c.col1, c.row2, c.col2, BString("=C2*10")), 1);
        Selection().setSelection(0, 0, 2, 2, 0, 0);
        _tagFENNIKRANGE range{};
        ASSERT_EQ(frame->GetSortRange(&range, 0), 1);
        ASSERT_TRUE(Is(range, 0, 0, 2, 2));
        const std::string before = book_text::DumpBookWithEntries(frame->book());
        const int edits = Edits();
        EXPECT_EQ(frame->OnSort(c.byRows, c.byRows ? 2 : 3, 0, 0), c.result);
        if (c.result != 1) {
            EXPECT_EQ(book_text::DumpBookWithEntries(frame->book()), before);
            EXPECT_EQ(Edits(), edits);
        } else {
            EXPECT_EQ(Edits(), edits + 1);
        }
    }
}

}  // namespace frame_cell_edit
