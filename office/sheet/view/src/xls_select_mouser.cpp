// Selecting cells, rows and columns with the pointer, and the clicks of the cell area: the
// format painter on release, editing a cell or a header on a double click.
#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_mousers.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_text_area.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

xlsWndAdapter* WindowOf(const xlsController* controller)
{
    xlsSSView* view = controller != nullptr ? controller->getView() : nullptr;
    return view != nullptr ? dynamic_cast<xlsWndAdapter*>(view->getAdapter()) : nullptr;
}

// The error a header edit on a protected sheet shows.
constexpr int kProtectedHeaders = 30;

}  // namespace

// ---- the family's base ----

xlsSSView* xlsMouser::getView() const { return m_controller != nullptr ? m_controller->getView() : nullptr; }

int32_t xlsMouser::getX() const
{
    const xlsWndAdapter* window = WindowOf(m_controller);
    return window != nullptr ? window->getMouseX() : 0;
}

int32_t xlsMouser::getY() const
{
    const xlsWndAdapter* window = WindowOf(m_controller);
    return window != nullptr ? window->getMouseY() : 0;
}

bool xlsMouser::isClick() const
{
    const xlsWndAdapter* window = WindowOf(m_controller);
    return window != nullptr && !window->hasDragged();
}

bool xlsMouser::isControlDown() { return xlsWndAdapter::isControlDown(); }

bool xlsMouser::isShiftDown() { return xlsWndAdapter::isShiftDown(); }

bool xlsMouser::isRBtnClick() { return xlsAdapter::isRBtnClick(); }

xlsSheetMouser::xlsSheetMouser(xlsSSController* controller, int16_t cursor, bool autoScroll)
    : xlsMouser(controller, cursor, autoScroll), m_sheetController(controller)
{}

xlsSheetPainter* xlsSheetMouser::Painter() const { return m_sheetController->painter(); }

xlsWndAdapter* xlsSheetMouser::Window() const { return WindowOf(m_sheetController); }

