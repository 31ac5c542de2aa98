// Text pasted into the document: the place it goes, plain text in chunks, and the
// engine's own clipboard record of running text.
#include <memory>

#include "wordproc/app_static.h"
#include "wordproc/char_set.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/text_att.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "../document/text_codes.h"
#include "column_block_paste.h"
#include "erased_frames.h"
#include "pasted_frames.h"
#include "paste_notes.h"

namespace {

constexpr int kChunkUnits = 161;
constexpr int kChunkColumns = 159;

// One undo step from `start` to `end` over what was pasted; without it the history is
// cleared, so that no step undoes a state that is gone.
void RecordPaste(FennikDoc* doc, const CCharPos& start, const CCharPos& end)
{
    CUndoEngine& undo = doc->undoEngine;
    if (AppStatic().noUndo != 0) {
        return;
    }
    std::unique_ptr<CUndoEraseMark> record(new CUndoEraseMark());
    if (record == nullptr || !end.isValid()) {
        undo.resetUndoData();
        return;
    }
    record->start = start;
    record->end = end;
    if (undo.storeUndoData(kUndoPasteText, record.get()) != 0) {
        record.release();
    } else {
        undo.resetUndoData();
    }
}

// The writers keep the text of frames not so marked as they read it.
void MarkCaretFrameModified(const CCaret& caret)
{
    if (CFrame* frame = caret.line != nullptr ? caret.line->getFrame() : nullptr; frame != nullptr) {
        frame->setModifiedText(1);
    }
}

// A caret in the text (not a frame selection) standing in a table cell's text.
bool CaretInACellText(const CCaret& caret)
{
    if (caret.status == CCaret::kNone || caret.status == CCaret::kNoInput || caret.line == nullptr) {
        return false;
    }
    const CFrame* frame = caret.line->getFrame();
    return frame != nullptr && frame->m_nType == CFrame::kCell;
}

// A caret kept in the text under a selected frame becomes a plain caret there, so that a
// paste lands at it.
void BackToTheCaretUnderTheFrame(CCmdEngine& engine)
{
    CCaret& caret = engine.caret;
    engine.setTextMode(0);
    caret.update(caret.line, caret.column, CCaret::kCaret, 0, 0);
}

// Whether the frame's anchor entry stands before `start` in the same text.
bool AnchoredBefore(FennikDoc* doc, const CFrame* frame, const CCharPos& start)
{
    CLine* line = frame->m_pAnchorLine;
    CCharPos at;
    if (line == nullptr || at.setCharPos(doc, line->getFrame(), line, frame->m_nAnchorPos) == 0 ||
        at.frameId != start.frameId || at.noteId != start.noteId) {
        return false;
    }
    return at.paraIndex < start.paraIndex || (at.paraIndex == start.paraIndex && at.paraColumn < start.paraColumn);
}

// A paste stopped after its text went in, taken out again. The layout may have moved a
// wrapping frame's anchor out of the pasted run, up to its frame's first line: the run is
// shorter by those, and each such anchor goes on its own, so that no character of the text
// after the run goes in its place.
void TakeOutStoppedPaste(FennikDoc* doc, const CCharPos& start, const CCharSetArray& entries)
{
    auto copyOf = [&](int i) -> CFrame* {
        const CCharSet* c = entries.getCharSet(i);
        return c->isAnchorLink() ? doc->frameList.getFrame(c->code) : nullptr;
    };
    int run = static_cast<int>(entries.count());
    for (int i = 0; i < entries.n(); ++i) {
        if (CFrame* copy = copyOf(i); copy != nullptr && AnchoredBefore(doc, copy, start)) {
            --run;
        }
    }
    CLocation back;
    if (start.getLocation(doc, back) == 0) {
        return;
    }
    TakeOutEntriesWithNotes(doc, back.line, back.index, run);
    // What is left of the copies stands before the run.
    int movedOnStartLine = 0;
    for (int i = 0; i < entries.n(); ++i) {
        if (CFrame* copy = copyOf(i); copy != nullptr && copy->m_pAnchorLine != nullptr) {
            movedOnStartLine += copy->m_pAnchorLine == back.line && copy->m_nAnchorPos < back.index ? 1 : 0;
            ErasedFrames::deleteUnrecorded(doc, copy->m_pAnchorLine, copy->m_nAnchorPos, 1);
        }
    }
    doc->cmdEngine.caret.update(back.line, back.index - movedOnStartLine, CCaret::kCaret, 0, 0);
}

// Marked cells take a text paste in place of their texts: they are cleared and the caret
// goes to the start of the first one. -1 when no cells are marked; 0 when a marked cell is
// locked or the clearing fails.
int PlaceOverMarkedCells(FennikDoc& doc)
{
    CTableEngine& tables = doc.tableEngine;
    CCmdEngine& engine = doc.cmdEngine;
    if (tables.cellMarkState != 1) {
        return -1;
    }
    const CFrameSet* firstRow = tables.markFrameSets.count() > 0 ? tables.markFrameSets.at(0) : nullptr;
    CFrame* first = firstRow != nullptr ? firstRow->getFirstFrame() : nullptr;
    if (tables.isCellLockOfMarking() != 0 || engine.processOnEditClear(nullptr, 0) == 0) {
        return 0;
    }
    if (first != nullptr && first->getFirstLine() != nullptr) {
        engine.clearAllStatus();
        engine.setTextMode(0);
        engine.caret.update(first->getFirstLine(), 0, CCaret::kCaret, 1, 0);
    }
    return 1;
}

// Without a caret outside the slide editor, the engine's own text goes to the anchor of the
// selected frame, or to the caret brought back when nothing is selected. 0 when neither
// gives a caret.
int CaretForNativeText(CCmdEngine& engine)
{
    CCaret& caret = engine.caret;
    CFrame* selected = engine.selFrames != nullptr ? engine.selFrames->getFirstFrame() : nullptr;
    if (selected != nullptr) {
        CLine* anchor = selected->m_pAnchorLine;
        if (anchor == nullptr) {
            return 0;
        }
        engine.selFrames->removeAll(0);
        engine.setTextMode(0);
        caret.update(anchor, selected->m_nAnchorPos, CCaret::kCaret, 1, 0);
        return 1;
    }
    engine.setTextMode(1);
    return caret.status == CCaret::kCaret ? 1 : 0;
}

// The place a text paste goes (marked cells, a marked range deleted, the caret under a
// selected frame, a box made on a slide); `native` for the engine's own text. 1 when the
// caret then stands where the text goes in, or 0.
int FindTextPastePlace(FennikDoc& doc, bool native, int& created)
{
    created = 0;
    if (const int cells = PlaceOverMarkedCells(doc); cells >= 0) {
        return cells;
    }
    CCaret& caret = doc.cmdEngine.caret;
    switch (caret.status) {
        case CCaret::kNone:
            if (doc.isSlideDoc()) {
                created = doc.createPasteTextFrame();
                return created;
            }
            return native ? CaretForNativeText(doc.cmdEngine) : 1;
        case CCaret::kSelection: return caret.hasMarkingData() == 0 || caret.deleteMarkData(1) != 0 ? 1 : 0;
        case CCaret::kNoInput:
            if (doc.cmdEngine.selFrames != nullptr && native) {
                doc.cmdEngine.selFrames->removeAll(0);
            }
            BackToTheCaretUnderTheFrame(doc.cmdEngine);
            return 1;
        default: return 1;
    }
}

}  // namespace

