// The grammar of one section of a format code. Placeholder counts and scales are bounded:
// a code from a file may hold thousands of "0" or dozens of trailing separators, which
// would overflow the digit buffers and make the powers of ten infinite; what lies beyond
// the bounds is kept as literal text.
#include <cstdlib>
#include <cstring>

#include "ascii.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_value_format.h"

using Code = xlsSingleFormat::Code;
using Kind = xlsSingleFormat::Kind;

namespace {

struct CodeText {
    const char* text;
    Code code;
};
// Longest first, as they are tried.
const CodeText m_dateFormats[] = {
    {"mmmmm", Code::MonthInitial},
    {"mmmm", Code::MonthLong},
    {"mmm", Code::MonthShort},
    {"mm", Code::Month2},
    {"m", Code::Month1},
    {"dddd", Code::WeekdayLong},
    {"ddd", Code::WeekdayShort},
    {"dd", Code::Day2},
    {"d", Code::Day1},
    {"yyyy", Code::Year4},
    {"yyy", Code::Year4},
    {"yy", Code::Year2},
    {"y", Code::Year2},
    {"aaaa", Code::WeekdayLong},
    {"aaa", Code::WeekdayShort},
};
const CodeText kTimeCodes[] = {
    {"AM/PM", Code::AmPm}, {"A/P", Code::AP},     {"hh", Code::Hour2},
    {"h", Code::Hour1},    {"ss", Code::Second2}, {"s", Code::Second1},
};

bool IsHour(Code c) { return c == Code::Hour1 || c == Code::Hour2; }

bool IsPlaceholder(BChar c) { return c == BChar('0') || c == BChar('#') || c == BChar('?'); }

bool IsCurrencyLiteral(BChar c, BChar escape)
{
    return (c == BChar('\\') && escape != BChar('\\')) || c == BChar(0x20A9) || c == BChar(0xFFE6) || c == BChar('$') ||
           c == BChar(0xFF04);
}

// The section's parser over the whole code.
class SectionParser {
public:
    SectionParser(xlsSingleFormat& section, const xlsCharBuffer& code, int at, bool fileMode)
        : s(section), m_code(code), m_at(at)
    {
        const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
        m_escape = BChar('\\');
        m_decimal = fileMode ? BChar('.') : locale->getDecimalSeparator();
        m_thousands = fileMode ? BChar(',') : locale->getThousandsSeparator();
        m_dateSeparator = fileMode ? BChar('/') : locale->getDateSeparator();
        m_timeSeparator = fileMode ? BChar(':') : locale->getTimeSeparator();
        m_currency = locale->getCurrencySymbol();
    }

    int at() const { return m_at; }

    bool Parse()
    {
        while (m_at < m_code.getLength() && Peek() != BChar(';')) {
            if (!Step()) {
                return false;
            }
        }
        return Finish();
    }

private:
    BChar Peek(int ahead = 0) const { return m_code.charAt(m_at + ahead); }

    bool Is(Kind k) const { return s.m_kind == k; }
    bool RefusesNumbers() const { return Is(Kind::kGeneral) || Is(Kind::kDate) || Is(Kind::kTime) || Is(Kind::kText); }

    // Case-insensitive match of an ASCII word at the position.
    bool LooksAt(const char* word, int from) const
    {
        for (int i = 0; word[i] != '\0'; ++i) {
            if (m_code.charAt(from + i).upper() != BChar(static_cast<uint8_t>(word[i])).upper()) {
                return false;
            }
        }
        return true;
    }
    bool LooksAt(const char* word) const { return LooksAt(word, m_at); }

    void Add(Code code, std::u16string text = {}, int8_t part = 0)
    {
        xlsSingleFormat::Element e(code);
        e.text = std::move(text);
        e.part = part;
        s.m_elements.push_back(std::move(e));
        if (IsHour(code)) {
            m_lastHour = static_cast<int>(s.m_elements.size()) - 1;
        }
        if (code >= Code::MonthInitial && code <= Code::LocaleAmPm) {
            m_lastDateTime = code;
        }
    }

    void Literal(BChar c) { Add(Code::Literal, std::u16string(1, static_cast<char16_t>(c.unicode))); }

