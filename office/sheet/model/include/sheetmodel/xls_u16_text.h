// Texts as UTF-16 strings and back, for the code that takes texts apart and builds them.
#pragma once

#include <string>
#include <vector>

#include "ebase/bstring.h"

inline std::u16string ToU16(const BString& text)
{
    std::u16string out;
    out.reserve(text.length());
    for (uint32_t i = 0; i < text.length(); ++i) {
        out.push_back(static_cast<char16_t>(text.at(i).unicode));
    }
    return out;
}

// An empty text gives an empty string, never a null one.
inline BString FromU16(const std::u16string& text)
{
    std::vector<BChar> units;
    units.reserve(text.size());
    for (char16_t c : text) {
        units.emplace_back(static_cast<uint16_t>(c));
    }
    return units.empty() ? BString("") : BString(units.data(), static_cast<uint32_t>(units.size()));
}
