// The undo of a drag move: the moved material selected where it stands and dragged back to
// where it came from, which rewrites the record for the next run.
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/undo_engine.h"

namespace {

// The frame whose anchor stands at the place, or at the start of the next line when the
// place is its line's end.
CFrame* FrameAnchoredAt(FennikDoc* doc, const CLocation& at, CLocation& anchor)
{
    anchor = at;
    if (at.line != nullptr && at.index >= at.line->getCharNum() && at.line->getNext() != nullptr) {
        anchor.setLocation(at.line->getNext(), 0, -1);
    }
    const CCharSet* entry = anchor.line != nullptr ? anchor.line->getCharSet(anchor.index) : nullptr;
    return entry != nullptr && entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
}

}  // namespace

int CUndoEngine::undoMoveDragDrop(void* painter, CCmdEngine* engine, CUndoDragDropPos* record)
{
    FennikDoc* doc = engine != nullptr ? engine->document : nullptr;
    CLocation start;
    CLocation end;
    CLocation target;
    if (doc == nullptr || record == nullptr || record->selectionStart.getLocation(doc, start) == 0 ||
        record->selectionEnd.getLocation(doc, end) == 0 || record->dropTarget.getLocation(doc, target) == 0) {
        return 0;
    }
    const bool text = record->moveKind == CUndoDragDropPos::kTextMove;
    if (text) {
        engine->setTextMode(0);
        engine->caret.update(end.line, end.index, CCaret::kCaret, 0, 0);
        if (engine->caret.selectFrom(record->selectionStart) == 0) {
            return 0;
        }
    } else {
        CLocation anchor;
        CFrame* frame = FrameAnchoredAt(doc, start, anchor);
        if (frame == nullptr) {
            return 0;
        }
        engine->setArrowMode();
        if (engine->selFrames != nullptr) {
            engine->selFrames->insertAtTail(frame);
        }
        engine->caret.update(anchor.line, anchor.index, CCaret::kNoInput, 0, 0);
    }
    engine->dropLine = target.line;
    engine->dropPos = target.index;
    engine->dropBidiPos = target.realColumn;
    engine->dragDropReplay = 1;
    TqDC* dc = nullptr;
    (void)painter;
    const int moved = engine->procDragDrop(dc, 0, text ? 1 : 0, record);
    engine->dragDropReplay = 0;
    engine->dropLine = nullptr;
    engine->dropPos = 0;
    engine->dropBidiPos = -1;
    return moved;
}
