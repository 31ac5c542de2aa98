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
