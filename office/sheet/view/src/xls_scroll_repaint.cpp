// The repaint after a scroll: the part of the last frame that is still shown moves by what
// the content travelled, and only the strips it uncovers are painted.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "graphics/brgn2.h"
#include "graphics/dib.h"
#include "graphics/tq_dc.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_window_dc.h"

namespace {

bool SameRect(const xlsPixelRect& a, const xlsPixelRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

constexpr size_t kBytesPerPixel = 2;

// The rows of the device's 16-bit block, in view pixels (the context's translation applied).
struct DeviceRows {
    uint8_t* pixels = nullptr;
    size_t rowSize = 0;
    int32_t translateX = 0;
    int32_t translateY = 0;
    uint8_t* At(int32_t x, int32_t y) const
    {
        return pixels + static_cast<size_t>(y + translateY) * rowSize +
               static_cast<size_t>(x + translateX) * kBytesPerPixel;
    }
};

// The frame is kept and moved by whole spans of rows: only where the device draws into a
// plain 16-bit block holding the whole client area, with no clip region to keep out of.
bool DeviceRowsOf(xlsWindowDC* dc, const xlsPixelRect& client, DeviceRows& rows)
{
    TqDC* device = dc->getDevice();
    DibLayout layout;
    if (device == nullptr || (device->clipRegion != nullptr && device->clipRegion->hasShapes()) ||
        !ReadDibLayout(device->target, &layout) || layout.bits != 16) {
        return false;
    }
    rows = {layout.pixels, layout.rowSize, dc->getTranslateX(), dc->getTranslateY()};
    const int32_t width = std::min(layout.width, device->targetWidth());
    const int32_t height = std::min(layout.height, device->targetHeight());
    return client.left + rows.translateX >= 0 && client.top + rows.translateY >= 0 &&
           client.right + rows.translateX < width && client.bottom + rows.translateY < height;
}

}  // namespace

std::array<int32_t, 5> xlsSSView::FrameEdges()
{
    // Headers grown for longer row numbers, frozen panes of other sizes or labels in a smaller
    // font (longer row numbers again) change the frame outside the strips.
    const xlsRCList& cols = m_painter.getColList();
    const xlsRCList& rows = m_painter.getRowList();
    return {cols.getHeaderEnd(), rows.getHeaderEnd(), cols.getFrozenEnd(), rows.getFrozenEnd(),
            m_painter.headerFont().m_height};
}

void xlsSSView::invalidateFrame()
{
    m_frameValid = false;
    m_paintInfo.init();
}

void xlsSSView::placesBeforeScroll(ListPlace& cols, ListPlace& rows)
{
    xlsRCList& colList = m_painter.getColList();
    xlsRCList& rowList = m_painter.getRowList();
    cols = {colList.getFirstRC(), colList.getOffset()};
    rows = {rowList.getFirstRC(), rowList.getOffset()};
}

void xlsSSView::afterScroll(const ListPlace& cols, const ListPlace& rows)
{
    const int64_t across = m_painter.scrollDistance(false, cols.first, cols.offset);
    const int64_t down = m_painter.scrollDistance(true, rows.first, rows.offset);
    // A move as large as the part that scrolls leaves nothing to reuse.
    const xlsPixelRect moving = scrollingArea();
    if (std::abs(across) > moving.right - moving.left || std::abs(down) > moving.bottom - moving.top) {
        invalidateFrame();
        return;
    }
    scrollWindow(static_cast<int32_t>(-across), static_cast<int32_t>(-down));
}

xlsPixelRect xlsSSView::scrollingArea()
{
    // Headers and frozen panes stay put along the axis they border; what lies after them moves.
    return {m_painter.getColList().getFrozenEnd() + 1, m_painter.getRowList().getFrozenEnd() + 1,
            m_client.x + m_client.width - 1, m_client.y + m_client.height - 1};
}

void xlsSSView::scrollWindow(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0) {
        return;
    }
    // Feedback a drag drew over the cells moves with them.
    if (xlsController* controller = getController()) {
        if (xlsMouser* mouser = controller->curMouser()) {
            mouser->offsetInvert(dx, dy);
        }
    }
    if (m_paintInfo.isPending()) {
        // Two scrolls before a paint: the frame moves by both.
        dx += m_paintInfo.dx;
        dy += m_paintInfo.dy;
    }
    m_paintInfo.init();
    m_paintInfo.dx = dx;
    m_paintInfo.dy = dy;
    const xlsPixelRect cells = scrollingArea();
    m_paintInfo.destinationX = cells.left + std::max(dx, 0);
    m_paintInfo.destinationY = cells.top + std::max(dy, 0);
    if (dx < 0) {
        m_paintInfo.horizontalStrip = {cells.right + dx + 1, m_client.y, cells.right, cells.bottom};
        m_paintInfo.horizontalSource = {cells.left - dx, cells.top, cells.right, cells.bottom};
    } else if (dx > 0) {
        m_paintInfo.horizontalStrip = {cells.left, m_client.y, cells.left + dx - 1, cells.bottom};
        m_paintInfo.horizontalSource = {cells.left, cells.top, cells.right - dx, cells.bottom};
    }
    if (dy < 0) {
        m_paintInfo.verticalStrip = {m_client.x, cells.bottom + dy + 1, cells.right, cells.bottom};
        m_paintInfo.verticalSource = {cells.left, cells.top - dy, cells.right, cells.bottom};
    } else if (dy > 0) {
        m_paintInfo.verticalStrip = {m_client.x, cells.top, cells.right, cells.top + dy - 1};
        m_paintInfo.verticalSource = {cells.left, cells.top, cells.right, cells.bottom - dy};
    }
    const xlsPixelRect all = cells;
    const xlsPixelRect& h = dx != 0 ? m_paintInfo.horizontalSource : all;
    const xlsPixelRect& v = dy != 0 ? m_paintInfo.verticalSource : all;
    m_paintInfo.cellSource = h.intersect(v);
    m_paintInfo.colHeaderSource = {m_paintInfo.cellSource.left, m_client.y, m_paintInfo.cellSource.right,
                                   cells.top - 1};
    m_paintInfo.rowHeaderSource = {m_client.x, m_paintInfo.cellSource.top, cells.left - 1,
                                   m_paintInfo.cellSource.bottom};
    // The corner before both the headers and the frozen panes is copied in place.
    const xlsPixelRect corner{m_client.x, m_client.y, cells.left - 1, cells.top - 1};
    if (!corner.isEmpty()) {
        m_paintInfo.fixedRects.push_back(corner);
    }
    // A new strip shows a cell in part: the whole of it is painted again.
    fillRedrawRects();
}

