#include "graphics/fennik_wa_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "ebase/tq_math.h"
#include "ebase/tq_units.h"

namespace {

// The box of a warp and its halves, in 64 bits so far points cannot wrap.
struct ShapeBox {
    explicit ShapeBox(const BRect& r)
        : L(r.left), T(r.top), R(r.right), B(r.bottom), W(R - L), H(B - T), hw(W / 2), hh(H / 2)
    {}
    int64_t L, T, R, B, W, H, hw, hh;
};

// The arithmetic of the warps: every double becomes an int by truncation, saturated to
// the int range; a value that is no number marks the whole warp as failed.
class Calc {
public:
    bool ok = true;

    int32_t Trunc(double v)
    {
        if (!std::isfinite(v)) {
            ok = false;
            return 0;
        }
        constexpr double kMax = std::numeric_limits<int32_t>::max();
        constexpr double kMin = std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(std::clamp(std::trunc(v), kMin, kMax));
    }
    // TqMulDiv2 of truncated arguments; a quotient beyond the int range saturates.
    int32_t MD(double a, double b, double c)
    {
        int32_t ia = Trunc(a);
        int32_t ib = Trunc(b);
        int32_t ic = Trunc(c);
        if (ic == 0) {
            ok = false;
            return 0;
        }
        float q = static_cast<float>(static_cast<double>(ia) * ib) / static_cast<float>(ic);
        if (!std::isfinite(q)) {
            ok = false;
            return 0;
        }
        if (std::fabs(q) >= 2147483520.0f) {
            return q > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
        }
        return TqMulDiv2(ia, ib, ic);
    }
    double Sin(double degrees) { return Checked(TqSin(degrees * std::numbers::pi / 180)); }
    double Cos(double degrees) { return Checked(TqCos(degrees * std::numbers::pi / 180)); }

private:
    double Checked(double v)
    {
        if (!std::isfinite(v)) {
            ok = false;
        }
        return v;
    }
};

struct Moved {
    // Any arithmetic type: the warps mix 64-bit integers with doubles.
    template <class X, class Y>
    Moved(X newX, Y newY) : x(static_cast<double>(newX)), y(static_cast<double>(newY))
    {}
    double x;
    double y;
};

// Runs a warp over every point: first only to learn whether every result is a number,
// then to store them, so a failed warp changes nothing.
template <class Warp>
void Apply(tagBPoint* points, int count, const BRect& rect, Warp warp)
{
    if (points == nullptr || count <= 0) {
        return;
    }
    ShapeBox box(rect);
    Calc check;
    for (int i = 0; i < count && check.ok; ++i) {
        Moved m = warp(static_cast<double>(points[i].x), static_cast<double>(points[i].y), box, check);
        check.Trunc(m.x);
        check.Trunc(m.y);
    }
    if (!check.ok) {
        return;
    }
    Calc calc;
    for (int i = 0; i < count; ++i) {
        Moved m = warp(static_cast<double>(points[i].x), static_cast<double>(points[i].y), box, calc);
        points[i].x = calc.Trunc(m.x);
        points[i].y = calc.Trunc(m.y);
    }
}

using D = double;

Moved HalfSineTerm(D x, D y, const ShapeBox& b, Calc& c, int sign)
{
    D u = x - b.L - b.hw;
    return {x, y + sign * static_cast<D>(c.MD(c.Trunc(u * c.Sin(u * 30 / b.hw)), b.H, b.hw))};
}

Moved SineTerm(D x, D y, const ShapeBox& b, Calc& c, int sign)
{
    D u = x - b.L - b.hw;
    return {x, y + sign * static_cast<D>(c.MD(c.Trunc(u * c.Cos(u * 90 / b.hw)), b.H, b.hw))};
}

}  // namespace

