#include <cstdio>

#include "wordproc/bullet.h"
#include "wordproc/roman_numerals.h"

namespace {

constexpr uint16_t kHangulSyllables[] = {0xAC00, 0xB098, 0xB2E4, 0xB77C, 0xB9C8, 0xBC14, 0xC0AC,
                                         0xC544, 0xC790, 0xCC28, 0xCE74, 0xD0C0, 0xD30C, 0xD558};
constexpr uint16_t kHangulConsonants[] = {0x3131, 0x3134, 0x3137, 0x3139, 0x3141, 0x3142, 0x3145,
                                          0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr int kCircledNumbers = 15;

int WriteAscii(const char* text, uint16_t* out)
{
    int n = 0;
    for (; text[n] != '\0' && n < CNumType::kMaxUnits; ++n) {
        out[n] = static_cast<uint8_t>(text[n]);
    }
    out[n] = 0;
    return n;
}

int WriteDecimal(int n, uint16_t* out)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", n);
    return WriteAscii(digits, out);
}

// Entry (n mod m) - 1 of a table of m, entry m - 1 when n mod m is 0: the table repeats.
uint16_t Cycled(int n, int m, uint16_t (*entry)(int))
{
    const int r = n % m;
    return entry(r == 0 ? m - 1 : r - 1);
}

}  // namespace

int CNumType::getSpecialNumString(int n, uint16_t* out, int type)
{
    if (out == nullptr) {
        return 0;
    }
    out[0] = 0;
    char roman[kRomanNumeralBytes];
    uint16_t unit = 0;
    switch (type) {
        case 0: return WriteDecimal(n, out);
        case 1:
        case 2: WriteRomanNumerals(n, roman, type == 2); return WriteAscii(roman, out);
        // The number's own digits: a table of nine digits would show 1 as "2" and 9 as nothing.
        case 6: return WriteDecimal(n, out);
        case 7:
            if (n > kCircledNumbers) {
                return WriteDecimal(n, out);
            }
            if (n <= 0) {
                return 0;
            }
            unit = Cycled(n, kCircledNumbers, [](int i) { return static_cast<uint16_t>(0x2460 + i); });
            break;
        case 3:
        case 4:
            if (n <= 0) {
                return 0;
            }
            unit = type == 3 ? Cycled(n, 26, [](int i) { return static_cast<uint16_t>('A' + i); })
                             : Cycled(n, 26, [](int i) { return static_cast<uint16_t>('a' + i); });
            break;
        case 5:
        case 8:
            if (n <= 0) {
                return 0;
            }
            unit = type == 5 ? Cycled(n, 14, [](int i) { return kHangulSyllables[i]; })
                             : Cycled(n, 14, [](int i) { return kHangulConsonants[i]; });
            break;
        default: return 0;
    }
    out[0] = unit;
    out[1] = 0;
    return 1;
}
