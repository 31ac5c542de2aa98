// A shape's text as lines of its frame: paragraphs from the paragraph runs over the master
// style of the shape's text type and level, characters with the attributes of their
// character runs over the same style.
#include <algorithm>
#include <memory>
#include <string>

#include "ole/ms_draw_records.h"
#include "ole/ms_record_walk.h"
#include "ppt/ppt97_loader.h"
#include "ppt/ppt97_text_master.h"
#include "ppt/ppt97_text_ruler_atom.h"
#include "ppt/ppt97_text_runs.h"
#include "ppt/ppt_progress.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"

namespace {

constexpr uint16_t kClientTextbox = 0xF00D;
constexpr char16_t kParagraphEnd = 13;
constexpr char16_t kLineFeed = 10;
constexpr uint16_t kDefaultSize = 200;
constexpr int32_t kTwentieths = 20;
// Alignments of the file (left, centre, right, justify, distributed) in the engine's codes.
constexpr uint8_t kAlignments[] = {0, 2, 1, 0, 6};
// Percentages of line spacing below this value; above, absolute spacing.
constexpr int16_t kPercentLimit = 4096;
constexpr uint32_t kSchemeByIndex = 8;
constexpr uint32_t kSchemeColors = 8;
constexpr char16_t kFirstSymbol = 0xF000;
constexpr char16_t kLastSymbol = 0xF0FF;
constexpr char16_t kSymbolFace[] = u"Wingdings";
// Bullets: the characters shown in the symbol face, the two shown as a round bullet in the
// text's face, and the face of a dash or a bullet without its own (Batang, code page 949).
constexpr char16_t kSymbolBullets[] = {0x46, 0x6E, 0x6F, 0x71, 0x76, 0x9F, 0xA7, 0xD8, 0xFC, 0x25AA};
constexpr char16_t kRoundBullet = 0x2022;
constexpr char16_t kOtherRoundBullet = 0x178;
constexpr char16_t kDash = 0x2D;
constexpr uint16_t kNoBulletFont = 0xFFFF;
constexpr char kBatangFace[] = "\xB9\xD9\xC5\xC1";
constexpr uint8_t kBulletLink = 8;
constexpr uint8_t kPageNumberSubType = 16;
constexpr char16_t kTab = 9;
constexpr uint8_t kBulletValue1 = 11;
constexpr uint8_t kBulletValue2 = 19;
constexpr int32_t kPercent = 100;
constexpr uint16_t kRulerUnset = 0xFFFF;
// An absolute space before or after, from the spacing's length.
constexpr int32_t kAbsoluteSpaceScale = 10;

// The character run's field that its mask names, else the master's.
template <class Field>
Field Pick(uint32_t mask, uint32_t bit, Field own, Field master)
{
    return (mask & bit) != 0 ? own : master;
}

}  // namespace

// Shapes are read by the drawing manager, which passes over their client text boxes: the
// reader gives each shape the text of its box here, before its frame is made.
CMSShape* CPPLoader::readmsofbtSpContainer(const uint8_t* data, uint32_t length, CMSShape* group)
{
    auto* shape = static_cast<CPPShape*>(CPPDrawManager::readmsofbtSpContainer(data, length, group));
    if (shape == nullptr) {
        return nullptr;
    }
    msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        if (header.type() != kClientTextbox) {
            return true;
        }
        shape->readClientTextBox(body, header.length());
        return false;
    });
    return shape;
}

