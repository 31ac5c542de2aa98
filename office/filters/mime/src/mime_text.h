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

}  // namespace mime_text
