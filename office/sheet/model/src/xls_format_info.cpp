// The format record the viewer's dialogs read: the state's number format analysed into
// category and options, then its alignment, font, borders, fill and wrap.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "format_text.h"
#include "sheetmodel/xls_cell_format.h"
#include "sheetmodel/xls_format_info.h"
#include "sheetmodel/xls_value_format.h"

namespace {

using Text = std::u16string;

bool IsPlaceholder(char16_t c) { return c == u'#' || c == u'0'; }

// The digit placeholders after the first decimal point, up to the first other character
// after them (and, for scientific formats, the exponent).
int DecimalPlaces(const Text& positive, bool scientific)
{
    const size_t point = positive.find(u'.');
    if (point == Text::npos) {
        return 0;
    }
    int count = 0;
    for (size_t i = point + 1; i < positive.size(); ++i) {
        const char16_t c = positive[i];
        if (scientific && (c == u'E' || c == u'e')) {
            break;
        }
        if (IsPlaceholder(c)) {
            ++count;
        } else if (count > 0) {
            break;
        }
    }
    return count;
}

// A bracket holding a colour name: Red, Green, ... or Color and a number.
bool IsColourBracket(const Text& inner)
{
    static const std::array<const char16_t*, 8> names = {u"Red",   u"Green", u"Blue", u"Yellow",
                                                         u"Black", u"White", u"Cyan", u"Magenta"};
    auto equalsNoCase = [](const Text& a, const char16_t* b) {
        const Text other(b);
        return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(),
                                                      [](char16_t x, char16_t y) { return (x | 0x20) == (y | 0x20); });
    };
    if (std::any_of(names.begin(), names.end(), [&](const char16_t* name) { return equalsNoCase(inner, name); })) {
        return true;
    }
    if (inner.size() > 5 && equalsNoCase(inner.substr(0, 5), u"Color")) {
        return std::all_of(inner.begin() + 5, inner.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    }
    return false;
}

// The currency a section shows: its locale bracket's number, else its symbol.
int CurrencyOf(const Text& section)
{
    size_t open = section.find(u'[');
    while (open != Text::npos) {
        const size_t close = section.find(u']', open);
        if (close == Text::npos || !IsColourBracket(section.substr(open + 1, close - open - 1))) {
            break;
        }
        open = section.find(u'[', close);
    }
    if (open != Text::npos && section.compare(open, 2, u"[$") == 0) {
        const size_t close = section.find(u']', open);
        const size_t dash = section.find(u'-', open);
        if (close == Text::npos || dash == Text::npos || dash > close) {
            return 0;
        }
        Text locale = section.substr(dash + 1, close - dash - 1);
        std::transform(locale.begin(), locale.end(), locale.begin(),
                       [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; });
        if (locale == u"2") {
            return 4;
        }
        if (locale == u"411") {
            return 5;
        }
        if (locale == u"804") {
            return 6;
        }
        return locale == u"809" ? 3 : 0;
    }
    struct Symbol {
        const char16_t* text;
        int code;
    };
    static const std::array<Symbol, 11> symbols = {{{u"\uFFE5", 6},
                                                    {u"\u00A5", 5},
                                                    {u"\u20AC", 4},
                                                    {u"\u00A3", 3},
                                                    {u"\uFFE1", 3},
                                                    {u"US$", 2},
                                                    {u"$", 2},
                                                    {u"\uFF04", 2},
                                                    {u"\\", 1},
                                                    {u"\u20A9", 1},
                                                    {u"\uFFE6", 1}}};
    for (const Symbol& symbol : symbols) {
        if (section.find(symbol.text) != Text::npos) {
            return symbol.code;
        }
    }
    return 0;
}

int NegativeStyleOf(const Text& negative)
{
    const bool red = negative.find(u"[Red]") != Text::npos || negative.find(u"[red]") != Text::npos;
    const size_t open = negative.find(u'(');
    const bool parentheses = open != Text::npos && negative.find(u')', open) != Text::npos;
    bool minus = false;
    bool bracketed = false;
    for (size_t i = 0; i < negative.size() && !minus; ++i) {
        const char16_t c = negative[i];
        bracketed = c == u'[' ? true : (c == u']' ? false : bracketed);
        minus = c == u'-' && !bracketed && (i == 0 || negative[i - 1] != u'_');
    }
    if (red) {
        return parentheses ? 0 : (minus ? 4 : 2);
    }
    return parentheses ? 1 : 3;
}

// The layout's kind among the texts; the escapes the format writer puts before literals
// such as "," do not count, so a layout read back from a cell is known again.
template <size_t N>
int16_t KindOf(const Text& code, const std::array<const char16_t*, N>& texts)
{
    Text section;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == u'\\' && i + 1 < code.size()) {
            ++i;
        }
        section += code[i];
    }
    if (!section.empty() && section[0] == u'[') {
        const size_t close = section.find(u']');
        section.erase(0, close == Text::npos ? section.size() : close + 1);
    }
    for (size_t i = 0; i < N; ++i) {
        if (section == texts[i]) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

Text Trimmed(const Text& text)
{
    const size_t first = text.find_first_not_of(u' ');
    if (first == Text::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

void ReadFractionKind(const Text& positive, int16_t* kind)
{
    const Text trimmed = Trimmed(positive);
    const size_t bar = trimmed.find(u'/');
    if (trimmed.empty() || trimmed[0] != u'#' || bar == Text::npos) {
        return;
    }
    static const std::array<const char16_t*, 9> denominators = {u"?", u"??", u"???", u"2",  u"4",
                                                                u"8", u"16", u"10",  u"100"};
    const Text denominator = Trimmed(trimmed.substr(bar + 1));
    for (size_t i = 0; i < denominators.size(); ++i) {
        if (denominator == denominators[i]) {
            *kind = static_cast<int16_t>(i);
        }
    }
}

int32_t DrawingOrder(int32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

}  // namespace

void xlsCellFormat::ReadNumberFormatInfo(const BString& code, _tagFENNIKSHEETFORMATINFO* info) const
{
    const std::vector<Text> sections = SplitFormatSections(ToU16(code));
    const Text& positive = sections[0];
    const Text negative = sections.size() > 1 ? sections[1] : Text();
    if (isUndefined(kNumberFormat)) {
        info->numberCategory = -1;
        info->decimalPlaces = 0;
        info->thousandsSeparator = 0;
        info->currencyCode = 0;
        info->negativeStyle = 0;
        info->dateKind = 0;
        info->timeKind = 0;
        info->fractionKind = 0;
        return;
    }
    const int category = getValueFormatType();
    info->numberCategory = static_cast<int16_t>(category);
    info->decimalPlaces = static_cast<int16_t>(DecimalPlaces(positive, category == xlsSingleFormat::kScientific));
    info->thousandsSeparator = positive.find(u',') != Text::npos ? 1 : 0;
    if (category <= xlsSingleFormat::kCurrency) {
        info->currencyCode = static_cast<int16_t>(CurrencyOf(negative.empty() ? positive : negative));
        if (info->currencyCode != 0) {
            info->numberCategory = xlsSingleFormat::kCurrency;
        }
    }
    info->negativeStyle = static_cast<int16_t>(sections.size() > 1 ? NegativeStyleOf(negative) : 3);
    info->dateKind = KindOf(positive, kFormatDateTexts);
    info->timeKind = KindOf(positive, kFormatTimeTexts);
    ReadFractionKind(positive, &info->fractionKind);
}

void xlsCellFormat::ReadAlignmentInfo(_tagFENNIKSHEETFORMATINFO* info) const
{
    using namespace xlsFormatInfo;
    if (isUndefined(kHorizontal)) {
        info->horizontalAlignment = 0;
    } else if (m_horizontal == 1) {
        info->horizontalAlignment = kAlignLeft;
    } else if (m_horizontal == 2 || m_horizontal == 7) {
        info->horizontalAlignment = kAlignCentre;
    } else if (m_horizontal == 3) {
        info->horizontalAlignment = kAlignRight;
    } else if (m_horizontal == 5) {
        info->horizontalAlignment = kAlignJustify;
    }
    if (isUndefined(kVertical)) {
        info->verticalAlignment = 0;
    } else if (m_vertical >= 0 && m_vertical <= 2) {
        info->verticalAlignment = static_cast<int16_t>(kAlignTop + m_vertical);
    }
}

void xlsCellFormat::ReadFontInfo(_tagFENNIKSHEETFORMATINFO* info) const
{
    using namespace xlsFormatInfo;
    std::memset(info->fontName, 0, sizeof info->fontName);
    info->fontSize = 0;
    info->fontColor = -1;
    info->bold = info->italic = info->underline = info->strikeout = 0;
    auto mark = [this, info](int attribute, uint32_t bit) {
        const bool defined = !isUndefined(attribute);
        info->definedMask = defined ? info->definedMask | bit : info->definedMask & ~bit;
        return defined;
    };
    if (mark(kFontName, kMaskFontName)) {
        std::vector<uint16_t> units;
        const BString& name = m_fontName;
        for (uint32_t i = 0; i < name.length() && units.size() < sizeof info->fontName - 1; ++i) {
            if (name.at(i).unicode != 0) {
                units.push_back(name.at(i).unicode);
            }
        }
        FennikWideCharToUTF8(units.data(), static_cast<int>(units.size()), info->fontName, sizeof info->fontName);
    }
    if (mark(kFontSize, kMaskFontSize)) {
        info->fontSize = m_fontSize / 20;
    }
    if (mark(kFontColor, kMaskFontColor)) {
        info->fontColor = DrawingOrder(m_fontColor);
    }
    if (mark(kBold, kMaskBold)) {
        info->bold = m_bold ? 1 : 0;
    }
    if (mark(kItalic, kMaskItalic)) {
        info->italic = m_italic ? 1 : 0;
    }
    if (mark(kUnderline, kMaskUnderline)) {
        info->underline = m_underline ? 1 : 0;
    }
    if (mark(kStrikeout, kMaskStrikeout)) {
        info->strikeout = m_strikeout ? 1 : 0;
    }
}

void xlsCellFormat::ReadBorderInfo(_tagFENNIKSHEETFORMATINFO* info) const
{
    // The record's sides (left, top, right, bottom, inner vertical, inner horizontal) as
    // the state's.
    static constexpr std::array<int, 6> kSides = {kLeft, kTop, kRight, kBottom, kInnerVertical, kInnerHorizontal};
    info->borderStyles = 0;
    for (size_t i = 0; i < kSides.size(); ++i) {
        const int side = kSides[i];
        const uint32_t shift = xlsFormatInfo::kBorderShift[i];
        info->borderColors[i] = 0;
        if (isUndefined(kBorderStyle + side) || isUndefined(kBorderColor + side)) {
            info->borderStyles |= xlsFormatInfo::kMixedBorder << shift;
            info->borderColors[i] = -1;
        } else if (m_borderStyle[side] != 0) {
            info->borderStyles |= (static_cast<uint32_t>(m_borderStyle[side]) & 0xF) << shift;
            info->borderColors[i] = DrawingOrder(m_borderColor[side]);
        }
    }
}

int xlsCellFormat::getAllFormats(_tagFENNIKSHEETFORMATINFO* info, bool numberFormatOnly) const
{
    const BString code = getValueFormatLocal();
    if (info == nullptr || code.length() == 0) {
        return kNoNumberFormat;
    }
    ReadNumberFormatInfo(code, info);
    if (numberFormatOnly) {
        return 1;
    }
    ReadAlignmentInfo(info);
    ReadFontInfo(info);
    ReadBorderInfo(info);
    info->fillColor = !isUndefined(kPattern) && m_pattern != 0 ? DrawingOrder(m_patternFG) : -1;
    info->wrapText = !isUndefined(kWrap) && m_wrap ? 1 : 0;
    return 1;
}
