// The editors' questions about the editable document, read from its caret and paragraphs;
// nothing here changes the document.
#include "painter/word_editor_queries.h"

#include <cmath>

#include "wordproc/caret.h"
#include "wordproc/char_pos.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"

namespace {

int32_t Points(double twips) { return static_cast<int32_t>(std::lround(twips / 20.0)); }

CCaret* CaretOf(FennikDoc* doc) { return doc != nullptr ? &doc->cmdEngine.caret : nullptr; }

// The line whose paragraph the caret stands for: its own, or the selection's anchor's.
CLine* ParagraphLine(const CCaret& caret)
{
    if (caret.status == CCaret::kCaret) {
        return caret.line;
    }
    if (caret.status == CCaret::kSelection) {
        return caret.anchorLine != nullptr ? caret.anchorLine : caret.line;
    }
    return nullptr;
}

int32_t AlignmentCode(int alignment) { return alignment >= 0 && alignment <= 2 ? alignment : 3; }

// Line spacing as the dialog shows it: a percentage, or points.
void TakeLineSpacing(const CParaAtt& para, _tagGUISETPARAATTINFO& info)
{
    info.spacingIsPercent = para.lineSpaceKind == CParaAtt::kPercent ? 1 : 0;
    switch (para.lineSpaceKind) {
        case CParaAtt::kPercent: info.lineSpacing = static_cast<int32_t>(std::lround(para.lineSpace)); break;
        case CParaAtt::kFixed:
        case CParaAtt::kExact:
        case CParaAtt::kAtLeast: info.lineSpacing = Points(para.lineSpace); break;
        default: break;
    }
}

// A cell's vertical alignment as the dialog counts it (4 top, 5 centre, 6 bottom).
void TakeCellAlignment(const CLine& line, _tagGUISETPARAATTINFO& info)
{
    const CFrame* frame = line.getFrame();
    if (frame != nullptr && (frame->m_nType == CFrame::kCell || frame->m_nType == CFrame::kTable)) {
        info.cellAlignment = 4 + frame->verticalAlign();
    }
}

}  // namespace

int GetParaAttInfo_ZAD(_tagGUISETPARAATTINFO* info)
{
    FennikDoc* doc = theDOvizDoc;
    if (info == nullptr) {
        return 0;
    }
    if (doc == nullptr) {
        info->cellAlignment = -1;
        return 0;
    }
    CLine* line = ParagraphLine(*CaretOf(doc));
    if (line == nullptr) {
        return 0;
    }
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    if (para == nullptr) {
        return 0;
    }
    TakeCellAlignment(*line, *info);
    info->alignment = AlignmentCode(para->alignment());
    info->leftIndent = Points(para->leftIndent);
    info->rightIndent = Points(para->rightIndent);
    info->hanging = para->firstIndent < 0 ? 1 : 0;
    info->firstIndent = Points(para->firstIndent);
    TakeLineSpacing(*para, *info);
    info->spaceBefore = Points(para->spaceBefore);
    info->spaceAfter = Points(para->spaceAfter);
    info->lineHeight = line->getHeightWidthoutAnchor();
    info->paragraphFlag = (para->paraFlags >> 3) & 1;
    return 1;
}

int GetCharPos_ZAD(int32_t* paragraph, int32_t* character)
{
    FennikDoc* doc = theDOvizDoc;
    CCaret* caret = CaretOf(doc);
    if (caret == nullptr || caret->status != CCaret::kCaret || caret->line == nullptr || paragraph == nullptr ||
        character == nullptr) {
        return 0;
    }
    CCharPos position;
    if (position.setCharPos(doc, caret->frame, caret->line, caret->column) == 0) {
        return 0;
    }
    *paragraph = position.paraIndex;
    *character = position.paraColumn;
    return 1;
}

int GetCaretPos_ZAD()
{
    const CCaret* caret = CaretOf(theDOvizDoc);
    if (caret == nullptr || caret->status != CCaret::kCaret || caret->line == nullptr) {
        return 0;
    }
    const CLine& line = *caret->line;
    const CFrame* frame = line.getFrame();
    if (frame != nullptr && frame->m_nType == CFrame::kCell) {
        return 0;
    }
    if (caret->column == 0 && line.getPrev() == nullptr) {
        return 1;
    }
    if (caret->column == line.getCharNum() - 1 && line.getNext() == nullptr) {
        return 2;
    }
    return 0;
}

int GetDocModified_ZAD()
{
    const FennikDoc* doc = theDOvizDoc;
    return doc != nullptr && (doc->drawFlags & FennikDoc::kModified) != 0 ? 1 : 0;
}

int GetBookMarkCnt_ZAD()
{
    FennikDoc* doc = theDOvizDoc;
    return doc != nullptr ? static_cast<int>(doc->bookmarkArray.count()) : 0;
}

bool RegisterWordEditorQueries()
{
    WordEditorCommands queries;
    queries.GetParaAttInfo_ZAD = GetParaAttInfo_ZAD;
    queries.GetCharPos_ZAD = GetCharPos_ZAD;
    queries.GetCaretPos_ZAD = GetCaretPos_ZAD;
    queries.GetDocModified_ZAD = GetDocModified_ZAD;
    queries.GetBookMarkCnt_ZAD = GetBookMarkCnt_ZAD;
    RegisterWordEditorCommands(&queries);
    return true;
}
