// Paragraph settings given to single lines and paragraphs without undo: the HTML reader's
// as it builds a document (its styles included), and the bullet commands' removal of a
// list's values.
#include <cmath>

#include "format_edits.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/style_att.h"

namespace {

void MarkDirty(CLine* line) { format_edits::MarkForLayout(line, line); }

bool NamedNoCase(const BString& name, const char* wanted)
{
    const BString other = BString::fromLatin1(wanted);
    return name.length() == other.length() && name.find(other, 0, false) == 0;
}

// The line the reader means: the caret's, or the one before it; null without a bare caret.
CLine* ReaderLine(const CCaret& caret, int previous)
{
    if (caret.status != CCaret::kCaret || caret.line == nullptr) {
        return nullptr;
    }
    return previous != 0 ? caret.line->getPrev() : caret.line;
}

// Every line of `line`'s paragraph, from its first line to its paragraph end.
template <typename Visit>
void ForParagraph(CLine* line, Visit visit)
{
    CLine* first = line->getStartLineOfPara();
    for (CLine* l = first != nullptr ? first : line; l != nullptr; l = l->getNext()) {
        visit(l);
        if (l->isParaEnd()) {
            break;
        }
    }
}

}  // namespace

int CCmdEngine::setLineSpaceOfCurLine(double value, int previous)
{
    CLine* line = ReaderLine(caret, previous);
    if (document == nullptr || line == nullptr) {
        return 0;
    }
    CParaAtt changed;
    document->paraAttArray.getAttr(changed, line->m_nParaAttrID);
    if (changed.lineSpace == value) {
        return 0;
    }
    changed.lineSpaceKind = value <= 0 ? CParaAtt::kPercent : CParaAtt::kFixed;
    changed.lineSpace = std::fabs(value);
    line->m_nParaAttrID = document->paraAttArray.getAttrID(changed);
    MarkDirty(line);
    return 1;
}

int CCmdEngine::setAlignmentOfCurLine(int alignment)
{
    CLine* line = ReaderLine(caret, 0);
    if (document == nullptr || line == nullptr) {
        return 0;
    }
    CParaAtt changed;
    document->paraAttArray.getAttr(changed, line->m_nParaAttrID);
    if (changed.alignment() == (alignment & 0x0F)) {
        return 0;
    }
    changed.paraFlags = static_cast<uint8_t>((changed.paraFlags & 0xF0) | (alignment & 0x0F));
    line->m_nParaAttrID = document->paraAttArray.getAttrID(changed);
    MarkDirty(line);
    return 1;
}

int CCmdEngine::doSimpleSetParaID(int paraId, CLine* line)
{
    if (line == nullptr) {
        return 0;
    }
    ForParagraph(line, [&](CLine* l) {
        if (l->m_nParaAttrID != paraId) {
            l->m_nParaAttrID = paraId;
            MarkDirty(l);
        }
    });
    return 1;
}

int CCmdEngine::doSimpleParagraphNew(const CDlgSetupPara& dialog, CLine* line)
{
    if (document == nullptr || line == nullptr) {
        return 0;
    }
    CLine* first = line->getStartLineOfPara();
    const int firstId = (first != nullptr ? first : line)->m_nParaAttrID;
    // An id the table never gave stands for a paragraph read without one.
    const int id = firstId == 0xFFFF ? 0 : getParaAttIDNew(dialog, firstId, 0);
    ForParagraph(line, [&](CLine* l) {
        l->m_nParaAttrID = id;
        MarkDirty(l);
    });
    return 1;
}

int CCmdEngine::recoverParaAttr(CLine* line, int depth)
{
    if (document == nullptr || line == nullptr) {
        return 0;
    }
    CParaAtt changed;
    document->paraAttArray.getAttr(changed, line->m_nParaAttrID);
    changed.firstIndent = 0;
    const int id = document->paraAttArray.getAttrID(changed);
    line->m_nBulletID = 0;
    line->m_nBulletNum = 0;
    if (id == line->m_nParaAttrID) {
        return 1;
    }
    for (CLine* l = line; l != nullptr; l = l->getNext()) {
        l->m_nParaAttrID = id;
        l->setBulletDepth(depth);
        MarkDirty(l);
        if (l->isParaEnd()) {
            break;
        }
    }
    return 1;
}

int CCmdEngine::SetStyleItemStyle(const CStyleAtt* style)
{
    if (document == nullptr || style == nullptr || caret.status != CCaret::kCaret || caret.line == nullptr) {
        return 0;
    }
    CTextAtt::setTextAttWithApply(caret.typingAttr, style->text.att, style->text.mask, 0);
    ForParagraph(caret.line, [&](CLine* l) {
        l->m_nParaAttrID = getParaAttIDNew(style->para, l->m_nParaAttrID, 0);
        MarkDirty(l);
    });
    return 1;
}

int CCmdEngine::setSimpleStyleSheet(int index)
{
    if (document == nullptr || index < 0 || caret.status != CCaret::kCaret || caret.line == nullptr) {
        return 0;
    }
    const CStyleAtt* style = document->styleAttArray.at(static_cast<uint32_t>(index));
    if (style == nullptr || SetStyleItemStyle(style) == 0) {
        return 0;
    }
    // The reader's plain paragraph and cell styles are the standard style.
    const bool standard =
        index == AppStatic().defaultStyleIndex || NamedNoCase(style->name, "P") || NamedNoCase(style->name, "TD");
    ForParagraph(caret.line, [&](CLine* l) { l->m_nStyleID = standard ? 1 : style->styleNo; });
    return 1;
}
