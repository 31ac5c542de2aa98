// The CSS property record: declarations read by property, values resolved through the
// parent record, and the cascade between records.
#include "html/html_style_ext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "html/html_style_border.h"
#include "html_chars.h"
#include "html_style_values.h"
#include "wordproc/font_table.h"

namespace {

struct PropertyName {
    const char* name;
    int id;
};
constexpr PropertyName kPropertyNames[] = {
    {"background", kCssBackground},
    {"background-attachment", kCssBackgroundAttachment},
    {"background-color", kCssBackgroundColor},
    {"background-image", kCssBackgroundImage},
    {"background-position", kCssBackgroundPosition},
    {"background-repeat", kCssBackgroundRepeat},
    {"border", kCssBorder},
    {"border-bottom", kCssBorderBottom},
    {"border-bottom-color", kCssBorderBottomColor},
    {"border-bottom-style", kCssBorderBottomStyle},
    {"border-bottom-width", kCssBorderBottomWidth},
    {"border-collapse", kCssBorderCollapse},
    {"border-color", kCssBorderColor},
    {"border-left", kCssBorderLeft},
    {"border-left-color", kCssBorderLeftColor},
    {"border-left-style", kCssBorderLeftStyle},
    {"border-left-width", kCssBorderLeftWidth},
    {"border-right", kCssBorderRight},
    {"border-right-color", kCssBorderRightColor},
    {"border-right-style", kCssBorderRightStyle},
    {"border-right-width", kCssBorderRightWidth},
    {"border-spacing", kCssBorderSpacing},
    {"border-style", kCssBorderStyle},
    {"border-top", kCssBorderTop},
    {"border-top-color", kCssBorderTopColor},
    {"border-top-style", kCssBorderTopStyle},
    {"border-top-width", kCssBorderTopWidth},
    {"border-width", kCssBorderWidth},
    {"bottom", kCssBottom},
    {"caption-side", kCssCaptionSide},
    {"clear", kCssClear},
    {"clip", kCssClip},
    {"color", kCssColor},
    {"content", kCssContent},
    {"counter-increment", kCssCounterIncrement},
    {"counter-reset", kCssCounterReset},
    {"cursor", kCssCursor},
    {"direction", kCssDirection},
    {"display", kCssDisplay},
    {"empty-cells", kCssEmptyCells},
    {"float", kCssFloat},
    {"font", kCssFont},
    {"font-family", kCssFontFamily},
    {"font-size", kCssFontSize},
    {"font-size-adjust", kCssFontSizeAdjust},
    {"font-stretch", kCssFontStretch},
    {"font-style", kCssFontStyle},
    {"font-variant", kCssFontVariant},
    {"font-weight", kCssFontWeight},
    {"height", kCssHeight},
    {"left", kCssLeft},
    {"letter-spacing", kCssLetterSpacing},
    {"line-height", kCssLineHeight},
    {"list-style", kCssListStyle},
    {"list-style-image", kCssListStyleImage},
    {"list-style-position", kCssListStylePosition},
    {"list-style-type", kCssListStyleType},
    {"margin", kCssMargin},
    {"margin-bottom", kCssMarginBottom},
    {"margin-left", kCssMarginLeft},
    {"margin-right", kCssMarginRight},
    {"margin-top", kCssMarginTop},
    {"marker-offset", kCssMarkerOffset},
    {"marks", kCssMarks},
    {"max-height", kCssMaxHeight},
    {"max-width", kCssMaxWidth},
    {"min-height", kCssMinHeight},
    {"min-width", kCssMinWidth},
    {"orphans", kCssOrphans},
    {"outline", kCssOutline},
    {"outline-color", kCssOutlineColor},
    {"outline-style", kCssOutlineStyle},
    {"outline-width", kCssOutlineWidth},
    {"overflow", kCssOverflow},
    {"padding", kCssPadding},
    {"padding-bottom", kCssPaddingBottom},
    {"padding-left", kCssPaddingLeft},
    {"padding-right", kCssPaddingRight},
    {"padding-top", kCssPaddingTop},
    {"page", kCssPage},
    {"page-break-after", kCssPageBreakAfter},
    {"page-break-before", kCssPageBreakBefore},
    {"page-break-inside", kCssPageBreakInside},
    {"position", kCssPosition},
    {"quotes", kCssQuotes},
    {"right", kCssRight},
    {"size", kCssSize},
    {"table-layout", kCssTableLayout},
    {"text-align", kCssTextAlign},
    {"text-decoration", kCssTextDecoration},
    {"text-indent", kCssTextIndent},
    {"text-shadow", kCssTextShadow},
    {"text-transform", kCssTextTransform},
    {"top", kCssTop},
    {"unicode-bidi", kCssUnicodeBidi},
    {"vertical-align", kCssVerticalAlign},
    {"visibility", kCssVisibility},
    {"white-space", kCssWhiteSpace},
    {"widows", kCssWidows},
    {"width", kCssWidth},
    {"word-spacing", kCssWordSpacing},
    {"z-index", kCssZIndex},
};

struct KindName {
    const char* name;
    int16_t kind;
};
// Keywords and their kind codes; "middle" and "adjust" have their text-align meaning apart.
constexpr KindName kKeywords[] = {
    {"none", 1},
    {"collapse", 13},
    {"separate", 14},
    {"top", 15},
    {"bottom", 16},
    {"left", 17},
    {"right", 18},
    {"auto", 19},
    {"both", 20},
    {"ltr", 21},
    {"rtl", 22},
    {"inline", 23},
    {"block", 24},
    {"show", 25},
    {"hide", 26},
    {"normal", 27},
    {"static", 28},
    {"relative", 29},
    {"absolute", 30},
    {"fixed", 31},
    {"center", 32},
    {"justify", 33},
    {"capitalize", 35},
    {"uppercase", 36},
    {"lowercase", 37},
    {"baseline", 38},
    {"sub", 39},
    {"super", 40},
    {"text-top", 41},
    {"middle", 42},
    {"text-bottom", 43},
    {"visible", 44},
    {"hidden", 45},
    {"pre", 46},
    {"nowrap", 47},
    {"dotted", 48},
    {"dashed", 49},
    {"solid", 50},
    {"double", 51},
    {"groove", 52},
    {"ridge", 53},
    {"inset", 54},
    {"outset", 55},
    {"dot-dot-dash", 56},
    {"thin", 57},
    {"medium", 58},
    {"thick", 59},
    {"xx-small", 60},
    {"x-small", 61},
    {"small", 62},
    {"large", 63},
    {"x-large", 64},
    {"xx-large", 65},
    {"larger", 66},
    {"smaller", 67},
    {"wider", 68},
    {"narrower", 69},
    {"ultra-condensed", 70},
    {"extra-condensed", 71},
    {"condensed", 72},
    {"semi-condensed", 73},
    {"semi-expanded", 74},
    {"expanded", 75},
    {"extra-expanded", 76},
    {"ultra-expanded", 77},
    {"small-caps", 78},
    {"italic", 79},
    {"oblique", 80},
    {"bold", 81},
    {"bolder", 82},
    {"lighter", 83},
    {"100", 84},
    {"200", 85},
    {"300", 86},
    {"400", 87},
    {"500", 88},
    {"600", 89},
    {"700", 90},
    {"800", 91},
    {"900", 92},
    {"disc", 93},
    {"circle", 94},
    {"square", 95},
    {"decimal", 96},
    {"decimal-leading-zero", 97},
    {"lower-roman", 98},
    {"upper-roman", 99},
    {"lower-greek", 100},
    {"lower-alpha", 101},
    {"lower-latin", 102},
    {"upper-alpha", 103},
    {"upper-latin", 104},
    {"hebrew", 105},
    {"armenian", 106},
    {"georgian", 107},
    {"cjk-ideographic", 108},
    {"hiragana", 109},
    {"katakana", 110},
    {"hiragana-iroha", 111},
    {"katakana-iroha", 112},
    {"inside", 114},
    {"outside", 115},
    {"invert", 116},
    {"transparent", 117},
    {"repeat", 118},
    {"repeat-x", 119},
    {"repeat-y", 120},
    {"no-repeat", 121},
    {"scroll", 122},
};

int KeywordKind(const std::string& text)
{
    for (const KindName& k : kKeywords) {
        if (strcasecmp(text.c_str(), k.name) == 0) {
            return k.kind;
        }
    }
    return -1;
}

// The kind of a keyword among those a property allows, or -1.
int Keyword(const std::string& text, std::initializer_list<int> allowed)
{
    const int kind = KeywordKind(text);
    return std::find(allowed.begin(), allowed.end(), kind) != allowed.end() ? kind : -1;
}

bool Range(int kind, int low, int high) { return kind >= low && kind <= high; }

std::vector<std::string> Blanks(const std::string& text) { return css_values::Tokens(text, " \t\r\n"); }

bool IsInherit(const std::string& text) { return strcasecmp(text.c_str(), "inherit") == 0; }

constexpr int kAllSides[] = {kCssBorderTopColor, kCssBorderRightColor, kCssBorderBottomColor, kCssBorderLeftColor};
// Colour, style and width ids of a side, in the order top, right, bottom, left.
constexpr int kSideColor[] = {kCssBorderTopColor, kCssBorderRightColor, kCssBorderBottomColor, kCssBorderLeftColor};
constexpr int kSideStyle[] = {kCssBorderTopStyle, kCssBorderRightStyle, kCssBorderBottomStyle, kCssBorderLeftStyle};
constexpr int kSideWidth[] = {kCssBorderTopWidth, kCssBorderRightWidth, kCssBorderBottomWidth, kCssBorderLeftWidth};
constexpr int kMargins[] = {kCssMarginTop, kCssMarginRight, kCssMarginBottom, kCssMarginLeft};
constexpr int kPaddings[] = {kCssPaddingTop, kCssPaddingRight, kCssPaddingBottom, kCssPaddingLeft};

}  // namespace

