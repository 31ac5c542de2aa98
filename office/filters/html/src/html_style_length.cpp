// CSS lengths read into twips and into stored lengths.
#include "html/html_style_length.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "html/html_object.h"
#include "html/html_style_border.h"
#include "html_chars.h"
#include "html_style_values.h"
#include "wordproc/app_static.h"

namespace {

using css_values::ClampedInt;

double Whole(double number) { return std::trunc(number); }

// Twips of a length by its last two characters, the units both length readers share;
// false for a text without one of them.
bool UnitTwips(const std::string& value, int& twips)
{
    if (value.size() < 2) {
        return false;
    }
    const char* unit = value.c_str() + value.size() - 2;
    const double number = std::strtod(value.substr(0, value.size() - 2).c_str(), nullptr);
    if (strcasecmp(unit, "px") == 0) {
        twips = ClampedInt(Whole(number) * 15);
    } else if (strcasecmp(unit, "pt") == 0) {
        twips = ClampedInt(Whole(number) * 20);
    } else if (strcasecmp(unit, "pc") == 0) {
        twips = ClampedInt(Whole(number * 12) * 20);
    } else if (strcasecmp(unit, "mm") == 0) {
        twips = ClampedInt(number * 1440 / 25.4);
    } else if (strcasecmp(unit, "cm") == 0) {
        twips = ClampedInt(number * 1440 / 2.54);
    } else if (strcasecmp(unit, "in") == 0) {
        twips = ClampedInt(number * 1440);
    } else if (strcasecmp(unit, "em") == 0) {
        twips = ClampedInt(number * 240);
    } else if (strcasecmp(unit, "ex") == 0) {
        twips = ClampedInt(number * 120);
    } else {
        return false;
    }
    return true;
}

struct SizeKeyword {
    const char* name;
    int twips;
};
constexpr SizeKeyword kFontSizeKeywords[] = {
    {"xx-small", 160}, {"x-small", 200}, {"small", 240},    {"medium", 280},
    {"large", 360},    {"x-large", 480}, {"xx-large", 720},
};

}  // namespace

int CHtmlStyleSheet::getLength(const char* text)
{
    const std::string value = text != nullptr ? text : "";
    int twips = 0;
    if (UnitTwips(value, twips)) {
        return twips;
    }
    return ClampedInt(Whole(std::strtod(value.c_str(), nullptr)) * 15);
}

int CHtmlStyleSheet::getVMLLength(const char* text, int property, const CHtmlVMLSpace* group)
{
    const std::string value = text != nullptr ? text : "";
    const std::string unit = value.size() >= 2 ? value.substr(value.size() - 2) : "";
    int twips = 0;
    if (strcasecmp(unit.c_str(), "em") != 0 && strcasecmp(unit.c_str(), "ex") != 0 && UnitTwips(value, twips)) {
        return twips;
    }
    const double number = std::strtod(value.c_str(), nullptr);
    // Declaration property ids of the lengths a group's space converts.
    enum : int {
        kHeightId = 31,
        kLeftId = 32,
        kMarginId = 35,
        kMarginLeftId = 37,
        kMarginTopId = 39,
        kTopId = 50,
        kWidthId = 55
    };
    const bool across = property == kMarginLeftId || property == kWidthId || property == kLeftId;
    const bool down = property == kMarginTopId || property == kHeightId || property == kTopId;
    if (group == nullptr || (across && group->sizeX == 0) || (down && group->sizeY == 0)) {
        return ClampedInt(Whole(number) * 15);
    }
    const double width = group->right - group->left;
    const double height = group->bottom - group->top;
    switch (property) {
        case kMarginLeftId:
        case kWidthId: return ClampedInt(Whole(width * number / group->sizeX));
        case kMarginTopId:
        case kHeightId: return ClampedInt(Whole(height * number / group->sizeY));
        case kLeftId: return ClampedInt(Whole(group->left + width * (number - group->originX) / group->sizeX));
        case kTopId: return ClampedInt(Whole(group->top + height * (number - group->originY) / group->sizeY));
        case kMarginId: return 0;
        default: return ClampedInt(Whole(number) * 15);
    }
}

int CHtmlStyleSheet::getLengthOfFont(const char* text)
{
    const std::string value = text != nullptr ? text : "";
    for (const SizeKeyword& keyword : kFontSizeKeywords) {
        if (strcasecmp(value.c_str(), keyword.name) == 0) {
            return keyword.twips;
        }
    }
    if (!value.empty() && value.back() == '%') {
        return ClampedInt(Whole(std::strtod(value.c_str(), nullptr) * 0.16) * 15);
    }
    int unitTwips = 0;
    if (UnitTwips(value, unitTwips)) {
        return unitTwips;
    }
    const int twips = ClampedInt(Whole(std::strtod(value.c_str(), nullptr)) * 15);
    return twips < 1 ? AppStatic().htmlDefaultFontPoints * 20 : twips;
}

