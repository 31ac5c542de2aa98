// CSS declaration blocks read into document styles, into an element's own attributes and
// into the values a document style cannot hold.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "html/html_element_style.h"
#include "html/html_object.h"
#include "html/html_page.h"
#include "html/html_style_border.h"
#include "html/html_style_item.h"
#include "html_chars.h"
#include "html_style_values.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/html_tags.h"

namespace {

enum Property : int {
    kBackground = 0,
    kBackgroundColor = 1,
    kBorder = 2,
    kBorderBottom = 3,
    kBorderBottomColor = 4,
    kBorderBottomStyle = 5,
    kBorderBottomWidth = 6,
    kBorderColor = 7,
    kBorderLeft = 8,
    kBorderLeftColor = 9,
    kBorderLeftStyle = 10,
    kBorderLeftWidth = 11,
    kBorderRight = 12,
    kBorderRightColor = 13,
    kBorderRightStyle = 14,
    kBorderRightWidth = 15,
    kBorderStyle = 16,
    kBorderTop = 17,
    kBorderTopColor = 18,
    kBorderTopStyle = 19,
    kBorderTopWidth = 20,
    kBorderWidth = 21,
    kColor = 22,
    kDirection = 23,
    kDisplay = 24,
    kFloat = 25,
    kFont = 26,
    kFontFamily = 27,
    kFontSize = 28,
    kFontStyle = 29,
    kFontWeight = 30,
    kHeight = 31,
    kLetterSpacing = 33,
    kLineHeight = 34,
    kMargin = 35,
    kMarginBottom = 36,
    kMarginLeft = 37,
    kMarginRight = 38,
    kMarginTop = 39,
    kHansiFontFamily = 40,
    kPadding = 41,
    kPaddingBottom = 42,
    kPaddingLeft = 43,
    kPaddingRight = 44,
    kPaddingTop = 45,
    kTextAlign = 47,
    kTextDecoration = 48,
    kTextIndent = 49,
    kVisibility = 54,
    kWidth = 55,
    kWordSpacing = 56,
    // Read beyond the table, from an element's own style attribute only: a sheet's page
    // breaks are ignored.
    kPageBreakAfter = 100,
    kPageBreakBefore = 101,
};

// The properties the table leaves out that an element's style attribute still gives.
int ElementOnlyProperty(const std::string& name)
{
    return name == "page-break-after" ? kPageBreakAfter : name == "page-break-before" ? kPageBreakBefore : -1;
}

constexpr uint32_t kMaskParaBorder = CDlgSetupPara::kFurther0;

struct Declaration {
    int property;
    std::string value;
};

// The declarations of a block in order, names looked up, values lower-cased. Cut in one
// pass: a style attribute of megabytes costs no walk per field.
std::vector<Declaration> Declarations(const char* text)
{
    std::vector<Declaration> out;
    const std::string block = text != nullptr ? text : "";
    size_t at = 0;
    while (at <= block.size()) {
        size_t end = block.find(';', at);
        if (end == std::string::npos) {
            end = block.size();
        }
        const std::string field = block.substr(at, end - at);
        at = end + 1;
        const size_t colon = field.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name = html_chars::Trimmed(field.substr(0, colon));
        std::string value = field.substr(colon + 1);
        value = html_chars::TrimmedOf(value, " \"\r\n");
        for (char& c : name) {
            c = static_cast<char>(html_chars::Lower(static_cast<unsigned char>(c)));
        }
        for (char& c : value) {
            c = static_cast<char>(html_chars::Lower(static_cast<unsigned char>(c)));
        }
        int property = CHtmlTagTable::bsearch_String(name.c_str(), CHtmlTagTable::g_HtmlTag_style_attr,
                                                     CHtmlTagTable::kStylePropertyCount);
        if (property < 0) {
            property = ElementOnlyProperty(name);
        }
        if (property >= 0 && !value.empty()) {
            out.push_back({property, value});
        }
    }
    return out;
}

std::string Stripped(const std::string& text) { return html_chars::TrimmedOf(text, " \""); }

// The document font id of a face; -1 when the document has no such font.
int KnownFontId(FennikDoc* doc, const std::string& face)
{
    return doc == nullptr || face.empty() ? -1 : doc->fontArray.findFontID(face.c_str());
}

// The first name of a family list the document knows; empty for none.
std::string ChosenFamily(FennikDoc* doc, const std::string& value)
{
    size_t at = 0;
    while (true) {
        const size_t comma = value.find(',', at);
        const std::string candidate = Stripped(value.substr(at, comma == std::string::npos ? comma : comma - at));
        if (comma == std::string::npos || KnownFontId(doc, candidate) >= 0) {
            return KnownFontId(doc, candidate) >= 0 ? candidate : std::string();
        }
        at = comma + 1;
    }
}

// Where one block's declarations go: a rule's working style, or an element's own attributes.
struct Target {
    FennikDoc* doc;
    CHtmlPage* page;
    CHtmlStyleItem& item;
    CStyleAtt& att;
    int fontSize;  // twips, for word spacing
    bool rule;     // a rule counts and may set the page's cell defaults
    bool tdRule;   // a rule of exactly "td"
    bool familyTaken = false;
};

void SetText(CStyleAtt& att, uint16_t bit, uint32_t mask, bool on, bool withMask = true)
{
    att.text.att.styleBits = static_cast<uint16_t>(on ? att.text.att.styleBits | bit : att.text.att.styleBits & ~bit);
    if (withMask) {
        att.text.mask |= mask;
    }
}

int32_t NotBelowZero(int twips) { return twips < 0 ? 0 : twips; }

// A space or indent the layout can place: "margin-top: 1e6in" would leave its page unread.
void SetParaLength(CStyleAtt& att, int32_t CParaAtt::*field, uint32_t mask, int twips)
{
    att.para.att.*field = std::min(NotBelowZero(twips), css_values::kMostSpace);
    att.para.mask |= mask;
}

bool ApplyFamily(Target& t, const std::string& value)
{
    if (t.familyTaken) {
        return false;
    }
    const std::string face = ChosenFamily(t.doc, value);
    const int id = KnownFontId(t.doc, face);
    if (id < 0) {
        return false;
    }
    t.familyTaken = true;
    if ((t.att.text.mask & html_text_mask::kHanFont) != 0 || isHangeulFont(face.c_str()) != 0) {
        t.att.text.att.hanFontId = static_cast<uint16_t>(id);
        t.att.text.mask |= html_text_mask::kHanFont;
    }
    t.att.text.att.engFontId = static_cast<uint16_t>(id);
    t.att.text.mask |= html_text_mask::kEngFont;
    return true;
}

bool ApplyStyleWord(Target& t, const std::string& value)
{
    if (value == "italic" || value == "oblique") {
        SetText(t.att, CTextAtt::kItalic, html_text_mask::kItalic, true);
        return true;
    }
    if (value == "normal") {
        SetText(t.att, CTextAtt::kItalic, html_text_mask::kItalic, false, false);
    }
    return false;
}

bool ApplyWeight(Target& t, const std::string& value)
{
    static const char* const kBold[] = {"bold", "600", "700", "800", "900"};
    static const char* const kNormal[] = {"normal", "100", "200", "300", "400", "500"};
    for (const char* word : kBold) {
        if (value == word) {
            SetText(t.att, CTextAtt::kBold, html_text_mask::kBold, true);
            return true;
        }
    }
    for (const char* word : kNormal) {
        if (value == word) {
            SetText(t.att, CTextAtt::kBold, html_text_mask::kBold, false);
            return true;
        }
    }
    return false;
}

bool ApplyWordSpacing(Target& t, const std::string& value)
{
    bool hasNumber = false;
    bool exact = false;
    int unit = 0;
    const double number = CHtmlStyleSheet::getValueUnit(value.c_str(), hasNumber, unit, exact);
    const int normal = t.fontSize / 3;
    // A size below three twips has no normal space to scale.
    if (!hasNumber || !exact || normal <= 0) {
        return false;
    }
    const int extra = unit == kCssUnitNumber                     ? css_values::ClampedInt(number * 15)
                      : unit == kCssUnitEm || unit == kCssUnitEx ? css_values::ClampedInt(number * t.fontSize)
                      : unit == kCssUnitPercent                  ? 0
                                                                 : CHtmlStyleSheet::getTwipFromUnit(number, unit);
    // The percentage is kept in its 16-bit field: a hostile spacing gives the widest, not a wrapped one.
    const int32_t percent = CHtmlObject::doubleToInt((static_cast<double>(extra) + normal) * 100 / normal);
    t.att.para.att.paraExtra = static_cast<int16_t>(percent > INT16_MAX   ? INT16_MAX
                                                    : percent < INT16_MIN ? INT16_MIN
                                                                          : percent);
    t.att.para.mask |= CDlgSetupPara::kExtra;
    return true;
}

// The td rule's side shorthand also sets the page's default cell border of that side.
void SetCellDefaults(Target& t, int side, const std::string& value)
{
    for (const std::string& token : css_values::Tokens(value, " ")) {
        if (token[0] == '#') {
            t.page->m_nCellBorderColor[side] = CHtmlObject::getColor(token.c_str());
        } else if (html_chars::IsDigit(static_cast<unsigned char>(token[0]))) {
            t.page->m_nCellBorderWidth[side] = CHtmlStyleSheet::getLength(token.c_str());
        }
    }
}

bool ApplyBorder(Target& t, int property, const std::string& value)
{
    CHtmlStyleBorder& border = t.item.border();
    const char* v = value.c_str();
    switch (property) {
        case kBorder: border.setBorder(v); break;
        case kBorderBottom: border.setBorderBottom(v); break;
        case kBorderBottomColor: border.setBorderBottomColor(v); break;
        case kBorderBottomStyle: border.setBorderBottomStyle(v); break;
        case kBorderBottomWidth: border.setBorderBottomWidth(v); break;
        case kBorderLeft: border.setBorderLeft(v); break;
        case kBorderLeftColor: border.setBorderLeftColor(v); break;
        case kBorderLeftStyle: border.setBorderLeftStyle(v); break;
        case kBorderLeftWidth: border.setBorderLeftWidth(v); break;
        case kBorderRight: border.setBorderRight(v); break;
        case kBorderRightColor: border.setBorderRightColor(v); break;
        case kBorderRightStyle: border.setBorderRightStyle(v); break;
        case kBorderRightWidth: border.setBorderRightWidth(v); break;
        case kBorderTop: border.setBorderTop(v); break;
        case kBorderTopColor: border.setBorderTopColor(v); break;
        case kBorderTopStyle: border.setBorderTopStyle(v); break;
        case kBorderTopWidth: border.setBorderTopWidth(v); break;
        case kBorderColor:
            border.setBorderColor(v);
            t.att.para.att.border.lineColor = CHtmlObject::getColor(v);
            t.att.para.mask |= kMaskParaBorder;
            return true;
        case kBorderStyle: {
            border.setBorderStyle(v);
            const int lineType = CHtmlObject::getNewLineType(CHtmlObject::getOldLineType(v));
            t.att.para.att.border.lineStyle = static_cast<int8_t>(lineType & 0xFF);
            t.att.para.att.border.penType = static_cast<int8_t>(lineType >> 8 & 0xFF);
            t.att.para.mask |= kMaskParaBorder;
            return true;
        }
        case kBorderWidth:
            border.setBorderWidth(v);
            t.att.para.att.border.lineWidth = static_cast<uint16_t>(NotBelowZero(CHtmlStyleSheet::getLength(v)));
            t.att.para.mask |= kMaskParaBorder;
            return true;
        default: return false;
    }
    static constexpr struct {
        int property;
        int side;
    } kSides[] = {
        {kBorderTop, kSideTop}, {kBorderRight, kSideRight}, {kBorderBottom, kSideBottom}, {kBorderLeft, kSideLeft}};
    for (const auto& s : kSides) {
        if (s.property == property && t.tdRule && t.page != nullptr) {
            SetCellDefaults(t, s.side, value);
        }
    }
    return false;
}

bool ApplyFont(Target& t, const std::string& value)
{
    CHString style, variant, weight, size, lineHeight, family;
    if (CHtmlStyleSheet::analyzeFont(value.c_str(), style, variant, weight, size, lineHeight, family) == 0) {
        return false;
    }
    bool counted = false;
    if (t.rule && !size.IsEmpty()) {
        t.item.m_fontSize.Set(size);
        counted = true;
    }
    if (!lineHeight.IsEmpty()) {
        counted |= t.item.m_lineHeight.Set(lineHeight) != kStyleLengthUnset;
    }
    if (!family.IsEmpty()) {
        counted |= ApplyFamily(t, static_cast<const char*>(family));
    }
    if (!style.IsEmpty()) {
        counted |= ApplyStyleWord(t, static_cast<const char*>(style));
    }
    if (!weight.IsEmpty()) {
        counted |= ApplyWeight(t, static_cast<const char*>(weight));
    }
    return counted;
}

bool ApplyMargin(Target& t, const std::string& value)
{
    int top = 0, right = 0, bottom = 0, left = 0;
    CHtmlStyleSheet::getStyleMargin(value.c_str(), top, right, bottom, left);
    SetParaLength(t.att, &CParaAtt::spaceBefore, CDlgSetupPara::kSpaceBefore, top);
    SetParaLength(t.att, &CParaAtt::rightIndent, CDlgSetupPara::kRightIndent, right);
    SetParaLength(t.att, &CParaAtt::spaceAfter, CDlgSetupPara::kSpaceAfter, bottom);
    SetParaLength(t.att, &CParaAtt::leftIndent, CDlgSetupPara::kLeftIndent, left);
    return true;
}

bool ApplyAlign(Target& t, const std::string& value)
{
    static const struct {
        const char* name;
        uint8_t align;
    } kAligns[] = {{"left", 0}, {"right", 1}, {"center", 2}, {"justify", 3}, {"adjust", 3}};
    // A value that names no alignment is dropped, as a page's reader drops it: the text keeps
    // the alignment it inherits, and a control none of its own.
    for (const auto& a : kAligns) {
        if (value == a.name) {
            t.att.para.att.paraFlags = static_cast<uint8_t>((t.att.para.att.paraFlags & ~0x0F) | a.align);
            t.att.para.mask |= CDlgSetupPara::kAlignment;
            return true;
        }
    }
    return false;
}

bool ApplyDecoration(Target& t, const std::string& value)
{
    if (value == "underline") {
        SetText(t.att, CTextAtt::kUnderline, html_text_mask::kUnderline, true);
    } else if (value == "line-through") {
        SetText(t.att, CTextAtt::kStrikeout, html_text_mask::kStrikeout, true);
    } else if (value == "none") {
        SetText(t.att, CTextAtt::kUnderline, html_text_mask::kUnderline, false, false);
    }
    return true;
}

bool ApplyBackground(Target& t, int32_t color)
{
    t.att.text.att.backColor = static_cast<uint32_t>(color);
    t.att.text.att.backColorSet = 1;
    t.att.text.mask |= html_text_mask::kBackColor | html_text_mask::kBackColorSet;
    return true;
}

// One declaration; true when it counts towards the rule's document style.
bool Apply(Target& t, const Declaration& d)
{
    const std::string& v = d.value;
    CHtmlStyleItem& item = t.item;
    CParaAtt& para = t.att.para.att;
    switch (d.property) {
        case kBackground:
            for (const std::string& token : css_values::Tokens(v, " ")) {
                const int32_t color = CHtmlObject::getColor(token.c_str());
                if (color != -1) {
                    return ApplyBackground(t, color);
                }
            }
            return false;
        case kBackgroundColor: return ApplyBackground(t, CHtmlObject::getColor(v.c_str()));
        case kColor: {
            const int32_t color = CHtmlObject::getColor(v.c_str());
            if (color == -1) {
                return false;
            }
            t.att.text.att.textColor = static_cast<uint32_t>(color);
            t.att.text.mask |= html_text_mask::kTextColor;
            return true;
        }
        case kDirection:
            if (strcasecmp(v.c_str(), "rtl") != 0 && strcasecmp(v.c_str(), "ltr") != 0) {
                return false;
            }
            para.directionFlags =
                static_cast<uint16_t>(strcasecmp(v.c_str(), "rtl") == 0 ? para.directionFlags | CParaAtt::kRtl
                                                                        : para.directionFlags & ~CParaAtt::kRtl);
            t.att.para.mask |= CDlgSetupPara::kRightToLeft;
            return true;
        case kDisplay: item.m_nDisplay = v == "none" ? 0 : v == "block" ? 1 : v == "inline" ? 2 : -1; return false;
        case kFloat: item.m_nFloat = v == "left" ? 0 : v == "right" ? 1 : -1; return false;
        case kFont: return ApplyFont(t, v);
        case kFontFamily:
        case kHansiFontFamily: return ApplyFamily(t, v);
        case kFontSize:
            if (!t.rule) {
                return false;
            }
            item.m_fontSize.Set(v.c_str());
            return true;
        case kFontStyle: return ApplyStyleWord(t, v);
        case kFontWeight: return ApplyWeight(t, v);
        case kHeight: item.m_height = v.c_str(); return false;
        case kLetterSpacing: item.m_letterSpacing.Set(v.c_str()); return true;
        case kLineHeight: item.m_lineHeight.Set(v.c_str()); return true;
        case kMargin: return ApplyMargin(t, v);
        case kMarginBottom:
            SetParaLength(t.att, &CParaAtt::spaceAfter, CDlgSetupPara::kSpaceAfter,
                          CHtmlStyleSheet::getLength(v.c_str()));
            return true;
        case kMarginLeft:
            SetParaLength(t.att, &CParaAtt::leftIndent, CDlgSetupPara::kLeftIndent,
                          CHtmlStyleSheet::getLength(v.c_str()));
            return true;
        case kMarginRight:
            SetParaLength(t.att, &CParaAtt::rightIndent, CDlgSetupPara::kRightIndent,
                          CHtmlStyleSheet::getLength(v.c_str()));
            return true;
        case kMarginTop:
            item.m_marginTop = v.c_str();
            SetParaLength(t.att, &CParaAtt::spaceBefore, CDlgSetupPara::kSpaceBefore,
                          CHtmlStyleSheet::getLength(v.c_str()));
            return true;
        case kPadding: item.m_padding = v.c_str(); return false;
        case kPaddingBottom: item.m_paddingBottom = v.c_str(); return false;
        case kPaddingLeft: item.m_paddingLeft = v.c_str(); return false;
        case kPaddingRight: item.m_paddingRight = v.c_str(); return false;
        case kPaddingTop: item.m_paddingTop = v.c_str(); return false;
        case kTextAlign: return ApplyAlign(t, v);
        case kTextDecoration: return ApplyDecoration(t, v);
        case kTextIndent:
            para.firstIndent = CHtmlStyleSheet::getLength(v.c_str());
            t.att.para.mask |= CDlgSetupPara::kFirstIndent;
            return true;
        case kVisibility: item.m_visibility = v.c_str(); return false;
        case kWidth: item.m_width = v.c_str(); return false;
        case kWordSpacing: return ApplyWordSpacing(t, v);
        case kPageBreakAfter:
        case kPageBreakBefore:
            if (!t.rule) {
                (d.property == kPageBreakAfter ? item.m_bPageBreakAfter : item.m_bPageBreakBefore) =
                    css_values::Tokens(v.substr(0, v.find('!')), " \t") == std::vector<std::string>{"always"} ? 1 : 0;
            }
            return false;
        default: return ApplyBorder(t, d.property, v);
    }
}

bool IsTdSelector(const CHString& selector)
{
    CHString name = selector;
    name.TrimLeft();
    name.TrimRight();
    return name.CompareNoCase("td") == 0;
}

}  // namespace

