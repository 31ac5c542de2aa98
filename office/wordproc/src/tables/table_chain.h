// Walking every piece of a table with the shift that takes the current piece's x to that
// piece's: pieces stand at their own lefts, cells are compared relative to them.
#pragma once

#include <cstdint>

#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"

namespace table_chain {

// A chain longer than this is broken: the walk stops there.
constexpr int kLongestChain = 4096;

// A cell's width between its edges (column moves and bounds measure edge to edge).
inline int32_t CellWidth(const CBCell* cell) { return cell->right() - cell->left(); }

// `visit(piece, dx)` for every piece of `current`'s table, first to last; dx is the
// piece's table left less the current piece's.
template <class Visit>
void ForEachPiece(FennikDoc* doc, CBTable* current, Visit visit)
{
    if (current == nullptr || current->m_pFrame == nullptr) {
        return;
    }
    const int32_t left = current->m_pFrame->m_rcFrame.left;
    CBTable* piece = CTableProc::getFirstTable(doc, current);
    for (int n = 0; piece != nullptr && n < kLongestChain; ++n, piece = CTableProc::getNextTable(doc, piece)) {
        if (piece->m_pFrame != nullptr) {
            visit(piece, piece->m_pFrame->m_rcFrame.left - left);
        }
    }
}

// `visit(cell, dx)` for every cell with a frame of every piece.
template <class Visit>
void ForEachCell(FennikDoc* doc, CBTable* current, Visit visit)
{
    ForEachPiece(doc, current, [&](CBTable* piece, int32_t dx) {
        for (CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (cell->m_pFrame != nullptr) {
                    visit(cell, dx);
                }
            }
        }
    });
}

}  // namespace table_chain
