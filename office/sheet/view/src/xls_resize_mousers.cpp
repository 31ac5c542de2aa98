// Sizing columns and rows by dragging their header edges, unhiding hidden ones through the
// grip, and fitting them to their contents on a double click. The row handler is the column
// handler with the axis turned.
#include <memory>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_mousers.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kCharUnits = 256;

// Pixels as units of which `per` make an inch or a character; the pixels come from the
// pointer, so the result is kept within 32 bits before it is clamped to a size.
int32_t Rounded(int64_t size, int64_t unit, int64_t per)
{
    if (per <= 0) {
        return 0;
    }
    constexpr int64_t kFar = int64_t{1} << 40;
    return static_cast<int32_t>(
        std::clamp((std::clamp(size, -kFar, kFar) * unit + per / 2) / per, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
}

}  // namespace

xlsColWidthMouser::xlsColWidthMouser(xlsSSController* controller, bool rows)
    : xlsSheetMouser(controller, rows ? 10 : 11, false), m_rows(rows)
{}

bool xlsColWidthMouser::GripHit(int32_t, int32_t)
{
    // The view draws no hidden-lines grip: only header edges are hits.
    return false;
}

bool xlsColWidthMouser::HeaderEdgeHit(int32_t along, int32_t across)
{
    xlsSheetPainter* cells = Painter();
    xlsRCList& list = m_rows ? cells->getRowList() : cells->getColList();
    const xlsRCList& other = m_rows ? cells->getColList() : cells->getRowList();
    if (across < 0 || across > other.getHeaderEnd() || along <= list.getHeaderEnd() + kEdgeReach) {
        return false;
    }
    for (int n = 0; n < list.getEntryCount(); ++n) {
        const xlsRCListEntry* entry = list.getCell(n);
        if (entry == nullptr || std::abs(along - entry->end) > kEdgeReach) {
            continue;
        }
        m_index = entry->index;
        m_edge = entry->end;
        m_line = entry->end;
        m_startSize = entry->end - entry->start + 1;
        m_offset = along - m_edge;
        xlsSheet* on = sheetController()->getSheet();
        const int32_t last = m_rows ? xlsTRange::kLastRow : xlsTRange::kLastCol;
        // Right of (below) the edge a press sizes the hidden lines that follow, from 0.
        while (along > m_edge && m_index < last - 1 && m_index >= list.getMinRC() &&
               (m_rows ? on->isRowHidden(m_index + 1) : on->isColHidden(m_index + 1))) {
            ++m_index;
            m_startSize = 0;
        }
        return true;
    }
    return false;
}

bool xlsColWidthMouser::hit()
{
    xlsSSController* controller = sheetController();
    if (Painter() == nullptr || controller->isEditing() || controller->getSheet() == nullptr) {
        return false;
    }
    const int32_t x = getX();
    const int32_t y = getY();
    return GripHit(Along(x, y), Across(x, y)) || HeaderEdgeHit(Along(x, y), Across(x, y));
}

bool xlsColWidthMouser::JustDoCurrent() const
{
    const xlsSelection* selection = sheetController()->getSelection();
    for (int i = 0; selection != nullptr && i < selection->getRangeCount(); ++i) {
        const xlsTRange& range = selection->getRange(i);
        const int32_t first = m_rows ? range.getRow1() : range.getCol1();
        const int32_t last = m_rows ? range.getRow2() : range.getCol2();
        if (WholeLines(range) && m_index >= first && m_index <= last) {
            return false;
        }
    }
    return true;
}

bool xlsColWidthMouser::down(int32_t, int32_t)
{
    const xlsSelection* selection = sheetController()->getSelection();
    xlsSheet* on = sheetController()->getSheet();
    m_unhide = false;
    for (int i = 0; selection != nullptr && i < selection->getRangeCount() && !m_unhide; ++i) {
        const xlsTRange& range = selection->getRange(i);
        if (!WholeLines(range)) {
            break;
        }
        for (int32_t k = m_rows ? range.getRow1() : range.getCol1();
             k <= (m_rows ? range.getRow2() : range.getCol2()) && !m_unhide; ++k) {
            m_unhide = m_rows ? on->isRowHidden(k) : on->isColHidden(k);
        }
    }
    if (isRBtnClick()) {
        FireCellMenu();
        return true;
    }
    m_rButtonClick = false;
    invert(nullptr);
    return true;
}

void xlsColWidthMouser::invert(xlsWindowDC*)
{
    if (!xlsWndAdapter::isInvertOnDrag()) {
        return;
    }
    xlsSSView* view = getView();
    view->setResizeBar(m_rows ? xlsSSView::kResizeRow : xlsSSView::kResizeColumn, m_line);
    view->invalidate();
}

bool xlsColWidthMouser::move(int32_t x, int32_t y)
{
    const auto line =
        static_cast<int32_t>(std::clamp(int64_t{Along(x, y)} - m_offset, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
    if (m_rButtonClick || m_unhide || isClick() || line == m_line) {
        return true;
    }
    m_line = line;
    invert(nullptr);
    if (!xlsWndAdapter::isInvertOnDrag()) {
        up(x, y);
    }
    return true;
}

int32_t xlsColWidthMouser::StoredSize(int64_t pixels) const
{
    xlsSSController* controller = sheetController();
    xlsSheetPainter* cells = Painter();
    int32_t value = 0;
    if (m_rows) {
        value = Rounded(pixels, kTwipsPerInch, cells->getVertRes());
        return std::clamp(value, 0, xlsSheet::kHighestRow);
    }
    if (controller->getBook()->isColWidthInTwips()) {
        value = Rounded(pixels, kTwipsPerInch, cells->getHorzRes());
    } else {
        value =
            Rounded(pixels, kCharUnits, controller->getSheet()->getDefaultCharWidth(controller->getSheetViewInfo()));
    }
    value = std::clamp(value, 0, xlsSheet::kWidestColumn);
    return controller->getSheetViewInfo()->isShowFormulas() ? value / 2 : value;
}

void xlsColWidthMouser::Apply(int32_t value)
{
    xlsSSController* controller = sheetController();
    const xlsSelection* selection = controller->getSelection();
    std::vector<xlsTRange> spans;
    if (JustDoCurrent()) {
        spans.emplace_back(m_index, m_index, m_index, m_index);
    } else {
        for (int i = 0; i < selection->getRangeCount(); ++i) {
            if (WholeLines(selection->getRange(i))) {
                spans.push_back(selection->getRange(i));
            }
        }
    }
    for (xlsSheet* each : std::vector<xlsSheet*>{controller->getSheet()}) {
        for (const xlsTRange& span : spans) {
            if (m_rows) {
                const bool single = JustDoCurrent();
                each->setRowHeight(single ? m_index : span.getRow1(), single ? m_index : span.getRow2(), value, false,
                                   false);
            } else {
                const bool single = JustDoCurrent();
                each->setColWidth(single ? m_index : span.getCol1(), single ? m_index : span.getCol2(), value, false);
            }
        }
    }
}

void xlsColWidthMouser::Unhide()
{
    xlsSSController* controller = sheetController();
    const xlsSelection* selection = controller->getSelection();
    for (int i = 0; i < selection->getRangeCount(); ++i) {
        const xlsTRange& range = selection->getRange(i);
        if (!WholeLines(range)) {
            continue;
        }
        if (m_rows) {
            controller->getSheet()->setRowHidden(range.getRow1(), range.getRow2(), false);
        } else {
            controller->getSheet()->setColHidden(range.getCol1(), range.getCol2(), false);
        }
    }
}

bool xlsColWidthMouser::BeginSizeRecord()
{
    xlsSSController* controller = sheetController();
    return controller->beginRecord(nullptr, controller->getSelection(),
                                   m_rows ? xlsSSController::kUndoRowHeight : xlsSSController::kUndoColWidth) !=
           xlsSSController::Record::kRefused;
}

bool xlsColWidthMouser::up(int32_t x, int32_t y)
{
    if (m_rButtonClick) {
        return true;
    }
    if (m_unhide) {
        if (GripHit(Along(x, y), Across(x, y))) {
            if (BeginSizeRecord()) {
                Unhide();
            }
        }
    } else if (m_line != m_edge && BeginSizeRecord()) {
        Apply(StoredSize(int64_t{m_startSize} + m_line - m_edge));
    }
    xlsSSView* view = getView();
    view->setResizeBar(0, 0);
    view->invalidate();
    return true;
}

void xlsColWidthMouser::FitToContents()
{
    xlsSSController* controller = sheetController();
    xlsSheetPainter* cells = Painter();
    xlsSheet* on = controller->getSheet();
    const xlsSelection* selection = controller->getSelection();
    std::vector<std::pair<int32_t, int32_t>> spans;
    if (JustDoCurrent()) {
        spans.emplace_back(m_index, m_index);
    } else {
        for (int i = 0; i < selection->getRangeCount(); ++i) {
            const xlsTRange& range = selection->getRange(i);
            if (WholeLines(range)) {
                spans.emplace_back(m_rows ? range.getRow1() : range.getCol1(),
                                   m_rows ? range.getRow2() : range.getCol2());
            }
        }
    }
    for (const auto& [first, last] : spans) {
        if (m_rows) {
            on->setRowHeightAuto(cells->getDC(), cells->getRowSizer(), first, 0, last, xlsTRange::kLastCol, true,
                                 false);
        } else {
            on->setColWidthAuto(cells->getDC(), controller->getSheetViewInfo(), 0, first, xlsTRange::kLastRow, last,
                                true, false);
        }
    }
}

bool xlsColWidthMouser::dblClk(int32_t, int32_t)
{
    if (!m_rButtonClick && !m_unhide && m_index >= 0) {
        FitToContents();
    }
    return true;
}
