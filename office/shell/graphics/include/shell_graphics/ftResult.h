// The result words of the font layer.
#pragma once

#include <cstdint>

namespace ftglyph {
constexpr uint32_t kSuccess = 0x40000000u;
constexpr uint32_t kFailure = 0x80000000u;
}  // namespace ftglyph
