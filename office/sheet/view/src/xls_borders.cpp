// Gridlines under everything and the cells' borders over the fills and texts of a pane, row
// by row, so a border drawn later covers the one drawn before it on a shared line; text
// that overflows hides the vertical sides it crosses.
#include <algorithm>
#include <vector>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetview/xls_sheet_painter.h"

bool xlsSheetPainter::paintGridLines(int32_t left, int32_t top, int32_t right, int32_t bottom, int firstRowEntry,
                                     int lastRowEntry, int firstColEntry, int lastColEntry)
{
    if (firstRowEntry < 0 || firstColEntry < 0 || lastRowEntry < firstRowEntry || lastColEntry < firstColEntry) {
        return false;
    }
    if (m_dc->narrowClip({left, top, right, bottom}) == 2) {
        m_dc->restoreClip();
        return false;
    }
    for (int c = firstColEntry; c <= lastColEntry; ++c) {
        const xlsRCListEntry* entry = m_cols.getCell(c);
        m_dc->fillWithColor(entry->end, top, 1, bottom - top + 1, entry->marker != 0 ? 0 : kGridColour);
    }
    // A row's line shows where it crosses any column's, the last one's too: which column is
    // last changes as the sheet scrolls, and a crossing moved with the frame must look as it
    // would painted anew.
    for (int r = firstRowEntry; r <= lastRowEntry; ++r) {
        const xlsRCListEntry* entry = m_rows.getCell(r);
        int32_t width = right - left + 1;
        m_dc->fillWithColor(left, entry->end, width, 1, entry->marker != 0 ? 0 : kGridColour);
    }
    const xlsRCListEntry* lastCol = m_cols.getCell(lastColEntry);
    const xlsRCListEntry* lastRow = m_rows.getCell(lastRowEntry);
    if (lastCol->marker != 0 && lastRow->marker == 0) {
        m_dc->fillWithColor(lastCol->end, lastRow->end, 1, 1, 0);
    }
    m_dc->restoreClip();
    return true;
}

void xlsSheetPainter::DrawBorderOf(const xlsSSFormat* format, const xlsPixelRect& rect, bool drawLeft, bool drawRight)
{
    const xlsBorder* border = format != nullptr ? m_book->getBorder(format->getBorderIndex()) : nullptr;
    if (border == nullptr || !border->isAnythingToDraw()) {
        return;
    }
    // Sides lie on the gridlines: the one before the cell's first pixel, and its last.
    m_dc->setCellPens(true);
    border->draw(m_dc, rect.left - 1, rect.top - 1, rect.right - 1, rect.bottom - 1, drawLeft, drawRight);
    m_dc->setCellPens(false);
}

