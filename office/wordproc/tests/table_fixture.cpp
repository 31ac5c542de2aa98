#include "table_fixture.h"

#include <gtest/gtest.h>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"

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

CFrame* InlineTable(FennikDoc* doc, CLine* line, int rows, int columns, int32_t columnWidth, int32_t rowHeight,
                    int headingRows)
{
    static int32_t tableId = 1;
    int error = 0;
    const BRect rect(0, 0, columns * columnWidth, rows * rowHeight);
    CFrame* frame = CTableProc::createAnchoredTableFrame(doc, line->getPage(), nullptr, tableId++, rect, rows, columns,
                                                         headingRows, false, error);
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_flags[1] |= 0x01;  // standing in the text as a character
    EXPECT_NE(doc->assignFrameId(frame), 0u);
    doc->frameList.insertAtTail(frame);
    EXPECT_EQ(frame->moveAnchorNode(line, 0), 1);
    line->setStatus(CLine::kDirty, 1);
    return frame;
}

CBTable* TableOf(const CFrame* tableFrame) { return static_cast<CBTable*>(tableFrame->m_pContent); }

CBCell* CellAt(const CFrame* tableFrame, int row, int column)
{
    return TableOf(tableFrame)->getNthCellList(row)->getCellOfCol(column);
}

}  // namespace wordproc_testing
