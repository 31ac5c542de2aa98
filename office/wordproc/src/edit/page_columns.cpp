// A page's basic text frames made anew from its columns, keeping the frame ids and every
// line of the old frames; a refused frame leaves the page as it was.
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

void CCmdEngine::updateBasicFrameWithCV(CPage* page)
{
    if (document == nullptr || page == nullptr || page->m_pBasicList == nullptr) {
        return;
    }
    CFrameList old;
    old.insertAtTail(page->m_pBasicList);
    if (page->makeBasicFrameWithCV(document) == 0) {
        page->m_pBasicList->insertAtTail(&old);
        return;
    }
    CFrame* made = page->m_pBasicList->getFirst();
    for (CFrame* o = old.getFirst(); o != nullptr && made != nullptr; o = old.getNext(o)) {
        // The new frame stands in the old one's place: its id, and the id's ownership.
        document->releaseFrameId(made->m_nID);
        made->m_nID = o->m_nID;
        made->m_bOwnsId = o->m_bOwnsId;
        o->m_bOwnsId = false;
        made = page->m_pBasicList->getNext(made);
    }
    CFrame* first = page->m_pBasicList->getFirst();
    for (CFrame* o = old.getFirst(); o != nullptr; o = old.getNext(o)) {
        first->merge(o);
        forgetFrame(o, first);
    }
    for (CLine* line = first->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        line->setStatus(CLine::kDirty, 1);
    }
    if (caret.line != nullptr) {
        caret.setFrame(caret.line->getFrame());
    }
}

void CCmdEngine::forgetFrame(const CFrame* gone, CFrame* replacement)
{
    CFrame** held[] = {&caret.frame, &pressFrame,       &pressBaseFrame,  &objFrame,
                       &mouse.frame, &mouse.caretFrame, &mouse.groupFrame};
    for (CFrame** f : held) {
        if (*f == gone) {
            *f = replacement;
        }
    }
}
