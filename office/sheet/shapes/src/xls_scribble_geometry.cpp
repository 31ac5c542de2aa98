// The scribble's vertices: mapped between its unit box and the frame, its polygon's
// even-odd and its polyline's hit, its direction flags and its mirroring on resize.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "sheetshapes/xls_shape_scribble.h"
#include "xls_shape_numbers.h"

namespace {

// The sign of a - b, whatever the two are: a file's vertices span the whole 32-bit range.
int SignOfDifference(int32_t a, int32_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

}  // namespace

double xlsShapeScribble::unitWidth() const
{
    const BRect& unit = getUnitBox();
    const double u = static_cast<double>(unit.right) - unit.left;
    return u == 0 ? 1.0 : u;  // a file's empty rectangle: one unit, never a division by 0
}

double xlsShapeScribble::unitHeight() const
{
    const BRect& unit = getUnitBox();
    const double v = static_cast<double>(unit.bottom) - unit.top;
    return v == 0 ? 1.0 : v;
}

BPoint xlsShapeScribble::toDevice(BPoint vertex, int width, int height) const
{
    return {sheet_numbers::SaturatedInt(width * static_cast<double>(vertex.x) / unitWidth()),
            sheet_numbers::SaturatedInt(height * static_cast<double>(vertex.y) / unitHeight())};
}

bool xlsShapeScribble::toPointSpace(int x, int y, int width, int height, BPoint& out) const
{
    if (width == 0 || height == 0) {
        return false;
    }
    out = BPoint(sheet_numbers::SaturatedInt(unitWidth() * x / width),
                 sheet_numbers::SaturatedInt(unitHeight() * y / height));
    return true;
}

void xlsShapeScribble::setVertices(const std::vector<BPoint>& vertices, const BRect& unitBox)
{
    setUnitBox(unitBox);
    hasPoints = vertices.empty() ? 0 : 1;
    m_closed = !vertices.empty() && vertices.front().x == vertices.back().x && vertices.front().y == vertices.back().y;
    StorePoints(vertices);
}

void xlsShapeScribble::takeReadVertices()
{
    const _tagFreeFormShapeAtts* geometry = getTemplateGeometry();
    const uint32_t count = geometry != nullptr ? geometry->vertices.count() : 0;
    hasPoints = count > 0 ? 1 : 0;
    if (count == 0) {
        return;
    }
    const _tagShapeVertices& first = geometry->vertices[0];
    const _tagShapeVertices& last = geometry->vertices[count - 1];
    m_closed = first.xKind == last.xKind && first.x == last.x && first.yKind == last.yKind && first.y == last.y;
    if (getPointList().count() == 0) {
        // Its own geometry box: the points come out as the vertices stand.
        makeUnitShape(BRect(0, 0, geometry->width, geometry->height));
    }
}

int xlsShapeScribble::hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs)
{
    if (hitHandleFirst(host, width, height, x, y, withKnobs) != 0) {
        return 1;
    }
    if (width == 0 || height == 0 || !inBoundingRect(width, height, x, y, kHitTolerance)) {
        return 0;  // a frame of no size has no inside and no outline to be near
    }
    changePointByRotateFlip(x, y, width, height, -getRotation());
    if (getBrush()->getPattern() != 0 && getPointList().count() >= 3) {
        BPoint point;
        return toPointSpace(x, y, width, height, point) && hitPolygon(point) ? 1 : 0;
    }
    return hitPolyline(width, height, BPoint(x, y)) ? 1 : 0;
}

bool xlsShapeScribble::hitPolygon(BPoint point) const
{
    const BPointArray& vertices = getPointList();
    uint32_t n = vertices.count();
    const BPoint first = vertices.point(0);
    const BPoint last = vertices.point(n - 1);
    if (first.x == last.x && first.y == last.y) {
        --n;  // a stored closing vertex is no edge of its own
    }
    if (n < 3) {
        return false;
    }
    BPoint prev = vertices.point(n - 1);
    int crossings = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const BPoint cur = vertices.point(i);
        const int s = SignOfDifference(prev.y, cur.y);
        if (s != 0) {
            // The next vertex off this height says whether the outline keeps its direction
            // through `cur`: then the next edge counts `cur` and this one leaves it out.
            int r = 0;
            for (uint32_t k = 1; k < n && r == 0; ++k) {
                r = SignOfDifference(cur.y, vertices.point((i + k) % n).y);
            }
            if (pointFromEdge(prev, cur, point, s == r) == 2) {
                ++crossings;
            }
        }
        prev = cur;
    }
    return crossings % 2 == 1;
}

bool xlsShapeScribble::hitPolyline(int width, int height, BPoint point) const
{
    const BPointArray& vertices = getPointList();
    for (uint32_t i = 1; i < vertices.count(); ++i) {
        const BPoint a = toDevice(vertices.point(i), width, height);
        const BPoint b = toDevice(vertices.point(i - 1), width, height);
        if (pointOnLine(a.x, a.y, b.x, b.y, point.x, point.y)) {
            return true;
        }
    }
    return false;
}

int xlsShapeScribble::getQuadrantFlags() const
{
    int flags = 0x0A00;
    const BPointArray& vertices = getPointList();
    if (vertices.count() == 2) {
        if (vertices.point(0).x > vertices.point(1).x) {
            flags |= 0x40;
        }
        if (vertices.point(0).y > vertices.point(1).y) {
            flags |= 0x80;
        }
    }
    return flags;
}

void xlsShapeScribble::mirrorForResize(const BRect& rect)
{
    const bool acrossX = rect.right < rect.left;
    const bool acrossY = rect.bottom < rect.top;
    if (!acrossX && !acrossY) {
        return;
    }
    const BRect& unit = getUnitBox();
    const int64_t u = int64_t{unit.right} - unit.left;
    const int64_t v = int64_t{unit.bottom} - unit.top;
    const auto mirrored = [](int64_t extent, int32_t at) {
        return static_cast<int32_t>(std::clamp<int64_t>(extent - at, INT32_MIN, INT32_MAX));
    };
    BPointArray& vertices = pointList();
    for (uint32_t i = 0; i < vertices.count(); ++i) {
        const BPoint p = vertices.point(i);
        vertices.setPoint(i, acrossX ? mirrored(u, p.x) : p.x, acrossY ? mirrored(v, p.y) : p.y);
    }
    StoreGeometry(true);
}

void xlsShapeScribble::move(xlsGRObjectHost* host, BRect rect)
{
    mirrorForResize(rect);
    xlsPresetShape::move(host, rect);
}

int xlsShapeScribble::pointFromEdge(BPoint a, BPoint b, BPoint p, bool excludeEnd)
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
