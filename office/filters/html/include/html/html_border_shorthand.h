// The "border" shorthand of an inline style as the element readers take it: a width, a
// style word and a colour, each optional, in any order.
#pragma once

#include <cstdint>
#include <string>

namespace html_border {

struct Shorthand {
    static constexpr int32_t kUnset = -2;
    int32_t style = kUnset;   // 0 none, 1 solid, 2 dashed, 3 dotted
    int32_t width = kUnset;   // twips
    int32_t colour = kUnset;  // 0x00BBGGRR
};

Shorthand Read(const std::string& value);

}  // namespace html_border
