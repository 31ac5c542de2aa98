// Finding a recorded table and its marked cells again.
#include "table_undo_steps.h"

#include "wordproc/tables/table.h"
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

}  // namespace table_undo
