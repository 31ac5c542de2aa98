// Splitting the marked cells (or the caret's) into rows x columns parts. Every part and row
// is made before the table changes, so a short heap leaves the table as it was.
#include <algorithm>
#include <vector>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "table_engine_ops.h"

namespace {

constexpr int kMostParts = 50;
constexpr int32_t kLeastPartWidth = 120;

int PartCount(int n) { return n == 0 || n == -1 ? 1 : n; }

// What the first line of the cell needs with the cell's inner margins.
int32_t LeastPartHeight(const CBCell* cell)
{
    const CFrame* frame = cell->m_pFrame;
    const CLine* first = frame->getFirstLine();
    const int32_t line = first != nullptr ? std::max(0, first->m_nAscent + first->m_nDescent) : 0;
    return line + frame->m_rcInner.top + frame->m_rcInner.bottom;
}

// Parts and rows made ahead; what is not used is freed with it.
struct Stock {
    std::vector<CBCell*> cells;
    std::vector<CCellList*> rows;
    ~Stock()
    {
        table_ops::FreeCells(cells);
        for (CCellList* row : rows) {
            delete row;
        }
    }
    CBCell* takeCell()
    {
        CBCell* cell = cells.back();
        cells.pop_back();
        return cell;
    }
    CCellList* takeRow()
    {
        CCellList* row = rows.back();
        rows.pop_back();
        return row;
    }
};

// The cell keeps its top part; the others go into the rows starting at their tops, made
// when none does.
void SplitIntoRows(CBCell* cell, int rows, Stock& stock, std::vector<CBCell*>& stacked)
{
    CBTable* table = cell->getTable();
    const int32_t bottom = cell->bottom();
    const int32_t height = table_ops::HeightOf(cell) / rows;
    cell->setBottom(cell->top() + height);
    cell->m_nHeight = height;
    stacked.push_back(cell);
    for (int k = 1; k < rows; ++k) {
        CBCell* part = stock.takeCell();
        const int32_t top = cell->top() + k * height;
        part->m_pFrame->m_rcFrame = BRect(cell->left(), top, cell->right(), k + 1 == rows ? bottom : top + height);
        part->m_nHeight = table_ops::HeightOf(part);
        CCellList* home = table->getCellListOfPos(top);
        if (home == nullptr) {
            CCellList* above = nullptr;
            for (CCellList* r = table->getFirstCellList(); r != nullptr; r = r->getNext()) {
                if (r->getMostTopPos() < top) {
                    above = r;
                }
            }
            home = stock.takeRow();
            if (above != nullptr) {
                above->insertAfter(home);
            } else {
                table->getFirstCellList()->insertBefore(home);
            }
        }
        CBCell* before = home->getFirstCell();
        while (before != nullptr && before->left() <= cell->left()) {
            before = before->m_pNext;
        }
        if (before != nullptr) {
            before->insertBefore(part);
        } else {
            home->insertAtTail(part);
        }
        stacked.push_back(part);
    }
}

// The cell keeps its left part; the others follow it in its row.
void SplitIntoColumns(CBCell* cell, int columns, Stock& stock, std::vector<CBCell*>& parts)
{
    const int32_t right = cell->right();
    const int32_t width = table_ops::WidthOf(cell) / columns;
    cell->setRight(cell->left() + width);
    parts.push_back(cell);
    CBCell* after = cell;
    for (int k = 1; k < columns; ++k) {
        CBCell* part = stock.takeCell();
        const int32_t left = cell->left() + k * width;
        part->m_pFrame->m_rcFrame = BRect(left, cell->top(), k + 1 == columns ? right : left + width, cell->bottom());
        part->m_nHeight = cell->m_nHeight;
        after->insertAfter(part);
        after = part;
        parts.push_back(part);
    }
}

}  // namespace

void CTableEngine::widenForSplit(CBCell* cell, int32_t grow)
{
    FennikDoc* doc = getDocument();
    CBTable* first = getFirstTable(cell->getTable());
    const int32_t edge = cell->right() - cell->getTable()->m_pFrame->m_rcFrame.left;
    int n = 0;
    for (CBTable* piece = first; piece != nullptr && n < kMaxPieces; piece = getNextTable(piece), ++n) {
        const int32_t x = edge + piece->m_pFrame->m_rcFrame.left;
        table_ops::ForEachCell(piece, [&](CBCell* c) {
            if (c->left() >= x) {
                table_ops::MoveCell(doc, c, grow, 0);
            } else if (c->right() >= x) {
                c->setRight(c->right() + grow);
            }
        });
        piece->m_pFrame->m_rcFrame.right += grow;
    }
}

