// Number formats written back as codes.
#include <cstdio>
#include <cstring>

#include "sheetmodel/xls_double_to_digits.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_value_format.h"

using Code = xlsSingleFormat::Code;

namespace {

constexpr int kQuoteCurrency = 512;
constexpr int kEscapeEveryLiteral = 768;
const char* const kConditionOperators[] = {"<=", ">=", "<>", "<", "=", ">"};
// Characters a code reads as more than themselves, compared in upper case: with "A" (a
// literal "a" before two more would read back as the weekday code "aaa") and "G" (a literal
// "G" before "eneral" as General).
const char kSpecial[] = "ADEGHMSY0#?%/[]\"@*_;\\$";

void Ascii(xlsCharBuffer* out, const char* text) { out->append(text, 0, static_cast<int>(std::strlen(text))); }

bool IsSpecial(BChar c)
{
    uint16_t u = c.upper().unicode;
    return u < 128 && u != 0 && std::strchr(kSpecial, static_cast<char>(u)) != nullptr;
}

const char* CodeTextOf(Code code)
{
    switch (code) {
        case Code::MonthInitial: return "mmmmm";
        case Code::MonthLong: return "mmmm";
        case Code::MonthShort: return "mmm";
        case Code::Month2:
        case Code::Minute2: return "mm";
        case Code::Month1:
        case Code::Minute1: return "m";
        case Code::WeekdayLong: return "dddd";
        case Code::WeekdayShort: return "ddd";
        case Code::Day2: return "dd";
        case Code::Day1: return "d";
        case Code::Year4: return "yyyy";
        case Code::Year2: return "yy";
        case Code::Hour2: return "hh";
        case Code::Hour1: return "h";
        case Code::Second2: return "ss";
        case Code::Second1: return "s";
        default: return nullptr;
    }
}

}  // namespace

void xlsSingleFormat::unparse(xlsCharBuffer* out, int flags) const
{
    const xlsLocal* locale = xlsLocalInfo::getLocalInfo();
    bool fileMode = (flags & xlsValueFormat::kFileModeFlags) != 0;
    BChar decimal = fileMode ? BChar('.') : locale->getDecimalSeparator();
    BChar thousands = fileMode ? BChar(',') : locale->getThousandsSeparator();
    if (m_hasColour) {
        out->append('[');
        Ascii(out, m_colourNames[m_colour]);
        if (m_colour == kPaletteColour) {
            out->append(m_paletteNumber + 1);
        }
        out->append(']');
    }
    if (m_hasCondition) {
        out->append('[');
        Ascii(out, kConditionOperators[m_operator]);
        xlsDoubleToDigits digits;
        digits.appendDoubleToBuf(m_conditionValue, out, false);
        out->append(']');
    }
    int placeholderIndex[3] = {};
    bool afterBar = false;
    for (const Element& e : m_elements) {
        const char* dateCode = CodeTextOf(e.code);
        bool elapsed = dateCode != nullptr && (e.flags & kElapsedCode) != 0;
        if (dateCode != nullptr) {
            if (elapsed) {
                out->append('[');
            }
            Ascii(out, dateCode);
            if (elapsed) {
                out->append(']');
            }
            if ((e.code == Code::Second1 || e.code == Code::Second2) && m_subSecondDigits > 0) {
                out->append(decimal);
                out->repeatChar(BChar('0'), m_subSecondDigits);
            }
            continue;
        }
        switch (e.code) {
            case Code::General: Ascii(out, "General"); break;
            case Code::Zero:
            case Code::Hash:
            case Code::Question: {
                if (e.fixedDenominator != 0) {
                    out->append(e.fixedDenominator);
                    break;
                }
                out->append(e.code == Code::Zero ? '0' : e.code == Code::Hash ? '#' : '?');
                int part = e.part;
                int after = m_digits[part].count - ++placeholderIndex[part];
                if (part == 0 && m_digits[0].grouping && after > 0 && after % 3 == 0) {
                    out->append(thousands);
                }
                if (after == 0 && part == (m_digits[1].mark ? 1 : 0) && m_kind != kFraction && m_kind != kScientific) {
                    int percent = 0;
                    for (const Element& p : m_elements) {
                        percent += p.code == Code::Percent ? 2 : 0;
                    }
                    out->repeatChar(thousands, (m_scale + percent) / 3);
                }
                break;
            }
            case Code::Decimal: out->append(decimal); break;
            case Code::CurrencySymbol:
                if ((flags & kQuoteCurrency) != 0) {
                    out->append('"');
                    out->append(locale->getCurrencySymbol());
                    out->append('"');
                } else {
                    out->append(locale->getCurrencySymbol());
                }
                break;
            case Code::Exponent:
                out->append((e.flags & 1) != 0 ? 'e' : 'E');
                out->append((e.flags & 2) != 0 ? '+' : '-');
                break;
            case Code::Percent: out->append('%'); break;
            case Code::FractionBar:
                out->append('/');
                afterBar = true;
                break;
            case Code::AmPm:
            case Code::AP:
            case Code::LocaleAmPm:
                out->append(reinterpret_cast<const BChar*>(e.text.data()), static_cast<int>(e.text.size()));
                break;
            case Code::Literal: {
                BChar c(e.text[0]);
                bool slash = c == BChar('/');
                // A currency character of the code is written as it stands, so that it reads back as one.
                bool currency = (e.flags & kCurrencyLiteral) != 0;
                bool escape = (flags & kEscapeEveryLiteral) == kEscapeEveryLiteral ? !currency
                              : currency                                           ? false
                                         : (slash ? fileMode || locale->getDateSeparator() == BChar('/') || afterBar ||
                                                        (m_kind != kDate && m_kind != kTime)
                                                  : IsSpecial(c) || c == decimal || c == thousands);
                if (escape) {
                    out->append('\\');
                }
                out->append(c);
                break;
            }
            case Code::Quoted:
                out->append('"');
                out->append(reinterpret_cast<const BChar*>(e.text.data()), static_cast<int>(e.text.size()));
                out->append('"');
                break;
            case Code::TextPlaceholder: out->append('@'); break;
            case Code::Fill:
            case Code::Space:
                out->append(e.code == Code::Fill ? '*' : '_');
                out->append(BChar(e.text[0]));
                break;
            case Code::DateSeparator: out->append(fileMode ? BChar('/') : locale->getDateSeparator()); break;
            case Code::TimeSeparator: out->append(fileMode ? BChar(':') : locale->getTimeSeparator()); break;
            case Code::Bracketed:
                Ascii(out, "[$");
                out->append(reinterpret_cast<const BChar*>(e.text.data()), static_cast<int>(e.text.size()));
                if (e.localeNumber != 0) {
                    out->append('-');
                    out->appendHex(e.localeNumber);
                }
                out->append(']');
                break;
            default: break;
        }
    }
}

void xlsValueFormat::unparse(xlsCalcGroup*, int flags, xlsCharBuffer* out) const
{
    if (isInvalid()) {
        out->append(m_invalidText);
        return;
    }
    for (int i = 0; i < m_sectionCount; ++i) {
        if (i > 0) {
            out->append(';');
        }
        m_sections[i].unparse(out, flags);
    }
}
