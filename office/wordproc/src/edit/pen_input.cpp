// The pen entries of the word editor: press, move, release, double tap, long press and
// cancel decide, from the edit mode, what was hit and the running pen operation, whether
// a gesture places the caret, marks text, pans the view or selects a frame. Each leaves a
// redraw request for the editor.
#include <algorithm>

#include "laid_lines.h"
#include "object_pen_steps.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/creation_codes.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

using laid_lines::LaidOut;

// A flags word that only refreshes the page edges (press) or asks for a redraw (release).
constexpr int16_t kEdgeOnlyFlags = 27;
// The magnifier of a long press looks this far above the pen, pixels.
constexpr int32_t kLongPressLift = 40;
// The handles are dragged from this far below (start) or above (end) the pen, pixels.
constexpr int32_t kHandleLift = 45;
constexpr int32_t kObjectPressedFlag = 1 << 12;
constexpr int32_t kPanning = 10;
constexpr int32_t kWordDrag = 11;
constexpr int32_t kLongPress = 12;
constexpr int32_t kHandleDrag = 13;
constexpr int32_t kCellResize = 14;
constexpr int32_t kCreating = 9;

}  // namespace

bool CCmdEngine::penIgnored() const
{
    return AppStatic().bulkInsertion != 0 || (document != nullptr && document->isBusy());
}

void CCmdEngine::refreshCurrentPage(CEditorPainter* p, CPage* page, bool setRedraw)
{
    const int before = curPage;
    updateCurrentPageEdge(p != nullptr ? p->dc : nullptr, page, 0);
    if (setRedraw && curPage != before) {
        redraw = 18;
    }
}

int CCmdEngine::OnLButtonDown(CEditorPainter* p, TqDC* dc, int16_t handle, int16_t flags, int16_t x, int16_t y)
{
    if (slideShow != 0 || (penOp == kCreating && (editMode == kCreateLine || editMode == kCreatePolyline ||
                                                  editMode == kCreatePolygon || editMode >= kCreateCurve))) {
        return 0;
    }
    mouse.init();
    mouse.eventPoint = mouse.point = BPoint(x, y);
    mouse.message = CMouse::kMessagePress;
    mouse.flags = flags;
    staleImage = panned = 0;
    penDown = 1;
    if (flickTimer != 0) {
        int n = 0;
        mouse.page = getPageOfCurScrPos(mouse.point, 1, &n);
        const int before = curPage;
        updateCurrentPageEdge(p != nullptr ? p->dc : nullptr, nullptr, n);
        if (curPage != before) {
            redraw = 18;
        }
        killFlickScrollTimer(p, 1, 0);
        return 0;
    }
    AppStatic().pressPoint = BPoint(0, 0);
    penBusy = 0;
    setAvailableMovePageType();
    if (flags == kEdgeOnlyFlags) {
        return 0;
    }
    if (detectFunc(mouse, handle) != 0) {
        redraw = 1;
    }
    refreshCurrentPage(p, mouse.page, false);
    const CFrame* selected = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
    if (mouse.frame != nullptr && mouse.frame == selected) {
        editingContext.flags |= kObjectPressedFlag;
        editMode = kArrowMode;
    }
    if (penOp == kHandleDrag) {
        return 0;
    }
    if (penOp == kCellResize) {
        penOp = 0;
    }
    // A drawing mode's hit test finds nothing, which would make the press a pan: the press
    // on a page starts the object instead.
    if (editMode >= kTextBoxMode && penOp == 0) {
        penBusy = 1;
        eventCreateObjectForPressed(dc, mouse);
        return 0;
    }
    if (!editsInPlace(mouse)) {
        prevPenOp = penOp;
        penOp = kPanning;
        penBusy = 0;
        return 0;
    }
    penOp = 0;
    AppStatic().pressPoint = mouse.point;
    if (editMode == kArrowMode) {
        eventDrawManager(p, dc, mouse);
        autoScrolled = 1;
    } else if (editMode == kTextEditMode) {
        if (redraw != 1) {
            redraw = 0;
        }
        if (caret.status == CCaret::kSelection) {
            redraw = 1;
        }
    } else {
        penBusy = 1;
    }
    return 0;
}

