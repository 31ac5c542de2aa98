// Finding a recorded table and its marked cells again.
#include "table_undo_steps.h"

#include "rt/engine_context.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"
#include "wordproc/tables/table_engine.h"

namespace table_undo {

bool TakeUpTable(CTableEngine& engine, int32_t id)
{
    if (id < 0 || engine.setCurTableData(id) == 0 || engine.curTable == nullptr) {
        return false;
    }
    if (engine.getNextTable(engine.curTable) != nullptr) {
        engine.mergeTableForEvent(engine.curTable, nullptr);
    }
    // A step the engine stopped may have left the rows' and columns' places of the table as
    // they were before it: the record finds its cells by them.
    engine.updateLogicalRowColPos(1);
    return true;
}

bool ForEachMarkedCell(CTableEngine& engine, const CCellMarkingInfo& marking,
                       const std::function<bool(CBCell*, uint32_t, int)>& visit)
{
    for (uint32_t i = 0; i < marking.rows.size(); ++i) {
        const CCellMarkingInfo::Row* entry = marking.entry(i);
        CCellList* row = engine.getCellListOfRow(engine.curTable, entry->row);
        CBCell* cell = row != nullptr ? row->getCellOfCol(entry->firstCol) : nullptr;
        for (int n = 0; n < entry->cellCount; ++n, cell = cell->m_pNext) {
            if (cell == nullptr) {
                return false;
            }
            if (!visit(cell, i, n)) {
                return true;
            }
        }
    }
    return true;
}

// The queued cells' lines broken again within the sizes given back. They are not fitted to
// their text: the snapshot holds the sizes the fitting gave them then, and fitting again
// would move the set heights it recorded.
// A cell whose layout is refused memory stays queued with the cells after it, so that the
// next settling fits them: broken here, it would keep a line without positions for good.
void RebreakQueuedCells(CTableEngine& engine)
{
    FennikDoc* doc = engine.getDocument();
    const int pending = Tqcontext.fatalErrorPending;
    uint32_t done = 0;
    for (; done < engine.arrangeCells.size() && Tqcontext.fatalErrorPending == pending; ++done) {
        CBCell* cell = engine.arrangeCells.at(done);
        if (cell != nullptr && cell->m_pFrame != nullptr) {
            CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
        }
    }
    if (Tqcontext.fatalErrorPending != pending) {
        engine.arrangeCells.RemoveAt(0, static_cast<int>(done) - 1);
        return;
    }
    engine.arrangeCells.RemoveAll();
    CBTable* table = engine.curTable;
    if (table != nullptr && engine.noTableRedraw == 0) {
        CTableProc::redrawTable(doc, table);
    }
}

}  // namespace table_undo
