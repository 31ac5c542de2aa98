// The engine's math against <cmath>: the stated special values, each polynomial within its
// bound over a swept domain, and a defined, finite-time answer for NaN, infinities, huge
// values, zero and negatives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "ebase/tq_math.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double Largest()
{
    constexpr uint64_t kBits = 0x7FEFFFFFFFFFFFFD;
    double v = 0;
    std::memcpy(&v, &kBits, sizeof v);
    return v;
}

TEST(TqMath, TheStatedValues)
{
    EXPECT_NEAR(TqLog10(10), 0.99999987, 1e-8) << "10 is not scaled: the series is evaluated at 10";
    EXPECT_EQ(TqLog(0), 0);
    EXPECT_EQ(TqLog(-3), 0);
    EXPECT_EQ(TqLog10(-3), 0);
    EXPECT_EQ(TqAsin(2), 0);
    EXPECT_EQ(TqAcos(-2), 0);
    EXPECT_DOUBLE_EQ(TqAtan2(0, -1), kPi);
    EXPECT_DOUBLE_EQ(TqAtan2(1, 0), kPi / 2);
    EXPECT_DOUBLE_EQ(TqAtan2(-1, 0), -kPi / 2);
    EXPECT_EQ(TqAtan2(0, 0), 0);
    EXPECT_EQ(TqPow2(2, -1), 0.5);
    EXPECT_EQ(TqPow2(-8, 1.0 / 3), 0) << "a negative base with a non-integer power";
    EXPECT_EQ(TqPow2(0, -2), 1.7976931348623153e308);
    EXPECT_EQ(TqPow2(0, -2), Largest());
    EXPECT_EQ(TqPow2(0, 3), 0);
    EXPECT_EQ(TqPow2(5, 0), 1);
    EXPECT_EQ(TqPow2(1, 1e300), 1);
    EXPECT_EQ(TqPow2(-3, 3), -27);
    EXPECT_EQ(TqPow2(2, -2), 0.25);
    EXPECT_EQ(TqPow2(10, 400), Largest()) << "an overflow gives the largest value, not infinity";
    EXPECT_EQ(TqPow2(-10, 401), -Largest());
    EXPECT_EQ(TqPow2(10, -400), 0);
    EXPECT_EQ(TqPow(3, 2), 8);
    EXPECT_EQ(TqPow(0, 2), 1);
    EXPECT_EQ(TqPow(5, 1), 1) << "x = 1 returns x";
    EXPECT_EQ(TqSqrt(0), 0);
    EXPECT_EQ(TqSqrt(16), 4);
    EXPECT_EQ(TqFloor(-2.5), -3);
    EXPECT_EQ(TqFloor(-3.000001), -3) << "within 0.00001 below a negative integer gives that integer";
    EXPECT_EQ(TqFloor(2.7), 2);
    EXPECT_EQ(TqCeil(2.1), 3);
    EXPECT_EQ(TqCeil(-2.1), -2);
    EXPECT_EQ(TqReduc(1.03), 1.0);
    EXPECT_EQ(TqReduc(1.07), 1.0625);
    EXPECT_EQ(TqFABS(-0.0), 0.0);
    EXPECT_FALSE(std::signbit(TqFABS(-0.0)));
    EXPECT_EQ(__IsNan(kNaN), 1);
    EXPECT_EQ(__IsNan(1e300), 0) << "1e300 is infinite in single precision, not a NaN";
    double coef[] = {2, 3, 4};
    EXPECT_EQ(TqPolevl(coef, 2, 10), 234);
    EXPECT_EQ(TqP1evl(coef, 3, 10), 1234);
}

// Largest difference from the library function over [from, to] in `steps` steps.
double Worst(double (*ours)(double), double (*theirs)(double), double from, double to, int steps, bool relative = false)
{
    double worst = 0;
    for (int i = 0; i <= steps; ++i) {
        double x = from + (to - from) * i / steps;
        double want = theirs(x);
        double error = std::fabs(ours(x) - want);
        if (relative && want != 0) {
            error /= std::fabs(want);
        }
        worst = std::max(worst, error);
    }
    return worst;
}

