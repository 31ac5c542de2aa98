// Border records read from the CSS border properties, and the named borders of a page.
#include "html/html_style_border.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "html/html_object.h"
#include "html_style_values.h"

namespace {

struct Keyword {
    const char* name;
    int16_t code;
};

constexpr Keyword kBorderStyles[] = {
    {"none", kBorderStyleNone},
    {"hidden", kBorderStyleHidden},
    {"dotted", kBorderStyleDotted},
    {"dashed", kBorderStyleDashed},
    {"solid", kBorderStyleSolid},
    {"double", kBorderStyleDouble},
    {"dot-dot-dash", kBorderStyleDotDotDash},
    {"groove", kBorderStyleGroove},
    {"ridge", kBorderStyleRidge},
    {"inset", kBorderStyleInset},
    {"outset", kBorderStyleOutset},
};

constexpr Keyword kWidthUnits[] = {
    {"", kBorderWidthNumber}, {"pt", kBorderWidthPoint},  {"pc", kBorderWidthPica}, {"px", kBorderWidthPixel},
    {"mm", kBorderWidthMm},   {"cm", kBorderWidthCm},     {"in", kBorderWidthInch}, {"em", kBorderWidthEm},
    {"ex", kBorderWidthEx},   {"%", kBorderWidthPercent},
};

bool IsHexDigit(char c) { return std::strchr("0123456789abcdefABCDEF", c) != nullptr && c != '\0'; }

// A pair of hexadecimal digits, read as far as it is hexadecimal.
int HexPair(const char* at)
{
    const char pair[3] = {at[0], at[1], '\0'};
    return static_cast<int>(std::strtoul(pair, nullptr, 16));
}

int32_t RedGreenBlue(const char* digits)
{
    return HexPair(digits) | HexPair(digits + 2) << 8 | HexPair(digits + 4) << 16;
}

}  // namespace

int CHtmlStyleBorder::get__Number(const char* text, double& number)
{
    number = 0;
    if (text == nullptr || *text == '\0') {
        return 0;
    }
    char* end = nullptr;
    number = std::strtod(text, &end);
    if (end == text) {
        return -1;
    }
    for (const Keyword& unit : kWidthUnits) {
        if (strcasecmp(end, unit.name) == 0) {
            return unit.code;
        }
    }
    return -1;
}

int CHtmlStyleBorder::get_BorderWidth(const char* text, double& number)
{
    if (text != nullptr) {
        static constexpr Keyword kKeywords[] = {
            {"thin", kBorderWidthThin}, {"medium", kBorderWidthMedium}, {"thick", kBorderWidthThick}};
        for (const Keyword& keyword : kKeywords) {
            if (strcasecmp(text, keyword.name) == 0) {
                number = 0;
                return keyword.code;
            }
        }
    }
    return get__Number(text, number);
}

int CHtmlStyleBorder::get_BorderStyle(const char* text)
{
    for (const Keyword& style : kBorderStyles) {
        if (text != nullptr && strcasecmp(text, style.name) == 0) {
            return style.code;
        }
    }
    return -1;
}

bool CHtmlStyleBorder::get__Color(const char* text, int32_t& color)
{
    const size_t n = text != nullptr ? std::strlen(text) : 0;
    if (n == 0) {
        return false;
    }
    if (n == 4 && text[0] == '#') {
        const char doubled[6] = {text[1], text[1], text[2], text[2], text[3], text[3]};
        color = RedGreenBlue(doubled);
        return true;
    }
    if (n == 7 && text[0] == '#') {
        color = RedGreenBlue(text + 1);
        return true;
    }
    if (strcasecmp(text, "windowtext") == 0) {
        color = 0;
        return true;
    }
    if (n == 6 && std::all_of(text, text + 6, IsHexDigit)) {
        color = RedGreenBlue(text);
        return true;
    }
    const int32_t named = CHtmlObject::getNamedColor(text);
    if (named == -1) {
        return false;
    }
    color = named;
    return true;
}

int CHtmlStyleBorder::get_BorderColor(const char* text, int32_t& color)
{
    if (get__Color(text, color)) {
        return kBorderColorExplicit;
    }
    color = 0;
    return -1;
}

