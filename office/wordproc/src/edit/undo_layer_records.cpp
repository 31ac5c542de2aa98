// The stacking order of the selected frames: one step forward past the next frame each
// overlaps, or backward before the previous one, and the record that runs the opposite
// step. The document's frame list draws from its head (back) to its tail (front).
#include "undo_record_places.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_frame_records.h"

namespace {

// The frame drawn behind the body text (m_flags[0] bit 1).
constexpr uint8_t kBehindTextBit = 0x02;

// A frame's entry: its id, the frame drawn before it (-1 at the list's head) and its layer.
CUndoFrameInfo LayerFrameInfo(CFrame* frame)
{
    CUndoFrameInfo info;
    info.frameId = frame->m_nID;
    const CFrameList* list = frame->m_pFrameList;
    const CFrame* before = list != nullptr ? list->getPrev(frame) : nullptr;
    info.previousFrameId = before != nullptr ? before->m_nID : -1;
    info.behindText = (frame->m_flags[0] & kBehindTextBit) != 0 ? 1 : 0;
    return info;
}

bool SetBehindText(CFrame* frame, bool behind)
{
    const auto flags =
        static_cast<uint8_t>(behind ? frame->m_flags[0] | kBehindTextBit : frame->m_flags[0] & ~kBehindTextBit);
    const bool changed = flags != frame->m_flags[0];
    frame->m_flags[0] = flags;
    return changed;
}

CFrame* NextSelected(CFrameSet* selection, CElement* e)
{
    CElement* next = selection->getNext(e);
    return next != nullptr ? next->frame : nullptr;
}

CFrame* PreviousSelected(CFrameSet* selection, CElement* e)
{
    CElement* previous = selection->getPrev(e);
    return previous != nullptr ? previous->frame : nullptr;
}

void Changed(FennikDoc* doc, CFrameSet* selection)
{
    CTextProc::invalidateFrameSet(doc, selection);
    doc->setModifiedFlag(1);
}

// The recorded frames still in the document's list, selected; 0 when none is left.
int SelectRecorded(CCmdEngine* engine, const CUndoLayerChange* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record == nullptr || engine->selFrames == nullptr) {
        return 0;
    }
    CFrameSet* selection = EmptiedSelection(engine);
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        CFrame* frame = doc->frameList.getFrame(static_cast<uint16_t>(record->frames[i].frameId));
        if (frame != nullptr && selection->insertAtTail(frame) == 0) {
            selection->removeAll(0);
            return 0;
        }
    }
    return selection->getFirst() != nullptr ? 1 : 0;
}

// The entry that followed the frame of this id, -1 for none.
int FollowerEntry(const CUndoLayerChange* record, int32_t id)
{
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        if (record->frames[i].previousFrameId == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PutBack(CFrameList& list, const CUndoFrameInfo& info)
{
    CFrame* frame = list.getFrame(static_cast<uint16_t>(info.frameId));
    CFrame* before = info.previousFrameId >= 0 ? list.getFrame(static_cast<uint16_t>(info.previousFrameId)) : nullptr;
    if (frame == nullptr || frame == before || (info.previousFrameId >= 0 && before == nullptr)) {
        return;  // gone since, or its neighbour is: it stays where it is
    }
    list.unLink(frame);
    if (before != nullptr) {
        list.insertAfter(before, frame);
    } else {
        list.insertAtHead(frame);
    }
    SetBehindText(frame, info.behindText != 0);
}

// Each recorded frame goes back after the frame it followed. A run of recorded frames
// that followed one another goes back from its first, so each finds its neighbour in
// place; the frames the step passed keep their order, so the list is the one recorded.
void RestoreRecordedPlaces(FennikDoc* doc, const CUndoLayerChange* record)
{
    const uint32_t count = record->frames.count();
    for (uint32_t i = 0; i < count; ++i) {
        bool followsRecorded = false;
        for (uint32_t k = 0; k < count; ++k) {
            followsRecorded |= record->frames[k].frameId == record->frames[i].previousFrameId;
        }
        if (followsRecorded) {
            continue;  // its run's first frame puts it back
        }
        int e = static_cast<int>(i);
        for (uint32_t n = 0; e >= 0 && n < count; ++n) {
            const CUndoFrameInfo& info = record->frames[static_cast<uint32_t>(e)];
            PutBack(doc->frameList, info);
            e = FollowerEntry(record, info.frameId);
        }
    }
}

}  // namespace

int CUndoLayerChange::saveMovedLayer(CFrameSet* selection)
{
    CFrame* first = selection != nullptr ? selection->getFirstFrame() : nullptr;
    if (first == nullptr) {
        return 0;
    }
    if (KeepFrameEntries(frames, selection, LayerFrameInfo) == 0) {
        return 0;
    }
    pageNum = first->m_pPage != nullptr ? first->m_pPage->m_nPageNum : 0;
    return 1;
}

int CUndoLayerChange::toForward(FennikDoc* doc, CFrameSet* selection)
{
    if (doc == nullptr || selection == nullptr) {
        return 0;
    }
    CFrameList& list = doc->frameList;
    bool changed = false;
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        CFrame* frame = e->frame;
        CFrame* next = list.getNext(frame);
        if (next == nullptr) {
            changed |= SetBehindText(frame, false);
            continue;
        }
        if (next == NextSelected(selection, e)) {
            continue;
        }
        CFrame* over = selection->chkOverlapNextFrame(&list, frame);
        if (over != nullptr && over != frame) {
            list.unLink(frame);
            list.insertAfter(over, frame);
            changed = true;
        }
    }
    if (changed) {
        Changed(doc, selection);
    }
    return changed ? 1 : 0;
}

