// Frames and table cells of the engine's clipboard pasted into the document: one frame at a
// caret into the text, others floating on the page (moved off equal frames), cells over
// the marked cells.
#include <memory>
#include <vector>

#include "wordproc/app_config.h"
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/data_transfer.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_frame_records.h"
#include "erased_frames.h"

namespace {

// The mark the editing commands put on every frame they add.
constexpr uint32_t kAddedFrameBit = 1u << 11;
constexpr int32_t kPasteInvalidMargin = 25;

CPage* PasteTargetPage(FennikDoc* doc, BPoint* point)
{
    CPage* page = point != nullptr ? doc->cmdEngine.getPageOfCurScrPos(*point, 1) : nullptr;
    return page != nullptr ? page : doc->getEditingPage(doc->cmdEngine.curPage);
}

BRect PastedSelectionBoundary(const CFrameSet& selection)
{
    BRect united(0, 0, 0, 0);
    bool first = true;
    for (CElement* e = selection.getFirst(); e != nullptr; e = selection.getNext(e)) {
        BRect one;
        e->frame->getBoundary(one, 1, 0);
        if (first) {
            united = one;
            first = false;
        } else {
            united.UnionRect(united, one);
        }
    }
    return united;
}

void MakePastedFloating(CFrame* frame)
{
    frame->m_flags[1] &= static_cast<uint8_t>(~0x3);
    frame->m_pAnchorLine = nullptr;
    frame->m_nAnchorPos = 0;
}

// The pasted frames as one undo step (2061); 0 when the history cannot take it.
int RecordPastedFrames(CCmdEngine& engine)
{
    if (AppStatic().noUndo != 0) {
        return 1;
    }
    CUndoEngine& undo = engine.document->undoEngine;
    std::unique_ptr<CUndoResetFrame> record(CUndoEngine::makeUndoPasteNativeFramesData(&engine));
    if (record == nullptr || undo.storeUndoData(kUndoPasteFrames, record.get()) == 0) {
        return 0;
    }
    record.release();
    return 1;
}

// The selected frames a paste put in taken out again and deleted, so that a paste that
// cannot be completed or recorded leaves the document as it was.
void TakeBackPasted(FennikDoc* doc, CFrameSet& selection, CFrameList& target)
{
    while (CElement* e = selection.getFirst()) {
        CFrame* frame = e->frame;
        selection.unlink(e);
        delete e;
        frame->skipAnchorNode();
        target.unLink(frame);
        doc->releaseFrameId(frame->m_nID);
        delete frame;
    }
}

// A picture standing at an offset from what places it keeps that place: pasted alone it
// stays floating, even at a caret.
bool IsOffsetPicture(const CFrameList& frames)
{
    const CFrame* first = frames.getFirst();
    return frames.count() == 1 && first->isPictureFrame() && (first->m_nOffsetX != 0 || first->m_nOffsetY != 0);
}

// The frames anchored in the pasted frames' texts, joined to the document's list on the
// pasted page; taken out and deleted again unless the paste keeps them.
class AnchoredCopies {
public:
    explicit AnchoredCopies(FennikDoc& doc) : doc_(doc) {}
    AnchoredCopies(const AnchoredCopies&) = delete;
    AnchoredCopies& operator=(const AnchoredCopies&) = delete;
    ~AnchoredCopies()
    {
        for (CFrame* frame : joined_) {
            doc_.frameList.unLink(frame);
            doc_.releaseFrameId(frame->m_nID);
            delete frame;
        }
    }
    void join(CFrameList* frames, CPage* page)
    {
        if (frames == nullptr) {
            return;
        }
        joined_.reserve(static_cast<size_t>(frames->count()));
        frames->setPage(page, 7);
        while (CFrame* frame = frames->getFirst()) {
            frames->unLink(frame);
            joined_.push_back(frame);
            doc_.frameList.insertAtTail(frame);
        }
    }
    // Whatever takes the pasted frames out from now on takes these with them.
    void keep() { joined_.clear(); }

private:
    FennikDoc& doc_;
    std::vector<CFrame*> joined_;
};

}  // namespace

