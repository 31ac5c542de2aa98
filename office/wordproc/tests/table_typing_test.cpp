// Typing in a cell through the command engine: the cell's row grows with its text, the rows
// below move down, and the keys the table takes never reach the text.
#include <gtest/gtest.h>

#include <string>

#include "table_engine_fixture.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

class TableTyping : public TableEngineView {
protected:
    void SetUp() override
    {
        TableEngineView::SetUp();
        ShowBody();
        table = Piece(0, 3, 3, AllLines()[1], 0);
        ASSERT_EQ(te().setData(0, table), 1);
        caret().update(Cell(table, 1, 1)->m_pFrame->getFirstLine(), 4, CCaret::kCaret, 1, 0);
        caret().show();
    }
    int32_t Bottom(int row, int col) { return Cell(table, row, col)->m_pFrame->m_rcFrame.bottom; }
    int32_t Top(int row, int col) { return Cell(table, row, col)->m_pFrame->m_rcFrame.top; }
    int LinesIn(int row, int col)
    {
        int n = 0;
        for (CLine* l = Cell(table, row, col)->m_pFrame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            ++n;
        }
        return n;
    }
    void TypeText(const std::u16string& text)
    {
        for (char16_t c : text) {
            e().processOnChar(&painter, c, 1, 0);
        }
    }

    CFrame* table = nullptr;
};

TEST_F(TableTyping, TypingIntoACellGrowsItsRowAndMovesTheRowsBelow)
{
    const int32_t rowBottom = Bottom(1, 1);
    const int32_t belowTop = Top(2, 0);
    const int32_t tableBottom = table->m_rcFrame.bottom;
    TypeText(u" one two three four five six seven eight nine ten");
    ASSERT_GT(LinesIn(1, 1), 1);
    for (CLine* l = Cell(table, 1, 1)->m_pFrame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        EXPECT_FALSE(l->isOverFrame());  // every line has its place in the cell
    }
    const int32_t grown = Bottom(1, 1) - rowBottom;
    EXPECT_GT(grown, 0);
    // The whole row grows with it; the row below and the table's foot move down as far.
    EXPECT_EQ(Bottom(1, 0), Bottom(1, 1));
    EXPECT_EQ(Bottom(1, 2), Bottom(1, 1));
    EXPECT_EQ(Top(2, 0) - belowTop, grown);
    EXPECT_EQ(table->m_rcFrame.bottom - tableBottom, grown);
    EXPECT_EQ(Text(Cell(table, 0, 0)), u"r0c0");
    EXPECT_EQ(Text(Cell(table, 1, 1)).substr(0, 8), u"r1c1 one");
}

TEST_F(TableTyping, ALockedCellKeepsItsHeight)
{
    Cell(table, 1, 1)->m_flags |= CBCell::kLocked;
    const int32_t height = Bottom(1, 1) - Top(1, 1);
    TypeText(u" one two three four five six seven eight nine ten");
    EXPECT_EQ(Bottom(1, 1) - Top(1, 1), height);
}

TEST_F(TableTyping, TabAndKeysAtTheCellsEdgeNeverReachTheText)
{
    TypeText(u"\t");
    EXPECT_EQ(Text(Cell(table, 1, 1)), u"r1c1");
    EXPECT_EQ(e().processOnKeyDown(&painter, painter.dc, CCaret::kRight, 1, 0, 0, 0), 1);
    EXPECT_EQ(Text(te().getCellOfCaret()), u"r1c2");
    TypeText(u"!");
    EXPECT_EQ(Text(Cell(table, 1, 2)), u"!r1c2");
}

}  // namespace
}  // namespace wordproc_testing
