// Joining the pieces of a table cut across pages back into its first piece before a
// structural command, through the layout's own join; the layout cuts it again where the
// pages end.
#include <algorithm>
#include <vector>

#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"
#include "piece_rows.h"
#include "table_engine_ops.h"

void CTableEngine::caretLeavesCell(const CBCell* leaving, CBCell* into, bool linesMoved)
{
    CCaret* caret = getCaret();
    if (caret == nullptr || leaving->m_pFrame == nullptr || into->m_pFrame == nullptr ||
        caret->frame != leaving->m_pFrame) {
        return;
    }
    if (linesMoved) {
        caret->setFrame(into->m_pFrame);  // its line goes on in the other cell
        return;
    }
    caret->update(into->m_pFrame->getFirstLine(), 0, table_ops::kKeepCaretStatus, 0, 0);
}

void CTableEngine::movePointersToPart(const CBCell* removed, CBCell* kept)
{
    CBCell** pointers[] = {&resizeCell, &resizeAnchorCell, &markStartCell, &markEndCell};
    for (CBCell** p : pointers) {
        if (*p == removed) {
            *p = kept;
        }
    }
    // The caret's lines go on in the kept part: its frame follows them before forgetting the
    // part takes a caret still in it off (as it must when nothing is kept).
    CCaret* caret = getCaret();
    if (kept != nullptr && caret != nullptr && caret->frame != nullptr && caret->frame == removed->m_pFrame) {
        caret->setFrame(kept->m_pFrame);
    }
    forgetCell(removed);
    for (uint32_t i = 0; i < markFrameSets.size(); ++i) {
        CFrameSet* set = markFrameSets.at(i);
        for (CElement* e = set->getFirst(); e != nullptr;) {
            CElement* next = set->getNext(e);
            if (e->frame == removed->m_pFrame) {
                set->unlink(e);
                delete e;
            }
            e = next;
        }
    }
}

void CTableEngine::mergeTableForEvent(CBTable* first, CBTable* last)
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr || first == nullptr || first->m_pFrame == nullptr) {
        return;
    }
    if (last == nullptr) {
        last = getLastTable(first);
    }
    if (last == nullptr || last == first || last->m_nTableID != first->m_nTableID) {
        return;
    }
    if (cellMarkState != 0) {
        updateCellMarkingForMergeTable();
    }
    arrangeCells.clear();
    std::vector<CBCell*> folded;
    table_pieces::JoinPieces(doc, first, last, &folded);
    for (CBCell* cell : folded) {
        queueArrangeCell(cell);
    }
    curTable = first;
    curTableId = first->m_nTableID;
    if (getNextTable(first) == nullptr) {
        table_ops::ForEachCell(first, [](CBCell* cell) { cell->m_nSplitIndex = CBCell::kWhole; });
    }
    updateLogicalRowColPos(1);
    markFirstTable = markLastTable = first;  // the later pieces are gone
    if (cellMarkState != 0) {
        updateMarkingRectForMergeTable();
    }
}

void CTableEngine::removePieceFrame(CBTable* piece)
{
    FennikDoc* doc = getDocument();
    CFrame* frame = piece->m_pFrame;
    CLine* line = frame->m_pAnchorLine;
    if (line != nullptr) {
        const int at = table_ops::AnchorIndexOf(frame);
        if (at >= 0) {
            CTextProc::deleteAnchorLink(doc, line, at);
        }
        if (line->getCharNum() == 0) {
            CTextProc::deleteEmptyLine(line, &doc->cmdEngine.caret, 0);
        }
    } else if (frame->m_pFrameList != nullptr) {
        frame->m_pFrameList->unLink(frame);
    }
    if (curTable == piece) {
        curTable = nullptr;
    }
    delete frame;
}
