// Stored positions and sizes come from files: in device pixels they are kept within this
// distance of the chart, so that no sum of a position and a size leaves the int range.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace xlsChartPixels {

constexpr int64_t kFarPixels = int64_t{1} << 24;

inline int32_t Near(int64_t pixels) { return static_cast<int32_t>(std::clamp(pixels, -kFarPixels, kFarPixels)); }

// A stored fraction of a size, in pixels, cut towards zero or to the nearest; a fraction that
// is no number is none.
inline int32_t FractionOf(int32_t size, double fraction, bool nearest = false)
{
    const double pixels = size * fraction;
    if (!std::isfinite(pixels)) {
        return 0;
    }
    const double kept = std::clamp(pixels, -1e18, 1e18);
    return Near(nearest ? std::llround(kept) : static_cast<int64_t>(kept));
}

// A stored fraction kept within 64 sizes either side (far off any chart, yet within integers
// at any size above); a fraction that is no number is none.
inline double StoredFraction(double fraction)
{
    constexpr double kFarSizes = 64;
    return std::isfinite(fraction) ? std::clamp(fraction, -kFarSizes, kFarSizes) : 0;
}

}  // namespace xlsChartPixels
