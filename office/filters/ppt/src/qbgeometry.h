// A point turned about a centre, clockwise on the page for positive degrees, with the
// engine's own sine and cosine so that every device places turned shapes alike.
#pragma once

#include <cmath>
#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_math.h"

// The extent of page coordinates the slide model computes with: far beyond any slide, and
// small enough that sums of a few coordinates and sizes stay inside 32 bits.
constexpr int32_t kQbMaxCoordinate = 1 << 27;

inline int32_t QbClampCoordinate(double v)
{
    if (!(v > -kQbMaxCoordinate)) {  // NaN included
        return v != v ? 0 : -kQbMaxCoordinate;
    }
    return v < kQbMaxCoordinate ? static_cast<int32_t>(std::lround(v)) : kQbMaxCoordinate;
}

inline BPoint QbRotatePoint(const BPoint& centre, const BPoint& point, double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double sine = TqSin(a);
    const double cosine = TqCos(a);
    const double dx = static_cast<double>(point.x) - centre.x;
    const double dy = static_cast<double>(point.y) - centre.y;
    return BPoint(QbClampCoordinate(centre.x + dx * cosine - dy * sine),
                  QbClampCoordinate(centre.y + dy * cosine + dx * sine));
}
