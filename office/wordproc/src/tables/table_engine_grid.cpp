// The logical grid of the current table: the distinct row tops down the whole chain and the
// distinct cell lefts across it, which undo records and dialogs address cells by.
#include <algorithm>
#include <vector>

#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/caret.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "table_engine_ops.h"

namespace {

// The room the layout leaves above a later piece's first row for the repeated heading rows
// (drawn from the first piece, and counted there); the join leaves the same room out.
int32_t RepeatedHeadingHeight(const CBTable* piece, bool first)
{
    const CCellList* row = piece->getFirstCellList();
    if (first || row == nullptr || row->getFirstCell() == nullptr || piece->m_pFrame == nullptr) {
        return 0;
    }
    return std::max(row->getMostTopPos() - piece->m_pFrame->m_rcFrame.top, 0);
}

// A row whose cells are all middle or last parts of cells begun in an earlier piece.
bool OnlyContinuedParts(const CCellList* row)
{
    for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        if (cell->m_nSplitIndex != CBCell::kMiddlePart && cell->m_nSplitIndex != CBCell::kLastPart) {
            return false;
        }
    }
    return row->getFirstCell() != nullptr;
}

void AddSorted(std::vector<int32_t>& values, int32_t v)
{
    auto at = std::lower_bound(values.begin(), values.end(), v);
    if (at == values.end() || *at != v) {
        values.insert(at, v);
    }
}

// The array holds exactly the values; 0 when memory is short (the array then empty).
int Store(BArray<uint32_t>& array, const std::vector<int32_t>& values)
{
    if (array.resize(static_cast<uint32_t>(values.size())) == 0 && !values.empty()) {
        array.resize(0);
        return 0;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        array[static_cast<uint32_t>(i)] = static_cast<uint32_t>(values[i]);
    }
    return 1;
}

// Index of `v` in the sorted grid: exact, or -1.
int ExactIndex(const BArray<uint32_t>& grid, int32_t v)
{
    for (uint32_t i = 0; i < grid.count(); ++i) {
        if (static_cast<int32_t>(grid[i]) == v) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Index of the last entry at or below `v`; past the end the last index.
int LowerIndex(const BArray<uint32_t>& grid, int32_t v)
{
    int found = 0;
    for (uint32_t i = 0; i < grid.count(); ++i) {
        if (static_cast<int32_t>(grid[i]) <= v) {
            found = static_cast<int>(i);
        }
    }
    return found;
}

}  // namespace

int32_t CTableEngine::getChainTopOfPiece(CBTable* piece) const
{
    int32_t top = 0;
    CBTable* walk = getFirstTable(piece);
    for (int n = 0; walk != nullptr && walk != piece && n < kMaxPieces; ++n, walk = getNextTable(walk)) {
        const BRect rect = walk->getTableRect();
        top += table_ops::HeightOf(rect) - RepeatedHeadingHeight(walk, n == 0);
    }
    if (walk == piece && piece != getFirstTable(piece)) {
        top -= RepeatedHeadingHeight(piece, false);
    }
    return top;
}

int32_t CTableEngine::getChainTopOfCell(const CBCell* cell) const
{
    CBTable* piece = cell->getTable();
    if (piece == nullptr || piece->m_pFrame == nullptr) {
        return cell->top();
    }
    return cell->top() - piece->m_pFrame->m_rcFrame.top + getChainTopOfPiece(piece);
}

int32_t CTableEngine::getChainHeightOfCell(CBCell* cell) const
{
    int32_t height = table_ops::HeightOf(cell);
    if (cell->m_nSplitIndex != CBCell::kFirstPart) {
        return height;
    }
    CBCell* part = cell;
    for (int n = 0; n < kMaxPieces; ++n) {
        CBCell* next = CTableProc::getNextSplitCell(getDocument(), part);
        if (next == nullptr || next == part) {
            break;
        }
        height += table_ops::HeightOf(next);
        part = next;
        if (part->m_nSplitIndex == CBCell::kLastPart) {
            break;
        }
    }
    return height;
}

int CTableEngine::updateLogicalRowColPos(int cleanUp)
{
    logicalRowPos.resize(0);
    logicalColPos.resize(0);
    CBTable* first = curTable != nullptr ? getFirstTable(curTable) : nullptr;
    if (first == nullptr || first->m_pFrame == nullptr) {
        return 0;
    }
    std::vector<int32_t> rows;
    std::vector<int32_t> columns;
    int32_t chainTop = 0;
    int32_t tableWidth = 0;
    int n = 0;
    for (CBTable* piece = first; piece != nullptr && n < kMaxPieces; piece = getNextTable(piece), ++n) {
        if (piece->m_pFrame == nullptr) {
            break;
        }
        if (cleanUp != 0) {
            dropEmptyCells(piece);
        }
        const BRect frame = piece->m_pFrame->m_rcFrame;
        tableWidth = std::max(tableWidth, table_ops::WidthOf(frame));
        const int32_t heading = RepeatedHeadingHeight(piece, n == 0);
        for (CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            if (n > 0 && row == piece->getFirstCellList() && OnlyContinuedParts(row)) {
                continue;
            }
            AddSorted(rows, row->getMostTopPos() - frame.top - heading + chainTop);
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                FennikThreadYield(Tqcontext);  // a long walk: the other fibers go on meanwhile
                AddSorted(columns, cell->left() - frame.left);
            }
        }
        chainTop += table_ops::HeightOf(frame) - heading;
    }
    rows.push_back(chainTop);
    if (columns.empty() || columns.back() != tableWidth) {
        columns.push_back(tableWidth);
    }
    return Store(logicalRowPos, rows) != 0 && Store(logicalColPos, columns) != 0 ? 1 : 0;
}

