// The range a sort covers: the current region around the active cell (the block of data it
// touches, diagonally too) or the selection trimmed to its data, which the sort dialog may
// widen or replace; and the sort of that range by up to three keys.
#include <algorithm>
#include <memory>

#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"

namespace {

constexpr int kUndoSort = 0x2400000;

xlsTRange Bounding(const xlsTRange& a, const xlsTRange& b)
{
    return xlsTRange(std::min(a.getRow1(), b.getRow1()), std::min(a.getCol1(), b.getCol1()),
                     std::max(a.getRow2(), b.getRow2()), std::max(a.getCol2(), b.getCol2()));
}

// Whether the block holds a cell of an array formula of more than one cell: a sort would move
// its cells one by one, apart from the array or into each other's places.
bool HoldsArrayBlock(const xlsSheet* sheet, const xlsTRange& block)
{
    const int lastRow = std::min(block.getRow2(), sheet->getSize() - 1);
    for (int row = std::max(block.getRow1(), 0); row <= lastRow; ++row) {
        const xlsRow* cells = sheet->getRow(row);
        const int lastCol = cells != nullptr ? std::min(block.getCol2(), cells->getSize() - 1) : -1;
        for (int col = std::max(block.getCol1(), 0); col <= lastCol; ++col) {
            const xlsCell* cell = cells->getCell(col);
            int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
            if (cell != nullptr && cell->getArrayRange(&row1, &col1, &row2, &col2) && (row1 != row2 || col1 != col2)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool xlsFrame::EmptyAt(int row, int col)
{
    xlsSheet* current = sheet();
    return current == nullptr || current->getType(row, col) == 0;
}

void xlsFrame::SortLimits(xlsTRange& limits)
{
    xlsRCList* rows = getRCList(1);
    xlsRCList* cols = getRCList(0);
    if (rows == nullptr || cols == nullptr) {
        limits.set(0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol);
        return;
    }
    limits.set(rows->getMinRC(), cols->getMinRC(), rows->getMaxRC(), cols->getMaxRC());
}

// One growth step of the region: each side walked outwards over cells that are not empty,
// from every row or column of the region and the one beside each of its ends.
int xlsFrame::GrowRegion(xlsTRange& region, const xlsTRange& limits)
{
    xlsSheet* current = sheet();
    auto mergedEndsAt = [&](int row, int col, bool rows) {
        const xlsMergedCells* merged = current->getMergedCells(row, col);
        return merged != nullptr &&
               (rows ? merged->getRow2() == limits.getRow2() : merged->getCol2() == limits.getCol2());
    };
    const xlsTRange before = region;
    int top = region.getRow1();
    for (int col = region.getCol1() - 1; col <= region.getCol2() + 1 && top > limits.getRow1(); ++col) {
        if (col < limits.getCol1() || col > limits.getCol2()) {
            continue;
        }
        int row = region.getRow1();
        while (row - 1 >= limits.getRow1() && !EmptyAt(row - 1, col)) {
            --row;
        }
        top = std::min(top, row);
    }
    int bottom = region.getRow2();
    for (int col = region.getCol1() - 1; col <= region.getCol2() + 1 && bottom < limits.getRow2(); ++col) {
        if (col < limits.getCol1() || col > limits.getCol2()) {
            continue;
        }
        int row = region.getRow2();
        while (row + 1 <= limits.getRow2() && !EmptyAt(row + 1, col) && !mergedEndsAt(row + 1, col, true)) {
            ++row;
        }
        bottom = std::max(bottom, row);
    }
    region.setRows(top, bottom);
    int left = region.getCol1();
    for (int row = region.getRow1() - 1; row <= region.getRow2() + 1 && left > limits.getCol1(); ++row) {
        if (row < limits.getRow1() || row > limits.getRow2()) {
            continue;
        }
        int col = region.getCol1();
        while (col - 1 >= limits.getCol1() && !EmptyAt(row, col - 1)) {
            --col;
        }
        left = std::min(left, col);
    }
    int right = region.getCol2();
    for (int row = region.getRow1() - 1; row <= region.getRow2() + 1 && right < limits.getCol2(); ++row) {
        if (row < limits.getRow1() || row > limits.getRow2()) {
            continue;
        }
        int col = region.getCol2();
        while (col + 1 <= limits.getCol2() && !EmptyAt(row, col + 1) && !mergedEndsAt(row, col + 1, false)) {
            ++col;
        }
        right = std::max(right, col);
    }
    region.setCols(left, right);
    return region.equals(before) ? 0 : 1;
}

int xlsFrame::GetSortExtent(xlsTRange& range, int row, int col, char oneStep)
{
    xlsTRange limits;
    SortLimits(limits);
    if (sheet() == nullptr || !limits.contains(row, col) ||
        (range.getRow1() < row && row < range.getRow2() && range.getCol1() < col && col < range.getCol2())) {
        return 0;
    }
    xlsTRange region(row, col);
    for (;;) {
        const int grew = GrowRegion(region, limits);
        region = Bounding(region, range);
        if (oneStep != 0) {
            range = region;
            return 1;
        }
        if (grew == 0) {
            break;
        }
    }
    xlsTRange result = Bounding(region, range);
    // An empty cell at the region's edge whose row (column) inside it is empty is no data.
    if (result.contains(row, col) && EmptyAt(row, col)) {
        // Whether the cell's row (alongRow) or column is empty across the result.
        auto lineEmpty = [&](bool alongRow) {
            const int first = alongRow ? result.getCol1() : result.getRow1();
            const int last = alongRow ? result.getCol2() : result.getRow2();
            for (int i = first; i <= last; ++i) {
                if (!(alongRow ? EmptyAt(row, i) : EmptyAt(i, col))) {
                    return false;
                }
            }
            return true;
        };
        if (lineEmpty(true)) {
            if (row == result.getRow1()) {
                result.setRow1(row + 1);
            } else if (row == result.getRow2()) {
                result.setRow2(row - 1);
            }
        }
        if (lineEmpty(false)) {
            if (col == result.getCol1()) {
                result.setCol1(col + 1);
            } else if (col == result.getCol2()) {
                result.setCol2(col - 1);
            }
        }
    }
    if (result.isInvalid() || result.getRow2() < result.getRow1() || result.getCol2() < result.getCol1() ||
        range.contains(result)) {
        return 0;
    }
    range = result;
    return 1;
}

void xlsFrame::TrimToData(xlsTRange& range, const xlsTRange& limits)
{
    xlsSheet* current = sheet();
    range.setRow2(std::min(range.getRow2(), limits.getRow2()));
    range.setCol2(std::min(range.getCol2(), limits.getCol2()));
    int firstRow = -1;
    int lastRow = -1;
    int firstCol = xlsSheet::kLastCol + 1;
    int lastCol = -1;
    const int rowsEnd = std::min(range.getRow2(), current->getSize() - 1);
    for (int row = std::max(range.getRow1(), 0); row <= rowsEnd; ++row) {
        const xlsRow* cells = current->getRow(row);
        const int colsEnd = cells != nullptr ? std::min(range.getCol2(), cells->getSize() - 1) : -1;
        for (int col = std::max(range.getCol1(), 0); col <= colsEnd; ++col) {
            if (!EmptyAt(row, col)) {
                firstRow = firstRow < 0 ? row : firstRow;
                lastRow = row;
                firstCol = std::min(firstCol, col);
                lastCol = std::max(lastCol, col);
            }
        }
    }
    if (firstRow < 0) {
        range.set(-1, -1, -1, -1);
        return;
    }
    // Only a selection of whole rows gives up its first columns: they are the sheet's start.
    range.set(firstRow, range.isWholeRows() ? firstCol : range.getCol1(), lastRow, lastCol);
}

int xlsFrame::GetSortRange(_tagFENNIKRANGE* out, char grow)
{
    const xlsSelection* selection = CommandSelection();
    xlsRCList* rows = getRCList(1);
    xlsRCList* cols = getRCList(0);
    if (out == nullptr || selection == nullptr || rows == nullptr || cols == nullptr) {
        return 0;
    }
    const xlsTRange s = selection->getRangeCount() > 0
                            ? selection->getRange(0)
                            : xlsTRange(selection->getActiveRow(), selection->getActiveCol());
    if (s.getRow1() > rows->getLastRC() || s.getCol1() > cols->getLastRC()) {
        return 0;
    }
    xlsTRange limits;
    SortLimits(limits);
    const xlsMergedCells* merged = sheet()->getMergedCells(s.getRow1(), s.getCol1());
    xlsTRange range = s;
    bool found = false;
    if (s.isSingleCell() || (merged != nullptr && merged->equals(s))) {
        xlsTRange seed = merged != nullptr ? xlsTRange(*merged) : s;
        if (EmptyAt(seed.getRow1(), seed.getCol1())) {
            seed.set(limits.getRow2() + 1, limits.getCol2() + 1, -1, -1);
        }
        found = GetSortExtent(seed, s.getRow1(), s.getCol1(), 0) == 1;
        range = seed;
    } else {
        TrimToData(range, limits);
        found = range.getRow1() >= 0;
        if (found && grow != 0) {
            xlsTRange grown = range;
            for (int row = range.getRow1(); row <= range.getRow2(); ++row) {
                for (int col = range.getCol2(); col >= range.getCol1(); --col) {
                    GetSortExtent(grown, row, col, 0);
                }
            }
            range = grown;
        }
    }
    if (!found) {
        m_sortRange.reset();
        return 0;
    }
    if (m_sortRange == nullptr) {
        m_sortRange = std::make_unique<xlsTRange>();
    }
    *m_sortRange = range;
    *out = {range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2()};
    return 1;
}

int xlsFrame::CanExtendSortRange()
{
    const xlsSelection* selection = CommandSelection();
    xlsRCList* rows = getRCList(1);
    xlsRCList* cols = getRCList(0);
    xlsSheet* current = sheet();
    if (selection == nullptr || rows == nullptr || cols == nullptr || current == nullptr ||
        selection->getRangeCount() == 0) {
        return 0;
    }
    const xlsTRange s = selection->getRange(0);
    if (s.getRow1() > rows->getLastRC() || s.getCol1() > cols->getLastRC() || s.isSingleCell()) {
        return 0;
    }
    // Cells past the data and the one row and column beside it touch nothing.
    const int lastRow = std::min(s.getRow2(), current->getSize());
    xlsTRange copy = s;
    for (int row = s.getRow1(); row <= lastRow; ++row) {
        const xlsRow* cells = current->getRow(row);
        const int width =
            std::max(cells != nullptr ? cells->getSize() : 0,
                     row > 0 && current->getRow(row - 1) != nullptr ? current->getRow(row - 1)->getSize() : 0);
        const int lastCol = std::min(s.getCol2(), width);
        // Every edge cell is looked at (inner ones answer at once): data touching the
        // selection anywhere along its edge counts, not only beside its first cell.
        for (int col = s.getCol1(); col <= lastCol; ++col) {
            if (GetSortExtent(copy, row, col, 1) == 1 && !s.contains(copy)) {
                return 1;
            }
        }
    }
    return 0;
}

int xlsFrame::SetSortRange(_tagFENNIKRANGE* range)
{
    xlsTRange limits;
    SortLimits(limits);
    if (range == nullptr || m_sortRange == nullptr || range->row1 < 0 || range->col1 < 0 ||
        range->row2 > limits.getRow2() || range->col2 > limits.getCol2() || range->row2 < range->row1 ||
        range->col2 < range->col1) {
        return 0;
    }
    m_sortRange->set(range->row1, range->col1, range->row2, range->col2);
    return 1;
}

int xlsFrame::OnSort(bool flag, int key1, int key2, int key3)
{
    if (SheetProtected()) {
        return kProtected;
    }
    xlsSheet* current = sheet();
    if (m_sheetController == nullptr || m_sortRange == nullptr || current == nullptr || m_jBook == nullptr) {
        return 0;
    }
    for (int i = 0; i < current->getMergeCellSize(); ++i) {
        if (current->getMergedCells(i)->IsIntersect(*m_sortRange)) {
            return kMergedInSortRange;
        }
    }
    if (HoldsArrayBlock(current, *m_sortRange)) {
        return xlsAction::kArrayInTheWay;
    }
    const Record record = beginRecord(kUndoSort);
    if (record == Record::kRefused) {
        return kNoMemory;
    }
    const xlsTRange& r = *m_sortRange;
    const int result = m_jBook->sort3(r.getRow1(), r.getCol1(), r.getRow2(), r.getCol2(), flag, key1, key2, key3);
    if (result != 1 && record == Record::kKept) {
        DropNewestEdit();
    }
    AfterCommand(result == 1);
    return result;
}
