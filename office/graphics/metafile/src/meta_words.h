// The signed little-endian words of a record's parameters, and 64-bit values held to the
// int range.
#pragma once

#include <algorithm>
#include <cstdint>

#include "metafile/wmf_loader.h"

inline int16_t S16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
inline int32_t S32(const uint8_t* p) { return static_cast<int32_t>(GetDWORD(p)); }
inline int32_t Clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
// Halfway between two coordinates, which may lie at the int range's two ends.
inline int32_t Midpoint(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} + b) / 2); }
