// The undo record of split cells (2033): undone, the cells and rows the split made leave the
// table into the record and the sizes before come back; redone, they are linked in again.
#include <algorithm>
#include <memory>
#include <utility>

#include "table_undo_steps.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_undo_records.h"

int compareCellDrawUnit(const CCellDrawUnit& a, const CCellDrawUnit& b)
{
    if (a.row != b.row) {
        return a.row > b.row ? 1 : -1;
    }
    return a.column > b.column ? 1 : (a.column < b.column ? -1 : 0);
}

void sortCellDrawUnit(std::vector<CCellDrawUnit>& units)
{
    std::sort(units.begin(), units.end(),
              [](const CCellDrawUnit& a, const CCellDrawUnit& b) { return compareCellDrawUnit(a, b) < 0; });
}

CUndoSplitCell::~CUndoSplitCell()
{
    CUndoEngine::deallocCollectCellInfo(sizes);
    for (CBCell* cell : removedCells) {
        delete cell;
    }
    for (CCellList* row : removedRows) {
        delete row;
    }
}

namespace {

// The present sizes exchanged with the record's after the cells changed.
void ExchangeSizes(CTableEngine& engine, CCellSizeSnapshot*& sizes, std::unique_ptr<CCellSizeSnapshot> present)
{
    table_undo::ExchangeCellSizes(engine, sizes, std::move(present));
    engine.addAllToArrangeCells(engine.curTable);
    table_undo::RebreakQueuedCells(engine);
    engine.updateLogicalRowColPos(1);
}

}  // namespace

CUndoSplitCell* CUndoEngine::makeUndoSplitCells(CTableEngine* engine, int wasMarked, int)
{
    if (engine == nullptr || engine->curTable == nullptr) {
        return nullptr;
    }
    auto* record = new CUndoSplitCell;
    if (record == nullptr) {
        return nullptr;
    }
    record->tableId = engine->curTableId;
    record->marked = static_cast<uint8_t>(wasMarked != 0 ? 1 : 0);
    record->sizes = collectCellSizeInfo(engine);
    if (record->sizes == nullptr || record->marking.setCellMarkingInfo(engine) == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

int CUndoEngine::undoSplitCells(CCmdEngine* cmd, CUndoSplitCell* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || record == nullptr || !record->removedCells.empty() ||
        record->resultMarking.rows.size() == 0) {
        return 0;
    }
    CTableEngine& engine = doc->tableEngine;
    if (!table_undo::TakeUpTable(engine, record->tableId)) {
        return 0;
    }
    const CCellMarkingInfo::Row* first = record->resultMarking.entry(0);
    const CCellDrawUnit caret(first->row, first->firstCol);
    // Owned here until the record takes it: the steps before may be stopped.
    std::unique_ptr<CCellSizeSnapshot> present(collectCellSizeInfo(&engine));
    if (!table_undo::RoomToQueueCells(engine, present.get(), record->sizes)) {
        return 0;
    }
    sortCellDrawUnit(record->newCells);
    std::vector<CBCell*> cells;
    std::vector<CCellList*> rows;
    for (const CCellDrawUnit& unit : record->newCells) {
        cells.push_back(engine.getCell(unit.row, unit.column));
    }
    for (int32_t n : record->newRows) {
        rows.push_back(engine.getCellListOfRow(engine.curTable, n));
    }
    if (std::count(cells.begin(), cells.end(), nullptr) > 0 || std::count(rows.begin(), rows.end(), nullptr) > 0) {
        return 0;
    }
    if (engine.cellMarkState != 0) {
        engine.clearOldCellMarking(nullptr);
    }
    engine.removeAllMarkingFrameSets(nullptr);
    engine.cellMarkState = 0;
    for (CBCell* cell : cells) {
        cell->m_pRow->removeCell(cell);
    }
    for (CCellList* row : rows) {
        row->m_pTable->removeCellList(row);
    }
    record->removedCells = cells;
    record->removedRows = rows;
    ExchangeSizes(engine, record->sizes, std::move(present));
    table_undo::GiveBackMarking(engine, record->marking, record->marked != 0, caret);
    return 1;
}

int CUndoEngine::redoSplitCells(CCmdEngine* cmd, CUndoSplitCell* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || record == nullptr || record->removedCells.size() != record->newCells.size() ||
        record->removedRows.size() != record->newRows.size()) {
        return 0;
    }
    CTableEngine& engine = doc->tableEngine;
    if (!table_undo::TakeUpTable(engine, record->tableId)) {
        return 0;
    }
    // Owned here until the record takes it: the steps before may be stopped.
    std::unique_ptr<CCellSizeSnapshot> present(collectCellSizeInfo(&engine));
    if (!table_undo::RoomToQueueCells(engine, present.get(), record->sizes)) {
        return 0;
    }
    if (engine.cellMarkState != 0) {
        engine.clearOldCellMarking(nullptr);
    }
    engine.removeAllMarkingFrameSets(nullptr);
    engine.cellMarkState = 0;
    // Rows in ascending order, each after the row before its place; then the cells, each
    // after the cell before its place in its row (the units are sorted).
    std::vector<size_t> order(record->newRows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return record->newRows[a] < record->newRows[b]; });
    for (size_t i : order) {
        CCellList* before = engine.getCellListOfRow(engine.curTable, record->newRows[i] - 1);
        if (before != nullptr) {
            before->insertAfter(record->removedRows[i]);
        }
    }
    for (size_t i = 0; i < record->newCells.size(); ++i) {
        const CCellDrawUnit& unit = record->newCells[i];
        CCellList* row = engine.getCellListOfRow(engine.curTable, unit.row);
        CBCell* cell = record->removedCells[i];
        CBCell* left = unit.column > 0 && row != nullptr ? row->getCellOfCol(unit.column - 1) : nullptr;
        if (left != nullptr) {
            left->insertAfter(cell);
        } else if (row != nullptr && row->getFirstCell() != nullptr) {
            row->getFirstCell()->insertBefore(cell);
        } else if (row != nullptr) {
            row->setCell(cell);
        }
    }
    record->removedCells.clear();
    record->removedRows.clear();
    ExchangeSizes(engine, record->sizes, std::move(present));
    engine.markCells(&record->resultMarking);
    return 1;
}