int isHangeulFont(const char* name)
{
    for (const char* at = name; at != nullptr && *at != '\0'; ++at) {
        if (static_cast<unsigned char>(*at) > 128 && at[1] != '\0') {
            return 1;
        }
    }
    return 0;
}

CHtmlStyleBorder& CHtmlStyleItem::border()
{
    if (m_pBorder == nullptr) {
        m_pBorder = new CHtmlStyleBorder;
    }
    return *m_pBorder;
}

int CHtmlStyleItem::ParseData(FennikDoc* doc, CHtmlPage* page)
{
    m_nStyleId = 0;
    if (doc == nullptr || page == nullptr || m_data.IsEmpty() || m_selector.IsEmpty()) {
        return 0;
    }
    CStyleAttArray& styles = doc->styleAttArray;
    CStyleAtt record;
    record.setStyleName(BString(static_cast<const char*>(m_selector)));
    const int added = styles.getAttID(record, 1);
    CStyleAtt* stored = added != 0 ? styles.getAttr(added) : styles.getAtt(record.name);
    if (stored == nullptr) {
        return 0;
    }
    CStyleAtt working = *stored;
    if (added != 0) {
        working.text.mask = 0;
        working.para.mask = 0;
        working.nextStyleNo = added;
    }
    Target target{doc, page, *this, working, working.text.att.hanSize, true, IsTdSelector(m_selector)};
    bool counted = false;
    for (const Declaration& d : Declarations(m_data)) {
        counted |= Apply(target, d);
    }
    if (counted) {
        styles.addAttr(working);
        m_nStyleId = working.styleNo;
    } else if (added != 0) {
        styles.deleteAttr(added);
    } else {
        m_nStyleId = stored->styleNo;
    }
    return m_nStyleId != 0 ? 1 : 0;
}

