// What the view asks to paint again: rectangles of view pixels, kept until the next
// updateView paints them, and the repaint of the results a recalculation changed.
#include <algorithm>

#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

bool Covers(const xlsPixelRect& outer, const xlsPixelRect& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

}  // namespace

void xlsSSView::invalidate(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w > 0 && h > 0) {
        invalidate(xlsPixelRect{x, y, x + w - 1, y + h - 1});
    }
}

void xlsSSView::invalidate(const xlsPixelRect& rect)
{
    const xlsPixelRect client{m_client.x, m_client.y, m_client.x + m_client.width - 1,
                              m_client.y + m_client.height - 1};
    const xlsPixelRect part = rect.intersect(client);
    if (part.isEmpty()) {
        return;
    }
    // A rectangle already covered adds nothing; one that covers others replaces them.
    if (std::any_of(m_invalidRects.begin(), m_invalidRects.end(),
                    [&](const xlsPixelRect& kept) { return Covers(kept, part); })) {
        return;
    }
    std::erase_if(m_invalidRects, [&](const xlsPixelRect& kept) { return Covers(part, kept); });
    m_invalidRects.push_back(part);
    if (m_adapter != nullptr) {
        m_adapter->DoInvalidate(part.left, part.top, part.right - part.left + 1, part.bottom - part.top + 1);
    }
}

void xlsSSView::invalidate() { invalidate(m_client.x, m_client.y, m_client.width, m_client.height); }

void xlsSSView::updateView(xlsWindowDC* dc)
{
    // Painting may invalidate again (a layout on the way): those wait for the next update.
    const std::vector<xlsPixelRect> pending = std::move(m_invalidRects);
    m_invalidRects.clear();
    for (const xlsPixelRect& rect : pending) {
        paint(dc, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1);
    }
}

xlsSheetPainter* xlsSSView::getPainterForInvalidating()
{
    const bool showing = m_client.width > 0 && m_client.height > 0 && (m_adapter == nullptr || m_adapter->isShowing());
    if (!showing || (m_adapter != nullptr && !m_adapter->isRepaint())) {
        return nullptr;
    }
    if (m_painterInvalid || m_painter.needsLayout()) {
        invalidate();
        return nullptr;
    }
    return &m_painter;
}

void xlsSSView::checkRecalcChanges(bool afterRecalc)
{
    xlsSheetPainter* painter = getPainterForInvalidating();
    if (painter == nullptr) {
        return;
    }
    const bool frozenRows = painter->getRowList().getFrozenEntryCount() > 0;
    const bool frozenCols = painter->getColList().getFrozenEntryCount() > 0;
    painter->checkRecalcChanges(this, afterRecalc, true, true);
    if (frozenRows) {
        painter->checkRecalcChanges(this, afterRecalc, false, true);
    }
    if (frozenCols) {
        painter->checkRecalcChanges(this, afterRecalc, true, false);
    }
    if (frozenRows && frozenCols) {
        painter->checkRecalcChanges(this, afterRecalc, false, false);
    }
}
