// Shifting the selected range by dragging its border, or copying it with Control held: the
// selection follows the pointer, and the release moves (or copies) the cells through the
// action object, clearing what the range lands on outside where it came from.
#include <algorithm>
#include <memory>

#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_mousers.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"

namespace {

bool OnOutermostPixels(const xlsPixelRect& rect, int32_t x, int32_t y)
{
    const bool inside = x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
    return inside && (x == rect.left || x == rect.right || y == rect.top || y == rect.bottom);
}

xlsTCell Shifted(const xlsTCell& cell, int32_t rows, int32_t cols) { return {cell.m_row + rows, cell.m_col + cols}; }

}  // namespace

bool xlsMoveMouser::hit()
{
    xlsSSController* controller = sheetController();
    xlsSheetViewInfo* info = controller->getSheetViewInfo();
    xlsSelection* selection = controller->getSelection();
    xlsSheetPainter* cells = Painter();
    if (info == nullptr || cells == nullptr || !info->isAllowMoveRange() || xlsSSView::isVirtualRows() ||
        controller->isEditing() || selection->getRangeCount() != 1) {
        return false;
    }
    const xlsTRange& range = selection->getRange();
    xlsPixelRect rect;
    if (!cells->getRect(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), rect, true, true)) {
        return false;  // not on the screen
    }
    m_active = xlsTCell(selection->getActiveRow(), selection->getActiveCol());
    m_anchor = selection->getAnchor();
    m_extend = selection->getExtendCorner();
    m_start = range;
    const int32_t x = getX();
    const int32_t y = getY();
    // A point just outside the rectangle widens it to reach the point.
    if (x < rect.left && x >= rect.left - kBorderReach) {
        rect.left = x;
    } else if (x > rect.right && x <= rect.right + kBorderReach) {
        rect.right = x;
    }
    if (y < rect.top && y >= rect.top - kBorderReach) {
        rect.top = y;
    } else if (y > rect.bottom && y <= rect.bottom + kBorderReach) {
        rect.bottom = y;
    }
    if (!OnOutermostPixels(rect, x, y)) {
        return false;
    }
    m_press = xlsTCell(range.getRow1(), range.getCol1());
    cells->getRowList().getRCFromPos(y, &m_press.m_row, true);
    cells->getColList().getRCFromPos(x, &m_press.m_col, true);
    m_rows = 0;
    m_cols = 0;
    return true;
}

bool xlsMoveMouser::down(int32_t, int32_t)
{
    if (isRBtnClick()) {
        FireCellMenu();
        return true;
    }
    m_rButtonClick = false;
    m_copy = isControlDown();
    m_pressed.copy(sheetController()->getSelection());
    return true;
}

bool xlsMoveMouser::move(int32_t x, int32_t y)
{
    xlsSheetPainter* cells = Painter();
    if (m_rButtonClick || isClick() || cells == nullptr) {
        return false;
    }
    xlsTCell under = m_press;
    cells->getRowList().getRCFromPos(y, &under.m_row, true);
    cells->getColList().getRCFromPos(x, &under.m_col, true);
    const int32_t lowestRow = cells->getRowList().getMinRC1();
    const int32_t lowestCol = cells->getColList().getMinRC1();
    m_rows =
        std::clamp(under.m_row - m_press.m_row, lowestRow - m_start.getRow1(), xlsTRange::kLastRow - m_start.getRow2());
    m_cols =
        std::clamp(under.m_col - m_press.m_col, lowestCol - m_start.getCol1(), xlsTRange::kLastCol - m_start.getCol2());
    const xlsTCell anchor = Shifted(m_anchor, m_rows, m_cols);
    const xlsTCell extend = Shifted(m_extend, m_rows, m_cols);
    const xlsTCell active = Shifted(m_active, m_rows, m_cols);
    sheetController()->getSelection()->setSelection(anchor.m_row, anchor.m_col, extend.m_row, extend.m_col,
                                                    active.m_row, active.m_col);
    getView()->SetSelectionInvalid();
    return true;
}

void xlsMoveMouser::ClearUncovered(const xlsTRange& target)
{
    xlsAction* action = sheetController()->getAction();
    // The target less the starting range: up to a band above or below and one beside.
    xlsTRange overlap;
    if (!overlap.intersect(target, m_start)) {
        action->clearRange(target, target.isWholeRows(), 0, kClearEverything, true);
        return;
    }
    if (target.getRow1() < overlap.getRow1()) {
        action->clearRange(xlsTRange(target.getRow1(), target.getCol1(), overlap.getRow1() - 1, target.getCol2()),
                           target.isWholeRows(), 0, kClearEverything, true);
    }
    if (target.getRow2() > overlap.getRow2()) {
        action->clearRange(xlsTRange(overlap.getRow2() + 1, target.getCol1(), target.getRow2(), target.getCol2()),
                           target.isWholeRows(), 0, kClearEverything, true);
    }
    if (target.getCol1() < overlap.getCol1()) {
        action->clearRange(xlsTRange(overlap.getRow1(), target.getCol1(), overlap.getRow2(), overlap.getCol1() - 1),
                           false, 0, kClearEverything, true);
    }
    if (target.getCol2() > overlap.getCol2()) {
        action->clearRange(xlsTRange(overlap.getRow1(), overlap.getCol2() + 1, overlap.getRow2(), target.getCol2()),
                           false, 0, kClearEverything, true);
    }
}

bool xlsMoveMouser::up(int32_t, int32_t)
{
    if (m_rButtonClick || (m_rows == 0 && m_cols == 0)) {
        return true;
    }
    xlsSSController* controller = sheetController();
    xlsAction* action = controller->getAction();
    const xlsTRange target(m_start.getRow1() + m_rows, m_start.getCol1() + m_cols, m_start.getRow2() + m_rows,
                           m_start.getCol2() + m_cols);
    if (action->checkLocked(m_start, kAllLocks) != 1 || action->checkLocked(target, kAllLocks) != 1) {
        return true;
    }
    if (controller->beginRecord(m_copy ? nullptr : &m_start, &m_pressed, m_copy ? kUndoCopy : kUndoMove) ==
        xlsSSController::Record::kRefused) {
        return true;
    }
    xlsSSUndoableEdit* listener = controller->newestRecord();
    ClearUncovered(target);
    if (m_copy) {
        action->copyRange(target, m_start, kCopyEveryPart, false, kCopyEveryPart);
    } else {
        action->moveRange(m_start.getRow1(), m_start.getCol1(), m_start.getRow2(), m_start.getCol2(), m_rows, m_cols,
                          false, false, listener);
    }
    controller->invalidateEdit();
    return true;
}
