// Dragging the fill handle: from the starting range the selection grows along the axis the
// pointer moved further on; the release fills what the drag added (copies or a series, the
// lists continued) and leaves auto-fill mode.
#include <algorithm>
#include <cstdlib>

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

bool xlsFillMouser::hit()
{
    xlsSSController* controller = sheetController();
    xlsSheetViewInfo* info = controller->getSheetViewInfo();
    xlsSelection* selection = controller->getSelection();
    xlsSSView* view = getView();
    if (info == nullptr || !info->isAllowFillRange() || xlsSSView::isVirtualRows() || controller->isEditing() ||
        selection->getRangeCount() != 1 || !view->isAutoFillMode()) {
        return false;
    }
    const int32_t x = getX();
    const int32_t y = getY();
    if (!PointInSelection(x, y) && !InRect(view->getSelectionRgn().fillHandle, x, y)) {
        return false;
    }
    m_start = selection->getRange();
    m_corner = xlsTCell(m_start.getRow2(), m_start.getCol2());
    selection->setSelection(m_start.getRow1(), m_start.getCol1(), m_start.getRow2(), m_start.getCol2(),
                            selection->getActiveRow(), selection->getActiveCol());
    return true;
}

bool xlsFillMouser::down(int32_t, int32_t)
{
    if (isRBtnClick()) {
        FireCellMenu();
        return true;
    }
    m_rButtonClick = false;
    m_pressed.copy(sheetController()->getSelection());
    return true;
}

bool xlsFillMouser::move(int32_t x, int32_t y)
{
    xlsSheetPainter* cells = Painter();
    if (m_rButtonClick || isClick() || cells == nullptr) {
        return false;
    }
    int32_t row = m_corner.m_row;
    int32_t col = m_corner.m_col;
    cells->getRowList().getRCFromPos(y, &row, true);
    cells->getColList().getRCFromPos(x, &col, true);
    xlsSelection* selection = sheetController()->getSelection();
    const int32_t activeRow = selection->getActiveRow();
    const int32_t activeCol = selection->getActiveCol();
    xlsTRange next = m_start;
    if (m_start.contains(row, col)) {
        const xlsTCell& anchor = selection->getAnchor();
        next = xlsTRange(std::min(anchor.m_row, m_corner.m_row), std::min(anchor.m_col, m_corner.m_col),
                         std::max(anchor.m_row, m_corner.m_row), std::max(anchor.m_col, m_corner.m_col));
    } else {
        const int32_t down = std::abs(row - m_corner.m_row);
        const int32_t across = std::abs(col - m_corner.m_col);
        if (across < down) {
            next = row > m_start.getRow2() ? xlsTRange(m_start.getRow1(), m_start.getCol1(), row, m_start.getCol2())
                                           : xlsTRange(row, m_start.getCol1(), m_start.getRow2(), m_start.getCol2());
        } else if (down < across) {
            next = col > m_start.getCol2() ? xlsTRange(m_start.getRow1(), m_start.getCol1(), m_start.getRow2(), col)
                                           : xlsTRange(m_start.getRow1(), col, m_start.getRow2(), m_start.getCol2());
        } else {
            return false;  // exactly diagonal: nothing changes
        }
    }
    selection->setSelection(next.getRow1(), next.getCol1(), next.getRow2(), next.getCol2(), activeRow, activeCol);
    getView()->SetSelectionInvalid();
    return true;
}

bool xlsFillMouser::up(int32_t, int32_t)
{
    if (!m_rButtonClick) {
        CommitFill();
    }
    if (getView()->isAutoFillMode()) {
        getView()->setAutoFillMode(false);
    }
    return true;
}

bool xlsFillMouser::AddedPart(const xlsTRange& start, const xlsTRange& grown, xlsTRange* added)
{
    if (grown.getRow1() < start.getRow1()) {
        *added = xlsTRange(grown.getRow1(), grown.getCol1(), start.getRow1() - 1, grown.getCol2());
    } else if (grown.getRow2() > start.getRow2()) {
        *added = xlsTRange(start.getRow2() + 1, grown.getCol1(), grown.getRow2(), grown.getCol2());
    } else if (grown.getCol1() < start.getCol1()) {
        *added = xlsTRange(grown.getRow1(), grown.getCol1(), grown.getRow2(), start.getCol1() - 1);
    } else if (grown.getCol2() > start.getCol2()) {
        *added = xlsTRange(grown.getRow1(), start.getCol2() + 1, grown.getRow2(), grown.getCol2());
    } else {
        return false;
    }
    return true;
}

void xlsFillMouser::CommitFill()
{
    xlsSSController* controller = sheetController();
    xlsSelection* selection = controller->getSelection();
    if (selection->getRangeCount() == 0) {
        return;
    }
    const xlsTRange grown = selection->getRange();
    xlsTRange added;
    if (!AddedPart(m_start, grown, &added) ||
        (grown.getNrRows() != m_start.getNrRows() && grown.getNrCols() != m_start.getNrCols())) {
        return;
    }
    xlsAction* action = controller->getAction();
    if (action->checkLocked(m_start, kAllLocks) == 1 && action->checkLocked(added, kAllLocks) == 1) {
        const int type = action->getFillType(added, m_start, controller->isControlDown());
        if (type != xlsAction::kNoFill) {
            Fill(type, added);
        }
    }
    getView()->invalidateRange(grown.getRow1(), grown.getCol1(), grown.getRow2(), grown.getCol2(), false, false);
    controller->getBook()->checkRecalc();
}

void xlsFillMouser::Fill(int type, const xlsTRange& added)
{
    xlsSSController* controller = sheetController();
    xlsAction* action = controller->getAction();
    if (controller->beginRecord(&added, &m_pressed, kUndoFill) == xlsSSController::Record::kRefused) {
        return;
    }
    action->clearRange(added, added.isWholeRows(), kAllLocks, kClearEverything, true);
    if (type == xlsAction::kFillCopy) {
        action->copyRange(added, m_start, kCopyEveryPart, false, kCopyEveryPart);
        return;
    }
    const bool forward = m_start.getRow1() < added.getRow1() || m_start.getCol1() < added.getCol1();
    if (forward) {
        action->copyRangeWithNumericInc(added, m_start, kCopyEveryPart);
    } else {
        action->copyRangeWithNumericDec(added, m_start, kCopyEveryPart);
    }
    xlsSheetViewInfo* info = controller->getSheetViewInfo();
    if (info == nullptr || !info->isAllowAutoFill()) {
        return;
    }
    const bool oneRow = m_start.getNrRows() == 1 && added.getRow1() == m_start.getRow1();
    const bool oneCol = m_start.getNrCols() == 1 && added.getCol1() == m_start.getCol1();
    if (forward && oneRow) {
        action->autoFill(added.getRow1(), added.getCol1() - 1, 0, added.getNrCols(), 0, added.getCol1() - 1,
                         m_start.getNrCols());
    } else if (forward && oneCol) {
        action->autoFill(added.getRow1() - 1, added.getCol1(), added.getNrRows(), 0, added.getRow1() - 1, 0,
                         m_start.getNrRows());
    } else if (oneRow) {
        action->autoFill(added.getRow1(), added.getCol2() + 1, 0, added.getNrCols(), 0,
                         added.getCol1() - m_start.getCol2(), m_start.getNrCols());
    } else if (oneCol) {
        action->autoFill(added.getRow2() + 1, added.getCol1(), added.getNrRows(), 0,
                         added.getRow1() - m_start.getRow2(), 0, m_start.getNrRows());
    }
}