int CUndoLayerChange::toBackward(FennikDoc* doc, CFrameSet* selection)
{
    if (doc == nullptr || selection == nullptr) {
        return 0;
    }
    CFrameList& list = doc->frameList;
    bool changed = false;
    for (CElement* e = selection->getLast(); e != nullptr; e = selection->getPrev(e)) {
        CFrame* frame = e->frame;
        CFrame* previous = list.getPrev(frame);
        if (previous == nullptr) {
            changed |= SetBehindText(frame, true);
            continue;
        }
        if (previous == PreviousSelected(selection, e)) {
            continue;
        }
        CFrame* over = selection->chkOverlapPrevFrame(&list, frame);
        if (over != nullptr && over != frame) {
            list.unLink(frame);
            list.insertBefore(over, frame);
            changed = true;
        }
    }
    if (changed) {
        Changed(doc, selection);
    }
    return changed ? 1 : 0;
}

int CUndoLayerChange::toFront(FennikDoc* doc, CFrameSet* selection)
{
    if (doc == nullptr || selection == nullptr || selection->getFirst() == nullptr) {
        return 0;
    }
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        doc->frameList.unLink(e->frame);
        doc->frameList.insertAfter(nullptr, e->frame);
        SetBehindText(e->frame, false);
    }
    Changed(doc, selection);
    return 1;
}

int CUndoLayerChange::toBack(FennikDoc* doc, CFrameSet* selection)
{
    if (doc == nullptr || selection == nullptr || selection->getFirst() == nullptr) {
        return 0;
    }
    for (CElement* e = selection->getLast(); e != nullptr; e = selection->getPrev(e)) {
        doc->frameList.unLink(e->frame);
        doc->frameList.insertAtHead(e->frame);
        SetBehindText(e->frame, true);
    }
    Changed(doc, selection);
    return 1;
}

CUndoLayerChange* CUndoEngine::makeUndoMovedLayer(CFrameSet* selection)
{
    if (selection == nullptr || selection->getFirst() == nullptr) {
        return nullptr;
    }
    auto* record = new CUndoLayerChange();
    if (record != nullptr && record->saveMovedLayer(selection) == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

int CUndoEngine::undoToForward(CCmdEngine* engine, CUndoLayerChange* record)
{
    if (SelectRecorded(engine, record) == 0) {
        return 0;
    }
    RestoreRecordedPlaces(engine->document, record);
    Changed(engine->document, engine->selFrames);
    return 1;
}

int CUndoEngine::redoToForward(CCmdEngine* engine, CUndoLayerChange* record)
{
    if (SelectRecorded(engine, record) == 0) {
        return 0;
    }
    CUndoLayerChange::toForward(engine->document, engine->selFrames);
    return 1;
}

int CUndoEngine::redoToBackward(CCmdEngine* engine, CUndoLayerChange* record)
{
    if (SelectRecorded(engine, record) == 0) {
        return 0;
    }
    CUndoLayerChange::toBackward(engine->document, engine->selFrames);
    return 1;
}
