// Dates and times typed as text: sixteen patterns of tokens tried in turn, the numeric
// dates ordered as the locale writes them.
#include <vector>

#include "ascii.h"
#include "sheetmodel/xls_date_time.h"
#include "sheetmodel/xls_locale.h"

namespace {

enum class Token { Month, MonthName, Day, Year, Hour, Minute, Second, AmPm, DateSeparator, TimeSeparator, Comma };

struct Pattern {
    int16_t formatCode;
    std::vector<Token> tokens;
};

using T = Token;

// The numeric three-part date in the locale's order.
std::vector<Token> NumericDate(int16_t order)
{
    switch (order) {
        case xlsLocalInfo::kMonthDayYear: return {T::Month, T::DateSeparator, T::Day, T::DateSeparator, T::Year};
        case xlsLocalInfo::kDayMonthYear: return {T::Day, T::DateSeparator, T::Month, T::DateSeparator, T::Year};
        default: return {T::Year, T::DateSeparator, T::Month, T::DateSeparator, T::Day};
    }
}

std::vector<Token> Joined(std::vector<Token> first, const std::vector<Token>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

std::vector<Pattern> Arranged(int16_t order)
{
    const std::vector<Token> date = NumericDate(order);
    const std::vector<Token> hm = {T::Hour, T::TimeSeparator, T::Minute};
    const std::vector<Token> hms = {T::Hour, T::TimeSeparator, T::Minute, T::TimeSeparator, T::Second};
    const std::vector<Token> monthDay = order == xlsLocalInfo::kDayMonthYear
                                            ? std::vector<Token>{T::Day, T::DateSeparator, T::Month}
                                            : std::vector<Token>{T::Month, T::DateSeparator, T::Day};
    return {
        {8, date},
        {10, {T::Day, T::DateSeparator, T::MonthName, T::DateSeparator, T::Year}},
        {11, {T::Day, T::DateSeparator, T::MonthName}},
        {12, {T::MonthName, T::DateSeparator, T::Year}},
        {9, Joined(hm, {T::AmPm})},
        {13, Joined(hms, {T::AmPm})},
        {14, hm},
        {15, hms},
        {16, Joined(date, hm)},
        {16, Joined(date, hms)},
        {16, Joined(date, Joined(hm, {T::AmPm}))},
        {16, Joined(date, Joined(hms, {T::AmPm}))},
        {17, {T::MonthName, T::Day, T::Comma, T::Year}},
        {18, monthDay},
        {19, {T::Month, T::DateSeparator, T::Year}},
        {9, {T::Hour, T::AmPm}},
    };
}

const std::vector<Pattern>& Patterns()
{
    static const std::vector<Pattern> patterns = Arranged(xlsLocalInfo::getLocalInfo()->getDateOrder());
    return patterns;
}

// A month's long name in capitals and the letters its short name has: the least a
// typed name may give.
struct MonthSpelling {
    std::vector<BChar> capitals;
    int shortest = 0;
};

// The locale's month names, read once as the patterns are: every text tried as a date
// looks at them, and a sheet read from text tries each of its cells.
const std::vector<MonthSpelling>& MonthSpellings()
{
    static const std::vector<MonthSpelling> months = [] {
        const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
        std::vector<MonthSpelling> read(12);
        for (int month = 1; month <= 12; ++month) {
            const BString name = locale->getLongMonthName(month);
            MonthSpelling& spelling = read[static_cast<size_t>(month - 1)];
            for (uint32_t i = 0; i < name.length(); ++i) {
                spelling.capitals.push_back(name.at(i).upper());
            }
            spelling.shortest = static_cast<int>(locale->getShortMonthName(month).length());
        }
        return read;
    }();
    return months;
}

bool UppercasesToAsciiLetter(BChar c)
{
    uint16_t u = c.upper().unicode;
    return u >= 'A' && u <= 'Z';
}

// One attempt at a pattern over the text, filling the fields as it reads.
class Reader {
public:
    Reader(const xlsCharBuffer& text, xlsDateTime& fields) : m_text(text), m_fields(fields) {}

    bool Read(const Pattern& pattern)
    {
        m_at = 0;
        m_yearGiven = false;
        m_hourRead = false;
        m_fields.setDate(1, 1, -1);
        m_fields.setTime(0, 0, 0, 0);
        for (Token token : pattern.tokens) {
            SkipSpaces();
            if (!ReadToken(token)) {
                return false;
            }
        }
        SkipSpaces();
        if (m_at != m_text.getLength()) {
            return false;
        }
        return !HasDate(pattern) || DayFits();
    }

    static bool HasDate(const Pattern& pattern)
    {
        for (Token token : pattern.tokens) {
            if (token == T::Month || token == T::MonthName || token == T::Day || token == T::Year) {
                return true;
            }
        }
        return false;
    }

    bool yearGiven() const { return m_yearGiven; }

private:
    BChar Peek() const { return m_text.charAt(m_at); }

    void SkipSpaces()
    {
        while (m_at < m_text.getLength() && Peek() == BChar(' ')) {
            ++m_at;
        }
    }

    // Digits as a number; -1 when none. Long runs saturate and fail every range.
    int Number()
    {
        if (!IsAsciiDigit(Peek())) {
            return -1;
        }
        int value = 0;
        for (; IsAsciiDigit(Peek()); ++m_at) {
            value = value > 99999 ? 999999 : value * 10 + (Peek().unicode - '0');
        }
        return value;
    }

    bool InRange(int value, int low, int high) { return value >= low && value <= high; }

    bool Take(char c)
    {
        if (Peek() == BChar(static_cast<uint8_t>(c))) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool MonthName()
    {
        int start = m_at;
        while (m_at < m_text.getLength() && UppercasesToAsciiLetter(Peek())) {
            ++m_at;
        }
        const int n = m_at - start;
        const std::vector<MonthSpelling>& months = MonthSpellings();
        for (size_t month = 0; month < months.size(); ++month) {
            const MonthSpelling& spelling = months[month];
            if (n < spelling.shortest || n > static_cast<int>(spelling.capitals.size())) {
                continue;
            }
            bool prefix = true;
            for (int i = 0; i < n && prefix; ++i) {
                prefix = m_text.charAt(start + i).upper() == spelling.capitals[static_cast<size_t>(i)];
            }
            if (prefix) {
                m_fields.m_month = static_cast<int16_t>(month + 1);
                return true;
            }
        }
        return false;
    }

    bool Year()
    {
        int year = Number();
        if (InRange(year, 0, 29)) {
            year += 2000;
        } else if (InRange(year, 30, 99)) {
            year += 1900;
        } else if (!InRange(year, 1900, 9999)) {
            return false;
        }
        m_fields.m_year = static_cast<int16_t>(year);
        m_yearGiven = true;
        return true;
    }

    // A fraction of a second after the seconds: up to three digits as milliseconds.
    void SecondFraction()
    {
        if (!Take(static_cast<char>(xlsLocalInfo::getLocalInfo()->getDecimalSeparator().unicode))) {
            return;
        }
        int milliseconds = 0;
        int scale = 100;
        for (; IsAsciiDigit(Peek()); ++m_at, scale /= 10) {
            milliseconds += (Peek().unicode - '0') * scale;
        }
        m_fields.m_fraction = static_cast<int16_t>(milliseconds);
    }

    bool AmPm()
    {
        uint16_t letter = Peek().upper().unicode;
        if ((letter != 'A' && letter != 'P') || !m_hourRead || !InRange(m_fields.m_hour, 1, 12)) {
            return false;
        }
        ++m_at;
        if (Peek().upper() == BChar('M')) {
            ++m_at;
        }
        if (letter == 'P' && m_fields.m_hour != 12) {
            m_fields.m_hour = static_cast<int16_t>(m_fields.m_hour + 12);
        } else if (letter == 'A' && m_fields.m_hour == 12) {
            m_fields.m_hour = 0;
        }
        return true;
    }

    bool ReadToken(Token token)
    {
        const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
        int value = 0;
        switch (token) {
            case T::Month:
                value = Number();
                m_fields.m_month = static_cast<int16_t>(value);
                return InRange(value, 1, 12);
            case T::MonthName: return MonthName();
            case T::Day:
                value = Number();
                m_fields.m_day = static_cast<int16_t>(value);
                return InRange(value, 1, 31);
            case T::Year: return Year();
            case T::Hour:
                value = Number();
                m_fields.m_hour = static_cast<int16_t>(value % 24);
                m_hourRead = value >= 0;
                return value >= 0;
            case T::Minute:
                value = Number();
                m_fields.m_minute = static_cast<int16_t>(value);
                return InRange(value, 0, 59);
            case T::Second:
                value = Number();
                m_fields.m_second = static_cast<int16_t>(value);
                SecondFraction();
                return InRange(value, 0, 59);
            case T::AmPm: return AmPm();
            case T::DateSeparator:
                return Take('-') || Take('/') || Take(static_cast<char>(locale->getDateSeparator().unicode));
            case T::TimeSeparator: return Take(':') || Take(static_cast<char>(locale->getTimeSeparator().unicode));
            case T::Comma: return Take(',');
        }
        return false;
    }

    // 29 February only in a leap year; without a year it fails.
    bool DayFits() const
    {
        if (m_fields.m_month == 2 && m_fields.m_day == 29 && !m_yearGiven) {
            return false;
        }
        int year = m_yearGiven ? m_fields.m_year : 2001;
        return m_fields.m_day <= xlsDateTime::getDaysInMonth(m_fields.m_month, year);
    }

    const xlsCharBuffer& m_text;
    xlsDateTime& m_fields;
    int m_at = 0;
    bool m_yearGiven = false;
    bool m_hourRead = false;
};

}  // namespace

void xlsDateTime::staticInit()
{
    Patterns();
    MonthSpellings();
}

bool xlsDateTime::stringToDateTime(const xlsCharBuffer& text, int16_t* formatCode)
{
    Reader reader(text, *this);
    for (const Pattern& pattern : Patterns()) {
        if (!reader.Read(pattern)) {
            continue;
        }
        if (!Reader::HasDate(pattern)) {
            setDate(0, 0, 0);
        } else if (!reader.yearGiven()) {
            xlsDateTime now;
            now.getDate();
            m_year = now.m_month != 0 ? now.m_year : 2010;
        }
        m_hour12 = static_cast<int16_t>(m_hour % 12 == 0 ? 12 : m_hour % 12);
        if (!dateTimeToNumber()) {
            continue;
        }
        if (formatCode != nullptr) {
            *formatCode = pattern.formatCode;
        }
        return true;
    }
    return false;
}
