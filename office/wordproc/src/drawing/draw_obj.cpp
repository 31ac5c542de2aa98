// What every drawing object shares: the tolerance and geometry of its hit tests, the
// direction and bounding helpers, and the base answers of the operations a kind leaves out.
#include "wordproc/draw_obj.h"

#include <climits>
#include <cmath>
#include <utility>

#include "wordproc/drawing/draw_arrow.h"
#include "wordproc/frame.h"

namespace {

bool InSpan(int32_t v, int32_t a, int32_t b)
{
    if (a > b) {
        std::swap(a, b);
    }
    return v >= a && v <= b;
}

// The angle of the vector (dx, dy), y taken upwards, 0 to `turn` in units of a half turn.
double Direction(BPoint from, BPoint to, double halfTurn)
{
    if (from.y == to.y) {
        return to.x > from.x ? 0 : halfTurn;
    }
    if (from.x == to.x) {
        return to.y < from.y ? halfTurn / 2 : halfTurn * 3 / 2;
    }
    double angle =
        std::atan2(static_cast<double>(from.y) - to.y, static_cast<double>(to.x) - from.x) * halfTurn / CDrawObj::kPi;
    return angle < 0 ? angle + 2 * halfTurn : angle;
}

// Within the tolerance of a join of two segments: the perpendicular tests alone leave a
// wedge outside every corner of an outline where no segment's foot falls, so a press on the
// drawn outline just off a corner would miss it. A line's free ends keep the plain test.
bool NearJoin(BPoint join, BPoint p, int32_t tolerance)
{
    const double dx = static_cast<double>(p.x) - join.x;
    const double dy = static_cast<double>(p.y) - join.y;
    return std::trunc(std::sqrt(dx * dx + dy * dy)) <= tolerance;
}

}  // namespace

int CDrawObj::hitTest(BPoint point, CFrame* frame) { return hitTestRect(point, frame); }

void CDrawObj::flip(int) {}

void CDrawObj::mirror(int) {}

void CDrawObj::doReshape(CFrame*, BPoint, int) {}

BPoint* CDrawObj::getClassPoints(BRect, int*) { return nullptr; }

CDrawObj* CDrawObj::Clone() { return nullptr; }

bool CDrawObj::isFilled() const
{
    return m_Brush.m_nFillType != 0 && static_cast<uint32_t>(m_Brush.m_nForeColor) != kNoColour;
}

int32_t CDrawObj::hitTolerance() const { return std::max(m_Pen.m_nWidth / 2, kMinTolerance); }

int CDrawObj::hitTestRect(BPoint point, const CFrame* frame) const
{
    if (frame == nullptr) {
        return 0;
    }
    const int64_t t = hitTolerance();
    const BRect& r = frame->m_rcFrame;
    return point.x >= r.left - t && point.x <= r.right + t && point.y >= r.top - t && point.y <= r.bottom + t ? 1 : 0;
}

double CDrawObj::calcAngle(BPoint from, BPoint to) { return Direction(from, to, 180); }

double CDrawObj::calcRadian(BPoint from, BPoint to) { return Direction(from, to, kPi); }

BRect CDrawObj::calcBoundary(const BPoint* points, int count)
{
    BRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int i = 0; points != nullptr && i < count; ++i) {
        box.left = std::min(box.left, points[i].x);
        box.top = std::min(box.top, points[i].y);
        box.right = std::max(box.right, points[i].x);
        box.bottom = std::max(box.bottom, points[i].y);
    }
    return box;
}

int CDrawObj::hitTestLine(BPoint a, BPoint b, BPoint p, int32_t tolerance)
{
    const int64_t t = tolerance;
    if (a.x == b.x) {
        return p.x >= a.x - t && p.x <= a.x + t && InSpan(p.y, a.y, b.y) ? 1 : 0;
    }
    if (a.y == b.y) {
        return p.y >= a.y - t && p.y <= a.y + t && InSpan(p.x, a.x, b.x) ? 1 : 0;
    }
    const double g = (static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x);
    const double h = a.y - g * a.x;
    const double fx = std::trunc((p.y + p.x / g - h) / (g + 1 / g));
    const double fy = std::trunc(h + g * fx);
    if (fx < std::min(a.x, b.x) || fx > std::max(a.x, b.x) || fy < std::min(a.y, b.y) || fy > std::max(a.y, b.y)) {
        return 0;
    }
    const double dx = p.x - fx;
    const double dy = p.y - fy;
    return std::trunc(std::sqrt(dx * dx + dy * dy)) <= static_cast<double>(t) ? 1 : 0;
}

int CDrawObj::hitTestPolyline(BPointArray& points, BPoint p, int, int32_t tolerance, int last)
{
    // A last index beyond the array would read past its end.
    last = std::min(last, static_cast<int>(points.count()) - 1);
    if (last < 0) {
        return 0;
    }
    for (int i = 0; i < last; ++i) {
        if (hitTestLine(points.point(i), points.point(i + 1), p, tolerance) != 0) {
            return 1;
        }
    }
    const BPoint first = points.point(0);
    const BPoint end = points.point(last);
    if ((first.x != end.x || first.y != end.y) && hitTestLine(first, end, p, tolerance) != 0) {
        return 1;
    }
    // With the closing segment every point joins two segments; two points are a bare line.
    for (int i = 0; last >= 2 && i <= last; ++i) {
        if (NearJoin(points.point(i), p, tolerance)) {
            return 1;
        }
    }
    return 0;
}

bool CDrawObj::hitsWholeArea(const CFrame* frame) const { return isFilled() || frame->isPictureFrame(); }

int CDrawObj::hitTestOutline(BPointArray& outline, BPoint point) const
{
    return hitTestPolyline(outline, point, 0, hitTolerance(), static_cast<int>(outline.count()) - 1);
}

void CDrawObj::getBoundRect(BRect& rect)
{
    if (!hasLine()) {
        return;
    }
    const int32_t grow = m_Pen.m_nWidth + (m_Pen.m_pArrow != nullptr ? m_Pen.m_pArrow->getStartArrowSizeWidth() : 0);
    rect.left -= grow;
    rect.top -= grow;
    rect.right += grow;
    rect.bottom += grow;
}
