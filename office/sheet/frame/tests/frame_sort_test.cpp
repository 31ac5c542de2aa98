// The sort range found from the active cell or the selection, changed by the dialog, and
// the sort through the frame with its refusals.
#include <gtest/gtest.h>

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

}  // namespace frame_cell_edit
