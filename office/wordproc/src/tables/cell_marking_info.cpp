// A recorded marking: its row entries kept, added and freed.
#include "wordproc/tables/table_engine.h"

#include <memory>

#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/tables/table.h"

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
    // Owned until the list takes it: a stop while the list grows unwinds past the return.
    std::unique_ptr<Row> entry(new Row);
    if (entry == nullptr) {
        return 0;
    }
    entry->row = row;
    entry->firstCol = firstCol;
    entry->cellCount = cellCount;
    if (rows.Add(entry.get()) == 0) {
        return 0;
    }
    entry.release();
    rowCount = static_cast<int32_t>(rows.size());
    return 1;
}

int CCellMarkingInfo::setCellMarkingInfo(CTableEngine* engine)
{
    initData();
    if (engine == nullptr || engine->cellMarkState == 0) {
        return 0;
    }
    for (uint32_t i = 0; i < engine->markFrameSets.size(); ++i) {
        const CFrameSet* set = engine->markFrameSets.at(i);
        const CFrame* frame = set != nullptr ? set->getFirstFrame() : nullptr;
        auto* cell = frame != nullptr ? static_cast<CBCell*>(frame->m_pCell) : nullptr;
        if (cell == nullptr) {
            continue;
        }
        if (addInfo(engine->getRowNum(cell->m_pRow), CTableEngine::getColNum(cell), set->count()) == 0) {
            initData();
            return 0;
        }
    }
    return rowCount > 0 ? 1 : 0;
}

namespace {

// The row entry of the cells overlapping [left, right] (table twips): from the first whose
// right edge reaches left, up to and with the first whose left edge reaches right.
bool OverlapRun(const CCellList* row, int32_t left, int32_t right, int32_t& firstCol, int32_t& count)
{
    firstCol = -1;
    count = 0;
    int col = 0;
    for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext, ++col) {
        const BRect r = CTableEngine::cellRectInTable(cell);
        if (firstCol < 0 && r.right >= left) {
            firstCol = col;
        }
        if (firstCol >= 0) {
            ++count;
            if (r.left >= right) {
                break;
            }
        }
    }
    return firstCol >= 0;
}

bool RowReaches(const CCellList* row, bool byBottom, int32_t y)
{
    for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        const BRect r = CTableEngine::cellRectInTable(cell);
        if (byBottom ? r.bottom >= y : r.top >= y) {
            return true;
        }
    }
    return false;
}

}  // namespace

int CCellMarkingInfo::setExpCellMarkingInfo(CTableEngine* engine)
{
    initData();
    if (engine == nullptr || engine->cellMarkState == 0 || engine->markFirstTable == nullptr ||
        engine->markLastTable == nullptr) {
        return 0;
    }
    const BRect& rect = engine->markRect;
    CCellList* row = engine->markFirstTable->getFirstCellList();
    while (row != nullptr && !RowReaches(row, true, rect.top)) {
        row = row->getNext();
    }
    for (; row != nullptr; row = engine->getNextCellList(row)) {
        int32_t firstCol = 0;
        int32_t count = 0;
        if (OverlapRun(row, rect.left, rect.right, firstCol, count) &&
            addInfo(engine->getRowNum(row), firstCol, count) == 0) {
            initData();
            return 0;
        }
        const bool lastRow = row->m_pTable == engine->markLastTable && RowReaches(row, false, rect.bottom);
        if (lastRow || (row->getNext() == nullptr && row->m_pTable == engine->markLastTable)) {
            break;
        }
    }
    return rowCount > 0 ? 1 : 0;
}
