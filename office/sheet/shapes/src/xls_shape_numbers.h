// Numbers from files made safe to become integers: NaN and infinities count 0, huge values
// stop at the int range.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sheet_numbers {

inline int32_t SaturatedInt(double v)
{
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

inline int32_t Clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A device coordinate: points far outside the target (units from adjust values) stay in a
// range whose sums and halves never overflow.
inline int32_t DeviceCoordinate(double v)
{
    constexpr double kReach = 1 << 28;
    return static_cast<int32_t>(std::clamp(std::isfinite(v) ? v : 0.0, -kReach, kReach));
}

}  // namespace sheet_numbers
