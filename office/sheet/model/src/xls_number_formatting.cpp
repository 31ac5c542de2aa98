// Values rendered through their number formats: the section that takes the value, the
// digits of each part aligned to its placeholders, dates and times, and the buffer that
// keeps the colour, the fill position and the spaces of a character's width.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "rt/engine_context.h"
#include "sheetmodel/xls_date_time.h"
#include "sheetmodel/xls_double_to_digits.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_math.h"
#include "sheetmodel/xls_value_format.h"

using Kind = xlsSingleFormat::Kind;
using Code = xlsSingleFormat::Code;

namespace {

constexpr int kHashRun = 255;
// The engine's save state while a document is being written: its texts then carry no
// thousands separators and no currency symbols.
constexpr int32_t kSaveUnderWay = 16386;
constexpr double kLargestFraction = 1e15;
const int32_t kColours[8] = {0x02000000, 0x02FF0000, 0x02FFFF00, 0x0200FF00,
                             0x02FF00FF, 0x020000FF, 0x02FFFFFF, 0x0200FFFF};

std::string Latin1Of(const xlsCharBuffer& digits)
{
    std::string text;
    for (int i = 0; i < digits.getLength(); ++i) {
        text += static_cast<char>(digits.charAt(i).unicode);
    }
    return text;
}

std::string WholeDigits(double x)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", x);
    return text;
}

// The currency characters a code may hold as literals.
bool IsCurrencyCharacter(char16_t c) { return c == u'$' || c == u'\\' || c == 0x20A9 || c == 0xFFE6 || c == 0xFF04; }

void AppendAscii(xlsCharBuffer* buffer, const std::string& text)
{
    buffer->append(text.data(), 0, static_cast<int>(text.size()));
}

void AppendText(xlsCharBuffer* buffer, const std::u16string& text)
{
    buffer->append(reinterpret_cast<const BChar*>(text.data()), 0, static_cast<int>(text.size()));
}

// The digits of a value laid out over a section's three parts.
struct Laid {
    std::string digits[3];
    bool negative = false;
    bool exponentNegative = false;
    bool blankFraction = false;
};

// Writes one section's elements for a value.
class SectionWriter {
public:
    SectionWriter(const xlsSingleFormat& section, const xlsValue* value, xlsFormatBuffer* buffer)
        : s(section), m_value(value), m_out(buffer)
    {
        const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
        m_decimal = locale->getDecimalSeparator();
        m_thousands = locale->getThousandsSeparator();
        m_saving = g_FennikThreadAtom.saveState == kSaveUnderWay;
        for (const auto& e : s.m_elements) {
            if (e.code == Code::AmPm || e.code == Code::AP) {
                m_hasAmPm = true;
            }
            if (e.code == Code::Zero || e.code == Code::Hash || e.code == Code::Question) {
                ++m_placeholdersAfter[e.part];
            }
        }
    }

    bool ImplicitNegative() const { return s.m_operator == xlsSingleFormat::kLess && s.m_conditionValue == 0; }

    void Number(double x)
    {
        double v = xlsMath::pow10(x, -s.m_scale);
        xlsDoubleToDigits digits;
        if (s.m_kind == Kind::kScientific) {
            int significant = s.m_digits[0].count + s.m_digits[1].count;
            digits.doubleToDigits(v, std::max(significant, 1), 0, false, s.m_digits[0].count);
            m_laid.digits[2] = Latin1Of(digits.m_exponentDigits);
            m_laid.exponentNegative = digits.m_exponentNegative;
        } else if (s.m_kind == Kind::kFraction && std::fabs(v) <= kLargestFraction) {
            Fraction(v);
            return;
        } else {
            // Trailing zeros of the decimals are no digits: "#" shows nothing for them.
            digits.doubleToDigits(v, s.m_digits[1].count, -1, true, 0);
        }
        m_laid.digits[0] = Latin1Of(digits.m_integerDigits);
        m_laid.digits[1] = Latin1Of(digits.m_fractionDigits);
        m_laid.negative = digits.m_negative;
    }

