// The undo record of merged cells (2018): the cells taken in stay in the record; undo hands
// each its own paragraphs back out of the merged cell's text and puts it back in its row,
// redo appends the texts again and takes the cells out.
#include "table_undo_steps.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_undo_records.h"

CUndoUnionCell::~CUndoUnionCell() { delete emptyLine; }

namespace {

CBCell* CellOfId(const std::vector<CBCell*>& cells, int32_t id)
{
    for (CBCell* cell : cells) {
        if (cell->m_pFrame != nullptr && cell->m_pFrame->m_nID == id) {
            return cell;
        }
    }
    return nullptr;
}

CBCell* TableCellOfId(const CBTable* table, int32_t id)
{
    for (CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
         row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame != nullptr && cell->m_pFrame->m_nID == id) {
                return cell;
            }
        }
    }
    return nullptr;
}

// The first line of the paragraph `index` (from 0) of the list; null when it has fewer.
CLine* ParagraphStart(const CLineList* lines, int32_t index)
{
    CLine* line = lines->getFirst();
    for (int32_t n = 0; line != nullptr && n < index; line = lines->getNextInFrame(line)) {
        if (line->isParaEnd()) {
            ++n;
        }
    }
    return line;
}

void MarkDirty(CLineList* lines)
{
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNextInFrame(line)) {
        line->setStatus(CLine::kDirty, 1);
    }
}

// The lines from `from` to the end of `source` appended to `target`.
void MoveTail(CLineList* source, CLine* from, CLineList* target)
{
    while (from != nullptr) {
        CLine* next = source->getNextInFrame(from);
        source->unLink(from);
        target->insertAtTail(from);
        from = next;
    }
}

}  // namespace

CUndoUnionCell* CUndoEngine::makeUndoMergeCells(CCmdEngine* cmd)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || doc->tableEngine.cellMarkState != 1) {
        return nullptr;  // nothing marked: nothing to merge
    }
    return table_undo::BeginRecord<CUndoUnionCell>(doc, true);
}

int CUndoEngine::undoMergeCells(CCmdEngine* cmd, CUndoUnionCell* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || record == nullptr || (record->emptyLine == nullptr && record->removedEmptyLine != 0)) {
        return 0;
    }
    CTableEngine& engine = doc->tableEngine;
    CBCell* target = nullptr;
    auto check = [&] {
        target = TableCellOfId(engine.curTable, record->targetId);
        if (target == nullptr || target->m_pFrame->lineList() == nullptr) {
            return false;
        }
        for (const CUndoUnionCellInfo& info : record->merged) {
            CBCell* cell = CellOfId(record->removedCells, info.frameId);
            if (cell == nullptr || cell->m_pFrame->lineList() == nullptr ||
                (info.broughtText != 0 &&
                 (!cell->m_pFrame->lineList()->isEmpty() ||
                  ParagraphStart(target->m_pFrame->lineList(), info.position.paraIndex) == nullptr))) {
                return false;
            }
        }
        return true;
    };
    // From the last cell taken in backwards: each takes the paragraphs from where its text
    // began to the end.
    auto moveTexts = [&] {
        CLineList* into = target->m_pFrame->lineList();
        for (size_t i = record->merged.size(); i-- > 0;) {
            const CUndoUnionCellInfo& info = record->merged[i];
            if (info.broughtText != 0) {
                CLineList* own = CellOfId(record->removedCells, info.frameId)->m_pFrame->lineList();
                MoveTail(into, ParagraphStart(into, info.position.paraIndex), own);
                MarkDirty(own);
            }
        }
        if (record->emptyLine != nullptr) {
            into->insertAtHead(record->emptyLine);
            record->emptyLine = nullptr;
        }
        MarkDirty(into);
    };
    return table_undo::RunStructureRecord(engine, *record, true, check, moveTexts);
}

int CUndoEngine::redoMergeCells(CCmdEngine* cmd, CUndoUnionCell* record)
{
    FennikDoc* doc = cmd != nullptr ? cmd->document : nullptr;
    if (doc == nullptr || record == nullptr || record->emptyLine != nullptr) {
        return 0;
    }
    CTableEngine& engine = doc->tableEngine;
    CBCell* target = nullptr;
    auto check = [&] {
        target = TableCellOfId(engine.curTable, record->targetId);
        if (target == nullptr || target->m_pFrame->lineList() == nullptr ||
            (record->removedEmptyLine != 0 && target->m_pFrame->lineList()->isEmpty())) {
            return false;
        }
        for (const CUndoUnionCellInfo& info : record->merged) {
            CBCell* cell = TableCellOfId(engine.curTable, info.frameId);
            if (cell == nullptr || cell->m_pFrame->lineList() == nullptr) {
                return false;
            }
        }
        return true;
    };
    auto moveTexts = [&] {
        CLineList* into = target->m_pFrame->lineList();
        if (record->removedEmptyLine != 0) {
            record->emptyLine = into->getFirst();
            into->unLink(record->emptyLine);
        }
        for (const CUndoUnionCellInfo& info : record->merged) {
            if (info.broughtText != 0) {
                into->insertAtTail(TableCellOfId(engine.curTable, info.frameId)->m_pFrame->lineList());
            }
        }
        MarkDirty(into);
    };
    return table_undo::RunStructureRecord(engine, *record, false, check, moveTexts);
}
