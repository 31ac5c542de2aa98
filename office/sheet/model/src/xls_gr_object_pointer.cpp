// A drawing object under the pointer: its handles, the press that selects it, the drag that
// moves or resizes it with an inverted frame as feedback, the click of a control, and the
// drawing out of a new object. The sheet's controller is reached only through the host.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_gr_object_host.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_sheet.h"

namespace {

// Handle to drag mode: the four corners.
constexpr int kKnobModes[4] = {xlsGRObject::kDragTopLeft, xlsGRObject::kDragTopRight, xlsGRObject::kDragBottomLeft,
                               xlsGRObject::kDragBottomRight};
// The inverted frame's pen: dashed, 20 twips.
constexpr int kDashedPenStyle = 4;
constexpr int kDashedPenTwips = 20;
// Twips per device pixel at 96 dots per inch and 100 %.
constexpr int kTwipsPerPixel = 15;

bool MovesLeft(int mode)
{
    return mode == xlsGRObject::kDragTopLeft || mode == xlsGRObject::kDragLeft || mode == xlsGRObject::kDragBottomLeft;
}

bool MovesRight(int mode)
{
    return mode == xlsGRObject::kDragTopRight || mode == xlsGRObject::kDragRight ||
           mode == xlsGRObject::kDragBottomRight;
}

bool MovesTop(int mode)
{
    return mode == xlsGRObject::kDragTopLeft || mode == xlsGRObject::kDragTop || mode == xlsGRObject::kDragTopRight;
}

bool MovesBottom(int mode)
{
    return mode == xlsGRObject::kDragBottomLeft || mode == xlsGRObject::kDragBottom ||
           mode == xlsGRObject::kDragBottomRight;
}

// The shift along one axis reduced so that [low, high] moved by it stays in [min, max].
int KeptInside(int shift, int low, int high, int min, int max)
{
    if (low + shift < min) {
        shift = min - low;
    }
    if (high + shift > max) {
        shift = max - high;
    }
    return shift;
}

int Rounded(double v)
{
    return static_cast<int>(
        std::clamp<double>(std::round(v), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

const int16_t xlsGRObject::m_cursors[8] = {8, 1, 2, 7, 3, 6, 5, 4};

// ---- handles ----

void xlsGRObject::getKnob(xlsGRObjectHost* /*host*/, int width, int height, int knob, BRect& out)
{
    const int x = (knob == 1 || knob == 3) ? width : 0;
    const int y = (knob == 2 || knob == 3) ? height : 0;
    out = BRect(x - kKnobOffset, y - kKnobOffset, x - kKnobOffset + kKnobSize, y - kKnobOffset + kKnobSize);
}

void xlsGRObject::getKnobs(xlsGRObjectHost* host, xlsRgn& out, int width, int height)
{
    out.clear();
    for (int knob = 0; knob < getKnobCount(host); ++knob) {
        BRect box;
        getKnob(host, width, height, knob, box);
        out.add(box);
    }
}

int xlsGRObject::getKnobCursor(xlsGRObjectHost* /*host*/, int knob) const
{
    return knob >= 0 && knob < 8 ? m_cursors[knob] : 0;
}

int xlsGRObject::getOffsetType(xlsGRObjectHost* /*host*/, int knob)
{
    m_dragMode = knob >= 0 && knob < 4 ? kKnobModes[knob] : kDragMove;
    return m_dragMode;
}

int xlsGRObject::hitKnobs(xlsGRObjectHost* host, int width, int height, int x, int y)
{
    for (int knob = 0; knob < getKnobCount(host); ++knob) {
        BRect box;
        getKnob(host, width, height, knob, box);
        if (x >= box.left - 1 && x < box.right + 1 && y >= box.top - 1 && y < box.bottom + 1) {
            knobIndex = knob;
            if (host != nullptr) {
                host->setCursor(getKnobCursor(host, knob));
            }
            m_dragMode = getOffsetType(host, knob);
            return 1;
        }
    }
    return 0;
}

int xlsGRObject::hitHandleFirst(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs)
{
    m_dragMode = kDragMove;
    return withKnobs ? hitKnobs(host, width, height, x, y) : 0;
}

int xlsGRObject::hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs)
{
    if (hitHandleFirst(host, width, height, x, y, withKnobs) != 0) {
        return 1;
    }
    changePointByRotateFlip(x, y, width, height, -getRotation());
    return x >= 0 && x < width && y >= 0 && y < height ? 1 : 0;
}

// ---- selecting and dragging ----

void xlsGRObject::mouseDown(xlsGRObjectHost* host, const BRect& frame, int x, int y)
{
    m_clickMode = false;
    if (host->isShiftDown() || host->isCtrlDown()) {
        if (!host->isObjectSelected(this)) {
            host->addToSelection(this);
        } else if (m_dragMode == kDragMove) {
            host->removeFromSelection(this);
            if (host->getSelectedObjectCount() == 0) {
                host->restoreCellSelection();
            }
        }
    } else {
        host->setSelection(this);
    }
    m_pressRect = BRect(frame.left, frame.top, frame.right - 1, frame.bottom - 1);
    m_pressOffset = BPoint(x, y);
    m_tracking = false;
}

void xlsGRObject::mouseMove(xlsGRObjectHost* host, int dx, int dy)
{
    drawInverted(host);
    m_tracking = getNewRect(host, isSnapToGrid(host), m_trackRect, dx, dy) != 0;
    drawInverted(host);
    if (m_tracking && !wantsInvertedMoves(host)) {
        move(host, m_trackRect);
    }
}

void xlsGRObject::mouseUp(xlsGRObjectHost* host, int dx, int dy)
{
    mouseMove(host, dx, dy);
    if (!m_tracking) {
        return;
    }
    drawInverted(host);
    m_tracking = false;
    move(host, m_trackRect);
}

int xlsGRObject::getNewRect(xlsGRObjectHost* host, bool snap, BRect& out, int dx, int dy)
{
    const BRect bounds = host->getSheetBounds(this);
    BRect current = host->rangeToPos(this);
    if (isQuarterTurned(getRotation())) {
        swapWidthHeight(current);
    }
    if (host->isShiftDown() || m_keepAspect) {
        BPoint kept;
        getFixedAspectPoint(host, current, dx, dy, kept);
        dx = kept.x;
        dy = kept.y;
    }
    m_trackedPoint = BPoint(std::clamp(m_pressOffset.x + dx, bounds.left, bounds.right),
                            std::clamp(m_pressOffset.y + dy, bounds.top, bounds.bottom));
    if (snap) {
        host->pinPointToGrid(m_trackedPoint);
    }
    out = m_pressRect;
    if (dx == 0 && dy == 0) {
        return 0;
    }
    BRect rect = current;
    const BPoint& p = m_trackedPoint;
    switch (m_dragMode) {
        case kDragTopLeft: rect.left = p.x, rect.top = p.y; break;
        case kDragTop: rect.top = p.y; break;
        case kDragTopRight: rect.right = p.x, rect.top = p.y; break;
        case kDragLeft: rect.left = p.x; break;
        case kDragRight: rect.right = p.x; break;
        case kDragBottomLeft: rect.left = p.x, rect.bottom = p.y; break;
        case kDragBottom: rect.bottom = p.y; break;
        case kDragBottomRight: rect.right = p.x, rect.bottom = p.y; break;
        case kDragGrow:
            rect.left = std::min(rect.left, p.x);
            rect.right = std::max(rect.right, p.x);
            rect.top = std::min(rect.top, p.y);
            rect.bottom = std::max(rect.bottom, p.y);
            break;
        default: {
            BRect box;
            getRotateRect(m_pressRect, box, getRotation(), true);
            const int sx = KeptInside(dx, box.left, box.right, bounds.left, bounds.right);
            const int sy = KeptInside(dy, box.top, box.bottom, bounds.top, bounds.bottom);
            BPoint topLeft(m_pressRect.left + sx, m_pressRect.top + sy);
            if (snap) {
                host->pinPointToGrid(topLeft);
            }
            rect = BRect(topLeft.x, topLeft.y, topLeft.x + (m_pressRect.right - m_pressRect.left),
                         topLeft.y + (m_pressRect.bottom - m_pressRect.top));
            break;
        }
    }
    out = rect;
    return 1;
}

void xlsGRObject::getFixedAspectPoint(xlsGRObjectHost* /*host*/, const BRect& old, int dx, int dy, BPoint& out) const
{
    out = BPoint(dx, dy);
    const int oldW = old.right - old.left;
    const int oldH = old.bottom - old.top;
    const int sx = MovesRight(m_dragMode) ? 1 : (MovesLeft(m_dragMode) ? -1 : 0);
    const int sy = MovesBottom(m_dragMode) ? 1 : (MovesTop(m_dragMode) ? -1 : 0);
    // Only a corner has two sides to keep in proportion.
    if (m_dragMode == kDragMove || sx == 0 || sy == 0 || (dx == 0 && dy == 0) || oldW == 0 || oldH == 0) {
        return;
    }
    const double ow = static_cast<double>(oldW) * kTwipsPerPixel;
    const double oh = static_cast<double>(oldH) * kTwipsPerPixel;
    const double nw = static_cast<double>(oldW + sx * dx) * kTwipsPerPixel;
    const double nh = static_cast<double>(oldH + sy * dy) * kTwipsPerPixel;
    const float rx = static_cast<float>(nw / ow);
    const float ry = static_cast<float>(nh / oh);
    if (std::fabs(rx) > std::fabs(ry)) {
        out.y = sy * Rounded((oh / ow * nw - oh) / kTwipsPerPixel);
    } else {
        out.x = sx * Rounded((ow / oh * nh - ow) / kTwipsPerPixel);
    }
}

void xlsGRObject::move(xlsGRObjectHost* host, BRect rect)
{
    if (isQuarterTurned(getRotation())) {
        swapWidthHeight(rect);
    }
    const BRect sheet = host->getSheetBounds(this);
    if (rect.left >= sheet.left && rect.right > sheet.right) {
        const int over = rect.right - sheet.right;
        rect.left -= over;
        rect.right -= over;
    }
    if (rect.top >= sheet.top && rect.bottom > sheet.bottom) {
        const int over = rect.bottom - sheet.bottom;
        rect.top -= over;
        rect.bottom -= over;
    }
    if (rect.right < rect.left) {
        std::swap(rect.left, rect.right);
    }
    if (rect.bottom < rect.top) {
        std::swap(rect.top, rect.bottom);
    }
    host->posToRange(this, rect);
    const int zoom = std::max(1, host->getZoom());
    m_zoomlessWidth = Rounded((static_cast<double>(rect.right) - rect.left) * 100.0 / zoom);
    m_zoomlessHeight = Rounded((static_cast<double>(rect.bottom) - rect.top) * 100.0 / zoom);
    host->objectChanged(this);
}

// ---- controls ----

void xlsGRObject::clickDown(xlsGRObjectHost* host, const BRect& frame, int x, int y)
{
    m_trackRect = frame;
    m_tracking = false;
    m_clickMode = true;
    clickMove(host, x, y);
}

void xlsGRObject::clickMove(xlsGRObjectHost* host, int x, int y)
{
    const int over = hit(x - m_trackRect.left, y - m_trackRect.top, m_trackRect.right - m_trackRect.left,
                         m_trackRect.bottom - m_trackRect.top, false);
    if ((over != 0) != m_tracking) {
        // Toggled while the flag says it is shown, so each call draws or erases it.
        m_tracking = true;
        drawInverted(host);
        m_tracking = over != 0;
    }
}

void xlsGRObject::clickUp(xlsGRObjectHost* host, int x, int y)
{
    clickMove(host, x, y);
    if (m_tracking) {
        drawInverted(host);
        m_tracking = false;
        m_clickMode = false;
        host->objectClicked(this);
    }
    m_clickMode = false;
}

// ---- drawing out a new object ----

int xlsGRObject::createDown(xlsGRObjectHost* host, int x, int y)
{
    m_creating = true;
    if (getType() == kButton || getType() == kCheckBox) {
        BString text = BString::fromLatin1(getType() == kButton ? "Button " : "CheckBox ");
        text += BString::number(static_cast<int32_t>(getID()));
        setText(text);
    }
    host->creationStarted(this);
    BPoint point(x, y);
    if (host->isAltDown()) {
        host->pinPointToGrid(point);
    }
    host->posToRange(this, BRect(point.x, point.y, point.x, point.y));
    m_tracking = false;
    m_pressRect = BRect(point.x, point.y, point.x, point.y);
    m_pressOffset = point;
    m_dragMode = kDragBottomRight;
    return 0;
}

int xlsGRObject::createUp(xlsGRObjectHost* host, int x, int y)
{
    m_creating = false;
    mouseUp(host, x, y);
    if (x != 0 || y != 0) {
        host->setSelection(this);
        finishCreating(host);
    } else if (xlsSheet* sheet = getSheet(); sheet != nullptr && sheet->getObjList() != nullptr) {
        // Released where it was pressed: nothing was drawn out.
        sheet->getObjList()->remove(this);
    }
    return 0;
}

int xlsGRObject::createNewChart(xlsGRObjectHost* host, int width, int height)
{
    // Released where it was pressed, the chart would be taken out of its list and deleted:
    // it is not drawn out at all, and stays the caller's to remove.
    if (getType() != kChart || (width / 2 == 0 && height / 2 == 0)) {
        return 0;
    }
    createDown(host, width / 4, height / 4);
    createUp(host, width / 2, height / 2);
    return 1;
}

// ---- feedback ----

bool xlsGRObject::wantsInvertedMoves(xlsGRObjectHost* host) const
{
    if (m_clickMode) {
        return !isControl(getType());
    }
    return host->wantsInvertedMoves();
}

void xlsGRObject::checkInverted(xlsGRObjectHost* host) const
{
    if (m_tracking && wantsInvertedMoves(host)) {
        host->invalidateView();
    }
}

void xlsGRObject::drawInverted(xlsGRObjectHost* host) const
{
    if (!m_tracking || !wantsInvertedMoves(host)) {
        return;
    }
    setupInvertDC(host, m_trackRect);
    const int w = m_trackRect.right - m_trackRect.left;
    const int h = m_trackRect.bottom - m_trackRect.top;
    invert(host, m_trackRect.left, m_trackRect.top, w + (w < 0 ? -1 : 1), h + (h < 0 ? -1 : 1));
    restoreInvertDC(host);
}

void xlsGRObject::setupInvertDC(xlsGRObjectHost* host, const BRect& rect) const
{
    host->beginInvert(m_clickMode, rect);
}

void xlsGRObject::restoreInvertDC(xlsGRObjectHost* host) const { host->endInvert(); }

void xlsGRObject::invert(xlsGRObjectHost* host, int x, int y, int width, int height)
{
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    host->invertFrame(BRect(x, y, x + width, y + height), kDashedPenStyle, kDashedPenTwips);
}

void xlsGRObject::getVisibleRect(xlsPainter* /*painter*/, BRect& frame, BRect& out)
{
    out = BRect(frame.left - kHitTolerance, frame.top - kHitTolerance, frame.right + kHitTolerance,
                frame.bottom + kHitTolerance);
}

bool xlsGRObject::isSnapToGrid(xlsGRObjectHost* host) { return host->isAltDown(); }
