// The units the drawing records store against the ones the objects keep. The reader scales
// with truncation, so the writer's inverse rounds away from zero: a value the reader made
// comes back from the file it was written to as it was.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace xls_art_units {

// Per inch: twips, EMU and the program's shadow scale units.
constexpr int64_t kTwips = 1440;
constexpr int64_t kEmu = 914400;
constexpr int64_t kShadowUnits = 575;
// Opacity: the objects' 0 to 255 against the file's 16.16 fraction.
constexpr int64_t kOpaque = 255;
constexpr int64_t kFileOpaque = 65536;

// A shadow's scale of 1 as the file stores it (16.16).
constexpr int64_t kFileUnitScale = 65536;

constexpr int32_t Clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// What the reader keeps of a stored value: value x kept / stored, toward zero.
constexpr int32_t Read(int64_t value, int64_t kept, int64_t stored) { return Clamped(value * kept / stored); }

// The stored value nearest zero that `Read` turns into `kept` value `v`.
inline int32_t Stored(int32_t v, int64_t kept, int64_t stored)
{
    const int64_t magnitude = (std::abs(int64_t{v}) * stored + kept - 1) / kept;
    return Clamped(v < 0 ? -magnitude : magnitude);
}

}  // namespace xls_art_units