int CHtmlStyleProperty::GetHtmlStylePropertyId(const char* name)
{
    if (name == nullptr) {
        return kCssNoProperty;
    }
    if (std::strcmp(name, "mso-hansi-font-family") == 0) {
        return kCssFontFamily;
    }
    const auto* end = std::end(kPropertyNames);
    const auto* found =
        std::lower_bound(std::begin(kPropertyNames), end, name,
                         [](const PropertyName& p, const char* n) { return std::strcmp(p.name, n) < 0; });
    return found != end && std::strcmp(found->name, name) == 0 ? found->id : kCssNoProperty;
}

bool CHtmlStyleProperty::IsAutoInheritProperty(int id)
{
    static constexpr int kInherited[] = {
        kCssBorderCollapse, kCssBorderSpacing, kCssCaptionSide,   kCssColor,           kCssCursor,
        kCssDirection,      kCssEmptyCells,    kCssFont,          kCssFontFamily,      kCssFontSize,
        kCssFontSizeAdjust, kCssFontStretch,   kCssFontStyle,     kCssFontVariant,     kCssFontWeight,
        kCssLetterSpacing,  kCssLineHeight,    kCssListStyle,     kCssListStyleImage,  kCssListStylePosition,
        kCssListStyleType,  kCssOrphans,       kCssPage,          kCssPageBreakInside, kCssQuotes,
        kCssTextAlign,      kCssTextIndent,    kCssTextTransform, kCssWhiteSpace,      kCssWidows,
        kCssWordSpacing,
    };
    return std::find(std::begin(kInherited), std::end(kInherited), id) != std::end(kInherited);
}

