// A frame's text as a shape's text and runs: character runs by attribute, a paragraph run a
// paragraph with its bullet, attributes and line spacing, one special-information run over
// the whole text, and the ruler of a bulleted text.
#include <memory>
#include <new>

#include "ebase/tq_units.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_shape.h"
#include "ppt97_conv_util.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"

namespace {

using ppt97conv::kMasterBodyPlaceholder;
using ppt97conv::kMasterTitlePlaceholder;
using ppt97conv::kNotesTextPlaceholder;
// The ruler's five levels step by half an inch in master units.
constexpr int32_t kConvRulerLevelStep = 288;
// Languages of the special-information run: Korean for complex text, else US English; the
// alternate language Arabic.
constexpr uint16_t kConvKoreanLanguage = 1042;
constexpr uint16_t kConvEnglishLanguage = 1033;
constexpr uint16_t kConvAlternateLanguage = 1025;
// Master units to a point: absolute line spacing is written negative, in them.
constexpr int32_t kConvMasterPerPoint = 8;
constexpr int32_t kConvTwipsPerPoint = 20;

// What the text atoms carry of a line: readable characters and paragraph marks, never a
// bullet.
bool ConvIsWrittenCharacter(const CCharSet* c) { return c != nullptr && c->isReadable() && !c->isBulletLink(); }

// The characters the text atoms hold: every written character but a paragraph mark that
// ends the text, which the runs count and the atoms leave out.
uint32_t ConvTextLengthOf(CLineList* lines, bool& endsWithMark)
{
    uint32_t length = 0;
    endsWithMark = false;
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNext(line)) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (ConvIsWrittenCharacter(c)) {
                ++length;
                endsWithMark = c->isCRLink();
            }
        }
    }
    return endsWithMark ? length - 1 : length;
}

}  // namespace

// The run state of one text being converted.
struct CPPTConv::TextRuns {
    CPPShape* shape = nullptr;
    bool attributes = false;
    // The character run open: its length and attribute.
    uint32_t charCount = 0;
    int charAttr = -1;
    // The paragraph open: its length, index, first line, bullet item and the font size of
    // its reference run (-1 before its first run).
    uint32_t paraCount = 0;
    int paraIndex = 0;
    CLine* paraLine = nullptr;
    CBulletItem* bullet = nullptr;
    bool bulletSeen = false;
    int32_t referenceSize = -1;
    int lastAttr = 0;
    bool firstBullet = true;
};

CPPTextRulerAtom* CPPTConv::convertTextRulerInfo(const CParaAtt* para)
{
    auto* ruler = new (std::nothrow) CPPTextRulerAtom();
    if (ruler == nullptr) {
        fail();
        return nullptr;
    }
    const int32_t first = para != nullptr ? (para->firstIndent < 0 ? -para->firstIndent : para->firstIndent) : 0;
    const int32_t base = para != nullptr ? TwipsToMaster(para->leftIndent + first) : 0;
    for (int level = 0; level < CPPTextRulerAtom::kLevels; ++level) {
        ruler->m_nLeftMargin[level] = static_cast<uint16_t>(base + kConvRulerLevelStep * level);
        ruler->m_nMask |= CPPTextRulerAtom::kLeftMarginFirst << level;
    }
    return ruler;
}

int CPPTConv::convertCharAttribute(CPPTCharFormat* run, unsigned short charAttId)
{
    const CTextAtt* att = m_pDoc->textAttArray.getAttr(charAttId);
    return run != nullptr && att != nullptr ? run->setAttribute(att, m_pLoader) : 0;
}

int32_t CPPTConv::lineSpacingOf(const CParaAtt& para, CLine* line) const
{
    int32_t value = 0;
    switch (para.lineSpaceKind) {
        case CParaAtt::kPercent: return static_cast<int32_t>((para.lineSpace + 5.0) / 6.0 * 5.0);
        case CParaAtt::kFixed:
            value = static_cast<int32_t>(para.lineSpace) + (m_nReferenceSize > 0 ? m_nReferenceSize : 0);
            break;
        case CParaAtt::kExact: value = para.getLineSpace(line, false, false); break;
        default: return 0;
    }
    return -kConvMasterPerPoint * TqMulDiv(value, 1, kConvTwipsPerPoint);
}

