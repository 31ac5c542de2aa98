// Roman numerals of outline numbers and page-number fields.
#pragma once

// "MMMDCCCLXXXVIII" is the longest, with its terminator.
constexpr int kRomanNumeralBytes = 16;

// n clamped to 0..3999 ("0" for 0), upper or lower case, into kRomanNumeralBytes bytes.
void WriteRomanNumerals(int n, char* out, bool lowerCase);
