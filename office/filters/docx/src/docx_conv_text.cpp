// The converter's paragraphs: run and paragraph properties into interned attributes, text
// into characters, list numbers expanded, paragraph ends and section changes, and the
// height estimate that tells where the pages asked for end.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "docx_kinds.h"
#include "docx/docx_conv.h"
#include "docx/docx_level.h"
#include "ooxml/theme.h"
#include "docx/docx_loader.h"
#include "docx/docx_para.h"
#include "docx/docx_para_att.h"
#include "docx/docx_section.h"
#include "docx/docx_style_att.h"
#include "docx/docx_table.h"
#include "docx/docx_text_att.h"
#include "ebase/bstring.h"
#include "ebase/tq_units.h"
#include "fonts/symbol_characters.h"
#include "wordproc/bullet.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/section_info.h"
#include "wordproc/style_att.h"
#include "wordproc/tables/table.h"

namespace {

using namespace docx_kind;
using namespace docx_char;

// Lines are cut after this many characters; the layout breaks them where they fit.
constexpr int kLineCharacters = 128;
// The typeface of a run that names none: Malgun Gothic, for both scripts.
constexpr char16_t kDefaultFace[] = u"\uB9D1\uC740 \uACE0\uB515";

bool IsEastAsian(uint32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3040 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F);
}

// The per-cent values of pct patterns, 12, 37, 62 and 87 standing for n.5 per cent.
int PercentOf(const char* val)
{
    if (val == nullptr || std::strncmp(val, "pct", 3) != 0) {
        return -1;
    }
    static const int kPercents[] = {5,  10, 12, 15, 20, 25, 30, 35, 37, 40, 45, 50,
                                    55, 60, 62, 65, 70, 75, 80, 85, 87, 90, 95};
    const int n = std::atoi(val + 3);
    for (int p : kPercents) {
        if (p == n) {
            return n;
        }
    }
    return -1;
}

bool IsAutomatic(const char* value) { return value[0] == 0 || std::strcmp(value, "auto") == 0; }

// The grey of a per-cent pattern on an automatic colour, as 0x00BBGGRR.
int PercentGrey(int percent)
{
    const int v = percent == 12   ? 875
                  : percent == 37 ? 625
                  : percent == 62 ? 375
                  : percent == 87 ? 125
                                  : 1000 - 10 * percent;
    const int grey = TqMulDiv(255, v, 1000);
    return grey | grey << 8 | grey << 16;
}

// The brush pattern of a paragraph's per-cent shading; -1 (0xFFFF) for the values without one.
int PercentPattern(int percent)
{
    static const struct {
        int percent, pattern;
    } kRows[] = {{5, 1},  {10, 2},  {12, 2},  {15, 2},  {20, 3},  {25, 4},  {30, 5},  {35, 6},
                 {37, 6}, {40, 6},  {45, 6},  {50, 7},  {55, 7},  {60, 26}, {62, 26}, {65, 26},
                 {70, 8}, {75, 27}, {80, 28}, {85, 29}, {87, 29}, {90, 29}, {95, 29}};
    for (const auto& row : kRows) {
        if (row.percent == percent) {
            return row.pattern;
        }
    }
    return 0xFFFF;
}

// The brush pattern of the stripe and cross shadings; -1 (0xFFFF) for other names.
int StripePattern(const char* val)
{
    static const struct {
        const char* name;
        int pattern;
    } kRows[] = {{"horzStripe", 10},     {"vertStripe", 11},     {"reverseDiagStripe", 39},
                 {"diagStripe", 40},     {"horzCross", 14},      {"diagCross", 15},
                 {"thinHorzStripe", 16}, {"thinVertStripe", 17}, {"thinReverseDiagStripe", 18},
                 {"thinDiagStripe", 19}, {"thinHorzCross", 20},  {"thinDiagCross", 21}};
    for (const auto& row : kRows) {
        if (std::strcmp(row.name, val) == 0) {
            return row.pattern;
        }
    }
    return 0xFFFF;
}

// The share of its colour a pattern shows over its fill, per mille: a per-cent pattern's
// (12, 37, 62 and 87 standing for n.5), a third for every stripe and cross (as LibreOffice
// shows them); -1 for a value without a pattern.
int ShareOf(const char* val)
{
    const int percent = PercentOf(val);
    if (percent >= 0) {
        return percent == 12 || percent == 37 || percent == 62 || percent == 87 ? 10 * percent + 5 : 10 * percent;
    }
    return val != nullptr && StripePattern(val) != 0xFFFF ? 333 : -1;
}