int CPPTConv::convertParaAttribute(CPPShape* /*shape*/, CPPTParaFormat* run, CLine* line, unsigned short paraAttId,
                                   CBulletItem* bullet)
{
    if (run == nullptr || line == nullptr) {
        return 0;
    }
    if (bullet != nullptr) {
        const int level = line->bulletDepth();
        run->setBulletData(m_pDoc->bulletArray.getAttr(line->m_nBulletID - 1), bullet, level, m_pLoader);
        run->m_nIndentLevel = static_cast<uint16_t>(level);
    }
    const CParaAtt* para = m_pDoc->paraAttArray.getAttr(paraAttId);
    if (para == nullptr) {
        return 0;
    }
    run->setAttribute(para);
    if (m_bMasterMode == 0) {
        run->m_nMask |= CPPTParaFormat::kLineSpacing;
        run->m_nLineSpacing = static_cast<int16_t>(lineSpacingOf(*para, line));
    }
    return 1;
}

int CPPTConv::closeCharRun(TextRuns& runs, bool attributeChanged)
{
    if (runs.charCount == 0) {
        return 1;
    }
    auto run = std::unique_ptr<CPPTCharFormat>(new (std::nothrow) CPPTCharFormat());
    if (run == nullptr) {
        return fail();
    }
    run->m_nCount = runs.charCount;
    convertCharAttribute(run.get(), static_cast<unsigned short>(runs.charAttr));
    // Sizes compare in twips, as the line spacing adds them.
    const CTextAtt* att = m_pDoc->textAttArray.getAttr(runs.charAttr);
    if (attributeChanged && att != nullptr && static_cast<int32_t>(att->engSize) > runs.referenceSize) {
        runs.referenceSize = att->engSize;
    }
    runs.shape->AddCharFormat(std::move(run));
    runs.charCount = 0;
    return 1;
}

int CPPTConv::closeParaRun(TextRuns& runs, CLine* line)
{
    auto run = std::unique_ptr<CPPTParaFormat>(new (std::nothrow) CPPTParaFormat());
    if (run == nullptr) {
        return fail();
    }
    run->m_nCount = runs.paraCount;
    if (runs.shape->m_nPlaceholderType == kMasterBodyPlaceholder) {
        run->m_nIndentLevel = static_cast<uint16_t>(runs.paraIndex);
    }
    if (runs.attributes) {
        CLine* first = runs.paraLine != nullptr ? runs.paraLine : line;
        m_nReferenceSize = runs.referenceSize;
        convertParaAttribute(runs.shape, run.get(), line, static_cast<unsigned short>(first->m_nParaAttrID),
                             runs.bullet);
    }
    runs.shape->AddParaFormat(std::move(run));
    runs.paraCount = 0;
    ++runs.paraIndex;
    runs.paraLine = nullptr;
    runs.bullet = nullptr;
    runs.bulletSeen = false;
    runs.referenceSize = -1;
    return 1;
}

int CPPTConv::convertBullet(TextRuns& runs, CLine* line)
{
    if (runs.bulletSeen) {
        return 1;
    }
    runs.bulletSeen = true;
    CBullet* bullet = m_pDoc->bulletArray.getAttr(line->m_nBulletID - 1);
    if (bullet == nullptr) {
        return 1;
    }
    runs.bullet = bullet->getBulletItem(line->bulletDepth());
    const CBulletItem* firstItem = bullet->getBulletItem(0);
    if (firstItem != nullptr && firstItem->numberType == CBulletItem::kBulletChar) {
        runs.shape->m_bNumberingExt = 1;
    }
    runs.shape->AddExtStyleTextProp(line, bullet, runs.firstBullet ? 1 : 0);
    runs.firstBullet = false;
    if (runs.shape->m_pRulerToWrite == nullptr) {
        runs.shape->m_pRulerToWrite.reset(convertTextRulerInfo(m_pDoc->paraAttArray.getAttr(line->m_nParaAttrID)));
    }
    return 1;
}

