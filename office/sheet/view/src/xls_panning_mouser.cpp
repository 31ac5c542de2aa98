// Panning the view by dragging while it is in panning mode.
#include <algorithm>
#include <climits>
#include <cstdint>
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
    if (!m_panning && std::abs(int64_t{x} - m_lastX) <= 1 && std::abs(int64_t{y} - m_lastY) < 2) {
        return false;
    }
    m_panning = true;
    auto step = [](int32_t from, int32_t to) {
        return static_cast<int32_t>(std::clamp(int64_t{from} - to, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
    };
    const bool moved = view->panningScroll(step(m_lastX, x), step(m_lastY, y));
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
