// A recorded marking: its row entries kept, added and freed.
#include "wordproc/tables/table_engine.h"

CCellMarkingInfo::~CCellMarkingInfo() { initData(); }

void CCellMarkingInfo::initData()
{
    for (uint32_t i = 0; i < rows.size(); ++i) {
        delete rows.at(i);
    }
    rows.RemoveAll();
    rowCount = 0;
    markState = 1;
}

int CCellMarkingInfo::addInfo(int32_t row, int32_t firstCol, int32_t cellCount)
{
    auto* entry = new Row;
    if (entry == nullptr) {
        return 0;
    }
    entry->row = row;
    entry->firstCol = firstCol;
    entry->cellCount = cellCount;
    if (rows.Add(entry) == 0) {
        delete entry;
        return 0;
    }
    rowCount = static_cast<int32_t>(rows.size());
    return 1;
}
