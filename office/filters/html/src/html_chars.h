// ASCII classes of UTF-16 units, as the tokenizer and the reference decoder read them.
#pragma once

#include <cstdint>

namespace html_chars {

inline bool IsLetter(uint16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(uint16_t c) { return c >= '0' && c <= '9'; }
inline uint16_t Lower(uint16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 32) : c; }
inline bool IsBlankOrControl(uint16_t c) { return c <= 32; }

}  // namespace html_chars
