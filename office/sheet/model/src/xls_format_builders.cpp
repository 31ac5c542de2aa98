// Number-format texts built from the number-format dialog's choices: a single format from
// category and options, the currency part of a currency format, and an accounting format
// rebuilt around its old layout with new decimals, currency and negative style.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "format_text.h"
#include "sheetmodel/xls_cell_format.h"
#include "sheetmodel/xls_format_info.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_value_format.h"

namespace {

using Text = std::u16string;

constexpr int kDollar = 2;
constexpr int kEuro = 4;
constexpr int kYuan = 6;

constexpr std::array<const char16_t*, 9> kFractionTexts = {u"# ?/?", u"# ??/??", u"# ???/???", u"# ?/2",   u"# ?/4",
                                                           u"# ?/8", u"# ??/16", u"# ?/10",    u"# ??/100"};

template <size_t N>
Text Pick(const std::array<const char16_t*, N>& texts, int kind)
{
    return kind >= 0 && kind < static_cast<int>(N) ? Text(texts[kind]) : Text();
}

// "." and the decimals, or nothing without decimals.
Text Decimals(int count, char16_t point, char16_t digit) { return count >= 1 ? point + Text(count, digit) : Text(); }

// The positive text B extended by the negative style (numbers and currencies).
Text WithNegativeStyle(const Text& b, int style, bool currency, int currencyCode)
{
    switch (style) {
        case 0: return b + u"_);[Red](" + b + u")";
        case 1: return b + u"_);(" + b + u")";
        case 2: return b + u";[Red]" + b;
        case 3: return currency ? b : b + u"_ ";
        case 4: {
            if (!currency) {
                return b + u"_ ;[Red]-" + b + u" ";
            }
            Text negative = b;
            const size_t hash = currencyCode == kYuan ? negative.find(u'#') : Text::npos;
            negative.insert(hash == Text::npos ? 0 : hash, 1, u'-');
            return b + u";[Red]" + negative;
        }
        default: return b;
    }
}

bool IsDigitPlaceholder(char16_t c) { return c == u'0' || c == u'#' || c == u'?'; }

// One section of an accounting format taken apart: the tokens before the number, the
// number's placeholders and the tokens after it, without the alignment spacers at its ends
// and, in the negative section, without its old sign and colour.
struct AccountingSection {
    Text head;
    Text tail;
    int integerDigits = 1;
    bool grouping = false;
    bool hasNumber = false;
};

// A token of a format section: a bracket, a quoted text, an escaped or spacing pair, or one
// character.
size_t TokenEnd(const Text& text, size_t at)
{
    const char16_t c = text[at];
    if (c == u'[' || c == u'"') {
        const size_t close = text.find(c == u'[' ? u']' : u'"', at + 1);
        return close == Text::npos ? text.size() : close + 1;
    }
    if ((c == u'\\' || c == u'_' || c == u'*') && at + 1 < text.size()) {
        return at + 2;
    }
    return at + 1;
}

bool IsSpacer(const Text& token) { return token.size() == 2 && token[0] == u'_'; }

bool IsColourToken(const Text& token)
{
    return token.size() > 2 && token[0] == u'[' && token[1] != u'$' && token.find_first_of(u"<>=") == Text::npos;
}

AccountingSection Dissect(const Text& section, bool negative, char16_t thousands)
{
    std::vector<Text> tokens;
    for (size_t at = 0; at < section.size();) {
        const size_t end = TokenEnd(section, at);
        tokens.push_back(section.substr(at, end - at));
        at = end;
    }
    while (!tokens.empty() && IsSpacer(tokens.front())) {
        tokens.erase(tokens.begin());
    }
    while (!tokens.empty() && IsSpacer(tokens.back())) {
        tokens.pop_back();
    }
    AccountingSection out;
    int integerDigits = 0;
    bool inFraction = false;
    for (const Text& token : tokens) {
        const char16_t c = token[0];
        if (negative && token.size() == 1 && (c == u'-' || c == u'(' || c == u')')) {
            continue;
        }
        if (negative && IsColourToken(token)) {
            continue;
        }
        const bool numberPart = token.size() == 1 && (IsDigitPlaceholder(c) || c == u'.' || c == thousands);
        if (numberPart && (out.tail.empty() || !out.hasNumber)) {
            out.hasNumber = true;
            inFraction = inFraction || c == u'.';
            out.grouping = out.grouping || (c == thousands && !inFraction);
            integerDigits += !inFraction && IsDigitPlaceholder(c) && c != u'?' ? 1 : 0;
            continue;
        }
        (out.hasNumber ? out.tail : out.head) += token;
    }
    out.integerDigits = std::max(integerDigits, 1);
    return out;
}

// The number of a rebuilt section: the integer placeholders with their grouping, the
// decimals ("?" in the zero section).
Text NumberText(const AccountingSection& old, int decimals, bool zeroSection, const xlsLocalInfo& locale)
{
    const char16_t point = static_cast<char16_t>(locale.getDecimalSeparator().unicode);
    const char16_t thousands = static_cast<char16_t>(locale.getThousandsSeparator().unicode);
    if (zeroSection) {
        return Decimals(decimals, 0, u'?').substr(decimals >= 1 ? 1 : 0);
    }
    Text integer;
    const int digits = std::max(old.integerDigits, old.grouping ? 4 : 1);
    for (int i = digits; i >= 1; --i) {
        integer += i == 1 ? u'0' : u'#';
        if (old.grouping && i > 1 && (i - 1) % 3 == 0) {
            integer += thousands;
        }
    }
    return integer + Decimals(decimals, point, u'0');
}

// The first currency symbol or locale bracket of a text replaced by the new currency.
Text WithCurrency(Text text, const Text& currency)
{
    for (size_t at = 0; at < text.size();) {
        const size_t end = TokenEnd(text, at);
        const Text token = text.substr(at, end - at);
        const bool bracket = token.compare(0, 2, u"[$") == 0;
        const bool symbol = token.size() == 1 &&
                            Text(u"$\u20A9\u00A3\u20AC\u00A5\uFFE5\uFFE1\uFF04\uFFE6").find(token[0]) != Text::npos;
        const bool quoted =
            token.size() > 2 && token[0] == u'"' && token.find_first_of(u"$\u20A9\u00A3\u20AC\u00A5") != Text::npos;
        if (bracket || symbol || quoted) {
            text.replace(at, end - at, currency);
            return text;
        }
        at = end;
    }
    return text;
}

}  // namespace

