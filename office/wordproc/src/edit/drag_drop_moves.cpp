// Moving selected text or an inline object by dragging it: the material cut into a drag
// record, put in again at the drop, and the one undo record that moves it back.
#include <memory>

#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "joined_paragraphs.h"

namespace {

// Whether two positions count their paragraphs in the same text: the body is one text
// whatever page frame a position names.
bool SameFlowText(const CCharPos& a, const CCharPos& b)
{
    if (a.frameType != b.frameType || a.noteId != b.noteId) {
        return false;
    }
    return a.frameType == CFrame::kBasic || (a.pageNumber == b.pageNumber && a.frameId == b.frameId);
}

bool PlacedBefore(const CCharPos& a, const CCharPos& b)
{
    return a.paraIndex < b.paraIndex || (a.paraIndex == b.paraIndex && a.paraColumn < b.paraColumn);
}

// Where `position` stands once [start, end) of its text is taken out (a place inside the
// range goes to its start).
CCharPos AfterRemoval(CCharPos position, const CCharPos& start, const CCharPos& end)
{
    if (!SameFlowText(position, start) || !PlacedBefore(start, position)) {
        return position;
    }
    if (PlacedBefore(position, end)) {
        return start;
    }
    if (position.paraIndex == end.paraIndex) {
        position.paraColumn = start.paraColumn + position.paraColumn - end.paraColumn;
    }
    position.paraIndex -= end.paraIndex - start.paraIndex;
    return position;
}

// Where `position` stands once [at, end) was put in before it.
CCharPos AfterInsertion(CCharPos position, const CCharPos& at, const CCharPos& end)
{
    if (!SameFlowText(position, at) || PlacedBefore(position, at)) {
        return position;
    }
    if (position.paraIndex == at.paraIndex) {
        position.paraColumn = end.paraColumn + position.paraColumn - at.paraColumn;
    }
    position.paraIndex += end.paraIndex - at.paraIndex;
    return position;
}

bool DragPositionOf(FennikDoc* doc, CLine* line, int index, CCharPos& position)
{
    return line != nullptr && position.setCharPos(doc, line->getFrame(), line, index) != 0;
}

// A footnote or endnote reference among the selected entries.
bool HoldsNoteReference(CLine* startLine, int start, CLine* endLine, int end)
{
    for (CLine* line = startLine; line != nullptr; line = line->getNext()) {
        if (line->getStatus(CLine::kFootnotes) != 0 || line->getStatus(CLine::kEndnotes) != 0) {
            const int to = line == endLine ? end : line->getCharNum();
            for (int i = line == startLine ? start : 0; i < to; ++i) {
                const CCharSet* entry = line->getCharSet(i);
                if (entry->getLinkType() == CCharSet::kTypeset &&
                    (entry->getSubType() == 1 || entry->getSubType() == 4)) {
                    return true;
                }
            }
        }
        if (line == endLine) {
            break;
        }
    }
    return false;
}

// Whether `line` lies inside `frame`: in its own text or in a frame anchored there.
bool LiesInFrame(const CLine* line, const CFrame* frame)
{
    for (int depth = 0; line != nullptr && depth < 32; ++depth) {
        const CFrame* holder = line->getFrame();
        if (holder == nullptr) {
            return false;
        }
        if (holder == frame) {
            return true;
        }
        line = holder->m_pAnchorLine;
    }
    return false;
}

// The text attribute an object put in at the place takes: the character's there, the one
// before it when that is a line end, 0 on an empty line.
uint16_t DropAttributeAt(const CLine* line, int index)
{
    const CCharSet* entry = line->getCharSet(index);
    if ((entry == nullptr || entry->isCROrSoftEnterLink()) && index > 0) {
        entry = line->getCharSet(index - 1);
    }
    return entry != nullptr ? entry->attrId : 0;
}

// The drag record filled: the one given, else `made`, which the history then takes; 0 when
// the history cannot take it (`made` still the caller's).
int RecordDragMove(FennikDoc* doc, CUndoDragDropPos* record, std::unique_ptr<CUndoDragDropPos>& made, uint8_t kind,
                   const CCharPos& start, const CCharPos& end, const CCharPos& cut,
                   const BArray<CJoinedParagraph>& joinedAtCut)
{
    if (record == nullptr) {
        return 1;
    }
    CUndoEngine& undo = doc->undoEngine;
    if (!start.isValid() || !end.isValid() || !cut.isValid()) {
        // Without its places no step can move it back.
        undo.resetUndoData();
        return 1;
    }
    record->moveKind = kind;
    record->selectionStart = start;
    record->selectionEnd = end;
    record->dropTarget = cut;
    record->joined.RemoveAll();
    record->joined.assign(joinedAtCut);
    if (record != made.get()) {
        return 1;
    }
    if (undo.storeUndoData(kUndoMoveDragDrop, made.get()) == 0) {
        return 0;
    }
    made.release();
    return 1;
}

// The record's note references take the numbers that the drop gave them and that their
// notes now carry (read from the `count` entries at `at`, before they go out again), so that
// a put-back of the record numbers them again without a clash.
void DragTakeNumbersBack(const CLocation& at, int count, CDataTransfer& record)
{
    CLine* from = at.line;
    int index = at.index;
    for (CLine* line = record.lineList->getFirst(); line != nullptr && from != nullptr && count > 0;
         line = record.lineList->getNextInFrame(line)) {
        for (int i = 0; i < line->getCharNum() && from != nullptr && count > 0; ++i, --count) {
            while (from != nullptr && index >= from->getCharNum()) {
                from = from->getNext();
                index = 0;
            }
            if (from == nullptr) {
                break;
            }
            const CCharSet* placed = from->getCharSet(index++);
            if (line->getCharSet(i)->isTypesetLink() != 0) {
                line->getCharSet(i)->code = placed->code;
            }
        }
    }
}

}  // namespace

