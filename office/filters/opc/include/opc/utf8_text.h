// Texts as package entries name them: UTF-8 to and from the engine's strings.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/tq_text.h"

// A text as the archive names its entries: UTF-8.
inline std::string Utf8Of(const BString& text)
{
    std::vector<uint16_t> units(text.length() + 1, 0);
    for (uint32_t i = 0; i < text.length(); ++i) {
        units[i] = text.at(i).unicode;
    }
    std::string out(static_cast<size_t>(text.length()) * 3 + 4, '\0');
    const int n =
        FennikWideCharToUTF8(units.data(), static_cast<int>(text.length()), out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// An archive's name (UTF-8) as a text.
inline BString FromUtf8(const char* text)
{
    const int n = static_cast<int>(std::strlen(text));
    std::vector<uint16_t> units(static_cast<size_t>(n) + 1);
    const int made = TqMultiByteToWideChar(kCodePageUtf8, text, n, units.data(), n + 1);
    BString out;
    out.setUnicodeCodes(units.data(), made > 0 ? static_cast<uint32_t>(made) : 0);
    return out;
}

inline BString FromUtf8(const std::string& text) { return FromUtf8(text.c_str()); }
