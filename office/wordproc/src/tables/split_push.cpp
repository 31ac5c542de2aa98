// A table cut where its page ends: the cells the break crosses are cut in two, their lower
// parts starting a new first row that goes with the rows below into the next piece.
#include <algorithm>

#include "piece_rows.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

using namespace table_pieces;

namespace {

bool Crosses(const CBCell* cell, int32_t y, bool upper)
{
    return upper ? cell->top() < y && y <= cell->bottom() : cell->top() <= y && y < cell->bottom();
}

bool IsCut(const CBCell* cell, int32_t brk) { return cell->top() != brk; }

bool PartStandsIn(const CCellList* rows, int32_t origin)
{
    return rows != nullptr && rows->getSplitCell(origin, nullptr, nullptr) != nullptr;
}

// Every cell of the row grows by `by`; the rows below it (`below`, which a new row is not
// linked to yet) move down with it.
void GrowRow(FennikDoc* doc, CBTable* table, CCellList* row, CCellList* below, int32_t by)
{
    for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        cell->setBottom(cell->bottom() + by);
        if (!cell->isLocked()) {
            CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
        }
    }
    MoveRows(doc, table, below, 0, by);
}

bool TakesBaseHeight(const CBCell* old, int32_t baseHeight) { return baseHeight > 0 && baseHeight < old->m_nHeight; }

// The cut cells that keep their height are re-fitted after the cut. They are queued before
// anything is cut: a queue that cannot grow then leaves the table whole, where a cell left
// off it would keep a height its lines no longer need.
bool QueueForRefit(CTableEngine& engine, const std::vector<CBCell*>& cut, int32_t baseHeight)
{
    for (CBCell* old : cut) {
        if (!TakesBaseHeight(old, baseHeight) && engine.arrangeCells.Add(old) == 0) {
            engine.arrangeCells.RemoveAll();
            return false;
        }
    }
    return true;
}

// The cut itself, once every part is made and the new first row stands.
void CutCells(FennikDoc* doc, CBTable* upper, CBTable* lower, const std::vector<CBCell*>& cut,
              const std::vector<CBCell*>& parts, CCellList* newRow, CCellList* below, int32_t brk, int32_t baseHeight,
              int32_t nextBaseHeight, bool inBody)
{
    int32_t shortfall = 0;
    const int32_t tableLeft = upper->getTableRect().left;
    for (size_t i = 0; i < cut.size(); ++i) {
        CBCell* old = cut[i];
        CBCell* part = parts[i];
        part->m_pen = old->m_pen;
        part->m_flags = static_cast<uint8_t>(old->m_flags & (CBCell::kLocked | CBCell::kSplitHeight));
        old->setBottom(brk);
        const int32_t h = TakesBaseHeight(old, baseHeight) ? baseHeight : old->m_nHeight;
        if (old->m_nSplitIndex == CBCell::kMiddlePart || old->m_nSplitIndex == CBCell::kLastPart) {
            old->m_nHeight = h;
        }
        part->m_nHeight = std::min(h, nextBaseHeight);
        // A later part of the cell may already stand elsewhere (a nested table's next piece
        // in the enclosing cell's next part): the new part is then a middle one.
        SetCutIndices(
            old, part,
            old->m_nSplitIndex == CBCell::kFirstPart && (PartStandsIn(lower->getFirstCellList(), old->originId()) ||
                                                         LaterPartStandsElsewhere(doc, old, nullptr)));
        MoveOverflowingLines(old, part, true, inBody);
        if (part->m_pFrame->getFirstLine() != nullptr) {
            CTextProc::arrangeOnlyOneFrame(doc, part->m_pFrame);
        } else if ((part->m_flags & CBCell::kSplitHeight) == 0) {
            part->m_nHeight = 0;
        }
        PlaceByEdges(newRow, part, tableLeft);
        shortfall = std::max(shortfall, part->getMinHeight(doc, true, inBody, false) - part->height());
    }
    if (shortfall >= 1) {
        GrowRow(doc, upper, newRow, below, shortfall);
    }
}

}  // namespace

std::vector<CBCell*>* CTableProc::getSplitCellArray(CBTable* table, int32_t y, bool upper)
{
    if (table == nullptr || table->m_pFrame == nullptr || y > table->getTableRect().bottom) {
        return nullptr;
    }
    auto* cells = new std::vector<CBCell*>();
    for (CCellList* row = table->getLastCellList(); row != nullptr; row = row->getPrev()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame != nullptr && Crosses(cell, y, upper)) {
                cells->push_back(cell);
            }
        }
    }
    if (cells->empty()) {
        delete cells;
        return nullptr;
    }
    return cells;
}

