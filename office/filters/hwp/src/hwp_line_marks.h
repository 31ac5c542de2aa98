// The marks both HWP readers put in the lines they make: the paragraph end's code, the
// subtypes of a page and a column break on it, and the characters a made line holds.
#pragma once

#include <cstdint>

namespace hwp {

constexpr uint16_t kParagraphEnd = 10;
constexpr uint8_t kPageBreakMark = 2;
constexpr uint8_t kColumnBreakMark = 1;
constexpr int kLineCharacters = 128;

}  // namespace hwp
