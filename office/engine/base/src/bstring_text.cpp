// BChar, and BString's derived strings, numbers and placeholders.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "ebase/bstring.h"
#include "ebase/tq_chars.h"

namespace {

// Latin-1 categories: each row covers the units up to `last` (Unicode general categories
// in the engine's numbering).
struct CategoryRun {
    uint8_t last;
    uint8_t category;
};

constexpr CategoryRun kLatin1Categories[] = {
    {31, 10},  {32, 7},   {35, 26},  {36, 28},  {39, 26},  {40, 22},  {41, 23},  {42, 26},  {43, 27},  {44, 26},
    {45, 21},  {47, 26},  {57, 4},   {59, 26},  {62, 27},  {64, 26},  {90, 15},  {91, 22},  {92, 26},  {93, 23},
    {94, 29},  {95, 20},  {96, 29},  {122, 16}, {123, 22}, {124, 27}, {125, 23}, {126, 27}, {159, 10}, {160, 7},
    {161, 26}, {165, 28}, {167, 30}, {168, 29}, {169, 30}, {170, 16}, {171, 24}, {172, 27}, {173, 21}, {174, 30},
    {175, 29}, {176, 30}, {177, 27}, {179, 6},  {180, 29}, {181, 16}, {182, 30}, {183, 26}, {184, 29}, {185, 6},
    {186, 16}, {187, 25}, {190, 6},  {191, 26}, {214, 15}, {215, 27}, {222, 15}, {246, 16}, {247, 27}, {255, 16},
};

constexpr int kUppercaseLetter = 15;

// width > 0 pads before the text, width < 0 after it.
BString Padded(const BString& a, int width)
{
    uint32_t wanted = static_cast<uint32_t>(width < 0 ? -static_cast<int64_t>(width) : width);
    if (width == 0 || a.length() >= wanted) {
        return a;
    }
    BString padding;
    padding.fill(BChar(' '), static_cast<int>(wanted - a.length()));
    BString result = width > 0 ? padding : a;
    result += width > 0 ? a : padding;
    return result;
}

BString Digits(uint32_t magnitude, bool negative, int base)
{
    if (base < 2 || base > 36) {
        base = 10;
    }
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char text[34];
    int at = static_cast<int>(sizeof text) - 1;
    text[at] = 0;
    do {
        text[--at] = kDigits[magnitude % static_cast<uint32_t>(base)];
        magnitude /= static_cast<uint32_t>(base);
    } while (magnitude != 0);
    if (negative) {
        text[--at] = '-';
    }
    return BString(text + at);
}

bool IsFloatFormat(char format) { return std::string_view("eEfFgGaA").find(format) != std::string_view::npos; }

}  // namespace

BChar BChar::lower() const { return BChar(TqToLower(unicode)); }

BChar BChar::upper() const { return BChar(TqToUpper(unicode)); }

int BChar::category() const
{
    if (unicode > 0xFF) {
        return kUppercaseLetter;
    }
    for (const CategoryRun& run : kLatin1Categories) {
        if (unicode <= run.last) {
            return run.category;
        }
    }
    return kUppercaseLetter;
}

bool BChar::isSpace() const
{
    if (unicode >= 0x09 && unicode <= 0x0D) {
        return true;
    }
    int c = category();
    return c == 7 || c == 8 || c == 9;
}

BString BString::left(uint32_t n) const
{
    if (isEmpty() || n == 0) {
        return BString();
    }
    if (n >= length()) {
        return *this;
    }
    return BString(unicode(), n);
}

BString BString::right(uint32_t n) const
{
    if (isEmpty() || n == 0) {
        return BString();
    }
    if (n >= length()) {
        return *this;
    }
    return BString(unicode() + length() - n, n);
}

BString BString::mid(uint32_t i, uint32_t n) const
{
    if (isEmpty() || i >= length() || n == 0) {
        return BString();
    }
    uint32_t available = std::min(n, length() - i);
    if (i == 0 && available == length()) {
        return *this;
    }
    return BString(unicode() + i, available);
}

BString BString::lower() const
{
    BString result(unicode(), length());
    for (uint32_t i = 0; i < result.length(); ++i) {
        result.d->unicode[i] = result.d->unicode[i].lower();
    }
    return result;
}

