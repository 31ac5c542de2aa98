// Moving the active cell and the selection's extent, the selection filled with one value
// (Ctrl+Enter) and cleared (Delete).
#include <memory>

#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_value.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"

namespace {

// One step out of a merged range along one axis: the offset that leaves it when extending,
// and the place to step from when not.
void LeaveMerged(int32_t& offset, int32_t& at, int32_t first, int32_t last, bool extend)
{
    if (offset != 1 && offset != -1) {
        return;
    }
    if (extend) {
        offset = offset == 1 ? last - at + 1 : first - at - 1;
    } else {
        at = offset == 1 ? last : first;
    }
}

}  // namespace

void xlsSSController::checkMergedCells(int32_t& rows, int32_t& cols, bool extend, xlsTCell& cell) const
{
    const xlsSheet* on = getSheet();
    if (on == nullptr) {
        return;
    }
    if (const xlsMergedCells* merged = on->getMergedCells(cell.m_row, cell.m_col)) {
        LeaveMerged(rows, cell.m_row, merged->getRow1(), merged->getRow2(), extend);
        LeaveMerged(cols, cell.m_col, merged->getCol1(), merged->getCol2(), extend);
    }
    if (!extend) {
        return;
    }
    if (const xlsMergedCells* target = on->getMergedCells(cell.m_row + rows, cell.m_col + cols)) {
        if (rows == 1 || rows == -1) {
            rows = rows * (target->getNrRows() + 1);
        }
        if (cols == 1 || cols == -1) {
            cols = cols * (target->getNrCols() + 1);
        }
    }
}

void xlsSSController::moveActiveCellRelative(int32_t rows, int32_t cols, bool extend)
{
    const xlsSelection* selection = getSelection();
    if (selection == nullptr) {
        return;
    }
    // A key that ended the edit before the move has saved the state already.
    if (isEditing()) {
        saveStateForAutoFill();
    }
    xlsTCell cell =
        extend ? selection->getExtendCorner() : xlsTCell(selection->getActiveRow(), selection->getActiveCol());
    checkMergedCells(rows, cols, extend, cell);
    const int32_t row = static_cast<int32_t>(std::clamp<int64_t>(int64_t{cell.m_row} + rows, 0, xlsTRange::kLastRow));
    const int32_t col = static_cast<int32_t>(std::clamp<int64_t>(int64_t{cell.m_col} + cols, 0, xlsTRange::kLastCol));
    moveActiveCellAbsolute(row, col, extend, false);
    checkForAutoFill();
}

void xlsSSController::SetSelection(const xlsTRange& range, const xlsTCell& active, bool noScroll)
{
    xlsSelection* selection = getSelection();
    selection->setSelection(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), active.m_row,
                            active.m_col);
    if (!noScroll) {
        m_view->showCell(active.m_row, active.m_col);
    }
    m_view->SetSelectionInvalid();
    eatSelectionChanged();
}

void xlsSSController::moveActiveCellAbsolute(int32_t row, int32_t col, bool extend, bool noScroll)
{
    const xlsSelection* selection = getSelection();
    if (selection == nullptr) {
        return;
    }
    const xlsTCell from =
        extend ? selection->getExtendCorner() : xlsTCell(selection->getActiveRow(), selection->getActiveCol());
    if (xlsSheetPainter* cells = painter()) {
        // From the travelling cell to the target, and on past a hidden target.
        row = cells->getRowList().findVisibleRC(from.m_row, row);
        col = cells->getColList().findVisibleRC(from.m_col, col);
    }
    if (extend) {
        moveCurExtent(row, col, noScroll);
    } else {
        SetSelection(xlsTRange(row, col, row, col), xlsTCell(row, col), noScroll);
    }
}