uint16_t CPPLoader::convertTextAtt(const CPPTCharFormat& run, const CPPTCharFormat* master)
{
    const CPPTCharFormat none;
    const CPPTCharFormat& base = master != nullptr ? *master : none;
    const uint32_t mask = run.m_nMask;
    CTextAtt att = m_pDoc->textAttArray.defaultAttr;
    const uint16_t style = static_cast<uint16_t>((run.m_nStyle & mask) | (base.m_nStyle & ~mask & base.m_nMask));
    uint16_t bits = 0;
    bits |= (style & CPPTCharFormat::kBold) != 0 ? CTextAtt::kBold : 0;
    bits |= (style & CPPTCharFormat::kItalic) != 0 ? CTextAtt::kItalic : 0;
    bits |= (style & CPPTCharFormat::kUnderline) != 0 ? CTextAtt::kUnderline : 0;
    bits |= (style & CPPTCharFormat::kShadow) != 0 ? CTextAtt::kShadow : 0;
    bits |= (style & CPPTCharFormat::kEmboss) != 0 ? CTextAtt::kEmbossed : 0;
    const int16_t position = Pick(mask, CPPTCharFormat::kPosition, run.m_nPosition, base.m_nPosition);
    bits |= position > 0 ? CTextAtt::kSuperscript : position < 0 ? CTextAtt::kSubscript : 0;
    att.styleBits = static_cast<uint16_t>(
        (att.styleBits & ~(CTextAtt::kBold | CTextAtt::kItalic | CTextAtt::kUnderline | CTextAtt::kShadow |
                           CTextAtt::kEmbossed | CTextAtt::kSuperscript | CTextAtt::kSubscript)) |
        bits);
    const uint16_t size = Pick(mask, CPPTCharFormat::kSize, run.m_nSize, base.m_nSize);
    att.hanSize = att.engSize = size != 0 ? static_cast<uint16_t>(std::min(size * kTwentieths, 0xFFFF)) : kDefaultSize;
    const bool ownFont = (mask & CPPTCharFormat::kFont) != 0 || (base.m_nMask & CPPTCharFormat::kFont) != 0;
    const uint16_t font = Pick(mask, CPPTCharFormat::kFont, run.m_nFont, base.m_nFont);
    if (ownFont && font < m_fonts.size()) {
        std::u16string face(m_fonts[font]->faceName(), m_fonts[font]->faceName() + m_fonts[font]->faceLength());
        const int id = m_pDoc->fontArray.getFontID(face.c_str());
        att.hanFontId = att.engFontId = static_cast<uint16_t>(id > 0 ? id : 0);
    }
    if ((mask & CPPTCharFormat::kColor) != 0 || (base.m_nMask & CPPTCharFormat::kColor) != 0) {
        att.textColor = resolveColor(Pick(mask, CPPTCharFormat::kColor, run.m_nColor, base.m_nColor));
    }
    return m_pDoc->textAttArray.getAttrID(att);
}

uint16_t CPPLoader::inSymbolFont(uint16_t attId)
{
    CTextAtt att = *m_pDoc->textAttArray.getAttr(attId);
    const int id = m_pDoc->fontArray.getFontID(kSymbolFace);
    att.hanFontId = att.engFontId = static_cast<uint16_t>(id > 0 ? id : 0);
    return m_pDoc->textAttArray.getAttrID(att);
}

// The bullet's character and the attribute it is shown in: its face by the character,
// its size a share of its text's (per cent), its colour resolved as the text's is.
uint16_t CPPLoader::convertBulletTextAtt(const CPPTParaFormat& run, const CPPTParaFormat* master, uint16_t textAtt,
                                         char16_t& code)
{
    const CPPTParaFormat none;
    const CPPTParaFormat& base = master != nullptr ? *master : none;
    const uint32_t mask = run.m_nMask;
    code = Pick(mask, CPPTParaFormat::kBulletChar, run.m_nBulletChar, base.m_nBulletChar);
    const bool ownFont = ((mask | base.m_nMask) & CPPTParaFormat::kBulletFont) != 0;
    const uint16_t font =
        ownFont ? Pick(mask, CPPTParaFormat::kBulletFont, run.m_nBulletFont, base.m_nBulletFont) : kNoBulletFont;
    CTextAtt att = *m_pDoc->textAttArray.getAttr(textAtt);
    int face = -1;
    code = code == kParagraphEnd ? kLineFeed : code;
    if (std::find(std::begin(kSymbolBullets), std::end(kSymbolBullets), code) != std::end(kSymbolBullets)) {
        face = m_pDoc->fontArray.getFontID(kSymbolFace);
    } else if (code == kOtherRoundBullet || code == kRoundBullet) {
        code = kRoundBullet;
    } else if (code == kDash || font == kNoBulletFont) {
        m_pDoc->fontArray.getFontID(kBatangFace);
        face = 0;
    } else if (font < m_fonts.size()) {
        const std::u16string name(m_fonts[font]->faceName(), m_fonts[font]->faceName() + m_fonts[font]->faceLength());
        face = m_pDoc->fontArray.getFontID(name.c_str());
    }
    if (face >= 0) {
        att.hanFontId = att.engFontId = static_cast<uint16_t>(face);
    }
    const uint16_t size = Pick(mask, CPPTParaFormat::kBulletSize, run.m_nBulletSize, base.m_nBulletSize);
    const int32_t twentieths = size > 0 ? att.hanSize * size / kPercent : kDefaultSize;
    att.hanSize = att.engSize = static_cast<uint16_t>(std::clamp(twentieths, 1, 0xFFFF));
    if (((mask | base.m_nMask) & CPPTParaFormat::kBulletColor) != 0) {
        att.textColor = resolveColor(Pick(mask, CPPTParaFormat::kBulletColor, run.m_nBulletColor, base.m_nBulletColor));
    }
    return m_pDoc->textAttArray.getAttrID(att);
}

