// A frame taken out of the document whole: nothing of the document points at it after.
#include "frame_take_out.h"

#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/run_around.h"
#include "wordproc/text_proc.h"

namespace {

void Unselect(CFrameSet* selection, const CFrame* frame)
{
    for (CElement* e = selection != nullptr ? selection->getFirst() : nullptr; e != nullptr;
         e = selection->getNext(e)) {
        if (e->frame == frame) {
            selection->unlink(e);
            delete e;
            return;
        }
    }
}

}  // namespace

void TakeFrameOut(CCmdEngine* engine, CFrame* frame)
{
    FennikDoc* doc = engine->document;
    Unselect(engine->selFrames, frame);
    if (engine->caret.frame == frame) {
        engine->caret.init();
    }
    CLine* anchor = frame->m_pAnchorLine;
    const bool relayout = frame->isInline() || frame->wrapType() != 0;
    if (frame->m_pPage != nullptr && frame->m_pPage->m_pRunAroundArray != nullptr) {
        frame->m_pPage->m_pRunAroundArray->remove(frame->m_nID);
    }
    frame->skipAnchorNode();
    // Unlinking works on the ring the frame stands in, whichever list that is.
    doc->frameList.unLink(frame);
    if (anchor != nullptr) {
        if (relayout) {
            CTextProc::arrangeAndExpandFrame(doc, anchor, anchor, 2, 0);
        } else {
            anchor->setStatus(CLine::kDirty, 0);
        }
    }
    CTextProc::resetAnchorPositionCache(doc);
}
