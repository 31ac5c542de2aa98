// Whole rows taken off a piece, above or below a row, and the top of a piece taken back:
// the cells that reach across the cut are cut with it.
#include <algorithm>
#include <vector>

#include "piece_rows.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

using namespace table_pieces;

namespace {

// The cells of the rows from `first` up to `stop` (not included) reaching below `brk`.
std::vector<CBCell*> CellsReachingBelow(CCellList* first, const CCellList* stop, int32_t brk)
{
    std::vector<CBCell*> cells;
    for (CCellList* row = first; row != nullptr && row != stop; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame != nullptr && cell->bottom() > brk && cell->top() < brk) {
                cells.push_back(cell);
            }
        }
    }
    return cells;
}

// The rows before `row` detached from the table, which starts with `row` from now on.
CCellList* DetachRowsBefore(CBTable* table, CCellList* row)
{
    CCellList* head = table->getFirstCellList();
    if (head == row || row->m_pPrev == nullptr) {
        return nullptr;
    }
    row->m_pPrev->m_pNext = nullptr;
    row->m_pPrev = nullptr;
    table->setCellList(row);
    return head;
}

// The row of the table that starts at y, or a new one put before the first row below it.
CCellList* RowStartingAt(CBTable* table, int32_t y, bool& made)
{
    made = false;
    CCellList* row = table->getFirstCellList();
    while (row != nullptr && RowsTop(row) < y) {
        row = row->getNext();
    }
    if (row != nullptr && RowsTop(row) == y) {
        return row;
    }
    auto* fresh = new CCellList();
    if (fresh == nullptr) {
        return nullptr;
    }
    made = true;
    if (row != nullptr) {
        row->insertBefore(fresh);
    } else {
        table->addCellList(fresh);
    }
    return fresh;
}

// The cells of the rows above `row` that reach past its top cut there, their lower parts
// in `row`; false (nothing changed) without a table frame or when a part is refused.
bool CutAcrossRowTop(FennikDoc* doc, CBTable* table, CCellList* row, int32_t& brk)
{
    if (doc == nullptr || table == nullptr || table->m_pFrame == nullptr || row == nullptr || row->m_pTable != table ||
        row->getFirstCell() == nullptr) {
        return false;
    }
    brk = row->getFirstCell()->top();
    const bool reaching = !CellsReachingBelow(table->getFirstCellList(), row, brk).empty();
    return !reaching || CTableProc::processSplitCell(doc, table->getFirstCellList(), row, brk) != 0;
}

// The spare room below the last line of `upper`'s last-row part of the cell: what the
// part pulled up to it may hold beyond its own height.
int32_t SpareRoomFor(const CBTable* upper, const CBCell* cut)
{
    const CCellList* last = upper != nullptr ? upper->getLastCellList() : nullptr;
    for (const CBCell* cell = last != nullptr ? last->getFirstCell() : nullptr; cell != nullptr; cell = cell->m_pNext) {
        if (cell == cut || !cell->isSplitCell() || cell->originId() != cut->originId() || cell->m_pFrame == nullptr) {
            continue;
        }
        const CLine* line = cell->m_pFrame->getLastLine();
        const int32_t used = line != nullptr && IsPlaced(line) ? LineBottom(line) : 0;
        return std::max(0, cell->height() - used - cell->m_pFrame->m_rcInner.bottom);
    }
    return 0;
}

// Lines of the new lower part that the pulled-up part may hold with the lent room come back
// to it, in order.
void TakeBackLent(FennikDoc* doc, CBCell* pulled, CBCell* lower, int32_t spare)
{
    CFrame* into = pulled->m_pFrame;
    CFrame* from = lower->m_pFrame;
    if (spare <= 0 || into == nullptr || from == nullptr || from->lineList() == nullptr) {
        return;
    }
    const CLine* last = into->getLastLine();
    int32_t used = last != nullptr && IsPlaced(last) ? LineBottom(last) : 0;
    const int32_t allowance = pulled->height() + spare;
    bool moved = false;
    for (CLine* head = from->getFirstLine(); head != nullptr; head = from->getFirstLine()) {
        const int32_t height = head->m_nAscent + head->m_nDescent + CTextProc::getLineSpace(doc, head, false, false);
        if (used + height > allowance) {
            break;
        }
        head->m_pLineList->unLink(head);
        into->lineList()->insertAtTail(head);
        used += height;
        moved = true;
    }
    if (moved) {
        CTextProc::arrangeOnlyOneFrame(doc, into);
        CTextProc::arrangeOnlyOneFrame(doc, from);
    }
}