CCellList* CTableProc::makePushSplitCellList(FennikDoc* doc, CBTable* upper, CBTable* lower,
                                             std::vector<CBCell*>* cells, int32_t brk, bool inBody, bool& nothingMoved)
{
    nothingMoved = false;
    if (doc == nullptr || upper == nullptr || lower == nullptr || upper->m_pFrame == nullptr || cells == nullptr ||
        cells->empty()) {
        return nullptr;
    }
    std::vector<CBCell*> cut;
    std::copy_if(cells->begin(), cells->end(), std::back_inserter(cut),
                 [brk](const CBCell* c) { return IsCut(c, brk); });
    if (cut.empty()) {
        upper->m_pFrame->m_rcFrame.bottom = brk;
        return DetachRowsFrom(upper, cells->front()->m_pRow);
    }
    int32_t baseHeight = 0;
    int32_t nextBaseHeight = 0;
    CTableEngine& engine = doc->tableEngine;
    if (engine.getBaseAssignHgt(doc, upper, baseHeight, nextBaseHeight) == 0) {
        return nullptr;
    }
    ++engine.pieceRowsRelaid;
    engine.arrangeCells.RemoveAll();
    if (!QueueForRefit(engine, cut, baseHeight)) {
        return nullptr;
    }
    FreeEmptyRows(upper);
    CCellList* below = upper->getFirstCellList();
    while (below != nullptr && RowsTop(below) < brk) {
        below = below->getNext();
    }
    CCellList* newRow = below != nullptr && RowsTop(below) == brk ? below : nullptr;
    if (newRow == nullptr) {
        newRow = new CCellList();
        if (newRow == nullptr) {
            engine.arrangeCells.RemoveAll();
            return nullptr;
        }
        newRow->m_pTable = upper;
    }
    std::vector<CBCell*> parts;
    if (!MakeLowerParts(doc, cut, brk, parts)) {
        if (newRow != below) {
            delete newRow;
        }
        engine.arrangeCells.RemoveAll();
        return nullptr;
    }
    CutCells(doc, upper, lower, cut, parts, newRow, newRow == below ? below->getNext() : below, brk, baseHeight,
             nextBaseHeight, inBody);
    upper->m_pFrame->m_rcFrame.bottom = brk;
    CCellList* rows = below != nullptr ? DetachRowsFrom(upper, below) : nullptr;
    if (newRow != below) {
        newRow->m_pPrev = nullptr;
        newRow->m_pNext = rows;
        if (rows != nullptr) {
            rows->m_pPrev = newRow;
        }
        rows = updatePushSplitCellList(newRow, &cut);
    }
    nothingMoved = rows == nullptr;
    return rows;
}

CCellList* CTableProc::updatePushSplitCellList(CCellList* newFirstRow, std::vector<CBCell*>* cells)
{
    if (newFirstRow == nullptr) {
        return nullptr;
    }
    const CBCell* first = newFirstRow->getFirstCell();
    for (const CBCell* cell = first; cell != nullptr; cell = cell->m_pNext) {
        const bool holdsText = cell->m_pFrame != nullptr && cell->m_pFrame->getFirstLine() != nullptr;
        const bool keepsHeight = cell->m_nHeight > 0 && (cell->m_flags & CBCell::kSplitHeight) != 0;
        if (holdsText || cell->bottom() != first->bottom() || keepsHeight) {
            return newFirstRow;
        }
    }
    for (CBCell* old : cells != nullptr ? *cells : std::vector<CBCell*>()) {
        CBCell* part = newFirstRow->getSplitCell(old->originId(), nullptr, nullptr);
        if (part == nullptr || part == old || part->m_pRow != newFirstRow) {
            continue;
        }
        if (part->m_nSplitIndex == CBCell::kLastPart &&
            !LaterPartStandsElsewhere(old->m_pFrame != nullptr ? old->m_pFrame->getDocument() : nullptr, old, part)) {
            old->m_nSplitIndex = old->m_nSplitIndex == CBCell::kFirstPart ? CBCell::kWhole : CBCell::kLastPart;
        }
        newFirstRow->removeCell(part);
        delete part;
    }
    CCellList* rest = newFirstRow->m_pNext;
    if (rest != nullptr) {
        rest->m_pPrev = nullptr;
    }
    newFirstRow->m_pNext = nullptr;
    delete newFirstRow;
    return rest;
}