CDataTransfer* CCmdEngine::getDragDropText()
{
    if (document == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CDataTransfer> record(new CDataTransfer());
    record->dragFlag = 1;
    if (caret.status == CCaret::kNoInput) {
        const CCharSet* entry = caret.line != nullptr ? caret.line->getCharSet(caret.column) : nullptr;
        const CFrame* frame = entry != nullptr && entry->isAnchorLink() ? entry->getFrame(document) : nullptr;
        if (frame == nullptr) {
            return nullptr;
        }
        record->kind = CDataTransfer::kInlineObject;
        record->movedFrameId = frame->m_nID;
        return record.release();
    }
    if (caret.status != CCaret::kSelection || caret.hasMarkingData() == 0) {
        return nullptr;
    }
    std::unique_ptr<CLineList> lines(new CLineList());
    if (caret.copy2LineList(lines.get()) == 0) {
        return nullptr;
    }
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNextInFrame(line)) {
        line->setStatus(CLine::kParaPosition, line->endsWithParagraphMark() ? 2 : 0);
    }
    record->kind = CDataTransfer::kCopiedText;
    record->lineList = lines.release();
    return record.release();
}

CDataTransfer* CCmdEngine::moveCharSet()
{
    std::unique_ptr<CDataTransfer> record(getDragDropText());
    if (record == nullptr) {
        return nullptr;
    }
    CLine* startLine = caret.line;
    int start = caret.column;
    CCharSetArray removed;
    CFrame* frame = nullptr;
    if (record->kind == CDataTransfer::kCopiedText) {
        CLine* endLine = nullptr;
        int end = 0;
        caret.orderedSelection(startLine, start, endLine, end);
        if (record->collectEntries(nullptr, removed) == 0) {
            return nullptr;
        }
    } else {
        frame = CTextProc::findObjectWithID(document, record->movedFrameId);
        if (frame == nullptr || removed.Add(*startLine->getCharSet(start)) == nullptr) {
            return nullptr;
        }
    }
    CCharPos at;
    if (!DragPositionOf(document, startLine, start, at)) {
        return nullptr;
    }
    if (frame != nullptr) {
        // The entry at the caret is the anchor, wherever the frame last saw it; the frame
        // lets go of it, later anchors of the line moving up with it.
        frame->m_pAnchorLine = startLine;
        frame->m_nAnchorPos = static_cast<uint16_t>(start);
        frame->skipAnchorNode();
    } else if (joined_paragraphs::CollectJoinedParagraphs(startLine, start, static_cast<int>(removed.count()),
                                                          record->joinedAtCut) == 0 ||
               CTextProc::deleteCharSet(document, startLine, start, static_cast<int>(removed.count()), nullptr) == 0) {
        return nullptr;
    }
    try {
        caret.settleAt(at);
    } catch (...) {
        // The layout was cut short: the material goes back, so that nothing is lost.
        CLocation back;
        if (at.getLocation(document, back) != 0 &&
            CTextProc::insertCharSetArray(document, back.line, back.index, &removed[0],
                                          static_cast<int>(removed.count()), nullptr) != 0) {
            if (frame != nullptr) {
                frame->m_pAnchorLine = back.line;
                frame->m_nAnchorPos = static_cast<uint16_t>(back.index);
            } else {
                joined_paragraphs::GiveBackJoinedParagraphs(back.line, record->joinedAtCut);
            }
        }
        throw;
    }
    caret.setCaretStatus(CCaret::kCaret);
    return record.release();
}