int FennikDoc::validatePasteText(int& created) { return FindTextPastePlace(*this, false, created); }

void FennikDoc::doPasteText(const uint16_t* text, int n)
{
    if (text == nullptr || n <= 0) {
        return;
    }
    uint16_t chunk[kChunkUnits];
    int units = 0;
    int columns = 0;
    for (int i = 0; i < n; ++i) {
        const uint16_t code = text[i];
        if (code != text_codes::kCarriageReturn) {
            chunk[units++] = code;
            columns += code > 255 && code != text_codes::kTab && i + 1 < n ? 2 : 1;
        }
        const bool ends = i + 1 == n;
        if (units > 0 &&
            (columns > kChunkColumns || code == text_codes::kParagraphMark || ends || units == kChunkUnits)) {
            cmdEngine.doInsertString(chunk, units, 1, 1, 0, 0);
            units = 0;
            columns = 0;
        }
    }
    if (cmdEngine.caret.status == CCaret::kCaret) {
        cmdEngine.checkCaretPosition(cmdEngine.caret.line, cmdEngine.caret.column, 0, 0);
    }
}

int FennikDoc::doPasteNativeData(void* painter)
{
    CDataTransfer* clipboard = AppStatic().clipboard.get();
    if (clipboard == nullptr) {
        return 0;
    }
    if (clipboard->kind == CDataTransfer::kCopiedCells && tableEngine.cellMarkState == 1) {
        // The table engine copies the cells it lays over the marked ones, so the clipboard's
        // own table serves.
        return tableEngine.isCellLockOfMarking() == 0 ? pasteTable(clipboard, nullptr) : 0;
    }
    if (clipboard->kind == CDataTransfer::kCopiedCells && CaretInACellText(cmdEngine.caret)) {
        // Cells are not pasted as a table inside a cell.
        return 0;
    }
    CDataTransfer working;
    if (working.setData(*clipboard) == 0) {
        return 0;
    }
    // Detached however the paste ends, so that the copy frees nothing the clipboard owns.
    struct Detach {
        CDataTransfer& record;
        ~Detach() { record.setProtectRefData(); }
    } detach{working};
    if (working.kind == CDataTransfer::kCopiedText || working.kind == CDataTransfer::kTextLines) {
        return pasteText(painter, &working);
    }
    // Copied cells without marked cells to land on paste as a table of their own.
    return working.kind == CDataTransfer::kCopiedFrames || working.kind == CDataTransfer::kCopiedCells
               ? pasteFrame(painter, &working, nullptr)
               : 0;
}