int CHtmlStyleBorder::LineTypeOf(int style)
{
    static constexpr int kLineTypes[24] = {0,  0,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                           -1, -1, -1, 3,  2,  1,  6,  5,  6,  6,  6,  6};
    return style >= 0 && style < 24 ? kLineTypes[style] : -1;
}

int CHtmlStyleBorder::TwipsOf(int widthKind, double width)
{
    double twips = 0;
    switch (widthKind) {
        case kBorderWidthThin: return 15;
        case kBorderWidthMedium: return 20;
        case kBorderWidthThick: return 40;
        case kBorderWidthNumber:
        case kBorderWidthPixel: twips = width * 15; break;
        case kBorderWidthPoint: twips = width * 20; break;
        case kBorderWidthPica: twips = width * 240; break;
        case kBorderWidthMm: twips = width * 1440 / 25.4; break;
        case kBorderWidthCm: twips = width * 1440 / 2.54; break;
        case kBorderWidthInch: twips = width * 1440; break;
        case kBorderWidthEm: twips = width * 240; break;
        case kBorderWidthEx: twips = width * 120; break;
        default: return -1;
    }
    return css_values::ClampedInt(twips);
}

int CHtmlStyleBorder::SideWidth(int side) const
{
    return m_style[side] < 2 ? 0 : TwipsOf(m_widthKind[side], m_width[side]);
}

bool CHtmlStyleBorder::TakeToken(const char* token, const bool sides[4])
{
    int32_t color = 0;
    double width = 0;
    const int colorKind = get_BorderColor(token, color);
    const int style = colorKind == -1 ? get_BorderStyle(token) : -1;
    const int widthKind = colorKind == -1 && style == -1 ? get_BorderWidth(token, width) : -1;
    if (colorKind == -1 && style == -1 && widthKind <= 0) {
        return false;
    }
    for (int side = 0; side < 4; ++side) {
        if (!sides[side]) {
            continue;
        }
        if (colorKind != -1) {
            m_colorKind[side] = static_cast<int16_t>(colorKind);
            m_color[side] = color;
        } else if (style != -1) {
            m_style[side] = static_cast<int16_t>(style);
        } else {
            m_widthKind[side] = static_cast<int16_t>(widthKind);
            m_width[side] = width;
        }
    }
    return true;
}

int CHtmlStyleBorder::setBorder(const char* text)
{
    m_bShorthand = 1;
    const auto tokens = css_values::Tokens(text != nullptr ? text : "", " \t\r\n");
    if (!tokens.empty() && strcasecmp(tokens[0].c_str(), "none") == 0) {
        for (int side = 0; side < 4; ++side) {
            m_colorKind[side] = kBorderColorExplicit;
            m_color[side] = -1;
            m_style[side] = kBorderStyleNone;
            m_widthKind[side] = kBorderWidthNumber;
            m_width[side] = 0;
        }
        return 1;
    }
    static constexpr bool kAll[4] = {true, true, true, true};
    int read = 0;
    for (const std::string& token : tokens) {
        if (!TakeToken(token.c_str(), kAll)) {
            break;
        }
        ++read;
    }
    return read > 0 ? 1 : 0;
}

int CHtmlStyleBorder::SetSide(int side, const char* text)
{
    bool sides[4] = {};
    sides[side] = true;
    int read = 0;
    for (const std::string& token : css_values::Tokens(text != nullptr ? text : "", " \t\r\n")) {
        if (!TakeToken(token.c_str(), sides)) {
            break;
        }
        ++read;
    }
    return read > 0 ? 1 : 0;
}

namespace {

// Reads up to four tokens with read(token, index) until one fails; the count read.
template <typename Read>
int ReadFour(const char* text, Read read)
{
    int n = 0;
    for (const std::string& token : css_values::Tokens(text != nullptr ? text : "", " \t\r\n")) {
        if (n == 4 || !read(token.c_str(), n)) {
            break;
        }
        ++n;
    }
    return n;
}

}  // namespace

int CHtmlStyleBorder::setBorderColor(const char* text)
{
    int32_t colors[4] = {};
    const int n = ReadFour(text, [&](const char* token, int i) { return get_BorderColor(token, colors[i]) != -1; });
    for (int side = 0; n > 0 && side < 4; ++side) {
        m_colorKind[side] = kBorderColorExplicit;
        m_color[side] = colors[css_values::SideSpread(n)[side]];
    }
    return n > 0 ? 1 : 0;
}