    bool Step()
    {
        BChar c = Peek();
        if (c == BChar('"')) {
            return Quoted();
        }
        if (c == m_escape && c != BChar(0)) {
            if (m_at + 1 >= m_code.getLength()) {
                return false;
            }
            Literal(Peek(1));
            m_at += 2;
            return true;
        }
        if (c == BChar('*') || c == BChar('_')) {
            return FillOrSpace(c == BChar('*'));
        }
        if (c == BChar('[')) {
            return Bracket();
        }
        if (LooksAt("General")) {
            if (!Is(Kind::kUndecided) && !m_afterDbNum) {
                return false;
            }
            s.m_kind = Kind::kGeneral;
            Add(Code::General);
            m_at += 7;
            return true;
        }
        if (IsPlaceholder(c)) {
            return Placeholder(c);
        }
        if (c == m_decimal && !s.m_hasDate && !s.m_hasTime) {
            Add(Code::Decimal);
            if (!s.m_hasDecimal) {
                s.m_hasDecimal = true;
                m_part = 1;
                s.m_digits[1].mark = true;
            }
            ++m_at;
            return true;
        }
        if (c == m_thousands) {
            Thousands();
            return true;
        }
        if (c == BChar('%')) {
            return Percent();
        }
        if (c == BChar('/')) {
            return Slash();
        }
        if ((c == BChar('E') || c == BChar('e')) && m_placeholders > 0 && !RefusesNumbers()) {
            return Exponent(c == BChar('e'));
        }
        if (c == BChar('@')) {
            if (!(Is(Kind::kUndecided) || Is(Kind::kText)) || s.m_hasCondition) {
                return false;
            }
            s.m_kind = Kind::kText;
            Add(Code::TextPlaceholder);
            ++m_at;
            return true;
        }
        if (TimeCode() || DateCodeAt()) {
            return m_ok;
        }
        if (c == m_dateSeparator && s.m_hasDate) {
            Add(Code::DateSeparator);
            ++m_at;
            return true;
        }
        if (c == m_timeSeparator && s.m_hasTime) {
            Add(Code::TimeSeparator);
            ++m_at;
            return true;
        }
        if (IsCurrencyLiteral(c, m_escape)) {
            if (RefusesNumbers()) {
                return false;
            }
            s.m_kind = Kind::kCurrency;
            Literal(c);
            s.m_elements.back().flags = xlsSingleFormat::kCurrencyLiteral;
            ++m_at;
            return true;
        }
        Literal(c);
        ++m_at;
        return true;
    }

    // The position of the closing character after the current one; -1 when there is none.
    int Closing(BChar c) const
    {
        int end = m_at + 1;
        while (end < m_code.getLength() && m_code.charAt(end) != c) {
            ++end;
        }
        return end < m_code.getLength() ? end : -1;
    }

    bool Quoted()
    {
        int end = Closing(BChar('"'));
        if (end < 0) {
            return false;
        }
        std::u16string text;
        for (int i = m_at + 1; i < end; ++i) {
            text += static_cast<char16_t>(m_code.charAt(i).unicode);
        }
        if (!text.empty() &&
            m_currency == BString(reinterpret_cast<const BChar*>(text.data()), static_cast<uint32_t>(text.size()))) {
            if (RefusesNumbers()) {
                return false;
            }
            s.m_kind = Kind::kCurrency;
            Add(Code::CurrencySymbol);
        } else {
            Add(Code::Quoted, std::move(text));
        }
        m_at = end + 1;
        return true;
    }

    bool FillOrSpace(bool fill)
    {
        if (m_at + 1 >= m_code.getLength() || (fill && s.m_hasFill)) {
            return false;
        }
        Add(fill ? Code::Fill : Code::Space, std::u16string(1, static_cast<char16_t>(Peek(1).unicode)));
        s.m_hasFill = s.m_hasFill || fill;
        m_at += 2;
        return true;
    }

    bool Placeholder(BChar c)
    {
        if (RefusesNumbers()) {
            return false;
        }
        if (Is(Kind::kUndecided)) {
            s.m_kind = Kind::kNumber;
        }
        xlsSingleFormat::Digits& part = s.m_digits[m_part];
        if (part.count >= xlsSingleFormat::kMostPlaceholders) {
            Literal(c);
            ++m_at;
            return true;
        }
        if (Is(Kind::kFraction) && m_part == 2) {
            if (c != BChar('?') && m_sawQuestionInDenominator) {
                return false;
            }
            if (part.count == 0 && c == BChar('?')) {
                part.mark = true;
            }
            m_sawQuestionInDenominator = m_sawQuestionInDenominator || c == BChar('?');
        }
        Code code = c == BChar('0') ? Code::Zero : c == BChar('#') ? Code::Hash : Code::Question;
        Add(code, {}, static_cast<int8_t>(m_part));
        ++part.count;
        ++m_placeholders;
        ++m_at;
        return true;
    }

