// The handles the painter shows over the selection: a text selection's two ends and a
// selected frame's rectangle, in screen pixels, published in the application's object
// handle for the editor to pass on (the marked table block's grip: table_engine_resize_handle.cpp);
// and the field the caret stands in, which the editor's link query reads.
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_unit.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

int32_t HandleKindOf(const CFrame& frame)
{
    if (frame.m_nType == CFrame::kLine) {
        return CGuiObjectHandle::kLineObject;
    }
    if (frame.m_nType == CFrame::kTable) {
        return CGuiObjectHandle::kTableObject;
    }
    if (frame.isPictureFrame()) {
        return CGuiObjectHandle::kPictureObject;
    }
    if (frame.isTextFrame()) {
        return CGuiObjectHandle::kTextFrameObject;
    }
    return CGuiObjectHandle::kShapeObject;
}

}  // namespace

int CCaret::SetMarkingCaretPos()
{
    CGuiObjectHandle& handle = AppStatic().objectHandle;
    CLine *start = nullptr, *end = nullptr;
    int startColumn = 0, endColumn = 0;
    if (status == kSelection) {
        orderedSelection(start, startColumn, end, endColumn);
    }
    if (engine == nullptr || engine->document == nullptr || start == nullptr || end == nullptr ||
        start->getFrame() == nullptr || end->getFrame() == nullptr) {
        handle = CGuiObjectHandle();
        return 0;
    }
    // The editor draws the handles at the rectangle's corners, and the pen input finds them there.
    const BPoint from = engine->selectionHandlePoint(start, startColumn, true);
    const BPoint to = engine->selectionHandlePoint(end, endColumn, false);
    handle = CGuiObjectHandle();
    handle.rect = BRect(from.x, from.y, to.x, to.y);
    handle.shown = 1;
    handle.kindCode = CGuiObjectHandle::kTextSelection;
    return 1;
}

int CCaret::getCurFieldID() const
{
    if (line == nullptr) {
        return 0;
    }
    CLocation at;
    at.setLocation(line, column, -1);
    return at.isFieldPos(1);
}

int CFrame::SetGuiObjectPt(const CCmdEngine& engine) const
{
    CGuiObjectHandle& handle = AppStatic().objectHandle;
    handle = CGuiObjectHandle();
    if (m_pPage == nullptr) {
        return 0;
    }
    BRect rect = m_rcFrame;
    engine.page2Logical(m_pPage, rect);
    handle.rect = rect;
    handle.grip = BPoint(rect.right, rect.bottom);
    handle.shown = 1;
    handle.kindCode = HandleKindOf(*this);
    handle.widthMM = CDrawUnit::twipToMM(width());
    handle.heightMM = CDrawUnit::twipToMM(height());
    return 1;
}
