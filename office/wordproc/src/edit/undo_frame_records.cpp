// Records of frames moved on or between pages. Each run moves the frames back and keeps the
// opposite move, so one handler serves undo and redo.
#include "wordproc/undo_frame_records.h"

#include <utility>

#include "frame_anchor_moves.h"
#include "undo_record_places.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

// The anchor byte's alignment to the anchor (bits 2 and 3).
constexpr uint8_t kAnchorAlignmentBits = 0x0C;

uint8_t AnchorAlignmentOf(const CFrame* frame)
{
    return static_cast<uint8_t>(frame->m_flags[1] & kAnchorAlignmentBits);
}

// A frame's entry: its id, its alignment to its anchor and, for a frame with an anchor
// line, where the anchor stands.
CUndoFrameInfo MovedFrameInfo(FennikDoc* doc, const CFrame* frame)
{
    CUndoFrameInfo info;
    info.frameId = frame->m_nID;
    info.anchorAlignment = AnchorAlignmentOf(frame);
    if (frame->m_pAnchorLine != nullptr) {
        info.anchored = 1;
        PositionOf(doc, frame->m_pAnchorLine, frame->m_nAnchorPos, info.anchorPosition);
        info.anchorOffsetX = frame->m_nOffsetX;
        info.anchorOffsetY = frame->m_nOffsetY;
        info.anchorMode = static_cast<uint8_t>(frame->m_flags[1] & 0x3);
    }
    return info;
}

// The frame of the record's entry `i` as the document holds it now; null when it is gone.
CFrame* RecordedFrame(FennikDoc* doc, const CUndoFramePos* record, uint32_t i)
{
    return CTextProc::findObjectWithID(doc, record->frames[i].frameId);
}

// Each recorded frame's entry as it stands now, for the run after this one; a frame that is
// gone keeps its entry. 0 when memory fails.
int KeepPresentEntries(FennikDoc* doc, const CUndoFramePos* record, BArray<CUndoFrameInfo>& present)
{
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        const CUndoFrameInfo& entry = record->frames[i];
        CFrame* frame = RecordedFrame(doc, record, i);
        if (frame != nullptr) {
            RefreshAnchorOfFrame(doc, frame);
        }
        if (present.Add(frame != nullptr ? MovedFrameInfo(doc, frame) : entry) == nullptr) {
            return 0;
        }
    }
    return 1;
}

bool SamePlace(const CCharPos& a, const CCharPos& b) { return a.checkSameParagraph(b) && a.paraColumn == b.paraColumn; }

// Whether `a` stands before `b` in the same text, or orders texts apart.
bool PlacedBefore(const CCharPos& a, const CCharPos& b)
{
    if (a.frameType != b.frameType || a.frameId != b.frameId || a.noteId != b.noteId) {
        return a.frameType != b.frameType ? a.frameType < b.frameType
                                          : (a.frameId != b.frameId ? a.frameId < b.frameId : a.noteId < b.noteId);
    }
    return a.paraIndex != b.paraIndex ? a.paraIndex < b.paraIndex : a.paraColumn < b.paraColumn;
}

// The entries whose frames' anchors go back to the places the record keeps: floating frames
// that are anchored now, whose recorded place still names a line and differs from the
// present one. In the order of those places, so that each anchor goes in where the record
// counted it, after those before it. 0 when memory fails.
int AnchorsGoingBack(FennikDoc* doc, const CUndoFramePos* record, BArray<uint32_t>& order)
{
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        const CUndoFrameInfo& entry = record->frames[i];
        CFrame* frame = RecordedFrame(doc, record, i);
        CLocation at;
        CCharPos now;
        if (entry.anchored == 0 || frame == nullptr || frame->m_pAnchorLine == nullptr || frame->isInline() ||
            entry.anchorPosition.getLocation(doc, at) == 0 || at.line == nullptr ||
            (PositionOf(doc, frame->m_pAnchorLine, frame->m_nAnchorPos, now) != 0 &&
             SamePlace(now, entry.anchorPosition))) {
            continue;
        }
        uint32_t slot = order.count();
        if (order.Add(i) == nullptr) {
            return 0;
        }
        for (; slot > 0 && PlacedBefore(entry.anchorPosition, record->frames[order[slot - 1]].anchorPosition); --slot) {
            std::swap(order[slot], order[slot - 1]);
        }
    }
    return 1;
}

int RoomInLine(CLine* line, uint32_t n)
{
    CCharSetArray* chars = line->charSets();
    return chars == nullptr || (chars->roomFor(n) != 0 && line->m_arPos.roomFor(n) != 0) ? 1 : 0;
}