BRect FennikWAShape::GetBoundRect(const tagBPoint* points, int count)
{
    int32_t left = std::numeric_limits<int32_t>::max();
    int32_t top = std::numeric_limits<int32_t>::max();
    int32_t right = std::numeric_limits<int32_t>::min();
    int32_t bottom = std::numeric_limits<int32_t>::min();
    for (int i = 0; points != nullptr && i < count; ++i) {
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    BRect box;
    box.left = left;
    box.top = top;
    box.right = right;
    box.bottom = bottom;
    return box;
}

int FennikWAShape::ChangeShape(tagBPoint* points, int count, int shapeType, _TqRect* /*clip*/)
{
    if (points == nullptr || count <= 0) {
        return 0;
    }
    BRect box = GetBoundRect(points, count);
    if (static_cast<int64_t>(box.right) - box.left <= 1 || static_cast<int64_t>(box.bottom) - box.top <= 1) {
        return 0;
    }
    switch (shapeType) {
        case 1: Octagon(points, count, box); break;
        case 2: Triangle(points, count, box); break;
        case 3: TriangleDown(points, count, box); break;
        case 4: PushTopCenter(points, count, box); break;
        case 5: PushBottomCenter(points, count, box); break;
        case 8: CircleUpperBound(points, count, box); break;
        case 9: CircleLowerBound(points, count, box); break;
        case 13: CircleLowerBoundBorder(points, count, box); break;
        case 10:
        case 11:
        case 14:
        case 15: CircleBorder(points, count, box); break;
        case 12: CircleUpperBoundBorder(points, count, box); break;
        case 16: AnisoSwashLeft(points, count, box); break;
        case 17: AnisoSwashRight(points, count, box); break;
        case 18: RippleHalfSine(points, count, box); break;
        case 19: RippleHalfSineInv(points, count, box); break;
        case 20: RippleSine(points, count, box); break;
        case 21: RippleCosine(points, count, box); break;
        case 22: RippleDoubleSine(points, count, box); break;
        case 23: RippleDoubleCosine(points, count, box); break;
        case 24: ArcCenterPopTopBottom2(points, count, box); break;
        case 25: ArcCenterPushTopBottom2(points, count, box); break;
        case 26: ArcCenterPopBottom2(points, count, box); break;
        case 27:
        case 30:
        case 31: ArcCenterPushBottom2(points, count, box); break;
        case 28: ArcCenterPopTop2(points, count, box); break;
        case 29: ArcCenterPushTop2(points, count, box); break;
        case 32: SmallRightCenter(points, count, box); break;
        case 33: SmallLeftCenter(points, count, box); break;
        case 34: SmallTopCenter(points, count, box); break;
        case 35: SmallBottomCenter(points, count, box); break;
        case 36: LeftDown(points, count, box); break;
        case 37: RightDown(points, count, box); break;
        case 38: RightBottomUp(points, count, box); break;
        case 39: LeftBottomUp(points, count, box); break;
        default: break;
    }
    return 1;
}

void FennikWAShape::Octagon(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        auto ix = static_cast<int64_t>(x);
        int64_t f = b.H;
        if (ix < b.L + b.W / 4) {
            f = b.hh + 2 * ((ix - b.L) * b.H / b.W);
        } else if (ix > b.L + 3 * b.W / 4) {
            f = b.hh + 2 * ((b.R - ix) * b.H / b.W);
        }
        return Moved{x, static_cast<D>(b.T + b.hh) + c.MD(y - b.T - b.hh, static_cast<D>(f), b.H)};
    });
}

void FennikWAShape::Triangle(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        if (x - b.L < b.hw) {
            D p = c.MD(b.L + b.hw - x, b.hh, b.hw);
            return Moved{x, b.T + p + c.MD(y - b.T, b.H - p, b.H)};
        }
        D s = b.hh - c.MD(b.R - x, b.hh, b.hw);
        return Moved{x, b.T + s + c.MD(y - b.T, b.H - s, b.H)};
    });
}

void FennikWAShape::TriangleDown(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        if (x - b.L < b.hw) {
            D p = c.MD(b.L + b.hw - x, b.hh, b.hw);
            return Moved{x, b.T + c.MD(y - b.T, b.H - p, b.H)};
        }
        D q = c.MD(b.L + b.R - x, b.hh, b.hw);
        return Moved{x, b.T + c.MD(y - b.T, b.H + q - b.hh, b.H)};
    });
}

