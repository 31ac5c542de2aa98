// A number as its decimal digits: at most 15 significant digits, in plain notation within
// a window or in exponent notation beyond it (the spreadsheet's General format), and the
// closest fraction for the fraction formats. xlsDigits is the digit-count record number
// formats keep.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_char_buffer.h"

class xlsDigits {
public:
    void clear() { *this = xlsDigits(); }
    void TqCopy(const xlsDigits& other) { *this = other; }
    bool equals(const xlsDigits& other) const
    {
        return m_count == other.m_count && m_flag1 == other.m_flag1 && m_flag2 == other.m_flag2;
    }

    int32_t m_count = 0;
    uint8_t m_flag1 = 0;
    uint8_t m_flag2 = 0;
};

class xlsDoubleToDigits {
public:
    // Fills the digit strings, the signs and the exponent of x with `significant` digits (at
    // most 15); `range` is the window of plain notation (negative: `significant` fixed
    // decimals; 0: exponent notation always); `trim` drops trailing fraction zeros;
    // `minimumInteger` is the digits before the point in exponent notation.
    void doubleToDigits(double x, int significant, int range, bool trim, int minimumInteger);
    // The sign, digits, separator (the locale's when asked, else "."), and "E", the exponent
    // sign and at least two exponent digits.
    void append(xlsCharBuffer* buffer, bool localeSeparator) const;
    // General: 15 significant digits in a 20-digit window, trimmed.
    void appendDoubleToBuf(double x, xlsCharBuffer* buffer, bool localeSeparator);
    void appendDoubleToBuf(double x, int significant, xlsCharBuffer* buffer, bool localeSeparator);
    // The closest fraction with a denominator below 10^digits, or over the fixed denominator.
    void getFractionInfo(double x, bool separateWhole, int digits, int denominator);

    bool m_negative = false;
    bool m_exponentNegative = false;
    int32_t m_exponent = 0;
    double m_wholePart = 0;
    double m_numerator = 0;
    double m_denominator = 0;
    xlsCharBuffer m_integerDigits;
    xlsCharBuffer m_fractionDigits;
    xlsCharBuffer m_exponentDigits;
};