// The paragraph's bullet written as its line's first character (and a tab when the
// paragraph has tab stops), its look registered in the document's bullet list.
void CPPLoader::createBullet(CLine* line, const CPPTParaFormat& run, const CPPTParaFormat* master, uint16_t textAtt)
{
    char16_t code = 0;
    const uint16_t attId = convertBulletTextAtt(run, master, textAtt, code);
    CCharSetArray* cells = line->charSets();
    if (cells == nullptr) {
        return;
    }
    cells->Add(CCharSet(code, attId, CCharSet::kText, kBulletLink));
    if (!run.m_tabs.empty() || (master != nullptr && !master->m_tabs.empty())) {
        cells->Add(CCharSet(kTab, attId, CCharSet::kText, kBulletLink));
    }
    line->setBulletDepth(run.m_nIndentLevel);
    CBullet bullet;
    bullet.value1 = kBulletValue1;
    bullet.value2 = kBulletValue2;
    bullet.att = *m_pDoc->textAttArray.getAttr(attId);
    bullet.setApplyTextAttr(bullet.att, 1);
    auto item = std::make_unique<CBulletItem>(0, 0, code, CBulletItem::kBulletChar, 0, nullptr, nullptr);
    if (bullet.addBulletItem(item.get()) != 0) {
        item.release();
        bullet.levelCount = 1;
    }
    const int index = m_pDoc->bulletArray.getAttrID(bullet);
    line->m_nBulletID = index < 0 ? 0 : index + 1;
}

// A colour whose high byte is a scheme index (0 to 7, or 8 with the index in the low byte)
// is the scheme's; any other is its own, 0x00BBGGRR as the file keeps it.
uint32_t CPPLoader::resolveColor(uint32_t value) const
{
    const uint32_t high = value >> 24;
    if (high < kSchemeColors) {
        return getMasterColor(high);
    }
    if (high == kSchemeByIndex) {
        return getMasterColor(value & 0xFF);
    }
    return value & 0xFFFFFF;
}

namespace {

// A spacing of the file: below 4096 a percentage, from 4096 on (a negative 16-bit value)
// an absolute length, 16-bit (1 - value) / 8. True when absolute.
bool AbsoluteSpacing(int16_t value, int32_t& length)
{
    const auto raw = static_cast<uint16_t>(value);
    if (raw < kPercentLimit) {
        length = raw;
        return false;
    }
    length = static_cast<uint16_t>(1u - raw) / 8;
    return true;
}

// The ruler's value of a level, when it sets it (0xFFFF or a clear mask bit leave it unset).
bool RulerValue(uint32_t mask, uint32_t firstBit, int level, const uint16_t* values, int32_t& value)
{
    if ((mask & (firstBit << level)) == 0 || values[level] == kRulerUnset) {
        return false;
    }
    value = PptMasterToTwips(values[level]);
    return true;
}

}  // namespace

