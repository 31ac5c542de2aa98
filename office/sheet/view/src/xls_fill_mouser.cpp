// Dragging the fill handle: from the starting range the selection grows along the axis the
// pointer moved further on, and the release leaves auto-fill mode.
#include <algorithm>
#include <cstdlib>

#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_mousers.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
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
    // What the drag covers is filled by the auto-fill, which is not yet made; the view
    // leaves auto-fill mode in any case.
    if (getView()->isAutoFillMode()) {
        getView()->setAutoFillMode(false);
    }
    return true;
}