    void Fraction(double v)
    {
        xlsDoubleToDigits digits;
        bool separate = s.m_digits[0].count > 0;
        digits.getFractionInfo(v, separate, s.m_digits[2].count, s.m_fixedDenominator);
        double whole = digits.m_wholePart;
        double numerator = digits.m_numerator;
        double denominator = digits.m_denominator;
        if (separate && numerator == denominator && numerator != 0) {
            whole += 1;
            numerator = 0;
            m_laid.blankFraction = true;
        }
        bool wholeWritten = whole != 0 || numerator == 0;
        m_laid.digits[0] = wholeWritten ? WholeDigits(whole) : std::string();
        if (numerator == 0 && s.m_digits[2].mark && !m_laid.digits[0].empty() && separate) {
            m_laid.blankFraction = true;
        }
        if (!m_laid.blankFraction) {
            m_laid.digits[1] = WholeDigits(numerator);
            m_laid.digits[2] = WholeDigits(numerator == 0 ? 1 : denominator);
        }
        m_laid.negative = digits.m_negative && (whole != 0 || numerator != 0);
    }

    void Write(xlsDateTime* date)
    {
        if (m_laid.negative && !ImplicitNegative()) {
            m_out->append('-');
        }
        for (const auto& e : s.m_elements) {
            Element(e, date);
        }
    }

    Laid m_laid;

private:
    void Digit(int part, char digit)
    {
        m_out->append(digit);
        int toCome = std::max(Left(part), m_placeholdersAfter[part]);
        if (part == 0 && s.m_digits[0].grouping && !m_saving && toCome > 0 && toCome % 3 == 0) {
            m_out->append(m_thousands);
        }
    }

    void NextDigit(int part)
    {
        char digit = m_laid.digits[part][static_cast<size_t>(m_used[part]++)];
        Digit(part, digit);
    }

    int Left(int part) const { return static_cast<int>(m_laid.digits[part].size()) - m_used[part]; }

    void Placeholder(const xlsSingleFormat::Element& e)
    {
        int part = e.part;
        --m_placeholdersAfter[part];
        if (e.fixedDenominator != 0) {
            while (Left(part) > 0) {
                NextDigit(part);
            }
            return;
        }
        int remaining = m_placeholdersAfter[part] + 1;  // this placeholder and those after it
        bool fractionSection = s.m_kind == Kind::kFraction;
        bool leftAligned = (part == 1 && !fractionSection) ||
                           (part == 2 && fractionSection && (s.m_digits[2].mark || e.code == Code::Question));
        if (!leftAligned) {
            while (Left(part) > remaining) {
                NextDigit(part);
            }
        }
        bool due = leftAligned ? Left(part) > 0 : Left(part) >= remaining && Left(part) > 0;
        if (due) {
            NextDigit(part);
        } else if (e.code == Code::Zero || (m_laid.blankFraction && part == 0)) {
            Digit(part, '0');
        } else if (e.code == Code::Question) {
            m_out->addSpaceChar(BChar('0'), m_out->getLength());
        }
    }

