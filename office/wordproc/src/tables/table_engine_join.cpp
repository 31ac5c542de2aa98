// Joining the pieces of a table cut across pages back into its first piece before a
// structural command; the layout cuts it again where the pages end.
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
#include "table_engine_ops.h"

namespace {

bool IsContinuedPart(const CBCell* cell)
{
    return cell->m_nSplitIndex == CBCell::kMiddlePart || cell->m_nSplitIndex == CBCell::kLastPart;
}

}  // namespace

void CTableEngine::pointAtFirstParts(CBTable* first, CBTable* last)
{
    CBTable* piece = getNextTable(first);
    for (int n = 0; piece != nullptr && n < kMaxPieces; piece = getNextTable(piece), ++n) {
        CCellList* row = piece->getFirstCellList();
        for (CBCell* cell = row != nullptr ? row->getFirstCell() : nullptr; cell != nullptr; cell = cell->m_pNext) {
            CBCell* start = IsContinuedPart(cell) ? getStartSplitCell(cell) : nullptr;
            if (start != nullptr && start != cell) {
                movePointersToPart(cell, start);
            }
        }
        if (piece == last) {
            break;
        }
    }
}

void CTableEngine::movePointersToPart(const CBCell* removed, CBCell* kept)
{
    CBCell** pointers[] = {&resizeCell, &resizeAnchorCell, &markStartCell, &markEndCell};
    for (CBCell** p : pointers) {
        if (*p == removed) {
            *p = kept;
        }
    }
    forgetCell(removed);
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
    // The parts folded into their first parts go: nothing of the engine may point at them.
    pointAtFirstParts(first, last);
    CTableProc::mergeTable(doc, first, last);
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
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c != nullptr && c->isAnchorLink() && c->code == frame->anchorId()) {
                CTextProc::deleteAnchorLink(doc, line, i);
                break;
            }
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
