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

// A piece put in at (line, index) and recorded as one undo step (2007); without the record
// the history is cleared. 0 when nothing went in.
int PutColumnPiece(FennikDoc* doc, CLine* line, int index, const std::vector<CCharSet>& entries, CCharPos& start)
{
    if (entries.empty() || start.setCharPos(doc, line->getFrame(), line, index) == 0) {
        return 0;
    }
    std::unique_ptr<CUndoEraseMark> record(AppStatic().noUndo == 0 ? new CUndoEraseMark() : nullptr);
    CLocation end;
    if (CTextProc::insertCharSetArray(doc, line, index, entries.data(), static_cast<int>(entries.size()), &end) == 0) {
        return 0;
    }
    if (AppStatic().noUndo != 0) {
        return 1;
    }
    CUndoEngine& undo = doc->undoEngine;
    if (record == nullptr || record->end.setCharPos(doc, end.line->getFrame(), end.line, end.index) == 0) {
        undo.resetUndoData();
        return 1;
    }
    record->start = start;
    if (undo.storeUndoData(kUndoPasteText, record.get()) != 0) {
        record.release();
    } else {
        undo.resetUndoData();
    }
    return 1;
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
    CCharPos first;
    bool any = false;
    CLine* target = line;
    size_t k = 0;
    for (; k < pieces.size() && target != nullptr; ++k) {
        if (body && target->m_nNoteNum != 0) {
            break;
        }
        CLine* next = target->getNext();
        if (target->getCharNum() > 0) {
            CCharPos start;
            const int at = target == line ? index : caret.getColPosInLine(target, x);
            if (PutColumnPiece(doc, target, at, pieces[k], start) != 0 && !any) {
                first = start;
                any = true;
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
        CCharPos start;
        const int at = last != nullptr && last->getCharNum() > 0 && last->getLastLink()->isCROrSoftEnterLink()
                           ? last->getCharNum() - 1
                           : (last != nullptr ? last->getCharNum() : 0);
        if (last != nullptr && PutColumnPiece(doc, last, at, rest, start) != 0 && !any) {
            ++start.paraIndex;
            start.paraColumn = 0;
            first = start;
            any = true;
        }
    }
    if (!any) {
        return 0;
    }
    caret.settleAt(first);
    return 1;
}
