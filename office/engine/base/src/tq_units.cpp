#include "ebase/tq_units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/porting.h"

int32_t gnLCDWidth = 0;
int32_t gnLCDHeight = 0;
int32_t gnBits = 16;
int32_t gnFennikResolution = 0;

namespace {

constexpr int32_t kTwipsPerInchPercent = 144000;

// The truncating conversion to 32 bits, saturated where the host's would be undefined.
template <class Real>
int32_t Truncated(Real v)
{
    if (std::isnan(v)) {
        return 0;
    }
    if (v <= static_cast<Real>(INT32_MIN)) {
        return INT32_MIN;
    }
    if (v >= static_cast<Real>(2147483648.0)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(v);
}

// A product of 32-bit values taken whole: wrapping it would scale large pages to nonsense.
float Product(int64_t a, int64_t b, int64_t c) { return static_cast<float>(static_cast<double>(a * b) * c); }

}  // namespace

extern "C" {

int32_t TqRound(float x, int32_t d)
{
    float scaled = (x * 10.0f) / static_cast<float>(d);
    return Truncated((scaled + 5.0f) / 10.0f);
}

int32_t TqRound2(double x, int32_t d) { return Truncated(((x * 10.0) / d + 5.0) / 10.0); }

int32_t TqFRound(float x) { return x > 0 ? Truncated(x + 0.5f) : -Truncated(-x + 0.5f); }

double TqDRound(double x) { return x > 0 ? x + 0.5 : x - 0.5; }

int32_t TqMulDiv(int32_t a, int32_t b, int32_t c)
{
    return TqFRound(static_cast<float>(static_cast<double>(a) * b / c));
}

int32_t TqMulDiv2(int32_t a, int32_t b, int32_t c)
{
    return TqFRound(static_cast<float>(static_cast<double>(a) * b) / static_cast<float>(c));
}

double TqMulDivDouble(double a, double b, double c) { return TqDRound(a * b / c); }

double TqGetSixteenFraction(uint32_t v)
{
    int64_t s = static_cast<int32_t>(v);
    int64_t magnitude = s < 0 ? -s : s;
    double value = static_cast<double>(magnitude >> 16) + static_cast<double>(magnitude & 0xffff) / 65536.0;
    return s < 0 ? -value : value;
}

void TqSwap(int32_t* a, int32_t* b) { std::swap(*a, *b); }

void TqMemmove(void* dst, const void* src, int32_t n) { BMmemmove(dst, src, n); }

int IsLittleEndian()
{
    const uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1 ? 1 : 0;
}

void InitMemIDHash() {}

void EndMemIDHash() {}

int32_t twips2DeviceX(int32_t twips, int32_t zoom, int32_t res)
{
    return TqRound(Product(twips, res, zoom), kTwipsPerInchPercent);
}

int32_t twips2DeviceY(int32_t twips, int32_t zoom, char truncate, int32_t res)
{
    if (truncate != 0) {
        return Truncated(Product(twips, res, zoom) / static_cast<float>(kTwipsPerInchPercent));
    }
    return twips2DeviceX(twips, zoom, res);
}

int32_t Device2twips(int32_t pixels, int32_t zoom, int32_t res)
{
    int64_t divisor = int64_t{zoom} * res;
    return TqRound(Product(pixels, kTwipsPerInchPercent, 1),
                   static_cast<int32_t>(std::clamp<int64_t>(divisor, INT32_MIN, INT32_MAX)));
}

int32_t getLogPixelsX() { return TqRound(9600, 100); }

int32_t getLogPixelsY() { return TqRound(9600, 100); }

int32_t getPixelsPerPointX(uint16_t a, uint16_t b) { return TqRound(static_cast<float>(b * a), 7200); }

int32_t getPixelsPerPointY(uint16_t a, uint16_t b) { return TqRound(static_cast<float>(b * a), 7200); }

int32_t getPixelsPerHalfPointX(uint16_t a, uint16_t b) { return TqRound(static_cast<float>(b * a), 14400); }

int32_t getPixelsPerHalfPointY(uint16_t a, uint16_t b) { return TqRound(static_cast<float>(b * a), 14400); }

int32_t getDeviceScreenWidth(char) { return gnLCDWidth; }

int32_t getDeviceScreenHeight(char) { return gnLCDHeight; }

int32_t getRotateDeviceScreenWidth(char, int32_t angle)
{
    return angle == 0 || angle == 180 ? gnLCDWidth : gnLCDHeight;
}

int32_t getRotateDeviceScreenHeight(char, int32_t angle)
{
    return angle == 0 || angle == 180 ? gnLCDHeight : gnLCDWidth;
}

void setResolution(int16_t r)
{
    if (r > 0) {
        gnFennikResolution = r;
    }
}

int32_t getResolution() { return gnFennikResolution; }

double TqDEGtoRAD(double degrees) { return degrees * 3.141592653589793 / 180; }

double TqRADtoDEG(double radians) { return radians * 180 / 3.141592653589793; }

int32_t TqFixAngle(int32_t a)
{
    constexpr int64_t kFullTurn = 5760;
    if (a > kFullTurn) {
        return static_cast<int32_t>(a % kFullTurn);
    }
    if (a < -kFullTurn) {
        return static_cast<int32_t>(-((-int64_t{a}) % kFullTurn));
    }
    return a;
}

void copy_AdjustValue(_AdjustValue* to, const _AdjustValue* from) { *to = *from; }

void Init_ShapeFlag(tagFSP* flags) { flags->words[0] = flags->words[1] = 0; }

}  // extern "C"

void TqNormalizePos(int32_t& l, int32_t& t, int32_t& r, int32_t& b)
{
    if (r < l) {
        std::swap(l, r);
    }
    if (b < t) {
        std::swap(t, b);
    }
}

void TqNormalizeDPos(double& l, double& t, double& r, double& b)
{
    if (r < l) {
        std::swap(l, r);
    }
    if (b < t) {
        std::swap(t, b);
    }
}

void TqSetMinMax(int32_t a, int32_t b, int32_t* min, int32_t* max)
{
    *min = std::min(a, b);
    *max = std::max(a, b);
}

_TqRect* TqBoundary(_TqRect* rect, int32_t x, int32_t y)
{
    rect->left = std::min(rect->left, x);
    rect->top = std::min(rect->top, y);
    rect->right = std::max(rect->right, x);
    rect->bottom = std::max(rect->bottom, y);
    return rect;
}

void TqBoundary(tagBPoint* points, int32_t n)
{
    tagBPoint low = points[0];
    tagBPoint high = points[0];
    for (int32_t i = 1; i < n; ++i) {
        low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y)};
        high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y)};
    }
    points[0] = low;
    points[1] = high;
}
