// ASCII classes of UTF-16 units, as the tokenizer and the reference decoder read them, and
// the trimming of blanks the charset and style readers share.
#pragma once

#include <cstdint>
#include <string>

namespace html_chars {

inline bool IsLetter(uint16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(uint16_t c) { return c >= '0' && c <= '9'; }
inline uint16_t Lower(uint16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 32) : c; }
inline bool IsBlankOrControl(uint16_t c) { return c <= 32; }

// Text without the characters of the set at either end.
inline std::string TrimmedOf(const std::string& text, const char* set)
{
    const size_t first = text.find_first_not_of(set);
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(set) - first + 1);
}

// Text without its leading and trailing blanks (space, tab, CR, LF).
inline std::string Trimmed(const std::string& text) { return TrimmedOf(text, " \t\r\n"); }

}  // namespace html_chars
