// The record of frames before an attribute change (2065): full copies, each of which takes
// its frame's place at a run while the entry keeps the frame it replaced.
#include "undo_record_places.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_frame_info2.h"
#include "wordproc/undo_frame_records.h"

CUndoChangeFrameAttr::~CUndoChangeFrameAttr()
{
    for (uint32_t i = 0; i < frames.count(); ++i) {
        delete frames[i];
    }
}

int CUndoChangeFrameAttr::saveFrameInfoIntoBuffer(CCmdEngine* engine, CFrame* frame, int)
{
    FennikDoc* doc = DocumentOf(engine);
    auto* entry = new CUndoFrameInfo2();
    if (entry == nullptr) {
        return 0;
    }
    // An in-line frame keeps where it stands: its own anchor character.
    const bool named =
        FillFrameInfo2(*entry, doc, frame) != 0 &&
        (!frame->isInline() || PositionOf(doc, frame->m_pAnchorLine, frame->m_nAnchorPos, entry->anchorPosition) != 0);
    CFrame* copy = named ? CTextProc::copyFrame(frame) : nullptr;
    if (copy == nullptr) {
        delete entry;
        return 0;
    }
    entry->anchored = frame->isInline() ? 1 : 0;
    entry->hold(copy);
    if (frames.Add(entry) == nullptr) {
        delete entry;
        return 0;
    }
    return 1;
}

int CUndoChangeFrameAttr::saveFrameInfoIntoBuffer(CCmdEngine* engine, CFrameSet* set, int stepBack)
{
    return SaveFrameSetEntries(frames, set,
                               [&](CFrame* frame) { return saveFrameInfoIntoBuffer(engine, frame, stepBack); });
}

int CUndoEngine::makeUndoChangeFrameAttr(CCmdEngine* engine, CFrameSet* selection)
{
    auto* record = new CUndoChangeFrameAttr();
    if (record == nullptr) {
        return 0;
    }
    if (record->saveFrameInfoIntoBuffer(engine, selection, 1) == 0 ||
        storeUndoData(kUndoChangeFrameAttr, record) == 0) {
        delete record;
        return 0;
    }
    return 1;
}

int CUndoEngine::undoChangeFrameAttr(CCmdEngine* engine, CUndoChangeFrameAttr* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record == nullptr || engine->selFrames == nullptr) {
        return 0;
    }
    CFrameSet* selection = EmptiedSelection(engine);
    bool flowChanged = false;
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        CUndoFrameInfo2* entry = record->frames[i];
        CFrame* frame = CTextProc::findObjectWithID(doc, entry->frameId);
        if (frame == nullptr || entry->savedFrame == nullptr) {
            continue;
        }
        CFrame* copy = entry->release();
        frame->switchFrameInfo(copy);
        engine->forgetFrame(frame, copy);
        // Text that flowed around the frame it replaced flows anew, around it or not.
        flowChanged |= CTextProc::isRunAroundFrame(frame) && !CTextProc::isRunAroundFrame(copy);
        entry->hold(frame);
        selection->insertAtTail(copy);
    }
    CTextProc::resetAnchorPositionCache(doc);
    CTextProc::arrangeFrameSetArea(doc, selection);
    if (flowChanged) {
        for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
            if (e->frame->m_pPage != nullptr && !CTextProc::isRunAroundFrame(e->frame)) {
                CTextProc::updateRunAroundArea(doc, e->frame->m_pPage, 1);
            }
        }
    }
    return 1;
}
