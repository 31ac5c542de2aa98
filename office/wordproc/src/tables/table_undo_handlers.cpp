// The table records' handlers by kind, and the commands' seams that build and store them.
#include <algorithm>
#include <memory>

#include "table_engine_ops.h"
#include "table_undo_steps.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/tables/table_undo_records.h"

namespace {

int RunTableRecord(void* painter, CCmdEngine* engine, CUndoCommand* entry, bool undo);

}  // namespace

int CUndoEngine::runTableRecordHandler(void* painter, CCmdEngine* engine, CUndoCommand* entry, bool undo)
{
    const int result = RunTableRecord(painter, engine, entry, undo);
    // A record joins a table cut over pages into one piece to find its cells: the table is
    // laid out again through its anchor, as after the command, and cut where it was.
    if (result == 1 && entry->kind != kUndoCreateAnchoredTable && engine != nullptr && engine->document != nullptr) {
        CTableEngine& tables = engine->document->tableEngine;
        tables.relayoutTable(tables.curTable);
    }
    return result;
}

namespace {

int RunTableRecord(void* painter, CCmdEngine* engine, CUndoCommand* entry, bool undo)
{
    switch (entry->kind) {
        case kUndoClearCellText: {
            auto* record = static_cast<CUndoResetCellText*>(entry->data);
            return undo ? CUndoEngine::undoClearCellText(engine, record)
                        : CUndoEngine::redoClearCellText(engine, record);
        }
        case kUndoCellBorder: {
            auto* record = static_cast<CUndoCellBorder*>(entry->data);
            return undo ? CUndoEngine::undoCellBorder(engine, record) : CUndoEngine::redoCellBorder(engine, record);
        }
        case kUndoResizeCells: {
            auto* record = static_cast<CUndoCellSize*>(entry->data);
            return undo ? CUndoEngine::undoResizeCells(painter, engine, record, 1)
                        : CUndoEngine::redoResizeCells(painter, engine, record);
        }
        case kUndoCreateAnchoredTable: {
            auto* record = static_cast<CUndoMakeAnchorTable*>(entry->data);
            return undo ? CUndoEngine::undoCreateAnchoredTable(engine, record)
                        : CUndoEngine::redoCreateAnchoredTable(engine, record);
        }
        case kUndoSplitCells: {
            auto* record = static_cast<CUndoSplitCell*>(entry->data);
            return undo ? CUndoEngine::undoSplitCells(engine, record) : CUndoEngine::redoSplitCells(engine, record);
        }
        case kUndoDeleteCells: {
            auto* record = static_cast<CUndoEraseCell*>(entry->data);
            return undo ? CUndoEngine::undoDeleteCells(engine, record) : CUndoEngine::redoDeleteCells(engine, record);
        }
        case kUndoInsertCells: {
            auto* record = static_cast<CUndoAddCell*>(entry->data);
            return undo ? CUndoEngine::undoInsertCells(engine, record) : CUndoEngine::redoInsertCells(engine, record);
        }
        case kUndoMergeCells: {
            auto* record = static_cast<CUndoUnionCell*>(entry->data);
            return undo ? CUndoEngine::undoMergeCells(engine, record) : CUndoEngine::redoMergeCells(engine, record);
        }
        default: return -1;
    }
}

}  // namespace

