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
        CFrame* copy = CTextProc::copyFrame(document, e->frame, nullptr);
        if (copy == nullptr || copies.Add(copy) == nullptr || originals.Add(e->frame) == nullptr) {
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
        list->insertAtTail(copy);
        CTextProc::moveFrame(document, page, copy, d.x, d.y);
        copy->makeAnchorNode();
        copy->recalcOrgDistOfFrame();
        e->frame = copy;
    }
    CUndoMakeFrame* made = record ? history->makeUndoCreateFrame(this, selFrames) : nullptr;
    if (record && (made == nullptr || history->storeUndoData(kUndoCreateFrame, made) == 0)) {
        // A copy that undo could not take back is not made.
        delete made;
        i = 0;
        for (CElement* e = selFrames->getFirst(); e != nullptr; e = selFrames->getNext(e), ++i) {
            CFrame* copy = copies[i];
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