void xlsCellFormat::getCurrencyString(int code, BString& out, int16_t* locale)
{
    struct Currency {
        const char16_t* symbol;
        const char16_t* number;
        int16_t locale;
        bool spaced;
    };
    static constexpr std::array<Currency, 4> kBracketed = {{{u"\u00A3", u"809", 0x0809, false},
                                                            {u"\u20AC", u"2", 0x0002, true},
                                                            {u"\u00A5", u"411", 0x0411, false},
                                                            {u"\u00A5", u"804", 0x0804, false}}};
    if (code == 1) {
        out = FromU16(u"\u20A9");
        return;
    }
    if (code == kDollar) {
        out = BString("$");
        return;
    }
    if (code < 3 || code > kYuan) {
        out = BString();
        if (locale != nullptr) {
            *locale = 0;
        }
        return;
    }
    // "[$" keeps the text a currency bracket the format parser and the record's reader know.
    const Currency& currency = kBracketed[code - 3];
    Text text = Text(u"[$") + currency.symbol + u"-" + currency.number + u"]";
    if (currency.spaced) {
        text += u' ';
    }
    out = FromU16(text);
    if (locale != nullptr) {
        *locale = currency.locale;
    }
}

void xlsCellFormat::makeSingleFormatString(BString& out, int category, int decimals, bool thousands, int currency,
                                           int negativeStyle, int dateKind, int timeKind, int fractionKind)
{
    const int d = std::clamp(decimals, 0, xlsSingleFormat::kMostPlaceholders);
    const Text z = Decimals(d, u'.', u'0');
    Text text;
    switch (category) {
        case xlsSingleFormat::kGeneral: text = u"General"; break;
        case xlsSingleFormat::kNumber:
            text = WithNegativeStyle((thousands ? u"#,##0" : u"0") + z, negativeStyle, false, currency);
            break;
        case xlsSingleFormat::kCurrency: {
            BString symbol;
            getCurrencyString(currency, symbol, nullptr);
            text = WithNegativeStyle(ToU16(symbol) + u"#,##0" + z, negativeStyle, true, currency);
            break;
        }
        case xlsSingleFormat::kDate:
            text = Pick(kFormatDateTexts, dateKind);
            text += text.empty() ? u"" : u";@";
            break;
        case xlsSingleFormat::kTime:
            text = Pick(kFormatTimeTexts, timeKind);
            text += text.empty() ? u"" : u";@";
            break;
        case xlsSingleFormat::kPercent: text = u"0" + z + u"%"; break;
        case xlsSingleFormat::kFraction: text = Pick(kFractionTexts, fractionKind); break;
        case xlsSingleFormat::kScientific: text = u"0." + Text(d, u'0') + u"E+00"; break;
        case xlsSingleFormat::kText: text = u"@"; break;
        default: break;
    }
    out = FromU16(text);
}

