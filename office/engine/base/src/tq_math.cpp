#include "ebase/tq_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// From here on every double is an integer.
constexpr double kIntegral = 4503599627370496.0;
constexpr double kIntMax = 2147483647.0;

uint64_t Bits(double x)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double FromBits(uint64_t bits)
{
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

int BiasedExponent(double x) { return static_cast<int>((Bits(x) >> 52) & 0x7ff); }

double WithBiasedExponent(double x, int exponent)
{
    return FromBits((Bits(x) & ~(uint64_t{0x7ff} << 52)) | (static_cast<uint64_t>(exponent & 0x7ff) << 52));
}

// Whether truncating d to a 32-bit integer converts without leaving the range.
bool FitsInt32(double d) { return d > -kIntMax - 2 && d < kIntMax + 1; }

}  // namespace

extern "C" {

double TqSin(double x)
{
    if (!std::isfinite(x)) {
        return kNaN;
    }
    // Adding 2π no longer moves a large angle: bring it near first (fmod is exact).
    if (std::fabs(x) > 64 * std::numbers::pi) {
        x = std::fmod(x, kTwoPi);
    }
    while (x < -kHalfPi) {
        x += kTwoPi;
    }
    while (x > 4.71238898038469) {
        x -= kTwoPi;
    }
    double sign = 1;
    if (x > kHalfPi) {
        x -= std::numbers::pi;
        sign = -1;
    }
    double y = x / 1.57079632679;
    double w = y * y;
    double r =
        y * (1.57079631847 + w * (-0.64596371106 + w * (0.07968967928 + w * (-0.00467376557 + w * 0.00015148419))));
    return sign * r;
}

double TqCos(double x) { return TqSin(x + kHalfPi); }

double TqTan(double x) { return TqSin(x) / TqCos(x); }

double TqLog(double x)
{
    if (std::isnan(x) || x <= 0) {
        return std::isnan(x) ? x : 0;
    }
    if (std::isinf(x)) {
        return x;
    }
    int e = 0;
    double m = TqFrexp(&e, x);
    double k = e - 1;
    double y = m * 1.4142135623730951;
    double z = (y - 1) / (y + 1);
    double w = z * z;
    return (k + 0.5) * 0.693147180559945 +
           z * (2.000000000046727 +
                w * (0.666666635059382 + w * (0.4000059794795 + w * (0.28525381498 + w * 0.2376245609))));
}

double TqLog10(double x)
{
    if (std::isnan(x) || x <= 0) {
        return std::isnan(x) ? x : 0;
    }
    if (std::isinf(x)) {
        return x;
    }
    int n = 0;
    while (x < 1) {
        x *= 10;
        --n;
    }
    while (x > 10) {
        x *= 0.1;
        ++n;
    }
    double t = (x - 3.16227766) / (x + 3.16227766);
    double w = t * t;
    return 0.5 + t * (0.868591718 + w * (0.289335524 + w * (0.177522071 + w * (0.094376476 + w * 0.191337714)))) + n;
}

double TqPow(int n, double x)
{
    if (n == 1 || x == 1) {
        return x;
    }
    double product = 1;
    for (int i = 0; i < n; ++i) {
        product *= x;
    }
    return product;
}

double TqExp(double x)
{
    if (std::isnan(x)) {
        return x;
    }
    // The alternating series of a negative argument cancels away its digits and, far out,
    // never settles: take the reciprocal of the positive one.
    if (x < 0) {
        return 1 / TqExp(-x);
    }
    double sum = 1;
    double term = 1;
    for (int k = 1;; ++k) {
        term = term * x / k;
        if (sum + term == sum) {
            return sum;
        }
        sum += term;
    }
}

double TqSqrt(double x)
{
    if (x == 0) {
        return 0;
    }
    if (std::isnan(x) || x < 0) {
        return kNaN;
    }
    if (std::isinf(x)) {
        return x;
    }
    // Newton's iterates may end alternating between two neighbours: either ends it.
    double before = 0;
    double r = 2;
    for (int step = 0; step < 4096; ++step) {
        double next = (r + x / r) * 0.5;
        if (next == r || next == before) {
            return next;
        }
        before = r;
        r = next;
    }
    return r;
}

double TqAtan(double x)
{
    if (x == 0 || std::isnan(x)) {
        return x;
    }
    double a = std::fabs(x);
    double t = std::isinf(a) ? 1 : (a - 1) / (a + 1);
    double w = t * t;
    double r =
        0.785398163397 +
        t * (0.9999993329 +
             w * (-0.3332985605 +
                  w * (0.1994653599 +
                       w * (-0.1390853351 +
                            w * (0.0964200441 + w * (-0.0559098861 + w * (0.0218612286 + w * (-0.004054058))))))));
    return x < 0 ? -r : r;
}

double TqAtan2(double y, double x)
{
    if (x == 0 && y == 0) {
        return 0;
    }
    double ax = std::fabs(x);
    double ay = std::fabs(y);
    if (ay - ax == ay) {
        return y < 0 ? -kHalfPi : kHalfPi;
    }
    double a = ax - ay == ax ? 0 : TqAtan(y / x);
    if (x > 0) {
        return a;
    }
    return y < 0 ? a - std::numbers::pi : a + std::numbers::pi;
}

}  // extern "C"