void xlsSSView::fillRedrawRects()
{
    auto widen = [](const xlsRCList& list, int32_t& from, int32_t& to, bool back) {
        for (int n = 0; n < const_cast<xlsRCList&>(list).getEntryCount(); ++n) {
            const xlsRCListEntry* entry = const_cast<xlsRCList&>(list).getCell(n);
            if (back && entry->start <= from && entry->end >= from) {
                from = std::max(entry->start, list.getFrozenEnd() + 1);
            }
            if (!back && entry->start <= to && entry->end >= to) {
                to = entry->end;
            }
        }
    };
    xlsPixelRect& h = m_paintInfo.horizontalStrip;
    if (!h.isEmpty()) {
        widen(m_painter.getColList(), h.left, h.right, m_paintInfo.dx < 0);
    }
    xlsPixelRect& v = m_paintInfo.verticalStrip;
    if (!v.isEmpty()) {
        widen(m_painter.getRowList(), v.top, v.bottom, m_paintInfo.dy < 0);
    }
}

bool xlsSSView::paintFromLastFrame(xlsWindowDC* dc, const xlsPixelRect& clip)
{
    const xlsPaintInfo info = m_paintInfo;
    m_paintInfo.init();
    const xlsPixelRect client = m_client.pixels();
    if (!m_frameValid || !info.isPending() || !SameRect(clip, client) || !SameRect(m_lastFrameRect, client) ||
        m_lastEdges != FrameEdges()) {
        return false;
    }
    DeviceRows rows;
    if (!DeviceRowsOf(dc, client, rows)) {
        return false;
    }
    const xlsPixelRect moving = scrollingArea();
    const size_t frameRow = static_cast<size_t>(client.right - client.left + 1) * kBytesPerPixel;
    // One span of a row from the last frame: the pixels x0..x1 (view pixels) taken from the
    // old row fromY, shifted by dx.
    auto copySpan = [&](int32_t y, int32_t fromY, int32_t x0, int32_t x1, int32_t dx) {
        if (x1 < x0 || fromY < client.top || fromY > client.bottom) {
            return;
        }
        const uint8_t* from = m_lastFrame.data() + static_cast<size_t>(fromY - client.top) * frameRow +
                              static_cast<size_t>(x0 - dx - client.left) * kBytesPerPixel;
        std::memcpy(rows.At(x0, y), from, static_cast<size_t>(x1 - x0 + 1) * kBytesPerPixel);
    };
    for (int32_t y = client.top; y <= client.bottom; ++y) {
        // The headers and frozen panes move along their own axis only; the corner stays.
        const bool scrolls = y >= moving.top;
        const int32_t fromY = scrolls ? y - info.dy : y;
        if (scrolls && fromY < moving.top) {
            continue;  // a new strip's row
        }
        copySpan(y, fromY, client.left, moving.left - 1, 0);
        copySpan(y, fromY, std::max(moving.left, moving.left + info.dx), std::min(client.right, client.right + info.dx),
                 info.dx);
    }
    for (const xlsPixelRect& strip : {info.horizontalStrip, info.verticalStrip}) {
        xlsPixelRect part = strip.intersect(client);
        if (part.isEmpty()) {
            continue;
        }
        dc->narrowClip(part);
        m_painter.paint(part.left, part.top, part.right - part.left + 1, part.bottom - part.top + 1);
        dc->restoreClip();
    }
    return true;
}

void xlsSSView::updateViewImage(xlsWindowDC* dc)
{
    const xlsPixelRect client = m_client.pixels();
    DeviceRows rows;
    if (client.isEmpty() || !DeviceRowsOf(dc, client, rows)) {
        m_frameValid = false;
        return;
    }
    m_lastFrameRect = client;
    m_lastEdges = FrameEdges();
    const size_t frameRow = static_cast<size_t>(client.right - client.left + 1) * kBytesPerPixel;
    m_lastFrame.resize(frameRow * static_cast<size_t>(client.bottom - client.top + 1));
    for (int32_t y = client.top; y <= client.bottom; ++y) {
        std::memcpy(m_lastFrame.data() + static_cast<size_t>(y - client.top) * frameRow, rows.At(client.left, y),
                    frameRow);
    }
    m_frameValid = true;
}
