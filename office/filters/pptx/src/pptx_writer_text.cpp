// Slide text as DrawingML text bodies: a frame's lines become paragraphs of runs, breaks and
// slide-number fields, with their paragraph, bullet, run and end-of-paragraph properties.
// Runs never continue across display lines: each line starts its own run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ebase/euckrcodec.h"
#include "ooxml/dml_text_records.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_writer.h"
#include "pptx_shape_codes.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"

namespace {

constexpr int32_t kTextEmuPerTwip = 635;
constexpr uint16_t kNoFont = 0xFFFF;
// Hundredths of a point.
constexpr int32_t kSmallestRunSize = 100;
constexpr uint16_t kTab = 9;
// The frame kind of a slide's slide-number placeholder.
constexpr uint8_t kSlideNumberFrame = 20;
// The paragraph's field of a slide number: the id every writer of this format uses for it.
constexpr const char* kSlideNumberFieldId = "{B9320F77-B9A0-41C5-862A-B4B631284C64}";
// The frame's autofit bits (flag byte 3, bits 1 and 2).
constexpr uint8_t kFitModeBits = 0x06;

// Bullet item types beside the numbering styles.
constexpr uint16_t kSymbolBullet = 127;

// A length in twips as EMU, held to 32 bits; twips are whole, so no rounding is lost.
int32_t TextLengthToEmu(int32_t twips) { return pptx_shape::Saturated(int64_t{twips} * kTextEmuPerTwip); }

// Twips as hundredths of a point, whole points rounded half away from zero.
double TwipsToPointHundredths(double twips) { return std::round(twips / 20.0) * 100.0; }

// What the format takes for paragraph lengths: spacing of 0..1584 points or 0..13200 percent
// (in thousandths), a left margin of 0..51206400 EMU and an indent of as much either way.
constexpr double kMostSpacingPoints = 158400.0;
constexpr double kMostSpacingPercent = 13200000.0;
constexpr int32_t kMostTextMargin = 51206400;

double SpacingPoints(double twips) { return std::clamp(TwipsToPointHundredths(twips), 0.0, kMostSpacingPoints); }

// One UTF-16 unit as its one or two code page 949 bytes.
std::string Cp949Char(uint16_t unit)
{
    const uint32_t code = B_UnicodeToKsc5601(unit);
    std::string bytes;
    if (code > 0xFF) {
        bytes.push_back(static_cast<char>(code >> 8));
    }
    bytes.push_back(static_cast<char>(code & 0xFF));
    return bytes;
}

// The UTF-16 face (at most `most` units, or up to its terminator) as code page 949 bytes.
std::string Cp949(const uint16_t* face, int most)
{
    std::string bytes;
    for (int i = 0; face != nullptr && i < most && face[i] != 0; ++i) {
        bytes += Cp949Char(face[i]);
    }
    return bytes;
}

// The bullet font's English name: code page 949 bytes, at most 31 of them, cut between
// characters so that no half of a two-byte character is left at the end.
std::string BulletFace(const BString& face)
{
    constexpr size_t kMostBytes = 31;
    std::string bytes;
    for (uint32_t i = 0; i < face.length() && face.at(i).unicode != 0; ++i) {
        const std::string one = Cp949Char(face.at(i).unicode);
        if (bytes.size() + one.size() > kMostBytes) {
            break;
        }
        bytes += one;
    }
    return bytes;
}

bool IsCjkUnit(uint16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3040 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F);
}

bool HasCjkUnit(const uint16_t* face)
{
    for (int i = 0; face != nullptr && i < tagLOGFONT::kFaceUnits && face[i] != 0; ++i) {
        if (IsCjkUnit(face[i])) {
            return true;
        }
    }
    return false;
}

// The run's size in hundredths of a point: whole points, the rest cut off; a size under a
// point is written as one, the format taking none smaller.
int32_t RunSize(const CTextAtt& att) { return std::max((att.engSize / 20) * 100, kSmallestRunSize); }

