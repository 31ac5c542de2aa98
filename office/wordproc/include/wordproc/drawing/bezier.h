// A cubic Bezier curve of sub-pixel points, cut by parameter and by arc length, for the
// dashed-path walker.
#pragma once

#include "ebase/tq_geometry.h"

class LDPoint {
public:
    LDPoint() = default;
    LDPoint(double px, double py) : x(px), y(py) {}

    double DistFrom(const LDPoint& other) const;
    // Rounded to the nearest integer point.
    BPoint GetCPoint() const;

    double x = 0.0;
    double y = 0.0;
};

class LBezier {
public:
    LBezier() = default;
    LBezier(const LDPoint& p0, const LDPoint& p1, const LDPoint& p2, const LDPoint& p3) : p{p0, p1, p2, p3} {}

    // The two halves at t = 0.5.
    void Split(LBezier& first, LBezier& second) const;
    // The part [0, t] into first; the curve keeps [t, 1].
    void TSplit(LBezier& first, double t);
    double Length(double tolerance) const;
    // The parameter where the arc length from the start reaches `length`; `length` is
    // reduced by what was consumed, rounded to an integer.
    double TAtLength(double& length) const;
    // The four control points rounded.
    void GetCPoint(BPoint* points) const;

    LDPoint p[4];
};