int CCmdEngine::pasteCharSet(CDataTransfer* record, int textFlag, int, CUndoDragDropPos* dragRecord)
{
    if (document == nullptr || record == nullptr || dropLine == nullptr || dropLine->getFrame() == nullptr ||
        dropPos < 0) {
        return 0;
    }
    CCharPos cut;
    DragPositionOf(document, caret.line, caret.column, cut);
    const int dropAt = std::min(dropPos, dropLine->getCharNum());
    CCharPos at;
    if (!DragPositionOf(document, dropLine, dropAt, at)) {
        return 0;
    }
    CCharSetArray entries;
    CFrame* frame = nullptr;
    if (textFlag != 0) {
        if (record->collectEntries(nullptr, entries) == 0) {
            return 0;
        }
    } else {
        frame = CTextProc::findObjectWithID(document, record->movedFrameId);
        if (frame == nullptr || entries.Add(CCharSet(frame->anchorId(), DropAttributeAt(dropLine, dropAt),
                                                     CCharSet::kAnchor, 0)) == nullptr) {
            return 0;
        }
    }
    // The record a move without one stores is made before anything moves.
    std::unique_ptr<CUndoDragDropPos> made;
    if (dragRecord == nullptr && AppStatic().noUndo == 0) {
        made.reset(new CUndoDragDropPos());
        if (made == nullptr) {
            return 0;
        }
        dragRecord = made.get();
    }
    CLocation end;
    if (CTextProc::insertCharSetArray(document, dropLine, dropAt, &entries[0], static_cast<int>(entries.count()),
                                      &end) == 0) {
        return 0;
    }
    if (frame != nullptr) {
        frame->m_pAnchorLine = end.line;
        frame->m_nAnchorPos = static_cast<uint16_t>(end.index - 1);
        end.line->setStatus(CLine::kAnchors, 1);
    } else {
        record->resetParaOfLinePos(document, dropLine, end.line);
        if (dragRecord != nullptr) {
            joined_paragraphs::GiveBackJoinedParagraphs(dropLine, dragRecord->joined);
        }
    }
    // Named before the layout, which may replace the lines.
    CCharPos after;
    DragPositionOf(document, end.line, end.index, after);
    // Taken out again, so that a drop cut short leaves the text as the cut left it.
    auto takeOut = [&] {
        CLocation back;
        if (at.getLocation(document, back) != 0) {
            if (frame != nullptr) {
                frame->m_pAnchorLine = back.line;
                frame->m_nAnchorPos = static_cast<uint16_t>(back.index);
                frame->skipAnchorNode();
            } else {
                DragTakeNumbersBack(back, static_cast<int>(entries.count()), *record);
                CTextProc::deleteCharSet(document, back.line, back.index, static_cast<int>(entries.count()), nullptr);
            }
            caret.settleAt(at);
        }
    };
    const uint8_t kind = textFlag != 0 ? CUndoDragDropPos::kTextMove : CUndoDragDropPos::kObjectMove;
    int recorded = 0;
    try {
        if (frame == nullptr) {
            // Moved references take the numbers of their new places, their notes with them.
            CTextProc::renumberNotesInTextOrder(document);
        }
        caret.settleAt(after);
        // The history may stop the engine while it takes the record, too.
        recorded = RecordDragMove(document, dragRecord, made, kind, at, after, AfterInsertion(cut, at, after),
                                  record->joinedAtCut);
    } catch (...) {
        takeOut();
        throw;
    }
    if (recorded == 0) {
        takeOut();
        return 0;
    }
    if (textFlag != 0) {
        caret.selectFrom(at);
    } else {
        CLocation anchor;
        if (at.getLocation(document, anchor) != 0) {
            caret.update(anchor.line, anchor.index, CCaret::kNoInput, 0, 0);
        }
    }
    return 1;
}

