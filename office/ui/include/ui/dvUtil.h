// Text helpers of the file screens over the platform's language object (class id 4124):
// conversions between code pages and UTF-16, trimming, digits and heap copies. Code page 70
// (or 0 where said) is the locale's, 51 UTF-8.
#pragma once

#include <cstdint>

namespace dvUtil {

constexpr int kUtf8CodePage = 51;

// Each answers the units or bytes written before the terminator, 0 on failure (out then
// holds an empty string); `capacity` counts the terminator.
int convertToUnicode(const char* text, uint16_t* out, int capacity);
int convertUTF8ToUnicode(const char* text, uint16_t* out, int capacity);
// UTF-8 to the locale's code page through a 1024-character UTF-16 text.
int convertUTF8ToMultiByte(const char* text, char* out, int capacity);
int convertToMultiByte(const uint16_t* text, char* out, int capacity, int codePage);
int convertMultiByteToUTF8(const char* text, char* out, int capacity);

// Component-heap results of the whole text, null on failure or for an empty text.
uint16_t* convertToUnicodeAlloc(const char* text, int codePage);
char* convertToMultiByteAlloc(const uint16_t* text, int codePage);

// Any byte with the high bit set.
int isHasUTF8WordCode(const char* text);

// Remove leading or trailing spaces, tabs, carriage returns and line feeds in place; the
// length (in units or bytes) is updated.
void uniStrTrimLeft(uint16_t* text, int* length);
void uniStrTrimRight(uint16_t* text, int* length);
void uniStrTrim(uint16_t* text, int* length);
void strTrim(char* text, int* length);

// All characters digits (an empty text counts).
int isDigits(const uint16_t* text);
// The decimal value of the first `count` characters, 16 bits.
uint16_t getDigits(const uint16_t* text, int count);

// A component-heap copy; null for null, an empty text or a refusal.
char* strDuplicate(const char* text);
uint16_t* strDuplicate(const uint16_t* text);

}  // namespace dvUtil
