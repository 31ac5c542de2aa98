// Cubic Bezier curves cut by parameter and by arc length.
#include "wordproc/drawing/bezier.h"

#include <cmath>

namespace {

constexpr double kLengthTolerance = 0.5;
// Halving beyond this depth splits curves far below a pixel.
constexpr int kMaxDepth = 40;

LDPoint Mid(const LDPoint& a, const LDPoint& b) { return LDPoint((a.x + b.x) / 2, (a.y + b.y) / 2); }

LDPoint Lerp(const LDPoint& a, const LDPoint& b, double t)
{
    return LDPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

double PolygonLength(const LBezier& c)
{
    return c.p[0].DistFrom(c.p[1]) + c.p[1].DistFrom(c.p[2]) + c.p[2].DistFrom(c.p[3]);
}

bool IsFlat(const LBezier& c, double tolerance) { return PolygonLength(c) - c.p[0].DistFrom(c.p[3]) <= tolerance; }

double LengthOf(const LBezier& c, double tolerance, int depth)
{
    if (depth >= kMaxDepth || IsFlat(c, tolerance)) {
        return PolygonLength(c);
    }
    LBezier first;
    LBezier second;
    c.Split(first, second);
    return LengthOf(first, tolerance, depth + 1) + LengthOf(second, tolerance, depth + 1);
}

// The parameter within [t0, t1] of `c` where `want` more length has been walked; what was
// walked is added to `consumed`.
double ParameterAt(const LBezier& c, double want, double t0, double t1, double& consumed, int depth)
{
    const double total = LengthOf(c, kLengthTolerance, depth);
    if (total <= want) {
        consumed += total;
        return t1;
    }
    // Halved until the piece is shorter than the tolerance: a flat piece may still run at
    // an uneven speed (near a cusp), so the parameter is not taken as proportional before.
    if (depth >= kMaxDepth || total <= kLengthTolerance) {
        consumed += want;
        return total > 0 ? t0 + (t1 - t0) * want / total : t0;
    }
    LBezier first;
    LBezier second;
    c.Split(first, second);
    const double mid = (t0 + t1) / 2;
    const double firstLength = LengthOf(first, kLengthTolerance, depth + 1);
    if (want <= firstLength) {
        return ParameterAt(first, want, t0, mid, consumed, depth + 1);
    }
    consumed += firstLength;
    return ParameterAt(second, want - firstLength, mid, t1, consumed, depth + 1);
}

}  // namespace

double LDPoint::DistFrom(const LDPoint& other) const { return std::hypot(x - other.x, y - other.y); }

BPoint LDPoint::GetCPoint() const
{
    return BPoint(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)));
}

void LBezier::Split(LBezier& first, LBezier& second) const
{
    const LDPoint a = Mid(p[0], p[1]);
    const LDPoint b = Mid(p[1], p[2]);
    const LDPoint c = Mid(p[2], p[3]);
    const LDPoint ab = Mid(a, b);
    const LDPoint bc = Mid(b, c);
    const LDPoint centre = Mid(ab, bc);
    first = LBezier(p[0], a, ab, centre);
    second = LBezier(centre, bc, c, p[3]);
}

void LBezier::TSplit(LBezier& first, double t)
{
    const LDPoint a = Lerp(p[0], p[1], t);
    const LDPoint b = Lerp(p[1], p[2], t);
    const LDPoint c = Lerp(p[2], p[3], t);
    const LDPoint ab = Lerp(a, b, t);
    const LDPoint bc = Lerp(b, c, t);
    const LDPoint cut = Lerp(ab, bc, t);
    first = LBezier(p[0], a, ab, cut);
    *this = LBezier(cut, bc, c, p[3]);
}

double LBezier::Length(double tolerance) const { return LengthOf(*this, tolerance, 0); }

double LBezier::TAtLength(double& length) const
{
    double want = length;
    if (want <= 2) {
        const BPoint rounded = p[0].GetCPoint();
        want += p[0].DistFrom(LDPoint(rounded.x, rounded.y));
    }
    double consumed = 0;
    const double t = ParameterAt(*this, want, 0, 1, consumed, 0);
    length = std::round(length - consumed);
    return t;
}

void LBezier::GetCPoint(BPoint* points) const
{
    for (int i = 0; i < 4; ++i) {
        points[i] = p[i].GetCPoint();
    }
}
