// The small questions around hit testing: a field under a point, the selected text under
// a point, where a rectangle lies against the screen, whether two frames share one text
// flow, and entering and leaving a text frame on screen.
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

int CCmdEngine::detectInFieldLink(CPage*, CFrame* frame, const BPoint& screenPoint)
{
    if (frame == nullptr) {
        return 0;
    }
    if (frame->carriesField()) {
        return 1;
    }
    if (!frame->isTextFrame()) {
        return 0;
    }
    CLocation at;
    if (getLocation(frame, screenPoint, at, 1) == 0) {
        return 0;
    }
    return at.isFieldPos(1) != 0 ? 1 : 0;
}

CLine* CCmdEngine::isInTextArea(const BPoint& point, CLine* startLine, int startPos, CLine* endLine, int endPos)
{
    if (document == nullptr || startLine == nullptr || endLine == nullptr || caret.status == CCaret::kNone ||
        (startLine == endLine && startPos == endPos) || startLine->isOverFrame()) {
        return nullptr;
    }
    for (CLine* line = startLine; line != nullptr; line = line->getNext()) {
        if (line->isOverFrame()) {
            return nullptr;
        }
        const int from = line == startLine ? startPos : -1;
        const int to = line == endLine ? endPos : -1;
        CFrame* frame = line->getFrame();
        const int pageNum = frame != nullptr && frame->m_pPage != nullptr ? frame->m_pPage->m_nPageNum : 0;
        if (pageNum >= startPage && pageNum <= endPage) {
            BRect part;
            if (CTextProc::getMarkingArea(document, frame, line, from, to, part) == 0) {
                return nullptr;
            }
            page2Logical(frame->m_pPage, part);
            if (part.ptInRect(point)) {
                return line;
            }
        }
        if (line == endLine) {
            break;
        }
    }
    return nullptr;
}

int CCmdEngine::isInWorkArea(const BPoint& point, const BSize& margins) const
{
    const BRect client = getClientArea();
    if (client.IsEmpty()) {
        return 0;
    }
    const BRect inner(client.left + margins.width, client.top + margins.height, client.right - margins.width,
                      client.bottom - margins.height);
    return inner.ptInRect(point) ? 1 : 0;
}

int CCmdEngine::isInWorkArea(const CPage* page, const BRect& rect, int) const
{
    BRect area = getClientArea();
    logical2Page(page, area);
    if (rect.bottom < area.top) {
        return 1;
    }
    if (rect.top > area.bottom) {
        return 2;
    }
    if (rect.right < area.left) {
        return 3;
    }
    if (rect.left > area.right) {
        return 4;
    }
    return 0;
}

int CCmdEngine::checkLinkStatus(const CFrame* a, const CFrame* b) const
{
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    // Linked tables join the flow once the table engine knows them.
    return a == b || (a->m_nType == CFrame::kBasic && b->m_nType == CFrame::kBasic) ? 1 : 0;
}

CFrame* CCmdEngine::enableTextFrame()
{
    CFrame* frame = nullptr;
    if (caret.status == CCaret::kCaret) {
        frame = caret.getLineFrame();
    } else if (caret.status == CCaret::kSelection && caret.line != nullptr && caret.anchorLine != nullptr &&
               caret.anchorLine->getFrame() == caret.line->getFrame()) {
        frame = caret.line->getFrame();
    }
    if (frame != nullptr && frame->m_pPage != nullptr) {
        curPage = frame->m_pPage->m_nPageNum;
    }
    return frame;
}

void CCmdEngine::disableTextFrame()
{
    if (caret.status == CCaret::kCaret) {
        caret.hide();
    } else if (caret.status == CCaret::kSelection) {
        reverseSelection(painter != nullptr ? painter->dc : nullptr);
    }
    caret.setCaretStatus(CCaret::kNone);
}

int CCmdEngine::getCaretPos()
{
    if (document == nullptr) {
        return 0;
    }
    if (editMode == kArrowMode) {
        const CFrame* frame = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
        return frame != nullptr ? page2LogicalY(frame->m_pPage, frame->m_rcFrame.bottom) : 0;
    }
    if (caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) {
        checkCaretPosition(caret.line, caret.column, 0, 1);
    }
    return 0;
}

int CCmdEngine::activeFrameField(CFrame* frame)
{
    if (document == nullptr || document->fieldArray.getFieldOfFrame(frame) == nullptr) {
        return 0;
    }
    setTextMode(1);
    return document->fieldArray.gotoFieldPos();
}
