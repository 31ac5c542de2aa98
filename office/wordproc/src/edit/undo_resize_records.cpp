// Records of resized frames. Each run gives the frames their saved rectangles (and lines,
// polygons and pies their saved drawing objects) and keeps the ones they had, so one handler
// serves undo and redo.
#include <memory>

#include "frame_anchor_moves.h"
#include "undo_record_places.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_obj.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_frame_records.h"

namespace {

// Kinds whose drawing object holds points a resize recomputes.
bool KeepsDrawingObject(int type) { return type == CFrame::kLine || type == CFrame::kPoly || type == CFrame::kPie; }

// The lines a resized frame's layout changes, marked: its anchor line, which the text flows
// around, and a text frame's own lines, which break again in its new size.
void MarkForLayout(CFrame* frame)
{
    if (CLine* anchor = frame->m_pAnchorLine; anchor != nullptr && !frame->isInline()) {
        anchor->setStatus(CLine::kDirty, 1);
    }
    if (!frame->isTextFrame()) {
        return;
    }
    for (CLine* l = frame->getFirstLine(); l != nullptr && l->getFrame() == frame; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
    }
}

// A text frame's lines, marked before its size changed, laid out again.
void RearrangeText(FennikDoc* doc, CFrame* frame)
{
    if (CLine* first = frame->getFirstLine(); first != nullptr) {
        CTextProc::arrangeMarkingLines(doc, first, nullptr);
    }
}

}  // namespace

CUndoFrameSize::~CUndoFrameSize() { delete savedObject; }

int CUndoFrameSize::MakeUndoResizeFrame(CFrame* frame, int memberFlag)
{
    CDrawObj* copy = nullptr;
    if (KeepsDrawingObject(frame->m_nType) && frame->getDrawObj() != nullptr) {
        copy = frame->getDrawObj()->Clone();
        if (copy == nullptr) {
            return 0;
        }
    }
    delete savedObject;
    savedObject = copy;
    frameId = frame->m_nID;
    rect = frame->m_rcFrame;
    widthBit = WidthBitOf(frame);
    member = static_cast<uint8_t>(memberFlag != 0 ? 1 : 0);
    return 1;
}

void CUndoFrameSize::SetUndoData(CFrame* frame)
{
    const BRect current = frame->m_rcFrame;
    if (frame->m_nType == CFrame::kTable) {
        CTableProc::resizeTable(frame, rect, 1);
    } else {
        frame->setFrameRect(rect, false);
    }
    rect = current;
    ExchangeWidthBit(frame, widthBit);
    if (savedObject != nullptr) {
        CDrawObj* held = frame->getDrawObj();
        frame->m_pContent = savedObject;
        savedObject = held;
    }
}

CUndoFrameResize::~CUndoFrameResize()
{
    for (uint32_t i = 0; i < frames.count(); ++i) {
        delete frames[i];
    }
}

int CUndoFrameResize::add(CFrame* frame, int memberFlag)
{
    // Held until the array owns it, so an engine error unwinding through the copy or the
    // array's growth frees it.
    std::unique_ptr<CUndoFrameSize> entry(new CUndoFrameSize());
    if (entry == nullptr || entry->MakeUndoResizeFrame(frame, memberFlag) == 0 || frames.Add(entry.get()) == nullptr) {
        return 0;
    }
    static_cast<void>(entry.release());
    return 1;
}

int CUndoEngine::makeUndoResizeGroupFrame(CFrameList* members, CUndoFrameResize* record)
{
    if (members == nullptr || record == nullptr) {
        return 0;
    }
    for (CFrame* f = members->getFirst(); f != nullptr; f = members->getNext(f)) {
        if (f->m_nType == CFrame::kGroup && makeUndoResizeGroupFrame(f->getChildList(), record) == 0) {
            return 0;
        }
        if (record->add(f, 1) == 0) {
            return 0;
        }
    }
    return 1;
}

CUndoFrameResize* CUndoEngine::makeUndoResizeFrame(CFrameSet* selection)
{
    if (selection == nullptr || selection->getFirst() == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CUndoFrameResize> record(new CUndoFrameResize());
    if (record == nullptr) {
        return nullptr;
    }
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        CFrame* f = e->frame;
        if ((f->m_nType == CFrame::kGroup && makeUndoResizeGroupFrame(f->getChildList(), record.get()) == 0) ||
            record->add(f, 0) == 0) {
            return nullptr;
        }
    }
    return record.release();
}

CUndoFrameResize* CUndoEngine::makeUndoResizeFrame(CFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    CFrameSet one;
    if (one.insertAtTail(frame) == 0) {
        return nullptr;
    }
    CUndoFrameResize* record = makeUndoResizeFrame(&one);
    one.removeAll(0);
    return record;
}

int CUndoEngine::undoResizeFrame(CCmdEngine* engine, CUndoFrameResize* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record == nullptr || record->frames.count() == 0 || engine->selFrames == nullptr) {
        return 0;
    }
    engine->setArrowMode();
    CFrameSet* selection = engine->selFrames;
    // The selection is made first: it is all that can fail, and it fails before any change.
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        const CUndoFrameSize* entry = record->frames[i];
        CFrame* f = entry->member == 0 ? CTextProc::findObjectWithID(doc, entry->frameId) : nullptr;
        if (f != nullptr && selection->insertAtTail(f) == 0) {
            selection->removeAll(0);
            return 0;
        }
    }
    // Every frame takes its recorded size before anything is laid out, and the change is
    // marked: a stop in what follows leaves the record given back whole, and the lines it
    // marked to the next pass.
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        CUndoFrameSize* entry = record->frames[i];
        CFrame* f = CTextProc::findObjectWithID(doc, entry->frameId);
        if (f == nullptr) {
            continue;
        }
        if (entry->member == 0 && (f->isInline() || f->m_pAnchorLine == nullptr)) {
            CTextProc::invalidateFrame(doc, f);
        }
        entry->SetUndoData(f);
        if (entry->member == 0) {
            MarkForLayout(f);
        }
    }
    markChangeMade(engine);
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        const CUndoFrameSize* entry = record->frames[i];
        CFrame* f = entry->member == 0 ? CTextProc::findObjectWithID(doc, entry->frameId) : nullptr;
        if (f == nullptr) {
            continue;
        }
        if (!f->isInline() && f->m_pAnchorLine != nullptr) {
            ReanchorFrame(f);
        }
        f->recalcOrgDistOfFrame();
        if (f->isTextFrame()) {
            RearrangeText(doc, f);
        }
    }
    CFrame* first = selection->getFirstFrame();
    if (first != nullptr && first->isInline()) {
        CTextProc::updateParentOfAnchor(doc, first, 0);
    }
    // Redrawn, and the text laid out around the rectangles given back.
    CTextProc::arrangeFrameSetArea(doc, selection);
    return 1;
}
