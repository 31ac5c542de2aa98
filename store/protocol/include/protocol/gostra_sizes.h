#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Sizes in bytes come from the server as floating point numbers: a size is usable only when it
// is finite and not negative, and it is saturated, never wrapped, into the integer that holds it.
inline bool GostraIsValidSize(double bytes) { return std::isfinite(bytes) && bytes >= 0; }

inline long long GostraSizeToInt64(double bytes)
{
    if (!(bytes > 0)) {  // negative, zero and NaN
        return 0;
    }
    if (bytes >= 9.2e18) {
        return std::numeric_limits<long long>::max();
    }
    return static_cast<std::int64_t>(bytes);
}

inline std::int32_t GostraSizeToInt32(double bytes)
{
    long long wide = GostraSizeToInt64(bytes);
    return wide > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                           : static_cast<std::int32_t>(wide);
}
