// The undo record of deleted rows or columns (2011): the deleted cells stay in the record, and
// undo puts them back in their rows with every size they had; redo takes them out again.
#include "table_undo_steps.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_undo_records.h"

namespace {

constexpr int32_t kRows = 2;
constexpr int32_t kColumns = 3;

}  // namespace

CUndoEraseCell* CUndoEngine::makeUndoDeleteCells(CCmdEngine* cmd, int columns, int wasMarked)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || doc->tableEngine.curTable == nullptr) {
        return nullptr;
    }
    CTableEngine& engine = doc->tableEngine;
    auto* record = new CUndoEraseCell;
    if (record == nullptr) {
        return nullptr;
    }
    record->kind = columns != 0 ? kColumns : kRows;
    if (!table_undo::TakeStateBefore(engine, *record, wasMarked != 0)) {
        delete record;
        return nullptr;
    }
    return record;
}

int CUndoEngine::undoDeleteCells(CCmdEngine* cmd, CUndoEraseCell* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || record == nullptr) {
        return 0;
    }
    return table_undo::RunStructureRecord(doc->tableEngine, *record, true);
}

int CUndoEngine::redoDeleteCells(CCmdEngine* cmd, CUndoEraseCell* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || record == nullptr) {
        return 0;
    }
    return table_undo::RunStructureRecord(doc->tableEngine, *record, false);
}