// A line holding nothing but bookmark marks is as empty as one holding nothing.
bool HoldsOnlyBookmarks(const CLine* line)
{
    for (int i = 0; i < line->getCharNum(); ++i) {
        if (line->getCharSet(i)->isBookmarkLink() == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

int CDocxConv::getShadeColor(const CDocxShd* shd)
{
    if (shd == nullptr) {
        return 0xFFFFFF;
    }
    const int colour = IsAutomatic(shd->color) ? 0xFFFFFF : CDocxUtil::getColor(shd->color);
    if (!shd->hasVal) {
        return colour;
    }
    if (std::strcmp(shd->val, "clear") == 0) {
        return shd->hasFill && !(IsAutomatic(shd->fill) && IsAutomatic(shd->color)) ? CDocxUtil::getColor(shd->fill)
                                                                                    : colour;
    }
    const int percent = PercentOf(shd->val);
    if (percent >= 0 && IsAutomatic(shd->color)) {
        return PercentGrey(percent);
    }
    return colour;
}

void CDocxConv::getShadingPattern(const CDocxShd* shd, tagPARABORDER& border) const
{
    shadingOf(inCell ? nullptr : shd, border);
}

void CDocxConv::shadingOf(const CDocxShd* shd, tagPARABORDER& border)
{
    border.shadeForeColor = -1;
    border.shadeBackColor = -1;
    if (shd == nullptr || std::strcmp(shd->val, "nil") == 0) {
        border.shadePattern = 255;
        return;
    }
    const bool autoColour = IsAutomatic(shd->color);
    const bool autoFill = IsAutomatic(shd->fill);
    if (std::strcmp(shd->val, "solid") == 0) {
        // Without a colour of its own the fill shows; only "auto" is black.
        const bool fillInstead = !shd->hasColor && shd->hasFill && !autoFill;
        border.shadeForeColor = fillInstead  ? CDocxUtil::getColor(shd->fill)
                                : autoColour ? 0
                                             : CDocxUtil::getColor(shd->color);
        return;
    }
    const int percent = PercentOf(shd->val);
    const int stripe = percent >= 0 ? 0xFFFF : StripePattern(shd->val);
    // A value without a pattern of its own (none given, or a name not in the table) shows
    // the fill as "clear" does: its pattern's solid fore colour would hide the text.
    if (std::strcmp(shd->val, "clear") == 0 || (percent < 0 && stripe == 0xFFFF)) {
        if (autoColour && autoFill) {
            return;
        }
        if (shd->hasFill && !autoFill) {
            border.shadeForeColor = CDocxUtil::getColor(shd->fill);
        } else {
            border.shadeBackColor = CDocxUtil::getColor(shd->color);
        }
        return;
    }
    border.shadeForeColor = autoColour ? 0 : CDocxUtil::getColor(shd->color);
    border.shadeBackColor = autoFill ? 0xFFFFFF : CDocxUtil::getColor(shd->fill);
    if (percent >= 0 && autoColour) {
        border.shadeForeColor = PercentGrey(percent);
        border.shadePattern = 0xFFFF;
        return;
    }
    border.shadePattern = static_cast<uint16_t>(percent >= 0 ? PercentPattern(percent) : stripe);
}

int32_t CDocxConv::cellFillColour(const CDocxShd* shd)
{
    tagPARABORDER shading{};
    shading.shadePattern = 255;
    CDocxShd asClear;
    if (shd != nullptr && std::strcmp(shd->val, "nil") == 0) {
        // A cell's "nil" still shows its fill, as "clear" does (a paragraph's shows nothing).
        asClear.setData(shd);
        DocxCopyText(asClear.val, "clear");
        shd = &asClear;
    }
    shadingOf(shd, shading);
    int32_t colour = shading.shadeForeColor;
    if (shading.shadePattern != 255 && shading.shadePattern != 0xFFFF) {
        // The cell's fill is one colour, as LibreOffice shows a pattern: its colour mixed into
        // the fill by the pattern's share.
        const int share = ShareOf(shd->val);
        colour = share >= 0 ? tagPARABORDER::mixedColour(shading.shadeForeColor, shading.shadeBackColor, share)
                            : shading.shadeBackColor;
    }
    return colour;
}

bool CDocxConv::isChangeTextColor(uint32_t colour)
{
    const uint32_t r = colour & 0xFF;
    const uint32_t g = (colour >> 8) & 0xFF;
    const uint32_t b = (colour >> 16) & 0xFF;
    if (r <= 60 && g <= 60 && b <= 60) {
        return true;
    }
    const bool dark = r <= 35 && g <= 35;
    if (g == 0 && r <= 203 && b == 0) {
        return true;
    }
    if (!(g == 0 && r <= 203) && g > 103) {
        return dark;
    }
    return dark || (r == 0 && b == 0) || (r == 1 && b == 0) || (r == 0 && b == 1);
}

bool CDocxConv::isChangeCellTextColor(const CDocxShd* shd)
{
    // The colour the fill shows is judged, so that a solid shading of an automatic (black)
    // colour turns the text white as a dark per-cent does.
    const int32_t colour = cellFillColour(shd);
    return colour != -1 && isChangeTextColor(static_cast<uint32_t>(colour));
}

bool CDocxConv::setCellShapeData(const CDocxShd* shd, CBCell* cell)
{
    const int32_t colour = cellFillColour(shd);
    if (colour == -1) {
        delete cell->m_pFillShape;
        cell->m_pFillShape = nullptr;
        return true;
    }
    if (cell->m_pFillShape == nullptr) {
        cell->m_pFillShape = new CCellFillShape();
        if (cell->m_pFillShape == nullptr) {
            return false;
        }
    }
    cell->m_pFillShape->brushType = CCellFillShape::kSolidBrush;
    cell->m_pFillShape->foreColor = cell->m_pFillShape->backColor = static_cast<uint32_t>(colour);
    return true;
}

int32_t CDocxConv::borderWidth(const CDocxBorder& border)
{
    return TqMulDiv(std::clamp(border.size, 0, kLargestBorderEighths), 20, 8);
}

void CDocxConv::convertParaBorders(CDocxBorder* const (&borders)[4], tagPARABORDER& border)
{
    // The record's sides are top, left, bottom, right; they are taken left, right, top, bottom.
    static const struct {
        int side;
        uint8_t bit;
        int32_t tagPARABORDER::*space;
    } kOrder[] = {{1, tagPARABORDER::kLeft, &tagPARABORDER::spaceLeft},
                  {3, tagPARABORDER::kRight, &tagPARABORDER::spaceRight},
                  {0, tagPARABORDER::kTop, &tagPARABORDER::spaceTop},
                  {2, tagPARABORDER::kBottom, &tagPARABORDER::spaceBottom}};
    uint32_t sides = 0;
    border.lineWidth = 0;
    border.lineStyle = 0;
    border.penType = 1;
    border.lineColor = 0;
    for (const auto& row : kOrder) {
        border.*row.space = 0;
        const CDocxBorder* b = borders[row.side];
        if (b == nullptr || !b->isVisible()) {
            continue;
        }
        sides |= row.bit;
        // Points between the text and the line (the format allows up to 31).
        border.*row.space = std::clamp(b->space, 0, kLargestBorderSpacePoints) * 20;
        int style = 1;
        int second = 1;
        getLineStyle(b->value, style, second);
        border.lineStyle = static_cast<int8_t>(style);
        border.penType = static_cast<int8_t>(second);
        border.lineColor = CDocxUtil::getColor(b->color);
        border.lineWidth = static_cast<uint16_t>(borderWidth(*b));
    }
    border.flagWord = (border.flagWord & ~uint32_t{tagPARABORDER::kBox}) | sides;
}

void CDocxConv::getLineStyle(const char* value, int& style, int& second)
{
    struct Row {
        const char* names;  // '|'-separated
        int style, second;  // -1 leaves it
    };
    static const Row kRows[] = {
        {"nil|none", 0, 0},
        {"single|wave|threeDEmboss|threeDEngrave|outset|inset", 1, -1},
        {"dotted", 2, -1},
        {"dashed|dashSmallGap", 4, -1},
        {"dotDash|dashDotStroked", 5, -1},
        {"dotDotDash", 9, -1},
        {"double|doubleWave|triple", -1, 2},
        {"thinThickSmallGap|thinThickMediumGap|thinThickLargeGap", -1, 3},
        {"thickThinSmallGap|thickThinMediumGap|thickThinLargeGap", -1, 4},
        {"thinThickThinSmallGap|thinThickThinMediumGap|thinThickThinLargeGap", -1, 5},
    };
    if (value == nullptr) {
        return;
    }
    const size_t length = std::strlen(value);
    for (const Row& row : kRows) {
        for (const char* at = row.names; *at != 0;) {
            const char* end = std::strchr(at, '|');
            const size_t n = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
            if (n == length && std::strncmp(at, value, n) == 0) {
                style = row.style >= 0 ? row.style : style;
                second = row.second >= 0 ? row.second : second;
                return;
            }
            at += n + (end != nullptr ? 1 : 0);
        }
    }
}

int CDocxConv::getNumType(const char* format)
{
    struct Row {
        const char* name;
        int type;
    };
    static const Row kRows[] = {
        {"decimal", 0}, {"upperRoman", 1},    {"lowerRoman", 2},     {"upperLetter", 3}, {"lowerLetter", 4},
        {"ganada", 5},  {"koreanDigital", 5}, {"koreanDigital2", 5}, {"koreanLegal", 5}, {"decimalEnclosedCircle", 7},
        {"chosung", 8}, {"bullet", 127},
    };
    for (const Row& row : kRows) {
        if (DocxEquals(format, row.name)) {
            return row.type;
        }
    }
    return 0;
}

void CDocxConv::expandLevelText(const char* levelText, const int32_t (&counters)[9], int format, std::u16string& front,
                                std::u16string& number, std::u16string& back)
{
    front.clear();
    number.clear();
    back.clear();
    const std::u16string text = DocxUtf16(levelText != nullptr ? levelText : "");
    bool placeholderSeen = false;
    bool backTaken = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'%' && i + 1 < text.size()) {
            const char16_t digit = text[++i];
            if (digit >= u'1' && digit <= u'9') {
                uint16_t units[CNumType::kMaxUnits + 1];
                const int n = CNumType::getSpecialNumString(counters[digit - u'1'], units, format);
                number.append(units, units + n);
                placeholderSeen = true;
                backTaken = false;
            }
            continue;
        }
        if (!placeholderSeen) {
            front.push_back(c);
        } else {
            number.push_back(c);
            if (!backTaken) {
                back.assign(1, c);
                backTaken = true;
            }
        }
    }
    // The number text runs from the first placeholder to the end, the back text being its
    // last separator after a placeholder.
    if (!back.empty() && !number.empty() && number.back() == back[0]) {
        number.pop_back();
    }
}

uint16_t CDocxConv::getTextID(CDocxTextAtt* att)
{
    if (att == nullptr) {
        return 0;
    }
    if (att->textAttId < 0) {
        setTextAttInfo(att, 1);
    }
    return static_cast<uint16_t>(att->textAttId);
}

void CDocxConv::setTextAttInfo(CDocxTextAtt* att, char)
{
    CTextAtt converted = doc->textAttArray.defaultAttr;
    convertTextAtt(converted, *att);
    const bool automatic = att->colorSet == 0 || DocxEquals(att->color, "auto");
    const CDocxTcPr* cell = currentCell != nullptr ? currentCell->tcPr.get() : nullptr;
    if (automatic && att->themeColor[0] == 0 && cell != nullptr && isChangeCellTextColor(cell->shading)) {
        converted.textColor = 0xFFFFFF;  // automatic text on a dark cell
    }
    const uint32_t refusedBefore = doc->textAttArray.refusedCount();
    att->textAttId = doc->textAttArray.getAttrID(converted);
    // A full table gives the nearest attribute by design; one that memory refused would give
    // the run another's face and size without a word.
    if (doc->textAttArray.refusedCount() != refusedBefore && doc->textAttArray.count() < CTextAttArray::kMaxEntries) {
        memoryShort = true;
    }
    const int32_t size = att->size > 0 ? att->size : 20;
    if (size > paraLargestSize) {
        paraLargestSize = size;
        paraLargestAtt = static_cast<uint16_t>(att->textAttId);
    }
}

bool CDocxConv::IsThemeFont(const char* name)
{
    static const char* const kNames[] = {"majorAscii", "majorEastAsia", "majorBidi", "majorHAnsi",
                                         "minorAscii", "minorEastAsia", "minorBidi", "minorHAnsi"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return DocxEquals(name, n); });
}

