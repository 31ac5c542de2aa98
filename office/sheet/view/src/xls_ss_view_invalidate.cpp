// What the view asks to paint again: rectangles of view pixels, kept until the next
// updateView paints them, and the repaint of the results a recalculation changed.
#include <algorithm>
#include <vector>

#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_object_host.h"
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

void xlsSSView::invalidateObject(xlsGRObject* object, bool layoutChanged, bool selectionChanged)
{
    if (object == nullptr || m_sheet == nullptr || object->getSheet() != m_sheet) {
        return;
    }
    // The model says "selection changed" of every update its pointer work makes (a moved
    // object stays selected): only an object that is gone leaves the selection.
    xlsSelection* selection = getSheetViewInfo() != nullptr ? getSheetViewInfo()->getSelection() : nullptr;
    if (object->isDeleted() && selection != nullptr) {
        selection->clearObj(object);
    }
    if (object->isCreating()) {
        auto* controller = dynamic_cast<xlsSSController*>(getController());
        if (controller == nullptr) {
            return;
        }
        xlsSSObjectHost host(controller);
        if (object->wantsInvertedMoves(&host)) {
            return;  // its own feedback shows it while it is drawn out
        }
    }
    xlsSheetPainter* painter = getPainterForInvalidating();
    if (painter == nullptr) {
        return;
    }
    // Where the object was laid out and where its anchor now puts it: a deleted one's view
    // goes with the next layout, and a press can no longer take it.
    invalidate(painter->strokeRepaintArea(object));
    if (const xlsGRObjView* shown = painter->findGRObjView(object)) {
        const xlsPixelRect& box = shown->getVisibleRect();
        if (!box.isEmpty()) {
            invalidate(box);
        }
    }
    if (layoutChanged) {
        painter->invalidateObjects();
    }
    if (layoutChanged || selectionChanged) {
        SetSelectionInvalid();
    }
}

void xlsSSView::invalidateObjects(xlsSheet* sheet, bool layoutChanged, bool selectionChanged)
{
    if (sheet == nullptr || sheet != m_sheet) {
        return;
    }
    xlsSelection* selection = getSheetViewInfo() != nullptr ? getSheetViewInfo()->getSelection() : nullptr;
    if (selectionChanged && selection != nullptr) {
        selection->clearObjs();
    }
    xlsSheetPainter* painter = getPainterForInvalidating();
    if (painter == nullptr) {
        return;
    }
    std::vector<xlsGRObject*> shown;
    for (const xlsGRObjView* view = painter->getFirstObjView(); view != nullptr; view = view->getNext()) {
        shown.push_back(view->getObject());
    }
    for (xlsGRObject* object : shown) {
        invalidateObject(object, layoutChanged, false);
    }
    if (layoutChanged) {
        painter->invalidateObjects();
    }
}
