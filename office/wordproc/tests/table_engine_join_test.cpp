// The pieces of a table cut across lines joined back into the first before a structural
// command: rows moved below it, a cut cell's parts folded into one, the later pieces' frames
// and anchors gone.
#include <gtest/gtest.h>

#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "table_cells.h"
#include "table_engine_fixture.h"

namespace {

using table_testing::H;

class TableJoin : public wordproc_testing::TableEngineView {
protected:
    void SetUp() override
    {
        TableEngineView::SetUp();
        ShowBody();
        CLine* second = AllLines()[1];
        first = Piece(5, 2, 3, second, second->getCharNum(), 1800, 2000);
        last = Piece(5, 3, 3, AllLines()[2], 0, 1800, 4000, 1200, 400, 2);
        ASSERT_EQ(te().setData(5, first), 1);
        // The middle column's cell of the first piece's last row goes on in the second piece.
        CBCell* upper = Cell(first, 1, 1);
        CBCell* lower = Cell(last, 0, 1);
        upper->m_nSplitIndex = CBCell::kFirstPart;
        lower->m_nSplitIndex = CBCell::kLastPart;
        lower->m_pFrame->m_nOrgID = upper->originId();
    }

    static int Anchors(const CLine* line)
    {
        int n = 0;
        for (int i = 0; i < line->getCharNum(); ++i) {
            n += line->getCharSet(i)->isAnchorLink() ? 1 : 0;
        }
        return n;
    }

    CFrame* first = nullptr;
    CFrame* last = nullptr;
};

TEST_F(TableJoin, TheLaterPieceComesBackBelowTheFirstWithItsCutCellWhole)
{
    ASSERT_NE(te().getNextTable(TableOf(first)), nullptr);
    const uint16_t lastId = last->anchorId();
    CLine* third = AllLines()[2];
    CBCell* upper = Cell(first, 1, 1);
    const int32_t height = H(first->m_rcFrame) + H(last->m_rcFrame);
    const int32_t whole = H(*upper->getCellRect()) + H(*Cell(last, 0, 1)->getCellRect());
    te().mergeTableForEvent(TableOf(first), nullptr);
    CBTable* table = TableOf(first);
    EXPECT_EQ(table->getRowNum(), 5);
    EXPECT_EQ(H(first->m_rcFrame), height);
    table_testing::ExpectWhole(table);
    EXPECT_EQ(upper->m_nSplitIndex, CBCell::kWhole);
    EXPECT_EQ(H(*upper->getCellRect()), whole);
    EXPECT_EQ(table->getNthCellList(2)->getTotalCellNum(), 2);  // the last part folded away
    EXPECT_EQ(table_testing::CellText(upper), u"r1c1r2c1");
    EXPECT_EQ(doc->frameList.getFrame(lastId), nullptr);
    EXPECT_EQ(Anchors(third), 0);
    EXPECT_EQ(te().curTable, table);
    EXPECT_EQ(te().getNextTable(table), nullptr);
    ASSERT_EQ(te().updateLogicalRowColPos(1), 1);
    EXPECT_EQ(te().logicalRowPos.count(), 6u);
}

TEST_F(TableJoin, TheGridRunsDownTheWholeChain)
{
    const int32_t firstHeight = H(first->m_rcFrame);
    const int32_t lastRow = H(*Cell(last, 0, 0)->getCellRect());
    ASSERT_EQ(te().updateLogicalRowColPos(1), 1);
    // Two rows in the first piece, three in the second below it, then the total height.
    ASSERT_EQ(te().logicalRowPos.count(), 6u);
    EXPECT_EQ(te().logicalRowPos[0], 0u);
    EXPECT_EQ(static_cast<int32_t>(te().logicalRowPos[2]), firstHeight);
    EXPECT_EQ(static_cast<int32_t>(te().logicalRowPos[3]), firstHeight + lastRow);
    EXPECT_EQ(static_cast<int32_t>(te().logicalRowPos[5]), firstHeight + H(last->m_rcFrame));
    ASSERT_EQ(te().logicalColPos.count(), 4u);
    EXPECT_EQ(te().logicalColPos[1], 1200u);
    // The cut cell counts from its first part down through its last.
    int top = -1;
    int bottom = -1;
    ASSERT_EQ(te().getLogicalCellRowPos(Cell(first, 1, 1), top, bottom), 1);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 3);
    CCellDrawUnit unit;
    te().setLogicalCellUnit(unit, Cell(last, 0, 1));  // a last part: through its first part
    EXPECT_EQ(unit.row, 1);
    EXPECT_EQ(unit.column, 1);
    te().setLogicalCellUnit(unit, Cell(last, 2, 2));
    EXPECT_EQ(unit.row, 4);
    EXPECT_EQ(unit.column, 2);
}

TEST_F(TableJoin, ARepeatedHeadingTakesNoRoomInTheGrid)
{
    // The second piece's first row stands for the first piece's heading row.
    TableOf(first)->m_nHeadingRows = 1;
    TableOf(last)->m_nHeadingRows = 1;
    Cell(last, 0, 1)->m_nSplitIndex = CBCell::kWhole;
    Cell(first, 1, 1)->m_nSplitIndex = CBCell::kWhole;
    const int32_t firstHeight = H(first->m_rcFrame);
    ASSERT_EQ(te().updateLogicalRowColPos(1), 1);
    ASSERT_EQ(te().logicalRowPos.count(), 5u);
    EXPECT_EQ(static_cast<int32_t>(te().logicalRowPos[2]), firstHeight);
    const int32_t heading = H(*Cell(last, 0, 0)->getCellRect());
    EXPECT_EQ(static_cast<int32_t>(te().logicalRowPos[4]), firstHeight + H(last->m_rcFrame) - heading);
}

TEST_F(TableJoin, AStructuralCommandJoinsThePiecesFirst)
{
    const uint16_t lastId = last->anchorId();
    ASSERT_EQ(te().markOneCell(Cell(first, 0, 0)), 1);
    ASSERT_EQ(te().insertCell(CTableEngine::kInsertRowsAbove, 1), 1);
    EXPECT_EQ(TableOf(first)->getRowNum(), 6);
    EXPECT_EQ(doc->frameList.getFrame(lastId), nullptr);
    EXPECT_EQ(te().getNextTable(TableOf(first)), nullptr);
    EXPECT_EQ(te().cellMarkState, 1);  // the new row's cells
    EXPECT_EQ(te().markFrameSets.size(), 1u);
}

TEST_F(TableJoin, DeletingTheWholeChainTakesEveryPieceAndAnchor)
{
    const uint16_t firstId = first->anchorId();
    const uint16_t lastId = last->anchorId();
    CLine* second = AllLines()[1];
    CLine* third = AllLines()[2];
    ASSERT_EQ(te().deleteAllMarkingTable(), 1);
    EXPECT_EQ(doc->frameList.getFrame(firstId), nullptr);
    EXPECT_EQ(doc->frameList.getFrame(lastId), nullptr);
    EXPECT_EQ(Anchors(second), 0);
    EXPECT_EQ(Anchors(third), 0);
    EXPECT_EQ(te().curTable, nullptr);
}

}  // namespace
