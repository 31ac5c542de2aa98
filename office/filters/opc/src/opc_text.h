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

#include "opc/utf8_text.h"