std::u16string CDocxConv::CheckFontName(const char* name) const
{
    const auto* theme = loader != nullptr ? loader->theme.get() : nullptr;
    if (theme == nullptr || !IsThemeFont(name)) {
        return {};
    }
    const bool major = std::strncmp(name, "major", 5) == 0;
    const BCOfficeXFontEntityAtom* entry = theme->GetFontEntityAtom(major ? 0 : 1);
    if (entry == nullptr) {
        return {};
    }
    const char* script = name + 5;
    BString face = std::strcmp(script, "EastAsia") == 0 ? entry->GetEAFontName()
                   : std::strcmp(script, "Bidi") == 0   ? entry->GetCSFontName()
                                                        : entry->GetFontName();
    if (face.isEmpty()) {
        face = entry->GetFontName();
    }
    std::u16string units;
    for (uint32_t i = 0; i < face.length(); ++i) {
        units.push_back(static_cast<char16_t>(face.at(i).unicode));
    }
    return units;
}

bool CDocxConv::themeColour(const CDocxTextAtt& att, uint32_t& colour) const
{
    const auto* theme = loader != nullptr ? loader->theme.get() : nullptr;
    if (att.themeColor[0] == 0 || theme == nullptr || theme->colorScheme == nullptr) {
        return false;
    }
    struct Name {
        const char* word;
        const char* scheme;
    };
    static const Name kNames[] = {{"text1", "tx1"},       {"text2", "tx2"},
                                  {"background1", "bg1"}, {"background2", "bg2"},
                                  {"dark1", "dk1"},       {"light1", "lt1"},
                                  {"dark2", "dk2"},       {"light2", "lt2"},
                                  {"hyperlink", "hlink"}, {"followedHyperlink", "folHlink"}};
    const char* scheme = att.themeColor;
    for (const Name& n : kNames) {
        if (std::strcmp(n.word, att.themeColor) == 0) {
            scheme = n.scheme;
        }
    }
    uint8_t rgb[3] = {0, 0, 0};
    if (theme->colorScheme->GetColor(scheme, rgb[0], rgb[1], rgb[2], &theme->colorScheme->colorMap) == 0) {
        return false;
    }
    for (uint8_t& c : rgb) {
        if (att.themeShade >= 0) {
            c = static_cast<uint8_t>(c * att.themeShade / 255);
        }
        if (att.themeTint >= 0) {
            c = static_cast<uint8_t>(255 - (255 - c) * att.themeTint / 255);
        }
    }
    colour = static_cast<uint32_t>(rgb[0]) | static_cast<uint32_t>(rgb[1]) << 8 | static_cast<uint32_t>(rgb[2]) << 16;
    return true;
}

