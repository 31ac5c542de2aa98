// Selecting objects with the pen in edit mode 0 and dragging them: the press picks the
// frame (through its anchor when it stands in text), the drag draws the moved outline by
// exclusive or (drawn twice it is gone), and the release applies the move with undo.
#include <algorithm>

#include "graphics/tq_dc.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kMovingOp = 6;
constexpr int32_t kMovingAnchorOp = 8;
constexpr uint8_t kEngineDrawn = 18;
constexpr uint8_t kFullRedraw = 1;
constexpr uint8_t kOneLineSelected = 3;
constexpr uint8_t kObjectsSelected = 2;

CElement* ElementOf(CFrameSet* selection, const CFrame* frame)
{
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        if (e->frame == frame) {
            return e;
        }
    }
    return nullptr;
}

bool IsOnlyOneLine(CFrameSet* selection)
{
    CElement* first = selection->getFirst();
    return first != nullptr && selection->getNext(first) == nullptr && first->frame->m_nType == CFrame::kLine;
}

bool LiesOffPaper(const CFrame* frame)
{
    const CPage* page = frame->m_pPage;
    const BRect& r = frame->m_rcFrame;
    return page != nullptr &&
           (r.left < 0 || r.top < 0 || r.right > page->m_paper.m_nWidth || r.bottom > page->m_paper.m_nHeight);
}

}  // namespace

int CCmdEngine::eventDrawManager(CEditorPainter* p, TqDC* dc, CMouse& m)
{
    if (editMode != kArrowMode || m.page == nullptr || selFrames == nullptr) {
        return 0;
    }
    AppStatic().pressPoint = m.point;
    const CFrame* selected = selFrames->getFirstFrame();
    if (selected != nullptr && selected->m_pPage != m.page) {
        const bool anchored = selected->isInline();
        selFrames->removeAll(0);
        if (anchored) {
            caret.setCaretStatus(CCaret::kNone);
        }
    }
    dropLine = nullptr;
    dropPos = 0;
    dropBidiPos = -1;
    if (m.frame == nullptr) {
        if (selFrames->getFirst() != nullptr) {
            selFrames->removeAll(0);
            redraw = kFullRedraw;
        }
        caret.setCaretStatus(CCaret::kNone);
        return 0;
    }
    if (penOp == 0) {
        if (m.hitCode == CMouse::kField && m.frame->carriesField()) {
            selFrames->removeAll(0);
            activeFrameField(m.frame);
            return 1;
        }
        const int handle = selFrames->getFirst() != nullptr ? detectControlPoint(m) : -1;
        if (handle >= 2 && handle <= 9) {
            return eventResizeObject(p, dc, m);
        }
    }
    return eventSelectObject(p, dc, m);
}

int CCmdEngine::eventSelectObject(CEditorPainter* p, TqDC* dc, CMouse& m)
{
    if (editMode != kArrowMode || m.page == nullptr || m.frame == nullptr || selFrames == nullptr ||
        document == nullptr) {
        return 0;
    }
    if (m.hitCode != CMouse::kFrame && m.hitCode != CMouse::kAnchoredFrame) {
        return 0;
    }
    CFrame* frame = m.frame;
    if (ElementOf(selFrames, frame) == nullptr) {
        caret.setCaretStatus(CCaret::kNone);
        if (frame->isInline()) {
            CLocation at;
            if (CTextProc::getAnchorPositionInPage(document, m.page, frame->m_nID, at, CTextProc::kSearchDoc) == 0 ||
                at.line == nullptr) {
                return 0;
            }
            // A table piece anchored in its own table (at its anchor or just after it) is
            // reached through that table, not by a press on the piece.
            if (frame->m_nType == CFrame::kTable) {
                const CFrame* holder = at.line->getFrame();
                const CFrame* table = holder != nullptr && holder->m_nType == CFrame::kCell
                                          ? CTableProc::getTableFrame(static_cast<const CBCell*>(holder->m_pCell))
                                          : nullptr;
                if (table != nullptr && CTextProc::isSameLogicalTable(table, frame)) {
                    return 0;
                }
            }
            caret.update(at, CCaret::kNoInput, 0, 0);
        } else {
            selFrames->removeAll(0);
        }
        if (selFrames->insertAtTail(frame) == 0) {
            return 0;
        }
        prevPenOp = penOp;
        penOp = 0;
        m.selectionState = IsOnlyOneLine(selFrames) ? kOneLineSelected : kObjectsSelected;
    } else {
        m.selectionState = kOneLineSelected;
    }
    return eventMoveObject(p, dc, m);
}

int CCmdEngine::eventMoveObject(CEditorPainter* p, TqDC* dc, CMouse& m)
{
    if (editMode != kArrowMode || m.page == nullptr || m.frame == nullptr || selFrames == nullptr) {
        return 0;
    }
    objPage = m.page;
    objFrame = m.frame;
    AppStatic().pressPoint = m.point;
    if (objFrame->isInline()) {
        CTextProc::resetAnchorPositionCache(document);
        return eventMoveAnchorObject(p, dc, m);
    }
    objPoint = bandEnd = m.point;
    moveCount = 0;
    firstMove = 1;
    settingMovingCoord(selFrames, ElementOf(selFrames, objFrame));
    prevPenOp = penOp;
    penOp = kMovingOp;
    redraw = kEngineDrawn;
    return 1;
}

