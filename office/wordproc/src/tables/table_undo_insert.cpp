// The undo record of inserted rows or columns (2012): undo takes the made cells out into the
// record and gives every other cell its size back; redo puts the same cells in again.
#include <algorithm>

#include "table_undo_steps.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_undo_records.h"

namespace {

bool InsertsColumns(int32_t kind) { return kind == 0 || kind == 1; }

}  // namespace

void CUndoAddCell::makeAddInfo(CTableEngine* engine, const std::vector<CBCell*>& inserted)
{
    newCells.clear();
    newRows.clear();
    for (CBCell* cell : inserted) {
        if (InsertsColumns(kind)) {
            CCellDrawUnit unit;
            engine->getCellDrawUnit(unit, cell);
            newCells.push_back(unit);
        } else if (cell->m_pRow != nullptr) {
            const int32_t row = engine->getRowNum(cell->m_pRow);
            if (std::find(newRows.begin(), newRows.end(), row) == newRows.end()) {
                newRows.push_back(row);
            }
        }
    }
    sortCellDrawUnit(newCells);
    std::sort(newRows.begin(), newRows.end());
}

CUndoAddCell* CUndoEngine::makeUndoInsertCells(CCmdEngine* cmd, int kind, int wasMarked)
{
    auto* record = table_undo::BeginRecord<CUndoAddCell>(cmd != nullptr ? cmd->document : nullptr, wasMarked != 0);
    if (record != nullptr) {
        record->kind = kind;
    }
    return record;
}

int CUndoEngine::undoInsertCells(CCmdEngine* cmd, CUndoAddCell* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || record == nullptr) {
        return 0;
    }
    CTableEngine& engine = doc->tableEngine;
    // The made cells and rows stand where the insertion left them, or the record does not
    // match the table.
    auto check = [&] {
        for (const CCellDrawUnit& unit : record->newCells) {
            if (engine.getCell(unit.row, unit.column) == nullptr) {
                return false;
            }
        }
        for (int32_t row : record->newRows) {
            if (engine.getCellListOfRow(engine.curTable, row) == nullptr) {
                return false;
            }
        }
        return true;
    };
    return table_undo::RunStructureRecord(engine, *record, true, check);
}

int CUndoEngine::redoInsertCells(CCmdEngine* cmd, CUndoAddCell* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || record == nullptr) {
        return 0;
    }
    return table_undo::RunStructureRecord(doc->tableEngine, *record, false);
}