    void Thousands()
    {
        // After "?" too: the scale is written back after the last placeholder, whichever it is.
        bool afterPlaceholder = !s.m_elements.empty() &&
                                (s.m_elements.back().code == Code::Zero || s.m_elements.back().code == Code::Hash ||
                                 s.m_elements.back().code == Code::Question);
        if (afterPlaceholder && !IsPlaceholder(Peek(1))) {
            if (s.m_scale + 3 > xlsSingleFormat::kMostScale) {
                Literal(Peek());
            } else {
                s.m_scale += 3;
            }
            ++m_at;
            return;
        }
        if (afterPlaceholder && IsPlaceholder(Peek(1)) && m_part == 0) {
            s.m_digits[0].grouping = true;
            ++m_at;
            return;
        }
        Literal(Peek());
        ++m_at;
    }

    bool Percent()
    {
        if (s.m_scale - 2 < -xlsSingleFormat::kMostScale) {
            Literal(Peek());
        } else {
            Add(Code::Percent);
            s.m_scale -= 2;
            if (Is(Kind::kUndecided) || Is(Kind::kNumber)) {
                s.m_kind = Kind::kPercent;
            }
        }
        ++m_at;
        return true;
    }

    bool Slash()
    {
        ++m_at;
        if (Is(Kind::kNumber) && m_part == 0 && !s.m_hasDecimal) {
            // The placeholders just before the bar are the numerator.
            int moved = 0;
            for (size_t i = s.m_elements.size(); i-- > 0;) {
                Code c = s.m_elements[i].code;
                if (c != Code::Zero && c != Code::Hash && c != Code::Question) {
                    break;
                }
                s.m_elements[i].part = 1;
                ++moved;
            }
            s.m_digits[0].count -= moved;
            s.m_digits[1].count = moved;
            s.m_kind = Kind::kFraction;
            Add(Code::FractionBar);
            m_part = 2;
            m_sawQuestionInDenominator = false;
            if (IsAsciiDigit(Peek()) && Peek() != BChar('0')) {
                FixedDenominator();
            }
            return true;
        }
        // The date separator where it is "/" (a file's codes); a literal elsewhere.
        if (s.m_hasDate && m_dateSeparator == BChar('/')) {
            Add(Code::DateSeparator);
            return true;
        }
        Literal(BChar('/'));
        return true;
    }

    void FixedDenominator()
    {
        int32_t denominator = 0;
        int digits = 0;
        for (; IsAsciiDigit(Peek()) && digits < 9; ++m_at, ++digits) {
            denominator = denominator * 10 + (Peek().unicode - '0');
        }
        s.m_fixedDenominator = denominator;
        s.m_digits[2].count = digits;
        s.m_digits[2].mark = true;
        xlsSingleFormat::Element e(Code::Question);
        e.part = 2;
        e.fixedDenominator = denominator;
        s.m_elements.push_back(e);
    }

    bool Exponent(bool lower)
    {
        BChar sign = Peek(1);
        if (sign != BChar('+') && sign != BChar('-')) {
            m_ok = false;
            return false;
        }
        xlsSingleFormat::Element e(Code::Exponent);
        e.flags = static_cast<uint8_t>((lower ? 1 : 0) | (sign == BChar('+') ? 2 : 0));
        s.m_elements.push_back(e);
        s.m_kind = Kind::kScientific;
        m_part = 2;
        m_at += 2;
        return true;
    }

    // "mm" and "m" are minutes after an hour or before the time separator.
    bool MeansMinutes(int length) const
    {
        if (IsHour(m_lastDateTime)) {
            return true;
        }
        return m_code.charAt(m_at + length) == m_timeSeparator;
    }

    // "." and one to three "0" after the seconds: the sub-second digits.
    void SubSecondDigits()
    {
        if (Peek() != m_decimal || Peek(1) != BChar('0')) {
            return;
        }
        ++m_at;
        int digits = 0;
        for (; Peek() == BChar('0') && digits < 3; ++m_at) {
            ++digits;
        }
        s.m_subSecondDigits = digits;
    }

    bool MakeTime()
    {
        if (!(Is(Kind::kUndecided) || Is(Kind::kDate) || Is(Kind::kTime))) {
            m_ok = false;
            return false;
        }
        s.m_kind = Kind::kTime;
        s.m_hasTime = true;
        return true;
    }

