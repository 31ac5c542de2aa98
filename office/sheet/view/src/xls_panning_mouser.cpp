// Panning the view by dragging while it is in panning mode: nothing moves until the pointer
// went more than a pixel across or two down, then the view follows it step by step.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "sheetview/xls_mousers.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_view.h"

namespace {

// The pointer's move: the content follows it (a move up brings later rows).
int32_t Step(int32_t from, int32_t to)
{
    return static_cast<int32_t>(std::clamp(int64_t{to} - from, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
}

}  // namespace

bool xlsPanningOffset::panning(int32_t dx, int32_t dy)
{
    const bool moved = m_view->panningScroll(dx, dy);
    if (xlsSheetPainter* cells = m_view->getPainter()) {
        xlsPixelRect header;
        if (cells->getColHdrRect(header)) {
            m_view->invalidate(header);
        }
        if (cells->getRowHdrRect(header)) {
            m_view->invalidate(header);
        }
    }
    return moved;
}

bool xlsPanningMouser::hit()
{
    const xlsSSView* view = getView();
    return view != nullptr && (view->getEditViewMode() & (kPanningMode | kPanningActive)) != 0;
}

bool xlsPanningMouser::down(int32_t x, int32_t y)
{
    m_lastX = x;
    m_lastY = y;
    m_offset.reset();
    getView()->setEditViewMode(kPanningActive);
    getView()->invalidate();
    return true;
}

bool xlsPanningMouser::move(int32_t x, int32_t y)
{
    xlsSSView* view = getView();
    view->invalidateFrame();
    if (m_offset == nullptr) {
        if (std::abs(int64_t{x} - m_lastX) <= 1 && std::abs(int64_t{y} - m_lastY) < 2) {
            return false;
        }
        m_offset = std::make_unique<xlsPanningOffset>(view);
    }
    const bool moved = m_offset->panning(Step(m_lastX, x), Step(m_lastY, y));
    m_lastX = x;
    m_lastY = y;
    return moved;
}

bool xlsPanningMouser::up(int32_t, int32_t)
{
    xlsSSView* view = getView();
    view->setEditViewMode(kPanningMode);
    view->invalidateFrame();
    view->invalidate();
    m_offset.reset();
    return true;
}
