#include "wordproc/char_pos.h"

#include "wordproc/bookmark.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kLongestRun = 29999;

// The first line of the text a position counts its paragraphs in.
CLine* FirstLineOfText(FennikDoc* doc, const CCharPos& position)
{
    if (position.frameType == CFrame::kBasic) {
        return doc->getFirstLine();
    }
    CFrame* frame = CTextProc::findObjectWithID(doc, position.frameId);
    return frame != nullptr && frame->isTextFrame() ? CTextProc::getFirstLineOfFrame(frame) : nullptr;
}

}  // namespace

int CCharPos::setCharPos(FennikDoc* doc, CFrame* frame, CLine* line, int column)
{
    if (doc == nullptr || frame == nullptr || line == nullptr) {
        return 0;
    }
    int para = 0;
    int offset = 0;
    if (CTextProc::getParaColIndex(doc, frame, line, column, para, offset) == 0) {
        return 0;
    }
    frameType = frame->m_nType;
    // The body is one text over all pages: its positions keep page 1 as its lines move.
    const CPage* page = frame->m_nType == CFrame::kBasic ? nullptr : line->getPage();
    pageNumber = page != nullptr ? page->m_nPageNum : 1;
    // Body text is found from the document's first line whatever its frame's id.
    frameId = frame->m_nType == CFrame::kBasic && frame->m_nID == 0 ? -1 : frame->m_nID;
    noteId = line->m_nNoteNum;
    paraIndex = para;
    paraColumn = offset;
    return 1;
}

int CCharPos::getLocation(FennikDoc* doc, CLocation& location) const
{
    if (doc == nullptr || !isValid()) {
        return 0;
    }
    CLine* first = FirstLineOfText(doc, *this);
    return first != nullptr ? CTextProc::getPositionWithParaColIndex(first, paraIndex, paraColumn, &location, 1) : 0;
}

bool CCharPos::checkSameParagraph(const CCharPos& other) const
{
    return frameType == other.frameType && pageNumber == other.pageNumber && frameId == other.frameId &&
           noteId == other.noteId && paraIndex == other.paraIndex;
}

int CCharPos::checkContinuousPos(const CCharPos& other, int count) const
{
    if (count > kLongestRun || !checkSameParagraph(other)) {
        return 0;
    }
    if (paraColumn == other.paraColumn) {
        return 1;
    }
    if (paraColumn == other.paraColumn + count) {
        return 2;
    }
    if (paraColumn > other.paraColumn && paraColumn < other.paraColumn + count) {
        return 3;
    }
    if (paraColumn == other.paraColumn - count) {
        return 4;
    }
    return 0;
}