    void Element(const xlsSingleFormat::Element& e, xlsDateTime* date)
    {
        const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
        switch (e.code) {
            case Code::General: General(); break;
            case Code::Zero:
            case Code::Hash:
            case Code::Question:
                if (m_laid.blankFraction && e.part > 0) {
                    // A fixed denominator is as many "?" as it has digits.
                    int width = e.fixedDenominator != 0 ? s.m_digits[2].count : 1;
                    for (int i = 0; i < width; ++i) {
                        m_out->addSpaceChar(BChar('0'), m_out->getLength());
                    }
                } else {
                    Placeholder(e);
                }
                break;
            case Code::Decimal:
                while (Left(0) > 0) {
                    NextDigit(0);
                }
                m_out->append(m_decimal);
                break;
            case Code::CurrencySymbol:
                if (!m_saving) {
                    m_out->append(locale->getCurrencySymbol());
                }
                break;
            case Code::Exponent:
                while (Left(0) > 0) {
                    NextDigit(0);
                }
                m_out->append((e.flags & 1) != 0 ? 'e' : 'E');
                if (m_laid.exponentNegative) {
                    m_out->append('-');
                } else if ((e.flags & 2) != 0) {
                    m_out->append('+');
                }
                break;
            case Code::Percent: m_out->append('%'); break;
            case Code::FractionBar:
                if (m_laid.blankFraction) {
                    m_out->addSpaceChar(BChar('/'), m_out->getLength());
                } else {
                    m_out->append('/');
                }
                break;
            case Code::Literal:
                if (!(m_saving && IsCurrencyCharacter(e.text[0]))) {
                    AppendText(m_out, e.text);
                }
                break;
            case Code::Quoted:
            case Code::Bracketed: AppendText(m_out, e.text); break;
            case Code::TextPlaceholder: m_value->appendValue(m_out, nullptr, 1); break;
            case Code::Fill: m_out->setFill(BChar(e.text[0])); break;
            case Code::Space: m_out->addSpaceChar(BChar(e.text[0]), m_out->getLength()); break;
            case Code::DateSeparator: m_out->append(locale->getDateSeparator()); break;
            case Code::TimeSeparator: m_out->append(locale->getTimeSeparator()); break;
            default: DateTimeElement(e, date); break;
        }
    }

    void General()
    {
        if (!m_value->isNumber()) {
            m_value->appendValue(m_out, nullptr, 1);
            return;
        }
        double x = m_value->getNumber();
        if (x < 0 && !ImplicitNegative()) {
            m_out->append('-');
        }
        int start = m_out->getLength();
        xlsDoubleToDigits digits;
        digits.doubleToDigits(std::fabs(x), 11, 10, true, 0);
        digits.append(m_out, true);
        m_out->setGeneral(start, std::fabs(x), 10);
    }

    void Two(int n) { m_out->appendZeroFill(n, 2); }

    void DateTimeElement(const xlsSingleFormat::Element& e, xlsDateTime* date)
    {
        const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
        bool twelve = m_hasAmPm || (e.flags & 1) != 0;
        int hour = twelve ? date->m_hour12 : date->m_hour;
        switch (e.code) {
            case Code::MonthInitial: m_out->append(locale->getLongMonthName(date->m_month).at(0)); break;
            case Code::MonthLong: m_out->append(locale->getLongMonthName(date->m_month)); break;
            case Code::MonthShort: m_out->append(locale->getShortMonthName(date->m_month)); break;
            case Code::Month2: Two(date->m_month); break;
            case Code::Month1: m_out->append(static_cast<int>(date->m_month)); break;
            case Code::WeekdayLong: m_out->append(locale->getLongDayName(date->m_weekday - 1)); break;
            case Code::WeekdayShort: m_out->append(locale->getShortDayName(date->m_weekday - 1)); break;
            case Code::Day2: Two(date->m_day); break;
            case Code::Day1: m_out->append(static_cast<int>(date->m_day)); break;
            case Code::Year4: m_out->appendZeroFill(date->m_year, 4); break;
            case Code::Year2:
                if (m_out->areAllYearsFourDigits()) {
                    m_out->appendZeroFill(date->m_year, 4);
                } else {
                    Two(date->m_year % 100);
                }
                break;
            case Code::Hour2:
            case Code::Hour1:
                hour = (e.flags & xlsSingleFormat::kElapsedCode) != 0 ? date->getTotalHours() : hour;
                m_out->appendZeroFill(hour, e.code == Code::Hour2 ? 2 : 1);
                break;
            case Code::Minute2:
            case Code::Minute1: {
                int64_t minute =
                    (e.flags & xlsSingleFormat::kElapsedCode) != 0 ? date->getTotalMinutes() : date->m_minute;
                if (minute > INT32_MAX) {
                    m_out->append(static_cast<double>(minute));
                } else {
                    m_out->appendZeroFill(static_cast<int>(minute), e.code == Code::Minute2 ? 2 : 1);
                }
                break;
            }
            case Code::Second2:
            case Code::Second1: Seconds(e, date); break;
            case Code::AmPm:
            case Code::AP:
            case Code::LocaleAmPm: {
                size_t slash = e.text.find(u'/');
                std::u16string half = date->m_hour < 12 ? e.text.substr(0, slash) : e.text.substr(slash + 1);
                AppendText(m_out, half);
                break;
            }
            default: break;
        }
    }

