// The sheet controller answering a drawing object's pointer work.
#include "sheetview/xls_ss_object_host.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>

#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_controller.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_window_dc.h"

namespace {

// The sheet's own pixels per inch, which its anchors are measured in.
constexpr int64_t kSheetDpi = 96;
constexpr int32_t kLastRow = 1048575;
constexpr int32_t kLastCol = 16383;

BRect ToBRect(const xlsPixelRect& r) { return BRect(r.left, r.top, r.right, r.bottom); }

// An edge in the sheet's pixels moved by a distance in view pixels at the painter's
// resolution, unbounded.
int64_t MovedEdge(int32_t edge, int64_t view, int res) { return edge + (res > 0 ? view * kSheetDpi / res : 0); }

// The low and high edges kept on the sheet (from its first cell's `start` on, within 32
// bits): a box moved whole stops at the first cell with its size, where an edge dragged
// alone stops there by itself.
void KeptOnSheet(int64_t& low, int64_t& high, int32_t start, bool whole)
{
    if (whole && low < start) {
        high += start - low;
        low = start;
    }
    low = std::clamp<int64_t>(low, 0, INT32_MAX);
    high = std::clamp<int64_t>(high, 0, INT32_MAX);
}

}  // namespace

bool xlsSSObjectHost::isShiftDown() const { return m_controller->isShiftDown(); }

bool xlsSSObjectHost::isCtrlDown() const { return m_controller->isControlDown(); }

bool xlsSSObjectHost::isAltDown() const { return m_controller->isAltDown(); }

bool xlsSSObjectHost::isPointerDown() const { return m_controller->getMouseButton() != 0; }

int xlsSSObjectHost::getZoom() const
{
    const xlsSheetPainter* painter = m_controller->painter();
    return painter != nullptr ? painter->getZoom() : 100;
}

BRect xlsSSObjectHost::getSheetBounds(const xlsGRObject* /*object*/)
{
    xlsSheetPainter* painter = m_controller->painter();
    if (painter == nullptr) {
        return BRect(0, 0, 0, 0);
    }
    // The whole sheet where the anchors' edges are placed, not the laid-out rows and columns
    // alone: an object reaching past the window, or dragged past its edge, keeps its place.
    int32_t cols[2] = {0, 0};
    int32_t rows[2] = {0, 0};
    painter->getColList().getRCLPos(0, kLastCol, cols, false, false);
    painter->getRowList().getRCLPos(0, kLastRow, rows, false, false);
    return BRect(cols[0], rows[0], cols[1], rows[1]);
}

BRect xlsSSObjectHost::rangeToPos(const xlsGRObject* object)
{
    xlsSheetPainter* painter = m_controller->painter();
    // The anchor as it lies: a quarter-turned object turns it itself, and the rectangle it
    // gives back to posToRange is the anchor's again.
    return painter != nullptr ? ToBRect(painter->anchorPosition(object)) : BRect(0, 0, 0, 0);
}

void xlsSSObjectHost::posToRange(xlsGRObject* object, const BRect& rect)
{
    xlsSheet* sheet = object->getSheet();
    xlsSheetPainter* painter = m_controller->painter();
    if (sheet == nullptr || painter == nullptr) {
        return;
    }
    // Where the object was, with its stroke across the frame, is painted again.
    invalidateArea(painter->strokeRepaintArea(object));
    // Each edge moves by its own distance from where the painter shows it now.
    const BRect now = rangeToPos(object);
    const bool twips = sheet->isAbsoluteAnchors();
    int32_t edges[4] = {0, 0, 0, 0};
    sheet->rangeToPos(object->getAnchor(), edges, twips);
    int64_t moved[4] = {MovedEdge(edges[0], int64_t{rect.left} - now.left, painter->getHorzRes()),
                        MovedEdge(edges[1], int64_t{rect.top} - now.top, painter->getVertRes()),
                        MovedEdge(edges[2], int64_t{rect.right} - now.right, painter->getHorzRes()),
                        MovedEdge(edges[3], int64_t{rect.bottom} - now.bottom, painter->getVertRes())};
    // The pointer may take a moved box past the sheet's top or left into the headers. Moved
    // whole, both edges go as far, within the pixel the press rectangle takes in.
    auto whole = [](int64_t low, int64_t high) { return std::abs(high - low) <= 1; };
    xlsPosRange first;
    first.set(0, 0, 0, 0);
    int32_t start[4] = {0, 0, 0, 0};
    sheet->rangeToPos(first, start, twips);
    KeptOnSheet(moved[0], moved[2], start[0], whole(int64_t{rect.left} - now.left, int64_t{rect.right} - now.right));
    KeptOnSheet(moved[1], moved[3], start[1], whole(int64_t{rect.top} - now.top, int64_t{rect.bottom} - now.bottom));
    for (size_t i = 0; i < 4; ++i) {
        edges[i] = static_cast<int32_t>(moved[i]);
    }
    sheet->posToRange(object->getAnchor(), edges, twips);
    painter->invalidateObjects();
}

