// The free-form scribble (its vertices mapped between its unit rectangle and the frame, its
// hit tests, direction flags, mirroring and the points the pointer draws) and the arc (its
// quarter's ellipse, hit test and placement).
#include <algorithm>
#include <cmath>
#include <utility>

#include "sheetshapes/xls_preset_shapes.h"

namespace {

int Truncated(double v) { return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

}  // namespace

// ---- scribble ----

double xlsShapeScribble::unitWidth() const
{
    const double u = static_cast<double>(m_unitRect.right) - m_unitRect.left;
    return u == 0 ? 1.0 : u;  // a file's empty rectangle: one unit, never a division by 0
}

double xlsShapeScribble::unitHeight() const
{
    const double v = static_cast<double>(m_unitRect.bottom) - m_unitRect.top;
    return v == 0 ? 1.0 : v;
}

BPoint xlsShapeScribble::toDevice(BPoint vertex, int width, int height) const
{
    return {Truncated(width * static_cast<double>(vertex.x) / unitWidth()),
            Truncated(height * static_cast<double>(vertex.y) / unitHeight())};
}

bool xlsShapeScribble::toPointSpace(int x, int y, int width, int height, BPoint& out) const
{
    if (width == 0 || height == 0) {
        return false;
    }
    out = BPoint(Truncated(unitWidth() * x / width), Truncated(unitHeight() * y / height));
    return true;
}

void xlsShapeScribble::setVertices(std::vector<BPoint> vertices, const BRect& unitRect)
{
    m_vertices = std::move(vertices);
    m_unitRect = unitRect;
    hasPoints = m_vertices.empty() ? 0 : 1;
    m_closed = !m_vertices.empty() && m_vertices.front().x == m_vertices.back().x &&
               m_vertices.front().y == m_vertices.back().y;
}

bool xlsShapeScribble::hit(xlsSSController* controller, int width, int height, int x, int y, bool selected,
                           xlsMouser* mouser)
{
    if (hitHandleFirst(controller, width, height, x, y, selected, mouser)) {
        return true;
    }
    if (!inBoundingRect(width, height, x, y, kHitTolerance)) {
        return false;
    }
    changePointByRotateFlip(x, y, width, height, -getRotation());
    if (getBrush()->getPattern() != 0 && m_vertices.size() >= 3) {
        BPoint point;
        return toPointSpace(x, y, width, height, point) && hitPolygon(point);
    }
    return hitPolyline(width, height, BPoint(x, y));
}

bool xlsShapeScribble::hitPolygon(BPoint point) const
{
    size_t n = m_vertices.size();
    const BPoint& first = m_vertices.front();
    const BPoint& last = m_vertices.back();
    if (first.x == last.x && first.y == last.y) {
        --n;  // a stored closing vertex is no edge of its own
    }
    if (n < 3) {
        return false;
    }
    BPoint prev = m_vertices[n - 1];
    int crossings = 0;
    for (size_t i = 0; i < n; ++i) {
        const BPoint& cur = m_vertices[i];
        const int s = sign(prev.y - cur.y);
        if (s != 0) {
            // The next vertex off this height says whether the outline keeps its direction
            // through `cur`: then the next edge counts `cur` and this one leaves it out.
            int r = 0;
            for (size_t k = 1; k < n && r == 0; ++k) {
                r = sign(cur.y - m_vertices[(i + k) % n].y);
            }
            if (pointFromLine(prev, cur, point, s == r) == 2) {
                ++crossings;
            }
        }
        prev = cur;
    }
    return crossings % 2 == 1;
}

bool xlsShapeScribble::hitPolyline(int width, int height, BPoint point) const
{
    for (size_t i = 1; i < m_vertices.size(); ++i) {
        if (pointOnLine(toDevice(m_vertices[i], width, height), toDevice(m_vertices[i - 1], width, height), point,
                        kHitTolerance)) {
            return true;
        }
    }
    return false;
}

int xlsShapeScribble::getQuadrantFlags() const
{
    int flags = 0x0A00;
    if (m_vertices.size() == 2) {
        if (m_vertices[0].x > m_vertices[1].x) {
            flags |= 0x40;
        }
        if (m_vertices[0].y > m_vertices[1].y) {
            flags |= 0x80;
        }
    }
    return flags;
}

void xlsShapeScribble::mirrorForResize(const BRect& rect)
{
    const bool acrossX = rect.right < rect.left;
    const bool acrossY = rect.bottom < rect.top;
    const int32_t u = m_unitRect.right - m_unitRect.left;
    const int32_t v = m_unitRect.bottom - m_unitRect.top;
    for (BPoint& p : m_vertices) {
        if (acrossX) {
            p.x = u - p.x;
        }
        if (acrossY) {
            p.y = v - p.y;
        }
    }
}

void xlsShapeScribble::offsetInvert(int dx, int dy)
{
    for (BPoint& p : createList) {
        p.x += dx;
        p.y += dy;
    }
    lastPoint.x += dx;
    lastPoint.y += dy;
}

bool xlsShapeScribble::addCreatePoint(int32_t x, int32_t y)
{
    if (createCount >= kMaxCreatePoints) {
        return false;  // the count would wrap: the drawing keeps the points it has
    }
    createList.emplace_back(x, y);
    ++createCount;
    lastPoint = BPoint(x, y);
    return true;
}

void xlsShapeScribble::finishCreating()
{
    if (createList.empty()) {
        return;
    }
    int32_t left = createList.front().x, top = createList.front().y, right = left, bottom = top;
    for (const BPoint& p : createList) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    std::vector<BPoint> vertices;
    vertices.reserve(createList.size());
    for (const BPoint& p : createList) {
        vertices.emplace_back(p.x - left, p.y - top);
    }
    setVertices(std::move(vertices), BRect(0, 0, right - left, bottom - top));
    createList.clear();
    createCount = 0;
}

// ---- arc ----

void xlsShapeArc::getRectAndStartEnd(int width, int height)
{
    drawQuadrant = static_cast<int16_t>(getQuadrant() & 3);
    BRect r(0, 0, width - 1, height - 1);
    if (width < 0) {
        r.left = width + 1;
        r.right = 0;
        drawQuadrant = mirrorX[static_cast<size_t>(drawQuadrant)];
        width = -width;
    }
    if (height < 0) {
        r.top = height + 1;
        r.bottom = 0;
        drawQuadrant = mirrorY[static_cast<size_t>(drawQuadrant)];
        height = -height;
    }
    frameRect = BRect(m_origin.x, m_origin.y, m_origin.x + width - 1, m_origin.y + height - 1);
    switch (drawQuadrant) {
        case 0: ellipseRect = BRect(r.left + 1 - width, r.top, r.right + 1, r.bottom + height); break;
        case 1: ellipseRect = BRect(r.left, r.top, r.right + width, r.bottom + height); break;
        case 2: ellipseRect = BRect(r.left, r.top + 1 - height, r.right + width, r.bottom + 1); break;
        default: ellipseRect = BRect(r.left + 1 - width, r.top + 1 - height, r.right + 1, r.bottom + 1); break;
    }
}

bool xlsShapeArc::hit(xlsSSController* controller, int width, int height, int x, int y, bool selected,
                      xlsMouser* mouser)
{
    if (hitHandleFirst(controller, width, height, x, y, selected, mouser)) {
        return true;
    }
    if (!inBoundingRect(width, height, x, y, kHitTolerance)) {
        return false;
    }
    getRectAndStartEnd(width, height);
    return hitOval(ellipseRect.right - ellipseRect.left, ellipseRect.bottom - ellipseRect.top, x - ellipseRect.left,
                   y - ellipseRect.top, getBrush()->getPattern() == 0);
}

void xlsShapeArc::setPos(double x0, double y0, double x1, double y1)
{
    xlsShape::setPos(x0, y0, x1, y1);
    // The quarter of the ellipse the frame holds by the direction it was placed in.
    static constexpr int kQuadrants[4] = {1, 2, 0, 3};
    setQuadrant(quadrantOf(x0, y0, x1, y1, kQuadrants));
}

std::unique_ptr<xlsGRObjectPos> xlsShapeArc::getPos()
{
    const int quadrant = getQuadrant();
    return getPosSwapped(quadrant == 0 || quadrant == 3, quadrant == 2 || quadrant == 3);
}
