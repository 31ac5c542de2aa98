// The area of a set of frames laid out again after they moved, changed size or changed
// place in the text.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

void CTextProc::arrangeFrameSetArea(FennikDoc* doc, CFrameSet* set)
{
    if (doc == nullptr || set == nullptr) {
        return;
    }
    invalidateFrameSet(doc, set);
    // Each page once: the first of its frames that the text flows around makes its area.
    for (CElement* e = set->getFirst(); e != nullptr; e = set->getNext(e)) {
        CPage* page = e->frame->m_pPage;
        if (page == nullptr || !isRunAroundFrame(e->frame)) {
            continue;
        }
        bool seen = false;
        for (CElement* before = set->getFirst(); before != e; before = set->getNext(before)) {
            seen |= before->frame->m_pPage == page && isRunAroundFrame(before->frame);
        }
        if (!seen) {
            updateRunAroundArea(doc, page, 1);
        }
    }
}

CFrame* CTextProc::findObjectInList(FennikDoc*, CFrameList* list, int id, CLocation*)
{
    return list != nullptr && id > 0 ? list->getFrame(static_cast<uint16_t>(id)) : nullptr;
}