void CHtmlStyleExt::init()
{
    std::fill(std::begin(m_bSet), std::end(m_bSet), 0);
    std::fill(std::begin(m_nKind), std::end(m_nKind), 0);
    std::fill(std::begin(m_dValue), std::end(m_dValue), 0.0);
    m_styleText = "";
    m_nTextDecoration = 0;
    m_fontFamilies.clear();
    m_backgroundImage.clear();
    m_listStyleImage.clear();
    m_pParent = nullptr;
    struct Initial {
        std::initializer_list<int> ids;
        int16_t kind;
    };
    const Initial initials[] = {
        {{kCssBackgroundAttachment}, 122},
        {{kCssBackgroundColor, kCssBorderTopColor, kCssBorderRightColor, kCssBorderBottomColor, kCssBorderLeftColor},
         117},
        {{kCssBackgroundImage, kCssBorderTopStyle, kCssBorderRightStyle, kCssBorderBottomStyle, kCssBorderLeftStyle,
          kCssClear, kCssCounterIncrement, kCssCounterReset, kCssFloat, kCssFontSizeAdjust, kCssListStyleImage,
          kCssMarks, kCssMaxHeight, kCssMaxWidth, kCssOutlineStyle, kCssTextDecoration, kCssTextShadow,
          kCssTextTransform},
         kCssNone},
        {{kCssBackgroundPosition}, kCssPercent},
        {{kCssBackgroundRepeat}, 118},
        {{kCssBorderTopWidth, kCssBorderRightWidth, kCssBorderBottomWidth, kCssBorderLeftWidth, kCssOutlineWidth},
         kCssMedium},
        {{kCssBorderCollapse}, 13},
        {{kCssBorderSpacing, kCssMarginTop, kCssMarginRight, kCssMarginBottom, kCssMarginLeft, kCssMinHeight,
          kCssOrphans, kCssPaddingTop, kCssPaddingRight, kCssPaddingBottom, kCssPaddingLeft, kCssTextIndent,
          kCssWidows},
         kCssNumber},
        {{kCssBottom, kCssClip, kCssCursor, kCssHeight, kCssLeft, kCssMarkerOffset, kCssPage, kCssPageBreakAfter,
          kCssPageBreakBefore, kCssPageBreakInside, kCssRight, kCssSize, kCssTableLayout, kCssTop, kCssWidth,
          kCssZIndex},
         kCssAuto},
        {{kCssCaptionSide}, 15},
        {{kCssColor}, kCssColorValue},
        {{kCssContent}, kCssInitialContent},
        {{kCssDirection}, 21},
        {{kCssDisplay}, 23},
        {{kCssEmptyCells}, 25},
        {{kCssFontFamily}, kCssFamilyList},
        {{kCssFontSize}, 62},
        {{kCssFontStretch, kCssFontStyle, kCssFontVariant, kCssFontWeight, kCssLetterSpacing, kCssLineHeight,
          kCssUnicodeBidi, kCssWhiteSpace, kCssWordSpacing},
         kCssNormal},
        {{kCssListStylePosition}, kCssInitialListPosition},
        {{kCssListStyleType}, 93},
        {{kCssOutlineColor}, 116},
        {{kCssOverflow}, 44},
        {{kCssPosition}, 28},
        {{kCssVerticalAlign}, 38},
    };
    for (const Initial& initial : initials) {
        for (int id : initial.ids) {
            m_nKind[id] = initial.kind;
        }
    }
    for (int id : kSideWidth) {
        m_dValue[id] = 1.0;
    }
    m_dValue[kCssWidows] = 2.0;
}

int CHtmlStyleExt::SetStyleValue(const char* text)
{
    m_styleText = text != nullptr ? text : "";
    std::string lower = text != nullptr ? text : "";
    for (char& c : lower) {
        c = static_cast<char>(html_chars::Lower(static_cast<unsigned char>(c)));
    }
    // Cut in one pass: a text of megabytes costs no walk per field.
    size_t at = 0;
    while (at <= lower.size()) {
        size_t end = lower.find(';', at);
        end = end == std::string::npos ? lower.size() : end;
        const std::string field = lower.substr(at, end - at);
        at = end + 1;
        const size_t colon = field.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string name = html_chars::Trimmed(field.substr(0, colon));
        const std::string value = html_chars::Trimmed(field.substr(colon + 1));
        const int id = CHtmlStyleProperty::GetHtmlStylePropertyId(name.c_str());
        if (name.empty() || value.empty() || id == kCssNoProperty) {
            continue;
        }
        SetProperty(id, value.c_str());
    }
    return 1;
}

void CHtmlStyleExt::Store(int id, int kind, double value)
{
    m_nKind[id] = static_cast<int16_t>(kind);
    m_dValue[id] = value;
    m_bSet[id] = 1;
}

int CHtmlStyleExt::SetProperty(int id, const char* value)
{
    const std::string text = html_chars::Trimmed(value != nullptr ? value : "");
    switch (id) {
        case kCssBackground: return SetBackgroundShorthand(text);
        case kCssBorder: return SetBorderShorthand(nullptr, 4, text);
        case kCssBorderTop:
        case kCssBorderRight:
        case kCssBorderBottom:
        case kCssBorderLeft: {
            static constexpr int kSideOf[] = {kSideTop, kSideRight, kSideBottom, kSideLeft};
            const int side = id == kCssBorderTop ? 0 : id == kCssBorderRight ? 1 : id == kCssBorderBottom ? 2 : 3;
            return SetBorderShorthand(&kSideOf[side], 1, text);
        }
        case kCssBorderColor: return SetBox(kSideColor, text);
        case kCssBorderStyle: return SetBox(kSideStyle, text);
        case kCssBorderWidth: return SetBox(kSideWidth, text);
        case kCssMargin: return SetBox(kMargins, text);
        case kCssPadding: return SetBox(kPaddings, text);
        case kCssOutline: return SetOutline(text);
        case kCssListStyle: return SetListStyle(text);
        case kCssFont: return SetFont(text);
        case kCssTextDecoration: return SetTextDecoration(text);
        case kCssFontFamily: return SetFontFamily(text);
        default: return SetOne(id, text);
    }
}

