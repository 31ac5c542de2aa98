// A device coordinate from a wider value: a pen or a line as large as a file may claim
// would otherwise wrap past 32 bits.
#pragma once

#include <cstdint>
#include <limits>

inline int32_t SaturatedInt32(double value)
{
    if (!(value > std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}
