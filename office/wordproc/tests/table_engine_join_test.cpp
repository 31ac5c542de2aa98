// The pieces of a table cut across lines joined back into the first before a structural
// command: rows moved below it, a cut cell's parts folded into one, the later pieces' frames
// and anchors gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "wordproc/caret.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "table_cells.h"
#include "table_engine_fixture.h"
#include "table_fixture.h"
#include "wordproc_fixture.h"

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
    // As the layout cuts it: room for the first piece's heading row above the second
    // piece's rows, which the first piece draws there.
    TableOf(first)->m_nHeadingRows = 1;
    TableOf(last)->m_nHeadingRows = 1;
    Cell(last, 0, 1)->m_nSplitIndex = CBCell::kWhole;
    Cell(first, 1, 1)->m_nSplitIndex = CBCell::kWhole;
    const int32_t heading = H(*Cell(first, 0, 0)->getCellRect());
    CTableProc::readjustCellListsPos(doc, last->m_pPage, TableOf(last)->getFirstCellList(), 0, heading);
    last->m_rcFrame.bottom += heading;
    const int32_t firstHeight = H(first->m_rcFrame);
    const int32_t lastRow = H(*Cell(last, 0, 0)->getCellRect());
    ASSERT_EQ(te().updateLogicalRowColPos(1), 1);
    ASSERT_EQ(te().logicalRowPos.count(), 6u);
    EXPECT_EQ(static_cast<int32_t>(te().logicalRowPos[2]), firstHeight);
    EXPECT_EQ(static_cast<int32_t>(te().logicalRowPos[3]), firstHeight + lastRow);
    EXPECT_EQ(static_cast<int32_t>(te().logicalRowPos[5]), firstHeight + H(last->m_rcFrame) - heading);
    int top = -1;
    int bottom = -1;
    ASSERT_EQ(te().getLogicalCellRowPos(Cell(last, 0, 0), top, bottom), 1);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(bottom, 3);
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

TEST_F(TableJoin, MarkingsOverTheLaterPieceNameNothingTheJoinFreed)
{
    // A marking ending in the later piece, or one on the cut cell's folded part: each must
    // move on to what the join keeps, and the marking still answer (under the sanitizer, a
    // freed piece or cell followed fails here).
    struct Case {
        const char* what;
        int (*mark)(CTableEngine&, const CFrame*, const CFrame*);
    };
    const Case cases[] = {
        {"rows from the first piece into the later one",
         [](CTableEngine& e, const CFrame* a, const CFrame* b) {
             return e.markHorizontalCells(Cell(a, 0, 0), Cell(b, 2, 2));
         }},
        {"the folded part alone",
         [](CTableEngine& e, const CFrame*, const CFrame* b) { return e.markOneCell(Cell(b, 0, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            Renew();
        }
        CBCell* folded = Cell(last, 0, 1);
        ASSERT_EQ(c.mark(te(), first, last), 1);
        ASSERT_EQ(te().markLastTable, TableOf(last));
        te().mergeTableForEvent(TableOf(first), nullptr);
        CBTable* table = TableOf(first);
        for (const CBTable* held : {te().curTable, te().markFirstTable, te().markLastTable}) {
            EXPECT_TRUE(held == nullptr || held == table);
        }
        for (const CBCell* held : {te().markStartCell, te().markEndCell, te().resizeCell, te().resizeAnchorCell}) {
            EXPECT_TRUE(held == nullptr || held->getTable() == table);
            EXPECT_NE(held, folded);
        }
        EXPECT_GE(te().getMarkingType(), CTableEngine::kCaretOnly);
        EXPECT_EQ(te().isCellLockOfMarking(), 0);
        EXPECT_EQ(te().clearOldCellMarking(nullptr), 1);
    }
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

// A caret in a part folded back into its first part stays in its line, now the first part's.
TEST_F(TableJoin, ACaretInAFoldedPartFollowsItsLine)
{
    CBCell* upper = Cell(first, 1, 1);
    ASSERT_EQ(te().caretGotoCell(Cell(last, 0, 1)), 1);
    const CLine* line = doc->cmdEngine.caret.line;
    const int status = doc->cmdEngine.caret.status;
    ASSERT_NE(line, nullptr);
    te().mergeTableForEvent(TableOf(first), nullptr);
    EXPECT_EQ(doc->cmdEngine.caret.line, line);
    EXPECT_EQ(doc->cmdEngine.caret.frame, upper->m_pFrame);
    EXPECT_EQ(doc->cmdEngine.caret.status, status);
}

// Cells merged away, one with text and one empty: a caret in either ends in the merged cell.
TEST_F(TableJoin, ACaretInAMergedAwayCellEndsInTheMergedOne)
{
    for (const int column : {1, 2}) {
        SCOPED_TRACE(column);
        CFrame* table = Piece(9, 1, 3, AllLines()[3], 0, 1800, 6000);
        CBCell* target = Cell(table, 0, 0);
        CBCell* away = Cell(table, 0, column);
        if (column == 2) {
            CLine* line = away->m_pFrame->getFirstLine();
            line->charSets()->RemoveAt(0, static_cast<uint32_t>(line->getCharNum() - 1));
        }
        ASSERT_EQ(te().setData(9, table), 1);
        ASSERT_EQ(te().caretGotoCell(away), 1);
        const CLine* line = doc->cmdEngine.caret.line;
        table_testing::MarkCells(te(), TableOf(table), {{0, 0}, {0, 1}, {0, 2}});
        ASSERT_EQ(te().processMergeCell(doc, &te().markFrameSets, nullptr), target);
        EXPECT_EQ(doc->cmdEngine.caret.frame, target->m_pFrame);
        if (column == 1) {
            EXPECT_EQ(doc->cmdEngine.caret.line, line) << "the caret left its moved line";
        } else {
            EXPECT_EQ(doc->cmdEngine.caret.line, target->m_pFrame->getFirstLine());
        }
    }
}

// The caret in a cell of a table deleted whole stays in the text, never in a freed cell.
TEST_F(TableJoin, DeletingTheTableTakesTheCaretOutOfItsCells)
{
    ASSERT_EQ(te().caretGotoCell(Cell(last, 1, 1)), 1);
    ASSERT_EQ(doc->cmdEngine.caret.frame, Cell(last, 1, 1)->m_pFrame);
    ASSERT_EQ(te().deleteAllMarkingTable(), 1);
    const CCaret& caret = doc->cmdEngine.caret;
    const std::vector<CLine*> lines = AllLines();
    if (caret.line != nullptr) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), caret.line), lines.end()) << "the caret is in a freed line";
        EXPECT_EQ(caret.frame, caret.line->getFrame());
    }
    EXPECT_EQ(te().getCellOfCaret(), nullptr);
}