void CDocxConv::convertTextAtt(CTextAtt& out, const CDocxTextAtt& in)
{
    // A slot without a face of its own takes its theme font, else the default face.
    const auto faceOf = [&](int slot, int other) {
        if (in.fonts.hasName(slot)) {
            return std::u16string(in.fonts.names[slot]);
        }
        if (other >= 0 && in.fonts.hasName(other)) {
            return std::u16string(in.fonts.names[other]);
        }
        std::u16string themed = CheckFontName(in.fonts.themes[slot]);
        if (themed.empty() && other >= 0) {
            themed = CheckFontName(in.fonts.themes[other]);
        }
        return themed.empty() ? std::u16string(kDefaultFace) : themed;
    };
    const std::u16string eastAsia = faceOf(CDocxrFonts::kEastAsia, -1);
    const std::u16string latin = faceOf(CDocxrFonts::kAscii, CDocxrFonts::kHAnsi);
    out.hanFontId = fontIdOf(eastAsia);
    out.engFontId = fontIdOf(latin);
    const int32_t size = in.size > 0 ? std::min(TqMulDiv(in.size, 20, 2), 65535) : 200;
    out.hanSize = out.engSize = static_cast<uint16_t>(size);
    uint16_t bits = 0;
    bits |= in.vertAlign == 1 ? CTextAtt::kSuperscript : 0;
    bits |= in.vertAlign == 2 ? CTextAtt::kSubscript : 0;
    bits |= in.imprint != 0 ? CTextAtt::kEngraved : 0;
    bits |= in.emboss != 0 ? CTextAtt::kEmbossed : 0;
    bits |= in.outline != 0 ? CTextAtt::kOutline : 0;
    bits |= in.shadow != 0 ? CTextAtt::kShadow : 0;
    bits |= in.strike != 0 ? CTextAtt::kStrikeout : 0;
    bits |= in.underline != 0 ? CTextAtt::kUnderline : 0;
    bits |= in.italic != 0 ? CTextAtt::kItalic : 0;
    bits |= in.bold != 0 ? CTextAtt::kBold : 0;
    out.styleBits = bits;
    const int32_t scale = in.scaleSet != 0 ? std::clamp(in.scale, 1, 600) : 100;
    out.hanWidthRatio = out.engWidthRatio = static_cast<uint16_t>(scale);
    out.letterSpacing = static_cast<int16_t>(std::clamp(in.spacing, -32768, 32767));
    out.scriptBits = static_cast<uint16_t>(in.rtl != 0 ? out.scriptBits | CTextAtt::kScriptRtl
                                                       : out.scriptBits & ~CTextAtt::kScriptRtl);
    if (in.shading != nullptr) {
        out.backColor = static_cast<uint32_t>(getShadeColor(in.shading));
        out.backColorSet = 1;
    } else if (in.highlightSet != 0 && std::strcmp(in.highlight, "none") != 0) {
        out.backColor = static_cast<uint32_t>(CDocxUtil::getColor(in.highlight));
        out.backColorSet = 1;
    } else {
        out.backColor = 0xFFFFFF;
        out.backColorSet = 0;
    }
    uint32_t colour = in.colorSet != 0 ? static_cast<uint32_t>(CDocxUtil::getColor(in.color)) : 0;
    if (in.colorSet != 0) {
        themeColour(in, colour);
    }
    if (colour == 0xFFFFFF && out.backColor == 0xFFFFFF && (in.emboss != 0 || in.imprint != 0)) {
        colour = 0;
    }
    out.textColor = colour;
}

void CDocxConv::setLineSpace(CParaAtt& out, const CDocxParaAtt& in)
{
    using Rule = CParaAtt::WordLineRule;
    const Rule rule = in.lineRule == 2 ? Rule::kExact : in.lineRule == 1 ? Rule::kAtLeast : Rule::kMultiple;
    out.setWordLineSpace(rule, in.line, paraLines.own().line);
}

void CDocxConv::addParagraphLines(uint16_t attId, bool latin, bool eastAsian)
{
    const CTextAtt* att = doc->textAttArray.getAttr(attId);
    if (att == nullptr) {
        return;
    }
    auto add = [&](uint16_t font, uint16_t size) {
        const HostFontLines lines = fontLines.of(font, [&] {
            std::u16string face;
            for (const uint16_t* c = doc->fontArray.getFaceName(font); c != nullptr && *c != 0 && face.size() < 32;
                 ++c) {
                face.push_back(static_cast<char16_t>(*c));
            }
            return face;
        });
        paraLines.add(size, lines);
    };
    if (latin) {
        add(att->engFontId, att->engSize);
    }
    if (eastAsian) {
        add(att->hanFontId, att->hanSize);
    }
}

