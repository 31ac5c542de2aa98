// A table scaled to a new rectangle: every cell edge mapped proportionally, the frame
// flush with its last column and row, the cells then fitted to their texts.
#include <algorithm>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"

int CTableProc::resizeTable(CFrame* tableFrame, const BRect& rect, int redraw)
{
    auto* table = tableFrame != nullptr && tableFrame->m_nType == CFrame::kTable
                      ? static_cast<CBTable*>(tableFrame->m_pContent)
                      : nullptr;
    FennikDoc* doc = tableFrame != nullptr ? tableFrame->getDocument() : nullptr;
    const BRect old = tableFrame != nullptr ? tableFrame->m_rcFrame : BRect(0, 0, 0, 0);
    const int32_t oldWidth = old.right - old.left;
    const int32_t oldHeight = old.bottom - old.top;
    if (table == nullptr || oldWidth <= 0 || oldHeight <= 0) {
        return 0;
    }
    const float sx = static_cast<float>(rect.right - rect.left) / static_cast<float>(oldWidth);
    const float sy = static_cast<float>(rect.bottom - rect.top) / static_cast<float>(oldHeight);
    auto mapX = [&](int32_t x) { return rect.left + static_cast<int32_t>(static_cast<float>(x - old.left) * sx); };
    auto mapY = [&](int32_t y) { return rect.top + static_cast<int32_t>(static_cast<float>(y - old.top) * sy); };
    CTableEngine* engine = doc != nullptr ? &doc->tableEngine : nullptr;
    if (engine != nullptr) {
        engine->arrangeCells.RemoveAll();
    }
    int32_t right = rect.left;
    int32_t bottom = rect.top;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame == nullptr) {
                continue;
            }
            BRect& r = cell->m_pFrame->m_rcFrame;
            r = BRect(mapX(r.left), mapY(r.top), mapX(r.right), mapY(r.bottom));
            cell->m_nHeight = cell->height();
            right = std::max(right, r.right);
            bottom = std::max(bottom, r.bottom);
            if (engine != nullptr) {
                engine->arrangeCells.Add(cell);
            }
        }
    }
    tableFrame->m_rcFrame = BRect(rect.left, rect.top, right, bottom);
    if (engine != nullptr) {
        engine->adjustVerticalRedrawTable(redraw, 0);
    }
    return 1;
}
