// The measuring steps every arrow walk shares: distances, points along a segment, and the
// walk through a run of points.
#pragma once

#include <cmath>

#include "ebase/tq_geometry.h"
#include "ebase/tq_units.h"

namespace arrow_walk {

inline double Distance(const tagBDPoint& a, const tagBDPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The point `length` from a towards b, the two d apart (a itself when d is 0).
inline tagBDPoint Along(const tagBDPoint& a, const tagBDPoint& b, double length, double d)
{
    const double t = d > 0 ? length / d : 0;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

template <class T>
void Store(T* out, const T& value)
{
    if (out != nullptr) {
        *out = value;
    }
}

inline void InitBounds(_TqRect* bounds, const tagBDPoint& p)
{
    if (bounds != nullptr) {
        const BPoint q(p.x, p.y);
        *bounds = {q.x, q.y, q.x, q.y};
    }
}

inline void GrowBounds(_TqRect* bounds, const tagBDPoint& p)
{
    if (bounds != nullptr) {
        const BPoint q(p.x, p.y);
        TqBoundary(bounds, q.x, q.y);
    }
}

// Walks from current through at(0) … at(count - 1) by remaining: the index of the point
// whose segment holds the cut (remaining 0, the cut in out), or -1 with remaining reduced
// and current at the last point.
template <class At>
int Walk(tagBDPoint& current, int count, At at, double& remaining, tagBDPoint* out, _TqRect* bounds)
{
    for (int i = 0; i < count; ++i) {
        const tagBDPoint q = at(i);
        const double d = Distance(current, q);
        if (d < remaining) {
            remaining -= d;
            GrowBounds(bounds, q);
            current = q;
            continue;
        }
        Store(out, Along(current, q, remaining, d));
        remaining = 0;
        return i;
    }
    return -1;
}

}  // namespace arrow_walk
