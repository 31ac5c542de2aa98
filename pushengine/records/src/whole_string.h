// A YxString whose characters could not be allocated comes out empty but not null. Where an
// empty text would pass for the real one (a number, an element's text or value), the string
// is made here: the characters whole, or a null string.
#pragma once

#include <cstdint>

#include "yx/base/string.h"

inline YxString wholeString(const char16_t* text, uint32_t length)
{
    YxString string(text, static_cast<int32_t>(length));
    return !string.isNull() && string.length() == length ? string : YxString(YxObject());
}