void FennikDoc::adjustFramePosition(CPage* page, CFrame* frame)
{
    CFrameList& list = (viewFlags & kMasterEditing) != 0 ? masterFrameList : frameList;
    if (page == nullptr || frame == nullptr || list.isEmpty()) {
        return;
    }
    CCmdEngine& engine = cmdEngine;
    int32_t dx = CDrawUnit::mmToTWIP(g_pAppConfig != nullptr ? g_pAppConfig->engine.pasteOffsetX : 2);
    int32_t dy = CDrawUnit::mmToTWIP(g_pAppConfig != nullptr ? g_pAppConfig->engine.pasteOffsetY : 2);
    BRect pasted = frame->m_rcFrame;
    engine.page2Logical(page, pasted);
    for (CFrame* other = list.getFirst(); other != nullptr && frame->m_pPage == page; other = list.getNext(other)) {
        BRect there = other->m_rcFrame;
        engine.page2Logical(page, there);
        if (other == frame || !(there == pasted)) {
            continue;
        }
        if (frame->m_nType == CFrame::kGroup) {
            frame->setFrameRect(BRect(frame->m_rcFrame.left + dx, frame->m_rcFrame.top + dy,
                                      frame->m_rcFrame.right + dx, frame->m_rcFrame.bottom + dy),
                                false);
            engine.moveGroupFrame(page, frame, dx, dy);
        } else if (frame->m_nType == CFrame::kTable) {
            engine.moveTableFrame(page, frame, dx, dy);
        } else {
            const BRect& r = frame->m_rcFrame;
            const CPaperSize& paper = page->m_paper;
            if (r.right + dx > paper.m_nWidth || r.left + dx < 0) {
                dx = -dx;
            }
            if (r.bottom + dy > paper.m_nHeight || r.top + dy < 0) {
                dy = -dy;
            }
            // Through the screen and back, so that the move lands on a whole pixel.
            BRect moved(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
            engine.page2Logical(page, moved);
            const BPoint topLeft(engine.logical2PageX(page, moved.left), engine.logical2PageY(page, moved.top));
            CTextProc::moveFrame(this, page, frame, topLeft.x - r.left, topLeft.y - r.top);
        }
        pasted = frame->m_rcFrame;
        engine.page2Logical(page, pasted);
    }
}

int FennikDoc::pasteFrame(void*, CDataTransfer* record, BPoint* point)
{
    CCmdEngine& engine = cmdEngine;
    CCaret& caret = engine.caret;
    CFrameList* frames = record != nullptr ? record->copiedFrames : nullptr;
    CPage* page = PasteTargetPage(this, point);
    if (frames == nullptr || frames->isEmpty() || page == nullptr) {
        return 0;
    }
    frames->setPage(page, 7);
    record->resetDataOfFrames(this, frames, record->frameList != nullptr ? record->frameList->getFirst() : nullptr);
    AnchoredCopies anchored(*this);
    const bool floating = IsOffsetPicture(*frames);
    if ((caret.status != CCaret::kNone && isSlideDoc()) || floating) {
        engine.setArrowMode();
    }
    const bool one = frames->count() == 1;
    const bool inText = caret.status != CCaret::kNone && one && !floating;
    if (inText) {
        if (caret.status == CCaret::kSelection && caret.hasMarkingData() != 0 && caret.deleteMarkData(1) == 0) {
            return 0;
        }
        if (engine.selFrames != nullptr) {
            engine.selFrames->removeAll(0);
        }
        CLocation at;
        at.setLocation(caret.line, caret.column, -1);
        CTextProc::getValidPosForPaste(&at);
        if (at.line == nullptr) {
            return 0;
        }
        CFrame* frame = frames->getFirst();
        CCharPos start;
        start.setCharPos(this, at.line->getFrame(), at.line, at.index);
        // The step is made before anything moves.
        std::unique_ptr<CUndoEraseMark> undo(AppStatic().noUndo == 0 ? new CUndoEraseMark() : nullptr);
        if (AppStatic().noUndo == 0 && undo == nullptr) {
            return 0;
        }
        anchored.join(record->frameList, page);
        frames->unLink(frame);
        if (engine.anchorOneFrame(at.line, at.index, frame, 0, 1) == 0) {
            frames->insertAtTail(frame);
            return 0;
        }
        anchored.keep();
        frame->m_flags2 |= kAddedFrameBit;
        engine.setTextMode(0);
        CCharPos end = start;
        ++end.paraColumn;
        try {
            caret.settleAt(end);
            if (undo != nullptr) {
                undo->start = start;
                undo->end = end;
                if (undoEngine.storeUndoData(kUndoPasteText, undo.get()) != 0) {
                    undo.release();
                } else {
                    undoEngine.resetUndoData();
                }
            }
        } catch (...) {
            ErasedFrames::takeOutCutShortPaste(this, start, 1);
            throw;
        }
        caret.show();
        return 1;
    }
    if (engine.editMode == CCmdEngine::kTextEditMode) {
        engine.setArrowMode();
    }
    CFrameSet* selection = engine.selFrames;
    if (selection == nullptr) {
        return 0;
    }
    selection->removeAll(0);
    CFrameList& target = (viewFlags & kMasterEditing) != 0 ? masterFrameList : frameList;
    BRect bounds;
    frames->getFrameListRect(bounds);
    anchored.join(record->frameList, page);
    try {
        while (CFrame* frame = frames->getFirst()) {
            if (selection->insertAtTail(frame) == 0) {
                TakeBackPasted(this, *selection, target);
                return 0;
            }
            frames->unLink(frame);
            MakePastedFloating(frame);
            target.insertAtTail(frame, -99999);
            if (point == nullptr) {
                adjustFramePosition(page, frame);
            }
            frame->m_flags2 |= kAddedFrameBit;
            frame->makeAnchorNode();
            frame->recalcOrgDistOfFrame();
        }
        if (RecordPastedFrames(engine) == 0) {
            TakeBackPasted(this, *selection, target);
            return 0;
        }
        anchored.keep();
    } catch (...) {
        TakeBackPasted(this, *selection, target);
        throw;
    }
    if (point != nullptr) {
        BPoint at = *point;
        engine.logical2Page(page, at);
        point->x = bounds.left - at.x;
        point->y = bounds.top - at.y;
    }
    BRect area = PastedSelectionBoundary(*selection);
    engine.page2Logical(page, area);
    area.InflateRect(kPasteInvalidMargin, kPasteInvalidMargin);
    engine.invalidateView(&area);
    // The text flows around the copies from now on, not only after the next layout.
    CTextProc::arrangeFrameSetArea(this, selection);
    return 1;
}

int FennikDoc::pasteTable(CDataTransfer* record, BPoint* point)
{
    CFrameList* frames = record != nullptr ? record->copiedFrames : nullptr;
    const CFrame* first = frames != nullptr ? frames->getFirst() : nullptr;
    if (first == nullptr || PasteTargetPage(this, point) == nullptr || first->m_nType != CFrame::kTable) {
        return 0;
    }
    const int historyBefore = undoEngine.undoStack.count();
    if (tableEngine.pasteCellsFromDataXfer(this, static_cast<CBTable*>(first->m_pContent)) == 0) {
        return 0;
    }
    cmdEngine.caret.setCaretStatus(CCaret::kNone);
    try {
        tableEngine.adjustVerticalRedrawTable(1, 1);
    } catch (...) {
        // A paste reported as stopped leaves no pasted cell behind.
        tableEngine.takeBackCellPaste(historyBefore);
        throw;
    }
    cmdEngine.caret.setCaretStatus(CCaret::kNone);
    return 1;
}
