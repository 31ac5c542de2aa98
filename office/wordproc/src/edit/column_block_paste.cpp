// A column block pasted under a column: each copied row goes into the next target line at
// the place under the caret's x, what is left over becomes paragraphs of its own.
#include "column_block_paste.h"

#include <memory>
#include <vector>

#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "../document/text_codes.h"
#include "paste_notes.h"

namespace {

// One row's entries without its line end.
std::vector<CCharSet> ColumnRowEntries(const CLine* row)
{
    std::vector<CCharSet> entries;
    for (int i = 0; i < row->getCharNum(); ++i) {
        entries.push_back(*row->getCharSet(i));
    }
    if (!entries.empty() && entries.back().isCROrSoftEnterLink()) {
        entries.pop_back();
    }
    return entries;
}

// A piece that went in: where it starts and ends, and how many entries it holds.
struct ColumnPiece {
    CCharPos start;
    CCharPos end;
    int count = 0;
    bool ended = false;            // the end could be named
    bool opensParagraphs = false;  // the rows left over, each behind a paragraph mark
};

// The entries put in at (line, index), noted in `done`, and in body text (`notes` given)
// the notes of their references. 1 when they went in, 0 when there was nothing to put, -1
// when they could not go in (nothing changed).
int PutColumnPiece(FennikDoc* doc, CLine* line, int index, const std::vector<CCharSet>& entries, CDataTransfer* notes,
                   std::vector<ColumnPiece>& done)
{
    if (entries.empty()) {
        return 0;
    }
    ColumnPiece piece;
    piece.count = static_cast<int>(entries.size());
    if (piece.start.setCharPos(doc, line->getFrame(), line, index) == 0) {
        return -1;
    }
    CLocation end;
    if (CTextProc::insertCharSetArray(doc, line, index, entries.data(), piece.count, &end) == 0) {
        return -1;
    }
    if (notes != nullptr && !PasteNotesOfEntries(doc, line, index, entries.data(), piece.count, notes)) {
        TakeOutEntriesWithNotes(doc, line, index, piece.count);
        return -1;
    }
    piece.ended = piece.end.setCharPos(doc, end.line->getFrame(), end.line, end.index) != 0;
    done.push_back(piece);
    return 1;
}

// The pieces taken out again, last first, so that the earlier ones' places still hold.
void TakeColumnPiecesOut(FennikDoc* doc, const std::vector<ColumnPiece>& done)
{
    for (auto piece = done.rbegin(); piece != done.rend(); ++piece) {
        CLocation at;
        if (piece->start.getLocation(doc, at) != 0) {
            TakeOutEntriesWithNotes(doc, at.line, at.index, piece->count);
        }
    }
}

// One undo step (2007) a piece, stored once the whole block is in, from records made before
// anything moved; when a record cannot be stored or a piece's end was not named the history
// is cleared.
void RecordColumnPieces(FennikDoc* doc, const std::vector<ColumnPiece>& done,
                        std::vector<std::unique_ptr<CUndoEraseMark>>& records)
{
    if (AppStatic().noUndo != 0) {
        return;
    }
    CUndoEngine& undo = doc->undoEngine;
    for (size_t i = 0; i < done.size(); ++i) {
        CUndoEraseMark* record = records[i].get();
        if (!done[i].ended) {
            undo.resetUndoData();
            return;
        }
        record->start = done[i].start;
        record->end = done[i].end;
        if (undo.storeUndoData(kUndoPasteText, record) == 0) {
            undo.resetUndoData();
            return;
        }
        records[i].release();
    }
}

// The rows put in line by line under the column, those left over as paragraphs; false when
// a piece could not go in (the pieces put in so far in `done`).
bool PutColumnRows(FennikDoc* doc, CLine* line, int index, int32_t x, CDataTransfer* notes,
                   const std::vector<std::vector<CCharSet>>& pieces, const CCharSet& mark,
                   std::vector<ColumnPiece>& done)
{
    const bool body = notes != nullptr;
    CCaret& caret = doc->cmdEngine.caret;
    CLine* target = line;
    size_t k = 0;
    for (; k < pieces.size() && target != nullptr; ++k) {
        if (body && target->m_nNoteNum != 0) {
            break;
        }
        CLine* next = target->getNext();
        if (target->getCharNum() > 0) {
            const int at = target == line ? index : caret.getColPosInLine(target, x);
            if (PutColumnPiece(doc, target, at, pieces[k], notes, done) < 0) {
                return false;
            }
        }
        target = next;
    }
    if (k < pieces.size()) {
        // Whole paragraphs: before the note line that stopped the rows, else at the end.
        CLine* before = target;
        CLine* last = before != nullptr ? before->getPrev() : CTextProc::getLastLineOfFrame(line->getFrame());
        for (CLine* l = last; before == nullptr && l != nullptr && l->getNext() != nullptr; l = l->getNext()) {
            last = l->getNext();
        }
        std::vector<CCharSet> rest;
        for (; k < pieces.size(); ++k) {
            rest.push_back(mark);
            rest.insert(rest.end(), pieces[k].begin(), pieces[k].end());
        }
        const int at = last != nullptr && last->getCharNum() > 0 && last->getLastLink()->isCROrSoftEnterLink()
                           ? last->getCharNum() - 1
                           : (last != nullptr ? last->getCharNum() : 0);
        if (last != nullptr) {
            const int put = PutColumnPiece(doc, last, at, rest, notes, done);
            if (put < 0) {
                return false;
            }
            if (put > 0) {
                done.back().opensParagraphs = true;
            }
        }
    }
    return true;
}

}  // namespace

