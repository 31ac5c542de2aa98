// Records of frames moved on or between pages. Each run moves the frames back and keeps the
// opposite move, so one handler serves undo and redo.
#include "wordproc/undo_frame_records.h"

#include "undo_record_places.h"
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
        CFrame* frame = CTextProc::findObjectWithID(doc, record->frames[i].frameId);
        if (frame != nullptr && selection->insertAtTail(frame) == 0) {
            selection->removeAll(0);
            return 0;
        }
    }
    if (selection->getFirst() == nullptr) {
        return 0;
    }
    // The move drops the frames' alignment to their anchors, as the pen move did: the one
    // each had before this run is kept, and the recorded one given back after it.
    BArray<uint8_t> alignments;
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        CFrame* frame = CTextProc::findObjectWithID(doc, record->frames[i].frameId);
        if (alignments.Add(frame != nullptr ? AnchorAlignmentOf(frame) : 0) == nullptr) {
            selection->removeAll(0);
            return 0;
        }
    }
    record->xOffset = -record->xOffset;
    record->yOffset = -record->yOffset;
    const BPoint offset(engine->distanceDoc2LogicalX(record->xOffset), engine->distanceDoc2LogicalY(record->yOffset));
    CPage* left = CTextProc::getPage(record->targetPageNum, doc);
    engine->moveSelectedFrames(back, selection, offset, 1);
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        CUndoFrameInfo& entry = record->frames[i];
        CFrame* frame = CTextProc::findObjectWithID(doc, entry.frameId);
        if (frame != nullptr) {
            frame->m_flags[1] =
                static_cast<uint8_t>((frame->m_flags[1] & ~kAnchorAlignmentBits) | entry.anchorAlignment);
            entry.anchorAlignment = alignments[i];
        }
    }
    if (record->pageNum != record->targetPageNum) {
        // Text that flowed around the frames on either page is laid out again.
        back->arrangeBasicFrame();
        if (left != nullptr) {
            left->arrangeBasicFrame();
        }
    }
    const int32_t page = record->pageNum;
    record->pageNum = record->targetPageNum;
    record->targetPageNum = page;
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
