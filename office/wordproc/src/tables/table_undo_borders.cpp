// The borders, diagonals and fills of cells taken and exchanged, and the undo record of a
// border or fill change (2025).
#include <utility>
#include <vector>

#include "table_undo_steps.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_undo_records.h"

CUndoCellBorderInfo::~CUndoCellBorderInfo()
{
    delete crossLine;
    delete fill;
}

int CUndoCellBorderInfo::setData(CBCell* cell)
{
    pen = cell->m_pen;
    if (cell->m_pCrossLine != nullptr) {
        crossLine = new CCrossLine;
        if (crossLine == nullptr) {
            return 0;
        }
        crossLine->setData(*cell->m_pCrossLine);
    }
    if (cell->m_pFillShape != nullptr) {
        fill = new CCellFillShape(*cell->m_pFillShape);
        if (fill == nullptr) {
            return 0;
        }
    }
    return 1;
}

CCellBorderEntries::Row::~Row() { table_undo::DeleteEach(cells); }

CCellBorderEntries::~CCellBorderEntries() { table_undo::DeleteEach(rows); }

CUndoCellBorder::~CUndoCellBorder() { delete entries; }

CCellBorderEntries* CUndoEngine::collectCellBorderInfo(CTableEngine* engine, const CCellMarkingInfo* marking)
{
    if (engine == nullptr || marking == nullptr) {
        return nullptr;
    }
    auto* entries = new CCellBorderEntries;
    if (entries == nullptr) {
        return nullptr;
    }
    bool failed = false;
    const bool walked = table_undo::ForEachMarkedCell(*engine, *marking, [&](CBCell* cell, uint32_t rowEntry, int) {
        if (rowEntry >= entries->rows.size()) {
            auto* row = new CCellBorderEntries::Row;
            if (row == nullptr || entries->rows.Add(row) == 0) {
                delete row;
                failed = true;
                return false;
            }
        }
        auto* info = new CUndoCellBorderInfo;
        if (info == nullptr || entries->rows.GetLast()->cells.Add(info) == 0) {
            delete info;
            failed = true;
            return false;
        }
        failed = info->setData(cell) == 0;
        return !failed;
    });
    if (failed || !walked) {
        delete entries;
        return nullptr;
    }
    return entries;
}

void CUndoEngine::setCellBorderInfo(CTableEngine* engine, const CCellMarkingInfo* marking, CCellBorderEntries* entries)
{
    if (engine == nullptr || marking == nullptr || entries == nullptr) {
        return;
    }
    // Queued once every cell has its looks back: the queue asks for memory, and a stop there
    // must not leave the marking part old, part new.
    std::vector<CBCell*> exchanged;
    table_undo::ForEachMarkedCell(*engine, *marking, [&](CBCell* cell, uint32_t rowEntry, int index) {
        if (rowEntry >= entries->rows.size() ||
            static_cast<uint32_t>(index) >= entries->rows.at(rowEntry)->cells.size()) {
            return false;
        }
        CUndoCellBorderInfo* info = entries->rows.at(rowEntry)->cells.at(static_cast<uint32_t>(index));
        std::swap(cell->m_pen, info->pen);
        if (cell->m_pCrossLine != nullptr && info->crossLine != nullptr) {
            std::swap(*cell->m_pCrossLine, *info->crossLine);
        } else {
            std::swap(cell->m_pCrossLine, info->crossLine);
        }
        std::swap(cell->m_pFillShape, info->fill);
        exchanged.push_back(cell);
        return true;
    });
    if (FennikDoc* doc = engine->getDocument()) {
        markChangeMade(&doc->cmdEngine);
    }
    for (CBCell* cell : exchanged) {
        engine->queueArrangeCell(cell);
    }
}

CUndoCellBorder* CUndoEngine::makeUndoCellBorder(CCmdEngine* cmd)
{
    CTableEngine* engine = cmd != nullptr && cmd->document != nullptr ? &cmd->document->tableEngine : nullptr;
    if (engine == nullptr || engine->curTable == nullptr || engine->cellMarkState == 0) {
        return nullptr;
    }
    auto* record = new CUndoCellBorder;
    if (record == nullptr || record->marking.setCellMarkingInfo(engine) == 0 ||
        record->expandedMarking.setExpCellMarkingInfo(engine) == 0) {
        delete record;
        return nullptr;
    }
    record->entries = collectCellBorderInfo(engine, &record->expandedMarking);
    if (record->entries == nullptr) {
        delete record;
        return nullptr;
    }
    record->tableId = engine->curTableId;
    record->marked = 1;
    return record;
}

int CUndoEngine::undoCellBorder(CCmdEngine* cmd, CUndoCellBorder* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || record == nullptr || record->entries == nullptr) {
        return 0;
    }
    CTableEngine& engine = doc->tableEngine;
    if (!table_undo::TakeUpTable(engine, record->tableId)) {
        return 0;
    }
    setCellBorderInfo(&engine, &record->expandedMarking, record->entries);
    if (record->marked != 0) {
        engine.markCells(&record->marking);
    } else {
        if (engine.cellMarkState != 0) {
            engine.clearOldCellMarking(nullptr);
        }
        CLocation at;
        if (record->caretKept != 0 && record->caret.getLocation(doc, at) != 0) {
            CCaret& caret = cmd->caret;
            caret.frame = at.line->getFrame();
            caret.line = at.line;
            caret.column = at.index;
            caret.setCaretStatus(CCaret::kCaret);
            engine.updateCurCellStatus();
        }
    }
    engine.adjustVerticalRedrawTable(1, 1);
    return 1;
}
