// The undo record of a table created at an anchor in the text (2056): undone, every piece of
// the table leaves the text into the record; redone, they are anchored again in order.
#include <vector>

#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_undo_records.h"
#include "wordproc/text_proc.h"
#include "piece_rows.h"

CUndoMakeAnchorTable::~CUndoMakeAnchorTable() { delete frames; }

namespace {

constexpr uint16_t kParagraphEnd = 10;

CFrame* AnchoredFrame(FennikDoc* doc, const CLine* line, int index)
{
    const CCharSet* c = line != nullptr ? line->getCharSet(index) : nullptr;
    return c != nullptr && c->isAnchorLink() ? doc->frameList.getFrame(c->code) : nullptr;
}

// The recorded anchor, at its place or, at the end of its line, at the start of the next.
bool FindAnchor(FennikDoc* doc, const CUndoMakeAnchorTable& record, CLocation& at)
{
    if (!record.position.isValid() || record.frameId <= 0 || record.position.getLocation(doc, at) == 0) {
        return false;
    }
    if (at.index >= at.line->getCharNum() && at.line->getNext() != nullptr) {
        at.setLocation(at.line->getNext(), 0, -1);
    }
    const CFrame* frame = AnchoredFrame(doc, at.line, at.index);
    return frame != nullptr && frame->m_nID == record.frameId && frame->m_nType == CFrame::kTable;
}

// The paragraph mark the command added after the anchor taken out again: the first line
// from the anchor's on that holds only a paragraph mark.
void RemoveAddedBreak(CLine* line)
{
    for (; line != nullptr; line = line->getNext()) {
        if (line->getCharNum() == 1 && line->getCharSet(0)->code == kParagraphEnd) {
            line->m_pCharSets->RemoveAt(0);
            line->setStatus(CLine::kDirty, 1);
            return;
        }
    }
}

}  // namespace

CUndoMakeAnchorTable* CUndoEngine::makeUndoCreateAnchoredTable(FennikDoc* doc, CFrame* tableFrame, CLine* line,
                                                               int index)
{
    if (doc == nullptr || tableFrame == nullptr || AnchoredFrame(doc, line, index) != tableFrame) {
        return nullptr;
    }
    auto* record = new CUndoMakeAnchorTable;
    if (record == nullptr) {
        return nullptr;
    }
    if (record->position.setCharPos(doc, line->getFrame(), line, index) == 0) {
        delete record;
        return nullptr;
    }
    record->frameId = tableFrame->m_nID;
    return record;
}

int CUndoEngine::undoCreateAnchoredTable(CCmdEngine* cmd, CUndoMakeAnchorTable* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    CLocation at;
    if (doc == nullptr || record == nullptr || !FindAnchor(doc, *record, at)) {
        return 0;
    }
    if (record->frames == nullptr) {
        record->frames = new CFrameList;
        if (record->frames == nullptr) {
            return 0;
        }
    }
    cmd->clearAllStatus();
    doc->tableEngine.resetData();
    CFrame* table = AnchoredFrame(doc, at.line, at.index);
    // The pieces leave joined, as the command made the table: the lines the cut made go with
    // the later pieces, and the pages they stood on, which the layout now frees, are named
    // by no frame the record keeps; the redo lays the whole table out and cuts it again.
    // Should the join fall short, the pieces left, which follow the first one's anchor in the
    // text, leave with it.
    table_pieces::JoinPieces(doc, static_cast<CBTable*>(table->m_pContent), nullptr, nullptr);
    CTextProc::pullLinkedTableLink(doc, at.line, at.index, table, record->frames);
    if (record->lineBreak != 0) {
        RemoveAddedBreak(at.line);
    }
    markChangeMade(cmd);
    // The pass starts at the line before, which may take text back, and goes through the
    // anchor's line: both marked, so that the anchor's line, emptied, takes the rest of its
    // paragraph first instead of stopping the pass before the text after it comes up.
    CLine* from = at.line->getPrev() != nullptr ? at.line->getPrev() : at.line;
    from->setStatus(CLine::kDirty, 1);
    at.line->setStatus(CLine::kDirty, 1);
    CTextProc::arrangeAndExpandFrame(doc, from, at.line, 0, 0);
    CTextProc::resetAnchorPositionCache(doc);
    CLocation now;
    if (record->position.getLocation(doc, now) != 0) {
        cmd->caret.settleAt(doc, now.line, now.index);
    }
    return 1;
}

int CUndoEngine::redoCreateAnchoredTable(CCmdEngine* cmd, CUndoMakeAnchorTable* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    CLocation at;
    if (doc == nullptr || record == nullptr || record->frameId <= 0 || record->frames == nullptr ||
        record->frames->isEmpty() || !record->position.isValid() || record->position.getLocation(doc, at) == 0) {
        return 0;
    }
    // The anchors in the pieces' order (the list holds them last piece first), with the
    // paragraph mark after them; made whole before the text changes.
    const int count = record->frames->count() + (record->lineBreak != 0 ? 1 : 0);
    std::vector<CCharSet> entries;
    const uint16_t attr = at.index < at.line->getCharNum() ? at.line->getCharSet(at.index)->attrId : 0;
    for (CFrame* f = record->frames->getLast(); f != nullptr; f = record->frames->getPrev(f)) {
        entries.emplace_back(f->anchorId(), attr, CCharSet::kAnchor, 0);
    }
    if (record->lineBreak != 0) {
        entries.emplace_back(kParagraphEnd, attr, 0, 0);
    }
    CLine* line = at.line;
    CLocation end;
    if (CTextProc::insertCharSetArray(doc, line, at.index, entries.data(), count, &end) == 0) {
        return 0;
    }
    cmd->clearAllStatus();
    int index = at.index;
    for (CFrame* f = record->frames->getLast(); f != nullptr; f = record->frames->getLast(), ++index) {
        record->frames->unLink(f);
        f->setPage(line->getPage(), 7);  // the page it stood on may be gone
        f->m_pAnchorLine = line;
        f->m_nAnchorPos = static_cast<uint16_t>(index);
        doc->frameList.insertAtTail(f);
    }
    line->setStatus(CLine::kAnchors, 1);
    line->setStatus(CLine::kDirty, 1);
    markChangeMade(cmd);
    CTextProc::arrangeAndExpandFrame(doc, line, line, 0, 0);
    CTextProc::resetAnchorPositionCache(doc);
    // Into the table's first cell, as after the table was made.
    CLocation now;
    if (record->position.getLocation(doc, now) != 0 && cmd->moveCaretToNextObj(now.line, now.index, 0) == 0) {
        cmd->caret.settleAt(doc, now.line, now.index);
    }
    return 1;
}
