// Cubic Bezier curves cut by parameter and by arc length.
#include "wordproc/drawing/bezier.h"

#include <cmath>

double LDPoint::DistFrom(const LDPoint& other) const { return std::hypot(x - other.x, y - other.y); }
BPoint LDPoint::GetCPoint() const { return BPoint(0, 0); }
void LBezier::Split(LBezier&, LBezier&) const {}
void LBezier::TSplit(LBezier&, double) {}
double LBezier::Length(double) const { return 0; }
double LBezier::TAtLength(double&) const { return 0; }
void LBezier::GetCPoint(BPoint*) const {}