    bool TimeCode()
    {
        for (const CodeText& t : kTimeCodes) {
            if (!LooksAt(t.text)) {
                continue;
            }
            if (!MakeTime()) {
                return true;
            }
            int length = static_cast<int>(std::strlen(t.text));
            if (t.code == Code::AmPm || t.code == Code::AP) {
                std::u16string text;
                for (int i = 0; i < length; ++i) {
                    text += static_cast<char16_t>(m_code.charAt(m_at + i).unicode);
                }
                if (m_lastHour >= 0) {
                    s.m_elements[m_lastHour].flags |= 1;
                }
                Add(t.code, std::move(text));
                m_at += length;
                return true;
            }
            Add(t.code);
            m_at += length;
            if (t.code == Code::Second1 || t.code == Code::Second2) {
                SubSecondDigits();
            }
            return true;
        }
        for (int length : {2, 1}) {
            if (LooksAt(length == 2 ? "mm" : "m") && !LooksAt(length == 2 ? "mmm" : "mm") && MeansMinutes(length)) {
                if (MakeTime()) {
                    Add(length == 2 ? Code::Minute2 : Code::Minute1);
                    m_at += length;
                }
                return true;
            }
        }
        return false;
    }

    bool DateCodeAt()
    {
        for (const CodeText& d : m_dateFormats) {
            if (!LooksAt(d.text)) {
                continue;
            }
            if (Is(Kind::kUndecided) || Is(Kind::kCurrency)) {
                s.m_kind = Kind::kDate;
            } else if (!Is(Kind::kDate) && !Is(Kind::kTime)) {
                m_ok = false;
                return true;
            }
            s.m_hasDate = true;
            Add(d.code);
            m_at += static_cast<int>(std::strlen(d.text));
            return true;
        }
        return false;
    }

    bool Bracket()
    {
        int close = Closing(BChar(']'));
        if (close < 0) {
            return false;
        }
        int start = m_at + 1;
        int end = close;
        m_at = close + 1;
        if (m_code.charAt(start) == BChar('$')) {
            return CurrencyItem(start + 1, end);
        }
        if (ConditionItem(start, end) || ColourItem(start, end) || ElapsedItem(start, end)) {
            return m_ok;
        }
        if (LooksAt("DBNum", start)) {
            m_afterDbNum = true;
            return true;
        }
        return false;
    }

    bool CurrencyItem(int start, int end)
    {
        std::u16string text;
        int i = start;
        for (; i < end && m_code.charAt(i) != BChar('-'); ++i) {
            text += static_cast<char16_t>(m_code.charAt(i).unicode);
        }
        int32_t locale = 0;
        if (i < end) {
            for (++i; i < end; ++i) {
                uint16_t u = m_code.charAt(i).upper().unicode;
                int digit = u >= '0' && u <= '9' ? u - '0' : u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
                if (digit < 0 || locale * 16 + digit > 0xFFFF) {
                    return false;
                }
                locale = locale * 16 + digit;
            }
        }
        if (Is(Kind::kUndecided)) {
            if (!LooksAt("General") && !RestHasDateLetters()) {
                s.m_kind = Kind::kCurrency;
            } else if (!LooksAt("General") && !StartsDateOrTimeCode()) {
                s.m_kind = Kind::kCurrency;
            }
        } else if (s.isNumeric()) {
            s.m_kind = Kind::kCurrency;
        } else {
            return false;
        }
        xlsSingleFormat::Element e(Code::Bracketed);
        e.text = std::move(text);
        e.localeNumber = locale;
        s.m_elements.push_back(std::move(e));
        return true;
    }

    bool RestHasDateLetters() const
    {
        for (int i = m_at; i < m_code.getLength() && m_code.charAt(i) != BChar(';'); ++i) {
            if (m_code.charAt(i) == BChar('m') || m_code.charAt(i) == BChar('d')) {
                return true;
            }
        }
        return false;
    }

    bool StartsDateOrTimeCode() const
    {
        for (const CodeText& d : m_dateFormats) {
            if (LooksAt(d.text)) {
                return true;
            }
        }
        for (const CodeText& t : kTimeCodes) {
            if (LooksAt(t.text)) {
                return true;
            }
        }
        return LooksAt("m");
    }

