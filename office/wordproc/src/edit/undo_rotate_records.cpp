// Records of rotated frames. Each run gives the frames their saved turns and rectangles and
// keeps the ones they had, so one handler serves undo and redo.
#include <memory>

#include "frame_anchor_moves.h"
#include "undo_record_places.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_frame_records.h"

namespace {

int AddRotatedEntry(BArray<CUndoRotatedFrame>& into, const CFrame* frame, uint8_t member)
{
    CUndoRotatedFrame entry;
    entry.frameId = frame->m_nID;
    entry.rotation = frame->GetRotation();
    entry.rect = frame->m_rcFrame;
    entry.widthBit = WidthBitOf(frame);
    entry.member = member;
    if (into.Add(entry) == nullptr) {
        return 0;
    }
    CFrameList* members = frame->getChildList();
    for (CFrame* m = members != nullptr ? members->getFirst() : nullptr; m != nullptr; m = members->getNext(m)) {
        if (AddRotatedEntry(into, m, 1) == 0) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

int CUndoFrameRotate::saveRotatedFrames(CFrameSet* selection, CPage* page, int32_t turn)
{
    if (selection == nullptr || selection->getFirst() == nullptr || page == nullptr) {
        return 0;
    }
    // A group's members are kept after it, each with its own turn and rectangle.
    auto withMembers = [](BArray<CUndoRotatedFrame>& kept, const CFrame* frame) {
        return AddRotatedEntry(kept, frame, 0);
    };
    if (KeepGatheredEntries(frames, selection, withMembers) == 0) {
        return 0;
    }
    angle = turn;
    return 1;
}

CUndoFrameRotate* CUndoEngine::makeUndoRotatedFrames(CFrameSet* selection, CPage* page, int32_t angle)
{
    if (selection == nullptr || selection->getFirst() == nullptr || page == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CUndoFrameRotate> record(new CUndoFrameRotate());
    if (record == nullptr || record->saveRotatedFrames(selection, page, angle) == 0) {
        return nullptr;
    }
    return record.release();
}

int CUndoEngine::undoRotatedFrame(CCmdEngine* engine, CUndoFrameRotate* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record == nullptr || engine->selFrames == nullptr) {
        return 0;
    }
    engine->setArrowMode();
    CFrameSet* selection = engine->selFrames;
    // The recorded frames are selected first, by id: it is all that can fail, and it fails
    // before any change. Whatever else is selected is not what was turned.
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        const CUndoRotatedFrame& entry = record->frames[i];
        CFrame* f = entry.member == 0 ? CTextProc::findObjectWithID(doc, entry.frameId) : nullptr;
        if (f != nullptr && selection->insertAtTail(f) == 0) {
            selection->removeAll(0);
            return 0;
        }
    }
    CFrame* first = selection->getFirstFrame();
    if (first == nullptr || first->m_pPage == nullptr) {
        selection->removeAll(0);
        return 0;
    }
    const int32_t shown = first->GetRotation();
    // Every frame takes its recorded turn and rectangle before any anchor is made again, and
    // the change is marked: a stop in what follows leaves the record given back whole, and
    // the anchor lines marked for the next pass.
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        CUndoRotatedFrame& entry = record->frames[i];
        CFrame* f = CTextProc::findObjectWithID(doc, entry.frameId);
        if (f == nullptr) {
            continue;
        }
        const int32_t turn = f->GetRotation();
        const BRect rect = f->m_rcFrame;
        f->SetRotation(entry.rotation);
        f->setCropRect(entry.rect);
        entry.rotation = turn;
        entry.rect = rect;
        ExchangeWidthBit(f, entry.widthBit);
        if (CLine* anchor = f->m_pAnchorLine; entry.member == 0 && anchor != nullptr && !f->isInline()) {
            anchor->setStatus(CLine::kDirty, 1);
        }
    }
    record->angle = shown;
    markChangeMade(engine);
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        const CUndoRotatedFrame& entry = record->frames[i];
        CFrame* f = entry.member == 0 ? CTextProc::findObjectWithID(doc, entry.frameId) : nullptr;
        if (f == nullptr) {
            continue;
        }
        if (!f->isInline() && f->m_pAnchorLine != nullptr) {
            ReanchorFrame(f);
        }
        f->recalcOrgDistOfFrame();
    }
    if (first->isInline()) {
        CTextProc::updateParentOfAnchor(doc, first, 0);
    } else {
        first->m_pPage->arrangeBasicFrame();
    }
    CTextProc::invalidateFrameSet(doc, selection);
    return 1;
}
