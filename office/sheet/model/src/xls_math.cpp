// The number helpers. The tolerance of 2.5e-16 of the value is what lets decimal texts
// that a double holds just below their value round and compare as typed.
#include "sheetmodel/xls_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kFudgeLimit = 399999999999999.56;
constexpr double kRelativeFudge = 2.5e-16;

// floor(e + 0.5) with the nudge, for e >= 0.
double RoundHalfUp(double e)
{
    return e <= kFudgeLimit ? std::floor(e + 0.5 + e * kRelativeFudge) : std::floor(e + 0.5999999999999999);
}

}  // namespace

const double xlsMath::m_posTens[32] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                       1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                       1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31};

double xlsMath::round(double x, int n)
{
    double e = pow10(x, n);
    if (std::fabs(e) >= 1e17 || std::isnan(e)) {
        return x;
    }
    double r = e >= 0 ? RoundHalfUp(e) : -RoundHalfUp(-e);
    return pow10(r, -n);
}

double xlsMath::roundUp(double x) { return x < 0 ? std::floor(x) : std::ceil(x); }

double xlsMath::roundDown(double x) { return std::trunc(x); }

double xlsMath::roundUpDown(double x, int n, bool up)
{
    auto once = [up](double v) { return up ? roundUp(v) : roundDown(v); };
    if (n > 0) {
        return once(x * pow10(n)) / pow10(n);
    }
    if (n < 0) {
        return once(x / pow10(-n)) * pow10(-n);
    }
    return once(x);
}

double xlsMath::Fudge(double x)
{
    if (x > kFudgeLimit) {
        return 0.0999999999999999;
    }
    if (x < -kFudgeLimit) {
        return -0.0999999999999999;
    }
    return x * kRelativeFudge;
}

int xlsMath::compare(double a, double b)
{
    double tolerance = std::fabs(Fudge(a));
    if (a < b) {
        return b - a > tolerance ? -1 : 0;
    }
    if (a > b) {
        return a - b > tolerance ? 1 : 0;
    }
    return 0;
}

// Beyond the table the factors are multiplied one by one, as the stored texts were made.
double xlsMath::pow10(int n)
{
    if (n <= 0) {
        return 1.0;
    }
    if (n <= 31) {
        return m_posTens[n];
    }
    double p = 1.0;
    for (int i = 0; i < n && p < HUGE_VAL; ++i) {
        p *= 10.0;
    }
    return p;
}

double xlsMath::pow10(double x, int n)
{
    if (n > 0) {
        return x * pow10(n);
    }
    if (n < 0) {
        return x / pow10(-n);
    }
    return x;
}

int xlsMath::firstDigit(double x)
{
    double l = log10(x);
    if (!std::isfinite(l)) {
        return l > 0 ? 309 : -324;
    }
    return static_cast<int>(l) + (x >= 1 ? 1 : 0);
}

double xlsMath::log10(double x) { return std::log(x) / kLn10; }

void xlsMath::doubleToBytes(double x, uint8_t* bytes, int offset)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    for (int i = 0; i < 8; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

double xlsMath::bytesToDouble(const uint8_t* bytes, int offset)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        bits |= uint64_t{bytes[offset + i]} << (8 * i);
    }
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

void xlsMath::doubleToBytes(double x, BArray<char>& bytes, int offset)
{
    if (offset >= 0 && static_cast<uint32_t>(offset) + 8 <= bytes.count()) {
        doubleToBytes(x, reinterpret_cast<uint8_t*>(bytes.data()), offset);
    }
}

// 0 when the array has no 8 bytes at offset.
double xlsMath::bytesToDouble(const BArray<char>& bytes, int offset)
{
    if (offset < 0 || static_cast<uint32_t>(offset) + 8 > bytes.count()) {
        return 0;
    }
    return bytesToDouble(reinterpret_cast<const uint8_t*>(bytes.data()), offset);
}

double xlsMath::Fabs(double x) { return std::fabs(x); }
double xlsMath::Ceil(double x) { return std::ceil(x); }
double xlsMath::Floor(double x) { return std::floor(x); }
double xlsMath::Sqrt(double x) { return std::sqrt(x); }
double xlsMath::Atan2(double y, double x) { return std::atan2(y, x); }
double xlsMath::Sin(double degrees) { return std::sin(degrees * std::numbers::pi / 180); }
double xlsMath::Cos(double degrees) { return std::cos(degrees * std::numbers::pi / 180); }
double xlsMath::Acos(double x) { return std::acos(x) * 180 / std::numbers::pi; }

bool xlsMath::isPointOnLine(int x1, int y1, int x2, int y2, int px, int py, int tolerance)
{
    // In 64 bits and doubles: ends a file or a turned frame puts at the ends of the range.
    const int64_t t = tolerance;
    if (px < int64_t{std::min(x1, x2)} - t || px > int64_t{std::max(x1, x2)} + t ||
        py < int64_t{std::min(y1, y2)} - t || py > int64_t{std::max(y1, y2)} + t) {
        return false;
    }
    if (x1 == x2) {
        return std::llabs(int64_t{px} - x1) <= t;
    }
    if (y1 == y2) {
        return std::llabs(int64_t{py} - y1) <= t;
    }
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y1) - y2;
    const double across = (static_cast<double>(y1) - py) * dx / dy + x1 - px;
    const double down = (static_cast<double>(px) - x1) * dy / dx + py - y1;
    return std::fabs(across) <= tolerance || std::fabs(down) <= tolerance;
}
