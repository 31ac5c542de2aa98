// The shape's geometry helpers: ellipse points, rotation, outline point lists and Bezier
// curves as straight segments.
#include <cmath>
#include <new>

#include "rt/mem_pool.h"
#include "graphics/tq_dc.h"
#include "wordproc/drawing/shape.h"

namespace {

constexpr double kShapeTwoPi = 6.283185;

}  // namespace

int CShape::getArcPt(double x, double y, double w, double h, float start, BPoint* startPoint, float end,
                     BPoint* endPoint)
{
    auto at = [&](float degrees, BPoint* out) {
        double a = degrees / 360.0 * kShapeTwoPi;
        out->x = static_cast<int32_t>(x + w / 2 + w / 2 * std::cos(a) + 0.5);
        out->y = static_cast<int32_t>(y + h / 2 - h / 2 * std::sin(a) + 0.5);
    };
    if (startPoint != nullptr) {
        at(start, startPoint);
    }
    if (endPoint != nullptr) {
        at(end, endPoint);
    }
    return 1;
}

void CShape::rotatePoint(const BPoint& centre, BPoint& point, int degrees)
{
    double a = degrees * 0.017453292;
    double dx = point.x - centre.x;
    double dy = point.y - centre.y;
    point.x = static_cast<int32_t>(dx * std::cos(a) - dy * std::sin(a)) + centre.x;
    point.y = static_cast<int32_t>(dy * std::cos(a) + dx * std::sin(a)) + centre.y;
}

double CShape::getAngleInArcX(double start, double diameter, double x)
{
    double half = diameter / 2;
    return std::acos((x - start - half) / half) * 360.0 / kShapeTwoPi;
}

namespace {

// The first quadrant of the ellipse with radii a, b about the origin by the midpoint
// algorithm, from (a, 0) up to (0, b) in mathematical orientation (y up), each point once.
bool ellipseQuadrantPoints(int32_t a, int32_t b, BArray<tagBPoint>& out)
{
    // The algorithm walks from the top (0, b) towards (a, 0); the points are reversed below.
    BArray<tagBPoint> walk;
    bool whole = true;
    auto add = [&](int32_t x, int32_t y) { whole = whole && walk.Add(tagBPoint{x, y}) != nullptr; };
    double a2 = static_cast<double>(a) * a;
    double b2 = static_cast<double>(b) * b;
    int32_t x = 0;
    int32_t y = b;
    double d1 = b2 - a2 * b + 0.25 * a2;
    add(x, y);
    while (b2 * x < a2 * y) {
        if (d1 < 0) {
            d1 += b2 * (2.0 * x + 3);
        } else {
            d1 += b2 * (2.0 * x + 3) + a2 * (-2.0 * y + 2);
            --y;
        }
        ++x;
        add(x, y);
    }
    double d2 = b2 * (x + 0.5) * (x + 0.5) + a2 * (y - 1.0) * (y - 1.0) - a2 * b2;
    while (y > 0) {
        if (d2 > 0) {
            d2 += a2 * (-2.0 * y + 3);
        } else {
            d2 += b2 * (2.0 * x + 2) + a2 * (-2.0 * y + 3);
            ++x;
        }
        --y;
        add(x, y);
    }
    uint32_t n = walk.count();
    if (!whole || out.resize(n) == 0) {
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        out[i] = walk[n - 1 - i];
    }
    return true;
}

BArray<tagBPoint>* newShapePointArray()
{
    void* block = TqMalloc(static_cast<int>(sizeof(BArray<tagBPoint>)));
    return block != nullptr ? new (block) BArray<tagBPoint>() : nullptr;
}

void deleteShapePointArray(BArray<tagBPoint>* array)
{
    if (array != nullptr) {
        array->~BArray<tagBPoint>();
        TqFree(array);
    }
}

}  // namespace

BArray<tagBPoint>* CShape::makeEllipse(int x, int y, int w, int h)
{
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    if (w == 0 || h == 0) {
        return nullptr;
    }
    BArray<tagBPoint> quadrant;
    if (!ellipseQuadrantPoints(w / 2, h / 2, quadrant) || quadrant.count() < 2) {
        return nullptr;
    }
    uint32_t q = quadrant.count();  // q[0] = (a, 0), q[q-1] = (0, b)
    int32_t cx = x + w / 2;
    int32_t cy = y + h / 2;
    BArray<tagBPoint>* points = newShapePointArray();
    if (points == nullptr) {
        return nullptr;
    }
    try {
        if (points->resize(4 * (q - 1)) == 0) {
            deleteShapePointArray(points);
            return nullptr;
        }
    } catch (...) {
        deleteShapePointArray(points);
        throw;
    }
    // Counter-clockwise on the screen from angle 0: each quadrant leaves out its last point,
    // which is the next one's first.
    uint32_t k = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (uint32_t i = 0; i + 1 < q; ++i) {
            const tagBPoint& p = quarter % 2 == 0 ? quadrant[i] : quadrant[q - 1 - i];
            int32_t px = quarter == 0 || quarter == 3 ? p.x : -p.x;
            int32_t py = quarter < 2 ? p.y : -p.y;
            (*points)[k++] = tagBPoint{cx + px, cy - py};
        }
    }
    return points;
}

BArray<tagBPoint>* CShape::makeArc(double x, double y, double w, double h, int start, int sweep)
{
    constexpr int kCircle = 5760;
    BArray<tagBPoint>* ellipse =
        makeEllipse(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
    if (ellipse == nullptr) {
        return nullptr;
    }
    BArray<tagBPoint>* arc = nullptr;
    try {
        auto n = static_cast<int64_t>(ellipse->count());
        int64_t sixteenths = ((static_cast<int64_t>(start) * 16) % kCircle + kCircle) % kCircle;
        int64_t first = sixteenths * n / kCircle;
        int64_t take = n * std::llabs(static_cast<long long>(sweep)) / 360;
        arc = newShapePointArray();
        if (arc == nullptr || (take > 0 && arc->resize(static_cast<uint32_t>(take)) == 0)) {
            deleteShapePointArray(arc);
            deleteShapePointArray(ellipse);
            return nullptr;
        }
        for (int64_t i = 0; i < take; ++i) {
            int64_t j = sweep >= 0 ? first + i : first - i;
            j = ((j % n) + n) % n;
            (*arc)[static_cast<uint32_t>(i)] = (*ellipse)[static_cast<uint32_t>(j)];
        }
    } catch (...) {
        deleteShapePointArray(arc);
        deleteShapePointArray(ellipse);
        throw;
    }
    deleteShapePointArray(ellipse);
    return arc;
}

void BezierComputePoint(float t, tagBPoint* points, tagBPoint* result)
{
    double u = 1.0 - t;
    double w[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, static_cast<double>(t) * t * t};
    int32_t x = 0;
    int32_t y = 0;
    for (int i = 0; i < 4; ++i) {
        x += static_cast<int32_t>(w[i] * points[i].x);
        y += static_cast<int32_t>(w[i] * points[i].y);
    }
    result->x = x;
    result->y = y;
}

void DrawBezier(TqDC* dc, tagBPoint* points, int segments)
{
    dc->moveTo(points[0].x, points[0].y);
    for (int i = 0; i < segments; ++i) {
        tagBPoint p{0, 0};
        BezierComputePoint(static_cast<float>(i) / static_cast<float>(segments), points, &p);
        dc->lineTo(p.x, p.y);
    }
    dc->lineTo(points[3].x, points[3].y);
}