void CCmdEngine::settingMovingCoord(CFrameSet* selection, CElement* pressed)
{
    if (selection == nullptr || pressed == nullptr || pressed->frame == nullptr) {
        return;
    }
    CAppStatic& statics = AppStatic();
    BRect frameRect = pressed->frame->m_rcFrame;
    page2Logical(pressed->frame->m_pPage, frameRect);
    statics.movingFrameRect = frameRect;
    BRect all = frameRect;
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        BRect r = e->frame->m_rcFrame;
        page2Logical(e->frame->m_pPage, r);
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    }
    statics.movingSetRect = BRect(all.left - 1, all.top - 1, all.right + 1, all.bottom + 1);
}

void CCmdEngine::drawMovingObject(TqDC* dc, const BPoint& point)
{
    movePage = getPageOfCurScrPos(point, 1);
    if (movePage == nullptr || objFrame == nullptr) {
        return;
    }
    CAppStatic& statics = AppStatic();
    statics.lastMovingPoint = point;
    const int32_t rotation = objFrame->GetRotation();
    BPoint offset(point.x - statics.pressPoint.x, point.y - statics.pressPoint.y);
    const BRect& limit = statics.movingSetRect;
    decideDistance(movePage, offset, limit.left, limit.top, limit.right, limit.bottom, rotation);
    const BRect& r = statics.movingFrameRect;
    drawGuideLine(dc, objFrame->m_nType, r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y,
                  rotation);
}

void CCmdEngine::hideMovingBox(TqDC* dc) { drawMovingObject(dc, AppStatic().lastMovingPoint); }

int CCmdEngine::eventDuringMoveObject(CEditorPainter* p, TqDC* dc, CMouse& m)
{
    if (objPage == nullptr || objFrame == nullptr) {
        return 0;
    }
    if (dc != nullptr) {
        const BRect client = getClientArea();
        dc->intersectClipRect(client.left, client.top, client.right, client.bottom);
    }
    if (m.message == CMouse::kMessageMove) {
        objPoint = m.point;
        if (objPoint != bandEnd) {
            if (m.bandShown != 0) {
                hideMovingBox(dc);
            }
            m.bandShown = 1;
            redraw = kEngineDrawn;
            bandEnd = objPoint;
            drawMovingObject(dc, bandEnd);
        }
        return 1;
    }
    if (m.bandShown != 0) {
        hideMovingBox(dc);
        m.bandShown = 0;
    }
    if (m.point != AppStatic().pressPoint) {
        moveObject(p, dc, m.point.x, m.point.y, m.flags, 1);
        if (LiesOffPaper(objFrame) && document != nullptr) {
            document->stateFlags = static_cast<uint8_t>(document->stateFlags & ~FennikDoc::kWordImported);
        }
    }
    objFrame->clearBitmapCacheOfRawImage();
    redraw = kFullRedraw;
    prevPenOp = penOp;
    penOp = 0;
    return 1;
}

int CCmdEngine::eventMoveAnchorObject(CEditorPainter*, TqDC*, CMouse& m)
{
    if (m.frame == nullptr) {
        return 0;
    }
    bandEnd = m.point;
    objFrame = m.frame;
    anchorMoved = 0;
    moveCount = 0;
    firstMove = 1;
    prevPenOp = penOp;
    penOp = kMovingAnchorOp;
    redraw = kEngineDrawn;
    return 1;
}

int CCmdEngine::eventDuringMoveAnchorObject(CEditorPainter*, TqDC* dc, CMouse& m)
{
    if (objFrame == nullptr) {
        return 0;
    }
    if (m.message == CMouse::kMessageMove) {
        if (m.point != bandEnd) {
            anchorMoved = 1;
            bandEnd = m.point;
            const BSize margins(viewFlag.getStatus(14) == 1 ? 0 : dpiX / 8, dpiY / 8);
            if (isInWorkArea(m.point, margins) != 0 && getExistTextFrame(m.point, 0) != nullptr) {
                showDragDropCaret(dc, m.point);
            } else {
                hideDragDropCaret(dc);
            }
            if (redraw == 5) {
                redraw = kEngineDrawn;
            }
        }
        return 1;
    }
    if (anchorMoved != 0 && dropLine != nullptr) {
        procDragDrop(dc, static_cast<uint32_t>(m.flags), 0, nullptr);
    }
    dropLine = nullptr;
    dropPos = 0;
    dropBidiPos = -1;
    dropCaretShown = 0;
    anchorMoved = 0;
    redraw = kFullRedraw;
    prevPenOp = penOp;
    penOp = 0;
    return 1;
}
