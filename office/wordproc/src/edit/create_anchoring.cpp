// Frames tied into the text: an anchor character (the frame's id, link type 3) inserted in
// a line, the frame appended to the document's body frame list. The character goes in
// first, so that a refused heap request leaves the line and the list as they were.
#include <algorithm>

#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

constexpr uint8_t kAnchorBits = 0x03;
constexpr uint8_t kInLine = 1;

void SetAnchorBits(CFrame* frame, int kind)
{
    frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~kAnchorBits) | (kind & kAnchorBits));
}

uint16_t AttributeAt(const CLine* line, int index)
{
    const CCharSet* c = line->getCharSet(index);
    return c != nullptr ? c->attrId : 0;
}

// The anchor character of the frame at (line, index), the frame in the body list and tied
// to the line: 1, or 0 with nothing changed when the character cannot be inserted.
int TieFrameToLine(FennikDoc* doc, CLine* line, int index, CFrame* frame, uint16_t attribute, int32_t listPosition)
{
    // The positions' room first (see InsertAnchorEntry).
    if (line->m_arPos.roomFor(1) == 0 ||
        CTextProc::insertCharSet(doc, line, index, CCharSet(frame->anchorId(), attribute, CCharSet::kAnchor, 0),
                                 nullptr) == 0) {
        return 0;
    }
    if (static_cast<uint32_t>(index) <= line->m_arPos.count()) {
        line->m_arPos.InsertAt(static_cast<uint32_t>(index), 0);
    }
    // Frames anchored later in the line now stand one character further on.
    for (int i = index + 1; i < line->getCharNum(); ++i) {
        const CCharSet* c = line->getCharSet(i);
        CFrame* later = c->isAnchorLink() ? doc->frameList.getFrame(c->code) : nullptr;
        if (later != nullptr && later->m_pAnchorLine == line) {
            later->m_nAnchorPos = static_cast<uint16_t>(i);
        }
    }
    doc->frameList.insertAtTail(frame, listPosition);
    frame->setPage(line->getPage(), 7);
    frame->m_pAnchorLine = line;
    frame->m_nAnchorPos = static_cast<uint16_t>(index);
    line->setStatus(CLine::kAnchors, 1);
    line->setStatus(CLine::kDirty, 1);
    if (doc->anchorCache.line == line) {
        CTextProc::resetAnchorPositionCache(doc);
    }
    return 1;
}

// Within the line, and never past its paragraph end: an anchor after the mark would leave
// the paragraph without its end.
int ClampedIndex(const CLine* line, int index)
{
    const int n = line->getCharNum();
    const CCharSet* last = line->getLastLink();
    const bool endsParagraph = last != nullptr && last->code == 10 && last->getLinkType() == CCharSet::kText;
    return index < 0 ? 0 : std::min(index, endsParagraph ? n - 1 : n);
}

}  // namespace

int CCmdEngine::anchorOneFrame(CLine* line, int index, CFrame* frame, int, int32_t listPosition)
{
    if (document == nullptr || line == nullptr || frame == nullptr) {
        return 0;
    }
    const int at = ClampedIndex(line, index);
    const uint16_t attribute = AttributeAt(line, at > 0 ? at - 1 : 0);
    if (TieFrameToLine(document, line, at, frame, attribute, listPosition) == 0) {
        return 0;
    }
    SetAnchorBits(frame, kInLine);
    if (frame->wrapType() != 0 || frame->m_nType == CFrame::kGroup) {
        CTextProc::setRunStatusOfPage(line->getPage());
    }
    return 1;
}

int CCmdEngine::insertAnchorFrame(FennikDoc* doc, CLine* line, int index, CFrame* frame)
{
    if (doc == nullptr || line == nullptr || frame == nullptr) {
        return 0;
    }
    if (TieFrameToLine(doc, line, ClampedIndex(line, index), frame, 0, -99999) == 0) {
        return 0;
    }
    SetAnchorBits(frame, kInLine);
    return 1;
}

int CCmdEngine::setPositionOfFrameToLine(CPage* page, CLine* line, CFrame* frame, int anchorKind, int positionKind,
                                         int32_t listPosition)
{
    if (document == nullptr || page == nullptr || line == nullptr || frame == nullptr || line->getCharNum() == 0) {
        return 0;
    }
    // Before the paragraph end, in the look of that end or of the line's start.
    const int at = line->getCharNum() - 1;
    const uint16_t attribute = AttributeAt(line, anchorKind != 0 ? at : 0);
    if (TieFrameToLine(document, line, at, frame, attribute, listPosition) == 0) {
        return 0;
    }
    frame->m_nHorzRel = frame->m_nVertRel = static_cast<uint8_t>(positionKind);
    SetAnchorBits(frame, anchorKind);
    if (caret.line == line && caret.column == at) {
        ++caret.column;
    }
    frame->recalcOrgDistOfFrame();
    CTextProc::arrangeAndExpandFrame(document, line, line, 0, 0);
    return 1;
}
