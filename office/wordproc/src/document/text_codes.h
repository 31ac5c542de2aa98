// Codes in a document's text that its plain-text reader and writer both meet.
#pragma once

#include <cstdint>

namespace text_codes {

constexpr uint16_t kTab = 9;
// Ends a paragraph.
constexpr uint16_t kParagraphMark = 10;
constexpr uint16_t kCarriageReturn = 13;
// Ends a line inside a paragraph.
constexpr uint16_t kLineEndMark = 0x00A0;

}  // namespace text_codes
