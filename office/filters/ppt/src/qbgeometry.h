// A point turned about a centre, clockwise on the page for positive degrees, with the
// engine's own sine and cosine so that every device places turned shapes alike.
#pragma once

#include <cmath>
#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_math.h"

inline BPoint QbRotatePoint(const BPoint& centre, const BPoint& point, double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double sine = TqSin(a);
    const double cosine = TqCos(a);
    const double dx = static_cast<double>(point.x) - centre.x;
    const double dy = static_cast<double>(point.y) - centre.y;
    return BPoint(static_cast<int32_t>(centre.x + std::lround(dx * cosine - dy * sine)),
                  static_cast<int32_t>(centre.y + std::lround(dy * cosine + dx * sine)));
}