// One value of one property through the property's reader; inherit everywhere.
int CHtmlStyleExt::SetOne(int id, const std::string& text)
{
    if (IsInherit(text)) {
        Store(id, kCssInherit, 0);
        return 1;
    }
    double value = 0;
    int kind = -1;
    std::string uri;
    switch (id) {
        case kCssBackgroundAttachment: kind = get_BackgroundAttachment(text, value); break;
        case kCssBackgroundColor: kind = get_BackgroundColor(text, value); break;
        case kCssBackgroundImage:
        case kCssListStyleImage:
            kind = get_BackgroundImage(text, uri);
            if (kind != -1) {
                (id == kCssBackgroundImage ? m_backgroundImage : m_listStyleImage) = uri;
            }
            break;
        case kCssBackgroundRepeat: kind = get_BackgroundRepeat(text, value); break;
        case kCssBorderTopColor:
        case kCssBorderRightColor:
        case kCssBorderBottomColor:
        case kCssBorderLeftColor: kind = get_BorderColor(text, value); break;
        case kCssBorderTopStyle:
        case kCssBorderRightStyle:
        case kCssBorderBottomStyle:
        case kCssBorderLeftStyle: kind = get_BorderStyle(text, value); break;
        case kCssBorderTopWidth:
        case kCssBorderRightWidth:
        case kCssBorderBottomWidth:
        case kCssBorderLeftWidth: kind = get_Number(text, value); break;
        case kCssBorderCollapse: kind = get_BorderCollapse(text, value); break;
        case kCssCaptionSide: kind = Keyword(text, {15, 16, 17, 18}); break;
        case kCssClear: kind = Keyword(text, {1, 17, 18, 20}); break;
        case kCssClip:
        case kCssCursor: kind = Keyword(text, {19}); break;
        case kCssColor: kind = get_Color(text, value); break;
        case kCssCounterIncrement:
        case kCssCounterReset: kind = Keyword(text, {1}); break;
        case kCssDirection: kind = Keyword(text, {21, 22}); break;
        case kCssDisplay: kind = Keyword(text, {1, 23, 24}); break;
        case kCssEmptyCells: kind = Keyword(text, {25, 26}); break;
        case kCssFloat: kind = Keyword(text, {17, 18, 1}); break;
        case kCssFontSize: kind = get_FontSize(text, value); break;
        case kCssFontStretch: kind = get_FontStretch(text, value); break;
        case kCssFontStyle: kind = get_FontStyle(text, value); break;
        case kCssFontVariant: kind = get_FontVariant(text, value); break;
        case kCssFontWeight: kind = get_FontWeight(text, value); break;
        case kCssBottom:
        case kCssTop:
        case kCssLeft:
        case kCssRight:
        case kCssHeight:
        case kCssWidth:
        case kCssMarkerOffset:
            kind = Keyword(text, {19});
            kind = kind != -1 ? kind : get_Number(text, value);
            break;
        case kCssLetterSpacing:
        case kCssWordSpacing:
            kind = Keyword(text, {27});
            kind = kind != -1 ? kind : get_Number(text, value);
            break;
        case kCssLineHeight: kind = get_LineHeight(text, value); break;
        case kCssListStylePosition: kind = get_ListStylePosition(text, value); break;
        case kCssListStyleType: kind = get_ListStyleType(text, value); break;
        case kCssMarginTop:
        case kCssMarginRight:
        case kCssMarginBottom:
        case kCssMarginLeft: kind = get_MarginWidth(text, value); break;
        case kCssPaddingTop:
        case kCssPaddingRight:
        case kCssPaddingBottom:
        case kCssPaddingLeft: kind = get_PaddingWidth(text, value); break;
        case kCssOutlineColor: kind = get_OutlineColor(text, value); break;
        case kCssOutlineStyle: kind = get_OutlineStyle(text, value); break;
        case kCssOutlineWidth: kind = get_OutlineWidth(text, value); break;
        case kCssPosition: kind = Keyword(text, {28, 29, 30, 31}); break;
        case kCssTableLayout: kind = Keyword(text, {19, 31}); break;
        case kCssTextAlign:
            kind = strcasecmp(text.c_str(), "middle") == 0   ? 32
                   : strcasecmp(text.c_str(), "adjust") == 0 ? 33
                                                             : Keyword(text, {17, 18, 32, 33});
            break;
        case kCssTextIndent: kind = get_Number(text, value); break;
        case kCssTextTransform: kind = Keyword(text, {35, 36, 37, 1}); break;
        case kCssVerticalAlign:
            kind = Keyword(text, {38, 39, 40, 15, 41, 42, 16, 43});
            kind = kind != -1 ? kind : get_Number(text, value);
            break;
        case kCssVisibility: kind = Keyword(text, {44, 45, 13}); break;
        case kCssWhiteSpace: kind = Keyword(text, {27, 46, 47}); break;
        case kCssZIndex: kind = get_Int(text, value); break;
        default: return 0;  // inherit only, or a property this record ignores
    }
    if (kind <= 0) {
        return 0;
    }
    Store(id, kind, value);
    return 1;
}

int CHtmlStyleExt::SetBox(const int ids[4], const std::string& text)
{
    const std::vector<std::string> tokens = Blanks(text);
    if (!tokens.empty() && IsInherit(tokens[0])) {
        for (int side = 0; side < 4; ++side) {
            Store(ids[side], kCssInherit, 0);
        }
        return 1;
    }
    int kinds[4] = {};
    double values[4] = {};
    int n = 0;
    for (const std::string& token : tokens) {
        if (n == 4) {
            break;
        }
        const int id = ids[0];
        int kind = -1;
        if (id == kCssBorderTopColor) {
            kind = get_BorderColor(token, values[n]);
        } else if (id == kCssBorderTopStyle) {
            kind = get_BorderStyle(token, values[n]);
        } else if (id == kCssBorderTopWidth) {
            kind = get_BorderWidth(token, values[n]);
        } else if (id == kCssMarginTop) {
            kind = get_MarginWidth(token, values[n]);
        } else {
            kind = get_PaddingWidth(token, values[n]);
        }
        if (kind <= 0) {
            break;
        }
        kinds[n++] = kind;
    }
    if (n == 0) {
        return 0;
    }
    for (int side = 0; side < 4; ++side) {
        const int from = css_values::SideSpread(n)[side];
        Store(ids[side], kinds[from], values[from]);
    }
    return 1;
}

int CHtmlStyleExt::SetBorderShorthand(const int* sides, int count, const std::string& text)
{
    static constexpr int kEvery[] = {0, 1, 2, 3};
    const int* covered = sides != nullptr ? sides : kEvery;
    const std::vector<std::string> tokens = Blanks(text);
    if (!tokens.empty() && IsInherit(tokens[0])) {
        for (int i = 0; i < count; ++i) {
            Store(kSideColor[covered[i]], kCssInherit, 0);
            Store(kSideStyle[covered[i]], kCssInherit, 0);
            Store(kSideWidth[covered[i]], kCssInherit, 0);
        }
        return 1;
    }
    int read = 0;
    for (const std::string& token : tokens) {
        double value = 0;
        const int* ids = kSideColor;
        int kind = get_BorderColor(token, value);
        if (kind <= 0) {
            ids = kSideStyle;
            kind = get_BorderStyle(token, value);
        }
        if (kind <= 0) {
            ids = kSideWidth;
            kind = get_BorderWidth(token, value);
        }
        if (kind <= 0) {
            break;
        }
        for (int i = 0; i < count; ++i) {
            Store(ids[covered[i]], kind, value);
        }
        ++read;
    }
    return read > 0 ? 1 : 0;
}

int CHtmlStyleExt::SetOutline(const std::string& text)
{
    const std::vector<std::string> tokens = Blanks(text);
    if (!tokens.empty() && IsInherit(tokens[0])) {
        for (int id : {kCssOutlineColor, kCssOutlineStyle, kCssOutlineWidth}) {
            Store(id, kCssInherit, 0);
        }
        return 1;
    }
    int read = 0;
    for (const std::string& token : tokens) {
        double value = 0;
        int kind = get_OutlineColor(token, value);
        int id = kCssOutlineColor;
        if (kind <= 0) {
            kind = get_OutlineStyle(token, value);
            id = kCssOutlineStyle;
        }
        if (kind <= 0) {
            kind = get_OutlineWidth(token, value);
            id = kCssOutlineWidth;
        }
        if (kind <= 0) {
            break;
        }
        Store(id, kind, value);
        ++read;
    }
    return read > 0 ? 1 : 0;
}

