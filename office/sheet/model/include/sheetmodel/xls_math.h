// The spreadsheet's number helpers: rounding with the tolerance that makes 2.675 round as a
// person expects, the tolerant comparison of doubles, powers of ten, the byte order of
// doubles in files and the hit test of a point against a line.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"

class xlsMath {
public:
    static constexpr double m_DOUBLE_MAX_VALUE = 1.7976931348623157e308;
    static constexpr double m_DOUBLE_POSITIVE_INFINITY = 1.7976931348623157e308;
    static constexpr double m_DOUBLE_MIN_VALUE = -1.7976931348623157e308;
    static constexpr double m_DOUBLE_NEGATIVE_INFINITY = -1.7976931348623157e308;
    static constexpr double m_LONG_MAX_VALUE = 1.7976931348623157e308;
    static constexpr double m_LONG_MIN_VALUE = -1.7976931348623157e308;
    static const double m_posTens[32];

    // x rounded to n decimals (n < 0: to tens, hundreds, ...), half away from zero.
    static double round(double x, int n);
    static double roundUp(double x);
    static double roundDown(double x);
    // Without tolerance.
    static double roundUpDown(double x, int n, bool up);
    // -1, 0 or 1, equal within the left operand's tolerance.
    static int compare(double a, double b);
    static double Fudge(double x);
    static double pow10(int n);
    static double pow10(double x, int n);
    // The integer digits of x for x >= 1; 0 or below for x < 1.
    static int firstDigit(double x);
    static double log10(double x);
    static bool isValidNumber(double x) { return m_DOUBLE_MIN_VALUE < x && x < m_DOUBLE_MAX_VALUE; }
    static int bound(int min, int x, int max) { return x < min ? min : (x > max ? max : x); }
    static double bound(double min, double x, double max) { return x < min ? min : (x > max ? max : x); }
    // The 8 IEEE bytes of x at offset, least significant first.
    static void doubleToBytes(double x, uint8_t* bytes, int offset);
    static double bytesToDouble(const uint8_t* bytes, int offset);
    static void doubleToBytes(double x, BArray<char>& bytes, int offset);
    static double bytesToDouble(const BArray<char>& bytes, int offset);
    static double Fabs(double x);
    static double Ceil(double x);
    static double Floor(double x);
    static double Sqrt(double x);
    static double Atan2(double y, double x);
    // Of an angle in degrees.
    static double Sin(double degrees);
    static double Cos(double degrees);
    // In degrees.
    static double Acos(double x);
    static bool isPointOnLine(int x1, int y1, int x2, int y2, int px, int py, int tolerance);
    static bool isPointOnLine(int x1, int y1, int x2, int y2, int px, int py)
    {
        return isPointOnLine(x1, y1, x2, y2, px, py, 3);
    }
};

inline bool xlsIsLittleEndian() { return true; }
