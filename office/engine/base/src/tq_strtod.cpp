// Decimal number parsing, the same on every platform.
#include "ebase/tq_chars.h"
#include "ebase/tq_text.h"

namespace {

constexpr int kSmallestExponent = -1021;
constexpr int kLargestExponent = 1024;

// 10 to the `exponent` (>= 0) by repeated squaring.
double PowerOfTen(int exponent)
{
    double result = 1.0;
    double square = 10.0;
    for (; exponent != 0; exponent >>= 1, square *= square) {
        if ((exponent & 1) != 0) {
            result *= square;
        }
    }
    return result;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

extern "C" {

double TqStrtod(const char* text, char** end)
{
    if (text == nullptr || *text == '\0') {
        return 0.0;
    }
    const char* p = text;
    while (TqIsSpace(static_cast<unsigned char>(*p)) != 0) {
        ++p;
    }
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') {
        ++p;
    }
    double sum = 0.0;
    int digits = 0;
    int fractionDigits = 0;
    for (; IsDigit(*p); ++p, ++digits) {
        sum = sum * 10 + (*p - '0');
    }
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p, ++digits, ++fractionDigits) {
            sum = sum * 10 + (*p - '0');
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    long exponent = -fractionDigits;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool negativeExponent = *q == '-';
        if (*q == '+' || *q == '-') {
            ++q;
        }
        if (IsDigit(*q)) {
            long written = 0;
            for (; IsDigit(*q); ++q) {
                written = written < 100000 ? written * 10 + (*q - '0') : written;
            }
            exponent += negativeExponent ? -written : written;
            p = q;
        }
    }
    if (exponent < kSmallestExponent || exponent > kLargestExponent) {
        return 0.0;
    }
    double value = negative ? -sum : sum;
    value =
        exponent < 0 ? value / PowerOfTen(static_cast<int>(-exponent)) : value * PowerOfTen(static_cast<int>(exponent));
    if (end != nullptr) {
        *end = value == 0.0 ? nullptr : const_cast<char*>(p);
    }
    return value;
}

double TqAtof(const char* text) { return TqStrtod(text, nullptr); }

}  // extern "C"
