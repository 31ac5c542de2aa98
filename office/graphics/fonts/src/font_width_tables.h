// The width families' advance tables, in 1/200 of the font size (200 = one em). Columns:
// 0 the space, c - 32 for the characters 33 to 127, 96 every CJK ideograph, 97 every Hangul
// syllable and compatibility jamo.
#pragma once

#include <cstdint>

constexpr int kTableColumns = 98;
constexpr int kTableFamilies = 39;
constexpr int kSymbolColumns = 223;

// Families 1 to 39 (row = family - 1), measured from metric-compatible faces with the rows
// the engine's data gives kept as given (tools/measure_width_tables.py).
extern const int16_t arrFontTable[kTableFamilies][kTableColumns];
extern const int16_t arrBoldFontTable[kTableFamilies][kTableColumns];
// Fixed-pitch families 100 to 106: other characters, CJK, Hangul.
extern const int16_t arrSFontTable[7][3];
// Symbol families 107 (Wingdings) and 108 (Webdings), characters 32 to 254.
extern const int16_t arrSCFontTable[2][kSymbolColumns];
extern const int16_t arrSCBoldFontTable[2][kSymbolColumns];
// Average width per family 0 to 39; 0 where the data gives none (10 to 39).
extern const int16_t arrAverFontTable[kTableFamilies + 1];
