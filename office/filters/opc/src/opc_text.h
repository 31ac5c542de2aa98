// Concatenation of engine strings, which the package's path arithmetic is made of.
#pragma once

#include "ebase/bstring.h"

inline BString operator+(BString a, const BString& b)
{
    a += b;
    return a;
}

inline BString operator+(BString a, const char* b) { return a + BString(b); }

inline BString operator+(const char* a, const BString& b) { return BString(a) + b; }

// The value of a hexadecimal digit; 0 for any other character.
inline int HexValue(uint16_t c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

inline bool StartsWith(const BString& text, char c)
{
    return !text.isEmpty() && text.at(0).unicode == static_cast<uint8_t>(c);
}

inline bool EndsWith(const BString& text, char c)
{
    return !text.isEmpty() && text.at(text.length() - 1).unicode == static_cast<uint8_t>(c);
}

#include <cstring>
#include <string>
#include <vector>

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