    void Seconds(const xlsSingleFormat::Element& e, xlsDateTime* date)
    {
        if ((e.flags & xlsSingleFormat::kElapsedCode) != 0) {
            xlsCharBuffer total;
            xlsDoubleToDigits digits;
            digits.appendDoubleToBuf(date->getTotalSeconds(), &total, true);
            if (total.getLength() == 1) {
                m_out->append('0');
            }
            m_out->append(&total);
        } else {
            m_out->appendZeroFill(date->m_second, e.code == Code::Second2 ? 2 : 1);
        }
        if (s.m_subSecondDigits > 0) {
            m_out->append(m_decimal);
            m_out->appendZeroFill(date->m_fraction, s.m_subSecondDigits);
        }
    }

    const xlsSingleFormat& s;
    const xlsValue* m_value;
    xlsFormatBuffer* m_out;
    BChar m_decimal;
    BChar m_thousands;
    bool m_hasAmPm = false;
    bool m_saving = false;
    int m_used[3] = {};
    int m_placeholdersAfter[3] = {};
};

void Hashes(xlsFormatBuffer* buffer) { buffer->repeatChar(BChar('#'), kHashRun); }

}  // namespace

void xlsSingleFormat::format(xlsCalcGroup*, const xlsValue* value, const xlsValueFormat*, xlsFormatBuffer* buffer) const
{
    if (m_hasColour) {
        buffer->setColour(m_colour == kPaletteColour ? m_paletteNumber + 8 : kColours[m_colour]);
    }
    SectionWriter writer(*this, value, buffer);
    xlsDateTime date;
    if (m_kind == kDate || m_kind == kTime) {
        if (!value->isNumber()) {
            value->appendValue(buffer, nullptr, 1);
            return;
        }
        int precision = m_subSecondDigits;
        bool converted = m_hasDate && m_hasTime ? date.numberToDateTime(value->getNumber(), precision)
                         : m_hasDate            ? date.numberToDate(value->getNumber())
                                                : date.numberToDateTime(value->getNumber(), precision);
        if (!converted) {
            Hashes(buffer);
            return;
        }
    } else if (m_kind != kText && m_kind != kGeneral && value->isNumber()) {
        writer.Number(value->getNumber());
    }
    writer.Write(&date);
}

void xlsValueFormat::format(xlsCalcGroup* group, const xlsValue* value, xlsFormatBuffer* buffer) const
{
    buffer->resetFormat();
    if (isInvalid() || m_sectionCount == 0) {
        AppendAscii(buffer, "#FMT!");
        return;
    }
    const xlsSingleFormat* taker = nullptr;
    if (value->isNumber() && m_sections[0].m_kind != Kind::kText) {
        for (int i = 0; i < m_sectionCount && m_sections[i].m_kind != Kind::kText; ++i) {
            if (m_sections[i].meetsCriteria(value->getNumber())) {
                taker = &m_sections[i];
                break;
            }
        }
    } else if (!value->isNumber()) {
        const xlsSingleFormat& last = m_sections[m_sectionCount - 1];
        if (last.m_kind == Kind::kText || last.m_kind == Kind::kGeneral) {
            taker = &last;
        }
    }
    if (taker != nullptr) {
        taker->format(group, value, this, buffer);
    } else if (value->isNumber() && value->getNumber() < 0 && isDateOrTime()) {
        Hashes(buffer);
    } else {
        value->appendValue(buffer, group, 1);
    }
}