void xlsSheetPainter::paintBorder(int rowEntry, int lastRowEntry, int firstColEntry, int lastColEntry)
{
    const xlsRCListEntry* rowInfo = m_rows.getCell(rowEntry);
    int32_t row = rowInfo->index;
    const xlsRow* rowObject = m_sheet->getRow(row);
    // Where overflowing texts run: each column entry's first and last entry of its text.
    std::vector<std::pair<int, int>> spans;
    for (int c = firstColEntry; c <= lastColEntry && rowObject != nullptr; ++c) {
        int32_t col = m_cols.getCell(c)->index;
        const xlsCell* cell = rowObject->getCell(col);
        if (!isValueCell(cell) || getMergedCells(row, col) != nullptr) {
            continue;
        }
        xlsPixelRect rect = CellRect(rowEntry, c);
        CellText text = LayoutText(cell, getPaintFormat(rowObject, row, col), rect);
        deselectFont();
        if (text.present && text.overflows && (text.left < rect.left || text.right > rect.right)) {
            spans.emplace_back(OverflowStart(row, rowObject, c, firstColEntry, text.left),
                               OverflowEnd(row, rowObject, c, lastColEntry, text.right));
        }
    }
    for (int c = firstColEntry; c <= lastColEntry; ++c) {
        int32_t col = m_cols.getCell(c)->index;
        if (const xlsMergedCells* range = getMergedCells(row, col)) {
            // Drawn once, at the range's last row and column among the painted ones: a
            // range that runs on below them is drawn here too, or its sides through the
            // painted rows would be missing.
            bool lastRow = rowEntry == lastRowEntry || rowEntry + 1 >= m_rows.getEntryCount() ||
                           m_rows.getCell(rowEntry + 1)->index > range->getRow2();
            bool lastCol = c == lastColEntry || m_cols.getCell(c + 1)->index > range->getCol2();
            if (lastRow && lastCol) {
                xlsPixelRect rect = MergedRect(*range, rowEntry, c);
                DrawBorderOf(getPaintFormat(m_sheet->getRow(range->getRow1()), range->getRow1(), range->getCol1()),
                             rect, true, true);
            }
            continue;
        }
        bool drawLeft = true;
        bool drawRight = true;
        for (const auto& [first, last] : spans) {
            drawLeft = drawLeft && !(c > first && c <= last);
            drawRight = drawRight && !(c >= first && c < last);
        }
        DrawBorderOf(getPaintFormat(rowObject, row, col), CellRect(rowEntry, c), drawLeft, drawRight);
    }
    if (firstColEntry <= lastColEntry) {
        paintBorderFromLeft(rowInfo->start, rowInfo->end, row, rowObject, firstColEntry);
    }
    if (firstColEntry <= lastColEntry) {
        paintBorderFromRight(rowInfo->start, rowInfo->end, row, rowObject, lastColEntry);
    }
}

int32_t xlsSheetPainter::SizeBetween(xlsSizer& sizer, int32_t first, int32_t last)
{
    int64_t pixels = 0;
    for (int32_t i = first; i <= last;) {
        const int32_t runEnd = std::min(std::max(sizer.getRunEnd(i), i), last);
        pixels += static_cast<int64_t>(sizer.getSize(i)) * (runEnd - i + 1);
        i = runEnd + 1;
    }
    return static_cast<int32_t>(std::min<int64_t>(pixels, INT32_MAX));
}

xlsPixelRect xlsSheetPainter::checkMergedCells(const xlsTRange& range, int32_t row, int32_t col,
                                               const xlsPixelRect& cell)
{
    xlsPixelRect rect = cell;
    rect.top -= SizeBetween(m_rowSizer, range.getRow1(), row - 1);
    rect.bottom += SizeBetween(m_rowSizer, row + 1, range.getRow2());
    rect.left -= SizeBetween(m_colSizer, range.getCol1(), col - 1);
    rect.right += SizeBetween(m_colSizer, col + 1, range.getCol2());
    return rect;
}

int xlsSheetPainter::checkMergedCells(const xlsTRange& range, int32_t row, int32_t top, int32_t bottom, int colEntry,
                                      int lastColEntry, xlsPixelRect& rect)
{
    const xlsRCListEntry* column = m_cols.getCell(colEntry);
    rect = checkMergedCells(range, row, column->index, {column->start, top, column->end, bottom});
    int last = colEntry;
    while (last < lastColEntry && m_cols.getCell(last + 1)->index <= range.getCol2() &&
           m_cols.getCell(last + 1)->index > m_cols.getCell(last)->index) {
        ++last;
    }
    return last;
}

void xlsSheetPainter::SideOfNeighbour(int32_t top, int32_t bottom, int32_t row, const xlsRow* rowObject, int32_t col,
                                      int32_t left, int32_t right, bool itsRightSide)
{
    if (const xlsMergedCells* range = getMergedCells(row, col)) {
        // A range reaching into the painted columns is drawn with them; one wholly beside
        // them still lays its side on their edge.
        const bool beside = itsRightSide ? range->getCol2() <= col : range->getCol1() >= col;
        if (beside) {
            DrawBorderOf(getPaintFormat(m_sheet->getRow(range->getRow1()), range->getRow1(), range->getCol1()),
                         checkMergedCells(*range, row, col, {left, top, right, bottom}), true, true);
        }
        return;
    }
    DrawBorderOf(getPaintFormat(rowObject, row, col), {left, top, right, bottom}, !itsRightSide, itsRightSide);
}