void xlsSSController::moveCurExtent(int32_t row, int32_t col, bool noScroll)
{
    xlsSelection* selection = getSelection();
    if (selection == nullptr || selection->getExtendCorner() == xlsTCell(row, col)) {
        return;
    }
    const xlsTCell before = selection->getExtendCorner();
    selection->extend(row, col);
    if (!noScroll) {
        // The changed coordinate with the active cell's other one.
        if (before.m_row != row) {
            m_view->showCell(row, selection->getActiveCol());
        } else {
            m_view->showCell(selection->getActiveRow(), col);
        }
    }
    m_view->SetSelectionInvalid();
    eatSelectionChanged();
}

void xlsSSController::advanceActiveCell(bool alongRow, bool backward)
{
    xlsSelection* selection = getSelection();
    if (selection == nullptr) {
        return;
    }
    selection->advanceActiveCell(alongRow, backward);
    m_view->showActiveCell();
    m_view->SetSelectionInvalid();
}

void xlsSSController::advanceActiveCell(int16_t type)
{
    m_advanceType = kAdvanceDefault;
    switch (type) {
        case kAdvanceDefault:
        case kAdvanceDown: advanceActiveCell(false, false); break;
        case kAdvanceRight: advanceActiveCell(true, false); break;
        case kAdvanceUp: advanceActiveCell(false, true); break;
        case kAdvanceLeft: advanceActiveCell(true, true); break;
        default: break;
    }
}

bool xlsSSController::scroll(bool vertical, int kind, int32_t amount, bool)
{
    return m_view != nullptr && m_view->scroll(vertical, kind, amount, true);
}

void xlsSSController::fillValueRange(int32_t row, int32_t col)
{
    xlsSheet* on = getSheet();
    const xlsSelection* selection = getSelection();
    const xlsCell* source = on != nullptr ? on->getCell(row, col) : nullptr;
    if (on == nullptr || on->isProtected() || source == nullptr || selection == nullptr ||
        selection->getRangeCount() == 0) {
        return;
    }
    if (source->isFormula()) {
        on->getBook()->checkRecalc();
    }
    const bool number = source->isNumber();
    const double value = number ? source->getNumber() : 0;
    const BString text = number ? BString() : on->getFormattedText(row, col);
    if (!number && text.isEmpty()) {
        return;
    }
    const xlsTRange range = selection->getRange();
    if (range.isWholeRows() || range.isWholeCols() ||
        beginRecord(nullptr, getSelection(), kUndoFill) == Record::kRefused) {
        return;
    }
    for (int32_t r = range.getRow1(); r <= range.getRow2(); ++r) {
        for (int32_t c = range.getCol1(); c <= range.getCol2(); ++c) {
            if (number) {
                on->setNumber(r, c, value);
            } else {
                on->setText(r, c, text);
            }
        }
    }
}

void xlsSSController::editClear(int kind, int lockFlags)
{
    xlsSelection* selection = getSelection();
    if (kind < 1 || kind > 3 || selection == nullptr) {
        return;
    }
    const std::vector<xlsSheet*> sheets = getSelectedSheets();
    for (int i = 0; i < selection->getRangeCount(); ++i) {
        const xlsTRange& range = selection->getRange(i);
        for (xlsSheet* each : sheets) {
            if (lockFlags != 0 &&
                each->checkLocked(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), lockFlags)) {
                return;
            }
        }
    }
    const bool objects = selection->getObjectCount() > 0;
    if (kind == 3) {
        while (selection->getObjectCount() > 0) {
            xlsGRObject* object = selection->getObject(0);
            selection->clearObj(object);
            getSheet()->deleteGRObject(object);
        }
    }
    for (int i = 0; i < selection->getRangeCount(); ++i) {
        const xlsTRange& range = selection->getRange(i);
        for (xlsSheet* each : sheets) {
            each->clear(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), false, 0, kind, true);
        }
    }
    if (objects) {
        const xlsTCell anchor = selection->getAnchor();
        const xlsTCell extend = selection->getExtendCorner();
        selection->setSelection(std::min(anchor.m_row, extend.m_row), std::min(anchor.m_col, extend.m_col),
                                std::max(anchor.m_row, extend.m_row), std::max(anchor.m_col, extend.m_col),
                                selection->getActiveRow(), selection->getActiveCol());
    }
    m_view->SetSelectionInvalid();
}