bool CCmdEngine::editsInPlace(const CMouse& m)
{
    const CFrame* frame = m.frame;
    if (frame == nullptr) {
        return false;
    }
    const CFrame* selected = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
    if (frame == selected) {
        return true;
    }
    const bool slides = document != nullptr && document->isSlideDoc();
    const bool bodyKind =
        frame->m_nType == CFrame::kBasic || (frame->m_nType >= CFrame::kNote && frame->m_nType <= CFrame::kFooter);
    if (!slides && bodyKind) {
        editMode = kTextEditMode;
        return true;
    }
    if ((editMode == kTextEditMode && caret.frame == frame) || m.hitCode == CMouse::kText) {
        editMode = kTextEditMode;
        return true;
    }
    return false;
}

int CCmdEngine::OnMouseMove(CEditorPainter* p, TqDC* dc, int16_t flags, int16_t x, int16_t y)
{
    if (penIgnored()) {
        return 0;
    }
    const BPoint to(x, y);
    if (penDown != 0 && editMode == kTextEditMode) {
        if (dragMarking != 0 && penBusy != 0 && textPenState == 4) {
            doMKGduring(p, dc, to);
            return 0;
        }
        if (penOp == kHandleDrag) {
            penBusy = 1;
            dragHandleTo(p, dc, to);
            return 0;
        }
        if (penOp == kLongPress) {
            doLongPress(p, x, y);
            return 0;
        }
        if (to != mouse.point && penOp != kPanning) {
            prevPenOp = penOp;
            penOp = kPanning;
        }
    }
    if (penOp == kPanning && penDown != 0) {
        panStarted = 1;
        if (to != mouse.point) {
            if (penBusy == 0) {
                penBusy = 1;
                if (caret.status == CCaret::kCaret && caret.visible != 0) {
                    caret.hide();
                    caretHiddenByPan = 1;
                }
            }
            const int32_t keptX = p != nullptr ? p->offsetX : 0;
            const int32_t keptY = p != nullptr ? p->offsetY : 0;
            doPanning(p, mouse.point.x - x, mouse.point.y - y, 0);
            if (p != nullptr && (p->offsetX != keptX || p->offsetY != keptY)) {
                mouse.point = to;
            }
        }
        return 0;
    }
    if (penDown != 0 && to == mouse.point) {
        return 0;
    }
    if (penOp == kWordDrag) {
        dblClkTextEdPress(p, dc, to, 0);
        return 0;
    }
    if (penOp >= 6 && penOp <= 9) {
        penBusy = 1;
    } else {
        mouse.init();
    }
    mouse.eventPoint = mouse.point = to;
    mouse.message = CMouse::kMessageMove;
    mouse.flags = flags;
    mouse.eventEncode(1);
    if (penDown == 0) {
        detectFunc(mouse, 0);
        return 0;
    }
    // A drawing mode's creation, or an object operation of object selection mode.
    if (editMode >= kTextBoxMode && penOp == kCreating) {
        eventCreateObjectForDragged(dc, mouse);
    } else {
        StepObjectOperation(*this, p, dc);
    }
    return 0;
}