int FennikDoc::pasteText(void*, CDataTransfer* record)
{
    CCaret& caret = cmdEngine.caret;
    // Fields are not given ids in this document yet: such a record is refused rather than
    // pasted with entries that name no field.
    if (record == nullptr || record->lineList == nullptr || record->fieldHolder != nullptr) {
        return 0;
    }
    CCharSetArray entries;
    if (record->collectEntries(this, entries) == 0) {
        return 0;
    }
    // The anchored frames are copied for this paste, their entries naming the copies.
    ErasedFrames* made = nullptr;
    if (record->kind != CDataTransfer::kTextLines && CopyPastedFrames(this, record, entries, made) == 0) {
        return 0;
    }
    std::unique_ptr<ErasedFrames> copies(made);
    if (record->kind == CDataTransfer::kTextLines && record->frameList != nullptr && !record->frameList->isEmpty()) {
        return 0;
    }
    int created = 0;
    if (FindTextPastePlace(*this, true, created) == 0) {
        return 0;
    }
    if (caret.status != CCaret::kCaret && caret.status != CCaret::kSelection) {
        return 0;
    }
    caret.hide();
    CLine* line = caret.line;
    const int at = caret.realColumn >= 0 ? caret.realColumn : caret.column;
    CFrame* frame = line != nullptr ? line->getFrame() : nullptr;
    CCharPos start;
    if (frame == nullptr || start.setCharPos(this, frame, line, at) == 0) {
        caret.show();
        return 0;
    }
    if (record->kind == CDataTransfer::kTextLines) {
        record->resetTextInfoOfLines(this, record->lineList, nullptr);
        for (CLineList* notes : {record->footnoteLines, record->endnoteLines}) {
            if (notes != nullptr) {
                record->resetTextInfoOfLines(this, notes, nullptr);
            }
        }
        const int pasted = PasteColumnBlock(this, record, line, at);
        if (pasted != 0) {
            MarkCaretFrameModified(caret);
        }
        caret.show();
        return pasted;
    }
    CLocation end;
    if (CTextProc::insertCharSetArray(this, line, at, &entries[0], static_cast<int>(entries.count()), &end) == 0) {
        caret.show();
        return 0;
    }
    // From here the text stands: a paste cut short by the engine's stop, in its notes, its
    // frames or its layout, is taken out again, so that it is not reported as failed while it
    // stands. Frames already put back go with their entries; the rest with `copies`.
    try {
        // In body text the notes of pasted references come in with them.
        if (frame->m_nType == CFrame::kBasic && line->m_nNoteNum == 0) {
            for (CLineList* notes : {record->footnoteLines, record->endnoteLines}) {
                if (notes != nullptr) {
                    record->resetTextInfoOfLines(this, notes, nullptr);
                }
            }
            if (!PasteNotesOfEntries(this, line, at, &entries[0], static_cast<int>(entries.count()), record)) {
                TakeOutEntriesWithNotes(this, line, at, static_cast<int>(entries.count()));
                caret.show();
                return 0;
            }
        }
        record->resetParaOfLinePos(this, line, end.line);
        if (copies != nullptr) {
            for (CFrame* f = copies->frames->getFirst(); f != nullptr; f = copies->frames->getNext(f)) {
                f->m_pPage = line->getPage();
            }
            copies->putBack(this, line, at, static_cast<int>(entries.count()));
        }
        // Named before the layout, which may replace the lines.
        CCharPos after;
        after.setCharPos(this, end.line->getFrame(), end.line, end.index);
        caret.settleAt(this, end.line, end.index);
        // A box made for the text undoes with it.
        if (created == 0) {
            RecordPaste(this, start, after);
        }
    } catch (...) {
        TakeOutStoppedPaste(this, start, entries);
        throw;
    }
    if (created != 0) {
        adjustCreatePasteTextFramePos();
    }
    MarkCaretFrameModified(caret);
    caret.show();
    return 1;
}
