// The record of created frames (2043). Undo takes each recorded frame out of the document
// (its anchor, its list, the selection) and keeps it; redo puts the same frame back after
// the frame that stood before it, or at its anchor in the text.
#include "wordproc/undo_create_records.h"

#include <memory>

#include "frame_take_out.h"
#include "undo_record_places.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

CUndoMakeFrame::~CUndoMakeFrame()
{
    for (uint32_t i = 0; i < frames.count(); ++i) {
        delete frames[i];
    }
}

int CUndoMakeFrame::saveFrameInfoIntoBuffer(CCmdEngine* engine, CFrame* frame, int)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || frame == nullptr || frame->m_pPage == nullptr) {
        return 0;
    }
    std::unique_ptr<CUndoFrameInfo2> entry(new CUndoFrameInfo2());
    if (entry == nullptr) {
        return 0;
    }
    FillFrameInfo2(*entry, doc, frame);
    // An in-line frame comes back at its own anchor: the character it stands on.
    if (frame->isInline()) {
        entry->anchored = 1;
        if (PositionOf(doc, frame->m_pAnchorLine, frame->m_nAnchorPos, entry->anchorPosition) == 0) {
            return 0;
        }
    }
    if (frames.Add(entry.get()) == nullptr) {
        return 0;
    }
    entry.release();
    return 1;
}

int CUndoMakeFrame::saveFrameInfoIntoBuffer(CCmdEngine* engine, CFrameSet* set, int stepBack)
{
    return SaveFrameSetEntries(frames, set,
                               [&](CFrame* frame) { return saveFrameInfoIntoBuffer(engine, frame, stepBack); });
}

CUndoMakeFrame* CUndoEngine::makeUndoCreateFrame(CCmdEngine* engine, CFrame* frame, int stepBack)
{
    std::unique_ptr<CUndoMakeFrame> record(new CUndoMakeFrame());
    return record != nullptr && record->saveFrameInfoIntoBuffer(engine, frame, stepBack) != 0 ? record.release()
                                                                                              : nullptr;
}

CUndoMakeFrame* CUndoEngine::makeUndoCreateFrame(CCmdEngine* engine, CFrameSet* selection)
{
    std::unique_ptr<CUndoMakeFrame> record(new CUndoMakeFrame());
    return record != nullptr && record->saveFrameInfoIntoBuffer(engine, selection, 1) != 0 ? record.release() : nullptr;
}

int CTextProc::revertSpecialFrame(FennikDoc* doc, int pageNum, int32_t previousFrameId, CFrame* frame)
{
    CPage* page = doc != nullptr && frame != nullptr ? CTextProc::getPage(pageNum, doc) : nullptr;
    if (page == nullptr) {
        return 0;
    }
    const bool master = doc->masterPages.indexOf(page) > 0;
    CFrameList& list = master ? doc->masterFrameList : doc->frameList;
    CFrame* before = previousFrameId != 0 ? list.getFrame(static_cast<uint16_t>(previousFrameId)) : nullptr;
    if (before != nullptr) {
        list.insertAfter(before, frame);
    } else {
        list.insertAtHead(frame);
    }
    frame->setPage(page, 7);
    frame->makeAnchorNode();
    frame->recalcOrgDistOfFrame();
    return 1;
}

int CUndoEngine::undoCreateFrame(CCmdEngine* engine, CUndoMakeFrame* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record == nullptr) {
        return 0;
    }
    if (doc->isSlideDoc()) {
        engine->setArrowMode();
    }
    if (record->frames.count() > 0) {
        doc->tableEngine.resetData();
    }
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        CUndoFrameInfo2* entry = record->frames[i];
        CFrame* frame = CTextProc::findObjectWithID(doc, entry->frameId);
        if (frame == nullptr) {
            continue;
        }
        TakeFrameOut(engine, frame);
        entry->hold(frame);
        CLocation at;
        if (i == 0 && entry->anchored != 0 && entry->anchorPosition.getLocation(doc, at) != 0) {
            engine->caret.settleAt(doc, at.line, at.index);
        }
    }
    engine->invalidateView();
    return 1;
}

int CUndoEngine::redoCreateFrame(CCmdEngine* engine, CUndoMakeFrame* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record == nullptr) {
        return 0;
    }
    if (record->frames.count() > 0) {
        doc->tableEngine.resetData();
    }
    // Every place is checked before any frame goes back, so that a failed redo changes nothing.
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        const CUndoFrameInfo2* entry = record->frames[i];
        CLocation at;
        if (entry->savedFrame != nullptr &&
            (entry->anchored != 0 ? entry->anchorPosition.getLocation(doc, at) == 0
                                  : entry->pageNum < 1 || entry->pageNum > doc->getEditingTotalPage() + 1)) {
            return 0;
        }
    }
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        CUndoFrameInfo2* entry = record->frames[i];
        CFrame* frame = entry->savedFrame;
        if (frame == nullptr) {
            continue;
        }
        if (entry->anchored != 0) {
            CLocation at;
            entry->anchorPosition.getLocation(doc, at);
            if (engine->anchorOneFrame(at.line, at.index, frame, 1, 1) == 0) {
                return 0;
            }
            entry->release();
            engine->caret.settleAt(doc, at.line, at.index + 1);
            CTextProc::arrangeAndExpandFrame(doc, at.line, at.line, 1, 0);
            continue;
        }
        const int count = doc->getEditingTotalPage();
        if (entry->pageNum == count + 1 && CTextProc::insertPage(doc, doc->getEditingPage(count)) == nullptr) {
            return 0;
        }
        if (CTextProc::revertSpecialFrame(doc, entry->pageNum, entry->previousFrameId, frame) == 0) {
            return 0;
        }
        entry->release();
        if (frame->m_pAnchorLine != nullptr) {
            CTextProc::arrangeAndExpandFrame(doc, frame->m_pAnchorLine, frame->m_pAnchorLine, 0, 0);
        }
        if (frame->wrapType() != 0 && (frame->m_nType < CFrame::kNote || frame->m_nType > CFrame::kFooter) &&
            engine->selFrames != nullptr) {
            engine->selFrames->insertAtTail(frame);
        }
    }
    if (engine->selFrames != nullptr && engine->selFrames->getFirst() != nullptr) {
        CTextProc::arrangeFrameSetArea(doc, engine->selFrames);
    } else {
        engine->invalidateView();
    }
    return 1;
}

int CUndoEngine::runCreateRecordHandler(CCmdEngine* engine, CUndoCommand* entry, bool undo)
{
    if (entry->kind != kUndoCreateFrame) {
        return -1;
    }
    auto* record = static_cast<CUndoMakeFrame*>(entry->data);
    return undo ? undoCreateFrame(engine, record) : redoCreateFrame(engine, record);
}