// Room for every anchor going back in the line its place names now, and in that line's
// neighbours in the paragraph: the anchors taken out first may move the place across a
// line's end. 0 when memory fails.
int RoomForAnchors(FennikDoc* doc, const CUndoFramePos* record, const BArray<uint32_t>& order)
{
    const uint32_t n = order.count();
    for (uint32_t k = 0; k < n; ++k) {
        CLocation at;
        if (record->frames[order[k]].anchorPosition.getLocation(doc, at) == 0 || at.line == nullptr) {
            continue;
        }
        CLine* line = at.line;
        CLine* before = line->getPrev();
        CLine* after = line->isParaEnd() ? nullptr : line->getNext();
        if (RoomInLine(line, n) == 0 || (before != nullptr && !before->isParaEnd() && RoomInLine(before, n) == 0) ||
            (after != nullptr && RoomInLine(after, n) == 0)) {
            return 0;
        }
    }
    return 1;
}

// The anchors of the entries in `order` taken out, then each put in again, the same
// character, at its recorded place in turn. Makes no request but for `characters`: the room
// is there. A place that no longer names a line (it cannot, the text being as the record left
// it) leaves the frame anchored under it. 0 when memory fails, nothing changed.
int GiveAnchorsBack(FennikDoc* doc, const CUndoFramePos* record, const BArray<uint32_t>& order)
{
    BArray<CCharSet> characters;
    for (uint32_t k = 0; k < order.count(); ++k) {
        const CFrame* frame = RecordedFrame(doc, record, order[k]);
        if (characters.Add(*frame->m_pAnchorLine->getCharSet(frame->m_nAnchorPos)) == nullptr) {
            return 0;
        }
    }
    for (uint32_t k = 0; k < order.count(); ++k) {
        RecordedFrame(doc, record, order[k])->skipAnchorNode();
    }
    for (uint32_t k = 0; k < order.count(); ++k) {
        const CUndoFrameInfo& entry = record->frames[order[k]];
        CFrame* frame = RecordedFrame(doc, record, order[k]);
        CLocation at;
        if (entry.anchorPosition.getLocation(doc, at) != 0 && at.line != nullptr &&
            frame->moveAnchorNode(at.line, static_cast<uint16_t>(at.index)) != 0) {
            (*at.line->charSets())[at.index] = characters[k];
        } else {
            frame->makeAnchorNode();
        }
    }
    return 1;
}

// The lines whose layout puts each frame on its anchor's page, marked: a stop in the layout
// after the move leaves them to the next pass, not a frame standing away from its anchor
// (one moved to a page with no text under it goes back to its anchor's page).
void MarkAnchorLines(CFrameSet* selection)
{
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        if (CLine* line = e->frame->m_pAnchorLine; line != nullptr && !e->frame->isInline()) {
            line->setStatus(CLine::kDirty, 1);
        }
    }
}

}  // namespace

int CUndoFramePos::saveMovedFrames(CFrameSet* selection, CPage* page, CPage* targetPage, int32_t dx, int32_t dy)
{
    if (selection == nullptr || selection->getFirst() == nullptr || page == nullptr) {
        return 0;
    }
    FennikDoc* doc = selection->getFirstFrame()->getDocument();
    if (KeepFrameEntries(frames, selection, [doc](const CFrame* frame) { return MovedFrameInfo(doc, frame); }) == 0) {
        return 0;
    }
    xOffset = dx;
    yOffset = dy;
    pageNum = page->m_nPageNum;
    targetPageNum = targetPage != nullptr ? targetPage->m_nPageNum : pageNum;
    return 1;
}

CUndoFramePos* CUndoEngine::makeUndoMovedFrames(CFrameSet* selection, CPage* page, CPage* targetPage, int32_t dx,
                                                int32_t dy)
{
    if (selection == nullptr || selection->getFirst() == nullptr || page == nullptr) {
        return nullptr;
    }
    auto* record = new CUndoFramePos();
    if (record == nullptr) {
        return nullptr;
    }
    if (record->saveMovedFrames(selection, page, targetPage, dx, dy) == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

int CUndoEngine::undoMovedFrames(CCmdEngine* engine, CUndoFramePos* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record == nullptr || engine->selFrames == nullptr) {
        return 0;
    }
    CPage* back = CTextProc::getPage(record->pageNum, doc);
    if (back == nullptr) {
        return 0;
    }
    engine->setArrowMode();
    CFrameSet* selection = engine->selFrames;
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        CFrame* frame = RecordedFrame(doc, record, i);
        if (frame != nullptr && selection->insertAtTail(frame) == 0) {
            selection->removeAll(0);
            return 0;
        }
    }
    if (selection->getFirst() == nullptr) {
        return 0;
    }
    // Every request comes before the first change: the entries for the next run, and the
    // room the anchors going back need.
    BArray<CUndoFrameInfo> present;
    BArray<uint32_t> anchorsBack;
    if (KeepPresentEntries(doc, record, present) == 0 || AnchorsGoingBack(doc, record, anchorsBack) == 0 ||
        RoomForAnchors(doc, record, anchorsBack) == 0 || GiveAnchorsBack(doc, record, anchorsBack) == 0) {
        selection->removeAll(0);
        return 0;
    }
    record->xOffset = -record->xOffset;
    record->yOffset = -record->yOffset;
    const BPoint offset(engine->distanceDoc2LogicalX(record->xOffset), engine->distanceDoc2LogicalY(record->yOffset));
    // The move drops the frames' alignment to their anchors, as the pen move did; the
    // recorded one is given back after it.
    const bool layOut = engine->moveSelectedFramesOnly(back, selection, offset, 1, false) || anchorsBack.count() > 0;
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        CUndoFrameInfo& entry = record->frames[i];
        if (CFrame* frame = RecordedFrame(doc, record, i); frame != nullptr) {
            frame->m_flags[1] =
                static_cast<uint8_t>((frame->m_flags[1] & ~kAnchorAlignmentBits) | entry.anchorAlignment);
        }
        entry = present[i];
    }
    CPage* left = CTextProc::getPage(record->targetPageNum, doc);
    std::swap(record->pageNum, record->targetPageNum);
    MarkAnchorLines(selection);
    markChangeMade(engine);
    engine->layOutMovedFrames(selection, layOut);
    if (left != back) {
        // Text that flowed around the frames on either page is laid out again.
        back->arrangeBasicFrame();
        if (left != nullptr) {
            left->arrangeBasicFrame();
        }
    }
    return 1;
}

