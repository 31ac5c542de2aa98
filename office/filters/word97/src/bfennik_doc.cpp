#include "word97/bfennik_doc.h"

#include <cmath>
#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "fonts/symbol_characters.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/font_line_height.h"
#include "wordproc/bullet.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"

namespace {

constexpr uint16_t kParagraphEnd = 10;
// The sub-types of a paragraph end that breaks the column or the page.
constexpr uint8_t kColumnBreakMark = 1;
constexpr uint8_t kPageBreakMark = 2;
// Word's characters of an inline picture and of a drawing's anchor.
constexpr uint16_t kPictureMark = 1;
constexpr uint16_t kDrawingMark = 8;
// Word's mark of a note's reference and of its number at its text's start.
constexpr uint16_t kNoteMark = 2;
// The character that breaks a column in Word's text.
constexpr uint16_t kColumnBreak = 14;
constexpr uint16_t kLineBreak = 11;
constexpr uint16_t kReplacement = 0xFFFD;
// The record kind of a numbering of a level an item (an outline), beside the single bullets.
constexpr uint8_t kOutlineRecord = 11;
constexpr int32_t kSmallestPage = 720;
constexpr int32_t kLargestPage = 31680;

// The sub-type a paragraph end made of Word's `code` carries: a column break, a page break
// (a 12 that no section ends with), or none.
uint8_t BreakMark(uint16_t code, bool sectionEnds)
{
    if (code == kColumnBreak) {
        return kColumnBreakMark;
    }
    return code == 12 && !sectionEnds ? kPageBreakMark : 0;
}

int32_t PagedSize(int32_t size) { return std::clamp(size, kSmallestPage, kLargestPage); }

BString Units(const std::u16string& text) { return BFennikDoc::toBString(text); }

BString FaceName(const uint16_t* units)
{
    std::u16string face;
    for (; units != nullptr && *units != 0; ++units) {
        face.push_back(static_cast<char16_t>(*units));
    }
    return Units(face);
}

bool IsEastAsian(uint16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace

BFennikDoc::BFennikDoc(Word97Context& ctx, DOvizDoc& source, FennikDoc& document)
    : context(ctx), reader(source), doc(document)
{}

BString BFennikDoc::toBString(const std::u16string& text)
{
    BString out;
    out.setUnicodeCodes(reinterpret_cast<const uint16_t*>(text.data()), static_cast<uint32_t>(text.size()));
    return out;
}

int BFennikDoc::getPaperSizeID(const SEP& sep)
{
    static constexpr int kPapers[14] = {4, 1, 11, 11, 11, 6, 11, 11, 5, 4, 11, 8, 3, 2};
    return sep.dmPaperReq < 14 ? kPapers[sep.dmPaperReq] : 11;
}

W97Columns BFennikDoc::createColumn(const SEP& sep)
{
    W97Columns c{};
    const int32_t width = PagedSize(sep.xaPage);
    const int32_t height = PagedSize(sep.yaPage);
    // Margins absolute, each held to two fifths of the page so that text has room.
    const auto margin = [](int32_t value, int32_t side) { return std::min(value < 0 ? -value : value, side / 5 * 2); };
    c.left = margin(sep.dxaLeft, width);
    c.right = margin(sep.dxaRight, width);
    c.top = margin(sep.dyaTop, height);
    c.bottom = margin(sep.dyaBottom, height);
    const int32_t text = width - c.left - c.right;
    c.spacing = std::clamp(sep.dxaColumns, 0, text);
    // The count held to the section's column arrays (89) and to what the page layout and
    // the text width hold.
    const int32_t asked = sep.ccolM1 == 255 ? 1 : std::min<int32_t>(sep.ccolM1, SEP::kColumns - 1) + 1;
    const int32_t fits = static_cast<int32_t>((static_cast<int64_t>(text) + c.spacing) / (c.spacing + 1));
    c.count = std::clamp(asked, 1, std::max(1, std::min<int32_t>(fits, CColumn::kMax)));
    c.equal = c.count == 1 || sep.fEvenlySpaced != 0;
    const int32_t each = (text - c.spacing * (c.count - 1)) / c.count;
    for (int i = 0; i < c.count; ++i) {
        c.widths[i] = c.equal ? each : std::clamp(sep.rgdxaColumnWidth[i], 1, text);
        c.gaps[i] = c.equal ? c.spacing : std::clamp(sep.rgdxaColumnSpacing[i], 0, text);
    }
    return c;
}

void BFennikDoc::fillSection(CSectionInfomation& info, const SEP& sep) const
{
    const W97Columns c = createColumn(sep);
    info.pageWidth = PagedSize(sep.xaPage);
    info.pageHeight = PagedSize(sep.yaPage);
    info.left = c.left;
    info.top = c.top;
    info.right = c.right;
    info.bottom = c.bottom;
    info.columnCount = c.count;
    info.columnGap = c.spacing;
    // bkc: 0 continuous, 1 new column, 2 new page, 3 even page, 4 odd page.
    static constexpr uint8_t kStarts[5] = {CSectionInfomation::kContinuous, CSectionInfomation::kNewColumn,
                                           CSectionInfomation::kNewPage, CSectionInfomation::kEvenPage,
                                           CSectionInfomation::kOddPage};
    info.startKind = sep.bkc < 5 ? kStarts[sep.bkc] : static_cast<uint8_t>(CSectionInfomation::kNewPage);
    info.equalWidth = c.equal ? 1 : 0;
    info.columnWidths.RemoveAll();
    info.columnGaps.RemoveAll();
    if (!c.equal) {
        for (int i = 0; i < c.count; ++i) {
            info.columnWidths.Add(c.widths[i]);
            info.columnGaps.Add(c.gaps[i]);
        }
    }
}

bool BFennikDoc::setFirstPage()
{
    const SEP& sep = context.currentSep;
    CSectionInfomation info;
    fillSection(info, sep);
    if (!SetUpFirstPage(doc, info, getPaperSizeID(sep), sep.yaPage < sep.xaPage || sep.dmOrientPage == 2)) {
        return false;
    }
    const W97Columns c = createColumn(sep);
    pageTextHeight = std::max(1, info.pageHeight - c.top - c.bottom);
    frameWidth = std::max(1, c.widths[0]);
    return true;
}

void BFennikDoc::setDocumentInfo()
{
    const CMsDOP& dop = reader.dop;
    uint8_t typography = static_cast<uint8_t>((dop.iLevelOfKinsoku << 1) & FennikDoc::kKinsokuLevel);
    if (dop.extension() != nullptr && !dop.fDntBlnSbDbWid()) {
        typography |= FennikDoc::kBalancedWidths;
    }
    doc.typography = typography;
}

void BFennikDoc::createFontArray()
{
    doc.fontArray.init();
    for (size_t i = 0; i < reader.fontCount(); ++i) {
        if (const std::u16string face = reader.getFontName(static_cast<int>(i)); !face.empty()) {
            doc.fontArray.getFontID(face.c_str());
        }
    }
}

void BFennikDoc::convertTextAtt(CTextAtt& out, const CHP& chp) const
{
    const std::u16string latin = reader.getFontName(chp.ftcAscii);
    const std::u16string eastAsia = reader.getFontName(chp.ftcFE);
    if (!latin.empty()) {
        out.engFontId = static_cast<uint16_t>(doc.fontArray.getFontID(latin.c_str()));
    }
    out.hanFontId =
        !eastAsia.empty() ? static_cast<uint16_t>(doc.fontArray.getFontID(eastAsia.c_str())) : out.engFontId;
    const int32_t size = std::min(static_cast<int32_t>(chp.hps) * 10, 65535);
    out.hanSize = out.engSize = static_cast<uint16_t>(std::max(size, 10));
    uint16_t bits = 0;
    bits |= chp.iss == 1 ? CTextAtt::kSuperscript : 0;
    bits |= chp.iss == 2 ? CTextAtt::kSubscript : 0;
    bits |= chp.fImprint != 0 ? CTextAtt::kEngraved : 0;
    bits |= chp.fEmboss != 0 ? CTextAtt::kEmbossed : 0;
    bits |= chp.fOutline != 0 ? CTextAtt::kOutline : 0;
    bits |= chp.fShadow != 0 ? CTextAtt::kShadow : 0;
    bits |= chp.fStrike != 0 || chp.fDStrike != 0 ? CTextAtt::kStrikeout : 0;
    bits |= chp.kul != 0 ? CTextAtt::kUnderline : 0;
    bits |= chp.fItalic != 0 ? CTextAtt::kItalic : 0;
    bits |= chp.fBold != 0 ? CTextAtt::kBold : 0;
    out.styleBits = bits;
    const uint16_t scale = static_cast<uint16_t>(std::clamp<int>(chp.wCharScale, 1, 600));
    out.hanWidthRatio = out.engWidthRatio = scale;
    out.letterSpacing = chp.dxaSpace;
    out.textColor = chp.cv < 0 ? 0 : static_cast<uint32_t>(chp.cv);
    // A highlight, else the run's shading.
    const int32_t shade = chp.hasShading ? getTextShadeColor(chp.shd) : -1;
    if (chp.highlighted) {
        out.backColor = chp.highlight;
        out.backColorSet = 1;
    } else if (shade != -1) {
        out.backColor = static_cast<uint32_t>(shade);
        out.backColorSet = 1;
    }
}

void BFennikDoc::convertParaAtt(CParaAtt& out, const PAP& pap, bool documentFirst, const SEP* sep, int32_t size,
                                HostFontLines own) const
{
    static constexpr uint8_t kAlignments[5] = {0, 2, 1, 3, 4};
    const uint8_t align = pap.jc < 5 ? kAlignments[pap.jc] : 0;
    out.paraFlags = static_cast<uint8_t>((out.paraFlags & 0x30) | align | CParaAtt::kLatinWordWrap |
                                         (pap.fWordWrap != 0 ? CParaAtt::kWordUnitWrap : 0));
    // The characters' vertical alignment in the engine's codes: top 3, centre 2, bottom 0,
    // baseline and automatic 1.
    out.paraFlags2 = pap.wAlignFont == 1 ? 2 : pap.wAlignFont == 3 ? 0 : pap.wAlignFont == 0 ? 3 : 1;
    // The engine's left indent is where a hanging first line starts, the other lines taking
    // the hang; Word's is where the other lines start.
    out.firstIndent = pap.dxaLeft1;
    out.leftIndent = pap.dxaLeft + std::min<int32_t>(pap.dxaLeft1, 0);
    out.rightIndent = pap.dxaRight;
    if (pap.fBiDi != 0) {
        out.directionFlags |= CParaAtt::kRtl;
    }
    out.setKeepBits(pap.fWidowControl != 0, pap.fKeepFollow != 0, pap.fKeep != 0);
    convertParaBorder(out.border, pap);
    convertParaSpacing(out, pap, documentFirst);
    convertParaLineSpace(out, pap, sep, size, own);
    out.deleteAllTab();
    static constexpr uint8_t kTabAlign[8] = {0, 2, 1, 3, 4, 0, 0, 0};
    static constexpr int32_t kLeaders[8] = {0, '.', '-', '_', '_', 0xA1A4, 0, 0};
    int kept = 0;
    for (const TabStop& stop : pap.tabs) {
        if (kept < CParaAtt::kTabs && stop.position > 0 &&
            out.addOneTab(stop.position, kLeaders[(stop.tbd >> 3) & 7], kTabAlign[stop.tbd & 7]) != 0) {
            ++kept;
        }
    }
    out.defaultTab = std::max<int32_t>(1, reader.dop.dxaTab);
}

void BFennikDoc::convertParaLineSpace(CParaAtt& out, const PAP& pap, const SEP* sep, int32_t size, HostFontLines own)
{
    constexpr double kMostPercent = 600.0;
    const bool grid = sep != nullptr && pap.fUsePgsuSettings != 0 && sep->clm != 0 && sep->dyaLinePitch > 0;
    if (!grid || pap.dyaLine < 0 || (pap.fMultLinespace == 0 && pap.dyaLine == 0)) {
        using Rule = CParaAtt::WordLineRule;
        const Rule rule = pap.fMultLinespace != 0 ? Rule::kMultiple : pap.dyaLine < 0 ? Rule::kExact : Rule::kAtLeast;
        out.setWordLineSpace(rule, pap.dyaLine, own.line);
        return;
    }
    // On the grid a line takes the steps its font's extent needs (or as much as it asks
    // for, at least), times its multiple; the layout counts it in per cent of the font's size.
    bool multiplied = false;
    int count = 0;
    const double step = convertOneLineSpace(*sep, size, own.extent - 1, multiplied,
                                            static_cast<int>(std::lround(own.line * 100)), count);
    double height = step;
    const double multiple = pap.fMultLinespace != 0 ? pap.dyaLine / 240.0 : 1;
    if (pap.fMultLinespace == 0) {
        height = std::max<double>(pap.dyaLine, step);
    } else if (multiple > 1) {
        height = step * multiple;
    }
    out.lineSpaceKind = CParaAtt::kPercent;
    out.lineSpace = std::clamp(height * 100 / std::max(size, 1), 0.0, kMostPercent);
    // One line of a paragraph multiplies only the font's extent, not its steps' room beyond
    // it: the paragraph is shorter by the multiple's part of that room, taken from its
    // spacing after, then before (1.5 lines of 10-point text on 20-point steps: 4.5 points
    // of the space after).
    const double spare = std::max(0.0, step - size * own.extent);
    int32_t room = multiple > 1 ? static_cast<int32_t>(std::lround((multiple - 1) * spare)) : 0;
    const int32_t after = std::min(out.spaceAfter, room);
    out.spaceAfter -= after;
    room -= after;
    out.spaceBefore -= std::min(out.spaceBefore, room);
}

double BFennikDoc::convertOneLineSpace(const SEP& sep, int32_t size, double factor, bool& multiplied, int base,
                                       int& count)
{
    const double natural = static_cast<double>(base) * size / 100;
    const int32_t pitch = sep.dyaLinePitch;
    const int32_t text = PagedSize(sep.yaPage) - std::abs(sep.dyaTop) - std::abs(sep.dyaBottom);
    const int32_t lines = pitch > 0 ? text / pitch : 0;
    if (lines <= 0) {
        return natural;
    }
    // As many whole steps as the text reaches, a page's at most.
    const double extent = size * (1 + factor);
    count = static_cast<int>(std::clamp<double>(std::ceil(extent / pitch - 1e-9), 1, lines));
    multiplied = count > 1;
    return static_cast<double>(count) * pitch;
}

void BFennikDoc::convertParaSpacing(CParaAtt& out, const PAP& pap, bool documentFirst)
{
    // Automatic spacing is 14 points, none above the document's first paragraph.
    constexpr int32_t kAutoSpace = 280;
    out.spaceBefore =
        pap.fDyaBeforeAuto != 0 ? (documentFirst ? 0 : kAutoSpace) : std::clamp(pap.dyaBefore, 0, kLargestPage);
    out.spaceAfter = pap.fDyaAfterAuto != 0 ? kAutoSpace : std::clamp(pap.dyaAfter, 0, kLargestPage);
}

void BFennikDoc::convertParaBorder(tagPARABORDER& border, const PAP& pap)
{
    // The last side shown in the order top, left, bottom, right gives the line; widths held
    // to 12 points, each kind's thinnest drawable width at least.
    const struct {
        const BRC* brc;
        uint8_t bit;
        int32_t tagPARABORDER::*space;
    } kSides[] = {{&pap.brcTop, tagPARABORDER::kTop, &tagPARABORDER::spaceTop},
                  {&pap.brcLeft, tagPARABORDER::kLeft, &tagPARABORDER::spaceLeft},
                  {&pap.brcBottom, tagPARABORDER::kBottom, &tagPARABORDER::spaceBottom},
                  {&pap.brcRight, tagPARABORDER::kRight, &tagPARABORDER::spaceRight}};
    uint32_t sides = 0;
    border.lineStyle = 0;
    border.penType = 1;
    for (const auto& side : kSides) {
        if (!side.brc->present || side.brc->brcType == 0 || side.brc->dptLineWidth == 0) {
            continue;
        }
        sides |= side.brc->fShadow != 0 ? uint32_t{tagPARABORDER::kBox | tagPARABORDER::kShadow} : side.bit;
        border.*side.space = side.brc->dptSpace * 20;
        const int type = convertLineType(side.brc->brcType);
        border.lineStyle = static_cast<int8_t>(type & 0xFF);
        border.penType = static_cast<int8_t>(type >> 8);
        border.lineColor = static_cast<int32_t>(side.brc->cv);
        border.lineWidth = static_cast<uint16_t>(
            resetLineStyleInfo(type >> 8, std::min(side.brc->dptLineWidth, uint8_t{96}) * 20 / 8));
    }
    border.flagWord = (border.flagWord & ~uint32_t{tagPARABORDER::kBox | tagPARABORDER::kShadow}) | sides;
    setParaShadeData(pap.shd, pap.fInTable != 0, border);
}

int BFennikDoc::convertLineType(uint8_t brcType)
{
    // Low byte the dash (1 solid, 2 dotted, 4 dashed, 5 dash-dot, 9 dash-dot-dot), high byte
    // the compound kind (1 single, 2 double, 3 thin-thick, 4 thick-thin, 5 thin-thick-thin).
    static constexpr uint8_t kDashes[26] = {0, 1, 1, 1, 1, 1, 2, 4, 5, 9, 1, 1, 1,
                                            1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 5, 1, 1};
    static constexpr uint8_t kKinds[26] = {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 5, 3, 4,
                                           5, 3, 4, 5, 3, 4, 5, 1, 1, 1, 1, 1, 1};
    return brcType < 26 ? kDashes[brcType] | kKinds[brcType] << 8 : 0x101;
}

int BFennikDoc::resetLineStyleInfo(int kind, int width)
{
    switch (kind) {
        case 2: return std::max(width, 50);
        case 3:
        case 4: return std::max(width, 90);
        case 5: return std::max(width, 120);
        default: return width;
    }
}

int32_t BFennikDoc::getShadeColor(uint32_t colour, int ipat)
{
    // The share of the fore colour, in tenths of a per cent: 5 % for 2 up to 90 % for 13,
    // 2.5 % for 35 up to 97.5 % for 61, 97 % for 62, 1 % for the others.
    static constexpr int kShares[] = {50, 100, 200, 250, 300, 400, 500, 600, 700, 750, 800, 900};
    static constexpr int kFineShares[] = {25,  75,  125, 150, 175, 225, 275, 325, 350, 375, 425, 450, 475, 525,
                                          550, 575, 625, 650, 675, 725, 775, 825, 850, 875, 925, 950, 975, 970};
    const int share = ipat >= 2 && ipat <= 13    ? kShares[ipat - 2]
                      : ipat >= 35 && ipat <= 62 ? kFineShares[ipat - 35]
                                                 : 10;
    const int red = static_cast<int>(colour & 0xFF);
    const int e = share * (255 - red) / 1000;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int channel = static_cast<int>((colour >> shift) & 0xFF);
        out |= static_cast<uint32_t>((255 - channel - e) & 0xFF) << shift;
    }
    return static_cast<int32_t>(out);
}

int BFennikDoc::getPatternType(int ipat)
{
    static constexpr int8_t kHatches[61] = {1,  2,  3,  4,  5,  6,  7,  26, 8,  27, 28, 29, 10, 11, 39, 40,
                                            14, 15, 16, 17, 18, 19, 20, 21, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, 1,  2,  2,  2,  2,  3,  4,  5,  5,  5,  6,  6,  6,  7,  7,
                                            26, 26, 26, 8,  8,  27, 28, 29, 29, 29, 29, 29, 29};
    return ipat >= 2 && ipat <= 62 ? kHatches[ipat - 2] : -1;
}

W97Shade BFennikDoc::createShadeColor(const SHD& shd, bool forText)
{
    constexpr uint32_t kAutomatic = 0xFF000000u;
    constexpr int32_t kWhite = 0xFFFFFF;
    W97Shade out;
    const bool autoFore = (shd.cvFore & kAutomatic) != 0;
    const bool autoBack = (shd.cvBack & kAutomatic) != 0;
    const int32_t fore = autoFore ? 0 : static_cast<int32_t>(shd.cvFore & 0xFFFFFF);
    if (shd.ipat == 0) {
        if ((shd.cvFore != 0 || shd.cvBack != 0) && !autoBack) {
            out.fill = static_cast<int32_t>(shd.cvBack & 0xFFFFFF);
        }
    } else if (shd.ipat == 1) {
        out.fill = fore;
    } else if (fore != 0) {
        // A pattern of a colour of its own: drawn in that colour over white; a text's
        // background is one colour and takes none.
        if (!forText) {
            out.fill = fore;
            out.back = kWhite;
            out.pattern = getPatternType(shd.ipat);
        }
    } else if (shd.ipat < 14 || shd.ipat > 25) {
        out.fill = getShadeColor(0, shd.ipat);  // a per-cent pattern in black: its grey
    } else {
        out.fill = fore;
        out.back = kWhite;
        out.pattern = getPatternType(shd.ipat);
    }
    return out;
}

int32_t BFennikDoc::getTextShadeColor(const SHD& shd) { return createShadeColor(shd, true).fill; }

void BFennikDoc::setParaShadeData(const SHD& shd, bool inTable, tagPARABORDER& border)
{
    W97Shade shade;
    if (shd.present && !inTable) {
        shade = createShadeColor(shd, false);
    }
    border.shadeForeColor = shade.fill;
    border.shadeBackColor = shade.back;
    border.shadePattern = shade.pattern < 0 ? 255 : static_cast<uint16_t>(shade.pattern);
}

void BFennikDoc::createStyleAttArray()
{
    for (const auto& style : reader.styleList()) {
        if (style->chp == nullptr) {
            continue;
        }
        CStyleAtt converted;
        converted.setStyleName(Units(style->name));
        CHP chp(&reader.styleHeader());
        chp.setData(*style->chp);
        convertParaAtt(converted.para.att, *style->pap, false, nullptr, chp.hps * 10, fontLineHeight(chp.ftcAscii));
        convertTextAtt(converted.text.att, chp);
        doc.styleAttArray.addAttr(converted);
    }
    // Each style's base and next style, once all of them have their numbers.
    for (const auto& style : reader.styleList()) {
        CStyleAtt* held = style->chp != nullptr ? doc.styleAttArray.getAtt(Units(style->name)) : nullptr;
        if (held == nullptr) {
            continue;
        }
        const int base = getStyleID(style->istdBase);
        const int next = getStyleID(style->istdNext);
        held->baseStyleNo = base > 0 ? base : held->styleNo;
        held->nextStyleNo = next > 0 ? next : held->styleNo;
    }
}

HostFontLines BFennikDoc::fontLineHeight(int16_t ftc)
{
    if (ftc < 0 || static_cast<size_t>(ftc) >= reader.fontCount()) {
        return kNaturalLines;
    }
    return lineHeights.of(static_cast<size_t>(ftc), [&] { return reader.getFontName(ftc); });
}

int BFennikDoc::getStyleID(uint16_t istd) const
{
    const CDocSTD* style = reader.style(istd);
    if (style == nullptr) {
        return 0;
    }
    const CStyleAtt* found = doc.styleAttArray.getAtt(Units(style->name));
    return found != nullptr ? found->styleNo : 0;
}

uint16_t BFennikDoc::convertCode(uint16_t code, bool special, bool& paragraphEnd)
{
    paragraphEnd = false;
    if (special) {
        // Pictures, drawings and notes come with their own builders; a field mark that the
        // field list does not hold, and any other special character, stay as a mark of
        // their own so that the text around them is kept.
        switch (code) {
            case 1:
            case 8: return 0;
            default: return kReplacement;
        }
    }
    switch (code) {
        case 13:
        case 7: paragraphEnd = true; return kParagraphEnd;
        case 11: return kLineBreak;
        case 12: paragraphEnd = true; return kParagraphEnd;
        case kColumnBreak: return kParagraphEnd;
        case 9: return 9;
        case 30: return '-';
        case 31: return 0;
        case 19:
        case 20:
        case 21: return kReplacement;
        default: return code < 32 ? 0 : code;
    }
}

int BFennikDoc::convertNumType(uint8_t nfc)
{
    switch (nfc) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: return nfc;
        case 18: return 7;
        case LVLF::kBullet: return CBulletItem::kBulletChar;
        case 24:
        case 41:
        case 42:
        case 43: return 5;
        case 25: return 8;
        default: return 0;
    }
}

