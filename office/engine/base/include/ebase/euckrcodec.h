// Conversions between UTF-16 and the engine's default code page, CP949: one character at a
// time, whole strings into heap buffers, and byte strings into BString. Every conversion goes
// through the text conversion layer with code page 0.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

// What a character that CP949 cannot carry becomes: U+25A1 (a white square), A1 E0.
constexpr uint16_t kKscReplacementUnit = 0x25A1;
constexpr uint32_t kKscReplacementCode = 0xA1E0;

// A byte above 0x80 followed by a non-zero byte.
bool IsDBCSLeadByte(uint8_t byte, uint8_t next);

// The code of a character: up to 0xFF one byte, else lead << 8 | trail.
uint32_t B_UnicodeToKsc5601(uint16_t ch);
uint16_t fromUnicode_toKsc5601(uint16_t ch);
uint16_t B_Ksc5601ToUnicode(uint32_t code);

// The string in CP949 in a new heap block (TqMalloc), terminated; `length` gets its bytes.
// Null when the heap refuses.
char* fromUnicode(const BString* text, int& length);
char* fromUnicode(const BString& text, int& length);
char* UnicodeToKsc5601(const uint16_t* chars, int n, int& length);
// As fromUnicode into the caller's buffer of 2 x n bytes; n gets the bytes written.
int fromUnicodeSlim(const uint16_t* chars, char* buffer, int& n);

BString toUnicode(const char* bytes, int len);
// The 0-terminated bytes as CP949, or as UTF-8 when that gives nothing; the units written.
int toUnicodeSlim(const char* bytes, int max, uint16_t* out);
// As toUnicodeSlim with UTF-8 tried first.
int toUnicodeSlimEDITOR(const char* bytes, int max, uint16_t* out);