void CDocxConv::convertRealParaAtt(CParaAtt& out, const CDocxParaAtt& in, bool hasParagraph)
{
    out.paraFlags =
        static_cast<uint8_t>((out.paraFlags & 0x30) | (in.alignment & 0x0F) | 0x40 | (in.wordWrap != 0 ? 0x80 : 0));
    const int32_t hanging = in.indents[CDocxParaAtt::kHanging];
    const int32_t first = hanging != 0 ? -hanging : in.indents[CDocxParaAtt::kFirstLine];
    const int32_t start = in.indents[CDocxParaAtt::kLeft] - hanging;
    out.firstIndent = first;
    if (in.shading != nullptr) {
        out.border.shadePattern = 255;
        getShadingPattern(in.shading, out.border);
    }
    if (std::any_of(std::begin(in.borders), std::end(in.borders), [](const CDocxBorder* b) { return b != nullptr; })) {
        convertParaBorders(in.borders, out.border);
    }
    if (in.rtl != 0) {
        out.leftIndent = in.indents[CDocxParaAtt::kRight];
        out.rightIndent = start;
        out.directionFlags |= CParaAtt::kRtl;
    } else {
        out.leftIndent = start;
        out.rightIndent = in.indents[CDocxParaAtt::kRight];
    }
    if (hasParagraph) {
        setLineSpace(out, in);
    }
    out.setKeepBits(in.widowControl != 0, in.keepNext != 0, in.keepLines != 0);
    // Spacing is held within a page: more cannot show, and the layout adds it to positions.
    out.spaceBefore = in.autoSpaceBefore != 0 ? (inCell ? 0 : 280) : std::clamp(in.spaceBefore, 0, kLargestPage);
    out.spaceAfter = in.autoSpaceAfter != 0 ? 280 : std::clamp(in.spaceAfter, 0, kLargestPage);
    out.deleteAllTab();
    int kept = 0;
    for (size_t i = 0; in.tabs != nullptr && i < in.tabs->size() && kept < CParaAtt::kTabs; ++i) {
        const CDocxTab& stop = (*in.tabs)[i];
        if (std::strcmp(stop.kind, "clear") == 0) {
            continue;
        }
        const uint8_t align = DocxEquals(stop.kind, "right")     ? 1
                              : DocxEquals(stop.kind, "end")     ? 1
                              : DocxEquals(stop.kind, "center")  ? 2
                              : DocxEquals(stop.kind, "decimal") ? 3
                              : DocxEquals(stop.kind, "bar")     ? 4
                                                                 : 0;
        const int32_t leader = DocxEquals(stop.leader, "dot") || DocxEquals(stop.leader, "heavy") ? '.'
                               : DocxEquals(stop.leader, "hyphen")                                ? '-'
                               : DocxEquals(stop.leader, "underscore")                            ? '_'
                               : DocxEquals(stop.leader, "middleDot")                             ? 0xA1A4
                                                                                                  : 0;
        if (stop.position > 0 && out.addOneTab(stop.position, leader, align) != 0) {
            ++kept;
        }
    }
    out.defaultTab = loader->settings != nullptr ? std::max(1, loader->settings->defaultTabStop) : 360;
}

uint16_t CDocxConv::fontIdOf(const std::u16string& face)
{
    const int id = doc->fontArray.getFontID(face.c_str());
    // The face as the table keeps it (cut to its field), to compare with the one it gave.
    CFontEx asked;
    asked.setFaceName(face.c_str());
    const uint16_t* held = doc->fontArray.getFaceName(id);
    const int length = FaceNameLength(asked.faceName);
    if (held == nullptr || FaceNameLength(held) != length ||
        !std::equal(asked.faceName, asked.faceName + length, held)) {
        memoryShort = true;
    }
    return static_cast<uint16_t>(id);
}

void CDocxConv::createFontArray()
{
    doc->fontArray.init();
    for (const auto& font : loader->fonts) {
        if (std::u16string_view(font->name) != u"Serif" && font->name[0] != 0) {
            fontIdOf(font->name);
        }
    }
}

void CDocxConv::keepDocumentDefaults()
{
    const CDocxStyleAtt* defaults = loader->docDefaults;
    if (defaults == nullptr) {
        return;
    }
    // As read, with the values the format takes where the file gives none.
    CDocxTextAtt text(loader, true);
    if (defaults->textAtt != nullptr) {
        text.setData(defaults->textAtt);
    }
    CTextAtt converted = doc->textAttArray.defaultAttr;
    convertTextAtt(converted, text);
    const uint32_t refusedBefore = doc->textAttArray.refusedCount();
    doc->fileDefaultTextAttr = doc->textAttArray.getAttrID(converted);
    CDocxParaAtt para(loader, 1, 1);
    if (defaults->paraAtt != nullptr) {
        para.setData(defaults->paraAtt);
    }
    CParaAtt paragraph = doc->paraAttArray.defaultAttr;
    convertRealParaAtt(paragraph, para, true);
    const uint32_t paraRefusedBefore = doc->paraAttArray.refusedCount();
    doc->fileDefaultParaAttr = doc->paraAttArray.getAttrID(paragraph);
    if (doc->textAttArray.refusedCount() != refusedBefore || doc->paraAttArray.refusedCount() != paraRefusedBefore) {
        memoryShort = true;  // a save would write defaults the file does not have
    }
}