int CHtmlStyleBorder::setBorderStyle(const char* text)
{
    int styles[4] = {};
    const int n = ReadFour(text, [&](const char* token, int i) { return (styles[i] = get_BorderStyle(token)) != -1; });
    for (int side = 0; n > 0 && side < 4; ++side) {
        m_style[side] = static_cast<int16_t>(styles[css_values::SideSpread(n)[side]]);
    }
    return n > 0 ? 1 : 0;
}

int CHtmlStyleBorder::setBorderWidth(const char* text)
{
    int kinds[4] = {};
    double widths[4] = {};
    const int n =
        ReadFour(text, [&](const char* token, int i) { return (kinds[i] = get_BorderWidth(token, widths[i])) > 0; });
    for (int side = 0; n > 0 && side < 4; ++side) {
        const int from = css_values::SideSpread(n)[side];
        m_widthKind[side] = static_cast<int16_t>(kinds[from]);
        m_width[side] = widths[from];
    }
    return n > 0 ? 1 : 0;
}

int CHtmlStyleBorder::SetSideColor(int side, const char* text)
{
    int32_t color = 0;
    if (get_BorderColor(text, color) == -1) {
        return 0;
    }
    m_colorKind[side] = kBorderColorExplicit;
    m_color[side] = color;
    return 1;
}

int CHtmlStyleBorder::SetSideStyle(int side, const char* text)
{
    const int style = get_BorderStyle(text);
    if (style == -1) {
        return 0;
    }
    m_style[side] = static_cast<int16_t>(style);
    return 1;
}

int CHtmlStyleBorder::SetSideWidth(int side, const char* text)
{
    double width = 0;
    const int kind = get__Number(text, width);
    if (kind <= 0) {
        return 0;
    }
    m_widthKind[side] = static_cast<int16_t>(kind);
    m_width[side] = width;
    return 1;
}

CHtmlStyleBorder& CHtmlStyleBorder::Update(const CHtmlStyleBorder& other, bool force)
{
    m_bShorthand = other.m_bShorthand;
    for (int side = 0; side < 4; ++side) {
        if (other.m_colorKind[side] != kBorderUnset && (force || m_colorKind[side] == kBorderUnset)) {
            m_colorKind[side] = other.m_colorKind[side];
            m_color[side] = other.m_color[side];
        }
        if (other.m_style[side] != kBorderUnset && (force || m_style[side] == kBorderUnset)) {
            m_style[side] = other.m_style[side];
        }
        if (other.m_widthKind[side] != kBorderUnset && (force || m_widthKind[side] == kBorderUnset)) {
            m_widthKind[side] = other.m_widthKind[side];
            m_width[side] = other.m_width[side];
        }
    }
    return *this;
}

int CHtmlStyleBorder::IsEmpty() const
{
    for (int side = 0; side < 4; ++side) {
        if (m_colorKind[side] != kBorderUnset || m_style[side] != kBorderUnset || m_widthKind[side] != kBorderUnset) {
            return 0;
        }
    }
    return 1;
}

CHtmlStyleBorderArray::~CHtmlStyleBorderArray()
{
    for (int i = 0; i < GetSize(); ++i) {
        delete GetAt(i);
    }
}

CHtmlStyleBorder* CHtmlStyleBorderArray::GetAt(int index) const
{
    return static_cast<CHtmlStyleBorder*>(CHPtrArray::GetAt(index));
}

int CHtmlStyleBorderArray::Find(const char* name) const
{
    CHString wanted = name != nullptr ? name : "";
    wanted.TrimLeft();
    wanted.TrimRight();
    if (wanted.IsEmpty()) {
        return -1;
    }
    for (int i = 0; i < GetSize(); ++i) {
        if (GetAt(i)->m_name.CompareNoCase(wanted) == 0) {
            return i;
        }
    }
    return -1;
}

int CHtmlStyleBorderArray::Add(CHtmlStyleBorder* border)
{
    if (border == nullptr || border->m_name.IsEmpty()) {
        return -1;
    }
    const int present = Find(border->m_name);
    if (present >= 0) {
        GetAt(present)->Update(*border, true);
        return -1;
    }
    return CHPtrArray::Add(border);
}