int CHtmlStyleItem::FirstFontSizeParseData(FennikDoc*, CHtmlPage*, CHtmlObject* element)
{
    if (element == nullptr || element->m_style.IsEmpty()) {
        return 0;
    }
    CHtmlStyleLength& size = element->elementStyle().m_item.m_fontSize;
    int read = 0;
    for (const Declaration& d : Declarations(element->m_style)) {
        CHString style, variant, weight, part, lineHeight, family;
        if (d.property == kFontSize) {
            size.Set(d.value.c_str());
            ++read;
        } else if (d.property == kFont &&
                   CHtmlStyleSheet::analyzeFont(d.value.c_str(), style, variant, weight, part, lineHeight, family) !=
                       0 &&
                   !part.IsEmpty()) {
            size.Set(part);
            ++read;
        }
    }
    return read > 0 ? 1 : 0;
}

int CHtmlStyleItem::InlineParseData(FennikDoc* doc, CHtmlPage* page, CHtmlObject* element)
{
    if (element == nullptr || element->m_style.IsEmpty()) {
        return 0;
    }
    CHtmlElementStyle& own = element->elementStyle();
    Target target{doc, page, own.m_item, own.m_att, element->m_nFontSize, false, false};
    for (const Declaration& d : Declarations(element->m_style)) {
        Apply(target, d);
    }
    return 1;
}

