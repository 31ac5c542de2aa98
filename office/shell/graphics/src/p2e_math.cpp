#include "shell_graphics/p2e_math.h"

#include <cmath>

#include "common/component_heap.h"

p2eFixed p2emSqrt(p2eFixed x)
{
    if (x <= 0) {
        return 0;
    }
    if ((x >> 32) > 0) {
        return static_cast<p2eFixed>(std::sqrt(static_cast<double>(static_cast<float>(x) * (1.0f / 65536))) * 65536.0);
    }
    // Digit by digit over x << 16: 24 rounds of two bits each.
    uint64_t value = static_cast<uint32_t>(x);
    uint64_t remainder = 0;
    uint64_t root = 0;
    for (int round = 0; round < 24; ++round) {
        remainder = (remainder << 2) | ((value >> 30) & 3);
        value <<= 2;
        const uint64_t trial = (root << 2) | 1;
        root <<= 1;
        if (remainder >= trial) {
            remainder -= trial;
            root |= 1;
        }
    }
    return static_cast<p2eFixed>(root);
}

namespace {

// a - n 2 pi with n the whole turns of a, rounded down.
p2eFixed ReduceAngle(p2eFixed a)
{
    const p2eFixed q = p2eDiv(a / 2, kP2ePi);
    const auto n = static_cast<int16_t>(q >> 16);
    return a - static_cast<p2eFixed>(n) * kP2eTwoPi;
}

p2eFixed Taylor(p2eFixed a, p2eFixed first, int k0)
{
    p2eFixed term = first;
    p2eFixed sum = first;
    const p2eFixed minusSquare = -p2eMul(a, a);
    for (int k = k0; k <= k0 + 10; k += 2) {
        term = p2eMul(term, minusSquare) / (k + 1) / (k + 2);
        sum += term;
    }
    return sum;
}

}  // namespace

p2eFixed p2emSin(p2eFixed a)
{
    if (a == 0) {
        return 0;
    }
    a = ReduceAngle(a);
    if (a < -kP2eHalfPi) {
        a = -kP2ePi - a;
    } else if (a > kP2eHalfPi) {
        a = kP2ePi - a;
    }
    return Taylor(a, a, 1);
}

p2eFixed p2emCos(p2eFixed a)
{
    if (a == 0) {
        return kP2eOne;
    }
    a = ReduceAngle(a);
    if (a < 0) {
        a = -a;
    }
    if (a > kP2ePi) {
        a = kP2eTwoPi - a;
    }
    return Taylor(a, kP2eOne, 0);
}

p2eFixed p2eAtan01(p2eFixed t)
{
    static constexpr p2eFixed kCoefficients[] = {65535, -21843, 13072, -9115, 6318, -3664, 1432, -265};
    const p2eFixed u = p2eDiv(t - kP2eOne, t + kP2eOne);
    const p2eFixed square = p2eMul(u, u);
    p2eFixed power = u;
    p2eFixed sum = 0;
    for (p2eFixed c : kCoefficients) {
        sum += c * power;
        power = p2eMul(power, square);
    }
    return kP2eQuarterPi + sum / 65536;
}

p2eFixed p2eAtan0i(p2eFixed t)
{
    if (t <= kP2eOne) {
        return p2eAtan01(t);
    }
    return kP2eHalfPi - p2eAtan01((int64_t{1} << 32) / t);
}

p2eFixed p2emAtan(p2eFixed t) { return t >= 0 ? p2eAtan0i(t) : -p2eAtan01(-t); }

p2eFixed p2emAtan2(p2eFixed y, p2eFixed x)
{
    if (x == 0) {
        return y < 0 ? -kP2eHalfPi : (y > 0 ? kP2eHalfPi : 0);
    }
    if (y == 0) {
        return x < 0 ? kP2ePi : 0;
    }
    const p2eFixed angle = p2emAtan(p2eDiv(y, x));
    if (x < 0) {
        return y >= 0 ? angle + kP2ePi : angle - kP2ePi;
    }
    return angle;
}

void _p2eAlloc(void*& out, uint32_t size)
{
    out = size == 0 || size > 0x7FFFFFFF ? nullptr : common_IHeapInl_Alloc(static_cast<int>(size));
}

bool _p2eReAlloc(void*& p, uint32_t size)
{
    if (size > 0x7FFFFFFF) {
        return false;
    }
    void* grown = common_IHeapInl_Realloc(p, static_cast<int>(size));
    if (grown == nullptr) {
        return false;
    }
    p = grown;
    return true;
}

void _p2eFree(void* p) { common_IHeapInl_Free(p); }
