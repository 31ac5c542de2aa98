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

// The cell's edges standing on the boundary b move by the distance; the moved cell is
// queued for re-fitting.
void MoveEdgesOn(CBCell* cell, int32_t b, int32_t distance, BVector<CBCell>& queue)
{
    const bool ends = cell->right() == b;
    const bool starts = cell->left() == b;
    if (ends) {
        cell->setRight(b + distance);
    }
    if (starts) {
        cell->setLeft(b + distance);
    }
    if (ends || starts) {
        Queue(queue, cell);
    }
}

}  // namespace

void CTableEngine::changeCellXPosition(int32_t distance)
{
    const int32_t boundary = resizeOrgPos;
    table_chain::ForEachPiece(getDocument(), curTable, [&](CBTable* piece, int32_t dx) {
        const int32_t b = boundary + dx;
        for (CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (cell->m_pFrame != nullptr) {
                    MoveEdgesOn(cell, b, distance, arrangeCells);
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

// The boundary as it stands in a piece: the current piece's x moved to that piece's left.
struct Boundary {
    int32_t x;
    int32_t tableLeft;
    int32_t in(const CBTable* piece) const { return x + piece->m_pFrame->m_rcFrame.left - tableLeft; }
    bool holds(const CBCell* cell, bool right) const
    {
        return (right ? cell->right() : cell->left()) == in(cell->getTable());
    }
};

// The marked cells whose right edges lie on the boundary, or failing any their left edges.
std::vector<CBCell*> MarkedOnBoundary(const BVector<CFrameSet>& sets, const Boundary& boundary, bool& rightEdges)
{
    std::vector<CBCell*> taken;
    for (bool right : {true, false}) {
        for (uint32_t i = 0; i < sets.size(); ++i) {
            const CFrameSet* set = sets.at(i);
            for (const CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
                auto* cell = e->frame != nullptr ? static_cast<CBCell*>(e->frame->m_pCell) : nullptr;
                if (cell != nullptr && cell->getTableFrame() != nullptr && boundary.holds(cell, right)) {
                    taken.push_back(cell);
                }
            }
        }
        if (!taken.empty()) {
            rightEdges = right;
            break;
        }
    }
    return taken;
}

std::vector<Run> RunsOf(const std::vector<CBCell*>& cells)
{
    std::vector<Run> runs;
    for (CBCell* cell : cells) {
        CBTable* piece = cell->getTable();
        if (!runs.empty() && runs.back().piece == piece && runs.back().bottom == cell->top()) {
            runs.back().bottom = cell->bottom();
        } else {
            runs.push_back(Run{piece, cell->top(), cell->bottom()});
        }
    }
    return runs;
}

// A cell on the other side of the boundary that crosses a run's top or bottom edge.
bool MoveWouldCut(const std::vector<Run>& runs, const Boundary& boundary, bool rightEdges)
{
    for (const Run& run : runs) {
        for (CCellList* row = run.piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* other = row->getFirstCell(); other != nullptr; other = other->m_pNext) {
                if (other->m_pFrame == nullptr || !boundary.holds(other, !rightEdges)) {
                    continue;
                }
                if ((other->top() < run.top && other->bottom() > run.top) ||
                    (other->top() < run.bottom && other->bottom() > run.bottom)) {
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

void CTableEngine::changeMarkingCellXPosition(int32_t distance)
{
    if (!hasCellMarking() || resizeCell == nullptr || curTable == nullptr || curTable->m_pFrame == nullptr) {
        return;
    }
    const Boundary boundary{resizeOrgPos, curTable->m_pFrame->m_rcFrame.left};
    bool rightEdges = true;
    const std::vector<Run> runs = RunsOf(MarkedOnBoundary(markFrameSets, boundary, rightEdges));
    if (MoveWouldCut(runs, boundary, rightEdges)) {
        return;
    }
    // The taken edges move, and with them the edges meeting them across the boundary
    // within the runs.
    for (const Run& run : runs) {
        const int32_t b = boundary.in(run.piece);
        for (CCellList* row = run.piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (cell->m_pFrame != nullptr && cell->top() >= run.top && cell->bottom() <= run.bottom) {
                    MoveEdgesOn(cell, b, distance, arrangeCells);
                }
            }
        }
    }
    markRect.right += distance;
}