namespace {

// The dropped object, under the caret's anchor, becomes the frame selection. Once its line is
// laid out a table found cut over pages leaves it again; the history is then emptied, which
// a replay of the move from the history itself leaves alone.
void SelectDroppedObject(CCmdEngine& engine)
{
    FennikDoc* doc = engine.document;
    if (engine.selFrames == nullptr) {
        return;
    }
    engine.selFrames->removeAll(0);
    const CLine* line = engine.caret.line;
    const CCharSet* entry = line != nullptr ? line->getCharSet(engine.caret.column) : nullptr;
    CFrame* frame = entry != nullptr && entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
    if (frame == nullptr) {
        return;
    }
    if (line->getStatus(CLine::kPositionsValid) == 0) {
        engine.caret.setCaretStatus(CCaret::kNone);
        return;
    }
    if (engine.selFrames->insertAtTail(frame) == 0) {
        return;
    }
    if (engine.deselectAnchoredTableFromSEL() != 0 && AppStatic().noUndo == 0 && engine.dragDropReplay == 0) {
        doc->undoEngine.resetUndoData();
    }
    CTextProc::invalidateFrame(doc, frame);
}

}  // namespace

int CCmdEngine::procDragDrop(TqDC* dc, uint32_t, int textFlag, CUndoDragDropPos* dragRecord)
{
    if (document == nullptr || (dropCaretShown == 0 && dragDropReplay == 0)) {
        return 0;
    }
    hideDragDropCaret(dc);
    struct ClearDrop {
        CCmdEngine& engine;
        ~ClearDrop()
        {
            engine.dropLine = nullptr;
            engine.dropPos = 0;
            engine.dropBidiPos = -1;
        }
    } clearDrop{*this};
    if (dropBidiPos >= 0) {
        dropPos = dropBidiPos;
    }
    if (dropLine == nullptr || dropLine->getFrame() == nullptr || dropPos < 0 || dropPos > dropLine->getCharNum() ||
        caret.canDragMarkData() == 0) {
        return 0;
    }
    CLine* startLine = caret.line;
    int start = caret.column;
    if (textFlag != 0) {
        CLine* endLine = nullptr;
        int end = 0;
        caret.orderedSelection(startLine, start, endLine, end);
        const bool intoNotes = dropLine->m_nNoteNum != 0 || dropLine->getFrame()->m_nType != CFrame::kBasic;
        if ((intoNotes && HoldsNoteReference(startLine, start, endLine, end)) ||
            isAvialableDragDrop(startLine, endLine, start, end, dropLine, dropPos, 0) == 0) {
            // Nothing moves: the caret goes where the pen let go.
            caret.update(dropLine, dropPos, CCaret::kCaret, 0, 0);
            checkCaretPosition(caret.line, caret.column, 0, 0);
            return 0;
        }
    } else {
        const CCharSet* entry = startLine != nullptr ? startLine->getCharSet(start) : nullptr;
        const CFrame* frame = entry != nullptr && entry->isAnchorLink() ? entry->getFrame(document) : nullptr;
        if (frame == nullptr || (dropLine == startLine && (dropPos == start || dropPos == start + 1)) ||
            LiesInFrame(dropLine, frame)) {
            return 0;
        }
    }
    CLocation drop;
    drop.setLocation(dropLine, dropPos, -1);
    CTextProc::getValidPosForPaste(&drop);
    CCharPos target;
    CCharPos cutStart;
    CCharPos cutEnd;
    if (!DragPositionOf(document, drop.line, drop.index, target) ||
        !DragPositionOf(document, startLine, start, cutStart)) {
        return 0;
    }
    if (textFlag != 0) {
        CLine* from = nullptr;
        CLine* to = nullptr;
        int fromIndex = 0;
        int toIndex = 0;
        caret.orderedSelection(from, fromIndex, to, toIndex);
        if (!DragPositionOf(document, to, toIndex, cutEnd)) {
            return 0;
        }
    } else {
        cutEnd = cutStart;
        ++cutEnd.paraColumn;
    }
    std::unique_ptr<CDataTransfer> record(moveCharSet());
    if (record == nullptr) {
        return 0;
    }
    // A drop that cannot land puts the cut material back where it was; the document is then
    // as before and the history still fits it.
    CUndoDragDropPos scratch;
    scratch.joined.assign(record->joinedAtCut);
    auto putBack = [&] {
        CLocation back;
        if (cutStart.getLocation(document, back) != 0) {
            dropLine = back.line;
            dropPos = back.index;
            pasteCharSet(record.get(), textFlag, 0, &scratch);
        }
    };
    CLocation landing;
    int pasted = 0;
    try {
        if (AfterRemoval(target, cutStart, cutEnd).getLocation(document, landing) != 0) {
            dropLine = landing.line;
            dropPos = landing.index;
            pasted = pasteCharSet(record.get(), textFlag, 0, dragRecord);
        }
    } catch (...) {
        putBack();
        throw;
    }
    if (pasted == 0) {
        putBack();
        return 0;
    }
    if (textFlag == 0) {
        SelectDroppedObject(*this);
    }
    document->setModifiedFlag(1);
    return 1;
}