int CCmdEngine::OnLButtonUp(CEditorPainter* p, TqDC* dc, int16_t flags, int16_t x, int16_t y)
{
    if (AppStatic().bulkInsertion != 0) {
        penDown = 0;
        return 0;
    }
    if (flags == kEdgeOnlyFlags) {
        redraw = 18;
        return 0;
    }
    const BPoint at(x, y);
    if ((document != nullptr && document->isBusy()) || slideShow != 0 || getPageOfCurScrPos(at, 1) == nullptr) {
        penDown = dragMarking = 0;
        // The gesture is over even where the release cannot be placed: a pan left running
        // would keep the next press from finding the selection's handles.
        if (penOp == kPanning) {
            prevPenOp = penOp;
            penOp = 0;
        }
        // So is a drag that would make an object: left running, it would refuse every later
        // press. The full redraw takes its band off.
        if (penOp == kCreating && editMode >= kTextBoxMode && creationTakesTaps() == 0) {
            prevPenOp = penOp;
            penOp = 0;
            mouse.bandShown = 0;
            redraw = 1;
        }
        // A resize, rotation or move released off the paper ends where its outline stands
        // (its last point on the page), rather than running on into the next press.
        if (editMode == kArrowMode &&
            (penOp == kResizingPenOp || penOp == kRotatingPenOp || penOp == 6 || penOp == 8)) {
            mouse.message = CMouse::kMessageRelease;
            EndObjectOperation(*this, p, dc);
        }
        return 0;
    }
    checkCacheData(p);
    const int pageBefore = curPage;
    refreshCurrentPage(p, getPageOfCurScrPos(at, 1), false);
    const bool pageChanged = curPage != pageBefore;
    if (editMode == kTextEditMode && penOp == kHandleDrag) {
        // The shell passes on only every third move: the handle goes to where the pen
        // lifted, not where the last move that came through left it.
        if (at != mouse.point) {
            dragHandleTo(p, dc, at);
        }
        endHandleDrag(at, flags);
        return 0;
    }
    if (penOp == kPanning) {
        // As for a handle: the page follows the finger to where it lifted.
        if (penBusy != 0 && at != mouse.point) {
            doPanning(p, mouse.point.x - at.x, mouse.point.y - at.y, 0);
        }
        endPanning(p, at, pageChanged);
        return 0;
    }
    if (penOp == kLongPress) {
        OnButtonLongRelease(p, dc, flags);
        penDown = 0;
        return 0;
    }
    TapEntersObjectText(*this);
    if (editMode != kTextEditMode) {
        penDown = 0;
        mouse.eventPoint = mouse.point = at;
        mouse.message = CMouse::kMessageRelease;
        mouse.flags = flags;
        mouse.eventEncode(0);
        EndObjectOperation(*this, p, dc);
        if (pageChanged && redraw == 0) {
            redraw = 18;
        }
        penBusy = dragMarking = 0;
        paintedLine = nullptr;
        paintedPos = 0;
        paintedBidiPos = -1;
        if (editMode >= kTextBoxMode && penOp == kCreating) {
            // The creation ends its operation itself: taps of a polygon, a curve or a pie
            // keep it running until the finishing one.
            mouse.page = getPageOfCurScrPos(at, 1);
            eventCreateObjectForReleased(dc, mouse);
            return 0;
        }
        prevPenOp = penOp;
        penOp = 0;
        return 0;
    }
    if (dragMarking != 0 && textPenState == 4) {
        doMKGend(dc, at, 0);
        penBusy = 0;
        textPenState = 0;
        dragMarking = wordMarking = 0;
    } else if (penBusy == 0 && penDown != 0 && mouse.frame != nullptr) {
        tapTextFrame(at);
    }
    penDown = 0;
    prevPenOp = penOp;
    penOp = 0;
    return 0;
}

void CCmdEngine::dragHandleTo(CEditorPainter* p, TqDC* dc, const BPoint& pen)
{
    const bool start = mouse.hitCode == CMouse::kStartHandle;
    DetailMKGduring(p, dc, BPoint(pen.x, pen.y + (start ? kHandleLift : -kHandleLift)), start ? 16 : 32);
}

void CCmdEngine::endHandleDrag(const BPoint& at, int16_t flags)
{
    penDown = 0;
    prevPenOp = penOp;
    penOp = 0;
    mouse.hitCode = 0;
    mouse.eventPoint = mouse.point = at;
    mouse.message = CMouse::kMessageRelease;
    mouse.flags = flags;
    paintedLine = nullptr;
    paintedPos = 0;
    paintedBidiPos = -1;
    mouse.eventEncode(0);
    orderSelection();
    redraw = 1;
}