void CDocxConv::createStyleAttArray()
{
    // The array's names indexed once: a scan of the array by name for each style of a file
    // of thousands made the open's time grow with their square.
    styleNumbersByName.clear();
    for (uint32_t i = 0; i < doc->styleAttArray.count(); ++i) {
        if (const CStyleAtt* held = doc->styleAttArray.at(i)) {
            std::u16string name;
            for (uint32_t k = 0; k < held->name.length(); ++k) {
                name.push_back(static_cast<char16_t>(held->name.at(k).unicode));
            }
            styleNumbersByName.emplace(std::move(name), held->styleNo);
        }
    }
    for (const auto& style : loader->styles) {
        if (style->name[0] == 0) {
            continue;
        }
        std::u16string name = DocxUtf16(style->name);
        BString styleName;
        if (!DocxString(name, styleName)) {
            memoryShort = true;  // a style without its name would be no style of the file's
            return;
        }
        CStyleAtt converted;
        converted.setStyleName(styleName);
        if (style->paraAtt != nullptr) {
            convertRealParaAtt(converted.para.att, *style->paraAtt, false);
        }
        if (style->textAtt != nullptr) {
            convertTextAtt(converted.text.att, *style->textAtt);
        }
        // A name held takes the values and keeps its number (as addAttr does).
        const bool known = styleNumbersByName.find(name) != styleNumbersByName.end();
        const int number = known ? doc->styleAttArray.addAttr(converted) : doc->styleAttArray.addNewAttr(converted);
        if (number <= 0) {
            memoryShort = true;  // a style lost would open its paragraphs unstyled
            return;
        }
        styleNumbersByName.insert_or_assign(std::move(name), number);
    }
}

int CDocxConv::getStyleID(const char* styleId)
{
    // Each id found once, its style's number by the style's name.
    if (const auto known = styleNumbers.find(styleId); known != styleNumbers.end()) {
        return known->second;
    }
    const CDocxStyleAtt* style = loader->getDocSTD(styleId);
    const auto found = style != nullptr && style->name[0] != 0 ? styleNumbersByName.find(DocxUtf16(style->name))
                                                               : styleNumbersByName.end();
    const int number = found != styleNumbersByName.end() ? found->second : 0;
    styleNumbers.emplace(styleId, number);
    return number;
}

void CDocxConv::appendChar(uint16_t code, uint16_t attId, uint8_t linkType, uint8_t subType)
{
    CLine* line = lastLine();
    if (line == nullptr || line->getCharNum() >= kLineCharacters) {
        line = createLine();
    }
    if (line == nullptr) {
        return;
    }
    CCharSetArray* chars = line->charSets();
    if (chars == nullptr || chars->Add(CCharSet(code, attId, linkType, subType)) == nullptr) {
        memoryShort = true;
    }
}

void CDocxConv::setRealText(const CDocxTextAtt* att, const char* utf8, bool caps)
{
    if (att == nullptr || utf8 == nullptr) {
        return;
    }
    const uint16_t id = getTextID(const_cast<CDocxTextAtt*>(att));
    bool latin = false;
    bool eastAsian = false;
    for (char16_t c : DocxUtf16(utf8)) {
        (IsEastAsian(c) ? eastAsian : latin) = true;
        if (caps && c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
        if (c == kParagraphEnd || c == 13) {
            c = u' ';
        }
        if (inHyperlink) {
            addHyperlinkText(c);
        }
        appendChar(c, id);
    }
    addParagraphLines(id, latin, eastAsian);
}

std::u16string CDocxConv::currentParagraphText() const
{
    std::u16string text;
    for (CLine* line = paraFirstLine; line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c->code != kParagraphEnd && c->getLinkType() == CCharSet::kText && c->getSubType() != kListCharacter) {
                text.push_back(static_cast<char16_t>(c->code));
            }
        }
    }
    return text;
}

const CDocxLevel* CDocxConv::getPointValueOfNumbering(CDocxNumPr* numPr, int32_t* startOverride)
{
    return loader->resolveLevel(numPr, startOverride);
}

void CDocxConv::createBullet(CDocxPara* para)
{
    CDocxNumPr* numPr = para->paraAtt->numPr;
    if (numPr == nullptr || paraFirstLine == nullptr) {
        return;
    }
    int32_t startOverride = -1;
    const CDocxLevel* level = getPointValueOfNumbering(numPr, &startOverride);
    if (level == nullptr) {
        return;
    }
    const int32_t depth = std::clamp(numPr->level, 0, 8);
    auto found = std::find_if(listCounters.begin(), listCounters.end(),
                              [&](const ListCounters& l) { return l.numId == numPr->numId; });
    const bool firstOfList = found == listCounters.end();
    if (firstOfList) {
        listCounters.push_back(ListCounters{numPr->numId, {}});
        found = listCounters.end() - 1;
    }
    int32_t& counter = found->counters[depth];
    const int32_t start = startOverride >= 0 ? startOverride : level->start;
    counter = counter == 0 ? start : counter == INT32_MAX ? counter : counter + 1;
    for (int32_t deeper = depth + 1; deeper < 9; ++deeper) {
        found->counters[deeper] = 0;
    }
    const int format = getNumType(level->numFmt);
    std::u16string front, number, back;
    CDocxTextAtt numberAtt(loader, false);
    numberAtt.setData(para->paraAtt->styleTextAtt);
    const CDocxrFonts textFonts = numberAtt.fonts;
    const CDocxTextAtt* markAtt = level->textAtt != nullptr ? level->textAtt : para->paraAtt->markTextAtt;
    numberAtt.setDataFotBullet(markAtt);
    std::u16string shown;
    if (format == 127) {
        // A bullet of a symbol face reads and draws as the character that face shows at its
        // code, in the text's own face (the engine's symbol faces give what that lacks).
        bool mapped = false;
        shown = SymbolBulletText(markAtt != nullptr ? markAtt->fonts.names[CDocxrFonts::kAscii] : nullptr,
                                 DocxUtf16(level->levelText), &mapped);
        if (mapped) {
            numberAtt.fonts = textFonts;
        }
    } else {
        int32_t counters[9];
        std::copy(std::begin(found->counters), std::end(found->counters), counters);
        expandLevelText(level->levelText, counters, format, front, number, back);
        shown = front + number + back;
    }
    if (shown.empty()) {
        return;
    }
    const uint16_t id = getTextID(&numberAtt);
    shown.push_back(kTab);
    if (!InsertListNumber(paraFirstLine, shown, id)) {
        memoryShort = true;
        return;
    }
    paraFirstLine->setBulletDepth(depth);
    // The number shown, which a save's numbering starts from.
    paraFirstLine->m_nBulletNum = counter;
    if (found->bulletNumber == 0) {
        found->bulletNumber = bulletNumberOf(*numPr);
    }
    paraFirstLine->m_nBulletID = found->bulletNumber;
    // Each numbering counts from its own first item, also where another of the same levels
    // (one definition) counted before it.
    paraFirstLine->setRestartsOutline(firstOfList);
}

