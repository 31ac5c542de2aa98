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

// The part of the same cell standing in the table above the moved rows.
CBCell* EarlierPart(CBTable* table, const CBCell* part, const CCellList* movedFrom)
{
    CBCell* found = nullptr;
    for (CCellList* row = table->getFirstCellList(); row != nullptr && row != movedFrom; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell != part && cell->originId() == part->originId() && cell->isSplitCell()) {
                found = cell;
            }
        }
    }
    return found;
}

}  // namespace

void CTableEngine::foldContinuedParts(CBTable* table, CCellList* movedRow)
{
    std::vector<CBCell*> folded;
    for (CBCell* cell = movedRow->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        if (IsContinuedPart(cell)) {
            folded.push_back(cell);
        }
    }
    for (CBCell* part : folded) {
        CBCell* first = EarlierPart(table, part, movedRow);
        if (first == nullptr || first->m_pFrame == nullptr || part->m_pFrame == nullptr) {
            continue;
        }
        CLineList* lines = part->m_pFrame->getLineList();
        CLineList* into = first->m_pFrame->lineList();
        if (lines != nullptr && into != nullptr) {
            into->insertAtTail(lines);
        }
        caretLeavesCell(part, first, lines != nullptr && into != nullptr);
        first->setBottom(first->bottom() + table_ops::HeightOf(part));
        first->m_nSplitIndex = part->m_nSplitIndex == CBCell::kMiddlePart ? CBCell::kFirstPart : CBCell::kWhole;
        movePointersToPart(part, first);
        queueArrangeCell(first);
        table_ops::FreeCell(part);
    }
}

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
    CCaret* caret = getCaret();
    const int caretStatus = caret != nullptr ? caret->status : static_cast<int>(CCaret::kNone);
    CFrame* frame = first->m_pFrame;
    for (int n = 0; n < kMaxPieces; ++n) {
        CBTable* piece = getNextTable(first);
        if (piece == nullptr || piece->m_pFrame == nullptr) {
            break;
        }
        const bool lastOne = piece == last;
        CCellList* moved = piece->getFirstCellList();
        if (moved != nullptr) {
            const int32_t dx = frame->m_rcFrame.left - piece->m_pFrame->m_rcFrame.left;
            const int32_t dy = frame->m_rcFrame.bottom - moved->getMostTopPos();
            const int32_t height = piece->m_pFrame->m_rcFrame.bottom - moved->getMostTopPos();
            CTableProc::readjustCellListsPos(doc, frame->m_pPage, moved, dx, dy);
            piece->m_pFirstRow = nullptr;
            for (CCellList* row = moved; row != nullptr;) {
                CCellList* next = row->getNext();
                row->m_pPrev = row->m_pNext = nullptr;
                first->addCellList(row);
                row = next;
            }
            frame->m_rcFrame.bottom += height;
            foldContinuedParts(first, moved);
        }
        removePieceFrame(piece);
        if (lastOne) {
            break;
        }
    }
    curTable = first;
    curTableId = first->m_nTableID;
    if (getNextTable(first) == nullptr) {
        table_ops::ForEachCell(first, [](CBCell* cell) { cell->m_nSplitIndex = CBCell::kWhole; });
    }
    // Taking the pieces' anchors out of the text can turn the caret off; where it still has
    // a line it shows as it did.
    if (caret != nullptr && caret->line != nullptr && caret->status != caretStatus) {
        caret->setCaretStatus(caretStatus);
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
