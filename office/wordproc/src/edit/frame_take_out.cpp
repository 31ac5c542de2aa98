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

// The line stands in the frame's text, or in the text of an object anchored in it.
bool LiesInTakenFrame(const CLine* line, const CFrame* frame)
{
    const CFrame* holder = line != nullptr ? line->getFrame() : nullptr;
    // Anchors nest a few levels at most; the bound keeps a broken chain from looping.
    for (int depth = 0; holder != nullptr && depth < 64; ++depth) {
        if (holder == frame) {
            return true;
        }
        holder = holder->m_pAnchorLine != nullptr ? holder->m_pAnchorLine->getFrame() : nullptr;
    }
    return false;
}

}  // namespace

void TakeFrameOut(CCmdEngine* engine, CFrame* frame)
{
    FennikDoc* doc = engine->document;
    Unselect(engine->selFrames, frame);
    // A caret whose frame was cleared still keeps its line, which goes out with the frame
    // (and with the record that holds it): no caret may point into it.
    const CCaret& caret = engine->caret;
    if (caret.frame == frame || LiesInTakenFrame(caret.line, frame) || LiesInTakenFrame(caret.anchorLine, frame)) {
        engine->caret.init();
    }
    // Nothing of the engine's pen state may point at a frame that the record may delete.
    engine->forgetFrame(frame, nullptr);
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
