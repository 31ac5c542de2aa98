// A number read from a settings text within a range. The engine's own readers wrap past 32
// bits ("4294967297" reads 1), so an out-of-range value would pass as a small one.
#pragma once

#include <cstdint>
#include <optional>

namespace yx::platform {

// The text's leading number (an optional "-", then digits; what follows is ignored, as the
// engine's readers do), or nothing when there is none or it lies outside min to max.
std::optional<int64_t> boundedNumber(const char16_t* text, int64_t min, int64_t max);

}  // namespace yx::platform
