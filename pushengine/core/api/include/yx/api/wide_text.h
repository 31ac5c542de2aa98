// The device API's wide texts: wchar_t holds a whole code point on this host, while the
// engine's strings are UTF-16, so each crossing converts.
#pragma once

#include <cstddef>

#include "yx/base/string.h"

namespace yx::api {

// A null text gives a null string.
YxString fromWide(const wchar_t* text);
// The code points of the text, for a caller's buffer (without the terminator).
std::size_t wideLength(const YxString& text);
// Writes the text and its terminator; the caller made room for wideLength + 1.
void toWide(const YxString& text, wchar_t* buffer);

}  // namespace yx::api
