#include "painter/word_editor_object_points.h"

#include "painter/edit_object_points.h"
#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"

namespace {

constexpr int32_t kKeptKindBit = 0x1000;

// The one selected frame, or null for none or several.
const CFrame* LoneSelectedFrame(const CCmdEngine& engine)
{
    const CFrameSet* selection = engine.selFrames;
    if (selection == nullptr || selection->getFirst() == nullptr || selection->getFirst() != selection->getLast()) {
        return nullptr;
    }
    return selection->getFirstFrame();
}

// The word processor's handle for the selection; false when it has none.
bool PublishHandle(FennikDoc& doc)
{
    CCmdEngine& engine = doc.cmdEngine;
    if (engine.caret.status == CCaret::kSelection) {
        return engine.caret.SetMarkingCaretPos() != 0;
    }
    if (const CFrame* frame = LoneSelectedFrame(engine); frame != nullptr) {
        return frame->SetGuiObjectPt(engine) != 0;
    }
    if (doc.tableEngine.hasCellMarking()) {
        doc.tableEngine.SetGuiObjectPt();
        return AppStatic().objectHandle.shown != 0;
    }
    return false;
}

void TakeHandle(const CGuiObjectHandle& handle, EditObjectPoints& points)
{
    points = EditObjectPoints();
    points.startX = handle.rect.left;
    points.startY = handle.rect.top;
    points.endX = handle.rect.right;
    points.endY = handle.rect.bottom;
    points.width = handle.widthMM;
    points.height = handle.heightMM;
    points.type = handle.kindCode;
    points.shown = handle.shown;
    points.points[0] = {handle.grip.x, handle.grip.y, handle.secondKind};
}

}  // namespace

int GetObjectPoint_ZAD()
{
    EditObjectPoints& points = TheEditObjectPoints();
    points.shown = 0;
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || !PublishHandle(*doc)) {
        ClearEditObjectPoints();
        return 0;
    }
    TakeHandle(AppStatic().objectHandle, points);
    return 1;
}

void DropObjectPointKeptKind()
{
    TheEditObjectPoints().type &= ~kKeptKindBit;
    AppStatic().objectHandle.kindCode &= ~kKeptKindBit;
}