    bool ConditionItem(int start, int end)
    {
        static const char* const kOperators[] = {"<=", ">=", "<>", "<", "=", ">"};
        for (int op = 0; op < 6; ++op) {
            if (!LooksAt(kOperators[op], start)) {
                continue;
            }
            if (s.m_hasCondition) {
                m_ok = false;
                return true;
            }
            std::string number;
            for (int i = start + static_cast<int>(std::strlen(kOperators[op])); i < end; ++i) {
                number += static_cast<char>(m_code.charAt(i).unicode & 0x7F);
            }
            char* stop = nullptr;
            double value = std::strtod(number.c_str(), &stop);
            if (number.empty() || *stop != '\0') {
                m_ok = false;
                return true;
            }
            s.m_operator = static_cast<int16_t>(op);
            s.m_conditionValue = value;
            s.m_hasCondition = true;
            return true;
        }
        return false;
    }

    bool ColourItem(int start, int end)
    {
        for (int colour = 0; colour < 9; ++colour) {
            const char* name = xlsSingleFormat::m_colourNames[colour];
            int length = static_cast<int>(std::strlen(name));
            if (!LooksAt(name, start)) {
                continue;
            }
            int after = start + length;
            int32_t palette = 1;
            if (colour == xlsSingleFormat::kPaletteColour && after < end) {
                palette = 0;
                for (; after < end && IsAsciiDigit(m_code.charAt(after)) && palette <= 56; ++after) {
                    palette = palette * 10 + (m_code.charAt(after).unicode - '0');
                }
                if (after != end || palette < 1 || palette > 56) {
                    m_ok = false;
                    return true;
                }
            } else if (after != end) {
                continue;  // a longer word
            }
            if (s.m_hasColour) {
                m_ok = false;
                return true;
            }
            s.m_hasColour = true;
            s.m_colour = static_cast<int16_t>(colour);
            s.m_paletteNumber = palette - 1;
            return true;
        }
        return false;
    }

    bool ElapsedItem(int start, int end)
    {
        const struct {
            const char* text;
            Code code;
            int16_t unit;
        } items[] = {{"hh", Code::Hour2, 1},  {"h", Code::Hour1, 1},    {"mm", Code::Minute2, 2},
                     {"m", Code::Minute1, 2}, {"ss", Code::Second2, 3}, {"s", Code::Second1, 3}};
        for (const auto& item : items) {
            if (static_cast<int>(std::strlen(item.text)) != end - start || !LooksAt(item.text, start)) {
                continue;
            }
            if (!(Is(Kind::kUndecided) || Is(Kind::kDate)) || s.m_elapsed != 0) {
                m_ok = false;
                return true;
            }
            s.m_kind = Kind::kTime;
            s.m_hasTime = true;
            s.m_elapsed = item.unit;
            Add(item.code);
            s.m_elements.back().flags |= xlsSingleFormat::kElapsedCode;
            if (item.unit == 3) {
                SubSecondDigits();
            }
            return true;
        }
        return false;
    }

    bool Finish()
    {
        if (!m_ok) {
            return false;
        }
        if (Is(Kind::kFraction) && s.m_digits[2].count == 0) {
            return false;
        }
        if (s.m_elements.empty() && Is(Kind::kUndecided) && (s.m_hasCondition || s.m_hasColour)) {
            s.m_kind = Kind::kGeneral;
            Add(Code::General);
        }
        if (Is(Kind::kFraction) || Is(Kind::kScientific)) {
            s.m_scale = 0;
        }
        return true;
    }

    xlsSingleFormat& s;
    const xlsCharBuffer& m_code;
    int m_at;
    BChar m_escape;
    BChar m_decimal;
    BChar m_thousands;
    BChar m_dateSeparator;
    BChar m_timeSeparator;
    BString m_currency;
    int m_part = 0;
    int m_placeholders = 0;
    int m_lastHour = -1;
    Code m_lastDateTime = Code::General;
    bool m_ok = true;
    bool m_afterDbNum = false;
    bool m_sawQuestionInDenominator = false;
};

}  // namespace

const char* const xlsSingleFormat::m_colourNames[9] = {"Black", "Blue",  "Cyan",   "Green", "Magenta",
                                                       "Red",   "White", "Yellow", "Color"};

bool xlsSingleFormat::parse(const xlsCharBuffer& code, int* at, bool fileMode)
{
    SectionParser parser(*this, code, *at, fileMode);
    bool parsed = parser.Parse();
    *at = parser.at();
    return parsed;
}