namespace {

// Walks a shorthand's text word by word, an image "url(...)" taken whole, without copying
// the rest at each step: a value of megabytes is read in one pass.
class ShorthandCursor {
public:
    explicit ShorthandCursor(const std::string& text) : text_(text) { Skip(); }
    bool AtEnd() const { return at_ >= text_.size(); }
    // The image at the cursor, taken; false when none stands there.
    bool TakeImage(std::string& uri)
    {
        if (strncasecmp(text_.c_str() + at_, "url(", 4) != 0) {
            return false;
        }
        const size_t close = text_.find(')', at_);
        if (close == std::string::npos || CHtmlStyleExt::get_Uri(text_.substr(at_, close + 1 - at_), uri) != kCssUri) {
            return false;
        }
        at_ = close + 1;
        Skip();
        return true;
    }
    std::string Word() const
    {
        const size_t end = text_.find_first_of(" \t\r\n", at_);
        return text_.substr(at_, end == std::string::npos ? std::string::npos : end - at_);
    }
    void Next()
    {
        const size_t end = text_.find_first_of(" \t\r\n", at_);
        at_ = end == std::string::npos ? text_.size() : end;
        Skip();
    }

private:
    void Skip()
    {
        const size_t next = text_.find_first_not_of(" \t\r\n", at_);
        at_ = next == std::string::npos ? text_.size() : next;
    }

    const std::string& text_;
    size_t at_ = 0;
};

// The names of a family list, in order; empty pieces dropped.
std::vector<std::string> FamilyNames(const std::string& list)
{
    std::vector<std::string> names;
    for (const std::string& piece : css_values::Tokens(list, ",")) {
        std::string name;
        if (CHtmlStyleExt::get_FontFamily(piece, name) == kCssFamilyList) {
            names.push_back(name);
        }
    }
    return names;
}

}  // namespace

int CHtmlStyleExt::SetBackgroundShorthand(const std::string& text)
{
    ShorthandCursor cursor(text);
    if (!cursor.AtEnd() && IsInherit(cursor.Word())) {
        for (int id : {kCssBackgroundColor, kCssBackgroundImage, kCssBackgroundRepeat, kCssBackgroundAttachment,
                       kCssBackgroundPosition}) {
            Store(id, kCssInherit, 0);
        }
        return 1;
    }
    int passes = 0;
    while (!cursor.AtEnd()) {
        ++passes;
        std::string uri;
        if (cursor.TakeImage(uri)) {
            m_backgroundImage = uri;
            Store(kCssBackgroundImage, kCssUri, 0);
            continue;
        }
        const std::string token = cursor.Word();
        double value = 0;
        int kind = -1;
        if (strcasecmp(token.c_str(), "none") == 0) {
            Store(kCssBackgroundImage, kCssNone, 0);
        } else if ((kind = get_BackgroundColor(token, value)) > 0) {
            Store(kCssBackgroundColor, kind, value);
        } else if ((kind = get_BackgroundAttachment(token, value)) > 0) {
            Store(kCssBackgroundAttachment, kind, value);
        } else if ((kind = get_BackgroundRepeat(token, value)) > 0) {
            Store(kCssBackgroundRepeat, kind, value);
        } else if ((kind = get_BackgroundPosition(token, value)) > 0) {
            Store(kCssBackgroundPosition, kind, value);
        } else {
            break;
        }
        cursor.Next();
    }
    return passes > 0 ? 1 : 0;
}

int CHtmlStyleExt::SetListStyle(const std::string& text)
{
    if (IsInherit(text)) {
        return SetOne(kCssListStyleType, text) | SetOne(kCssListStylePosition, text) | SetOne(kCssListStyleImage, text);
    }
    ShorthandCursor cursor(text);
    int read = 0;
    while (!cursor.AtEnd()) {
        std::string uri;
        if (cursor.TakeImage(uri)) {
            m_listStyleImage = uri;
            Store(kCssListStyleImage, kCssUri, 0);
            ++read;
            continue;
        }
        const std::string token = cursor.Word();
        double value = 0;
        int kind = get_ListStylePosition(token, value);
        if (kind > 0) {
            Store(kCssListStylePosition, kind, value);
        } else if ((kind = get_ListStyleType(token, value)) > 0) {
            Store(kCssListStyleType, kind, value);
        } else {
            break;
        }
        ++read;
        cursor.Next();
    }
    return read > 0 ? 1 : 0;
}

int CHtmlStyleExt::SetFont(const std::string& text)
{
    static constexpr int kParts[] = {kCssFontStyle, kCssFontVariant, kCssFontWeight, kCssFontSize, kCssFontFamily};
    if (IsInherit(text)) {
        for (int id : kParts) {
            Store(id, kCssInherit, 0);
        }
        return 1;
    }
    const std::vector<std::string> tokens = Blanks(text);
    size_t i = 0;
    int kinds[3] = {-1, -1, -1};  // style, variant, weight
    for (; i < tokens.size(); ++i) {
        double unused = 0;
        const int style = get_FontStyle(tokens[i], unused);
        const int variant = style > 0 ? -1 : get_FontVariant(tokens[i], unused);
        const int weight = style > 0 || variant > 0 ? -1 : get_FontWeight(tokens[i], unused);
        if (style <= 0 && variant <= 0 && weight <= 0) {
            break;
        }
        (style > 0 ? kinds[0] : variant > 0 ? kinds[1] : kinds[2]) = std::max({style, variant, weight});
    }
    if (i == tokens.size()) {
        return 0;
    }
    const std::string& token = tokens[i++];
    std::string sizeText = token, lineText;
    const size_t slash = token.find('/');
    if (slash != std::string::npos) {
        sizeText = token.substr(0, slash);
        lineText = token.substr(slash + 1);
    } else if (i < tokens.size() && tokens[i][0] == '/') {
        lineText = tokens[i].size() > 1 ? tokens[i].substr(1) : i + 1 < tokens.size() ? tokens[++i] : std::string();
        ++i;
    }
    double size = 0;
    const int sizeKind = get_FontSize(sizeText, size);
    if (sizeKind <= 0) {
        return 0;
    }
    std::string list;
    for (; i < tokens.size(); ++i) {
        list += tokens[i] + " ";
    }
    const std::vector<std::string> families = FamilyNames(list);
    if (families.empty()) {
        return 0;
    }
    for (int k = 0; k < 3; ++k) {
        if (kinds[k] > 0) {
            Store(kParts[k], kinds[k], 0);
        }
    }
    Store(kCssFontSize, sizeKind, size);
    double line = 0;
    const int lineKind = lineText.empty() ? -1 : get_LineHeight(lineText, line);
    if (lineKind > 0) {
        Store(kCssLineHeight, lineKind, line);
    }
    m_fontFamilies = families;
    Store(kCssFontFamily, kCssFamilyList, 0);
    return 1;
}

