// The object operations of edit mode 0 followed through pen moves and releases.
#include "object_pen_steps.h"

#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"

namespace {

constexpr int32_t kFramesMoveOp = 6;
constexpr int32_t kResizeOp = 7;
constexpr int32_t kInLineMoveOp = 8;
constexpr int32_t kRotateOp = 18;
// A move step is drawn on every tenth pen move.
constexpr int32_t kMovesPerStep = 10;
constexpr int32_t kScrollEdge = 20;

bool IsMove(int op) { return op == kFramesMoveOp || op == kInLineMoveOp; }

int DrawMoveStep(CCmdEngine& e, CEditorPainter* p, TqDC* dc)
{
    return e.penOp == kInLineMoveOp ? e.eventDuringMoveAnchorObject(p, dc, e.mouse)
                                    : e.eventDuringMoveObject(p, dc, e.mouse);
}

}  // namespace

void StepObjectOperation(CCmdEngine& e, CEditorPainter* p, TqDC* dc)
{
    if (e.editMode != CCmdEngine::kArrowMode) {
        return;
    }
    if (e.penOp == kRotateOp) {
        e.eventDuringRotateObject(p, dc, e.mouse);
        return;
    }
    if (e.penOp != kResizeOp && !IsMove(e.penOp)) {
        return;
    }
    ++e.moveCount;
    if (e.defaultScrolling(p, e.mouse.point, kScrollEdge, kScrollEdge) != 0) {
        // The outline on screen scrolled away with the view: it is drawn anew.
        e.redraw = 1;
        if (e.penOp == kResizeOp) {
            e.eventDuringResizeObject(p, dc, e.mouse);
        } else {
            e.mouse.bandShown = 0;
            e.eventDuringMoveObject(p, dc, e.mouse);
        }
        e.moveCount = 0;
        e.mouse.bandShown = 0;
        e.redraw = 1;
        return;
    }
    if (e.penOp == kResizeOp) {
        e.eventDuringResizeObject(p, dc, e.mouse);
    } else if (e.firstMove != 0 || e.moveCount >= kMovesPerStep) {
        DrawMoveStep(e, p, dc);
    } else {
        e.redraw = 0;
        return;
    }
    e.moveCount = 0;
    e.firstMove = 0;
}

void EndObjectOperation(CCmdEngine& e, CEditorPainter* p, TqDC* dc)
{
    if (e.editMode != CCmdEngine::kArrowMode) {
        return;
    }
    switch (e.penOp) {
        case kResizeOp: e.eventDuringResizeObject(p, dc, e.mouse); break;
        case kRotateOp: e.eventDuringRotateObject(p, dc, e.mouse); break;
        case kFramesMoveOp:
        case kInLineMoveOp: DrawMoveStep(e, p, dc); break;
        default: break;
    }
}

bool TapEntersObjectText(CCmdEngine& e)
{
    const CFrame* frame = e.mouse.groupFrame != nullptr ? e.mouse.groupFrame : e.mouse.frame;
    if (!IsMove(e.penOp) || e.penBusy != 0 || frame == nullptr ||
        (!frame->isTextFrame() && frame->m_nType != CFrame::kTable)) {
        return false;
    }
    e.editMode = CCmdEngine::kTextEditMode;
    e.SetEditingContext(-1, -1, -1, -1, -1, 0);
    e.prevPenOp = e.penOp;
    e.penOp = 0;
    return true;
}
