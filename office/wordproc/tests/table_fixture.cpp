#include "table_fixture.h"

#include <gtest/gtest.h>

#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"

namespace wordproc_testing {

CFrame* GridTableFrame(FennikDoc* doc, CPage* page, int rows, int columns, int32_t x, int32_t y, int32_t w, int32_t h)
{
    auto* frame = new CFrame();
    frame->m_nType = CFrame::kTable;
    frame->m_pPage = page;
    frame->m_rcFrame = BRect(x, y, x + columns * w, y + rows * h);
    auto* table = new CBTable();
    table->m_pFrame = frame;
    frame->m_pContent = table;
    for (int r = 0; r < rows; ++r) {
        auto* row = new CCellList(table, columns);
        table->addCellList(row);
        int c = 0;
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext, ++c) {
            const BRect rect(x + c * w, y + r * h, x + (c + 1) * w, y + (r + 1) * h);
            EXPECT_NE(cell->createFrame(doc, page, &rect, nullptr), nullptr);
        }
    }
    return frame;
}

void PutCellText(CBCell* cell, const std::u16string& text, uint16_t att)
{
    CLine* line = cell->m_pFrame->getFirstLine();
    int at = 0;
    for (char16_t c : text) {
        line->charSets()->InsertAt(at++, CCharSet(c, att, CCharSet::kText, 0));
    }
    line->setStatus(CLine::kDirty, 1);
}

}  // namespace wordproc_testing