std::u16string BFennikDoc::numberText(const LSTF& list, size_t level, const int32_t (&counters)[9],
                                      const char16_t* bulletFace, bool* textFace)
{
    if (textFace != nullptr) {
        *textFace = false;
    }
    if (level >= list.levels.size()) {
        return {};
    }
    const LVLF& lvl = list.levels[level];
    std::u16string shown;
    if (lvl.nfc == LVLF::kBullet) {
        if (!lvl.numberText.empty()) {
            bool mapped = false;
            shown = SymbolBulletText(bulletFace, std::u16string_view(lvl.numberText).substr(0, 1), &mapped);
            if (textFace != nullptr) {
                *textFace = mapped;
            }
        }
    } else {
        // Each placeholder (a position rgbxchNums names, holding a level's index) becomes
        // that level's number; the text around the placeholders stays as it is.
        for (size_t i = 0; i < lvl.numberText.size(); ++i) {
            const bool placeholder = std::find(std::begin(lvl.rgbxchNums), std::end(lvl.rgbxchNums),
                                               static_cast<uint8_t>(i + 1)) != std::end(lvl.rgbxchNums);
            const char16_t c = lvl.numberText[i];
            if (!placeholder) {
                shown.push_back(c);
                continue;
            }
            if (c >= list.levels.size()) {
                continue;  // a level the list does not have
            }
            uint16_t units[CNumType::kMaxUnits + 1];
            const int n = CNumType::getSpecialNumString(counters[c], units, convertNumType(list.levels[c].nfc));
            shown.append(units, units + n);
        }
    }
    if (shown.empty()) {
        return shown;
    }
    // The follow character: 0 a tab, 1 a space, 2 nothing.
    if (lvl.ixchFollow == 0) {
        shown.push_back(u'\t');
    } else if (lvl.ixchFollow == 1) {
        shown.push_back(u' ');
    }
    return shown;
}

