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
#include "ppt/ppt_progress.h"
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

int CPPLoader::convertParaAtt(const CPPTParaFormat& run, const CPPTParaFormat* master)
{
    const CPPTParaFormat none;
    const CPPTParaFormat& base = master != nullptr ? *master : none;
    const uint32_t mask = run.m_nMask;
    CParaAtt att = m_pDoc->paraAttArray.defaultAttr;
    const uint16_t align = Pick(mask, CPPTParaFormat::kAlign, run.m_nAlign, base.m_nAlign);
    const uint8_t engine = align < sizeof(kAlignments) ? kAlignments[align] : 0;
    att.paraFlags = static_cast<uint8_t>((att.paraFlags & ~0x0F) | engine);
    const int16_t spacing = Pick(mask, CPPTParaFormat::kLineSpacing, run.m_nLineSpacing, base.m_nLineSpacing);
    if (spacing > 0 && spacing < kPercentLimit) {
        att.lineSpace = spacing * 120.0 / 100.0;
    }
    return m_pDoc->paraAttArray.getAttrID(att);
}

// The text as lines: each paragraph (ended by 13) starts a line, 13 becoming 10. Without
// style runs the whole text takes the master style's first level.
void CPPLoader::createLineComplex(CFrame* frame, CPPShape* shape)
{
    CLineList* lines = frame->lineList();
    const std::u16string text = shape->textCharacters();
    if (lines == nullptr || text.empty()) {
        return;
    }
    const CPPTTxMasterStyleAtom* style = getMasterStyle(static_cast<uint16_t>(shape->m_nTextType));
    CPPTStyleTextPropAtom runs;
    const bool styled =
        shape->m_styleRuns.count() > 0 &&
        runs.setData(shape->m_styleRuns.at(0), shape->m_styleRuns.count(), static_cast<uint32_t>(text.size()));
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
            line->m_nParaAttrID = convertParaAtt(para, style != nullptr ? style->paraFormat(level) : nullptr);
        }
        char16_t code = text[i] == kParagraphEnd ? kLineFeed : text[i];
        uint16_t att = convertTextAtt(chars, style != nullptr ? style->charFormat(level) : nullptr);
        // A symbol font's private-use code: its low byte in "Wingdings".
        if (code >= kFirstSymbol && code <= kLastSymbol) {
            code = static_cast<char16_t>(code & 0xFF);
            att = inSymbolFont(att);
        }
        if (CCharSetArray* cells = line->charSets(); cells != nullptr) {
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
    // The last paragraph ends with one line break, not two.
    if (line != nullptr) {
        if (CCharSetArray* cells = line->charSets(); cells != nullptr) {
            cells->Add(CCharSet(kLineFeed,
                                convertTextAtt(noCharacters, style != nullptr ? style->charFormat(0) : nullptr),
                                CCharSet::kText, 0));
        }
    }
}
