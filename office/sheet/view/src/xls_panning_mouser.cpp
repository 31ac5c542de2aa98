// Panning the view by dragging while it is in panning mode.
#include <cstdlib>

#include "sheetview/xls_mousers.h"
#include "sheetview/xls_ss_view.h"

bool xlsPanningMouser::hit() { return getView() != nullptr && getView()->isPanning(); }

bool xlsPanningMouser::down(int32_t x, int32_t y)
{
    m_lastX = x;
    m_lastY = y;
    m_panning = false;
    getView()->invalidate();
    return true;
}

bool xlsPanningMouser::move(int32_t x, int32_t y)
{
    xlsSSView* view = getView();
    view->invalidateFrame();
    if (!m_panning && std::abs(x - m_lastX) <= 1 && std::abs(y - m_lastY) < 2) {
        return false;
    }
    m_panning = true;
    const bool moved = view->panningScroll(m_lastX - x, m_lastY - y);
    m_lastX = x;
    m_lastY = y;
    return moved;
}

bool xlsPanningMouser::up(int32_t, int32_t)
{
    m_panning = false;
    getView()->invalidate();
    return true;
}
