// The look of marked cells read into a border record, and a record applied to them and to
// the lines their neighbours share with them.
#include <algorithm>
#include <vector>

#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "table_engine_ops.h"

namespace {

using Rows = std::vector<std::vector<CBCell*>>;

Rows CellsOf(BVector<CFrameSet>* sets)
{
    Rows rows;
    for (uint32_t i = 0; sets != nullptr && i < sets->size(); ++i) {
        const CFrameSet* set = sets->at(i);
        std::vector<CBCell*> row;
        for (const CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
            if (CBCell* cell = table_ops::CellOf(e->frame)) {
                row.push_back(cell);
            }
        }
        if (!row.empty()) {
            rows.push_back(row);
        }
    }
    return rows;
}

bool SameDiagonals(const CBCell* a, const CBCell* b)
{
    if (a->m_pCrossLine == nullptr || b->m_pCrossLine == nullptr) {
        return a->m_pCrossLine == b->m_pCrossLine;
    }
    return a->m_pCrossLine->isEqual(*b->m_pCrossLine);
}

// The colour a cell's fill shows, or none.
uint32_t FillOf(const CBCell* cell)
{
    return cell->m_pFillShape != nullptr && cell->m_pFillShape->isShown() ? cell->m_pFillShape->foreColor
                                                                          : CCellLine::kNoColour;
}

bool Marked(const Rows& rows, const CBCell* cell)
{
    for (const auto& row : rows) {
        if (std::find(row.begin(), row.end(), cell) != row.end()) {
            return true;
        }
    }
    return false;
}

struct EdgeRun {
    int32_t at;    // the edge's x (or y)
    int32_t from;  // its extent along the edge
    int32_t to;
};

// Edge pieces joined into runs along one line: same `at`, each extended while the next
// starts where it ends.
std::vector<EdgeRun> JoinedEdgeRuns(std::vector<EdgeRun> pieces)
{
    std::sort(pieces.begin(), pieces.end(),
              [](const EdgeRun& a, const EdgeRun& b) { return a.at != b.at ? a.at < b.at : a.from < b.from; });
    std::vector<EdgeRun> runs;
    for (const EdgeRun& p : pieces) {
        if (!runs.empty() && runs.back().at == p.at && runs.back().to == p.from) {
            runs.back().to = p.to;
        } else {
            runs.push_back(p);
        }
    }
    return runs;
}

}  // namespace