void CTableEngine::heightenForSplit(CBCell* cell, int32_t grow)
{
    FennikDoc* doc = getDocument();
    CBTable* piece = cell->getTable();
    const int32_t edge = cell->bottom();
    table_ops::ForEachCell(piece, [&](CBCell* c) {
        if (c->top() >= edge) {
            table_ops::MoveCell(doc, c, 0, grow);
        } else if (c->bottom() >= edge) {
            c->setBottom(c->bottom() + grow);
        }
    });
    piece->m_pFrame->m_rcFrame.bottom += grow;
}

int CTableEngine::splitCell(int rows, int columns, int)
{
    FennikDoc* doc = getDocument();
    rows = PartCount(rows);
    columns = PartCount(columns);
    if (doc == nullptr || curTable == nullptr || rows < 1 || columns < 1 || rows > kMostParts || columns > kMostParts) {
        return 0;
    }
    const int wasMarked = cellMarkState != 0 ? 1 : 0;
    int marked = 0;
    for (uint32_t i = 0; cellMarkState != 0 && i < markFrameSets.size(); ++i) {
        marked += markFrameSets.at(i)->count();
    }
    if (rows * columns * std::max(marked, 1) > kMostParts) {
        return 0;
    }
    joinPiecesForCommand();
    if (cellMarkState == 0 && markOneCell(getCellOfCaret()) == 0) {
        return 0;
    }
    std::vector<CBCell*> targets;
    for (uint32_t i = 0; i < markFrameSets.size(); ++i) {
        const CFrameSet* set = markFrameSets.at(i);
        for (const CElement* e = set->getFirst(); e != nullptr; e = set->getNext(e)) {
            if (CBCell* cell = table_ops::CellOf(e->frame)) {
                targets.push_back(cell);
            }
        }
    }
    if (targets.empty() || targets.front()->getTable() == nullptr) {
        return 0;
    }
    Stock stock;
    for (CBCell* cell : targets) {
        for (int k = 1; k < rows * columns; ++k) {
            CBCell* part = table_ops::EmptyCopyOf(cell);
            if (part == nullptr) {
                return 0;
            }
            stock.cells.push_back(part);
        }
        for (int k = 1; k < rows; ++k) {
            auto* row = new CCellList();
            if (row == nullptr) {
                return 0;
            }
            stock.rows.push_back(row);
        }
    }
    CUndoSplitCell* undo = table_ops::BeginSplitCellsUndo(doc, wasMarked);
    const std::vector<CBCell*> madeCells = stock.cells;
    const std::vector<CCellList*> madeRows = stock.rows;
    CBTable* table = targets.front()->getTable();
    forgetMarking();
    std::vector<CBCell*> parts;
    for (CBCell* cell : targets) {
        if (table_ops::WidthOf(cell) / columns < kLeastPartWidth) {
            widenForSplit(cell, kLeastPartWidth * columns - table_ops::WidthOf(cell));
        }
        const int32_t least = LeastPartHeight(cell);
        if (table_ops::HeightOf(cell) / rows < least) {
            heightenForSplit(cell, rows * least - table_ops::HeightOf(cell));
        }
        std::vector<CBCell*> stacked;
        SplitIntoRows(cell, rows, stock, stacked);
        std::sort(stacked.begin(), stacked.end(), [](const CBCell* a, const CBCell* b) { return a->top() < b->top(); });
        for (CBCell* part : stacked) {
            SplitIntoColumns(part, columns, stock, parts);
        }
    }
    addAllToArrangeCells(table);
    adjustVerticalRedrawTable(1, 0);  // each part keeps only its share of the cell's height
    finishStructuralChange(table);
    markNewCells(parts);
    table_ops::EndSplitCellsUndo(doc, undo, madeCells, stock.cells, madeRows, stock.rows);
    updateResizeHandle(table);
    return 1;
}
