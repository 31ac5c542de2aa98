// Small text tests the part parser and the decoder share.
#pragma once

#include <cstring>

#include "ebase/HString.h"

namespace mime_text {

inline bool StartsNoCase(const CHString& line, const char* prefix)
{
    const int n = static_cast<int>(std::strlen(prefix));
    return line.GetLength() >= n && line.Left(n).CompareNoCase(prefix) == 0;
}

inline CHString Lowered(CHString text)
{
    text.MakeLower();
    return text;
}

// The value of a hexadecimal digit of either case, -1 for any other byte.
inline int HexDigit(unsigned char c)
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
    return -1;
}

}  // namespace mime_text