// The fields every run property record shares: size, underline, italic, bold, strike-out.
void SetCommonRunFields(CTqDMLTextRunPro& pro, const CTextAtt& att)
{
    pro.size = RunSize(att);
    if ((att.styleBits & CTextAtt::kUnderline) != 0) {
        pro.underline = BString("sng");
    }
    pro.italic = (att.styleBits & CTextAtt::kItalic) != 0 ? 1 : 0;
    pro.bold = (att.styleBits & CTextAtt::kBold) != 0 ? 1 : 0;
    pro.strike = (att.styleBits & CTextAtt::kStrikeout) != 0 ? 1 : 0;
    pro.color = static_cast<int32_t>(att.textColor & 0x00FFFFFFu);
}

std::unique_ptr<CTqDMLEffectLstContainer> TextShadow()
{
    auto effects = std::make_unique<CTqDMLEffectLstContainer>();
    effects->outerShadow = std::make_unique<CTqDMLOuterShadowEffect>();
    CTqDMLOuterShadowEffect& shadow = *effects->outerShadow;
    shadow.blurRad = 38100;
    shadow.dist = 38100;
    shadow.dir = 2700000;
    shadow.alignment = BString("tl");
    shadow.color = 0xC0C0C0;
    return effects;
}

// The slide-number field a paragraph holds instead of runs, its "a:pPr" with an empty
// "a:defRPr".
void AttachSlideNumberField(CTqDMLParagraph& paragraph)
{
    paragraph.paragraphPro->defaultRunPro = std::make_unique<CTqDMLTextRunPro>();
    paragraph.field = std::make_unique<CTqDMLField>();
    CTqDMLField& field = *paragraph.field;
    field.id = kSlideNumberFieldId;
    field.type = "slidenum";
    field.paragraphPro = std::make_unique<CTqDMLParagraphPro>();
    field.runPro = std::make_unique<CTqDMLTextRunPro>();
    field.text = std::make_unique<CTqXmlElement>("a:t");
}

}  // namespace

std::unique_ptr<CTqDMLFont> CPptxWriter::createDMLFont(uint16_t fontId, bool withFamily) const
{
    auto font = std::make_unique<CTqDMLFont>();
    font->typeface = Cp949(doc.fontArray.getFaceName(fontId), tagLOGFONT::kFaceUnits);
    const CFontEx* entry = fontId < doc.fontArray.count() ? doc.fontArray.at(fontId) : nullptr;
    if (withFamily && entry != nullptr) {
        font->pitchFamily = entry->pitchAndFamily;
        font->charset = entry->charSet;
    }
    return font;
}