// A table cut by the layout: the later pieces leave room above their first row for the
// repeated heading, which the grid counts once. Joined back, the grid is the same.
class CutTableGrid : public wordproc_testing::WordDoc {
protected:
    std::vector<uint32_t> RowGrid()
    {
        std::vector<uint32_t> grid;
        for (uint32_t i = 0; i < doc->tableEngine.logicalRowPos.count(); ++i) {
            grid.push_back(doc->tableEngine.logicalRowPos[i]);
        }
        return grid;
    }
};

TEST_F(CutTableGrid, TheGridOfACutTableIsTheGridOfTheJoinedOne)
{
    constexpr int kRows = 40;
    constexpr int32_t kRowHeight = 600;
    const uint16_t att = Att(u"Arial", 200);
    CLine* anchorLine = AddParagraph(u"", att);
    AddParagraph(u"after", att);
    CFrame* frame = wordproc_testing::InlineTable(doc, anchorLine, kRows, 2, 2000, kRowHeight, 1);
    ASSERT_NE(frame, nullptr);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < 2; ++c) {
            wordproc_testing::CellAt(frame, r, c)->m_nHeight = kRowHeight;
        }
    }
    Arrange();
    CTableEngine& te = doc->tableEngine;
    CBTable* first = wordproc_testing::TableOf(frame);
    CBTable* second = te.getNextTable(first);
    ASSERT_NE(second, nullptr) << "the table was not cut";
    ASSERT_GT(second->getFirstCell()->top(), second->m_pFrame->m_rcFrame.top) << "no room for the heading";
    te.curTable = first;
    te.curTableId = first->m_nTableID;
    ASSERT_EQ(te.updateLogicalRowColPos(1), 1);
    const std::vector<uint32_t> cut = RowGrid();
    ASSERT_EQ(cut.size(), size_t(kRows + 1));
    EXPECT_EQ(cut[size_t(first->getRowNum())], uint32_t(first->getRowNum() * kRowHeight));
    // The second piece's first row is the row after the first piece's last.
    int top = -1;
    int bottom = -1;
    ASSERT_EQ(te.getLogicalCellRowPos(second->getFirstCell(), top, bottom), 1);
    EXPECT_EQ(top, first->getRowNum());
    EXPECT_EQ(bottom, first->getRowNum() + 1);

    te.mergeTableForEvent(first, nullptr);
    ASSERT_EQ(te.getNextTable(first), nullptr);
    ASSERT_EQ(te.updateLogicalRowColPos(1), 1);
    EXPECT_EQ(RowGrid(), cut);
}

}  // namespace