namespace {

BString BStringOf(const std::u16string& text)
{
    std::vector<BChar> units;
    for (char16_t c : text) {
        units.emplace_back(static_cast<uint16_t>(c));
    }
    return units.empty() ? BString() : BString(units.data(), static_cast<uint32_t>(units.size()));
}

// The indents a level's paragraph properties set: the first line (negative when hanging)
// and the left margin the text after the number starts from less the hanging part.
void LevelIndents(const CDocxParaAtt* att, int16_t& firstLine, int16_t& leftMargin)
{
    firstLine = 0;
    leftMargin = 0;
    if (att == nullptr) {
        return;
    }
    using Indent = CDocxParaAtt::Indent;
    const auto clamp = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
    const int32_t first =
        att->indentSet[Indent::kHanging] != 0 ? -att->indents[Indent::kHanging] : att->indents[Indent::kFirstLine];
    firstLine = clamp(first);
    leftMargin = clamp(att->indents[Indent::kLeft] + std::min(first, 0));
}

// One level of a numbering as a bullet item: the number format, the bullet's character, the
// texts before the first placeholder and after the last, and whether it shows the levels
// above it ("%1.%2.").
std::unique_ptr<CBulletItem> BulletItemOf(const CDocxLevel& level)
{
    auto item = std::make_unique<CBulletItem>();
    item->numberType = static_cast<uint16_t>(CDocxConv::getNumType(level.numFmt));
    LevelIndents(level.paraAtt, item->indent, item->leftMargin);
    const std::u16string text = DocxUtf16(level.levelText);
    if (item->numberType == CBulletItem::kBulletChar) {
        item->character = text.empty() ? 0 : static_cast<uint16_t>(text[0]);
        return item;
    }
    size_t first = std::u16string::npos;
    size_t last = std::u16string::npos;
    int placeholders = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'%' && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            first = std::min(first, i);
            last = i;
            ++placeholders;
            ++i;
        }
    }
    if (placeholders == 0) {
        item->setFrontStr(BStringOf(text));
        return item;
    }
    item->setFrontStr(BStringOf(text.substr(0, first)));
    item->setBackStr(BStringOf(text.substr(last + 2)));
    item->join = placeholders > 1 ? 1 : 0;
    return item;
}

}  // namespace

BString CDocxConv::drawingTextFace(const char* name) const
{
    const std::u16string themed = CheckFontName(name);
    return BStringOf(themed.empty() ? std::u16string(kDefaultFace) : themed);
}

int32_t CDocxConv::bulletNumberOf(const CDocxNumPr& numPr)
{
    CBullet bullet;
    std::vector<const CDocxLevel*> taken;
    for (int32_t index = 0; index < CBullet::kLevels; ++index) {
        CDocxNumPr atLevel;
        atLevel.setData(&numPr);
        atLevel.level = index;
        // A single-level list gives its one level for every index: one item.
        const CDocxLevel* level = getPointValueOfNumbering(&atLevel);
        if (level == nullptr || std::find(taken.begin(), taken.end(), level) != taken.end()) {
            break;
        }
        taken.push_back(level);
        std::unique_ptr<CBulletItem> item = BulletItemOf(*level);
        if (item == nullptr || bullet.addBulletItem(item.get()) == 0) {
            break;
        }
        item.release();
        if (index == 0 && level->textAtt != nullptr) {
            const CDocxrFonts& fonts = level->textAtt->fonts;
            bullet.setEngFaceName(BStringOf(fonts.names[CDocxrFonts::kAscii]));
            bullet.setHanFaceName(BStringOf(fonts.names[CDocxrFonts::kEastAsia]));
        }
    }
    const CBulletItem* first = bullet.getBulletItem(0);
    if (first == nullptr) {
        return 0;
    }
    // Depths the numbering does not define number as its first level (a list of one level
    // numbers with it at every depth): the definition holds all nine. So it is never a bullet
    // of the viewer's own, and the label the text holds is read and drawn as it was.
    while (bullet.getBulletItem(CBullet::kLevels - 1) == nullptr) {
        auto item = std::make_unique<CBulletItem>(*first);
        if (bullet.addBulletItem(item.get()) == 0) {
            break;
        }
        item.release();
    }
    const int index = doc->bulletArray.getAttrID(bullet);
    if (index < 0) {
        memoryShort = true;
        return 0;
    }
    return index + 1;
}

void CDocxConv::dropContextualSpacing(const CDocxPara* para, CParaAtt& converted)
{
    const ConvertedParagraph& before = previousPara;
    // The neighbour: the line just before this paragraph in its list ends the previous
    // paragraph (a table's line or the start of a cell between them ends the pair).
    CLine* end = paraFirstLine != nullptr ? paraFirstLine->getPrev() : nullptr;
    if (end == nullptr || end->m_nParaAttrID != before.paraId || (end->getStatus(CLine::kParaPosition) & 2) == 0 ||
        (end->getCharNum() > 0 && end->getCharSet(0)->isAnchorLink()) ||
        std::strcmp(before.styleId, para->paraAtt->styleId) != 0) {
        return;
    }
    if (para->paraAtt->contextualSpacing != 0) {
        converted.spaceBefore = 0;
    }
    const CParaAtt* att = doc->paraAttArray.getAttr(before.paraId);
    if (!before.contextual || att == nullptr || att->spaceAfter == 0) {
        return;
    }
    CParaAtt without = *att;
    without.spaceAfter = 0;
    const uint32_t refusedBefore = doc->paraAttArray.refusedCount();
    const int id = doc->paraAttArray.getAttrID(without);
    if (doc->paraAttArray.refusedCount() != refusedBefore) {
        memoryShort = true;  // the paragraph would keep spacing the file drops
        return;
    }
    for (CLine* line = end; line != nullptr && line->m_nParaAttrID == before.paraId; line = line->getPrev()) {
        line->m_nParaAttrID = id;
        line->setStatus(CLine::kDirty, 1);
        if ((line->getStatus(CLine::kParaPosition) & 1) != 0) {
            break;  // the paragraph's first line
        }
    }
}