double StdSin(double x) { return std::sin(x); }
double StdCos(double x) { return std::cos(x); }
double StdLog(double x) { return std::log(x); }
double StdLog10(double x) { return std::log10(x); }
double StdExp(double x) { return std::exp(x); }
double StdSqrt(double x) { return std::sqrt(x); }
double StdAtan(double x) { return std::atan(x); }
double StdAsin(double x) { return std::asin(x); }
double StdAcos(double x) { return std::acos(x); }

TEST(TqMath, PolynomialsStayWithinTheirBounds)
{
    struct Case {
        const char* name;
        double (*ours)(double);
        double (*theirs)(double);
        double from;
        double to;
        bool relative;
        double bound;
    } cases[] = {
        {"sin", TqSin, StdSin, -4 * kPi, 4 * kPi, false, 1e-8}, {"cos", TqCos, StdCos, -4 * kPi, 4 * kPi, false, 1e-8},
        {"log", TqLog, StdLog, 1e-3, 1e3, false, 1e-9},         {"log10", TqLog10, StdLog10, 1e-3, 1e3, false, 1e-6},
        {"exp", TqExp, StdExp, -700, 700, true, 1e-12},         {"sqrt", TqSqrt, StdSqrt, 0, 1e6, true, 1e-15},
        {"atan", TqAtan, StdAtan, -1e3, 1e3, false, 5e-8},      {"asin", TqAsin, StdAsin, -1, 1, false, 1e-14},
        {"acos", TqAcos, StdAcos, -1, 1, false, 1e-14},
    };
    for (const Case& c : cases) {
        double worst = Worst(c.ours, c.theirs, c.from, c.to, 200000, c.relative);
        EXPECT_LT(worst, c.bound) << c.name;
        RecordProperty(c.name, std::to_string(worst));
    }
    // Across the exponent range, logarithms stay within the same bound.
    for (double x = 1e-300; x < 1e300; x *= 7.3) {
        ASSERT_NEAR(TqLog(x), std::log(x), 1e-9 * std::max(1.0, std::fabs(std::log(x)))) << x;
        ASSERT_NEAR(TqLog10(x), std::log10(x), 2e-6) << x;
    }
    EXPECT_NEAR(TqLog(5e-324), std::log(5e-324), 1e-9 * 745) << "a denormal";
}

TEST(TqMath, ExactFunctionsMatchTheLibrary)
{
    for (double x = -1e6; x <= 1e6; x += 1234.56789) {
        for (double v : {x, x / 1000.0, -x / 997.0}) {
            double ip = 0;
            double fraction = TqModf(v, &ip);
            double theirIp = 0;
            double theirFraction = std::modf(v, &theirIp);
            ASSERT_EQ(ip, theirIp) << v;
            ASSERT_NEAR(fraction, theirFraction, 1e-9) << v;
            ASSERT_EQ(TqCeil(v), std::ceil(v)) << v;
            if (v > 0 || std::fabs(v - std::round(v)) > 1e-4) {
                ASSERT_EQ(TqFloor(v), std::floor(v)) << v;
            }
            int e = 0;
            int theirE = 0;
            ASSERT_EQ(TqFrexp(&e, v), std::frexp(v, &theirE)) << v;
            ASSERT_EQ(e, theirE) << v;
        }
    }
    for (double v : {1.0, -3.5, 5e-324, 2.2250738585072014e-308, 1e300}) {
        for (int n : {-1100, -1074, -60, -1, 0, 1, 60, 1000, 2000}) {
            ASSERT_EQ(TqLdexp(n, v), std::ldexp(v, n)) << v << " " << n;
        }
    }
    int e = 0;
    EXPECT_EQ(TqFrexp(&e, 5e-324), 0.5);
    EXPECT_EQ(e, -1073) << "denormals are normalised";
    EXPECT_EQ(TqFloor(3e9 + 0.5), 3e9) << "beyond 32 bits";
    EXPECT_EQ(TqFloor(-3e9 - 0.5), -3e9 - 1);
    EXPECT_EQ(TqFloor(1e15 + 0.5), 1e15);
}

