// Number text and small path helpers of the engine, independent of the C library. Values
// are 32-bit and wrap where the digits overflow them.
#pragma once

#include <cstdint>

extern "C" {

// Skips up to the first digit (a '-' among the skipped characters makes the value
// negative), then reads digits; 0 for null or a text without digits.
int32_t TqAtoi(const char* text);
int32_t TqAtol(const char* text);
int32_t TqWtoi(const uint16_t* text);
int32_t TqWtol(const uint16_t* text);
// The same with hexadecimal digits: "0x1F" reads as 0, the x ending the number.
int32_t TqAtoX(const char* text);
int32_t TqWtoX(const uint16_t* text);
// Digits of v in the radix (2 to 36; any other radix writes the empty text), after a '-'
// and of -v when `negative` is set. `out` holds at least 34 bytes.
char* TqXtoa(uint32_t v, char* out, unsigned radix, int negative);
// A minus sign in radix 10 only; other radixes write the two's-complement value.
char* TqItoa(int32_t v, char* out, int32_t radix);

// Backslashes to slashes in place; the length (0 for null).
int32_t AdjustPathSeparator(char* path);
// The part after the last ':'.
const char* trimNamespace(const char* name);

}  // extern "C"
