// Texts of the tests in UTF-8, for messages and for comparing with the judges' output.
#pragma once

#include <string>

#include "ebase/bstring.h"

inline std::string Utf8(const BString& s)
{
    std::string out;
    for (uint32_t i = 0; i < s.length(); ++i) {
        uint16_t u = s.at(i).unicode;
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | u >> 6);
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | u >> 12);
            out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}
