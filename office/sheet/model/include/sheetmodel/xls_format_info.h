// The flat format record the viewer's format dialogs exchange with the spreadsheet: the
// number format as category and options, the alignment, the font, the borders and the fill
// of a selection. Colours are in drawing order (red in the low byte); -1 marks a colour
// that differs over the selection.
#pragma once

#include <cstddef>
#include <cstdint>

struct _tagFENNIKSHEETFORMATINFO {
    // -1 mixed, else the number format's kind: 0 general, 1 number, 2 currency, 3 date,
    // 4 time, 5 percentage, 6 fraction, 7 scientific, 8 text.
    int16_t numberCategory;
    int16_t decimalPlaces;
    uint8_t thousandsSeparator;
    // 0 none, 1 won, 2 dollar, 3 pound, 4 euro, 5 yen, 6 yuan.
    int16_t currencyCode;
    // 0 red in parentheses, 1 parentheses, 2 red, 3 minus sign, 4 red with minus sign.
    int16_t negativeStyle;
    int16_t dateKind;  // -1 another date layout
    int16_t timeKind;  // -1 another time layout
    int16_t fractionKind;
    // 0 mixed, 265 left, 266 centre, 267 right, 268 justify.
    int16_t horizontalAlignment;
    // 0 mixed, 269 top, 270 centre, 271 bottom.
    int16_t verticalAlignment;
    char fontName[32];  // UTF-8, terminated
    int32_t fontSize;   // whole points
    int32_t fontColor;
    uint8_t bold;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeout;
    // Which font fields hold the selection's value (the kMask bits).
    uint32_t definedMask;
    // A 4-bit line style a side (kBorderShift), kMixedBorder where the selection differs.
    uint32_t borderStyles;
    // Left, top, right, bottom, inner vertical, inner horizontal.
    int32_t borderColors[6];
    // The pattern's foreground; -1 when mixed or without a pattern.
    int32_t fillColor;
    // Bits of what the cells hold: 1 numbers, 2 texts, 4 booleans, 8 errors, 0x10
    // formulas (-1 mixed); 0x20 a merged area, 0x40 a hidden row, 0x80 a hidden column.
    // The sheet frame writes it; the format export leaves it alone.
    int32_t contentKind;
    uint8_t wrapText;
};

namespace xlsFormatInfo {
// Bits of definedMask.
constexpr uint32_t kMaskFontName = 0x3;
constexpr uint32_t kMaskFontSize = 1U << 2;
constexpr uint32_t kMaskBold = 1U << 5;
constexpr uint32_t kMaskItalic = 1U << 6;
constexpr uint32_t kMaskUnderline = 1U << 7;
constexpr uint32_t kMaskStrikeout = 1U << 8;
constexpr uint32_t kMaskFontColor = 1U << 14;
// The shift of each side's style in borderStyles, in the order of borderColors.
constexpr int kBorderShift[6] = {20, 16, 12, 8, 4, 0};
constexpr uint32_t kMixedBorder = 0xE;
// Alignment codes of the record.
constexpr int16_t kAlignLeft = 265;
constexpr int16_t kAlignCentre = 266;
constexpr int16_t kAlignRight = 267;
constexpr int16_t kAlignJustify = 268;
constexpr int16_t kAlignTop = 269;
constexpr int16_t kAlignMiddle = 270;
constexpr int16_t kAlignBottom = 271;
}  // namespace xlsFormatInfo

// The layout the interface reads, byte for byte.
static_assert(offsetof(_tagFENNIKSHEETFORMATINFO, thousandsSeparator) == 4);
static_assert(offsetof(_tagFENNIKSHEETFORMATINFO, currencyCode) == 6);
static_assert(offsetof(_tagFENNIKSHEETFORMATINFO, negativeStyle) == 8);
static_assert(offsetof(_tagFENNIKSHEETFORMATINFO, fractionKind) == 14);
static_assert(offsetof(_tagFENNIKSHEETFORMATINFO, fontName) == 20);
static_assert(offsetof(_tagFENNIKSHEETFORMATINFO, fontSize) == 52);
static_assert(offsetof(_tagFENNIKSHEETFORMATINFO, definedMask) == 64);
static_assert(offsetof(_tagFENNIKSHEETFORMATINFO, fillColor) == 96);
static_assert(offsetof(_tagFENNIKSHEETFORMATINFO, contentKind) == 100);
static_assert(offsetof(_tagFENNIKSHEETFORMATINFO, wrapText) == 104);
static_assert(sizeof(_tagFENNIKSHEETFORMATINFO) == 108);
