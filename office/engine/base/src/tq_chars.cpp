#include "ebase/tq_chars.h"

namespace {

bool In(unsigned c, unsigned low, unsigned high) { return c >= low && c <= high; }
bool Letter(unsigned c) { return In(c, 'A', 'Z') || In(c, 'a', 'z'); }
bool Digit(unsigned c) { return In(c, '0', '9'); }
bool HexDigit(unsigned c) { return Digit(c) || In(c, 'A', 'F') || In(c, 'a', 'f'); }
bool Space(unsigned c) { return In(c, 9, 13) || c == 32; }
bool White(unsigned c) { return Space(c) || c == 160; }

// Latin Extended and Vietnamese letters come in pairs: capital then small, except in
// U+01AF-U+01B6 where the small letter comes first.
bool PairedCapital(unsigned c)
{
    if (!In(c, 0x0102, 0x1EF9)) {
        return false;
    }
    bool even = c % 2 == 0;
    return (even && (In(c, 0x0100, 0x017F) || In(c, 0x01A0, 0x01A5) || In(c, 0x1E00, 0x1EFF))) ||
           (!even && In(c, 0x01AF, 0x01B6));
}

bool PairedSmall(unsigned c)
{
    if (!In(c, 0x0102, 0x1EF9)) {
        return false;
    }
    bool odd = c % 2 == 1;
    return (odd && (In(c, 0x0100, 0x017F) || In(c, 0x01A0, 0x01A5) || In(c, 0x1E00, 0x1EFF))) ||
           (!odd && In(c, 0x01AF, 0x01B6));
}

}  // namespace

extern "C" {

int TqIsAlpha(int c) { return Letter(static_cast<unsigned>(c)) ? 1 : 0; }
int TqIsWAlpha(uint16_t c) { return Letter(c) ? 1 : 0; }
int TqIsDigit(int c) { return Digit(static_cast<unsigned>(c)) ? 1 : 0; }
int TqIsWDigit(uint16_t c) { return Digit(c) ? 1 : 0; }
int TqIsAlnum(int c) { return Letter(static_cast<unsigned>(c)) || Digit(static_cast<unsigned>(c)) ? 1 : 0; }
int TqIsWAlnum(uint16_t c) { return Letter(c) || Digit(c) ? 1 : 0; }
int TqIsXDigit(int c) { return HexDigit(static_cast<unsigned>(c)) ? 1 : 0; }
int TqIsWXDigit(uint16_t c) { return HexDigit(c) ? 1 : 0; }
int TqIsSpace(int c) { return Space(static_cast<unsigned>(c)) ? 1 : 0; }
int TqIsWSpace(uint16_t c) { return Space(c) ? 1 : 0; }
int TqIsWhiteCharacter(int c) { return White(static_cast<unsigned>(c)) ? 1 : 0; }
int TqIsWhiteWCharacter(uint16_t c) { return White(c) ? 1 : 0; }

int TqIsUpper(int c)
{
    unsigned u = static_cast<unsigned>(c);
    return In(u, 'A', 'Z') || In(u, 0xC0, 0xD6) || In(u, 0xD8, 0xDF) ? 1 : 0;
}

int TqIsLower(int c)
{
    unsigned u = static_cast<unsigned>(c);
    return In(u, 'a', 'z') || In(u, 0xE0, 0xF6) || In(u, 0xF8, 0xFD) ? 1 : 0;
}

int TqIsAscii(int c) { return In(static_cast<unsigned>(c), 0, 0x7F) ? 1 : 0; }
int TqIsPrint(int c) { return In(static_cast<unsigned>(c), 0x20, 0x7E) ? 1 : 0; }

uint16_t TqToLower(uint16_t c)
{
    if (In(c, 'A', 'Z') || In(c, 0x0410, 0x042F) || In(c, 0xC0, 0xD6) || In(c, 0xD8, 0xDF)) {
        return static_cast<uint16_t>(c + 0x20);
    }
    return PairedCapital(c) ? static_cast<uint16_t>(c + 1) : c;
}

uint16_t TqToUpper(uint16_t c)
{
    if (In(c, 'a', 'z') || In(c, 0x0430, 0x044F) || In(c, 0xE0, 0xF6) || In(c, 0xF8, 0xFD)) {
        return static_cast<uint16_t>(c - 0x20);
    }
    return PairedSmall(c) ? static_cast<uint16_t>(c - 1) : c;
}

}  // extern "C"
