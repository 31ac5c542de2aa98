// The built-in formats expanded for the locale: placeholder codes 1 to 27 of the templates
// become decimals, sign and currency affixes, date components and the clock.
#include "sheetmodel/xls_locale.h"

namespace {

constexpr int kLastPlaceholder = 27;

BString Of(const char* text) { return BString(text); }

}  // namespace

BString xlsLocalInfo::toSpacers(const BString& text)
{
    BString spacers;
    for (uint32_t i = 0; i < text.length(); ++i) {
        spacers += BChar('_');
        spacers += text.at(i);
    }
    return spacers;
}

// The symbol in double quotes, with an escaped space on the number's side when the locale
// puts one between them.
BString xlsLocalInfo::getCurrencyPrefix(bool negative) const
{
    BString text = Of("\"");
    text += Of(m_currencySymbol);
    text += BChar('"');
    if (negative ? m_spaceAfterCurrencyNegative : m_spaceAfterCurrencyPositive) {
        text += Of("\\ ");
    }
    return text;
}

BString xlsLocalInfo::getCurrencySuffix(bool negative, bool currency) const
{
    BString symbol = Of("\"");
    symbol += Of(m_currencySymbol);
    symbol += BChar('"');
    BString text;
    if (negative ? m_spaceAfterCurrencyNegative : m_spaceAfterCurrencyPositive) {
        text += Of("\\ ");
    }
    text += currency ? symbol : toSpacers(Of(m_currencySymbol));
    return text;
}

BString xlsLocalInfo::getPosPrefix(bool aligned, bool currency) const
{
    BString text;
    if (aligned) {
        text += Of(m_negativeInBrackets ? "_(" : "_-");
    }
    if (currency && !m_currencyAfterPositive) {
        text += getCurrencyPrefix(false);
    }
    if (aligned) {
        text += Of("* ");
    }
    return text;
}

BString xlsLocalInfo::getPosSuffix(bool aligned, bool currency) const
{
    bool signBeside = m_signNextToNumber && !aligned;
    BString text;
    if (!signBeside && m_currencyAfterPositive) {
        text += getCurrencySuffix(false, currency);
    }
    if (m_negativeInBrackets) {
        text += Of("_)");
    } else if (aligned || m_minusAfterNumber) {
        text += Of("_-");
    }
    if (signBeside && m_currencyAfterPositive) {
        text += getCurrencySuffix(false, currency);
    }
    return text;
}

BString xlsLocalInfo::getNegPrefix(bool aligned, bool currency) const
{
    bool currencyFirst = currency && !m_currencyAfterNegative;
    BString text;
    if (aligned) {
        text += Of(m_negativeInBrackets ? "_(" : "_-");
    }
    if (currencyFirst && (aligned || m_signNextToNumber)) {
        text += getCurrencyPrefix(true);
    }
    if (aligned) {
        text += Of("* ");
    }
    if (m_negativeInBrackets) {
        text += Of("\\(");
    } else if ((aligned && m_signNextToNumber) || !m_minusAfterNumber) {
        text += Of("\\-");
    }
    if (currencyFirst && !aligned && !m_signNextToNumber) {
        text += getCurrencyPrefix(true);
    }
    return text;
}

BString xlsLocalInfo::getNegSuffix(bool aligned, bool currency) const
{
    bool signBeside = m_signNextToNumber && !aligned;
    BString text;
    if (!signBeside && m_currencyAfterNegative) {
        text += getCurrencySuffix(true, currency);
    }
    if (m_negativeInBrackets) {
        text += Of("\\)");
    } else if (aligned) {
        text += Of("_-");
    } else if (m_minusAfterNumber) {
        text += Of("\\-");
    }
    if (signBeside && m_currencyAfterNegative) {
        text += getCurrencySuffix(true, currency);
    }
    return text;
}

BString xlsLocalInfo::getAccountingAlignPrefix() const { return Of(m_negativeInBrackets ? "_(* " : "_-* "); }

BString xlsLocalInfo::getAccountingAlignSuffix() const { return Of(m_negativeInBrackets ? "_)" : "_-"); }

BString xlsLocalInfo::getBuiltInFormat(int index) const
{
    BString format = getRawFormatString(index);
    for (int i = static_cast<int>(format.length()) - 1; i >= 0; --i) {
        int code = format.at(static_cast<uint32_t>(i)).unicode;
        if (code < 1 || code > kLastPlaceholder) {
            continue;
        }
        BString with;
        if (code == 1) {
            with = BChar('.');
            with += BString().fill(BChar('0'), m_currencyDigits != 0 ? m_currencyDigits : 2);
        } else if (code <= 17) {
            bool aligned = code - 2 >= 8;
            bool currency = ((code - 2) & 4) == 0;
            switch (code % 4) {
                case 0: with = getNegPrefix(aligned, currency); break;
                case 1: with = getNegSuffix(aligned, currency); break;
                case 2: with = getPosPrefix(aligned, currency); break;
                default: with = getPosSuffix(aligned, currency); break;
            }
        } else if (code == 18) {
            with = getAccountingAlignPrefix();
        } else if (code == 19) {
            with = getAccountingAlignSuffix();
        } else if (code == 20) {
            with = Of(m_yearDigits == 4 ? "yyyy" : "yy");
        } else if (code <= 23) {
            with = Of(m_dateCodes[code - 21]);
        } else if (code == 24) {
            if (m_amPmFirst) {
                with = Of(m_amPm);
                with += Of("\\ ");
            }
        } else if (code == 25) {
            with = BString().fill(BChar('h'), m_hourDigits);
        } else if (code == 26) {
            if (!m_amPmFirst) {
                with = Of("\\ ");
                with += Of(m_amPm);
            }
        } else {
            with = Of(m_dateSeparator != BChar('/') ? "/" : "\\-");
        }
        format.replace(static_cast<uint32_t>(i), 1, with);
    }
    return format;
}