namespace {

void SetDefaultLineSpacing(CAppStatic& app, const std::string& value)
{
    bool hasNumber = false;
    bool exact = false;
    int unit = 0;
    const double number = CHtmlStyleSheet::getValueUnit(value.c_str(), hasNumber, unit, exact);
    if (!hasNumber || !exact) {
        return;
    }
    if (unit == kCssUnitNumber || unit == kCssUnitEm) {
        app.htmlDefaultLineSpaceKind = 1;
        app.htmlDefaultLineSpace = css_values::ClampedInt(number * 100);
    } else if (unit == kCssUnitEx || unit == kCssUnitPercent) {
        const int points = css_values::ClampedInt((unit == kCssUnitEx ? number * 50 : number) * 12 / 100);
        app.htmlDefaultLineSpaceKind = 0;
        app.htmlDefaultLineSpace = css_values::ClampedInt(points * 20.0);
    } else {
        app.htmlDefaultLineSpaceKind = 2;
        app.htmlDefaultLineSpace = CHtmlStyleSheet::getTwipFromUnit(number, unit);
    }
}

}  // namespace

void CHtmlStyleSheet::StyleParse_Api(FennikDoc*, const char* text)
{
    CAppStatic& app = AppStatic();
    const std::string sheet = text != nullptr ? text : "";
    for (size_t open = sheet.find('{'); open != std::string::npos; open = sheet.find('{', open + 1)) {
        const size_t close = sheet.find('}', open + 1);
        if (close == std::string::npos) {
            return;
        }
        for (const Declaration& d : Declarations(sheet.substr(open + 1, close - open - 1).c_str())) {
            const char* v = d.value.c_str();
            if (d.property == kFontFamily || d.property == kHansiFontFamily) {
                std::snprintf(app.htmlDefaultFace, sizeof app.htmlDefaultFace, "%s", v);
            } else if (d.property == kFontSize) {
                app.htmlDefaultFontPoints = getLengthOfFont(v) / 20;
            } else if (d.property == kLineHeight) {
                SetDefaultLineSpacing(app, d.value);
            } else if (d.property == kMargin) {
                int top = 0, right = 0, bottom = 0, left = 0;
                getStyleMargin(v, top, right, bottom, left);
                app.htmlDefaultMarginTop = top / 15;
                app.htmlDefaultMarginBottom = bottom / 15;
            } else if (d.property == kMarginTop) {
                app.htmlDefaultMarginTop = getLength(v) / 15;
            } else if (d.property == kMarginBottom) {
                app.htmlDefaultMarginBottom = getLength(v) / 15;
            }
        }
        open = close;
    }
}
