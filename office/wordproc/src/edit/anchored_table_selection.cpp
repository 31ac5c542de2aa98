// Tables standing in the text and cut over pages leave the frame selection: a piece of one
// cannot be moved or copied as an object on its own.
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/text_proc.h"

namespace {

// Whether the table frame's anchor, found on its page, or the place after it lies on a run of
// anchors of one table.
bool StandsInSplitTable(FennikDoc* doc, CFrame* frame)
{
    CLocation at;
    if (CTextProc::getAnchorPositionInPage(doc, frame->m_pPage, frame->anchorId(), at, CTextProc::kSearchDoc) == 0 ||
        at.line == nullptr) {
        return false;
    }
    return CTextProc::isInSameLogicalTable(doc, at.line, at.index) ||
           CTextProc::isInSameLogicalTable(doc, at.line, at.index + 1);
}

}  // namespace

int CCmdEngine::deselectAnchoredTableFromSEL()
{
    if (document == nullptr || selFrames == nullptr) {
        return 0;
    }
    int removed = 0;
    for (CElement* e = selFrames->getFirst(); e != nullptr;) {
        CElement* next = selFrames->getNext(e);
        CFrame* frame = e->frame;
        if (frame != nullptr && frame->m_nType == CFrame::kTable && StandsInSplitTable(document, frame)) {
            selFrames->unlink(e);
            delete e;
            removed = 1;
        }
        e = next;
    }
    if (removed != 0 && caret.status == CCaret::kNoInput) {
        caret.setCaretStatus(CCaret::kNone);
    }
    return removed;
}
