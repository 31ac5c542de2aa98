// Character classes of bytes and UTF-16 units, and the engine's case mapping. Results are
// 1 or 0, the same on every platform.
#pragma once

#include <cstdint>

extern "C" {

int TqIsAlpha(int c);
int TqIsWAlpha(uint16_t c);
int TqIsDigit(int c);
int TqIsWDigit(uint16_t c);
int TqIsAlnum(int c);
int TqIsWAlnum(uint16_t c);
int TqIsXDigit(int c);
int TqIsWXDigit(uint16_t c);
// 9 to 13 and 32.
int TqIsSpace(int c);
int TqIsWSpace(uint16_t c);
// 9 to 13, 32 and the no-break space 160.
int TqIsWhiteCharacter(int c);
int TqIsWhiteWCharacter(uint16_t c);
// ASCII and the Latin-1 letters.
int TqIsUpper(int c);
int TqIsLower(int c);
int TqIsAscii(int c);
int TqIsPrint(int c);

// ASCII, Latin-1, Cyrillic and the paired Latin Extended and Vietnamese letters.
uint16_t TqToLower(uint16_t c);
uint16_t TqToUpper(uint16_t c);

}  // extern "C"