CHP BFennikDoc::levelCharacters(const LVLF& level, CHP chp)
{
    w97::WalkSprms(level.chpx(),
                   [&](uint16_t opcode, const W97Bytes& operand) { chp.uncompressCHPXOpCode(opcode, operand); });
    return chp;
}

std::u16string BFennikDoc::levelFace(const LVLF& level, const CHP& mark) const
{
    return reader.getFontName(levelCharacters(level, mark).ftcAscii);
}

uint16_t BFennikDoc::getBulletAttribute(const LVLF& level, const CHP& mark, bool textFace)
{
    CHP chp = levelCharacters(level, mark);
    if (textFace) {
        chp.ftcAscii = mark.ftcAscii;
        chp.ftcFE = mark.ftcFE;
        chp.ftcOther = mark.ftcOther;
        chp.ftcBi = mark.ftcBi;
    }
    chp.kul = 0;
    chp.fShadow = 0;
    chp.highlighted = false;
    return textAttId(chp);
}

int BFennikDoc::bulletRecordOf(const LSTF& list, size_t listIndex, const CParaAtt& para, uint16_t attId,
                               const CHP& mark)
{
    if (listBullets.size() <= listIndex) {
        listBullets.resize(listIndex + 1);
    }
    if (listBullets[listIndex] != 0) {
        return listBullets[listIndex];
    }
    // A numbering of an item a level, a list of bullets too: a record of one bullet item
    // would be a bullet of the viewer's own, whose mark the text's readers pass over and
    // whose deeper levels would be lost.
    CBullet bullet;
    bullet.typeCode = kOutlineRecord;
    bullet.applyFlags = 19;
    if (const CTextAtt* att = doc.textAttArray.getAttr(attId); att != nullptr) {
        bullet.att = *att;
        bullet.setHanFaceName(FaceName(doc.fontArray.getFaceName(att->hanFontId)));
        bullet.setEngFaceName(FaceName(doc.fontArray.getFaceName(att->engFontId)));
    }
    for (size_t i = 0; i < list.levels.size(); ++i) {
        const LVLF& level = list.levels[i];
        PAP levelPap;
        w97::WalkSprms(level.papx(), [&](uint16_t opcode, const W97Bytes& operand) {
            levelPap.uncompressPAPXOpCode(opcode, operand);
        });
        const int32_t indent = i == 0 ? para.firstIndent : levelPap.dxaLeft1;
        const int32_t left = i == 0 ? para.leftIndent : levelPap.dxaLeft + std::min(levelPap.dxaLeft1, 0);
        // Owned here until the record takes it: an engine error in between unwinds past it.
        std::unique_ptr<CBulletItem> item(new (std::nothrow) CBulletItem());
        if (item == nullptr) {
            return 0;
        }
        item->indent = static_cast<int16_t>(std::clamp<int32_t>(indent, INT16_MIN, INT16_MAX));
        item->leftMargin = static_cast<int16_t>(std::clamp<int32_t>(left, INT16_MIN, INT16_MAX));
        item->numberType = static_cast<uint16_t>(convertNumType(level.nfc));
        if (level.nfc == LVLF::kBullet) {
            const std::u16string shown = numberText(list, i, {}, levelFace(level, mark).c_str());
            item->character = shown.empty() ? 0 : shown[0];
        } else {
            // The level's own number with the text before it and the character after it; a
            // level of several numbers joins the levels before it.
            const size_t at = level.placeholders > 0 ? level.rgbxchNums[level.placeholders - 1] : 0;
            if (at > 0 && at <= level.numberText.size()) {
                const size_t from = level.placeholders > 1 ? at - 1 : 0;
                item->setFrontStr(Units(level.numberText.substr(from, at - 1 - from)));
                item->setBackStr(Units(level.numberText.substr(at, 1)));
            }
            item->join = level.placeholders > 1 ? 1 : 0;
        }
        if (bullet.addBulletItem(item.get()) != 0) {
            item.release();
        }
    }
    // A list of one level numbers with it at every depth: the record holds all nine.
    const CBulletItem* first = bullet.getBulletItem(0);
    for (int depth = 1; first != nullptr && depth < CBullet::kLevels; ++depth) {
        if (bullet.getBulletItem(depth) != nullptr) {
            continue;
        }
        std::unique_ptr<CBulletItem> copy(new (std::nothrow) CBulletItem(*first));
        if (copy == nullptr) {
            return 0;
        }
        if (bullet.addBulletItem(copy.get()) != 0) {
            copy.release();
        }
    }
    const int id = doc.bulletArray.getAttrID(bullet);
    listBullets[listIndex] = id < 0 ? 0 : id + 1;
    return listBullets[listIndex];
}