int CCaret::getColPosInLine(CLine* at, int32_t x)
{
    CLocation place;
    return getLocationInLine(at, x, place, 0) != 0 ? place.index : 0;
}

int PasteColumnBlock(FennikDoc* doc, CDataTransfer* record, CLine* line, int index)
{
    CCaret& caret = doc->cmdEngine.caret;
    CLineList* rows = record->lineList;
    if (rows == nullptr || rows->isEmpty() || line == nullptr) {
        return 0;
    }
    const int32_t x = CTextProc::getCharPos(doc, line, index);
    const bool body = line->getFrame() != nullptr && line->getFrame()->m_nType == CFrame::kBasic;
    // Every row's entries are taken before the text changes.
    std::vector<std::vector<CCharSet>> pieces;
    for (CLine* row = rows->getFirst(); row != nullptr; row = rows->getNextInFrame(row)) {
        pieces.push_back(ColumnRowEntries(row));
    }
    const CCharSet mark(text_codes::kParagraphMark, line->getLastLink() != nullptr ? line->getLastLink()->attrId : 0,
                        CCharSet::kText, 0);
    // A record for every piece there can be, made before anything moves.
    std::vector<std::unique_ptr<CUndoEraseMark>> records;
    for (size_t i = 0; AppStatic().noUndo == 0 && i < pieces.size(); ++i) {
        records.emplace_back(new CUndoEraseMark());
        if (records.back() == nullptr) {
            return 0;
        }
    }
    // The block goes in whole or not at all: a piece that cannot go in takes the earlier
    // ones out again, so that no row is lost behind a paste reported as done.
    std::vector<ColumnPiece> done;
    bool failed = false;
    try {
        failed = !PutColumnRows(doc, line, index, x, body ? record : nullptr, pieces, mark, done);
    } catch (...) {
        TakeColumnPiecesOut(doc, done);
        throw;
    }
    if (failed || done.empty()) {
        TakeColumnPiecesOut(doc, done);
        return 0;
    }
    // The caret goes to the first row: behind the mark that opens it when the rows all
    // became paragraphs of their own.
    CCharPos caretAt = done.front().start;
    if (done.front().opensParagraphs) {
        ++caretAt.paraIndex;
        caretAt.paraColumn = 0;
    }
    CStack& history = doc->undoEngine.undoStack;
    const int recordsBefore = history.count();
    try {
        caret.settleAt(caretAt);
        RecordColumnPieces(doc, done, records);
    } catch (...) {
        // Cut short by the engine's stop: the pieces are taken out again and the steps
        // this paste stored leave the history.
        while (history.count() > recordsBefore) {
            history.pop(true);
        }
        TakeColumnPiecesOut(doc, done);
        CLocation back;
        if (done.front().start.getLocation(doc, back) != 0) {
            caret.update(back.line, back.index, CCaret::kCaret, 0, 0);
        }
        throw;
    }
    return 1;
}