namespace {

// Cody and Waite's arcsine and arccosine.
double ArcSineCosine(double x, bool arcCosine)
{
    if (std::isnan(static_cast<float>(x))) {
        return 0;
    }
    constexpr double kQuarterPi = 0.7853981633974483;
    double y = std::fabs(x);
    double g = 0;
    bool reduced = false;
    if (y > 0.5) {
        if (y > 1) {
            return 0;
        }
        g = 0.5 - 0.5 * y;
        y = -2 * TqSqrt(g);
        reduced = true;
    } else {
        g = y * y;
    }
    double p =
        -27.368494524164255 +
        g * (57.20822787789173 + g * (-39.68886299754088 + g * (10.152522233806463 + g * (-0.6967457344735065))));
    double q =
        -164.2109671449856 +
        g * (417.14430248260413 + g * (-381.8630336175015 + g * (150.95270841030606 + g * (-23.823859153670238 + g))));
    double r = y + y * g * p / q;
    if (arcCosine && x >= 0) {
        r = -r;
    }
    if (arcCosine != reduced) {
        r = r + kQuarterPi + kQuarterPi;
    } else if (arcCosine && x < 0 && reduced) {
        r = r + kHalfPi + kHalfPi;
    }
    return !arcCosine && x < 0 ? -r : r;
}

}  // namespace

extern "C" {

double TqAsin(double x) { return ArcSineCosine(x, false); }

double TqAcos(double x) { return ArcSineCosine(x, true); }

double TqFloor(double x)
{
    if (!std::isfinite(x) || std::fabs(x) >= kIntegral) {
        return x;
    }
    // Whole steps of 2^31 - 1 at once; each subtraction is exact below 2^52.
    double offset = 0;
    if (std::fabs(x) >= kIntMax) {
        double steps = std::trunc(x / kIntMax);
        steps -= steps > 0 ? 1 : -1;
        offset = steps * kIntMax;
        x -= offset;
    }
    while (x >= kIntMax) {
        x -= kIntMax;
        offset += kIntMax;
    }
    while (x <= -kIntMax) {
        x += kIntMax;
        offset -= kIntMax;
    }
    if (x > 0) {
        return offset + std::trunc(x);
    }
    return offset + std::trunc(std::trunc(x * 100000 - 99999) / 100000);
}

double TqModf(double x, double* ip)
{
    if (std::isnan(x)) {
        *ip = x;
        return x;
    }
    // The search over powers of ten below never reaches values this large, which are
    // integers already.
    if (std::fabs(x) >= kIntegral) {
        *ip = x;
        return std::copysign(0.0, x);
    }
    double d = x;
    double e = 1;
    for (int i = 0; i < 100; ++i) {
        if (FitsInt32(d)) {
            double whole = std::trunc(d);
            if (i == 0) {
                *ip = whole;
                return x - whole;
            }
            double rest = 0;
            double fraction = TqModf(x - whole * e, &rest);
            *ip = whole * e + rest;
            return fraction;
        }
        d *= 0.1;
        e *= 10;
    }
    *ip = 0;
    return 0;
}

double TqCeil(double x)
{
    double ip = 0;
    double fraction = TqModf(x, &ip);
    return fraction > 0 ? ip + 1 : ip;
}

double TqFrexp(int* e, double x)
{
    int exponent = BiasedExponent(x);
    if (exponent == 0) {
        if (x == 0) {
            *e = 0;
            return x;
        }
        // A denormal: doubled until its exponent field shows.
        int shifted = 0;
        do {
            x *= 2;
            --shifted;
        } while (BiasedExponent(x) == 0);
        exponent = BiasedExponent(x) + shifted;
    }
    *e = exponent - 0x3fe;
    return WithBiasedExponent(x, 0x3fe);
}

double TqLdexp(int n, double x)
{
    int exponent = BiasedExponent(x);
    if (exponent == 0x7ff) {
        return x;
    }
    while (exponent == 0) {
        if (x == 0) {
            return x;
        }
        if (n > 0) {
            x *= 2;
            --n;
        }
        if (n < 0) {
            if (n < -53) {
                return std::copysign(0.0, x);
            }
            x /= 2;
            ++n;
        }
        if (n == 0) {
            return x;
        }
        exponent = BiasedExponent(x);
    }
    int64_t target = int64_t{exponent} + n;
    // The exponent field ends at 2046: beyond it the value is infinite, never wrapped.
    if (target >= 0x7ff) {
        return std::copysign(kInfinity, x);
    }
    if (target < 1) {
        if (target < -53) {
            return std::copysign(0.0, x);
        }
        // One rounding only: scale the mantissa at exponent 1, then by 2^(target - 1).
        x = WithBiasedExponent(x, 1);
        return x * WithBiasedExponent(1.0, static_cast<int>(0x3ff + target - 1));
    }
    return WithBiasedExponent(x, static_cast<int>(target));
}

double TqReduc(double x) { return TqLdexp(-4, TqFloor(TqLdexp(4, x))); }

double TqPolevl(const double* coef, int n, double x)
{
    double sum = coef[0];
    for (int i = 1; i <= n; ++i) {
        sum = sum * x + coef[i];
    }
    return sum;
}

double TqP1evl(const double* coef, int n, double x)
{
    double sum = x + coef[0];
    for (int i = 1; i < n; ++i) {
        sum = sum * x + coef[i];
    }
    return sum;
}

double TqFABS(double x) { return FromBits(Bits(x) & ~(uint64_t{1} << 63)); }

int __IsNan(double x) { return std::isnan(static_cast<float>(x)) ? 1 : 0; }

}  // extern "C"
