#include "fs/ess_ctype.h"

#include "ess_units.h"

namespace {
constexpr int32_t kItowMaxChars = 40;

// First characters of the ten-character runs of decimal digits that uni_wtoi reads.
constexpr wchar16 kDigitRuns[] = {0x0030, 0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0C66,
                                  0x0CE6, 0x0D66, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x17E0, 0x1810, 0xFF10};

int32_t DigitValue(wchar16 wc)
{
    for (wchar16 first : kDigitRuns)
        if (wc >= first && wc < first + 10)
            return wc - first;
    return -1;
}

bool IsAsciiUpper(int32_t c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLower(int32_t c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiDigit(int32_t c) { return c >= '0' && c <= '9'; }
int32_t FoldAscii(uint8_t c) { return IsAsciiUpper(c) ? c - 'A' + 'a' : c; }

// Digit value for ESS_Atoi: 0-9 for digits, 10-35 for letters of either case, unvalidated.
uint32_t LooseDigit(uint8_t c)
{
    if (IsAsciiDigit(c))
        return c - '0';
    return static_cast<uint32_t>(FoldAscii(c) - 'a' + 10);
}
}  // namespace

int32_t uni_wtoi(const wchar16* pwsz)
{
    ess_units::UnitReader read = ess_units::MachineOrder(pwsz);
    uint32_t i = 0;
    while (uni_iswctype(read(pwsz, i), C2_SPACE) != 0)
        ++i;
    bool negative = read(pwsz, i) == u'-';
    if (read(pwsz, i) == u'-' || read(pwsz, i) == u'+')
        ++i;
    uint32_t value = 0;
    for (int32_t d; (d = DigitValue(read(pwsz, i))) >= 0; ++i)
        value = value * 10 + static_cast<uint32_t>(d);
    return static_cast<int32_t>(negative ? 0u - value : value);
}

// The magnitude is taken in 32 unsigned bits, so -2147483648 reads as itself.
char* uni_itoa(int32_t nVal, char* str)
{
    uint32_t magnitude = nVal < 0 ? 0u - static_cast<uint32_t>(nVal) : static_cast<uint32_t>(nVal);
    char digits[10];
    uint32_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    char* p = str;
    if (nVal < 0)
        *p++ = '-';
    while (n > 0)
        *p++ = digits[--n];
    *p = 0;
    return str;
}

wchar16* uni_itow(int32_t value, wchar16* pwsz)
{
    char text[12];
    uni_itoa(value, text);
    uni_mbstowcs(pwsz, reinterpret_cast<const uint8_t*>(text), kItowMaxChars);
    return pwsz;
}

char* ESS_Itoa(int32_t a, char* buf) { return uni_itoa(a, buf); }

int32_t ESS_Atoi(const char* str)
{
    const auto* s = reinterpret_cast<const uint8_t*>(str);
    uint32_t base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    } else if (s[0] == '0') {
        base = 8;
        ++s;
    }
    uint32_t value = 0;
    for (; *s != 0; ++s)
        value = value * base + LooseDigit(*s);
    return static_cast<int32_t>(value);
}

bool ESS_Isalnum(int32_t c) { return IsAsciiUpper(c) || IsAsciiLower(c) || IsAsciiDigit(c); }

int32_t ESS_Stricmp(const char* a, const char* b)
{
    const auto* x = reinterpret_cast<const uint8_t*>(a);
    const auto* y = reinterpret_cast<const uint8_t*>(b);
    for (; *x != 0 && *y != 0; ++x, ++y) {
        int32_t fx = FoldAscii(*x), fy = FoldAscii(*y);
        if (fx != fy)
            return fx - fy;
    }
    return (*x != 0 || *y != 0) ? 1 : 0;
}