void CCmdEngine::endPanning(CEditorPainter* p, const BPoint& at, bool pageChanged)
{
    penDown = 0;
    prevPenOp = penOp;
    penOp = 0;
    redraw = panned != 0 ? 1 : 18;
    if (panned != 0) {
        invalidateView();
    }
    if (caretHiddenByPan != 0) {
        caret.show();
        caretHiddenByPan = 0;
    }
    if (penBusy != 0) {
        if (document != nullptr && document->isSlideDoc()) {
            redrawAfterFlick = 1;
            if (p != nullptr) {
                p->rebuildRequest = CEditorPainter::kRebuildPageImages;
            }
        }
        const CFrame* selected = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
        if (selected != nullptr && selected->m_pPage != nullptr && selected->m_pPage->m_nPageNum != curPage) {
            selFrames->removeAll(0);
            redraw = 1;
        }
        penBusy = 0;
        return;
    }
    // A tap: nothing under the pen leaves text editing; a frame becomes the selection.
    CFrame* frame = mouse.frame;
    if (frame == nullptr) {
        if (caret.frame != nullptr) {
            const bool hadSelection = caret.status == CCaret::kSelection;
            setArrowMode();
            redraw = 1;
            (void)hadSelection;
            (void)pageChanged;
        }
        return;
    }
    setArrowMode();
    const bool bodyFrame =
        frame->m_nType == CFrame::kBasic || (frame->m_nType >= CFrame::kNote && frame->m_nType <= CFrame::kFooter);
    if ((document != nullptr && document->isSlideDoc()) || !bodyFrame) {
        if (selFrames != nullptr) {
            selFrames->removeAll(0);
            selFrames->insertAtHead(frame);
        }
        redraw = 1;
    }
    (void)at;
}

void CCmdEngine::tapTextFrame(const BPoint& at)
{
    if (caret.status == CCaret::kSelection) {
        if (mouse.caretFrame != nullptr) {
            redraw = 1;
            invalidateView();
        } else {
            reverseSelection(painter != nullptr ? painter->dc : nullptr);
            redraw = 18;
        }
        caret.setCaretStatus(CCaret::kNone);
    } else if (selFrames != nullptr && selFrames->getFirstFrame() != nullptr) {
        selFrames->removeAll(0);
        redraw = 1;
    } else if (mouse.caretFrame != nullptr) {
        redraw = 1;
    } else {
        redraw = 13;
    }
    CFrame* frame = mouse.groupFrame != nullptr ? mouse.groupFrame : mouse.frame;
    SetEditingContext(-1, -1, -1, -1, -1, 0);
    if (mouse.hitCode == CMouse::kAnchoredFrame) {
        return;
    }
    if (moveCaretToPoint(frame, at, CCaret::kCaret) != 0) {
        caret.show();
        const uint8_t chosen = redraw;
        redraw = 0;
        checkCaretPosition(caret.line, caret.column, 0, 0);
        if (redraw == 0) {
            redraw = chosen;
        }
    }
}

int CCmdEngine::OnMouseDBClk(CEditorPainter* p, TqDC* dc, int16_t flags, int16_t x, int16_t y)
{
    if (AppStatic().bulkInsertion != 0) {
        return 0;
    }
    mouse.init();
    mouse.eventPoint = mouse.point = BPoint(x, y);
    mouse.message = CMouse::kMessagePress;
    mouse.flags = flags;
    detectFunc(mouse, 0);
    if (editMode == kTextEditMode) {
        dblClkTextEd(p, dc, mouse.point, 0);
        redraw = 1;
        if (mouse.page != nullptr && mouse.frame != nullptr && caret.status == CCaret::kSelection) {
            textPenState = 4;
            penDown = penBusy = dragMarking = wordMarking = 1;
            paintedLine = caret.line;
            paintedPos = caret.column;
            paintedBidiPos = caret.realColumn;
            AppStatic().markPoint = mouse.point;
        }
        return 0;
    }
    const CFrame* selected = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
    if (editMode == kArrowMode && selected != nullptr && selected == mouse.frame &&
        (selected->m_nType == CFrame::kTextBox || selected->m_nType == CFrame::kTable ||
         selected->m_nType == CFrame::kHeader || selected->m_nType == CFrame::kFooter)) {
        selFrames->removeAll(0);
        editMode = kTextEditMode;
        if (CFrame* text = getExistTextFrame(mouse.point, 0)) {
            moveCaretToPoint(text, mouse.point, CCaret::kCaret);
        }
        redraw = 1;
    }
    return 0;
}

