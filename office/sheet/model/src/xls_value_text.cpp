// The recogniser of typed values: numbers with signs, brackets, currency, thousands
// separators, exponents and percent signs; then logicals, error texts, fractions and dates.
#include <cstdlib>
#include <string>

#include "ascii.h"
#include "sheetmodel/xls_date_time.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_value.h"

namespace {

constexpr int16_t kCurrency = 1;
constexpr int16_t kCurrencyDecimals = 2;
constexpr int16_t kPercent = 5;
constexpr int16_t kFraction = 6;
constexpr int16_t kScientific = 7;
constexpr int16_t kPercentDecimals = 21;

// A cursor over the text.
struct Cursor {
    const xlsCharBuffer& text;
    int at = 0;

    BChar Peek(int ahead = 0) const { return text.charAt(at + ahead); }
    bool AtEnd() const { return at >= text.getLength(); }
    bool Take(BChar c)
    {
        if (!AtEnd() && Peek() == c) {
            ++at;
            return true;
        }
        return false;
    }
    void SkipSpaces()
    {
        while (!AtEnd() && Peek() == BChar(' ')) {
            ++at;
        }
    }
    // The locale's currency symbol as a token.
    bool TakeToken(const xlsCharBuffer& token, bool ignoreCase)
    {
        int n = token.getLength();
        if (n == 0 || at + n > text.getLength()) {
            return false;
        }
        for (int i = 0; i < n; ++i) {
            BChar a = text.charAt(at + i);
            BChar b = token.charAt(i);
            if (ignoreCase ? a.upper() != b.upper() : a != b) {
                return false;
            }
        }
        // A token ending in a name character may not be followed by one.
        if (xlsCharacter::isLetter(token.charAt(n - 1)) && xlsCharacter::isLetter(text.charAt(at + n))) {
            return false;
        }
        at += n;
        return true;
    }
    // A run of digits as a number; false when there is none.
    bool Digits(double* value)
    {
        if (!IsAsciiDigit(Peek())) {
            return false;
        }
        *value = 0;
        for (; !AtEnd() && IsAsciiDigit(Peek()); ++at) {
            *value = *value * 10 + (Peek().unicode - '0');
        }
        return true;
    }
};

struct Number {
    double value = 0;
    int16_t formatCode = 0;
};

// The number path of the recogniser; false when the text is no such number.
bool ReadNumber(Cursor& c, Number* out)
{
    const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
    const BChar decimal = locale->getDecimalSeparator();
    const BChar thousands = locale->getThousandsSeparator();
    c.SkipSpaces();
    BChar sign = 0;
    auto takeSign = [&] {
        for (char s : {'(', '+', '-'}) {
            if (c.Take(BChar(static_cast<uint8_t>(s)))) {
                sign = BChar(static_cast<uint8_t>(s));
                return;
            }
        }
    };
    takeSign();
    const xlsCharBuffer currency(locale->getCurrencySymbol());
    bool leadingCurrency = c.TakeToken(currency, false);
    if (leadingCurrency && sign == BChar(0)) {
        takeSign();
    }
    if (!IsAsciiDigit(c.Peek()) && c.Peek() != decimal) {
        return false;
    }
    std::string collected;
    bool sawDecimal = false;
    bool sawExponent = false;
    while (!c.AtEnd()) {
        BChar ch = c.Peek();
        if (IsAsciiDigit(ch)) {
            collected += static_cast<char>(ch.unicode);
            ++c.at;
        } else if (ch == decimal && !sawDecimal && !sawExponent) {
            collected += '.';
            sawDecimal = true;
            ++c.at;
        } else if (ch == thousands && !sawDecimal && !sawExponent && c.at > 0 && IsAsciiDigit(c.Peek(-1)) &&
                   IsAsciiDigit(c.Peek(1)) && IsAsciiDigit(c.Peek(2)) && IsAsciiDigit(c.Peek(3))) {
            collected.append({static_cast<char>(c.Peek(1).unicode), static_cast<char>(c.Peek(2).unicode),
                              static_cast<char>(c.Peek(3).unicode)});
            c.at += 4;
        } else if ((ch == BChar('E') || ch == BChar('e')) && !sawExponent && !leadingCurrency) {
            collected += 'E';
            sawExponent = true;
            ++c.at;
            if (c.Peek() == BChar('+') || c.Peek() == BChar('-')) {
                collected += static_cast<char>(c.Peek().unicode);
                ++c.at;
            }
        } else {
            break;
        }
    }
    if (sign == BChar('-') || sign == BChar('(')) {
        collected.insert(collected.begin(), '-');
    }
    // The characters must form one whole double.
    char* end = nullptr;
    double value = std::strtod(collected.c_str(), &end);
    if (collected.empty() || *end != '\0' || collected.back() == 'E' || collected.back() == '+' ||
        collected.back() == '-') {
        return false;
    }
    bool open = sign == BChar('(');
    auto close = [&] {
        if (open && c.Take(BChar(')'))) {
            open = false;
        }
    };
    close();
    int16_t code = leadingCurrency ? kCurrency : 0;
    if (c.Take(BChar('%'))) {
        if (leadingCurrency || sawExponent) {
            return false;
        }
        value /= 100;
        code = sawDecimal ? kPercentDecimals : kPercent;
    } else if (c.TakeToken(currency, false)) {
        if (leadingCurrency || sawExponent) {
            return false;
        }
        code = kCurrency;
    }
    close();
    c.SkipSpaces();
    if (open || !c.AtEnd()) {
        return false;
    }
    if (code == kCurrency && sawDecimal) {
        code = kCurrencyDecimals;
    }
    if (sawExponent) {
        code = kScientific;
    }
    out->value = value;
    out->formatCode = code;
    return true;
}

// Digits, spaces, digits, "/", digits, with a non-zero denominator.
bool ReadFraction(Cursor& c, double* value)
{
    double whole = 0, numerator = 0, denominator = 0;
    c.SkipSpaces();
    if (!c.Digits(&whole) || !c.Take(BChar(' '))) {
        return false;
    }
    c.SkipSpaces();
    if (!c.Digits(&numerator)) {
        return false;
    }
    c.SkipSpaces();
    if (!c.Take(BChar('/'))) {
        return false;
    }
    c.SkipSpaces();
    if (!c.Digits(&denominator) || denominator == 0) {
        return false;
    }
    c.SkipSpaces();
    if (!c.AtEnd()) {
        return false;
    }
    *value = whole + numerator / denominator;
    return true;
}

bool WholeTextIs(const xlsCharBuffer& text, int from, const BString& word)
{
    Cursor c{text, from};
    xlsCharBuffer token(word);
    if (!c.TakeToken(token, true)) {
        return false;
    }
    c.SkipSpaces();
    return c.AtEnd();
}

}  // namespace