CTableBorderInfo* CTableEngine::readBorders(BVector<CFrameSet>* sets, uint32_t* availability, bool forDialog) const
{
    const Rows rows = CellsOf(sets);
    if (rows.empty()) {
        return nullptr;
    }
    auto* info = new CTableBorderInfo();
    if (info == nullptr) {
        return nullptr;
    }
    const bool oneColumn = std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r.size() == 1; });
    info->singleCell = rows.size() == 1 && rows[0].size() == 1 ? 1 : 0;
    if (info->singleCell == 0) {
        info->innerVertical = oneColumn ? 0 : 1;
        info->innerHorizontal = rows.size() == 1 ? 0 : 1;
        if (availability != nullptr) {
            *availability = (*availability & ~0x30u) | (info->innerVertical != 0 ? 0x10u : 0u) |
                            (info->innerHorizontal != 0 ? 0x20u : 0u);
        }
    }
    const CBCell* first = rows.front().front();
    const CBCell* last = rows.back().back();
    const CCellLine reference[CTableBorderInfo::kLineCount] = {
        first->m_pen.lines[CCellPen::kLeft],  first->m_pen.lines[CCellPen::kTop],
        last->m_pen.lines[CCellPen::kRight],  last->m_pen.lines[CCellPen::kBottom],
        first->m_pen.lines[CCellPen::kRight], first->m_pen.lines[CCellPen::kBottom],
    };
    bool uniform[CTableBorderInfo::kLineCount] = {true, true, true, true, true, true};
    BRect margins = first->m_pFrame->m_rcInner;
    const uint32_t fill = FillOf(first);
    bool fillUniform = fill != CCellLine::kNoColour;
    bool diagonalsUniform = true;
    auto compare = [&](int which, const CCellLine& line) {
        uniform[which] = uniform[which] && line.isEqual(reference[which]);
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const CBCell* cell = rows[r][c];
            const CCellLine* lines = cell->m_pen.lines;
            fillUniform = fillUniform && FillOf(cell) == fill;
            const BRect& inner = cell->m_pFrame->m_rcInner;
            margins.left = inner.left == margins.left ? margins.left : 0;
            margins.top = inner.top == margins.top ? margins.top : 0;
            margins.right = inner.right == margins.right ? margins.right : 0;
            margins.bottom = inner.bottom == margins.bottom ? margins.bottom : 0;
            diagonalsUniform = diagonalsUniform && SameDiagonals(cell, first);
            const bool lastRow = r + 1 == rows.size();
            const bool lastInRow = c + 1 == rows[r].size();
            if (c == 0) {
                compare(CTableBorderInfo::kOuterLeft, lines[CCellPen::kLeft]);
            }
            if (r == 0) {
                compare(CTableBorderInfo::kOuterTop, lines[CCellPen::kTop]);
            }
            if (lastInRow) {
                compare(CTableBorderInfo::kOuterRight, lines[CCellPen::kRight]);
            } else {
                compare(CTableBorderInfo::kInnerVertical, lines[CCellPen::kRight]);
            }
            if (lastRow) {
                compare(CTableBorderInfo::kOuterBottom, lines[CCellPen::kBottom]);
            } else {
                compare(CTableBorderInfo::kInnerHorizontal, lines[CCellPen::kBottom]);
            }
        }
    }
    info->margins = margins;
    for (int i = 0; i < CTableBorderInfo::kLineCount; ++i) {
        if (uniform[i]) {
            info->lines[i] = reference[i];
            info->lineMask |= forDialog ? 1u << i : 0u;
        }
    }
    if (diagonalsUniform && first->m_pCrossLine != nullptr) {
        info->diagonals.setData(*first->m_pCrossLine);
        info->hasDiagonals = first->m_pCrossLine->mask != 0 ? 1 : 0;
    }
    if (forDialog && fillUniform) {
        info->fillFlag = 1;
        info->fillColor = fill;
    }
    return info;
}

CTableBorderInfo* CTableEngine::getCellBorderDlgParam(BVector<CFrameSet>* sets, uint32_t& availability) const
{
    return readBorders(sets, &availability, true);
}

CTableBorderInfo* CTableEngine::setCellBorderDlgParam(BVector<CFrameSet>* sets) const
{
    return readBorders(sets, nullptr, false);
}

int CTableEngine::setCellFill(CBCell* cell, uint32_t colour)
{
    if (colour == CCellLine::kNoColour) {
        if (cell->m_pFillShape != nullptr) {
            cell->m_pFillShape->brushType = CCellFillShape::kEmptyBrush;
            cell->m_pFillShape->foreColor = cell->m_pFillShape->backColor = CCellLine::kNoColour;
        }
        return 1;
    }
    if (cell->m_pFillShape == nullptr) {
        cell->m_pFillShape = new CCellFillShape();
        if (cell->m_pFillShape == nullptr) {
            return 0;
        }
    }
    cell->m_pFillShape->brushType = CCellFillShape::kSolidBrush;
    cell->m_pFillShape->foreColor = cell->m_pFillShape->backColor = colour;
    cell->setModifiedLine(true);
    return 1;
}