int CCmdEngine::OnButtonLongPress(CEditorPainter* p, TqDC*, int16_t, int16_t x, int16_t y)
{
    if ((document != nullptr && document->isBusy()) || caret.status == CCaret::kNoInput ||
        (selFrames != nullptr && selFrames->getFirstFrame() != nullptr)) {
        penBusy = penDown = 0;
        return 0;
    }
    const BPoint lifted(x, y - kLongPressLift);
    CFrame* frame = getExistTextFrame(lifted, 1);
    if (frame == nullptr || p == nullptr) {
        return 0;
    }
    if (document->isSlideDoc() && frame != caret.frame) {
        return 0;
    }
    if (moveCaretToPoint(frame, lifted, CCaret::kCaret) == 0 || caret.status != CCaret::kCaret) {
        return 0;
    }
    const BPoint before = caretScreenPoint();
    p->savedZoom = p->zoom;
    p->zoom = std::min(p->zoom * 2, kMaxZoom);
    if (p->zoom != zoom) {
        setZoomFactor(p->zoom, 0);
    }
    keepCaretOnScreen(p, before);
    prevPenOp = penOp;
    editMode = kTextEditMode;
    penOp = kLongPress;
    redraw = 1;
    penDown = 1;
    return 0;
}

BPoint CCmdEngine::caretScreenPoint()
{
    if (caret.line == nullptr || caret.frame == nullptr || document == nullptr) {
        return BPoint(0, 0);
    }
    // Where the caret's line top lies at the screen offset (0, 0).
    const int32_t keptX = scrOffsetX;
    const int32_t keptY = scrOffsetY;
    scrOffsetX = scrOffsetY = 0;
    BPoint at(CTextProc::getCharPos(document, caret.line, caret.column), caret.line->m_nBase - caret.line->m_nAscent);
    frame2Logical(caret.frame, at);
    scrOffsetX = keptX;
    scrOffsetY = keptY;
    return at;
}

void CCmdEngine::keepCaretOnScreen(CEditorPainter* p, const BPoint& before)
{
    const BPoint after = caretScreenPoint();
    p->offsetX = std::max(0, p->offsetX + after.x - before.x);
    p->offsetY = std::max(0, p->offsetY + after.y - before.y);
    setScrOffset(p->offsetX, p->offsetY);
}

void CCmdEngine::doLongPress(CEditorPainter* p, int16_t x, int16_t y)
{
    const BPoint lifted(x, y - kLongPressLift);
    CFrame* frame = getExistTextFrame(lifted, 1);
    CLine* line = caret.line;
    const int column = caret.column;
    if (frame != nullptr && moveCaretToPoint(frame, lifted, CCaret::kCaret) != 0 &&
        (caret.line != line || caret.column != column)) {
        redraw = 13;
    }
    const BRect client = getClientArea();
    const BRect inner(client.left + 36, client.top + 24, client.right - 36, client.bottom - 24);
    if (!inner.ptInRect(lifted)) {
        defaultScrolling(p, lifted, 20, 20);
    }
    AppStatic().longPressPoint = lifted;
}