bool xlsSheetMouser::InRect(const xlsPixelRect& rect, int32_t x, int32_t y)
{
    return !rect.isEmpty() && x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

bool xlsSheetMouser::PointInSelection(int32_t x, int32_t y) const
{
    const xlsSelectionRgn& region = getView()->getSelectionRgn();
    return std::any_of(region.fill.begin(), region.fill.end(),
                       [x, y](const xlsPixelRect& r) { return InRect(r, x, y); });
}

bool xlsSheetMouser::CellAt(int32_t x, int32_t y, int32_t& row, int32_t& col) const
{
    xlsSheetPainter* cells = Painter();
    return cells != nullptr && cells->getCellFromPos(x, y, row, col);
}

void xlsSheetMouser::FireMenu(const char* name)
{
    m_rButtonClick = true;
    m_sheetController->fireMouserRBtnPressEvent(this, BString(name), getX(), getY());
}

void xlsSheetMouser::FireCellMenu()
{
    const xlsSelection* selection = m_sheetController->getSelection();
    const int count = selection != nullptr ? selection->getRangeCount() : 0;
    bool rows = count > 0;
    bool cols = count > 0;
    for (int i = 0; i < count; ++i) {
        rows = rows && selection->getRange(i).isWholeRows();
        cols = cols && selection->getRange(i).isWholeCols();
    }
    FireMenu(rows ? "WholeRowCellMouserItems" : cols ? "WholeColCellMouserItems" : "CellMouserItems");
}

// ---- clicks ----

bool xlsClickerMouser::hit()
{
    xlsSheetPainter* cells = Painter();
    xlsSSView* view = getView();
    if (cells == nullptr || view == nullptr) {
        return false;
    }
    const xlsViewBounds& client = view->getClientRect();
    return getX() < client.x + client.width && getY() < client.y + client.height;
}

bool xlsClickerMouser::up(int32_t, int32_t)
{
    if (!m_rButtonClick) {
        sheetController()->doFormatPaint(true);
    }
    return true;
}

bool xlsClickerMouser::dblClk(int32_t x, int32_t y)
{
    xlsSSController* controller = sheetController();
    xlsSheetPainter* cells = Painter();
    xlsSheetViewInfo* info = controller->getSheetViewInfo();
    if (m_rButtonClick || cells == nullptr || info == nullptr) {
        return true;
    }
    const bool inColHeader = y <= cells->getRowList().getHeaderEnd();
    const bool inRowHeader = x <= cells->getColList().getHeaderEnd();
    int32_t row = -1;
    int32_t col = -1;
    cells->getRowList().getRCFromPos(y, &row, false);
    cells->getColList().getRCFromPos(x, &col, false);
    row = inColHeader ? -1 : row;
    col = inRowHeader ? -1 : col;
    if (info->isAllowEditHeaders() && (inColHeader || inRowHeader)) {
        xlsSheet* on = controller->getSheet();
        if (on->isProtected()) {
            xlsLocal::showExceptionMessage(kProtectedHeaders);
            return true;
        }
        const BString current = row < 0 && col < 0 ? on->getTopLeftText()
                                : row < 0          ? on->getColText(col)
                                                   : on->getRowText(row);
        xlsAdapter* window = getView()->getAdapter();
        const BString text =
            window != nullptr ? window->editText(BString("Header Text"), current, 4, 50, -1, -1) : BString();
        if (text.isNull()) {
            return true;
        }
        for (int index : controller->getSelectedSheetIndexes().empty() ? std::vector<int>{on->getIndex()}
                                                                       : controller->getSelectedSheetIndexes()) {
            xlsSheet* each = controller->getBook()->getSheet(index);
            if (row < 0 && col < 0) {
                each->setTopLeftText(text);
            } else if (row < 0) {
                each->setColText(col, text);
            } else {
                each->setRowText(row, text);
            }
        }
        return true;
    }
    if (info->isAllowInCellEditing() && row >= 0 && col >= 0) {
        controller->startEdit(false, true, false, BChar(), BString());
    }
    return true;
}

// ---- selecting ----

bool xlsSelectMouser::GestureSpan(bool rows, int32_t x, int32_t y, bool inSelection)
{
    xlsSheetPainter* cells = Painter();
    xlsRCList& list = rows ? cells->getRowList() : cells->getColList();
    const int32_t along = rows ? y : x;
    const int32_t last = rows ? xlsTRange::kLastRow : xlsTRange::kLastCol;
    int32_t first = 0;
    int32_t end = last;
    int32_t press = 0;
    if (along > list.getHeaderEnd()) {
        // Off the header that spans this axis: the rows (columns) under the point.
        if (inSelection) {
            const xlsTRange& range = sheetController()->getSelection()->getRange();
            first = rows ? range.getRow1() : range.getCol1();
            end = rows ? range.getRow2() : range.getCol2();
        } else {
            int32_t index = 0;
            if (!list.getRCFromPos(along, &index, false)) {
                return false;
            }
            first = index;
            end = index;
        }
        press = first;
    } else {
        // On the header: every row (column), and the press at the first scrolling one.
        rows ? setScroll(isScrollX(), false) : setScroll(false, isScrollY());
        press = std::max(list.getFirstRC(), list.getMinRC1());
        if (press > last) {
            press = 0;
        }
    }
    if (rows) {
        m_range = xlsTRange(first, m_range.getCol1(), end, m_range.getCol2());
        m_press.m_row = press;
    } else {
        m_range = xlsTRange(m_range.getRow1(), first, m_range.getRow2(), end);
        m_press.m_col = press;
    }
    return true;
}

bool xlsSelectMouser::down(int32_t x, int32_t y)
{
    xlsSSController* controller = sheetController();
    xlsSelection* selection = controller->getSelection();
    xlsSSView* view = getView();
    const xlsWndAdapter* window = Window();
    if (selection == nullptr || Painter() == nullptr) {
        return true;
    }
    if (controller->isEditing() && window != nullptr && window->getMouseComponent() != nullptr &&
            window->getMouseComponent()->instanceof
        () == xlsTextArea::kTextArea) {
        return true;
    }
    m_rButtonClick = false;
    setScroll(true, true);
    const bool inSelection = selection->getRangeCount() > 0 && !view->isAutoFillMode() && PointInSelection(x, y);
    if (inSelection) {
        xlsPixelRect rect;
        const xlsTRange& range = selection->getRange();
        Painter()->getRect(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), rect, true, true);
        m_offsetX = x - rect.right;
        m_offsetY = y - rect.bottom;
    } else {
        m_offsetX = 0;
        m_offsetY = 0;
    }
    if (isRBtnClick() && inSelection) {
        FireCellMenu();
        return true;
    }
    m_range = xlsTRange(0, 0, 0, 0);
    if (!GestureSpan(false, x, y, inSelection) || !GestureSpan(true, x, y, inSelection)) {
        return true;
    }
    if (m_range.isWholeSheet()) {
        return true;
    }
    const bool header = m_range.isWholeRows() || m_range.isWholeCols();
    if (isControlDown() && isShiftDown() && header) {
        m_range.isWholeRows() ? selection->setRowHeaderSelected(true) : selection->setColHeaderSelected(true);
    } else if ((isShiftDown() || isControlDown()) && selection->getRangeCount() > 0) {
        if (isShiftDown()) {
            controller->moveCurExtent(m_range.getRow1(), m_range.getCol1(), true);
        } else {
            selection->add(m_range.getRow1(), m_range.getCol1(), m_range.getRow2(), m_range.getCol2(), m_press.m_row,
                           m_press.m_col);
            view->SetSelectionInvalid();
        }
    } else {
        if (selection->getRangeCount() != 1 || selection->getObjectCount() > 0) {
            selection->clear();
        }
        selection->setSelection(m_range.getRow1(), m_range.getCol1(), m_range.getRow2(), m_range.getCol2(),
                                m_press.m_row, m_press.m_col);
        view->SetSelectionInvalid();
        controller->eatSelectionChanged();
    }
    if (isRBtnClick()) {
        FireCellMenu();
    }
    return true;
}

