// The selected frames deleted: floating ones leave their lists, a frame that stands in a
// line leaves with its anchor character. With undo the record keeps them; the record is
// made before anything changes, so a refused one leaves the document as it was.
#include "undo_record_places.h"
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_frame_records.h"

namespace {

bool HasRunAround(CFrameSet* selection)
{
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        if (CTextProc::isRunAroundFrame(e->frame)) {
            return true;
        }
    }
    return false;
}

int ClearFloatingSelection(CCmdEngine& e, bool record)
{
    CUndoEngine* history = e.getUndoEngine();
    CTextProc::invalidateFrameSet(e.document, e.selFrames);
    CUndoResetFrame* taken = CUndoEngine::makeUndoClearFrame(&e);
    if (taken == nullptr) {
        return 0;
    }
    if (record) {
        const int kept = history->setContinueFlag(1);
        const int stored = history->storeUndoData(kUndoClearFrame, taken);
        history->setContinueFlag(kept);
        if (stored == 0) {
            CUndoEngine::undoClearFrame(&e, taken);
            delete taken;
            return 0;
        }
    } else {
        delete taken;
    }
    e.selFrames->removeAll(0);
    e.caret.setCaretStatus(CCaret::kNone);
    return 1;
}

int ClearAnchoredSelection(CCmdEngine& e, CFrame* frame, bool record)
{
    FennikDoc* document = e.document;
    CFrameSet* selFrames = e.selFrames;
    CLocation at;
    if (CTextProc::getAnchorPositionInPage(document, frame->m_pPage, frame->m_nID, at, CTextProc::kSearchDoc) == 0 ||
        at.line == nullptr) {
        return 0;
    }
    CUndoEngine* history = e.getUndoEngine();
    CUndoAnchorFrame* taken = CUndoEngine::makeUndoDeleteAnchorFrame(document, at.line, at.index);
    auto* frames = new CFrameList();
    auto* bookmarks = new CBookMarkArray();
    if (taken == nullptr || frames == nullptr || bookmarks == nullptr) {
        delete frames;
        delete bookmarks;
        if (taken != nullptr) {
            taken->frame = nullptr;
        }
        delete taken;
        return 0;
    }
    taken->removedFrames = frames;
    taken->removedBookmarks = bookmarks;
    if (record) {
        const int kept = history->setContinueFlag(1);
        const int stored = history->storeUndoData(kUndoDeleteAnchorFrame, taken);
        history->setContinueFlag(kept);
        if (stored == 0) {
            taken->frame = nullptr;
            delete taken;
            return 0;
        }
    }
    CTextProc::invalidateFrameSet(document, selFrames);
    if (frame->isTextFrame() || frame->m_nType == CFrame::kTable) {
        CCharSetArray marks;
        CCharSetArray notes;
        CCharSetArray anchors;
        CTextProc::searchSpecialLinksInOneFrame(document, frame, &marks, &notes, &anchors);
        CTextProc::pullAnchorFrame(document, &anchors, frames);
        CTextProc::deleteBookmarkItems(document, &marks, bookmarks);
    }
    selFrames->removeAll(0);
    e.forgetFrame(frame, nullptr);
    CLine* previous = at.line->getPrev() != nullptr ? at.line->getPrev() : at.line;
    CTextProc::deleteAnchorLink(document, at.line, at.index, record ? 1 : 0);
    if (!record) {
        // The record only carried the frame and its links: they go with it.
        delete taken;
    }
    e.caret.update(at.line, at.index, CCaret::kCaret, 0, 1);
    e.editMode = CCmdEngine::kTextEditMode;
    CTextProc::arrangeAndExpandFrame(document, previous, at.line, 1, 0);
    return 1;
}

}  // namespace

int CCmdEngine::clearSelFrame(CEditorPainter*, int recordUndo)
{
    CFrame* first = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
    if (document == nullptr || first == nullptr || first->m_pPage == nullptr || first->isProtected()) {
        return 0;
    }
    CUndoEngine* history = getUndoEngine();
    const bool record = recordUndo != 0 && AppStatic().noUndo == 0 && history != nullptr;
    CPage* page = first->m_pPage;
    const bool runAround = HasRunAround(selFrames);
    const int done =
        first->isInline() ? ClearAnchoredSelection(*this, first, record) : ClearFloatingSelection(*this, record);
    if (done == 0) {
        return 0;
    }
    if (!record && history != nullptr) {
        // An edit the history cannot undo leaves what it holds out of step with the text.
        history->resetUndoData();
    }
    if (runAround) {
        CTextProc::updateRunAroundArea(document, page, 1);
    } else {
        invalidateView();
    }
    document->setModifiedFlag(1);
    // The page's thumbnail is made again, in a word document too: it showed the frame gone.
    page->setModifiedFlag(1);
    if (document->isSlideDoc()) {
        page->m_bSlideChanged = 1;
    }
    stopEditingObject();
    return 1;
}
