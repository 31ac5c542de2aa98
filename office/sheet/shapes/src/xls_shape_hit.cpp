// The pointer's side of a shape: the frame, line and oval tests with their 3-pixel
// tolerance, the handles at the frame's corners, and placing a shape by fractional cell
// coordinates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "sheetshapes/xls_shape.h"
#include "sheetview/xls_controller.h"

namespace {

// The offset type of each corner handle: top-left, top-right, bottom-left, bottom-right.
constexpr int kCornerOffsetTypes[] = {0, 2, 5, 7};
constexpr int kColumnUnits = 1024;
constexpr int kRowUnits = 256;

// A fractional cell coordinate as the cell and its share, kept within the sheet's cells.
void SplitCoordinate(double at, int units, int32_t& cell, uint16_t& offset)
{
    const double clamped = std::clamp(at, 0.0, 2147483647.0);
    const double whole = std::floor(clamped);
    cell = static_cast<int32_t>(whole);
    offset = static_cast<uint16_t>(std::min<double>(units - 1, std::floor((clamped - whole) * units)));
}

}  // namespace

void xlsShape::changePointByRotateFlip(int& x, int& y, int width, int height, int degrees) const
{
    const int flip = getFlipCode();
    if ((flip & 2) != 0) {
        y = height - y;
    }
    if ((flip & 1) != 0) {
        x = width - x;
    }
    if (degrees % 360 == 0) {
        return;
    }
    const double angle = degrees * M_PI / 180.0;
    const double cx = width / 2.0, cy = height / 2.0;
    const double dx = x - cx, dy = y - cy;
    x = static_cast<int>(std::lround(cx + dx * std::cos(angle) - dy * std::sin(angle)));
    y = static_cast<int>(std::lround(cy + dx * std::sin(angle) + dy * std::cos(angle)));
}

bool xlsShape::hitFrame(int x, int y, int width, int height, bool edgeOnly) const
{
    changePointByRotateFlip(x, y, width, height, -getRotation());
    const int t = kHitTolerance;
    const bool inX = -t <= x && x <= width + t - 1;
    const bool inY = -t <= y && y <= height + t - 1;
    if (!edgeOnly) {
        return inX && inY;
    }
    const bool nearTopOrBottom = (-t <= y && y <= t) || (height - t <= y && y <= height + t);
    const bool nearLeftOrRight = (-t <= x && x <= t) || (width - t <= x && x <= width + t);
    return (inX && nearTopOrBottom) || (inY && nearLeftOrRight);
}

bool xlsShape::pointOnLine(BPoint a, BPoint b, BPoint p, int tolerance)
{
    if (p.x < std::min(a.x, b.x) - tolerance || p.x > std::max(a.x, b.x) + tolerance ||
        p.y < std::min(a.y, b.y) - tolerance || p.y > std::max(a.y, b.y) + tolerance) {
        return false;
    }
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    if (dx == 0 && dy == 0) {
        return true;  // a point: its widened box is all there is
    }
    // Measured across the line's run: down a flat line, sideways along a steep one.
    if (std::fabs(dx) >= std::fabs(dy)) {
        const double yAt = a.y + (p.x - a.x) * dy / dx;
        return std::fabs(p.y - yAt) <= tolerance;
    }
    const double xAt = a.x + (p.y - a.y) * dx / dy;
    return std::fabs(p.x - xAt) <= tolerance;
}