int CTableEngine::setAttCell(BVector<CFrameSet>* sets, const CTableBorderInfo& info)
{
    const Rows rows = CellsOf(sets);
    if (rows.empty()) {
        return 0;
    }
    std::vector<CBCell*> cells;
    for (const auto& row : rows) {
        cells.insert(cells.end(), row.begin(), row.end());
    }
    const bool fills = info.fillFlag != 0 && info.fillColor != CCellLine::kNoColour;
    if (!table_ops::MakeLookParts(cells, fills, info.diagonalFlag != 0)) {
        return 0;
    }
    arrangeCells.clear();
    const bool lineParts = info.widthFlag != 0 || info.styleFlag != 0 || info.colourFlag != 0;
    int done = 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            CBCell* cell = rows[r][c];
            if (info.diagonalFlag != 0) {
                done &= cell->setCrossLine(info.diagonals);
            } else if (info.diagonalColourFlag != 0 && info.colourFlag != 0 && cell->m_pCrossLine != nullptr) {
                cell->m_pCrossLine->upLine.color = info.diagonals.upLine.color;
                cell->m_pCrossLine->downLine.color = info.diagonals.downLine.color;
            }
            cell->setModifiedLine(true);
            if (info.marginsFlag != 0) {
                cell->m_pFrame->m_rcInner = info.margins;
            }
            if (info.fillFlag != 0) {
                done &= setCellFill(cell, info.fillColor);
            }
            if (!lineParts) {
                continue;
            }
            if ((info.lineMask & 0x10) != 0 && c + 1 < rows[r].size()) {
                info.applyLine(cell->m_pen.lines[CCellPen::kRight], info.lines[CTableBorderInfo::kInnerVertical]);
                CBCell* next = cell->m_pNext;
                if (next != nullptr && next->left() == cell->right() && next->top() == cell->top() &&
                    next->bottom() == cell->bottom()) {
                    info.applyLine(next->m_pen.lines[CCellPen::kLeft], info.lines[CTableBorderInfo::kInnerVertical]);
                }
            }
            if ((info.lineMask & 0x20) != 0 && rows.size() > 1) {
                const CCellLine& inner = info.lines[CTableBorderInfo::kInnerHorizontal];
                if (r + 1 < rows.size()) {
                    info.applyLine(cell->m_pen.lines[CCellPen::kBottom], inner);
                }
                if (r > 0) {
                    info.applyLine(cell->m_pen.lines[CCellPen::kTop], inner);
                }
            }
        }
    }
    if (lineParts) {
        applyOuterEdges(sets, info);
    }
    return done;
}

void CTableEngine::applyOuterEdges(BVector<CFrameSet>* sets, const CTableBorderInfo& info)
{
    const Rows rows = CellsOf(sets);
    std::vector<CBCell*> edge;
    std::vector<CBCell*> across;
    struct Side {
        uint32_t bit;
        int line;
        int own;
        int theirs;
    };
    const Side sides[] = {
        {0x2, CTableBorderInfo::kOuterTop, CCellPen::kTop, CCellPen::kBottom},
        {0x8, CTableBorderInfo::kOuterBottom, CCellPen::kBottom, CCellPen::kTop},
        {0x1, CTableBorderInfo::kOuterLeft, CCellPen::kLeft, CCellPen::kRight},
        {0x4, CTableBorderInfo::kOuterRight, CCellPen::kRight, CCellPen::kLeft},
    };
    for (const Side& side : sides) {
        if ((info.lineMask & side.bit) == 0) {
            continue;
        }
        edge.clear();
        across.clear();
        switch (side.bit) {
            case 0x2:
                edge = rows.front();
                getXRangeUpperCells(sets, across);
                break;
            case 0x8:
                blockEdgeCells(rows, CCellPen::kBottom, edge);
                getXRangeDownCells(sets, across);
                break;
            case 0x1:
                blockEdgeCells(rows, CCellPen::kLeft, edge);
                getYRangeLeftCells(sets, across);
                break;
            default:
                blockEdgeCells(rows, CCellPen::kRight, edge);
                getYRangeRightCells(sets, across);
                break;
        }
        for (CBCell* cell : edge) {
            info.applyLine(cell->m_pen.lines[side.own], info.lines[side.line]);
        }
        for (CBCell* cell : across) {
            info.applyLine(cell->m_pen.lines[side.theirs], info.lines[side.line]);
            cell->setModifiedLine(true);
        }
    }
}