int xlsCellFormat::changeAccountingFormat(BString& out, int category, int decimals, bool, int currency,
                                          int negativeStyle, int, int, int) const
{
    _tagFENNIKSHEETFORMATINFO current = {};
    const xlsValueFormat* format = getNumberFormat();
    if (format == nullptr || getAllFormats(&current, true) != 1 || current.numberCategory != category ||
        category != xlsSingleFormat::kCurrency || format->getSectionCount() == 0 || !format->getSection(0).m_hasFill) {
        return 0;
    }
    const xlsLocalInfo& locale = *xlsLocalInfo::getLocalInfo();
    const char16_t thousands = static_cast<char16_t>(locale.getThousandsSeparator().unicode);
    const int d = std::clamp(decimals, 0, xlsSingleFormat::kMostPlaceholders);
    BString symbol;
    getCurrencyString(currency, symbol, nullptr);
    const Text currencyText = ToU16(symbol);
    std::vector<Text> old = SplitFormatSections(ToU16(getValueFormatLocal()));
    if (old.size() < 2) {
        old.push_back(old[0]);
    }
    const bool red = negativeStyle == 0 || negativeStyle == 2 || negativeStyle == 4;
    const bool brackets = negativeStyle == 0 || negativeStyle == 1;
    const Text sign = brackets ? u"(" : (negativeStyle == 3 || negativeStyle == 4 ? u"-" : u"");
    Text result;
    for (size_t k = 0; k < old.size() && k < 4; ++k) {
        const bool negative = k == 1;
        if (k >= 2 && old[k].empty()) {
            break;
        }
        if (negative && old[k].empty() && negativeStyle == 3) {
            break;
        }
        if (k > 0) {
            result += u';';
        }
        if (k == 3) {
            result += old[k];
            break;
        }
        const AccountingSection section = Dissect(old[k], negative, thousands);
        Text lead = currency == kDollar ? Text(u"_-") : (currency == kYuan ? Text(u"_ ") : Text(u"_-"));
        Text trail =
            currency == kDollar ? Text(negative ? u" " : u"_ ") : (currency == kYuan ? Text(u"_ ") : Text(u"_-"));
        if (negative && currency != kDollar && currency != kYuan) {
            lead.clear();
        }
        Text head = WithCurrency(section.head, currencyText);
        Text number = NumberText(section, d, k == 2, locale);
        if (negative) {
            // The sign goes before the first currency symbol or digit.
            const size_t symbolAt = head.find(currencyText.empty() ? u"\x01" : currencyText);
            if (symbolAt != Text::npos) {
                head.insert(symbolAt, sign);
            } else {
                number.insert(0, sign);
            }
            number += brackets ? u")" : u"";
        }
        result += (negative && red ? Text(u"[Red]") : Text()) + lead + head + number + section.tail + trail;
    }
    out = FromU16(result);
    return 1;
}