void CDocxConv::rememberParagraph(const CDocxPara* para, int paraId)
{
    std::memcpy(previousPara.styleId, para->paraAtt->styleId, sizeof(previousPara.styleId));
    previousPara.contextual = para->paraAtt->contextualSpacing != 0;
    previousPara.paraId = paraId;
}

void CDocxConv::setParaAttInfo(CDocxPara* para)
{
    if (para->paraAtt->pageBreakBefore != 0 && runningHeight > 0) {
        runningHeight += pageTextHeight - runningHeight % pageTextHeight;
        if (CLine* first = paraFirstLine; first != nullptr) {
            if (CLine* previous = first->getPrev(); previous != nullptr && previous != first) {
                if (CCharSet* end = previous->getLastLink(); end != nullptr && end->code == kParagraphEnd) {
                    *end = CCharSet(kParagraphEnd, end->attrId, 0, kPageBreakMark);
                }
            }
        }
    }
}

void CDocxConv::reCorrectPara(CDocxPara* para)
{
    CLine* last = lastLine();
    // The empty line after a page break ends the paragraph with the break's mark.
    if (para->pageBreak != 0 && last != nullptr && last != paraFirstLine && last->getCharNum() == 0) {
        CLine* previous = last->getPrev();
        last->remove();
        last = previous;
    }
    if (last == nullptr) {
        return;
    }
    if (endsSectionAlone(para, last)) {
        // The section's own page follows the text before it: with the page break kept, the
        // empty paragraph would stand alone on a page between them.
        CLine* previous = last->getPrev();
        CCharSet* end = previous->getLastLink();
        *end = CCharSet(kParagraphEnd, end->attrId, 0, 0);
        previous->setStatus(CLine::kDirty, 1);
    }
    if (!last->endsWithParagraphMark() && !last->isPageBreak()) {
        CDocxTextAtt mark(loader, false);
        mark.setData(para->paraAtt->styleTextAtt);
        mark.setData(para->paraAtt->markTextAtt);
        const uint16_t id = getTextID(&mark);
        if (paraLines.largestSize() == 0) {
            addParagraphLines(id, true, false);  // an empty paragraph is as tall as its mark
        }
        CCharSetArray* chars = last->charSets();
        if (chars == nullptr || chars->Add(CCharSet(kParagraphEnd, id, 0, 0)) == nullptr) {
            memoryShort = true;
        }
    }
    if (para->paraAtt->numPr != nullptr) {
        createBullet(para);
    }
    CParaAtt converted = doc->paraAttArray.defaultAttr;
    convertRealParaAtt(converted, *para->paraAtt, true);
    dropContextualSpacing(para, converted);
    const uint32_t refusedBefore = doc->paraAttArray.refusedCount();
    const int paraId = doc->paraAttArray.getAttrID(converted);
    if (doc->paraAttArray.refusedCount() != refusedBefore) {
        memoryShort = true;  // the default paragraph in its place would lose its indents and tabs
    }
    rememberParagraph(para, paraId);
    const int styleNo = para->paraAtt->styleId[0] != 0 ? getStyleID(para->paraAtt->styleId) : 0;
    for (CLine* line = paraFirstLine; line != nullptr; line = line == last ? nullptr : line->getNext()) {
        line->m_nParaAttrID = paraId;
        // Every line of a list item names its numbering: a save writes it by the line that
        // ends the paragraph.
        if (line != paraFirstLine && paraFirstLine->m_nBulletID != 0) {
            line->m_nBulletID = paraFirstLine->m_nBulletID;
            line->setBulletDepth(paraFirstLine->bulletDepth());
        }
        if (styleNo > 0) {
            line->m_nStyleID = styleNo;
        }
        int position = line == paraFirstLine ? 1 : 0;
        position |= line == last ? 2 : 0;
        line->setStatus(CLine::kParaPosition, position);
        line->setStatus(CLine::kDirty, 1);
    }
    startNextSection(para);
}

bool CDocxConv::endsSectionAlone(const CDocxPara* para, const CLine* last) const
{
    // Before a continuous section the break stays: the next section's text goes on below
    // the paragraph, on the page after the break.
    const size_t next = static_cast<size_t>(nextSection);
    if (next >= loader->sections.size()) {
        return false;
    }
    const uint8_t start = loader->sections[next]->sectionType;
    const CLine* previous = last->getPrev();
    return start != CSectionInfomation::kContinuous && para->paraAtt->sectionBreak != 0 && !outsideBody &&
           lineListOverride == nullptr && last == paraFirstLine && HoldsOnlyBookmarks(last) &&
           last->m_pSection == nullptr && previous != nullptr && previous->isPageBreak();
}

void CDocxConv::startNextSection(const CDocxPara* para)
{
    if (para->paraAtt->sectionBreak != 0 && !outsideBody &&
        static_cast<size_t>(nextSection) < loader->sections.size()) {
        startSection(loader->sections[static_cast<size_t>(nextSection++)].get());
        sectionPending = true;
        if (currentSection->sectionType != CSectionInfomation::kContinuous) {
            runningHeight += pageTextHeight - runningHeight % pageTextHeight;
        }
    }
}

void CDocxConv::estimateParagraph()
{
    int64_t width = 0;
    int lines = 0;
    for (CLine* line = paraFirstLine; line != nullptr; line = line->getNext()) {
        ++lines;
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            const CTextAtt* a = c->attr();
            width += IsEastAsian(c->code) ? a->hanSize : a->engSize / 2;
        }
    }
    const int32_t size = paraLargestSize > 0 ? paraLargestSize * 10 : 200;
    const int64_t wrapped = std::max<int64_t>(lines > 0 ? 1 : 0, (width + frameWidth - 1) / frameWidth);
    runningHeight += wrapped * size * 6 / 5;
    if (currentPara != nullptr) {
        // As the paragraph's attributes hold them: the read values may be near the largest int.
        runningHeight += std::clamp(currentPara->paraAtt->spaceBefore, 0, kLargestPage) +
                         std::clamp(currentPara->paraAtt->spaceAfter, 0, kLargestPage);
        if (currentPara->pageBreak != 0) {
            runningHeight += pageTextHeight - runningHeight % pageTextHeight;
        }
    }
}
