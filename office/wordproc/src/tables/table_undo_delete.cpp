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
    auto* record = table_undo::BeginRecord<CUndoEraseCell>(cmd != nullptr ? cmd->document : nullptr, wasMarked != 0);
    if (record != nullptr) {
        record->kind = columns != 0 ? kColumns : kRows;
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
