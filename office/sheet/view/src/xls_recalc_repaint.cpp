// The repaint after a recalculation: the formula results a pane shows are kept before it,
// compared after it, and only the spans of rows whose shown text changed are repainted.
#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_view.h"

namespace {

bool HoldsValueOrFormula(const xlsCell* cell) { return cell != nullptr && (cell->isValue() || cell->isFormula()); }

}  // namespace

void xlsSheetPainter::saveValue(const xlsCell* cell)
{
    if (m_saveCursor == m_savedValues.size()) {
        m_savedValues.push_back(std::make_unique<xlsSaveValue>());
    }
    m_savedValues[m_saveCursor++]->value.TqCopy(cell);
}

bool xlsSheetPainter::RecalcChanged(const xlsCell* cell, bool afterRecalc, bool& text)
{
    text = false;
    if (!cell->isFormula()) {
        return false;
    }
    if (!afterRecalc) {
        saveValue(cell);
        return false;
    }
    if (m_saveCursor >= m_savedValues.size()) {
        // More results than were kept (the sheet changed between the two checks): repainting
        // is the safe answer.
        text = true;
        return true;
    }
    const xlsValue& before = m_savedValues[m_saveCursor++]->value;
    text = before.isText() || cell->isText();
    return !before.equals(cell);
}

int32_t xlsSheetPainter::NeighbourSource(const xlsRow* row, int32_t col, int32_t lastUsed, bool leftwards)
{
    // Only as far as a text could still reach the pane: as the paint's own search.
    int32_t travelled = 0;
    for (int32_t k = leftwards ? col - 1 : col + 1; k >= 0 && k <= lastUsed && travelled <= kFarthestSource;
         k += leftwards ? -1 : 1) {
        const int32_t width = m_colSizer.getSize(k);
        if (width <= 0) {
            continue;
        }
        travelled += width;
        if (HoldsValueOrFormula(row->getCell(k))) {
            return k;
        }
    }
    return -1;
}

int32_t xlsSheetPainter::AfterValueBefore(const xlsRow* row, int entry, const RecalcPane& pane)
{
    for (int c = std::min(entry, pane.lastCol + 1) - 1; c >= pane.firstCol; --c) {
        if (isValueCell(row->getCell(m_cols.getCell(c)->index))) {
            return m_cols.getCell(c)->end + 1;
        }
    }
    return pane.left;
}

int32_t xlsSheetPainter::NextValueStart(const xlsRow* row, int entry, const RecalcPane& pane)
{
    for (int c = std::max(entry + 1, pane.firstCol); c <= pane.lastCol; ++c) {
        if (isValueCell(row->getCell(m_cols.getCell(c)->index))) {
            return m_cols.getCell(c)->start;
        }
    }
    return pane.right + 1;
}

void xlsSheetPainter::CheckRecalcRow(xlsSSView* view, bool afterRecalc, int rowEntry, const RecalcPane& pane)
{
    const xlsRCListEntry* rowPlace = m_rows.getCell(rowEntry);
    const int32_t rowIndex = rowPlace->index;
    const xlsRow* row = m_sheet->getRow(rowIndex);
    const int32_t lastUsed = m_sheet->getLastColForRow(rowIndex);
    if (row == nullptr || lastUsed < 0) {
        return;
    }
    DirtySpan span;
    // One counted cell: its result kept, or its change widening the row's span. `entry` is
    // the column entry it was found from; inColumn when it lies in that column.
    auto check = [&](int32_t col, int entry, bool inColumn) {
        const xlsCell* cell = row->getCell(col);
        bool text = false;
        if (!RecalcChanged(cell, afterRecalc, text)) {
            return;
        }
        const xlsSSFormat* format = getPaintFormat(row, rowIndex, col);
        const bool acrossSelection = format != nullptr && format->getHorizontalAlignment() == kCentreAcross;
        // A number found beyond the pane cannot reach into it.
        if (!text && !acrossSelection && !inColumn) {
            return;
        }
        // Only texts, and values centred across the selection, run into their neighbours: a
        // changed number repaints its own cell.
        const bool runs = text || acrossSelection;
        const bool flowsLeft = runs && format != nullptr && FlowsLeft(format);
        const bool flowsRight = runs && format != nullptr && FlowsRight(format);
        const xlsRCListEntry* place = m_cols.getCell(entry);
        int32_t start = pane.left;
        int32_t end = pane.right + 1;
        if (inColumn) {
            start = flowsLeft ? AfterValueBefore(row, entry, pane) : place->start;
            end = flowsRight ? NextValueStart(row, entry, pane) : place->end + 1;
        } else if (col < place->index) {
            end = NextValueStart(row, entry - 1, pane);
        } else {
            start = AfterValueBefore(row, entry + 1, pane);
        }
        span.start = std::min(span.start, start);
        span.end = std::max(span.end, end);
    };
    for (int c = pane.firstCol; c <= pane.lastCol; ++c) {
        const int32_t col = m_cols.getCell(c)->index;
        if (col > lastUsed) {
            break;
        }
        if (HoldsValueOrFormula(row->getCell(col))) {
            check(col, c, true);
            continue;
        }
        if (c == pane.firstCol) {
            const int32_t source = NeighbourSource(row, col, lastUsed, true);
            if (source >= 0 && FlowsRight(getPaintFormat(row, rowIndex, source))) {
                check(source, c, false);
            }
        }
        if (c == pane.lastCol) {
            const int32_t source = NeighbourSource(row, col, lastUsed, false);
            if (source >= 0 && FlowsLeft(getPaintFormat(row, rowIndex, source))) {
                check(source, c, false);
            }
        }
    }
    if (span.start <= span.end) {
        view->invalidate(span.start, rowPlace->start, span.end - span.start + 1, rowPlace->end - rowPlace->start + 2);
    }
}

void xlsSheetPainter::checkRecalcChanges(xlsSSView* view, bool afterRecalc, bool rowsScroll, bool colsScroll)
{
    const int rowCount = m_rows.getEntryCount();
    const int colCount = m_cols.getEntryCount();
    if (rowCount <= 0 || colCount <= 0) {
        return;
    }
    if (rowsScroll && colsScroll) {
        m_saveCursor = 0;  // the first pane of a check
    }
    int firstRow = 0;
    int lastRow = rowCount - 1;
    RecalcPane pane{0, colCount - 1};
    PaneEntries(m_rows, rowsScroll, firstRow, lastRow);
    PaneEntries(m_cols, colsScroll, pane.firstCol, pane.lastCol);
    if (firstRow > lastRow || pane.firstCol > pane.lastCol) {
        return;
    }
    pane.left = m_cols.getCell(pane.firstCol)->start;
    if (colsScroll) {
        pane.left = std::max(pane.left, m_cols.getFrozenEnd() + 1);
    }
    pane.right = m_cols.getCell(pane.lastCol)->end;
    for (int r = firstRow; r <= lastRow; ++r) {
        CheckRecalcRow(view, afterRecalc, r, pane);
    }
}