int CCmdEngine::OnButtonLongRelease(CEditorPainter* p, TqDC*, int16_t)
{
    if (p == nullptr) {
        return 0;
    }
    const BPoint before = caretScreenPoint();
    if (p->savedZoom != 0) {
        p->zoom = p->savedZoom;
        p->savedZoom = 0;
    }
    if (p->zoom != zoom) {
        setZoomFactor(p->zoom, 0);
    }
    keepCaretOnScreen(p, before);
    if (caret.status == CCaret::kCaret) {
        caret.updateMS(caret.line, caret.column, -1);
        caret.setCaretStatus(CCaret::kSelection);
    }
    prevPenOp = penOp;
    penOp = 0;
    redraw = 1;
    return 0;
}

int CCmdEngine::OnLButtonCancel()
{
    mouse.init();
    mouse.eventEncode(0);
    penBusy = 0;
    prevPenOp = penOp;
    penOp = 0;
    dropLine = nullptr;
    dropPos = 0;
    dropBidiPos = -1;
    dropCaretShown = 0;
    penDown = 0;
    redraw = 1;
    caret.show();
    return 0;
}

int CCmdEngine::mouseProcTextEdit(CEditorPainter* p, TqDC* dc, uint8_t event, const BPoint& point, int fieldActivation)
{
    constexpr int kPlacing = 2;
    constexpr int kMarking = 4;
    constexpr int kDragging = 5;
    switch (event) {
        case CMouse::kIdle:
            // The table engine's pen procedure answers here once tables exist.
            tableMouse = 0;
            return 0;
        case CMouse::kPress: {
            tableMouse = 1;
            CFrame* frame = getExistTextFrame(point, 1);
            pressFrame = frame;
            pressAnchored = markInPressFrame = 0;
            pressBaseFrame = nullptr;
            if (frame != nullptr && isDragAndDropArea(frame, point) != 0 &&
                CTextProc::canTextDataTransfer(&caret) != 0) {
                // A press over the selection drags it; the selection stays until the drop.
                showDragDropCaret(dc, point);
                textPenState = kDragging;
            } else if (frame == nullptr) {
                disableTextFrame();
                caret.setFrame(nullptr);
                textPenState = 0;
            } else {
                if (caret.status == CCaret::kSelection) {
                    reverseSelection(dc);
                }
                caret.setFrame(frame);
                caret.setCaretStatus(CCaret::kNone);
                caret.caretMode = 0;
                textPenState = kPlacing;
            }
            redraw = 18;
            AppStatic().pressPoint = point;
            AppStatic().resizeHandle = 0;
            pressOffset = p != nullptr ? BPoint(p->offsetX, p->offsetY) : BPoint(0, 0);
            return 0;
        }
        case CMouse::kDragRelease:
            if (textPenState == kDragging) {
                procDragDrop(dc, 0, 1, nullptr);
                textPenState = 0;
                redraw = 1;
                return 0;
            }
            if (textPenState == kMarking) {
                doMKGend(dc, point, fieldActivation);
            }
            textPenState = 0;
            enableTextFrame();
            return 0;
        case CMouse::kTapRelease:
            if (textPenState == kDragging) {
                // A tap on the selection without a move drops nothing: it places the caret.
                hideDragDropCaret(dc);
                textPenState = kPlacing;
                caret.setCaretStatus(CCaret::kNone);
            }
            if (textPenState == kPlacing && caret.frame != nullptr) {
                moveCaretToPoint(caret.frame, point, CCaret::kCaret);
                fieldActivateProcess(1, 1, fieldActivation);
            } else if (textPenState == kMarking) {
                doMKGend(dc, point, fieldActivation);
            }
            textPenState = 0;
            enableTextFrame();
            if (caret.status == CCaret::kCaret) {
                redraw = autoScrolled != 0 ? 1 : 13;
            }
            return 0;
        case CMouse::kDrag:
            if (textPenState == kDragging) {
                showDragDropCaret(dc, point);
            }
            if (textPenState == kMarking) {
                doMKGduring(p, dc, point);
            }
            return 0;
        default: return 0;
    }
}
