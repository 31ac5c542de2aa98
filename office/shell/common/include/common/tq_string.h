// The base library's text helpers the component layer uses.
#pragma once

#include <cstdint>

// A copy on the component heap; null for a null or empty text or a refusal.
char* StringDump(const char* text);
// True for 32, 9, 13, 10 and 8.
bool IsWhiteSpaceW(uint16_t unit);