void CTableEngine::dropEmptyCells(CBTable* piece)
{
    for (CCellList* row = piece->getFirstCellList(); row != nullptr;) {
        CCellList* nextRow = row->getNext();
        for (CBCell* cell = row->getFirstCell(); cell != nullptr;) {
            CBCell* next = cell->m_pNext;
            if (cell->m_pFrame != nullptr && cell->left() == cell->right()) {
                forgetCell(cell);
                table_ops::FreeCell(cell);  // an emptied row goes with its last cell
            } else if (cell->m_nSplitIndex == CBCell::kWhole && cell->m_nHeight > table_ops::HeightOf(cell)) {
                cell->m_nHeight = table_ops::HeightOf(cell);
            }
            cell = next;
        }
        row = nextRow;
    }
}

void CTableEngine::forgetCell(const CBCell* cell)
{
    table_ops::ForgetPenCell(cell);
    if (unfittedCell == cell) {
        unfittedCell = nullptr;
    }
    // Taken out of the queue with its room kept, as addAllToArrangeCells keeps it.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < arrangeCells.size(); ++i) {
        CBCell* queued = static_cast<CBCell*>(arrangeCells.take(i));
        if (queued != cell) {
            arrangeCells.insert(kept++, queued);
        }
    }
    arrangeCells.truncate(kept);
    if (markStartCell == cell) {
        markStartCell = nullptr;
    }
    if (markEndCell == cell) {
        markEndCell = nullptr;
    }
    if (resizeCell == cell) {
        resizeCell = nullptr;
    }
    if (resizeAnchorCell == cell) {
        resizeAnchorCell = nullptr;
    }
    // The caret cannot stay in text about to be freed; the command puts it somewhere again.
    CCaret* caret = getCaret();
    if (caret != nullptr && cell->m_pFrame != nullptr && caret->frame == cell->m_pFrame) {
        caret->update(nullptr, 0, CCaret::kNone, 0, 0);
    }
}

void CTableEngine::setLogicalCellUnit(CCellDrawUnit& unit, CBCell* cell) const
{
    if (cell == nullptr || curTable == nullptr || cell->getTable() == nullptr ||
        cell->getTable()->m_nTableID != curTable->m_nTableID) {
        return;
    }
    CBCell* first = cell->isSplitCell() ? getStartSplitCell(cell) : cell;
    if (first == nullptr) {
        first = cell;
    }
    const CBTable* piece = first->getTable();
    unit.row = LowerIndex(logicalRowPos, getChainTopOfCell(first));
    unit.column =
        LowerIndex(logicalColPos, first->left() - (piece->m_pFrame != nullptr ? piece->m_pFrame->m_rcFrame.left : 0));
}

int CTableEngine::getLogicalCellColPos(CBCell* cell, int& first, int& last) const
{
    const CBTable* piece = cell != nullptr ? cell->getTable() : nullptr;
    if (piece == nullptr || piece->m_pFrame == nullptr) {
        return 0;
    }
    const int32_t left = piece->m_pFrame->m_rcFrame.left;
    first = ExactIndex(logicalColPos, cell->left() - left);
    last = ExactIndex(logicalColPos, cell->right() - left);
    return first >= 0 && last >= 0 ? 1 : 0;
}

int CTableEngine::getLogicalCellRowPos(CBCell* cell, int& first, int& last) const
{
    if (cell == nullptr || cell->getTable() == nullptr) {
        return 0;
    }
    const int32_t top = getChainTopOfCell(cell);
    first = ExactIndex(logicalRowPos, top);
    last = ExactIndex(logicalRowPos, top + getChainHeightOfCell(cell));
    return first >= 0 && last >= 0 ? 1 : 0;
}

void CTableEngine::addAllToArrangeCells(CBTable* table)
{
    // Emptied with its room kept: room asked for beforehand lets a step that may not be
    // stopped queue its table.
    arrangeCells.truncate(0);
    CBTable* first = table != nullptr ? getFirstTable(table) : nullptr;
    int n = 0;
    for (CBTable* piece = first; piece != nullptr && n < kMaxPieces; piece = getNextTable(piece), ++n) {
        table_ops::ForEachCell(piece, [&](CBCell* cell) { queueArrangeCell(cell); });
    }
}

void CTableEngine::queueArrangeCell(CBCell* cell)
{
    if (cell != nullptr && arrangeCells.findRef(cell) < 0) {
        arrangeCells.Add(cell);  // a short heap leaves the cell un-queued: it keeps its size
    }
}

CCellList* CTableEngine::pruneRows(CBTable* table, CCellList* row)
{
    if (table == nullptr || row == nullptr || row->m_pTable != table) {
        return nullptr;
    }
    int32_t cutTop = row->getMostTopPos();
    if (row->getPrev() != nullptr) {
        row->getPrev()->m_pNext = nullptr;
    } else {
        table->m_pFirstRow = nullptr;
    }
    row->m_pPrev = nullptr;
    for (CCellList* cut = row; cut != nullptr; cut = cut->getNext()) {
        cut->m_pTable = nullptr;
    }
    if (table->m_pFrame != nullptr) {
        table->m_pFrame->m_rcFrame.bottom = cutTop;
    }
    return row;
}
