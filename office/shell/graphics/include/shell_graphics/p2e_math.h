// Fixed-point arithmetic of the vector engine: 16.16 numbers in 64 bits, the square root,
// sine, cosine and arc tangents, and the engine's memory helpers.
#pragma once

#include <cstdint>

#include "shell_graphics/p2e_path.h"

constexpr p2eFixed kP2ePi = 205887;
constexpr p2eFixed kP2eHalfPi = 102943;
constexpr p2eFixed kP2eQuarterPi = 51471;
constexpr p2eFixed kP2eTwoPi = 411774;
constexpr p2eFixed kP2eOne = 65536;

// Both form their intermediate in 128 bits: exact whenever the result fits 64 bits.
constexpr p2eFixed p2eMul(p2eFixed a, p2eFixed b) { return static_cast<p2eFixed>(static_cast<__int128>(a) * b >> 16); }
// Truncating toward zero as the phone's division does; 0 for a zero divisor.
constexpr p2eFixed p2eDiv(p2eFixed a, p2eFixed b)
{
    return b == 0 ? 0 : static_cast<p2eFixed>(static_cast<__int128>(a) * 65536 / b);
}

// -limit <= v <= limit, without the absolute value that the least 64-bit number lacks.
constexpr bool WithinLimit(p2eFixed v, p2eFixed limit) { return v >= -limit && v <= limit; }

p2eFixed p2emSqrt(p2eFixed x);
p2eFixed p2emSin(p2eFixed a);
p2eFixed p2emCos(p2eFixed a);
p2eFixed p2eAtan01(p2eFixed t);
p2eFixed p2eAtan0i(p2eFixed t);
p2eFixed p2emAtan(p2eFixed t);
// The angle of (x, y) in (-pi, pi].
p2eFixed p2emAtan2(p2eFixed y, p2eFixed x);

// Component-heap blocks: null for size 0; a failed resize leaves `p` as it was and
// answers false.
void _p2eAlloc(void*& out, uint32_t size);
bool _p2eReAlloc(void*& p, uint32_t size);
void _p2eFree(void* p);