namespace table_ops {

namespace {

// The record stored; a record that could not be made or kept resets the history, which
// would otherwise undo the edits before this one onto a table that no longer matches them.
// Until the history takes it the record is ours, also when an engine error unwinds
// through the store.
int Store(FennikDoc* doc, int32_t kind, BObject* record)
{
    std::unique_ptr<BObject> held(record);
    if (held != nullptr && doc->undoEngine.storeUndoData(kind, held.get()) != 0) {
        held.release();
        return 1;
    }
    held.reset();
    doc->undoEngine.resetUndoData();
    return 0;
}

bool Recording(FennikDoc* doc) { return doc != nullptr && AppStatic().noUndo == 0; }

}  // namespace

void DropHistoryOfRefusedCommand(FennikDoc* doc)
{
    if (Recording(doc)) {
        doc->undoEngine.resetUndoData();
    }
}

int StoreBorderUndo(FennikDoc* doc, const CCharPos* caretBefore)
{
    if (!Recording(doc)) {
        return 0;
    }
    CUndoCellBorder* record = CUndoEngine::makeUndoCellBorder(&doc->cmdEngine);
    if (record != nullptr && caretBefore != nullptr) {
        record->marked = 0;
        record->caret = *caretBefore;
        record->caretKept = 1;
    }
    return Store(doc, kUndoCellBorder, record);
}

int StoreCreateAnchoredTableUndo(FennikDoc* doc, CFrame* tableFrame, int addedBreak)
{
    if (!Recording(doc) || tableFrame == nullptr) {
        return 0;
    }
    CUndoMakeAnchorTable* record =
        CUndoEngine::makeUndoCreateAnchoredTable(doc, tableFrame, tableFrame->m_pAnchorLine, tableFrame->m_nAnchorPos);
    if (record != nullptr) {
        record->lineBreak = static_cast<uint8_t>(addedBreak != 0 ? 1 : 0);
    }
    return Store(doc, kUndoCreateAnchoredTable, record);
}

CUndoSplitCell* BeginSplitCellsUndo(FennikDoc* doc, int wasMarked)
{
    if (!Recording(doc)) {
        return nullptr;
    }
    CUndoSplitCell* record = CUndoEngine::makeUndoSplitCells(&doc->tableEngine, wasMarked, 0);
    if (record == nullptr) {
        doc->undoEngine.resetUndoData();
    }
    return record;
}

void EndSplitCellsUndo(FennikDoc* doc, CUndoSplitCell* record, const std::vector<CBCell*>& made,
                       const std::vector<CBCell*>& leftCells, const std::vector<CCellList*>& madeRows,
                       const std::vector<CCellList*>& leftRows)
{
    if (record == nullptr) {
        return;
    }
    CTableEngine& engine = doc->tableEngine;
    for (CBCell* cell : made) {
        if (std::find(leftCells.begin(), leftCells.end(), cell) == leftCells.end()) {
            CCellDrawUnit unit;
            engine.getCellDrawUnit(unit, cell);
            record->newCells.push_back(unit);
        }
    }
    sortCellDrawUnit(record->newCells);
    for (CCellList* row : madeRows) {
        if (std::find(leftRows.begin(), leftRows.end(), row) == leftRows.end()) {
            record->newRows.push_back(engine.getRowNum(row));
        }
    }
    if (record->resultMarking.setCellMarkingInfo(&engine) == 0) {
        delete record;
        record = nullptr;
    }
    Store(doc, kUndoSplitCells, record);
}

namespace {

// A structural record begun, or without one (when recording) the history reset.
template <class Record>
Record* Begun(FennikDoc* doc, Record* record)
{
    if (record == nullptr) {
        doc->undoEngine.resetUndoData();
    }
    return record;
}

}  // namespace

CUndoEraseCell* BeginDeleteCellsUndo(FennikDoc* doc, int columns, bool wasMarked)
{
    return Recording(doc) ? Begun(doc, CUndoEngine::makeUndoDeleteCells(&doc->cmdEngine, columns, wasMarked ? 1 : 0))
                          : nullptr;
}

CUndoAddCell* BeginInsertCellsUndo(FennikDoc* doc, int kind, int wasMarked)
{
    return Recording(doc) ? Begun(doc, CUndoEngine::makeUndoInsertCells(&doc->cmdEngine, kind, wasMarked)) : nullptr;
}

CUndoUnionCell* BeginMergeCellsUndo(FennikDoc* doc)
{
    return Recording(doc) ? Begun(doc, CUndoEngine::makeUndoMergeCells(&doc->cmdEngine)) : nullptr;
}

void EndStructureUndo(FennikDoc* doc, int32_t kind, CUndoTableStructure* record)
{
    if (record == nullptr) {
        return;
    }
    table_undo::TakeStateAfter(doc->tableEngine, *record);
    Store(doc, kind, record);
}

void ForgetHistoryOfDeletedTable(FennikDoc* doc)
{
    if (Recording(doc)) {
        doc->undoEngine.resetUndoData();
    }
}

int StoreResizeCellsUndo(FennikDoc* doc)
{
    return Recording(doc) ? Store(doc, kUndoResizeCells, CUndoEngine::makeUndoResizeCells(&doc->cmdEngine)) : 0;
}

}  // namespace table_ops
