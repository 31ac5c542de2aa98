// The marks both HWP readers put in the lines they make: the paragraph end's code, the
// subtypes of a page and a column break on it, and the characters a made line holds.
#pragma once

#include <cstdint>

namespace hwp {

constexpr uint16_t kParagraphEnd = 10;
constexpr uint8_t kPageBreakMark = 2;
constexpr uint8_t kColumnBreakMark = 1;
constexpr int kLineCharacters = 128;
// The subtypes of a kept field's text and of its end.
constexpr uint8_t kFieldEnd = 194, kFieldText = 196;

}  // namespace hwp