int CUndoEngine::makeUndoPaperColumn(CPage* page, uint8_t mode, int)
{
    if (page == nullptr) {
        return 0;
    }
    auto* record = new CUndoPaperColumn();
    if (record == nullptr) {
        return 0;
    }
    record->pageNum = page->m_nPageNum;
    record->mode = mode;
    record->columnCount = page->m_column.m_cols[0];
    if (storeUndoData(kUndoPaperColumn, record) == 0) {
        delete record;
        return 0;
    }
    return 1;
}

int CUndoEngine::undoPaperColumn(CCmdEngine* engine, CUndoPaperColumn* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CPage* page = doc != nullptr && record != nullptr ? CTextProc::getPage(record->pageNum, doc) : nullptr;
    if (page == nullptr) {
        return 0;
    }
    const int32_t count = page->m_column.m_cols[0];
    engine->setPaperColumnEx(page, record->mode, record->columnCount);
    record->columnCount = count;
    return 1;
}

int CUndoEngine::runFrameRecordHandler(CCmdEngine* engine, CUndoCommand* entry, bool undo)
{
    switch (entry->kind) {
        case kUndoMoveFrames: {
            auto* record = static_cast<CUndoFramePos*>(entry->data);
            return undo ? undoMovedFrames(engine, record) : redoMovedFrames(engine, record);
        }
        case kUndoPaperColumn: {
            auto* record = static_cast<CUndoPaperColumn*>(entry->data);
            return undo ? undoPaperColumn(engine, record) : redoPaperColumn(engine, record);
        }
        case kUndoResizeFrame: {
            auto* record = static_cast<CUndoFrameResize*>(entry->data);
            return undo ? undoResizeFrame(engine, record) : redoResizeFrame(engine, record);
        }
        case kUndoClearFrame: {
            auto* record = static_cast<CUndoResetFrame*>(entry->data);
            return undo ? undoClearFrame(engine, record) : redoClearFrame(engine, record);
        }
        case kUndoPasteFrames: {
            // A paste is a deletion run backwards.
            auto* record = static_cast<CUndoResetFrame*>(entry->data);
            return undo ? redoClearFrame(engine, record) : undoClearFrame(engine, record);
        }
        case kUndoDeleteAnchorFrame: {
            auto* record = static_cast<CUndoAnchorFrame*>(entry->data);
            return undo ? undoDeleteAnchorFrame(engine, record) : redoDeleteAnchorFrame(engine, record);
        }
        case kUndoRotateFrames: {
            auto* record = static_cast<CUndoFrameRotate*>(entry->data);
            return undo ? undoRotatedFrame(engine, record) : redoRotatedFrame(engine, record);
        }
        case kUndoLayerForward:
        case kUndoLayerBackward: {
            auto* record = static_cast<CUndoLayerChange*>(entry->data);
            const bool forward = entry->kind == kUndoLayerForward;
            if (undo) {
                return forward ? undoToForward(engine, record) : undoToBackward(engine, record);
            }
            return forward ? redoToForward(engine, record) : redoToBackward(engine, record);
        }
        case kUndoImageEffect: {
            auto* record = static_cast<CUndoFrameImageEffect*>(entry->data);
            return undo ? undoImageEffectFrame(engine, record) : redoImageEffectFrame(engine, record);
        }
        case kUndoReplaceImage: {
            auto* record = static_cast<CUndoReplaceImageFrame*>(entry->data);
            return undo ? undoReplaceImageFrame(engine, record) : redoReplaceImageFrame(engine, record);
        }
        case kUndoDrawObjAttr: {
            auto* record = static_cast<CUndoDrawing*>(entry->data);
            return undo ? undoDrawObjAttr(engine, record) : redoDrawObjAttr(engine, record);
        }
        case kUndoChangeFrameAttr: {
            auto* record = static_cast<CUndoChangeFrameAttr*>(entry->data);
            return undo ? undoChangeFrameAttr(engine, record) : redoChangeFrameAttr(engine, record);
        }
        default: return -1;
    }
}
