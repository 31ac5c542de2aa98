// The character level of the formula lexer: numbers, integers, keywords and white space
// clipped at the cursor of a string parser.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_math.h"

namespace {

// Letter categories of the character table: upper, lower, title, modifier and other letters.
constexpr int kFirstLetterCategory = 15;
constexpr int kLastLetterCategory = 19;
constexpr int kSignificantDigits = 17;
constexpr int kLargestExponent = 308;

bool IsAsciiLetter(uint16_t u) { return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'); }

int HexDigit(BChar c)
{
    uint16_t u = c.unicode;
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return u >= 'a' && u <= 'f' ? u - 'a' + 10 : -1;
}

}  // namespace

bool xlsStringParser::isLetter(BChar c)
{
    if (c.unicode < 0x80) {
        return IsAsciiLetter(c.unicode);
    }
    int category = c.category();
    return category >= kFirstLetterCategory && category <= kLastLetterCategory;
}

void xlsStringParser::clipWhiteSpace()
{
    while (!atEnd() && isWhiteSpace(charAt(m_pos))) {
        ++m_pos;
    }
}

void xlsStringParser::clipSpaces()
{
    while (!atEnd() && charAt(m_pos).unicode == ' ') {
        ++m_pos;
    }
}

bool xlsStringParser::clipDigits()
{
    int start = m_pos;
    while (!atEnd() && isDigit(charAt(m_pos))) {
        ++m_pos;
    }
    return m_pos > start;
}

bool xlsStringParser::hasWideChar() const
{
    for (int i = m_pos; i < getEnd(); ++i) {
        if (charAt(i).unicode > 0xFF) {
            return true;
        }
    }
    return false;
}

bool xlsStringParser::clipChar(BChar c)
{
    if (!isNextChar(c)) {
        return false;
    }
    ++m_pos;
    return true;
}

bool xlsStringParser::clipInt()
{
    int at = m_pos;
    bool negative = false;
    if (getChar(at) == BChar('-') || getChar(at) == BChar('+')) {
        negative = getChar(at) == BChar('-');
        ++at;
    }
    if (!isDigit(getChar(at))) {
        return false;
    }
    // Accumulated in 64 bits and refused past the 32-bit range, which a 32-bit sum wrapped.
    int64_t value = 0;
    const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : int64_t{INT32_MAX};
    for (; isDigit(getChar(at)); ++at) {
        value = value * 10 + (getChar(at).unicode - '0');
        if (value > limit) {
            return false;
        }
    }
    m_intValue = static_cast<int32_t>(negative ? -value : value);
    m_pos = at;
    return true;
}

bool xlsStringParser::clipBounded(bool (xlsStringParser::*clip)(), int min, int max)
{
    int start = m_pos;
    if (!(this->*clip)()) {
        return false;
    }
    if (m_intValue < min || m_intValue > max) {
        m_pos = start;
        return false;
    }
    return true;
}

bool xlsStringParser::clipInt(int min, int max) { return clipBounded(&xlsStringParser::clipInt, min, max); }

bool xlsStringParser::clipShort()
{
    if (!clipInt()) {
        return false;
    }
    m_shortValue = static_cast<int16_t>(static_cast<uint32_t>(m_intValue) & 0xFFFFu);
    return m_intValue >= INT16_MIN && m_intValue <= INT16_MAX;
}

bool xlsStringParser::clipHex()
{
    int at = m_pos;
    int64_t value = 0;
    for (int digit = HexDigit(getChar(at)); digit >= 0; digit = HexDigit(getChar(++at))) {
        value = value * 16 + digit;
        // Refused past the integer value's range, as clipInt is.
        if (value > INT32_MAX) {
            return false;
        }
    }
    if (at == m_pos) {
        return false;
    }
    m_intValue = static_cast<int32_t>(value);
    m_pos = at;
    return true;
}

bool xlsStringParser::clipHex(int min, int max) { return clipBounded(&xlsStringParser::clipHex, min, max); }

bool xlsStringParser::clipDouble(bool locale)
{
    const BChar point = locale ? xlsLocalInfo::getLocalInfo()->getDecimalSeparator() : BChar('.');
    int at = m_pos;
    while (getChar(at) == BChar(' ') || getChar(at) == BChar('\t')) {
        ++at;
    }
    bool negative = false;
    if (getChar(at) == BChar('-') || getChar(at) == BChar('+')) {
        negative = getChar(at) == BChar('-');
        ++at;
    }
    if (!isDigit(getChar(at)) && !(getChar(at) == point && isDigit(getChar(at + 1)))) {
        return false;
    }
    while (getChar(at) == BChar('0')) {
        ++at;
    }
    // The significant digits (at most 17) and the decimal exponent of the last one.
    std::string digits;
    int exponent = 0;
    for (; isDigit(getChar(at)); ++at) {
        if (static_cast<int>(digits.size()) < kSignificantDigits) {
            digits.push_back(static_cast<char>(getChar(at).unicode));
        } else {
            ++exponent;
        }
    }
    if (getChar(at) == point) {
        ++at;
        int fractionEnd = at;
        while (isDigit(getChar(fractionEnd))) {
            ++fractionEnd;
        }
        int lastSignificant = fractionEnd;
        while (lastSignificant > at && getChar(lastSignificant - 1) == BChar('0')) {
            --lastSignificant;
        }
        for (int i = at; i < lastSignificant && static_cast<int>(digits.size()) < kSignificantDigits; ++i) {
            if (!digits.empty() || getChar(i) != BChar('0')) {
                digits.push_back(static_cast<char>(getChar(i).unicode));
            }
            --exponent;
        }
        at = fractionEnd;
    }
    if (getChar(at) == BChar('E') || getChar(at) == BChar('e')) {
        int e = at + 1;
        bool minus = getChar(e) == BChar('-');
        if (minus || getChar(e) == BChar('+')) {
            ++e;
        }
        if (!isDigit(getChar(e))) {
            return false;
        }
        int written = 0;
        for (; isDigit(getChar(e)); ++e) {
            written = written < 100000 ? written * 10 + (getChar(e).unicode - '0') : written;
        }
        exponent += minus ? -written : written;
        // The leading digit's exponent decides the range: 1.2345678901234567E-300 is a
        // double although its last digit lies at 1E-316.
        int leading = digits.empty() ? 0 : exponent + static_cast<int>(digits.size()) - 1;
        if (leading < -kLargestExponent || leading > kLargestExponent) {
            return false;
        }
        at = e;
    }
    BChar after = getChar(at);
    if (isLetter(after) || after == point || after == BChar('!') || after == BChar(':') || after == BChar('\\')) {
        return false;
    }
    std::string text =
        (negative ? "-" : "") + (digits.empty() ? std::string("0") : digits) + "e" + std::to_string(exponent);
    double value = std::strtod(text.c_str(), nullptr);
    if (!xlsMath::isValidNumber(value)) {
        return false;
    }
    m_numberValue = value;
    m_pos = at;
    return true;
}

bool xlsStringParser::clipKeyword(const BString& keyword, bool wordBoundary)
{
    int n = static_cast<int>(keyword.length());
    if (n == 0 || getEnd() - m_pos < n) {
        return false;
    }
    if (wordBoundary && isSymbol(getChar(m_pos + n)) && isSymbol(keyword.at(static_cast<uint32_t>(n - 1)))) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (charAt(m_pos + i).upper() != keyword.at(static_cast<uint32_t>(i)).upper()) {
            return false;
        }
    }
    m_tokenStart = m_pos;
    m_pos += n;
    return true;
}

bool xlsStringParser::clipToken(const BString& keyword) { return clipKeyword(keyword, true); }

bool xlsStringParser::clipString(const BString& keyword) { return clipKeyword(keyword, false); }

bool xlsStringParser::equalsToken(const BString& keyword)
{
    int start = m_pos;
    if (clipToken(keyword) && atEnd()) {
        return true;
    }
    m_pos = start;
    return false;
}
