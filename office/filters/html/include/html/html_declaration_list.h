// The declarations of an inline style text in order, and colours written as "#rrggbb": what
// the element readers and writers share of style texts.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace html_declarations {

inline std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Each "name: value" of the text cut at ';', the name lower-cased, both trimmed; pieces
// without a colon are skipped. One pass: a style of megabytes costs no square.
template <typename Each>
void ForEach(const char* style, Each&& each)
{
    const std::string text = style != nullptr ? style : "";
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        const size_t colon = text.find(':', start);
        if (colon < end) {
            std::string name = Trimmed(text.substr(start, colon - start));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            each(name, Trimmed(text.substr(colon + 1, end - colon - 1)));
        }
        start = end + 1;
    }
}

// The leading whole number of a text (0 without one), held within [low, high]: numbers of
// any length read without overflow.
inline int32_t BoundedInteger(const char* text, int32_t low, int32_t high)
{
    const long long value = text != nullptr ? std::strtoll(text, nullptr, 10) : 0;
    return static_cast<int32_t>(std::clamp<long long>(value, low, high));
}

// "#rrggbb" of a 0x00BBGGRR colour.
inline std::string ColourText(int32_t colour)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out = "#";
    for (const int shift : {0, 8, 16}) {
        const int byte = (colour >> shift) & 0xFF;
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

}  // namespace html_declarations
