// The two halves of a UTF-16 surrogate pair.
#pragma once

#include <cstdint>

namespace pal {

inline bool IsHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

inline bool IsLowSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace pal