int CHtmlStyleExt::SetTextDecoration(const std::string& text)
{
    if (IsInherit(text)) {
        Store(kCssTextDecoration, kCssInherit, 0);
        return 1;
    }
    if (strcasecmp(text.c_str(), "none") == 0) {
        m_nTextDecoration = 0;
        Store(kCssTextDecoration, kCssNone, 0);
        return 1;
    }
    static constexpr struct {
        const char* name;
        uint8_t bit;
    } kBits[] = {{"underline", 1}, {"overline", 2}, {"line-through", 4}, {"blink", 8}};
    uint8_t bits = 0;
    int read = 0;
    for (const std::string& token : Blanks(text)) {
        const auto* found = std::find_if(std::begin(kBits), std::end(kBits),
                                         [&](const auto& b) { return strcasecmp(token.c_str(), b.name) == 0; });
        if (found == std::end(kBits)) {
            break;
        }
        bits = static_cast<uint8_t>(bits | found->bit);
        ++read;
    }
    if (read == 0) {
        return 0;
    }
    m_nTextDecoration = bits;
    Store(kCssTextDecoration, kCssDecorations, 0);
    return 1;
}

int CHtmlStyleExt::SetFontFamily(const std::string& text)
{
    if (IsInherit(text)) {
        Store(kCssFontFamily, kCssInherit, 0);
        return 1;
    }
    const std::vector<std::string> names = FamilyNames(text);
    if (names.empty()) {
        return 0;
    }
    m_fontFamilies.insert(m_fontFamilies.begin(), names.begin(), names.end());
    Store(kCssFontFamily, kCssFamilyList, 0);
    return 1;
}

int CHtmlStyleExt::get_Color(const std::string& text, double& value)
{
    int32_t color = 0;
    if (!CHtmlStyleBorder::get__Color(text.c_str(), color)) {
        return -1;
    }
    value = color;
    return kCssColorValue;
}

int CHtmlStyleExt::get_Number(const std::string& text, double& value)
{
    if (text.empty()) {
        return 0;
    }
    std::string number = text;
    const size_t sign = number[0] == '-' || number[0] == '+' ? 1 : 0;
    if (number.size() > sign && number[sign] == '.') {
        number.insert(sign, "0");
    }
    if (number.size() <= sign || !html_chars::IsDigit(static_cast<unsigned char>(number[sign]))) {
        return -1;
    }
    char* end = nullptr;
    value = std::strtod(number.c_str(), &end);
    static constexpr KindName kUnits[] = {{"", 3},   {"pt", 4}, {"pc", 5},  {"px", 6},  {"mm", 7},
                                          {"cm", 8}, {"in", 9}, {"em", 10}, {"ex", 11}, {"%", 12}};
    for (const KindName& unit : kUnits) {
        if (strcasecmp(end, unit.name) == 0) {
            return unit.kind;
        }
    }
    return -1;
}

int CHtmlStyleExt::get_Int(const std::string& text, double& value)
{
    const long parsed = std::strtol(text.c_str(), nullptr, 10);
    const int number = parsed > INT32_MAX ? INT32_MAX : parsed < INT32_MIN ? INT32_MIN : static_cast<int>(parsed);
    if (number == 0 && text != "0") {
        return -1;
    }
    value = number;
    return kCssNumber;
}

int CHtmlStyleExt::get_BorderStyle(const std::string& text, double&)
{
    return Keyword(text, {1, 45, 48, 49, 50, 51, 52, 53, 54, 55, 56});
}

int CHtmlStyleExt::get_BorderWidth(const std::string& text, double& value)
{
    const int keyword = Keyword(text, {57, 58, 59});
    return keyword != -1 ? keyword : get_Number(text, value);
}

int CHtmlStyleExt::get_BorderColor(const std::string& text, double& value) { return get_Color(text, value); }

int CHtmlStyleExt::get_MarginWidth(const std::string& text, double& value)
{
    const int keyword = Keyword(text, {19});
    return keyword != -1 ? keyword : get_Number(text, value);
}

int CHtmlStyleExt::get_PaddingWidth(const std::string& text, double& value) { return get_Number(text, value); }

int CHtmlStyleExt::get_FontSize(const std::string& text, double& value)
{
    const int keyword = Keyword(text, {58, 60, 61, 62, 63, 64, 65, 66, 67});
    return keyword != -1 ? keyword : get_Number(text, value);
}

int CHtmlStyleExt::get_FontStretch(const std::string& text, double&)
{
    const int kind = KeywordKind(text);
    return kind == 27 || Range(kind, 68, 77) ? kind : -1;
}

int CHtmlStyleExt::get_FontVariant(const std::string& text, double&) { return Keyword(text, {27, 78}); }

int CHtmlStyleExt::get_FontStyle(const std::string& text, double&) { return Keyword(text, {27, 79, 80}); }

int CHtmlStyleExt::get_FontWeight(const std::string& text, double&)
{
    const int kind = KeywordKind(text);
    return kind == 27 || Range(kind, 81, 92) ? kind : -1;
}

int CHtmlStyleExt::get_FontFamily(const std::string& text, std::string& name)
{
    name = html_chars::Trimmed(text);
    if (name.size() >= 2 && (name[0] == '"' || name[0] == '\'') && name.back() == name[0]) {
        name = name.substr(1, name.size() - 2);
    }
    return name.empty() ? -1 : kCssFamilyList;
}

int CHtmlStyleExt::get_ListStyleType(const std::string& text, double&)
{
    const int kind = KeywordKind(text);
    return kind == 1 || Range(kind, 93, 112) ? kind : -1;
}

int CHtmlStyleExt::get_ListStylePosition(const std::string& text, double&) { return Keyword(text, {114, 115}); }

int CHtmlStyleExt::get_ListStyleImage(const std::string& text, std::string& uri)
{
    return get_BackgroundImage(text, uri);
}

int CHtmlStyleExt::get_OutlineColor(const std::string& text, double& value)
{
    return Keyword(text, {116}) != -1 ? 116 : get_Color(text, value);
}

