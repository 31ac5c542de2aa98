// Column boundaries moved: the plain move (cells on either side of the boundary), the
// shift (everything right of it, the table growing), the spread (the cells between the
// boundary and the table's right edge shared out, the edge kept), and a marked block's
// own boundary. Every piece of the table moves alike; moved cells are queued for re-fit.
#include <algorithm>
#include <vector>

#include "table_chain.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"

namespace {

void Queue(BVector<CBCell>& queue, CBCell* cell) { queue.Add(cell); }

}  // namespace

void CTableEngine::changeCellXPosition(int32_t distance)
{
    const int32_t boundary = resizeOrgPos;
    table_chain::ForEachPiece(getDocument(), curTable, [&](CBTable* piece, int32_t dx) {
        const int32_t b = boundary + dx;
        for (CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (cell->m_pFrame == nullptr) {
                    continue;
                }
                const bool ends = cell->right() == b;
                const bool starts = cell->left() == b;
                if (ends) {
                    cell->setRight(b + distance);
                }
                if (starts) {
                    cell->setLeft(b + distance);
                }
                if (ends || starts) {
                    Queue(arrangeCells, cell);
                }
            }
        }
        if (piece->m_pFrame->m_rcFrame.right == b) {
            piece->m_pFrame->m_rcFrame.right = b + distance;
        }
    });
    if (hasCellMarking()) {
        markRect.right += distance;
    }
}

void CTableEngine::changeShiftCellXPosition(int32_t distance)
{
    const int32_t boundary = resizeOrgPos;
    table_chain::ForEachPiece(getDocument(), curTable, [&](CBTable* piece, int32_t dx) {
        const int32_t b = boundary + dx;
        for (CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (cell->m_pFrame == nullptr || cell->right() < b) {
                    continue;
                }
                if (cell->left() >= b) {
                    cell->setLeft(cell->left() + distance);
                } else {
                    Queue(arrangeCells, cell);
                }
                cell->setRight(cell->right() + distance);
                if (cell->right() - distance == b) {
                    Queue(arrangeCells, cell);
                }
            }
        }
        piece->m_pFrame->m_rcFrame.right += distance;
    });
}

void CTableEngine::changeCtrlCellXPosition(int32_t distance)
{
    const int32_t boundary = resizeOrgPos;
    table_chain::ForEachPiece(getDocument(), curTable, [&](CBTable* piece, int32_t dx) {
        const int32_t b = boundary + dx;
        const int32_t right = piece->m_pFrame->m_rcFrame.right;
        auto moved = [&](int32_t edge) { return edge + getCtrlCellXPos(right - dx, edge - dx, distance); };
        for (CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (cell->m_pFrame == nullptr || cell->right() < b) {
                    continue;
                }
                if (cell->left() >= b) {
                    cell->setLeft(moved(cell->left()));
                }
                cell->setRight(moved(cell->right()));
                Queue(arrangeCells, cell);
            }
        }
    });
}

namespace {

// A run of marked frames one below the other on the boundary: [top, bottom] in its piece.
struct Run {
    CBTable* piece;
    int32_t top;
    int32_t bottom;
};

// The marked cell frames whose right (or, failing any, left) edge lies on the boundary of
// the current piece's coordinates, with the pieces they stand in.
struct Taken {
    std::vector<CBCell*> cells;
    bool rightEdges = true;
};

}  // namespace

void CTableEngine::changeMarkingCellXPosition(int32_t distance)
{
    if (!hasCellMarking() || resizeCell == nullptr || curTable == nullptr || curTable->m_pFrame == nullptr) {
        return;
    }
    const int32_t tableLeft = curTable->m_pFrame->m_rcFrame.left;
    const int32_t boundary = resizeOrgPos;
    auto onBoundary = [&](const CBCell* cell, bool right) {
        const CFrame* piece = cell->getTableFrame();
        const int32_t b = boundary + (piece != nullptr ? piece->m_rcFrame.left - tableLeft : 0);
        return (right ? cell->right() : cell->left()) == b;
    };
    Taken taken;
    for (bool right : {true, false}) {
        for (uint32_t i = 0; i < markFrameSets.size(); ++i) {
            const CFrameSet* set = markFrameSets.at(i);
            for (const CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
                auto* cell = e->frame != nullptr ? static_cast<CBCell*>(e->frame->m_pCell) : nullptr;
                if (cell != nullptr && onBoundary(cell, right)) {
                    taken.cells.push_back(cell);
                }
            }
        }
        if (!taken.cells.empty()) {
            taken.rightEdges = right;
            break;
        }
    }
    // Runs of frames one below the other; a cell across the boundary that crosses a run's
    // top or bottom would be cut: nothing moves then.
    std::vector<Run> runs;
    for (CBCell* cell : taken.cells) {
        CBTable* piece = cell->getTable();
        if (!runs.empty() && runs.back().piece == piece && runs.back().bottom == cell->top()) {
            runs.back().bottom = cell->bottom();
        } else {
            runs.push_back(Run{piece, cell->top(), cell->bottom()});
        }
    }
    const bool rightEdges = taken.rightEdges;
    for (const Run& run : runs) {
        for (CCellList* row = run.piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* other = row->getFirstCell(); other != nullptr; other = other->m_pNext) {
                if (other->m_pFrame == nullptr || !onBoundary(other, !rightEdges)) {
                    continue;
                }
                const bool crossesTop = other->top() < run.top && other->bottom() > run.top;
                const bool crossesBottom = other->top() < run.bottom && other->bottom() > run.bottom;
                if (crossesTop || crossesBottom) {
                    return;
                }
            }
        }
    }
    for (const Run& run : runs) {
        for (CCellList* row = run.piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (cell->m_pFrame == nullptr || cell->top() < run.top || cell->bottom() > run.bottom) {
                    continue;
                }
                const int32_t b = boundary + run.piece->m_pFrame->m_rcFrame.left - tableLeft;
                if (cell->right() == b) {
                    cell->setRight(b + distance);
                    Queue(arrangeCells, cell);
                }
                if (cell->left() == b) {
                    cell->setLeft(b + distance);
                    Queue(arrangeCells, cell);
                }
            }
        }
    }
    markRect.right += distance;
}
