// x to the power y by the classic table method: log2(x) from a table of 2^(-i/16) and a
// rational approximation, multiplied by y in extended precision, and 2^w back from the
// table and a polynomial. Results never leave the finite doubles.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ebase/tq_math.h"

namespace {

// 2^(-i/16), i = 0..16.
const double A[] = {
    1.00000000000000000000E0,  9.57603280698573700036E-1, 9.17004043204671215328E-1, 8.78126080186649726755E-1,
    8.40896415253714502036E-1, 8.05245165974627141736E-1, 7.71105412703970372057E-1, 7.38413072969749673113E-1,
    7.07106781186547572737E-1, 6.77127773468446325644E-1, 6.48419777325504820276E-1, 6.20928906036742001007E-1,
    5.94603557501360513449E-1, 5.69394317378345782288E-1, 5.45253866332628844837E-1, 5.22136891213706877402E-1,
    5.00000000000000000000E-1,
};
// What the even entries of A lack of the exact values.
const double B[] = {
    0.00000000000000000000E0,   1.64155361212281360176E-17,  4.09950501029074826006E-17,
    3.97491740484881042808E-17, -4.83364665672645672553E-17, 1.26912513974441574796E-17,
    1.99100761573282305549E-17, -1.52339103990623557348E-17, 0.00000000000000000000E0,
};
// log(1 + v) = v - v^2 / 2 + v^3 P(v) / Q(v).
const double P[] = {
    4.97778295871696322025E-1,
    3.73336776063286838734E0,
    7.69994162726912503298E0,
    4.66651806774358464979E0,
};
const double Q[] = {
    9.33340916416696166113E0,
    2.79999886606328401649E1,
    3.35994905342304405431E1,
    1.39995542032307539578E1,
};
// 2^x - 1 = x R(x) over [-1/16, 0].
const double R[] = {
    1.49664108433729301083E-5, 1.54010762792771901396E-4, 1.33335476964097721140E-3, 9.61812908476554225149E-3,
    5.55041086645832347466E-2, 2.40226506959099779976E-1, 6.93147180559945308821E-1,
};
constexpr double LOG2EA = 0.44269504088896340736;
// In sixteenths of a binary exponent.
constexpr double kOverflow = 16383.0;
constexpr double kUnderflow = -17184.0;

// What an overflow gives: two steps below the largest double.
double Largest()
{
    constexpr uint64_t kBits = 0x7FEFFFFFFFFFFFFD;
    double largest = 0;
    std::memcpy(&largest, &kBits, sizeof largest);
    return largest;
}

double Bounded(double z, bool negative)
{
    double largest = Largest();
    if (std::isnan(z)) {
        return 0;
    }
    if (std::fabs(z) > largest) {
        z = std::copysign(largest, z);
    }
    return negative ? -z : z;
}

bool IsInteger(double v) { return TqFloor(v) == v; }

bool IsOddInteger(double y) { return IsInteger(y) && TqFloor(0.5 * std::fabs(y)) != 0.5 * std::fabs(TqFloor(y)); }

// y for an infinite x or y, where the table method has nothing to work on.
double Unbounded(double x, double y, bool oddPower)
{
    double largest = Largest();
    if (std::isinf(y)) {
        if (std::fabs(x) == 1) {
            return 1;
        }
        return (std::fabs(x) > 1) == (y > 0) ? largest : 0;
    }
    double magnitude = y > 0 ? largest : 0;
    return x < 0 && oddPower ? -magnitude : magnitude;
}

// 2^(w + z) for the base-2 logarithm w + z of |x|, times y.
double PowerOfTwo(double w, double z, double y)
{
    double ya = TqReduc(y);
    double yb = y - ya;
    double F = z * y + w * yb;
    double Fa = TqReduc(F);
    double Fb = F - Fa;
    double G = Fa + w * ya;
    double Ga = TqReduc(G);
    double Gb = G - Ga;
    double H = Fb + Gb;
    double Ha = TqReduc(H);
    double sixteenths = TqLdexp(4, Ga + Ha);
    if (sixteenths > kOverflow) {
        return Largest();
    }
    if (sixteenths < kUnderflow) {
        return 0;
    }
    int e = static_cast<int>(sixteenths);
    double Hb = H - Ha;
    if (Hb > 0) {
        e += 1;
        Hb -= 0.0625;
    }
    double r = Hb * TqPolevl(R, 6, Hb);
    int whole = e / 16 + (e < 0 ? 0 : 1);
    e = 16 * whole - e;
    double a = A[e];
    return TqLdexp(whole, a + a * r);
}

}  // namespace

extern "C" double TqPow2(double x, double y)
{
    if (y == 0) {
        return 1;
    }
    if (y == 1 || x == 1) {
        return x;
    }
    if (std::isnan(x) || std::isnan(y)) {
        return 0;
    }
    bool oddPower = IsOddInteger(y);
    if (std::isinf(x) || std::isinf(y)) {
        return Unbounded(x, y, oddPower);
    }
    if (x == 0) {
        return y < 0 ? Largest() : 0;
    }
    bool integerPower = IsInteger(y);
    if (x < 0 && !integerPower) {
        return 0;
    }
    if (integerPower && IsInteger(x) && std::fabs(y) < 32768.0) {
        double power = TqPow(static_cast<int>(std::fabs(y)), x);
        return Bounded(y > 0 ? power : 1 / power, false);
    }
    bool negative = x < 0 && oddPower;
    x = std::fabs(x);

    // Close to 1: a series.
    double w = x - 1;
    double wy = w * y;
    double ay = std::fabs(y);
    if ((std::fabs(w) <= 1.0e-3 && ay <= 1.0) || (std::fabs(wy) <= 1.0e-3 && ay >= 1.0)) {
        double z =
            (((((w * (y - 5.) / 720. + 1. / 120.) * w * (y - 4.) + 1. / 24.) * w * (y - 3.) + 1. / 6.) * w * (y - 2.) +
              0.5) *
             w * (y - 1.)) *
                wy +
            wy + 1.;
        return Bounded(z, negative);
    }

    int e = 0;
    double m = TqFrexp(&e, x);
    int i = 1;
    if (m <= A[9]) {
        i = 9;
    }
    if (m <= A[i + 4]) {
        i += 4;
    }
    if (m <= A[i + 2]) {
        i += 2;
    }
    if (m >= A[1]) {
        i = -1;
    }
    i += 1;
    // v = (m - A[i]) / A[i], with A[i]'s missing digits taken off.
    double v = m - A[i];
    v -= B[i / 2];
    v /= A[i];
    double z = v * v;
    double log = v * (z * TqPolevl(P, 3, v) / TqP1evl(Q, 4, v));
    log = log - TqLdexp(-1, z);
    log = log + LOG2EA * log;
    z = log + LOG2EA * v;
    z = z + v;
    double whole = TqLdexp(-4, -static_cast<double>(i)) + e;
    return Bounded(PowerOfTwo(whole, z, y), negative);
}
