// The selected frames copied onto a page and moved by an offset: every copy is made before
// any is placed, so that a refused copy leaves the document as it was.
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_create_records.h"
#include "wordproc/undo_engine.h"

namespace {

void DeleteCopies(BArray<CFrame*>& copies)
{
    for (uint32_t i = 0; i < copies.count(); ++i) {
        delete copies[i];
    }
    copies.resize(0);
}

}  // namespace

int CCmdEngine::copySelectedFrames(TqDC*, CPage* page, const BPoint& offset)
{
    CFrame* first = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
    CFrameList* list = first != nullptr ? first->m_pFrameList : nullptr;
    if (document == nullptr || page == nullptr || list == nullptr) {
        return 0;
    }
    BPoint d = offset;
    distanceLogical2Doc(d);
    BArray<CFrame*> copies;
    BArray<CFrame*> originals;
    for (CElement* e = selFrames->getFirst(); e != nullptr; e = selFrames->getNext(e)) {
        // A locked frame is not copied: its place in the lists holds none.
        CFrame* copy = e->frame->isLocked() ? nullptr : CTextProc::copyFrame(document, e->frame, nullptr);
        if ((copy == nullptr && !e->frame->isLocked()) || copies.Add(copy) == nullptr ||
            originals.Add(e->frame) == nullptr) {
            if (copies.count() == 0 || copies[copies.count() - 1] != copy) {
                delete copy;
            }
            DeleteCopies(copies);
            return 0;
        }
    }
    CUndoEngine* history = getUndoEngine();
    const bool record = AppStatic().noUndo == 0 && history != nullptr;
    uint32_t i = 0;
    for (CElement* e = selFrames->getFirst(); e != nullptr; e = selFrames->getNext(e), ++i) {
        CFrame* copy = copies[i];
        if (copy == nullptr) {
            continue;
        }
        list->insertAtTail(copy);
        CTextProc::moveFrame(document, page, copy, d.x, d.y);
        copy->makeAnchorNode();
        copy->recalcOrgDistOfFrame();
        e->frame = copy;
    }
    // The record names the copies only, never a locked frame left in the selection.
    CFrameSet copied;
    bool listed = true;
    for (uint32_t k = 0; k < copies.count(); ++k) {
        listed = listed && (copies[k] == nullptr || copied.insertAtTail(copies[k]) != 0);
    }
    CUndoMakeFrame* made = record && listed ? history->makeUndoCreateFrame(this, &copied) : nullptr;
    if (!listed || (record && (made == nullptr || history->storeUndoData(kUndoCreateFrame, made) == 0))) {
        // A copy that undo could not take back is not made.
        delete made;
        i = 0;
        for (CElement* e = selFrames->getFirst(); e != nullptr; e = selFrames->getNext(e), ++i) {
            CFrame* copy = copies[i];
            if (copy == nullptr) {
                continue;
            }
            copy->skipAnchorNode();
            list->unLink(copy);
            e->frame = originals[i];
        }
        CTextProc::invalidateFrameSet(document, selFrames);
        DeleteCopies(copies);
        return 0;
    }
    CTextProc::arrangeFrameSetArea(document, selFrames);
    document->setModifiedFlag(1);
    return 1;
}
