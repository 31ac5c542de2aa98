// Text conversions of the viewer between code pages and UTF-16. Code page 70 is the
// locale's, 51 UTF-8.
#pragma once

#include <cstdint>

namespace dvUtil {

// Each answers the units or bytes written before the terminator, 0 on failure (out then
// holds an empty string); `capacity` counts the terminator.
int convertToUnicode(const char* text, uint16_t* out, int capacity);
// UTF-8 to the locale's code page.
int convertUTF8ToMultiByte(const char* text, char* out, int capacity);

}  // namespace dvUtil