bool xlsSelectMouser::move(int32_t x, int32_t y)
{
    xlsSSController* controller = sheetController();
    xlsSelection* selection = controller->getSelection();
    if (m_rButtonClick || selection == nullptr || selection->getRangeCount() == 0 || Painter() == nullptr) {
        return false;
    }
    xlsSheetPainter* cells = Painter();
    int32_t row = selection->getExtendCorner().m_row;
    int32_t col = selection->getExtendCorner().m_col;
    // Off the cells the extent keeps its coordinate on that axis, unless the gesture spans it.
    if (isScrollY()) {
        cells->getRowList().getRCFromPos(y - m_offsetY, &row, true);
    }
    if (isScrollX()) {
        cells->getColList().getRCFromPos(x - m_offsetX, &col, true);
    }
    if (xlsTCell(row, col) == selection->getExtendCorner()) {
        return false;
    }
    controller->moveCurExtent(row, col, true);
    return true;
}

bool xlsSelectMouser::up(int32_t x, int32_t y)
{
    xlsClickerMouser::up(x, y);
    if (const xlsSelection* selection = sheetController()->getSelection()) {
        if (selection->getRangeCount() > 0) {
            m_range = selection->getRange();
        }
    }
    getView()->updateGUI();
    return true;
}

bool xlsSelectIconMouser::hit()
{
    xlsSSView* view = getView();
    if (view == nullptr || view->isAutoFillMode()) {
        return false;
    }
    return PointInSelection(getX(), getY());
}