CTqDMLTextBody* CPptxWriter::setDMLTextBody(CFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    try {
        auto body = std::make_unique<CTqDMLTextBody>();
        body->bodyPro = std::make_unique<CTqDMLTextBodyProperty>();
        CTqDMLTextBodyProperty& pro = *body->bodyPro;
        const int anchor = frame->verticalAlign();
        pro.anchor = BString(anchor == 1 ? "ctr" : anchor == 2 ? "b" : "t");
        pro.wrap = BString(frame->noWrap() ? "none" : "square");
        pro.leftInset = TextLengthToEmu(frame->m_rcInner.left);
        pro.topInset = TextLengthToEmu(frame->m_rcInner.top);
        pro.rightInset = TextLengthToEmu(frame->m_rcInner.right);
        pro.bottomInset = TextLengthToEmu(frame->m_rcInner.bottom);
        const int fit = (frame->m_flags[3] & kFitModeBits) >> 1;
        pro.autofit = fit == 1 ? kDMLNormalAutofit : fit == 2 ? kDMLShapeAutofit : kDMLNoAutofit;
        body->listStyles = std::make_unique<CTqDMLTextListStyles>();
        if (convertFrameLines(frame->getLineList(), body.get()) == 0) {
            return nullptr;
        }
        return body.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int CPptxWriter::convertFrameLines(CLineList* lines, CTqDMLTextBody* body)
{
    // A body nests in a table's frame: its own paragraph state, the outer one kept.
    TextState outer = saveTextState();
    const int ok = convertLineList(lines, body);
    restoreTextState(std::move(outer));
    return ok;
}

CPptxWriter::TextState CPptxWriter::saveTextState()
{
    TextState state{currentParagraph, std::move(openParagraphs), std::move(openParagraphPros)};
    currentParagraph = nullptr;
    openParagraphs.clear();
    openParagraphPros.clear();
    return state;
}

void CPptxWriter::restoreTextState(TextState state)
{
    currentParagraph = state.current;
    openParagraphs = std::move(state.paragraphs);
    openParagraphPros = std::move(state.pros);
}

int CPptxWriter::convertLineList(CLineList* lines, CTqDMLTextBody* body)
{
    int ok = 1;
    if (lines != nullptr && body != nullptr) {
        for (CLine* line = lines->getFirst(); line != nullptr && ok != 0; line = lines->getNext(line)) {
            const bool last = line->isParaEnd();
            const CFrame* frame = line->getFrame();
            if (line->getStatus(CLine::kTypeset8) == 0 && frame != nullptr && frame->m_nType == kSlideNumberFrame) {
                ok = convertPgNum(line, last, body);
            } else {
                ok = convertLine(line, last, body);
            }
        }
    }
    currentFontId = kNoFont;
    bulletFlag = 0;
    bulletLine = nullptr;
    return ok;
}

void CPptxWriter::followBullet(CLine* line)
{
    if (line->m_nBulletID != 0 && line->isParaStart()) {
        bulletLine = line;
        bulletFlag = 1;
    } else if (line->m_nBulletID == 0 && bulletFlag != 0 && line->isParaStart() && line->isParaEnd()) {
        bulletFlag = 0;
        bulletLine = nullptr;
    }
}

CTqDMLParagraph* CPptxWriter::openParagraph(CTqDMLTextBody* body)
{
    return currentParagraph != nullptr ? currentParagraph : createParagraph(body);
}

int CPptxWriter::convertLine(CLine* line, bool lastOfParagraph, CTqDMLTextBody* body)
{
    followBullet(line);
    const int count = line->getCharNum();
    bool singleSpace = false;
    int endAttr = -1;
    int previousAttr = -1;
    CTqDMLTextRun* run = nullptr;
    for (int i = 0; i < count; ++i) {
        CCharSet* c = line->getCharSet(i);
        if (c->isBulletLink() || c->isPageNumLink()) {
            continue;
        }
        const bool mark = c->isCRLink() && !c->isBreakLink();
        if (count == 1 && mark && bulletFlag != 0) {
            continue;
        }
        if (count == 2 && c->isSpace()) {
            singleSpace = true;
            const CCharSet* next = line->getCharSet(i + 1);
            if (next != nullptr && next->isCRLink()) {
                bulletFlag = 0;
                if (openParagraph(body) == nullptr) {
                    return 0;
                }
                endAttr = next->attrId;
            }
            continue;
        }
        CTqDMLParagraph* paragraph = openParagraph(body);
        if (paragraph == nullptr) {
            return 0;
        }
        if (mark) {
            endAttr = c->attrId;
        } else if (c->isSoftEnterLink() || c->isBreakLink()) {
            auto lineBreak = std::make_unique<CTqDMLTextRun>();
            lineBreak->lineBreak = 1;
            lineBreak->runPro = std::make_unique<CTqDMLTextRunPro>();
            convertTextAtt(lineBreak.get(), previousAttr >= 0 ? previousAttr : c->attrId);
            paragraph->runs.push_back(std::move(lineBreak));
            run = nullptr;
        } else {
            if (run == nullptr ||
                (c->attrId != previousAttr && !isEqualTextAttExceptExpCom(doc.textAttArray.getAttr(c->attrId),
                                                                          doc.textAttArray.getAttr(previousAttr)))) {
                run = createTextRun(c->attrId, paragraph);
            }
            run->text->addUnicodeContent(c->code);
            previousAttr = c->attrId;
            currentFontId = doc.textAttArray.getAttr(c->attrId)->engFontId;
        }
        if (isParaEnd(c) && currentParagraph != nullptr) {
            if (lastOfParagraph || singleSpace) {
                const int attr = endAttr >= 0 ? endAttr : c->attrId;
                paragraph->endParaRunPro = createEndParaRunPro(doc.textAttArray.getAttr(attr));
            }
            convertParaAtt(line, paragraph->paragraphPro.get());
            run = nullptr;
        }
    }
    if (body->paragraphs.empty() && line->m_pLineList != nullptr && line->m_pLineList->getTotalLine() == 1 &&
        !lastOfParagraph) {
        createDefaultParagraph(body, true);
    }
    return 1;
}

int CPptxWriter::convertPgNum(CLine* line, bool lastOfParagraph, CTqDMLTextBody* body)
{
    followBullet(line);
    const int count = line->getCharNum();
    int previousAttr = -1;
    for (int i = 0; i < count; ++i) {
        CCharSet* c = line->getCharSet(i);
        const bool finalMark = c->isCRLink() && i == count - 1;
        const bool loneMark = count == 1 && c->isCRLink();
        const bool pairSpace = count == 2 && c->isSpace();
        CTqDMLParagraph* paragraph = currentParagraph != nullptr ? currentParagraph : createPageNumParagraph(body);
        if (paragraph->field == nullptr) {
            AttachSlideNumberField(*paragraph);
        }
        CTqDMLField& field = *paragraph->field;
        if (!finalMark && !loneMark && !pairSpace && !c->isBulletLink()) {
            if (previousAttr < 0 ||
                (c->attrId != previousAttr && !isEqualTextAttExceptExpCom(doc.textAttArray.getAttr(c->attrId),
                                                                          doc.textAttArray.getAttr(previousAttr)))) {
                field.runPro = std::make_unique<CTqDMLTextRunPro>();
                convertTextAtt(&field, c->attrId);
            }
            field.text->addUnicodeContent(c->code);
            previousAttr = c->attrId;
            currentFontId = doc.textAttArray.getAttr(c->attrId)->engFontId;
        }
        if (isParaEnd(c)) {
            if (lastOfParagraph) {
                paragraph->endParaRunPro = createEndParaRunPro(doc.textAttArray.getAttr(c->attrId));
            }
            convertParaAtt(line, paragraph->paragraphPro.get());
        }
    }
    return 1;
}

CTqDMLParagraph* CPptxWriter::createParagraph(CTqDMLTextBody* body)
{
    auto paragraph = std::make_unique<CTqDMLParagraph>();
    paragraph->paragraphPro = std::make_unique<CTqDMLParagraphPro>();
    openParagraphs.push_back(paragraph.get());
    openParagraphPros.push_back(paragraph->paragraphPro.get());
    currentParagraph = paragraph.get();
    body->paragraphs.push_back(std::move(paragraph));
    return currentParagraph;
}

CTqDMLParagraph* CPptxWriter::createPageNumParagraph(CTqDMLTextBody* body)
{
    CTqDMLParagraph* paragraph = createParagraph(body);
    AttachSlideNumberField(*paragraph);
    return paragraph;
}

CTqDMLParagraph* CPptxWriter::createDefaultParagraph(CTqDMLTextBody* body, bool withoutRunDefaults)
{
    CTqDMLParagraph* paragraph = createParagraph(body);
    if (!withoutRunDefaults) {
        paragraph->paragraphPro->defaultRunPro = std::make_unique<CTqDMLTextRunPro>();
    }
    paragraph->endParaRunPro = std::make_unique<CTqDMLTextRunPro>();
    paragraph->endParaRunPro->lang = BString("ko-KR");
    paragraph->endParaRunPro->altLang = BString("en-US");
    closeParagraph();
    return paragraph;
}

CTqDMLTextRun* CPptxWriter::createTextRun(int attrId, CTqDMLParagraph* paragraph)
{
    auto run = std::make_unique<CTqDMLTextRun>();
    run->runPro = std::make_unique<CTqDMLTextRunPro>();
    run->text = std::make_unique<CTqXmlElement>("a:t");
    convertTextAtt(run.get(), attrId);
    paragraph->runs.push_back(std::move(run));
    return paragraph->runs.back().get();
}

void CPptxWriter::convertTextAtt(CTqDMLTextRun* run, int attrId)
{
    const CTextAtt& att = *doc.textAttArray.getAttr(attrId);
    CTqDMLTextRunPro& pro = *run->runPro;
    pro.lang = BString("en-US");
    pro.altLang = BString("ko-KR");
    pro.dirty = 0;
    pro.smtClean = 0;
    SetCommonRunFields(pro, att);
    if ((att.styleBits & CTextAtt::kSubscript) != 0) {
        pro.baseline = -25000;
    } else if ((att.styleBits & CTextAtt::kSuperscript) != 0) {
        pro.baseline = 30000;
    }
    if ((att.styleBits & CTextAtt::kShadow) != 0) {
        pro.effectList = TextShadow();
    }
    const uint16_t font = att.engFontId;
    if (currentFontId == kNoFont || currentFontId == font) {
        pro.latin = createDMLFont(font, true);
        if (HasCjkUnit(doc.fontArray.getFaceName(font))) {
            pro.eastAsian = createDMLFont(font, true);
        }
    } else {
        pro.latin = createDMLFont(font, false);
        pro.eastAsian = createDMLFont(font, false);
    }
}

std::unique_ptr<CTqDMLTextRunPro> CPptxWriter::createEndParaRunPro(const CTextAtt* att)
{
    auto pro = std::make_unique<CTqDMLTextRunPro>();
    pro->lang = BString("ko-KR");
    pro->altLang = BString("en-US");
    SetCommonRunFields(*pro, *att);
    if (currentFontId != kNoFont && currentFontId != att->engFontId) {
        pro->latin = createDMLFont(att->engFontId, false);
        pro->eastAsian = createDMLFont(att->engFontId, false);
    }
    return pro;
}

void CPptxWriter::convertParaAtt(CLine* line, CTqDMLParagraphPro* pro)
{
    const CParaAtt& para = *doc.paraAttArray.getAttr(line->m_nParaAttrID);
    const int align = para.paraFlags & 0x0F;
    if ((align & 0x08) != 0 || align == 2) {
        pro->alignment = BString("ctr");
    } else {
        pro->alignment = BString(align == 0 ? "l" : align == 1 ? "r" : align == 6 || align == 7 ? "dist" : "just");
    }
    switch (para.lineSpaceKind) {
        case CParaAtt::kPercent:
            pro->lineSpacing =
                std::clamp(std::trunc((para.lineSpace + 5.0) / 6.0 * 5.0) * 1000.0, 0.0, kMostSpacingPercent);
            pro->lineSpacingPercent = 1;
            break;
        case CParaAtt::kExact:
            pro->lineSpacing = SpacingPoints(para.lineSpace);
            pro->lineSpacingPercent = 0;
            break;
        case CParaAtt::kFixed:
            pro->lineSpacing = SpacingPoints(static_cast<double>(line->m_nAscent) + line->m_nDescent + para.lineSpace);
            pro->lineSpacingPercent = 0;
            break;
        default: break;
    }
    pro->spaceBefore = SpacingPoints(para.spaceBefore);
    pro->spaceAfter = SpacingPoints(para.spaceAfter);
    pro->marginLeft = std::clamp(TextLengthToEmu(para.leftIndent), 0, kMostTextMargin);
    pro->indent = std::clamp(TextLengthToEmu(para.firstIndent), -kMostTextMargin, kMostTextMargin);
    if (bulletFlag != 0 || para.defaultTab != 0) {
        pro->defaultTabSize = TextLengthToEmu(para.defaultTab);
    }
    pro->noBullet = 1;
    if (bulletFlag != 0 && bulletLine != nullptr) {
        convertBullet(bulletLine, pro);
    }
    closeParagraph();
}

void CPptxWriter::closeParagraph()
{
    if (!openParagraphs.empty()) {
        openParagraphs.pop_back();
    }
    if (!openParagraphPros.empty()) {
        openParagraphPros.pop_back();
    }
    currentParagraph = nullptr;
}

namespace {

// The number scheme and bullet font of a numbering type, or none.
struct AutoNumScheme {
    const char* font;
    const char* scheme;
};

AutoNumScheme SchemeOfType(uint16_t type)
{
    switch (type) {
        case 1: return {"+mj-lt", "romanUcPeriod"};
        case 2: return {"+mj-lt", "romanLcPeriod"};
        case 3: return {"+mj-lt", "alphaUcPeriod"};
        case 4: return {"+mj-lt", "alphaLcPeriod"};
        case 6: return {"+mj-ea", "ea1JpnKorPeriod"};
        case 7: return {"+mj-ea", "circleNumDbPlain"};
        default: return {nullptr, nullptr};
    }
}

// Arabic numbers: the scheme by the character after the digit.
AutoNumScheme ArabicScheme(const CLine* line, int i)
{
    const CCharSet* digit = line->getCharSet(i);
    const CCharSet* next = line->getCharSet(i + 1);
    if (digit == nullptr || digit->code < '0' || digit->code > '9' || next == nullptr) {
        return {nullptr, nullptr};
    }
    if (next->code == '.') {
        return {"+mj-lt", "arabicPeriod"};
    }
    if (next->code == ')') {
        return {"+mj-lt", "arabicParenR"};
    }
    return {nullptr, nullptr};
}

}  // namespace

void CPptxWriter::convertBullet(CLine* line, CTqDMLParagraphPro* pro)
{
    const CBullet* bullet = line->m_nBulletID > 0 ? doc.bulletArray.getAttr(line->m_nBulletID - 1) : nullptr;
    const CBulletItem* item = bullet != nullptr ? bullet->getBulletItem(0) : nullptr;
    if (item == nullptr) {
        return;
    }
    for (int i = 0; i < line->getCharNum(); ++i) {
        const CCharSet* c = line->getCharSet(i);
        if (!c->isBulletLink() || c->code == kTab) {
            continue;
        }
        const int32_t colour = static_cast<int32_t>(doc.textAttArray.getAttr(c->attrId)->textColor & 0x00FFFFFFu);
        if (item->numberType == kSymbolBullet) {
            pro->autoNum.reset();
            pro->bulletTypeface = BulletFace(bullet->getEngFaceName());
            // The character the line shows: the item keeps only its low byte.
            pro->bulletChar = c->code;
            pro->bulletColor = colour;
            pro->noBullet = 0;
            continue;
        }
        const AutoNumScheme scheme = item->numberType == 0 ? ArabicScheme(line, i) : SchemeOfType(item->numberType);
        if (scheme.scheme == nullptr) {
            continue;
        }
        pro->bulletChar = 0;
        pro->bulletTypeface = scheme.font;
        pro->autoNum = std::make_unique<CTqDMLBulletAutoNum>();
        pro->autoNum->schemeType = scheme.scheme;
        pro->bulletColor = colour;
        pro->noBullet = 0;
    }
}

bool CPptxWriter::isEqualTextAttExceptExpCom(const CTextAtt* a, const CTextAtt* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    CTextAtt left = *a;
    CTextAtt right = *b;
    left.letterSpacing = right.letterSpacing = 0;
    left.scriptBits &= static_cast<uint16_t>(~CTextAtt::kScriptAbsoluteSpacing);
    right.scriptBits &= static_cast<uint16_t>(~CTextAtt::kScriptAbsoluteSpacing);
    return left.equals(right);
}

bool CPptxWriter::isParaEnd(const CCharSet* c) { return c != nullptr && (c->isCRLink() || c->isBreakLink()); }