int xlsShape::pointFromLine(BPoint a, BPoint b, BPoint p, bool excludeEnd)
{
    if (a.y == b.y) {
        return 0;
    }
    const bool spans = a.y < b.y ? (a.y <= p.y && (excludeEnd ? p.y < b.y : p.y <= b.y))
                                 : (b.y <= p.y && p.y <= a.y && !(excludeEnd && p.y == b.y));
    if (!spans) {
        return 0;
    }
    const double xAt =
        a.x + (static_cast<double>(p.y) - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
    return p.x >= xAt ? 2 : 1;
}

bool xlsShape::hitOval(int width, int height, int x, int y, bool edgeOnly) const
{
    changePointByRotateFlip(x, y, width, height, -getRotation());
    const double a = std::fabs(width) / 2.0, b = std::fabs(height) / 2.0;
    const double dx = x - width / 2.0, dy = y - height / 2.0;
    auto inside = [dx, dy](double ra, double rb) {
        return ra > 0 && rb > 0 && (dx * dx) / (ra * ra) + (dy * dy) / (rb * rb) <= 1.0;
    };
    const double t = kHitTolerance;
    if (!inside(a + t, b + t)) {
        return false;
    }
    return !edgeOnly || !inside(a - t, b - t);
}

bool xlsShape::hitHandleFirst(xlsSSController* controller, int width, int height, int x, int y, bool selected,
                              xlsMouser* mouser)
{
    dragMode = kDragMove;
    return selected && hitKnobs(controller, width, height, x, y, mouser);
}

bool xlsShape::hit(xlsSSController* controller, int width, int height, int x, int y, bool selected, xlsMouser* mouser)
{
    return hitHandleFirst(controller, width, height, x, y, selected, mouser) || hitFrame(x, y, width, height, false);
}

int xlsShape::quadrantOf(double x0, double y0, double x1, double y1, const int (&byDirection)[4])
{
    return byDirection[(x0 > x1 ? 2 : 0) + (y0 > y1 ? 1 : 0)];
}

std::unique_ptr<xlsGRObjectPos> xlsShape::getPosSwapped(bool swapX, bool swapY)
{
    std::unique_ptr<xlsGRObjectPos> pos = xlsShape::getPos();
    if (swapX) {
        std::swap(pos->x1, pos->x2);
    }
    if (swapY) {
        std::swap(pos->y1, pos->y2);
    }
    return pos;
}

int xlsShape::getKnobCursor(xlsSSController* /*controller*/, int handle)
{
    return m_cursors[static_cast<size_t>(std::clamp(handle, 0, 7))];
}

int xlsShape::getOffsetType(xlsSSController* /*controller*/, int handle)
{
    return kCornerOffsetTypes[static_cast<size_t>(std::clamp(handle, 0, 3))];
}

void xlsShape::getKnob(xlsSSController* /*controller*/, int width, int height, int handle, BRect& rect)
{
    const int x = (handle == 1 || handle == 3) ? lastPixel(width) : 0;
    const int y = handle >= 2 ? lastPixel(height) : 0;
    rect = BRect(x - kKnobOffsetX, y - kKnobOffsetY, x - kKnobOffsetX + kKnobWidth, y - kKnobOffsetY + kKnobHeight);
}

bool xlsShape::hitKnobs(xlsSSController* controller, int width, int height, int x, int y, xlsMouser* mouser)
{
    const int count = getKnobCount(controller);
    for (knobIndex = 0; knobIndex < count; ++knobIndex) {
        BRect knob;
        getKnob(controller, width, height, knobIndex, knob);
        knob.InflateRect(1, 1);
        if (knob.ptInRect(x, y)) {
            if (mouser != nullptr) {
                mouser->setCursor(static_cast<int16_t>(getKnobCursor(controller, knobIndex)));
            }
            dragMode = static_cast<int16_t>(getOffsetType(controller, knobIndex));
            return true;
        }
    }
    return false;
}

void xlsShape::setPos(double x0, double y0, double x1, double y1)
{
    xlsPosRange& anchor = getAnchor();
    int32_t col1, row1, col2, row2;
    SplitCoordinate(std::min(x0, x1), kColumnUnits, col1, anchor.m_left);
    SplitCoordinate(std::max(x0, x1), kColumnUnits, col2, anchor.m_right);
    SplitCoordinate(std::min(y0, y1), kRowUnits, row1, anchor.m_top);
    SplitCoordinate(std::max(y0, y1), kRowUnits, row2, anchor.m_bottom);
    anchor.set(row1, col1, row2, col2);
}

std::unique_ptr<xlsGRObjectPos> xlsShape::getPos()
{
    const xlsPosRange& anchor = getAnchor();
    auto pos = std::make_unique<xlsGRObjectPos>();
    pos->x1 = anchor.getCol1() + static_cast<double>(anchor.m_left) / kColumnUnits;
    pos->y1 = anchor.getRow1() + static_cast<double>(anchor.m_top) / kRowUnits;
    pos->x2 = anchor.getCol2() + static_cast<double>(anchor.m_right) / kColumnUnits;
    pos->y2 = anchor.getRow2() + static_cast<double>(anchor.m_bottom) / kRowUnits;
    return pos;
}