void FennikWAShape::PushTopCenter(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        return Moved{x, y + c.MD(b.hh, std::fabs(b.L + b.hw - x), b.W)};
    });
}

void FennikWAShape::PushBottomCenter(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        return Moved{x, y - c.MD(b.hh, std::fabs(b.L + b.hw - x), b.W)};
    });
}

void FennikWAShape::CircleUpperBound(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D l = x - b.L - b.hw;
        D m = l * 30 / b.hw;
        D o = (y - b.B) * 0.5;
        D nx = x + c.Trunc(0.5 * l * c.Cos(m) - o * c.Sin(m) + b.L);
        D ny = c.Trunc(o * c.Cos(m) + 0.5 * l * c.Sin(m) + b.T);
        return Moved{nx, ny};
    });
}

void FennikWAShape::CircleLowerBound(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D l = x - b.L - b.hw;
        D m = 180 - l * 80 / b.hw;
        D nx = x - c.Trunc(l * c.Cos(m) - (y - b.T) * c.Sin(m) + b.L);
        D ny = b.B - c.Trunc((y - b.T) * c.Cos(m) + l * c.Sin(m) + b.T);
        return Moved{nx, ny};
    });
}

void FennikWAShape::CircleLowerBoundBorder(tagBPoint* points, int count, BRect& box)
{
    CircleLowerBound(points, count, box);
}

void FennikWAShape::CircleBorder(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D y1 = static_cast<D>(c.MD(b.B, b.W, b.H)) - c.MD(y, b.W, b.H);
        D g = x - b.hw - b.L;
        D a = g * 40 / b.hw + 180;
        D l = b.W + b.hw + y1 - b.T;
        return Moved{static_cast<D>(c.Trunc(g * c.Cos(a) - l * c.Sin(a) + b.L)),
                     static_cast<D>(c.Trunc(l * c.Cos(a) + g * c.Sin(a) + b.T))};
    });
}

void FennikWAShape::CircleUpperBoundBorder(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D p = c.MD(b.hw, b.H - y, b.H);
        D nx = x + b.L + b.hw + c.MD(x - b.L - b.hw, b.hw + p, b.W);
        D u = x - b.L - b.hw;
        D ny = y + c.MD(c.Trunc(u * c.Sin(u * 30 / b.hw)), b.H, b.hw);
        return Moved{nx, ny};
    });
}

void FennikWAShape::AnisoSwashLeft(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D a = x - b.hw;
        D y1 = y - c.MD(c.Trunc(a * c.Sin(a * 10 / b.hw + 30)), b.H, b.hw);
        return Moved{x, static_cast<D>(c.MD(y1, b.hw + x, b.W))};
    });
}

void FennikWAShape::AnisoSwashRight(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D a = x - b.hw;
        D y1 = y - c.MD(c.Trunc(a * c.Sin(a * 10 / b.hw - 30)), b.H, b.hw);
        return Moved{x, static_cast<D>(c.MD(y1, b.R + b.hw - b.L - x, b.W))};
    });
}

void FennikWAShape::RippleHalfSine(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) { return HalfSineTerm(x, y, b, c, 1); });
}

void FennikWAShape::RippleHalfSineInv(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) { return HalfSineTerm(x, y, b, c, -1); });
}

void FennikWAShape::RippleSine(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) { return SineTerm(x, y, b, c, 1); });
}

void FennikWAShape::RippleCosine(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) { return SineTerm(x, y, b, c, -1); });
}

void FennikWAShape::RippleDoubleSine(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D wave = static_cast<D>(b.H / 4) * c.Sin((x - b.L) * 720 / b.W + 60) * 0.5;
        return Moved{x, y + c.MD(c.Trunc(wave), 2, 3)};
    });
}

