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

// The halves of a character beyond the first 65536, stored as two units: neither is a
// character alone.
constexpr bool IsHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace text_codes