double CHtmlStyleSheet::getValueUnit(const char* text, bool& hasNumber, int& unit, bool& exact)
{
    std::string value = html_chars::Trimmed(text != nullptr ? text : "");
    hasNumber = false;
    exact = false;
    if (value.empty()) {
        unit = kCssUnitNone;
        return 0;
    }
    const bool negative = value[0] == '-';
    if (negative) {
        value.erase(0, 1);
    }
    if (value.size() >= 2 && value[0] == '.' && html_chars::IsDigit(static_cast<unsigned char>(value[1]))) {
        value.insert(0, "0");
    }
    double number = 0;
    std::string rest = value;
    if (!value.empty() && html_chars::IsDigit(static_cast<unsigned char>(value[0]))) {
        hasNumber = true;
        char* end = nullptr;
        number = std::strtod(value.c_str(), &end);
        rest = html_chars::Trimmed(end);
    }
    if (rest.empty()) {
        unit = hasNumber ? kCssUnitNumber : kCssUnitOther;
        exact = hasNumber;
        return negative ? -number : number;
    }
    static const char* const kUnits[] = {"pt", "pc", "px", "mm", "cm", "in", "em", "ex"};
    unit = kCssUnitOther;
    for (int i = 0; i < 8; ++i) {
        if (strncasecmp(rest.c_str(), kUnits[i], 2) == 0) {
            unit = kCssUnitPoint + i;
            exact = rest.size() == 2;
        }
    }
    if (unit == kCssUnitOther && rest[0] == '%') {
        unit = kCssUnitPercent;
        exact = rest.size() == 1;
    }
    return negative ? -number : number;
}

int CHtmlStyleSheet::getTwipFromUnit(double number, int unit)
{
    if (number == 0) {
        return 0;
    }
    switch (unit) {
        case kCssUnitPoint: return ClampedInt(number * 20);
        case kCssUnitPica:
        case kCssUnitEm: return ClampedInt(number * 240);
        case kCssUnitMillimetre: return ClampedInt(number * 1440 / 25.4);
        case kCssUnitCentimetre: return ClampedInt(number * 1440 / 2.54);
        case kCssUnitInch: return ClampedInt(number * 1440);
        case kCssUnitEx: return ClampedInt(number * 120);
        default: return ClampedInt(number * 15);
    }
}

int CHtmlStyleSheet::isLineTypeString(const char* text)
{
    static const char* const kLineTypes[] = {"none",   "dotted", "dashed", "solid", "double",
                                             "groove", "ridge",  "inset",  "outset"};
    for (const char* name : kLineTypes) {
        if (text != nullptr && strcasecmp(text, name) == 0) {
            return 1;
        }
    }
    return 0;
}

int CHtmlStyleSheet::getBorderNewLineType(const char* text)
{
    const int style = CHtmlStyleBorder::get_BorderStyle(text);
    const int lineType =
        style == kBorderStyleHidden || style == kBorderStyleDotDotDash ? 0 : CHtmlStyleBorder::LineTypeOf(style);
    return CHtmlObject::getNewLineType(lineType < 0 ? 0 : lineType);
}

int CHtmlStyleLength::Set(const char* text)
{
    double number = 0;
    const int kind = CHtmlStyleBorder::get__Number(text, number);
    struct Factor {
        int widthKind;
        int8_t kind;
        double factor;
    };
    static constexpr Factor kFactors[] = {
        {kBorderWidthNumber, kStyleLengthPixels, 1}, {kBorderWidthPoint, kStyleLengthTwips, 20},
        {kBorderWidthPica, kStyleLengthTwips, 240},  {kBorderWidthPixel, kStyleLengthTwips, 15},
        {kBorderWidthMm, kStyleLengthTwips, 56.69},  {kBorderWidthCm, kStyleLengthTwips, 566.9},
        {kBorderWidthInch, kStyleLengthTwips, 1440}, {kBorderWidthEm, kStyleLengthFontSize, 1},
        {kBorderWidthEx, kStyleLengthFontSize, 0.5}, {kBorderWidthPercent, kStyleLengthPercent, 1},
    };
    for (const Factor& f : kFactors) {
        if (f.widthKind == kind) {
            m_kind = f.kind;
            m_value = number * f.factor;
            return m_kind;
        }
    }
    m_kind = kStyleLengthUnset;
    m_value = 0;
    return m_kind;
}

int CHtmlStyleLength::GetIntLength(int base) const
{
    switch (m_kind) {
        case kStyleLengthPixels: return CHtmlObject::doubleToInt(m_value * 15);
        case kStyleLengthTwips: return CHtmlObject::doubleToInt(m_value);
        case kStyleLengthPercent: return m_value >= 0 ? CHtmlObject::doubleToInt(-m_value) : 0;
        case kStyleLengthFontSize: return CHtmlObject::doubleToInt(base * m_value);
        default: return 0;
    }
}

int CHtmlStyleLength4::Set(const char* text)
{
    CHtmlStyleLength read[4];
    int n = 0;
    for (const std::string& token : css_values::Tokens(text != nullptr ? text : "", " ")) {
        if (n == 4 || read[n].Set(token.c_str()) == kStyleLengthUnset) {
            break;
        }
        ++n;
    }
    if (n == 0) {
        return 0;
    }
    const int* order = css_values::SideSpread(n);
    for (int side = 0; side < 4; ++side) {
        m_side[side] = read[order[side]];
    }
    return n;
}