BString BString::upper() const
{
    BString result(unicode(), length());
    for (uint32_t i = 0; i < result.length(); ++i) {
        result.d->unicode[i] = result.d->unicode[i].upper();
    }
    return result;
}

BString BString::stripWhiteSpace() const
{
    uint32_t start = 0;
    uint32_t end = length();
    while (start < end && at(start).isSpace()) {
        ++start;
    }
    while (end > start && at(end - 1).isSpace()) {
        --end;
    }
    if (start == 0 && end == length()) {
        return *this;
    }
    return end > start ? BString(unicode() + start, end - start) : BString();
}

BString BString::simplifyWhiteSpace() const
{
    BString result(static_cast<int>(length()), false);
    bool pendingSpace = false;
    for (uint32_t i = 0; i < length(); ++i) {
        BChar c = at(i);
        if (c.isSpace()) {
            pendingSpace = !result.isEmpty();
            continue;
        }
        if (pendingSpace) {
            result.append(BChar(' '));
            pendingSpace = false;
        }
        result.append(c);
    }
    return result.isEmpty() ? BString() : result;
}

BString BString::leftJustify(uint32_t width, BChar fill, bool truncate) const
{
    if (length() >= width) {
        return truncate ? left(width) : *this;
    }
    BString padding;
    padding.fill(fill, static_cast<int>(width - length()));
    BString result = *this;
    result += padding;
    return result;
}

BString BString::rightJustify(uint32_t width, BChar fill, bool truncate) const
{
    if (length() >= width) {
        return truncate ? left(width) : *this;
    }
    BString result;
    result.fill(fill, static_cast<int>(width - length()));
    result += *this;
    return result;
}

// Number text is never empty: a null result is a string that could not be made, and the
// number's string keeps its value.
BString& BString::AssignMade(const BString& made) { return made.isNull() ? *this : (*this = made); }

BString& BString::setNum(int32_t n, int base)
{
    uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    return AssignMade(Digits(magnitude, n < 0, base));
}

BString& BString::setNum(uint32_t n, int base) { return AssignMade(Digits(n, false, base)); }

// Only the C library's floating-point conversions take a double: any other letter would
// hand it a format that reads arguments it was not given.
BString& BString::setNum(double x, char format, int precision)
{
    char pattern[12];
    char conversion = IsFloatFormat(format) ? format : 'g';
    if (precision >= 0) {
        std::snprintf(pattern, sizeof pattern, "%%.%dl%c", std::min(precision, 99), conversion);
    } else {
        std::snprintf(pattern, sizeof pattern, "%%l%c", conversion);
    }
    char text[512];
    std::snprintf(text, sizeof text, pattern, x);
    return AssignMade(BString(text));
}

BString BString::number(int32_t n, int base) { return BString().setNum(n, base); }

BString BString::number(uint32_t n, int base) { return BString().setNum(n, base); }

BString BString::number(double x, char format, int precision) { return BString().setNum(x, format, precision); }

bool BString::findArg(int& position, int& placeholderLength) const
{
    int best = -1;
    uint16_t bestDigit = '9' + 1;
    for (uint32_t i = 0; i + 1 < length(); ++i) {
        uint16_t digit = at(i + 1).unicode;
        if (at(i).unicode == '%' && digit >= '0' && digit <= '9' && digit < bestDigit) {
            best = static_cast<int>(i);
            bestDigit = digit;
        }
    }
    if (best < 0) {
        return false;
    }
    position = best;
    placeholderLength = 2;
    return true;
}

BString BString::arg(const BString& a, int width) const
{
    BString text = Padded(a, width);
    BString result = *this;
    int position = 0;
    int placeholder = 0;
    if (findArg(position, placeholder)) {
        result.replace(static_cast<uint32_t>(position), static_cast<uint32_t>(placeholder), text);
    } else {
        result += BChar(' ');
        result += text;
    }
    return result;
}

BString BString::arg(int32_t a, int width, int base) const { return arg(number(a, base), width); }

BString BString::arg(uint32_t a, int width, int base) const { return arg(number(a, base), width); }

BString BString::arg(double a, int width, char format, int precision) const
{
    return arg(number(a, format, precision), width);
}

BString BString::arg(BChar a, int width) const { return arg(BString(a), width); }

BString BString::arg(char a, int width) const { return arg(BChar(static_cast<uint8_t>(a)), width); }
