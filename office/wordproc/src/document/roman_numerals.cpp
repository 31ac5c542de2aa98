#include "wordproc/roman_numerals.h"

#include <algorithm>

#include "wordproc/util.h"

void WriteRomanNumerals(int n, char* out, bool lowerCase)
{
    n = std::clamp(n, 0, 3999);
    char* p = out;
    if (n == 0) {
        *p++ = '0';
    }
    for (; n >= 1000; n -= 1000) {
        *p++ = 'M';
    }
    // Hundreds, tens and units by the subtractive rule over (one, five, ten).
    static const char kLetters[3][3] = {{'C', 'D', 'M'}, {'X', 'L', 'C'}, {'I', 'V', 'X'}};
    int scale = 100;
    for (const char* letters : kLetters) {
        const int digit = n / scale;
        n %= scale;
        scale /= 10;
        if (digit == 9) {
            *p++ = letters[0];
            *p++ = letters[2];
        } else if (digit == 4) {
            *p++ = letters[0];
            *p++ = letters[1];
        } else {
            if (digit >= 5) {
                *p++ = letters[1];
            }
            for (int k = 0; k < digit % 5; ++k) {
                *p++ = letters[0];
            }
        }
    }
    *p = '\0';
    if (lowerCase) {
        CUtil::StrLwr(out);
    }
}