int CHtmlStyleExt::get_OutlineStyle(const std::string& text, double&)
{
    return Keyword(text, {1, 48, 49, 50, 51, 52, 53, 54, 55});
}

int CHtmlStyleExt::get_OutlineWidth(const std::string& text, double& value) { return get_BorderWidth(text, value); }

int CHtmlStyleExt::get_BorderCollapse(const std::string& text, double&) { return Keyword(text, {13, 14}); }

int CHtmlStyleExt::get_BorderSpacing(const std::string& text, double&) { return IsInherit(text) ? 0 : -1; }

int CHtmlStyleExt::get_BackgroundColor(const std::string& text, double& value)
{
    return Keyword(text, {117}) != -1 ? 117 : get_Color(text, value);
}

int CHtmlStyleExt::get_BackgroundRepeat(const std::string& text, double&)
{
    return Keyword(text, {118, 119, 120, 121});
}

int CHtmlStyleExt::get_BackgroundAttachment(const std::string& text, double&) { return Keyword(text, {122, 31}); }

int CHtmlStyleExt::get_BackgroundPosition(const std::string& text, double& value)
{
    const int keyword = Keyword(text, {15, 32, 16, 17, 18});
    return keyword != -1 ? keyword : get_Number(text, value);
}

int CHtmlStyleExt::get_BackgroundImage(const std::string& text, std::string& uri)
{
    if (get_Uri(text, uri) == kCssUri) {
        return kCssUri;
    }
    const std::vector<std::string> words = Blanks(text);
    return !words.empty() && strcasecmp(words[0].c_str(), "none") == 0 ? kCssNone : -1;
}

int CHtmlStyleExt::get_LineHeight(const std::string& text, double& value)
{
    const int keyword = Keyword(text, {27});
    return keyword != -1 ? keyword : get_Number(text, value);
}

int CHtmlStyleExt::get_Uri(const std::string& text, std::string& uri)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    const std::string from = first == std::string::npos ? std::string() : text.substr(first);
    const size_t close = from.rfind(')');
    if (strncasecmp(from.c_str(), "url(", 4) != 0 || close == std::string::npos || close < 4) {
        return -1;
    }
    uri = html_chars::TrimmedOf(html_chars::TrimmedOf(from.substr(4, close - 4), " \t\r\n"), "\"'");
    return kCssUri;
}

void CHtmlStyleExt::TokenString(const std::string& text, char separator, std::string& head, std::string& rest)
{
    const size_t at = text.find(separator);
    if (at == std::string::npos) {
        head = html_chars::Trimmed(text);
        rest.clear();
        return;
    }
    head = html_chars::Trimmed(text.substr(0, at));
    const size_t next = text.find_first_not_of(" \t\r\n", at + 1);
    rest = next == std::string::npos ? std::string() : text.substr(next);
}

int CHtmlStyleExt::getLength(int kind, double number)
{
    double twips = 0;
    switch (kind) {
        case kCssNumber:
        case kCssPx: twips = number * 15; break;
        case kCssPt: twips = number * 20; break;
        case kCssPc: twips = number * 240; break;
        case kCssMm: twips = number * 14400 / 254; break;
        case kCssCm: twips = number * 144000 / 254; break;
        case kCssIn: twips = number * 1440; break;
        default: return -1;
    }
    return css_values::ClampedInt(twips);
}

const CHtmlStyleExt* CHtmlStyleExt::Resolving(int id) const
{
    const CHtmlStyleExt* record = this;
    // Bounded: a chain of records that loops back answers with the default.
    for (int depth = 0; record != nullptr && record->m_nKind[id] == kCssInherit && depth < 10000; ++depth) {
        record = record->m_pParent;
    }
    return record != nullptr && record->m_nKind[id] != kCssInherit ? record : nullptr;
}

int CHtmlStyleExt::FromFontSize(int kind, double number) const
{
    const int size = _getFontSize();
    if (kind == kCssEm) {
        return css_values::ClampedInt(size * number);
    }
    if (kind == kCssEx) {
        return css_values::ClampedInt(size * number * 0.5);
    }
    return css_values::ClampedInt(size * number / 100);
}

int CHtmlStyleExt::_getFontSize() const
{
    const CHtmlStyleExt* record = Resolving(kCssFontSize);
    const int base = m_pParent != nullptr && m_pParent != this ? m_pParent->_getFontSize() : 240;
    if (record == nullptr) {
        return base;
    }
    const int kind = record->m_nKind[kCssFontSize];
    const double n = record->m_dValue[kCssFontSize];
    double twips = 240;
    if (kind == kCssNumber || kind == kCssPx) {
        twips = n * 15;
    } else if (Range(kind, kCssPt, kCssIn)) {
        twips = getLength(kind, n);
    } else if (kind == kCssEm) {
        twips = base * n;
    } else if (kind == kCssEx) {
        twips = base * n * 0.5;
    } else if (kind == kCssPercent) {
        twips = base * n / 100;
    } else {
        static constexpr struct {
            int kind;
            double twips;
        } kSizes[] = {{58, 270}, {60, 150}, {61, 200}, {63, 360}, {64, 480}, {65, 720}};
        for (const auto& s : kSizes) {
            twips = s.kind == kind ? s.twips : twips;
        }
        twips = kind == 66 ? base * 1.2 : kind == 67 ? base / 1.2 : twips;
    }
    const int result = css_values::ClampedInt(twips);
    return result < 0 ? 240 : result;
}

int CHtmlStyleExt::Extent(int id) const
{
    const CHtmlStyleExt* record = Resolving(id);
    if (record == nullptr) {
        return -999999;
    }
    const int kind = record->m_nKind[id];
    const double n = record->m_dValue[id];
    if (kind == kCssPercent) {
        return css_values::ClampedInt(-n);
    }
    const int twips = Range(kind, kCssNumber, kCssIn)    ? getLength(kind, n)
                      : kind == kCssEm || kind == kCssEx ? record->FromFontSize(kind, n)
                                                         : -999999;
    return twips < 0 ? -999999 : twips;
}

int CHtmlStyleExt::Margin(int id) const
{
    const CHtmlStyleExt* record = Resolving(id);
    return record == nullptr || record->m_bSet[id] == 0 ? -999999 : Extent(id);
}

int CHtmlStyleExt::Padding(int id) const
{
    const CHtmlStyleExt* record = Resolving(id);
    if (record == nullptr || !record->m_bSet[id]) {
        return 0;
    }
    const int twips = Extent(id);
    return twips == -999999 ? 0 : twips;
}

