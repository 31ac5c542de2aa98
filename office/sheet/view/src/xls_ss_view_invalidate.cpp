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
    const xlsPixelRect client = m_client.pixels();
    const xlsPixelRect part = rect.intersect(client);
    if (part.isEmpty()) {
        return;
    }
    m_lastInvalidRect = part;
    // A rectangle already covered adds nothing; one that covers others replaces them.
    if (std::any_of(m_invalidRects.begin(), m_invalidRects.end(),
                    [&](const xlsPixelRect& kept) { return Covers(kept, part); })) {
        return;
    }
    std::erase_if(m_invalidRects, [&](const xlsPixelRect& kept) { return Covers(part, kept); });
    m_invalidRects.push_back(part);
    if (getAdapter() != nullptr) {
        getAdapter()->DoInvalidate(part.left, part.top, part.right - part.left + 1, part.bottom - part.top + 1);
    }
}

void xlsSSView::invalidate() { invalidate(m_client.x, m_client.y, m_client.width, m_client.height); }

void xlsSSView::invalidateRange(int32_t r1, int32_t c1, int32_t r2, int32_t c2, bool frozenRows, bool frozenCols)
{
    constexpr int32_t kGrowth = 3;
    xlsSheetPainter* painter = getPainter();
    xlsPixelRect rect;
    if (painter == nullptr || !painter->getRect(r1, c1, r2, c2, rect, !frozenRows, !frozenCols)) {
        return;
    }
    rect = {std::max(rect.left - kGrowth, painter->getColList().getHeaderEnd() + 1),
            std::max(rect.top - kGrowth, painter->getRowList().getHeaderEnd() + 1), rect.right + kGrowth,
            rect.bottom + kGrowth};
    invalidate(rect);
}

void xlsSSView::invalidateRows(int32_t first, int32_t last, bool fromLeftEdge)
{
    constexpr int32_t kGrowth = 3;
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr || m_client.width <= 0 || m_client.height <= 0) {
        return;
    }
    xlsRCList& rows = painter->getRowList();
    xlsRCList& cols = painter->getColList();
    if (cols.getEntryCount() == 0 || !rows.getRCPos(first, last, true)) {
        return;
    }
    const int32_t x = fromLeftEdge ? m_client.x : cols.getHeaderEnd() + 1;
    const int32_t top = std::max(rows.getRangeStart() - kGrowth, rows.getHeaderEnd() + 1);
    const int32_t bottom = std::min(rows.getRangeEnd() + kGrowth, m_client.y + m_client.height) - 1;
    invalidate(xlsPixelRect{x, top, cols.getCell(cols.getEntryCount() - 1)->end + 1, bottom});
}

void xlsSSView::invalidateRows()
{
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr) {
        return;
    }
    painter->getRowList().SetNeedLayoutRC();
    invalidate(xlsPixelRect{m_client.x, painter->getRowList().getHeaderEnd() + 1, m_client.x + m_client.width - 1,
                            m_client.y + m_client.height - 1});
}

void xlsSSView::invalidateCells()
{
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr) {
        return;
    }
    invalidate(xlsPixelRect{painter->getColList().getHeaderEnd() + 1, painter->getRowList().getHeaderEnd() + 1,
                            m_client.x + m_client.width - 1, m_client.y + m_client.height - 1});
}

void xlsSSView::ScrollPosInvalid(bool relayout)
{
    m_scrollPosInvalid = true;
    if (relayout && !m_painterInvalid) {
        m_painter.SetNeedLayoutRC();
    }
}

void xlsSSView::invalidateAll()
{
    ScrollPosInvalid(true);
    invalidateFrame();
    invalidate();
}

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
    const bool showing =
        m_client.width > 0 && m_client.height > 0 && (getAdapter() == nullptr || getAdapter()->isShowing());
    if (!showing || (getAdapter() != nullptr && !getAdapter()->isRepaint())) {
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