TEST(TqMath, PowerMatchesTheLibrary)
{
    double worst = 0;
    for (double x = 0.001; x < 1000; x *= 1.37) {
        for (double y = -50; y <= 50; y += 0.77) {
            double want = std::pow(x, y);
            if (want > 1e300 || want < 1e-300) {
                continue;
            }
            worst = std::max(worst, std::fabs(TqPow2(x, y) - want) / want);
        }
    }
    EXPECT_LT(worst, 1e-15);
    EXPECT_NEAR(TqPow2(1.0005, 0.5), std::pow(1.0005, 0.5), 1e-16) << "the near-1 series";
    EXPECT_NEAR(TqPow2(-2.5, 3), -15.625, 1e-13) << "an odd power of a negative base";
    EXPECT_NEAR(TqPow2(-2.5, 4), 39.0625, 1e-13);
}

// Every function answers these; plain series and Newton loops would never end for some.
TEST(TqMath, EveryFunctionReturnsForHardArguments)
{
    const double hard[] = {kNaN, kInf, -kInf, 1e300, -1e300, 0.0, -0.0, -1.0, -7.5, 5e-324};
    double (*unary[])(double) = {TqSin,  TqCos,  TqTan,  TqLog,   TqLog10, TqExp,   TqSqrt,
                                 TqAtan, TqAsin, TqAcos, TqFloor, TqCeil,  TqReduc, TqFABS};
    for (double x : hard) {
        for (auto f : unary) {
            (void)f(x);
        }
        double ip = 0;
        (void)TqModf(x, &ip);
        int e = 0;
        (void)TqFrexp(&e, x);
        (void)TqLdexp(5000, x);
        for (double y : hard) {
            double p = TqPow2(x, y);
            EXPECT_FALSE(std::isnan(p) || std::isinf(p)) << x << " ^ " << y << " = " << p;
            (void)TqAtan2(x, y);
        }
    }
    struct Case {
        const char* what;
        double got;
        double want;
    } cases[] = {
        {"exp(-1000)", TqExp(-1000), 0},
        {"exp(-inf)", TqExp(-kInf), 0},
        {"exp(inf)", TqExp(kInf), kInf},
        {"exp(1e300)", TqExp(1e300), kInf},
        {"floor(1e300)", TqFloor(1e300), 1e300},
        {"floor(-inf)", TqFloor(-kInf), -kInf},
        {"ceil(1e300)", TqCeil(1e300), 1e300},
        {"sqrt(inf)", TqSqrt(kInf), kInf},
        {"sqrt(1e300)", TqSqrt(1e300), 1e150},
        {"sqrt(5e-324)", TqSqrt(5e-324), std::sqrt(5e-324)},
        {"atan(inf)", TqAtan(kInf), kPi / 2},
        {"atan(-1e300)", TqAtan(-1e300), -kPi / 2},
        {"log(inf)", TqLog(kInf), kInf},
        {"asin(NaN)", TqAsin(kNaN), 0},
        {"sin(1e300)", std::fabs(TqSin(1e300)) <= 1.000001 ? 1.0 : 0.0, 1},
        {"ldexp(1, 5000)", TqLdexp(5000, 1), kInf},
        {"ldexp(-1, 5000)", TqLdexp(5000, -1), -kInf},
        {"pow(2, inf)", TqPow2(2, kInf), Largest()},
        {"pow(0.5, inf)", TqPow2(0.5, kInf), 0},
        {"pow(-inf, 3)", TqPow2(-kInf, 3), -Largest()},
        {"pow(NaN, 2)", TqPow2(kNaN, 2), 0},
    };
    for (const Case& c : cases) {
        if (std::isinf(c.want)) {
            EXPECT_EQ(c.got, c.want) << c.what;
        } else {
            EXPECT_NEAR(c.got, c.want, 5e-8 * std::max(1.0, std::fabs(c.want))) << c.what;
        }
    }
    EXPECT_TRUE(std::isnan(TqSqrt(-4)));
    EXPECT_TRUE(std::isnan(TqSqrt(kNaN)));
    EXPECT_TRUE(std::isnan(TqSin(kInf)));
}

TEST(TqMath, SquareRootEndsWhereNewtonAlternates)
{
    for (double x = 1e-300; x < 1e300; x *= 1.9) {
        ASSERT_NEAR(TqSqrt(x), std::sqrt(x), std::sqrt(x) * 3e-16) << x;
    }
}

}  // namespace