int CHtmlStyleExt::_getLineHeight() const
{
    const CHtmlStyleExt* record = Resolving(kCssLineHeight);
    if (record == nullptr) {
        return -120;
    }
    const int kind = record->m_nKind[kCssLineHeight];
    const double n = record->m_dValue[kCssLineHeight];
    if (kind == kCssNumber) {
        return css_values::ClampedInt(-100 * n);
    }
    if (Range(kind, kCssPt, kCssIn)) {
        return getLength(kind, n);
    }
    if (Range(kind, kCssEm, kCssPercent)) {
        return record->FromFontSize(kind, n);
    }
    return -120;
}

int CHtmlStyleExt::_getTextIndent() const
{
    const CHtmlStyleExt* record = Resolving(kCssTextIndent);
    const int kind = record != nullptr ? record->m_nKind[kCssTextIndent] : -1;
    return Range(kind, kCssNumber, kCssIn) ? getLength(kind, record->m_dValue[kCssTextIndent]) : 0;
}

int CHtmlStyleExt::BorderWidth(int id, int styleId) const
{
    const CHtmlStyleExt* styled = Resolving(styleId);
    const int style = styled != nullptr ? styled->m_nKind[styleId] : kCssNone;
    if (style == kCssNone || style == kCssHidden) {
        return 0;
    }
    const CHtmlStyleExt* record = Resolving(id);
    const int kind = record != nullptr ? record->m_nKind[id] : kCssMedium;
    const double n = record != nullptr ? record->m_dValue[id] : 0;
    if (Range(kind, kCssNumber, kCssIn)) {
        return getLength(kind, n);
    }
    if (kind == kCssEm || kind == kCssEx) {
        return record->FromFontSize(kind, n);
    }
    return kind == kCssPercent ? 0 : kind == 57 ? 15 : kind == 59 ? 40 : 20;
}

int CHtmlStyleExt::BorderLine(int id) const
{
    const CHtmlStyleExt* record = Resolving(id);
    const int kind = record != nullptr ? record->m_nKind[id] : kCssNone;
    return kind == 48 ? 3 : kind == 49 ? 2 : kind == 50 ? 1 : Range(kind, 51, 55) ? 6 : kind == 56 ? 5 : 0;
}

int32_t CHtmlStyleExt::Colour(int id) const
{
    const CHtmlStyleExt* record = Resolving(id);
    return record != nullptr && record->m_nKind[id] == kCssColorValue ? static_cast<int32_t>(record->m_dValue[id]) : -1;
}

int CHtmlStyleExt::_getTextDecoration() const
{
    const CHtmlStyleExt* record = Resolving(kCssTextDecoration);
    return record != nullptr && record->m_nKind[kCssTextDecoration] == kCssDecorations ? record->m_nTextDecoration : 0;
}

int CHtmlStyleExt::_getTextAlign() const
{
    const CHtmlStyleExt* record = Resolving(kCssTextAlign);
    const int kind = record != nullptr ? record->m_nKind[kCssTextAlign] : -1;
    return kind == 18 ? 1 : kind == 32 ? 2 : kind == 33 ? 3 : 0;
}

int CHtmlStyleExt::_getVerticalAlign() const
{
    const CHtmlStyleExt* record = Resolving(kCssVerticalAlign);
    const int kind = record != nullptr ? record->m_nKind[kCssVerticalAlign] : -1;
    return kind == 15 || kind == 41 ? 0 : kind == 16 || kind == 43 ? 2 : 1;
}

int CHtmlStyleExt::_getFontWeight() const
{
    const CHtmlStyleExt* record = Resolving(kCssFontWeight);
    const int kind = record != nullptr ? record->m_nKind[kCssFontWeight] : -1;
    return kind == 81 || kind == 82 || Range(kind, 89, 92) ? 1 : 0;
}

int CHtmlStyleExt::_getFontFamily(CFontArray* fonts) const
{
    if (fonts == nullptr) {
        return 0;
    }
    const CHtmlStyleExt* record = Resolving(kCssFontFamily);
    if (record == nullptr || record->m_nKind[kCssFontFamily] != kCssFamilyList) {
        return 0;
    }
    for (const std::string& name : record->m_fontFamilies) {
        const int id = fonts->findFontID(name.c_str());
        if (id >= 0) {
            return id;
        }
    }
    return record->m_pParent != nullptr && record->m_pParent != record ? record->m_pParent->_getFontFamily(fonts) : 0;
}

void CHtmlStyleExt::CopyProperty(const CHtmlStyleExt& from, int id)
{
    m_nKind[id] = from.m_nKind[id];
    m_dValue[id] = from.m_dValue[id];
    if (id == kCssFontFamily) {
        m_fontFamilies = from.m_fontFamilies;
    } else if (id == kCssTextDecoration) {
        m_nTextDecoration = from.m_nTextDecoration;
    } else if (id == kCssBackgroundImage) {
        m_backgroundImage = from.m_backgroundImage;
    } else if (id == kCssListStyleImage) {
        m_listStyleImage = from.m_listStyleImage;
    }
}

void CHtmlStyleExt::ApplyStyleForce(const CHtmlStyleExt& other)
{
    for (int id = 0; id < kCssPropertyCount; ++id) {
        if (other.m_bSet[id] != 0) {
            CopyProperty(other, id);
        }
    }
}

void CHtmlStyleExt::ApplyStyle(const CHtmlStyleExt& other)
{
    for (int id = 0; id < kCssPropertyCount; ++id) {
        if (other.m_bSet[id] != 0 && m_bSet[id] == 0) {
            CopyProperty(other, id);
        }
    }
}

void CHtmlStyleExt::InheritFrom(const CHtmlStyleExt* parent)
{
    m_pParent = parent != this ? parent : nullptr;
    for (int id = 0; m_pParent != nullptr && id < kCssPropertyCount; ++id) {
        if (m_nKind[id] == kCssInherit || (CHtmlStyleProperty::IsAutoInheritProperty(id) && m_bSet[id] == 0)) {
            CopyProperty(*m_pParent, id);
        }
    }
}

void CHtmlStyleExt::InheritBorderFrom(const CHtmlStyleExt* parent)
{
    m_pParent = parent != this ? parent : nullptr;
    for (int id = kCssBorderBottomColor; m_pParent != nullptr && id <= kCssBorderTopWidth; ++id) {
        if (m_bSet[id] == 0) {
            CopyProperty(*m_pParent, id);
        }
    }
}