int CPPLoader::convertParaAtt(const CPPTParaFormat& run, const CPPTParaFormat* master, const CPPTextRulerAtom* ruler)
{
    const CPPTParaFormat none;
    const CPPTParaFormat& base = master != nullptr ? *master : none;
    const uint32_t mask = run.m_nMask;
    const auto given = [&](uint32_t bit) { return ((mask | base.m_nMask) & bit) != 0; };
    CParaAtt att = m_pDoc->paraAttArray.defaultAttr;
    const uint16_t align = Pick(mask, CPPTParaFormat::kAlign, run.m_nAlign, base.m_nAlign);
    const uint8_t engine = align < sizeof(kAlignments) ? kAlignments[align] : 0;
    att.paraFlags = static_cast<uint8_t>((att.paraFlags & ~0x0F) | engine);
    uint32_t absolute = att.further[kAbsoluteSpacingSlot] & ~kAbsoluteSpacingBits;
    int32_t length = 0;
    if (given(CPPTParaFormat::kLineSpacing)) {
        const int16_t spacing = Pick(mask, CPPTParaFormat::kLineSpacing, run.m_nLineSpacing, base.m_nLineSpacing);
        if (AbsoluteSpacing(spacing, length)) {
            att.lineSpaceKind = CParaAtt::kFixed;
            att.lineSpace = length;
            absolute |= kAbsoluteLineSpace;
        } else if (length > 0) {
            att.lineSpaceKind = CParaAtt::kPercent;
            att.lineSpace = length * 120.0 / 100.0;
        }
    }
    if (given(CPPTParaFormat::kSpaceBefore)) {
        const bool fixed =
            AbsoluteSpacing(Pick(mask, CPPTParaFormat::kSpaceBefore, run.m_nSpaceBefore, base.m_nSpaceBefore), length);
        att.spaceBefore = fixed ? length * kAbsoluteSpaceScale : length;
        absolute |= fixed ? kAbsoluteSpaceBefore : 0;
    }
    if (given(CPPTParaFormat::kSpaceAfter)) {
        const bool fixed =
            AbsoluteSpacing(Pick(mask, CPPTParaFormat::kSpaceAfter, run.m_nSpaceAfter, base.m_nSpaceAfter), length);
        att.spaceAfter = fixed ? length * kAbsoluteSpaceScale : length;
        absolute |= fixed ? kAbsoluteSpaceAfter : 0;
    }
    att.further[kAbsoluteSpacingSlot] = static_cast<int32_t>(absolute);
    // The text starts at its offset, the bullet at its own; a ruler of the shape overrides
    // each that it sets for the paragraph's level.
    int32_t text = PptMasterToTwips(Pick(mask, CPPTParaFormat::kLeftMargin, run.m_nLeftMargin, base.m_nLeftMargin));
    int32_t bullet = PptMasterToTwips(Pick(mask, CPPTParaFormat::kIndent, run.m_nIndent, base.m_nIndent));
    if (ruler != nullptr) {
        const int level = std::min<int>(run.m_nIndentLevel, CPPTextRulerAtom::kLevels - 1);
        RulerValue(ruler->m_nMask, CPPTextRulerAtom::kLeftMarginFirst, level, ruler->m_nLeftMargin, text);
        RulerValue(ruler->m_nMask, CPPTextRulerAtom::kIndentFirst, level, ruler->m_nIndent, bullet);
    }
    att.leftIndent = text;
    att.firstIndent = bullet - text;
    return m_pDoc->paraAttArray.getAttrID(att);
}

void CPPLoader::createShapeText(CFrame* frame, CPPShape* shape)
{
    if (shape->m_styleRuns.count() > 0) {
        createLineComplex(frame, shape);
    } else {
        createDefaultLineComplex(frame, shape);
    }
}

// A text with style runs: the runs over the master style; runs that do not fit their atom
// leave it a text without them.
void CPPLoader::createLineComplex(CFrame* frame, CPPShape* shape)
{
    const std::u16string text = shape->textCharacters();
    CPPTStyleTextPropAtom runs;
    const bool styled =
        runs.setData(shape->m_styleRuns.at(0), shape->m_styleRuns.count(), static_cast<uint32_t>(text.size()));
    writeTextLines(frame, shape, text, styled ? &runs : nullptr);
}

// A text without style runs: the master style's first level of its text type throughout.
void CPPLoader::createDefaultLineComplex(CFrame* frame, CPPShape* shape)
{
    writeTextLines(frame, shape, shape->textCharacters(), nullptr);
}