void xlsSheetPainter::paintBorderFromLeft(int32_t top, int32_t bottom, int32_t row, const xlsRow* rowObject,
                                          int firstColEntry)
{
    // The column before the first painted one: only its right side, which is the first
    // painted cell's left edge. By index, not by entry: beside the frozen columns the entry
    // before may be a frozen one, which a scrolled sheet does not put there.
    const xlsRCListEntry* first = m_cols.getCell(firstColEntry);
    int32_t col = first->index - 1;
    while (col >= 0 && m_colSizer.getSize(col) == 0) {
        --col;
    }
    // A first cell with a value keeps its own left side.
    if (col < 0 || isValueCell(rowObject != nullptr ? rowObject->getCell(first->index) : nullptr)) {
        return;
    }
    int32_t width = m_colSizer.getSize(col);
    SideOfNeighbour(top, bottom, row, rowObject, col, first->start - width, first->start - 1, true);
}

void xlsSheetPainter::paintBorderFromRight(int32_t top, int32_t bottom, int32_t row, const xlsRow* rowObject,
                                           int lastColEntry)
{
    // The column after the last painted one: only its left side, which lies on the last
    // painted cell's right edge and covers it, as the cell after always does. By index: after
    // the frozen columns the next entry is whichever column scrolled there, and the frozen
    // pane would change with every scroll.
    const xlsRCListEntry* last = m_cols.getCell(lastColEntry);
    int32_t col = last->index + 1;
    while (col <= xlsTRange::kLastCol && m_colSizer.getSize(col) == 0) {
        ++col;
    }
    if (col > xlsTRange::kLastCol) {
        return;
    }
    SideOfNeighbour(top, bottom, row, rowObject, col, last->end + 1, last->end + m_colSizer.getSize(col), false);
}

void xlsSheetPainter::NeighbourRowBorders(int32_t row, int32_t top, int32_t bottom, int firstColEntry, int lastColEntry,
                                          int32_t paintedRow)
{
    const xlsRow* rowObject = m_sheet->getRow(row);
    for (int c = firstColEntry; c <= lastColEntry; ++c) {
        const xlsRCListEntry* column = m_cols.getCell(c);
        const xlsMergedCells* range = getMergedCells(row, column->index);
        if (range == nullptr) {
            DrawBorderOf(getPaintFormat(rowObject, row, column->index), {column->start, top, column->end, bottom}, true,
                         true);
            continue;
        }
        xlsPixelRect rect;
        const int last = checkMergedCells(*range, row, top, bottom, c, lastColEntry, rect);
        if (paintedRow < range->getRow1() || paintedRow > range->getRow2()) {
            DrawBorderOf(getPaintFormat(m_sheet->getRow(range->getRow1()), range->getRow1(), range->getCol1()), rect,
                         true, true);
        }
        c = last;
    }
}

void xlsSheetPainter::paintBorderFromAbove(int firstRowEntry, int firstColEntry, int lastColEntry, bool)
{
    const xlsRCListEntry* first = m_rows.getCell(firstRowEntry);
    int32_t row = first->index - 1;
    while (row >= 0 && m_rowSizer.getSize(row) == 0) {
        --row;
    }
    if (row >= 0) {
        NeighbourRowBorders(row, first->start - m_rowSizer.getSize(row), first->start - 1, firstColEntry, lastColEntry,
                            first->index);
    }
}

void xlsSheetPainter::paintBorderFromBelow(int lastRowEntry, int firstColEntry, int lastColEntry, bool)
{
    const xlsRCListEntry* last = m_rows.getCell(lastRowEntry);
    if (last->end >= m_bounds.bottom) {
        return;
    }
    int32_t row = last->index + 1;
    while (row <= xlsTRange::kLastRow && m_rowSizer.getSize(row) == 0) {
        ++row;
    }
    if (row <= xlsTRange::kLastRow) {
        NeighbourRowBorders(row, last->end + 1, last->end + m_rowSizer.getSize(row), firstColEntry, lastColEntry,
                            last->index);
    }
}