bool xlsValue::stringToNumber(xlsCalcGroup*, const xlsCharBuffer* text, int16_t* formatCode)
{
    if (text == nullptr) {
        return false;
    }
    Cursor c{*text};
    Number number;
    if (ReadNumber(c, &number)) {
        setValue(number.value);
        if (formatCode != nullptr && number.formatCode != 0) {
            *formatCode = number.formatCode;
        }
        return true;
    }
    Cursor start{*text};
    start.SkipSpaces();
    for (bool logical : {true, false}) {
        if (WholeTextIs(*text, start.at, BString(logical ? "TRUE" : "FALSE"))) {
            setValue(logical);
            return true;
        }
    }
    if (start.Peek() == BChar('#')) {
        const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
        for (int code = kNull; code <= kNA; ++code) {
            if (WholeTextIs(*text, start.at, locale->getValueErrorText(code))) {
                setError(code);
                return true;
            }
        }
    }
    double fraction = 0;
    Cursor fractionCursor{*text};
    if (ReadFraction(fractionCursor, &fraction)) {
        setValue(fraction);
        if (formatCode != nullptr) {
            *formatCode = kFraction;
        }
        return true;
    }
    xlsDateTime date;
    int16_t dateCode = 0;
    if (date.stringToDateTime(*text, &dateCode)) {
        setValue(date.m_serial);
        if (formatCode != nullptr) {
            *formatCode = dateCode;
        }
        return true;
    }
    return false;
}

bool xlsValue::getErrorToken(const xlsCharBuffer& text, int* at)
{
    const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
    for (int code = kNull; code <= kFormula; ++code) {
        Cursor c{text, *at};
        if (c.TakeToken(xlsCharBuffer(locale->getValueErrorText(code)), true)) {
            *at = c.at;
            setError(code);
            return true;
        }
    }
    return false;
}