// The text as lines: each paragraph (ended by 13) starts a line, 13 becoming 10.
void CPPLoader::writeTextLines(CFrame* frame, const CPPShape* shape, const std::u16string& text,
                               const CPPTStyleTextPropAtom* styleRuns)
{
    CLineList* lines = frame->lineList();
    if (lines == nullptr || text.empty()) {
        return;
    }
    const CPPTTxMasterStyleAtom* style = getMasterStyle(static_cast<uint16_t>(shape->m_nTextType));
    const CPPTStyleTextPropAtom none;
    const CPPTStyleTextPropAtom& runs = styleRuns != nullptr ? *styleRuns : none;
    const bool styled = styleRuns != nullptr;
    const CPPTParaFormat noParagraph;
    const CPPTCharFormat noCharacters;
    size_t paraRun = 0;
    size_t charRun = 0;
    uint32_t paraLeft = styled && !runs.paraRuns().empty() ? runs.paraRuns()[0]->m_nCount : UINT32_MAX;
    uint32_t charLeft = styled && !runs.charRuns().empty() ? runs.charRuns()[0]->m_nCount : UINT32_MAX;
    CLine* line = nullptr;
    for (size_t i = 0; i < text.size(); ++i) {
        const CPPTParaFormat& para =
            styled && paraRun < runs.paraRuns().size() ? *runs.paraRuns()[paraRun] : noParagraph;
        const CPPTCharFormat& chars =
            styled && charRun < runs.charRuns().size() ? *runs.charRuns()[charRun] : noCharacters;
        const int level = para.m_nIndentLevel;
        if (line == nullptr) {
            line = new CLine();
            lines->insertAtTail(line);
            const CPPTParaFormat* master = style != nullptr ? style->paraFormat(level) : nullptr;
            line->m_nParaAttrID = convertParaAtt(para, master, shape->m_pRuler.get());
            const bool bullet =
                (para.m_nMask & CPPTParaFormat::kHasBullet) != 0
                    ? para.isBullet()
                    : master != nullptr && (master->m_nMask & CPPTParaFormat::kHasBullet) != 0 && master->isBullet();
            if (bullet && text[i] != kParagraphEnd) {
                createBullet(line, para, master,
                             convertTextAtt(chars, style != nullptr ? style->charFormat(level) : nullptr));
            }
        }
        char16_t code = text[i] == kParagraphEnd ? kLineFeed : text[i];
        uint16_t att = convertTextAtt(chars, style != nullptr ? style->charFormat(level) : nullptr);
        // A symbol font's private-use code: its low byte in "Wingdings".
        if (code >= kFirstSymbol && code <= kLastSymbol) {
            code = static_cast<char16_t>(code & 0xFF);
            att = inSymbolFont(att);
        }
        CCharSetArray* cells = line->charSets();
        if (cells != nullptr && shape->m_bField != 0 && code != kLineFeed) {
            createPageItem(cells, code, att);
        } else if (cells != nullptr) {
            cells->Add(CCharSet(code, att, CCharSet::kText, 0));
        }
        if (code == kLineFeed) {
            line = nullptr;
        }
        if (paraLeft > 0 && --paraLeft == 0 && ++paraRun < runs.paraRuns().size()) {
            paraLeft = runs.paraRuns()[paraRun]->m_nCount;
        }
        if (charLeft > 0 && --charLeft == 0) {
            ppt::AdvanceOneStep();
            if (++charRun < runs.charRuns().size()) {
                charLeft = runs.charRuns()[charRun]->m_nCount;
            }
        }
    }
    endText(lines, convertTextAtt(noCharacters, style != nullptr ? style->charFormat(0) : nullptr));
    reAttributeSpaceChar(lines);
    if (m_bTable == 0) {
        reParaLineSpace(frame, lines);
    }
}

// A character of the slide number field: the engine shows the page's number in its place.
void CPPLoader::createPageItem(CCharSetArray* cells, char16_t code, uint16_t textAtt)
{
    cells->Add(CCharSet(code, textAtt, CCharSet::kText, kPageNumberSubType));
}

namespace {

// A line of nothing but its bullet (and the break that ends it).
bool BulletOnly(const CLine& line)
{
    const int count = line.getCharNum();
    int i = 0;
    while (i < count && (line.getCharSet(i)->getSubType() & CCharSet::kBulletSubType) != 0) {
        ++i;
    }
    return i > 0 && (i == count || (i + 1 == count && line.getCharSet(i)->isCRLink()));
}

}  // namespace

// A slide's text loses a trailing line that holds only a bullet; the last paragraph ends
// with one line break, not two.
void CPPLoader::endText(CLineList* lines, uint16_t textAtt)
{
    CLine* last = lines->getLast();
    if (m_nContainerType == PPT_PST_Slide && last != nullptr && lines->getFirst() != last && BulletOnly(*last)) {
        lines->remove(last);
        last = lines->getLast();
    }
    if (last == nullptr || last->charSets() == nullptr) {
        return;
    }
    const int count = last->getCharNum();
    if (count == 0 || !last->getCharSet(count - 1)->isCRLink()) {
        last->charSets()->Add(CCharSet(kLineFeed, textAtt, CCharSet::kText, 0));
    }
}
