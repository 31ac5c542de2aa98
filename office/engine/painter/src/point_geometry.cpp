#include "painter/point_geometry.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "ebase/tq_math.h"

namespace {

int32_t Offset(int32_t centre, double product)
{
    return static_cast<int32_t>(centre + static_cast<int64_t>(std::llround(product)));
}

}  // namespace

BPoint getScalePoint(const BPoint& centre, const BPoint& point, double sx, double sy)
{
    return {Offset(centre.x, (static_cast<double>(point.x) - centre.x) * sx),
            Offset(centre.y, (static_cast<double>(point.y) - centre.y) * sy)};
}

BPoint getScalePoint(const BPoint& centre, const BPoint& point, double s) { return getScalePoint(centre, point, s, s); }

BRect getScaleRect(const BPoint& centre, const BRect& rect, double sx, double sy)
{
    const BPoint a = getScalePoint(centre, BPoint(rect.left, rect.top), sx, sy);
    const BPoint b = getScalePoint(centre, BPoint(rect.right, rect.bottom), sx, sy);
    return {a.x, a.y, b.x, b.y};
}

BRect getScaleRect(const BPoint& centre, const BRect& rect, double s) { return getScaleRect(centre, rect, s, s); }

BPoint getRotatePoint(const BPoint& centre, const BPoint& point, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    const double sine = TqSin(a);
    const double cosine = TqCos(a);
    const double dx = static_cast<double>(point.x) - centre.x;
    const double dy = static_cast<double>(point.y) - centre.y;
    return {static_cast<int32_t>(centre.x + static_cast<int64_t>(std::trunc(dx * cosine - dy * sine))),
            static_cast<int32_t>(centre.y + static_cast<int64_t>(std::trunc(dy * cosine + dx * sine)))};
}

void rotatePoints(const BPoint& centre, BPoint* points, int count, double degrees)
{
    for (int i = 0; i < count; ++i) {
        points[i] = getRotatePoint(centre, points[i], degrees);
    }
}