int CPPTConv::convertLineList(CFrame* frame, CPPShape* shape)
{
    CLineList* lines = frame != nullptr ? frame->getLineList() : nullptr;
    if (lines == nullptr || shape == nullptr) {
        return 0;
    }
    bool endsWithMark = false;
    const uint32_t length = ConvTextLengthOf(lines, endsWithMark);
    if (length == 0) {
        return 0;  // a lone paragraph mark is no text
    }
    const int placeholder = shape->m_nPlaceholderType;
    TextRuns runs;
    runs.shape = shape;
    runs.attributes =
        m_bMasterMode == 0 || (placeholder != kMasterTitlePlaceholder && placeholder != kMasterBodyPlaceholder);
    CLine* line = lines->getFirst();
    for (; line != nullptr; line = lines->getNext(line)) {
        FennikThreadYield(Tqcontext);
        if (runs.paraLine == nullptr) {
            runs.paraLine = line;
        }
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c != nullptr && c->isBulletLink()) {
                if (convertBullet(runs, line) == 0) {
                    return 0;
                }
                continue;
            }
            if (!ConvIsWrittenCharacter(c)) {
                continue;
            }
            if (runs.attributes) {
                if (runs.charCount > 0 && c->attrId != runs.charAttr && closeCharRun(runs, true) == 0) {
                    return 0;
                }
                runs.charAttr = c->attrId;
                if (runs.referenceSize < 0) {
                    const CTextAtt* att = m_pDoc->textAttArray.getAttr(c->attrId);
                    runs.referenceSize = att != nullptr ? att->engSize : 0;
                }
                ++runs.charCount;
            }
            runs.lastAttr = c->attrId;
            ++runs.paraCount;
            if (!c->isCRLink()) {
                continue;
            }
            if (runs.attributes && m_bMasterMode == 0 && closeCharRun(runs, false) == 0) {
                return 0;
            }
            if (closeParaRun(runs, line) == 0) {
                return 0;
            }
        }
    }
    // A last paragraph without its mark still ends the text: its runs count the end.
    if (!endsWithMark) {
        ++runs.paraCount;
        runs.charCount += runs.attributes ? 1 : 0;
        if ((runs.attributes && closeCharRun(runs, false) == 0) || closeParaRun(runs, lines->getLast()) == 0) {
            return 0;
        }
    } else if (runs.attributes && closeCharRun(runs, false) == 0) {
        return 0;
    }
    if (addTextSpecInfo(runs, length) == 0) {
        return 0;
    }
    shape->m_nTextCount = static_cast<int32_t>(length);
    if (shape->createTextCode(lines, static_cast<int>(length)) == 0) {
        return fail();
    }
    if (frame->growsWithText()) {
        const CTextAtt* att = m_pDoc->textAttArray.getAttr(runs.lastAttr);
        shape->m_rect.right += att != nullptr ? TwipsToMaster(att->engSize / 2) : 0;
    }
    return 1;
}

int CPPTConv::addTextSpecInfo(TextRuns& runs, uint32_t length)
{
    auto run = std::unique_ptr<CPPTSIRun>(new (std::nothrow) CPPTSIRun());
    if (run == nullptr) {
        return fail();
    }
    run->m_nCount = length + 1;
    run->m_nMask = CPPTSIRun::kSpell;
    run->m_nSpell = 0;
    if (runs.attributes && runs.shape->m_nPlaceholderType != kNotesTextPlaceholder) {
        const CTextAtt* att = m_pDoc->textAttArray.getAttr(runs.lastAttr);
        const bool complex = att != nullptr && (att->scriptBits & CTextAtt::kScriptComplex) != 0;
        run->m_nMask |= CPPTSIRun::kLanguage | CPPTSIRun::kAltLanguage;
        run->m_nLanguage = complex ? kConvKoreanLanguage : kConvEnglishLanguage;
        run->m_nAltLanguage = kConvAlternateLanguage;
    }
    runs.shape->AddTextSpecInfo(std::move(run));
    return 1;
}