// How far the new parts' last lines reach below their frames.
int32_t Overflow(const CCellList* row)
{
    int32_t over = 0;
    for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        const CLine* line = cell->m_pFrame != nullptr ? cell->m_pFrame->getLastLine() : nullptr;
        if (line != nullptr && IsPlaced(line)) {
            over = std::max(over, LineBottom(line) + cell->m_pFrame->m_rcInner.bottom - cell->height());
        }
    }
    return over;
}

}  // namespace

int CTableProc::processSplitCell(FennikDoc* doc, CCellList* first, CCellList* newFirstRow, int32_t brk)
{
    if (doc == nullptr || first == nullptr || newFirstRow == nullptr) {
        return 0;
    }
    std::vector<CBCell*> cut = CellsReachingBelow(first, newFirstRow, brk);
    std::vector<CBCell*> parts;
    if (cut.empty() || !MakeLowerParts(doc, cut, brk, parts)) {
        return 0;
    }
    const CBTable* table = first->m_pTable;
    const int32_t tableLeft = table != nullptr ? table->getTableRect().left : 0;
    for (size_t i = 0; i < cut.size(); ++i) {
        CBCell* old = cut[i];
        CBCell* part = parts[i];
        old->setBottom(brk);
        part->m_nHeight = part->height();
        SetCutIndices(old, part, false);
        MoveOverflowingLines(old, part, false, false);
        CTextProc::arrangeOnlyOneFrame(doc, part->m_pFrame);
        PlaceByEdges(newFirstRow, part, tableLeft);
    }
    return static_cast<int>(cut.size());
}

CCellList* CTableProc::cutOffOverflowedCellList(FennikDoc* doc, CBTable* table, CCellList* row)
{
    int32_t brk = 0;
    if (!CutAcrossRowTop(doc, table, row, brk)) {
        return nullptr;
    }
    table->m_pFrame->m_rcFrame.bottom = brk;
    return DetachRowsFrom(table, row);
}

CCellList* CTableProc::cutOffUnderflowedCellList(FennikDoc* doc, CBTable* table, CCellList* row)
{
    int32_t brk = 0;
    if (!CutAcrossRowTop(doc, table, row, brk)) {
        return nullptr;
    }
    table->m_pFrame->m_rcFrame.top = brk;
    return DetachRowsBefore(table, row);
}

CCellList* CTableProc::makePullSplitCellList(FennikDoc* doc, CBTable* upper, CBTable* lower,
                                             std::vector<CBCell*>* cells, int32_t height)
{
    if (doc == nullptr || lower == nullptr || lower->getFirstCellList() == nullptr || height <= 0) {
        return nullptr;
    }
    const int32_t newTop = RowsTop(lower->getFirstCellList()) + height;
    bool needsCut = false;
    for (const CBCell* cell : cells != nullptr ? *cells : std::vector<CBCell*>()) {
        needsCut = needsCut || (cell->top() < newTop && cell->bottom() > newTop);
    }
    if (!needsCut) {
        CCellList* start = cells != nullptr && !cells->empty() ? cells->back()->m_pRow : nullptr;
        return start != nullptr ? DetachRowsBefore(lower, start) : nullptr;
    }
    bool made = false;
    CCellList* row = RowStartingAt(lower, newTop, made);
    if (row == nullptr) {
        return nullptr;
    }
    std::vector<CBCell*> pulled;
    for (CBCell* cell : *cells) {
        if (cell->top() < newTop && cell->bottom() > newTop) {
            pulled.push_back(cell);
        }
    }
    if (processSplitCell(doc, lower->getFirstCellList(), row, newTop) == 0) {
        if (made) {
            lower->unLinkCellList(row);
            delete row;
        }
        return nullptr;
    }
    for (CBCell* cell : pulled) {
        CBCell* part = row->getSplitCell(cell->originId(), nullptr, nullptr);
        if (part != nullptr && part != cell && part->m_pRow == row) {
            TakeBackLent(doc, cell, part, SpareRoomFor(upper, cell));
        }
    }
    // What the new parts cannot hold moves the new first row up by as much.
    int32_t top = newTop;
    if (const int32_t over = std::min(Overflow(row), height); over > 0) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            cell->setTop(cell->top() - over);
        }
        top -= over;
    }
    if (lower->m_pFrame != nullptr) {
        lower->m_pFrame->m_rcFrame.top = top;
    }
    return DetachRowsBefore(lower, row);
}
