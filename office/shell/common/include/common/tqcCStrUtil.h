// Helpers on zero-terminated byte strings of the component layer.
#pragma once

#include <cstdint>

namespace tqcCStrUtil {

// 1 when count is -1, or when the text's length, taken as a signed 16-bit number, is count.
int IsBadStringPtr(const char* text, int count);
// 0 for a null pointer, else IsBadStringPtr.
int IsValidString(const char* text, int count);
// A zero at position n; with n -1 at the text's own length, which is answered.
int AddNullTerminator(char* text, int n);
// Cuts the trailing run of tab, CR, LF and space within the first len bytes.
void TrimRight(char* text, int& len);
// Shifts the text left over its leading run of those characters.
void TrimLeft(char* text, int& len);
// The offset of the first `pattern` at or after `start`; -1 when none.
int FindString(const char* text, const char* pattern, int start);
bool IsWhiteSpace(char c);
bool IsEngAscii(char c);
bool IsDecimal(char c);
// 0 to 15, or -1.
int HexCharToInt(char c);
void LowerToUpper(char* text);
void UpperToLower(char* text);
// h = h x 31 + byte over len bytes (the text's length when len is 0), wrapping at 32 bits.
uint32_t GetStringHashCode(const char* text, int len);

}  // namespace tqcCStrUtil