bool BFennikDoc::createBullet(const PAP& pap, const CHP& mark)
{
    size_t index = 0;
    const LSTF* list = reader.listOf(pap.ilfo, &index);
    if (list == nullptr || paraFirst == nullptr) {
        return true;
    }
    const size_t level = DOvizDoc::levelOf(*list, pap.ilvl);
    if (level >= list->levels.size()) {
        return true;
    }
    if (listCounters.size() <= index) {
        listCounters.resize(index + 1);
    }
    ListCounters& counters = listCounters[index];
    const LVLF& lvl = list->levels[level];
    // A level starts at its iStartAt on first use and counts on from there; a number of a
    // list of levels starts every deeper level again.
    counters.value[level] = !counters.started[level]             ? lvl.iStartAt
                            : counters.value[level] == INT32_MAX ? INT32_MAX
                                                                 : counters.value[level] + 1;
    counters.started[level] = true;
    if (lvl.nfc != LVLF::kBullet && !list->fSimpleList()) {
        for (size_t deeper = level + 1; deeper < 9; ++deeper) {
            counters.started[deeper] = false;
        }
    }
    // A level not used yet shows its start.
    int32_t shown[9];
    for (size_t i = 0; i < 9; ++i) {
        shown[i] = counters.started[i] || i >= list->levels.size() ? counters.value[i] : list->levels[i].iStartAt;
    }
    bool textFace = false;
    std::u16string text = numberText(*list, level, shown, levelFace(lvl, mark).c_str(), &textFace);
    // A level's number text is shown again at each of its items, so a long one would cost
    // the file's bytes many times over: the numbers in all are held to sixteen times the
    // document's text (an item holds its paragraph mark at least), past which they are cut.
    const uint64_t allowed = 16 * uint64_t{reader.textLength()} + 4096;
    text.resize(std::min<uint64_t>(text.size(), allowed - std::min(allowed, numberChars)));
    numberChars += text.size();
    if (text.empty()) {
        return true;
    }
    const uint16_t attId = getBulletAttribute(lvl, mark, textFace);
    if (!InsertListNumber(paraFirst, text, attId)) {
        memoryShort = true;
        return false;
    }
    CParaAtt para = doc.paraAttArray.defaultAttr;
    convertParaAtt(para, pap);
    const int record = bulletRecordOf(*list, index, para, attId, mark);
    if (record == 0) {
        memoryShort = true;
        return false;
    }
    for (CLine* line = paraFirst; line != nullptr; line = line == last ? nullptr : line->getNext()) {
        line->setBulletDepth(static_cast<int>(level));
        line->m_nBulletID = record;
        line->m_nBulletNum = counters.value[level];
    }
    return true;
}