void FennikWAShape::RippleDoubleCosine(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D wave = static_cast<D>(b.H / 4) * c.Cos((x - b.L) * 720 / b.W + 60) * 0.5;
        return Moved{x, y + c.MD(c.Trunc(wave), 2, 3)};
    });
}

void FennikWAShape::ArcCenterPopTopBottom2(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D s = c.Sin((x - b.L) * 90 / b.W + 45);
        return Moved{x, b.T + b.hh + c.MD(y - b.T - b.hh, c.Trunc(b.H * s), b.H)};
    });
}

void FennikWAShape::ArcCenterPushTopBottom2(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D s = c.Sin((x - b.L) * 90 / b.W + 45);
        D f = c.Trunc(b.H - b.hh * s - b.hh * TqSin(std::numbers::pi / 8));
        return Moved{x, b.T + b.hh + c.MD(y - b.T - b.hh, f, b.hh)};
    });
}

namespace {

// The lift k of the centre arcs: MD(T + trunc(f s), H, hw).
D ArcLift(D f, D degrees, const ShapeBox& b, Calc& c) { return c.MD(b.T + c.Trunc(f * c.Sin(degrees)), b.H, b.hw); }

}  // namespace

void FennikWAShape::ArcCenterPopBottom2(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D f = b.L + b.hw - x;
        D k = ArcLift(f, f * 20 / b.hw + 180, b, c);
        return Moved{x, static_cast<D>(c.MD(y - b.T, b.H + k, b.H))};
    });
}

void FennikWAShape::ArcCenterPushBottom2(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D f = x - b.L - b.hw;
        D k = ArcLift(f, f * 30 / b.hw, b, c);
        return Moved{x, static_cast<D>(c.MD(y - b.T, b.H + k, b.H))};
    });
}

void FennikWAShape::ArcCenterPopTop2(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D f = b.L + b.hw - x;
        D k = ArcLift(f, f * 20 / b.hw + 180, b, c);
        return Moved{x, b.H + c.MD(y - b.T - b.H, b.H + k, b.H)};
    });
}

void FennikWAShape::ArcCenterPushTop2(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D f = x - b.L - b.hw;
        D k = ArcLift(f, f * 30 / b.hw, b, c);
        return Moved{x, b.H + c.MD(y - b.T - b.H, b.hh + k, b.H)};
    });
}

void FennikWAShape::SmallRightCenter(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D p = c.MD(b.hh, b.R - b.L - x, b.W);
        return Moved{x, b.T + b.hh + c.MD(y - b.T - b.hh, b.hh + p, b.H)};
    });
}

void FennikWAShape::SmallLeftCenter(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D p = c.MD(b.hh, x, b.W);
        return Moved{x, b.T + b.hh + c.MD(y - b.T - b.hh, b.hh + p, b.H)};
    });
}

void FennikWAShape::SmallTopCenter(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D p = c.MD(b.hw, y, b.H);
        return Moved{b.L + b.hw + c.MD(x - b.L - b.hw, b.hw + p, b.W), y};
    });
}

void FennikWAShape::SmallBottomCenter(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D p = c.MD(b.hw, b.H - y, b.H);
        return Moved{b.L + b.hw + c.MD(x - b.L - b.hw, b.hw + p, b.W), y};
    });
}

void FennikWAShape::LeftDown(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        return Moved{x, y + c.MD(b.hh, b.L + b.hw - x, b.W)};
    });
}

void FennikWAShape::RightDown(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        return Moved{x, y - c.MD(b.hh, b.L + b.hw - x, b.W)};
    });
}

void FennikWAShape::RightBottomUp(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D p = c.MD(b.R - x, b.hh, b.W);
        return Moved{x, static_cast<D>(c.MD(y, b.H + p - b.hh, b.H))};
    });
}

void FennikWAShape::LeftBottomUp(tagBPoint* points, int count, BRect& box)
{
    Apply(points, count, box, [](D x, D y, const ShapeBox& b, Calc& c) {
        D p = c.MD(b.R - x, b.hh, b.W);
        return Moved{x, static_cast<D>(c.MD(y, b.H - p, b.H))};
    });
}