void CTableEngine::blockEdgeCells(const std::vector<std::vector<CBCell*>>& rows, int side,
                                  std::vector<CBCell*>& edge) const
{
    // A marked cell is on the block's edge when no other marked cell of its piece continues
    // the block across that edge with the same extent.
    for (const auto& row : rows) {
        for (CBCell* cell : row) {
            bool continued = false;
            for (const auto& other : rows) {
                for (const CBCell* o : other) {
                    if (o == cell || o->getTable() != cell->getTable()) {
                        continue;
                    }
                    switch (side) {
                        case CCellPen::kRight:
                            continued |=
                                o->left() == cell->right() && o->top() == cell->top() && o->bottom() == cell->bottom();
                            break;
                        case CCellPen::kLeft:
                            continued |=
                                o->right() == cell->left() && o->top() == cell->top() && o->bottom() == cell->bottom();
                            break;
                        default:
                            continued |=
                                o->top() == cell->bottom() && o->left() == cell->left() && o->right() == cell->right();
                            break;
                    }
                }
            }
            if (!continued) {
                edge.push_back(cell);
            }
        }
    }
}

void CTableEngine::neighboursAcross(BVector<CFrameSet>* sets, int side, std::vector<CBCell*>& cells) const
{
    const Rows rows = CellsOf(sets);
    if (rows.empty()) {
        return;
    }
    std::vector<CBCell*> edge;
    std::vector<EdgeRun> pieces;
    if (side == CCellPen::kTop) {
        edge = rows.front();
    } else {
        blockEdgeCells(rows, side, edge);
    }
    for (const CBCell* cell : edge) {
        switch (side) {
            case CCellPen::kTop: pieces.push_back({cell->top(), cell->left(), cell->right()}); break;
            case CCellPen::kBottom: pieces.push_back({cell->bottom(), cell->left(), cell->right()}); break;
            case CCellPen::kLeft: pieces.push_back({cell->left(), cell->top(), cell->bottom()}); break;
            default: pieces.push_back({cell->right(), cell->top(), cell->bottom()}); break;
        }
    }
    const std::vector<EdgeRun> runs = JoinedEdgeRuns(pieces);
    CBTable* piece = rows.front().front()->getTable();
    table_ops::ForEachCell(piece, [&](CBCell* cell) {
        if (Marked(rows, cell)) {
            return;
        }
        for (const EdgeRun& run : runs) {
            bool beside = false;
            switch (side) {
                case CCellPen::kTop:
                    beside = cell->bottom() == run.at && cell->left() >= run.from && cell->right() <= run.to;
                    break;
                case CCellPen::kBottom:
                    beside = cell->top() == run.at && cell->left() >= run.from && cell->right() <= run.to;
                    break;
                case CCellPen::kLeft:
                    beside = cell->right() == run.at && cell->top() >= run.from && cell->bottom() <= run.to;
                    break;
                default: beside = cell->left() == run.at && cell->top() >= run.from && cell->bottom() <= run.to; break;
            }
            if (beside) {
                cells.push_back(cell);
                return;
            }
        }
    });
}

void CTableEngine::getXRangeUpperCells(BVector<CFrameSet>* sets, std::vector<CBCell*>& cells) const
{
    neighboursAcross(sets, CCellPen::kTop, cells);
}

void CTableEngine::getXRangeDownCells(BVector<CFrameSet>* sets, std::vector<CBCell*>& cells) const
{
    neighboursAcross(sets, CCellPen::kBottom, cells);
}

void CTableEngine::getYRangeLeftCells(BVector<CFrameSet>* sets, std::vector<CBCell*>& cells) const
{
    neighboursAcross(sets, CCellPen::kLeft, cells);
}

void CTableEngine::getYRangeRightCells(BVector<CFrameSet>* sets, std::vector<CBCell*>& cells) const
{
    neighboursAcross(sets, CCellPen::kRight, cells);
}
