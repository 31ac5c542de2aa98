// The frame's side of the sheet view's geometry: the row and column lists, the frozen
// parts and headers, the pixels scrolled, the zoom a gesture starts from, and flicks.
#include <algorithm>
#include <iterator>

#include "painter/painter.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

constexpr int kDefaultScale = 100;

}  // namespace

xlsRCList* xlsFrame::getRCList(char rows)
{
    xlsSSView* view = CurrentView();
    xlsSheetPainter* cells = view != nullptr ? view->getPainter() : nullptr;
    if (cells == nullptr) {
        return nullptr;
    }
    return rows != 0 ? &cells->getRowList() : &cells->getColList();
}

bool xlsFrame::isInFixedRC(char rows, int pixel)
{
    xlsRCList* list = getRCList(rows);
    return list != nullptr && pixel < list->getFrozenEnd();
}

int xlsFrame::getHdrPos(char rows, char frozen)
{
    xlsRCList* list = getRCList(rows);
    if (list == nullptr) {
        return 0;
    }
    return frozen != 0 ? list->getFrozenEnd() : list->getHeaderEnd();
}

int xlsFrame::getOffset(char rows)
{
    xlsRCList* list = getRCList(rows);
    if (list == nullptr || list->getEntryCount() == 0) {
        return 0;
    }
    // Index 0 placed where scrolling puts it: as far before the first scrolling pixel as
    // everything before the first row shown.
    int32_t span[2];
    list->getRCLPos(0, 0, span, true, false);
    return list->getFrozenEnd() + 1 - span[0];
}

void xlsFrame::initPanningInfo()
{
    if (m_view != nullptr) {
        m_view->invalidateFrame();
    }
}

void xlsFrame::MarkViewForRepaint()
{
    ++m_changeGeneration;
    if (m_view != nullptr) {
        m_view->invalidateFrame();
        m_view->invalidate();
    }
}

int xlsFrame::getViewScale()
{
    xlsSSView* view = CurrentView();
    xlsSheetViewInfo* info = view != nullptr ? view->getSheetViewInfo() : nullptr;
    return info != nullptr && info->getScale() > 0 ? info->getScale() : kDefaultScale;
}

void xlsFrame::setViewScale(int scale)
{
    xlsSSView* view = CurrentView();
    if (xlsSheetViewInfo* info = view != nullptr ? view->getSheetViewInfo() : nullptr) {
        info->setScale(static_cast<int16_t>(scale));
        view->invalidatePainter();
    }
}

int xlsFrame::init_ActionZoom(char drawing)
{
    m_zoomOrgScale = getViewScale();
    m_zoomDrawing = drawing != 0;
    return m_zoomOrgScale;
}

void xlsFrame::KeepFlickRange()
{
    xlsRCList* rows = getRCList(1);
    xlsRCList* cols = getRCList(0);
    if (rows == nullptr || cols == nullptr) {
        return;
    }
    m_flickRange[0] = rows->getFirstRC();
    m_flickRange[1] = rows->getLastRC();
    m_flickRange[2] = cols->getFirstRC();
    m_flickRange[3] = cols->getLastRC();
}

int xlsFrame::startFlick(Painter* painter)
{
    m_flick = true;
    m_flickX = m_lastX;
    m_flickY = m_lastY;
    if (painter != nullptr) {
        KeepFlickRange();
    }
    return isPanningMode() ? 1 : 0;
}

int32_t xlsFrame::FlickShift(bool rows, int delta)
{
    xlsRCList* list = getRCList(rows ? 1 : 0);
    xlsSheetPainter* cells = m_view != nullptr ? m_view->getPainter() : nullptr;
    if (delta == 0 || list == nullptr || cells == nullptr) {
        return 0;
    }
    // A move towards the sheet's start stops at its first reachable row with nothing of it
    // scrolled out; one towards its end at the sheet's last row.
    const int32_t shift = -delta;
    const bool atStart = list->getFirstRC() <= cells->LowestScrollIndex(rows) && list->getOffset() == 0;
    const bool atEnd = list->getFirstRC() >= list->getMaxRC();
    if ((shift > 0 && atStart) || (shift < 0 && atEnd)) {
        return 0;
    }
    return shift;
}

bool xlsFrame::changeFlick(Painter* painter, int dx, int dy)
{
    xlsSSView* view = m_view.get();
    if ((dx == 0 && dy == 0) || !m_flick || sheet() == nullptr || view == nullptr || view->getPainter() == nullptr) {
        return false;
    }
    const int32_t rowShift = FlickShift(true, dy);
    const int32_t colShift = FlickShift(false, dx);
    bool moved = false;
    if (rowShift != 0 || colShift != 0) {
        moved = view->panningScroll(colShift, rowShift);
        view->getPainter()->checkLayout();
    }
    // A press the flick moved away from is a drag: its release at the flick's end is no tap.
    if (moved && (m_pointerMsg == kPointerDown || m_pointerMsg == kPressAndHold)) {
        m_pointerMsg = kPointerMove;
    }
    m_flickX -= dx;
    m_flickY -= dy;
    if (painter != nullptr) {
        KeepFlickRange();
    }
    return moved;
}

void xlsFrame::killFlick(Painter* painter)
{
    if (m_flick) {
        getStatus(painter, tagBPoint{m_flickX, m_flickY}, kPointerUp, 1, false);
    }
    m_flick = false;
    m_flickX = m_flickY = 0;
    std::fill(std::begin(m_flickRange), std::end(m_flickRange), 0);
}