void xlsSSObjectHost::pinPointToGrid(BPoint& point)
{
    xlsSheetPainter* painter = m_controller->painter();
    int32_t row = 0, col = 0;
    xlsPixelRect cell;
    if (painter != nullptr && painter->getCellFromPos(point.x, point.y, row, col) &&
        painter->getRect(row, col, row, col, cell, true, true)) {
        point = BPoint(cell.left, cell.top);
    }
}

bool xlsSSObjectHost::isObjectSelected(const xlsGRObject* object) const
{
    const xlsSelection* selection = m_controller->getSelection();
    for (int i = 0; selection != nullptr && i < selection->getObjectCount(); ++i) {
        if (selection->getObject(i) == object) {
            return true;
        }
    }
    return false;
}

void xlsSSObjectHost::addToSelection(xlsGRObject* object)
{
    if (xlsSelection* selection = m_controller->getSelection()) {
        selection->addSelection(object);
    }
}

void xlsSSObjectHost::removeFromSelection(xlsGRObject* object)
{
    if (xlsSelection* selection = m_controller->getSelection()) {
        selection->clearObj(object);
    }
}

void xlsSSObjectHost::setSelection(xlsGRObject* object)
{
    if (xlsSelection* selection = m_controller->getSelection()) {
        selection->setSelection(object);
    }
}

int xlsSSObjectHost::getSelectedObjectCount() const
{
    const xlsSelection* selection = m_controller->getSelection();
    return selection != nullptr ? selection->getObjectCount() : 0;
}

void xlsSSObjectHost::restoreCellSelection()
{
    if (xlsSelection* selection = m_controller->getSelection()) {
        selection->clearObjs();
    }
    invalidateView();
}

void xlsSSObjectHost::setCursor(int cursor)
{
    if (xlsMouser* mouser = m_cursorOwner != nullptr ? m_cursorOwner : m_controller->curMouser()) {
        mouser->setCursor(static_cast<int16_t>(cursor));
    }
}

void xlsSSObjectHost::invertFrame(const BRect& rect, int /*penStyle*/, int penTwips)
{
    // The frame's pen reaches half its width past each side, and a pixel for the rounding.
    const int32_t reach = TwipsToViewPixels(penTwips) / 2 + 1;
    invalidateArea({std::min(rect.left, rect.right) - reach, std::min(rect.top, rect.bottom) - reach,
                    std::max(rect.left, rect.right) + reach, std::max(rect.top, rect.bottom) + reach});
}

void xlsSSObjectHost::invertLine(const BPoint& from, const BPoint& to)
{
    invalidateArea({std::min(from.x, to.x) - 1, std::min(from.y, to.y) - 1, std::max(from.x, to.x) + 1,
                    std::max(from.y, to.y) + 1});
}

void xlsSSObjectHost::invalidateView()
{
    if (xlsSSView* view = m_controller->getView()) {
        view->invalidate();
    }
}

void xlsSSObjectHost::invalidateArea(const xlsPixelRect& area)
{
    if (xlsSSView* view = m_controller->getView()) {
        view->invalidate(area);
    }
}

int32_t xlsSSObjectHost::TwipsToViewPixels(int twips) const
{
    // The painter's resolution holds its zoom.
    const xlsSheetPainter* painter = m_controller->painter();
    const int64_t res = painter != nullptr && painter->getHorzRes() > 0 ? painter->getHorzRes() : kSheetDpi;
    return static_cast<int32_t>(int64_t{twips} * res / 1440);
}

void xlsSSObjectHost::objectChanged(xlsGRObject* object)
{
    if (xlsSheet* sheet = object->getSheet()) {
        sheet->updateObj(object, true, true);
    }
    xlsSheetPainter* painter = m_controller->painter();
    if (painter == nullptr) {
        invalidateView();
        return;
    }
    painter->invalidateObjects();
    // Where it is now, with its stroke across the frame (posToRange painted where it was):
    // the rest of the view stays as it was painted.
    invalidateArea(painter->strokeRepaintArea(object));
}

void xlsSSObjectHost::objectClicked(xlsGRObject* object) { m_controller->notifyObjectClicked(object); }

void xlsSSObjectHost::creationStarted(xlsGRObject* /*object*/)
{
    if (xlsSheetPainter* painter = m_controller->painter()) {
        painter->invalidateObjects();
    }
}