CLine* BFennikDoc::createLine()
{
    CLine* line = targetLines != nullptr ? AppendImportedLine(targetLines, targetLines->getLast())
                                         : AppendImportedLine(BodyLineList(doc), doc.getLastLine());
    if (line == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    // A section starts at a line of the body, not in a table's cell.
    if (pendingSection != 0 && targetLines == nullptr) {
        auto* info = new CSectionInfomation();
        if (info == nullptr) {
            memoryShort = true;
        } else {
            fillSection(*info, reader.section(pendingSection));
            info->furniture = pendingSection < sectionFurniture.size() ? sectionFurniture[pendingSection] : -1;
            line->m_pSection = info;
            line->m_status[3] |= 0x80;
        }
        pendingSection = 0;
    }
    if (paraFirst == nullptr) {
        paraFirst = line;
    }
    last = line;
    return line;
}

bool BFennikDoc::appendChar(uint16_t code, uint16_t attId, uint8_t subType, uint8_t linkType)
{
    CLine* line = last;
    if (line == nullptr || line->getCharNum() >= kLineCharacters) {
        line = createLine();
    }
    CCharSetArray* chars = line != nullptr ? line->charSets() : nullptr;
    if (chars == nullptr || chars->Add(CCharSet(code, attId, linkType, subType)) == nullptr) {
        memoryShort = true;
        return false;
    }
    return true;
}

uint16_t BFennikDoc::textAttId(const CHP& chp)
{
    CTextAtt converted = doc.textAttArray.defaultAttr;
    convertTextAtt(converted, chp);
    paraLargest = std::max<int32_t>(paraLargest, chp.hps);
    return static_cast<uint16_t>(doc.textAttArray.getAttrID(converted));
}

bool BFennikDoc::readParagraph(W97Paragraph& out)
{
    out.text.clear();
    out.start = cp;
    bool ended = false;
    while (!ended && cp < storyEnd) {
        W97Paragraph::Char c{};
        if (!reader.charAt(cp, c.code, c.fc, c.piece)) {
            if (reader.textUnreadable()) {
                return false;
            }
            cp = storyEnd;  // text past the pieces or the stream: the story ends
            break;
        }
        ++cp;
        out.text.push_back(c);
        ended = c.code == 13 || c.code == 7 || c.code == 12;
    }
    if (out.text.empty()) {
        return true;
    }
    W97Page paraPage;
    const bool formatted = reader.getParaBound(out.text.back().fc, paraPage);
    out.pap = reader.getCurParaAttID(formatted ? &paraPage : nullptr, out.text.back().piece);
    return !reader.textUnreadable();
}

bool BFennikDoc::convertParagraph()
{
    W97Paragraph para;
    if (!readParagraph(para)) {
        return false;
    }
    if (para.text.empty()) {
        return true;
    }
    if (para.pap.depth() > 0) {
        cp = para.start;
        W97Table table;
        return createTable(table) && makeTables(table);
    }
    return emitParagraph(para);
}

bool BFennikDoc::emitParagraph(const W97Paragraph& para)
{
    paraFirst = nullptr;
    last = nullptr;
    paraLargest = 0;
    paraWidth = 0;
    paraLines.clear();
    const std::vector<W97Paragraph::Char>& text = para.text;
    const PAP& pap = para.pap;
    if (pap.fTtp != 0 && text.size() == 1 && text[0].code == 7) {
        return true;  // a row's end outside its table: no text of its own
    }
    // A page break ends its paragraph as a section's end does; a section's own break kind
    // says how the next one starts.
    const bool sectionEnds = reader.sectionStartingAt(cp) != 0;
    W97Page charPage;
    bool charPageValid = false;
    uint32_t charPiece = UINT32_MAX;
    uint16_t attId = 0;
    CHP chp(&reader.styleHeader());
    HostFontLines latinLines = kNaturalLines;
    HostFontLines asianLines = kNaturalLines;
    for (size_t i = 0; i < text.size(); ++i) {
        const W97Paragraph::Char& c = text[i];
        if (!charPageValid || c.piece != charPiece || c.fc < charPage.start || c.fc >= charPage.end) {
            charPageValid = reader.getCharBound(c.fc, charPage);
            charPiece = c.piece;
            if (charPageValid) {
                chp = reader.getCurTextAttID(charPage, c.piece, pap.istd);
            } else {
                // An unformatted run: the paragraph style's characters.
                chp = CHP(&reader.styleHeader());
                if (const CDocSTD* style = reader.style(pap.istd); style != nullptr && style->chp != nullptr) {
                    chp.setData(*style->chp);
                }
                charPage.start = charPage.end = 0;
            }
            attId = textAttId(chp);
            latinLines = fontLineHeight(chp.ftcAscii);
            asianLines = fontLineHeight(chp.ftcFE);
        }
        if (!appendBookmarkMarks(para.start + static_cast<uint32_t>(i), attId)) {
            return false;
        }
        const FieldShow show = fieldShows(para.start + static_cast<uint32_t>(i), c.code, attId);
        if (memoryShort) {
            return false;
        }
        if (show != kShown || (chp.fVanish != 0 && c.code != 13)) {
            continue;
        }
        uint16_t code = c.code;
        // A high surrogate of the private planes 15 and 16 (0xDB80-0xDB8F) with its low
        // half: the one pair the documents use for a box, any other as a replacement.
        if (code >= 0xDB80 && code <= 0xDB8F) {
            const bool pair = i + 1 < text.size() && text[i + 1].code >= 0xDC00 && text[i + 1].code <= 0xDFFF;
            code = pair && code == 0xDB80 && text[i + 1].code == 0xDEEF ? 0x25A1 : kReplacement;
            i += pair ? 1 : 0;
        } else if ((chp.fCaps != 0 || chp.fSmallCaps != 0) && code >= 'a' && code <= 'z') {
            code = static_cast<uint16_t>(code - 'a' + 'A');
        }
        bool special = chp.fSpec != 0 && code == c.code && code < 32;
        if (chp.fSpec != 0 && chp.symbol && code == c.code) {
            // A symbol font's character: its code in the font's private area is the font's own.
            code = chp.xchSym >= 0xF000 && chp.xchSym <= 0xF0FF ? chp.xchSym & 0xFF : chp.xchSym;
            special = false;
        }
        if (special && code == kNoteMark && createNotenode(para.start + static_cast<uint32_t>(i), attId)) {
            continue;
        }
        if (special && code == kPictureMark && chp.fData == 0 && createAnchorDrawing(chp)) {
            continue;
        }
        if (special && code == kDrawingMark && createDrawing(para.start + static_cast<uint32_t>(i))) {
            continue;
        }
        if (memoryShort) {
            return false;
        }
        bool end = false;
        const uint8_t mark = special ? 0 : BreakMark(code, sectionEnds);
        code = convertCode(code, special, end);
        if (code == 0) {
            continue;
        }
        if (!appendChar(code, attId, mark)) {
            return false;
        }
        // The layout breaks a column where a line ends with the break: what follows starts
        // a line of its own.
        if (mark == kColumnBreakMark && createLine() == nullptr) {
            return false;
        }
        paraWidth += IsEastAsian(code) ? chp.hps * 10 : chp.hps * 5;
        paraLines.add(chp.hps, IsEastAsian(code) ? asianLines : latinLines);
        if (end) {
            break;
        }
    }
    if (last == nullptr && !appendChar(kParagraphEnd, attId)) {
        return false;
    }
    if (!last->endsWithParagraphMark() && !appendChar(kParagraphEnd, attId)) {
        return false;
    }
    // A paragraph that starts a page ends the one before with a page break.
    if (CLine* previous = paraFirst->getPrev(); pap.fPageBreakBefore != 0 && previous != nullptr) {
        if (CCharSet* end = previous->getLastLink(); end != nullptr && end->code == kParagraphEnd) {
            end->setSubType(kPageBreakMark);
        }
    }
    if (pap.ilfo > 0 && !createBullet(pap, chp)) {
        return false;
    }
    CParaAtt converted = doc.paraAttArray.defaultAttr;
    // The tallest characters' own line, in ems of the largest: the layout spaces a line by
    // the size of its largest characters.
    const HostFontLines ownLine = paraLines.own();
    convertParaAtt(converted, pap, paraFirst == doc.getFirstLine(), &context.currentSep, chp.hps * 10, ownLine);
    const int paraId = doc.paraAttArray.getAttrID(converted);
    const int styleNo = getStyleID(pap.istd);
    for (CLine* line = paraFirst; line != nullptr; line = line == last ? nullptr : line->getNext()) {
        line->m_nParaAttrID = paraId;
        if (styleNo > 0) {
            line->m_nStyleID = styleNo;
        }
        line->setStatus(CLine::kParaPosition, (line == paraFirst ? 1 : 0) | (line == last ? 2 : 0));
        line->setStatus(CLine::kDirty, 1);
    }
    // The running estimate of the text height, by which a step stops.
    const int32_t lineHeight = std::max<int32_t>(paraLargest, 20) * 12;
    const int64_t lines = std::max<int64_t>(1, (paraWidth + frameWidth - 1) / frameWidth);
    runningHeight += lines * lineHeight + pap.dyaBefore + pap.dyaAfter;
    if (text.back().code == 12 || pap.fPageBreakBefore != 0) {
        runningHeight += pageTextHeight - runningHeight % pageTextHeight;
    }
    if (const size_t next = inHeader || noteKind != 0 ? 0 : reader.setNewSEP(cp); next != 0) {
        pendingSection = next;
        const W97Columns c = createColumn(context.currentSep);
        pageTextHeight = std::max(1, PagedSize(context.currentSep.yaPage) - c.top - c.bottom);
        frameWidth = std::max(1, c.widths[0]);
    }
    return !memoryShort;
}

int BFennikDoc::convert(int pageLimit)
{
    if (firstCall) {
        firstCall = false;
        setDocumentInfo();
        createFontArray();
        createStyleAttArray();
        storyEnd = reader.textLength();
        if (!setFirstPage() || !createBookmarks() || !createPageFurniture()) {
            return 0;
        }
        createPageBackground();
    } else {
        estimatedPages = std::max<int32_t>(1, static_cast<int32_t>(doc.bodyPages.count()));
        runningHeight = 0;
    }
    while (!complete()) {
        if (!convertParagraph()) {
            return 0;
        }
        FennikThreadYield(Tqcontext);
        if (runningHeight >= pageTextHeight) {
            // A paragraph of huge characters in narrow columns makes many pages: the count
            // saturates rather than wrap past 32 bits.
            estimatedPages = static_cast<int32_t>(
                std::min<int64_t>(INT32_MAX, int64_t{estimatedPages} + runningHeight / pageTextHeight));
            runningHeight %= pageTextHeight;
        }
        if (pageLimit != INT_MAX && estimatedPages > static_cast<int64_t>(pageLimit) + 2) {
            break;
        }
    }
    if (complete()) {
        if (!createEndnote()) {
            return 0;
        }
        if (pendingSection != 0 && createLine() != nullptr) {
            // A last section without text of its own still has its page.
            appendChar(kParagraphEnd, 0);
        }
        doc.setLoadFlag(FennikDoc::kFullyLoaded, true);
    }
    return memoryShort ? 0 : 1;
}