void xlsValue::getFormattedText(xlsFormatBuffer* buffer, xlsCalcGroup* group) const
{
    if (const xlsValueFormat* format = getValueFormat()) {
        format->format(group, this, buffer);
    } else {
        buffer->resetFormat();
        getText(buffer, group);
    }
}

xlsFormatBuffer::~xlsFormatBuffer() { delete[] m_spaces; }

void xlsFormatBuffer::resetFormat()
{
    m_hasColour = false;
    m_hasGeneral = false;
    m_hasFill = false;
    m_colour = 0;
    m_fillPosition = 0;
    m_fillChar = BChar();
    m_spaceCount = 0;
    clear();
}

void xlsFormatBuffer::setColour(int32_t colour)
{
    m_hasColour = true;
    m_colour = colour;
}

void xlsFormatBuffer::setFill(BChar c)
{
    m_hasFill = true;
    m_fillChar = c;
    m_fillPosition = getLength();
}

void xlsFormatBuffer::addSpaceChar(BChar c, int position)
{
    if (m_spaceCount == m_spaceCapacity) {
        int capacity = 2 * m_spaceCapacity + 1;
        auto* grown = new xlsSpaceChar[static_cast<size_t>(capacity)];
        std::copy(m_spaces, m_spaces + m_spaceCount, grown);
        delete[] m_spaces;
        m_spaces = grown;
        m_spaceCapacity = capacity;
    }
    m_spaces[m_spaceCount++] = {c, position};
}

void xlsFormatBuffer::adjustIndexes(int from, int delta)
{
    for (int i = 0; i < m_spaceCount; ++i) {
        if (m_spaces[i].position >= from) {
            m_spaces[i].position += delta;
        }
    }
    if (m_hasGeneral && m_generalStart >= from) {
        m_generalStart += delta;
        m_generalEnd += delta;
    }
    if (m_fillPosition > from) {
        m_fillPosition += delta;
    }
}

void xlsFormatBuffer::insertFillChar(int count)
{
    if (!m_hasFill || count <= 0) {
        return;
    }
    repeatChar(m_fillChar, m_fillPosition, count);
    adjustIndexes(m_fillPosition, count);
}

void xlsFormatBuffer::setGeneral(int start, double magnitude, int digits)
{
    m_hasGeneral = true;
    m_generalStart = start;
    m_generalEnd = getLength();
    m_generalMagnitude = magnitude;
    m_generalDigits = digits;
}

bool xlsFormatBuffer::shrinkGeneralFormattedString()
{
    if (!m_hasGeneral) {
        return false;
    }
    int oldLength = m_generalEnd - m_generalStart;
    xlsCharBuffer shorter;
    while (m_generalDigits > 1) {
        --m_generalDigits;
        shorter.clear();
        xlsDoubleToDigits digits;
        digits.doubleToDigits(m_generalMagnitude, m_generalDigits, 10, true, 0);
        digits.append(&shorter, true);
        if (shorter.getLength() < oldLength) {
            replace(m_generalStart, oldLength, &shorter);
            int delta = shorter.getLength() - oldLength;
            int end = m_generalEnd;
            m_generalEnd += delta;
            bool kept = m_hasGeneral;
            m_hasGeneral = false;  // the span itself moves by its end only
            adjustIndexes(end, delta);
            m_hasGeneral = kept;
            return true;
        }
    }
    return false;
}

BString xlsFormatBuffer::toDisplayString() const
{
    xlsCharBuffer shown(this);
    for (int i = m_spaceCount - 1; i >= 0; --i) {
        shown.insert(m_spaces[i].position, BChar(' '));
    }
    return shown.toString();
}
