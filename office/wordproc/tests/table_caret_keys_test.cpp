// The caret and the keys in tables: moves across cells, rows and pieces (also on another
// page), out of the table, the keys taken before the text's own handling, and markings
// stretched by shifted keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_engine_fixture.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace wordproc_testing {
namespace {

using Rows = std::vector<std::string>;

class TableCaretKeys : public TableEngineView {
protected:
    void SetUp() override
    {
        TableEngineView::SetUp();
        ShowBody();
    }
    void CaretIn(const CBCell* cell, int column, bool lastLine = false)
    {
        CLine* line = lastLine ? cell->m_pFrame->getLastLine() : cell->m_pFrame->getFirstLine();
        caret().update(line, column, CCaret::kCaret, 1, 0);
        caret().show();
    }
    std::u16string CaretCell() { return Text(te().getCellOfCaret()); }
    int Down(int key) { return te().tablePreKeyDownProc(&painter, key); }
};

TEST_F(TableCaretKeys, ArrowsMoveAOneCellMarkingAndStopAtTheEdges)
{
    struct Case {
        int row, col, key;
        const char* after;  // the one cell marked after the key
    };
    const Case cases[] = {
        {1, 1, CCaret::kLeft, "r1c0"},     {1, 1, CCaret::kRight, "r1c2"},    {1, 1, CCaret::kUp, "r0c1"},
        {1, 1, CCaret::kDown, "r2c1"},     {1, 1, CCaret::kHome, "r1c0"},     {1, 1, CCaret::kEnd, "r1c2"},
        {1, 1, CCaret::kPageUp, "r0c1"},   {1, 1, CCaret::kPageDown, "r2c1"}, {1, 0, CCaret::kLeft, "r0c2"},
        {1, 2, CCaret::kRight, "r2c0"},    {0, 0, CCaret::kLeft, "r0c0"},     {0, 0, CCaret::kHome, "r0c0"},
        {0, 0, CCaret::kUp, "r0c0"},       {0, 1, CCaret::kPageUp, "r0c1"},   {2, 1, CCaret::kDown, "r2c1"},
        {2, 1, CCaret::kPageDown, "r2c1"}, {2, 2, CCaret::kRight, "r2c2"},    {1, 2, CCaret::kEnd, "r1c2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col) + " key " + std::to_string(c.key));
        CFrame* table = Table(3, 3);
        CaretIn(Cell(table, c.row, c.col), 0);
        ASSERT_EQ(te().markOneCell(Cell(table, c.row, c.col)), 1);
        EXPECT_EQ(Down(c.key), 1);
        EXPECT_EQ(Marked(), (Rows{c.after}));
        EXPECT_EQ(te().cellMarkState, 1);
        EXPECT_EQ(caret().status, CCaret::kNone);
        Renew();
        ShowBody();
    }
}

TEST_F(TableCaretKeys, WithCellsMarkedOtherKeysBringTheCaretBack)
{
    CFrame* table = Table(3, 3);
    ASSERT_EQ(te().markHorizontalCells(Cell(table, 1, 0)), 1);
    EXPECT_EQ(Down(16), 0);  // shift
    EXPECT_EQ(Down(17), 0);  // control
    EXPECT_EQ(Down(CCaret::kDelete), 0);
    EXPECT_EQ(te().cellMarkState, 1);
    const std::vector<uint16_t> clean = [&] {
        te().clearCellMarking(painter.dc);  // what the screen shows without the marking
        std::vector<uint16_t> pixels = painter.Pixels();
        te().createCellRegion(painter.dc, 0);
        return pixels;
    }();
    EXPECT_EQ(Down(27), 1);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(te().markFrameSets.size(), 0u);
    EXPECT_EQ(painter.Pixels(), clean);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(CaretCell(), u"r1c0");
    EXPECT_EQ(caret().column, caret().line->getCharNum() - 1);
}

TEST_F(TableCaretKeys, TheCaretCrossesCellEdgesOnlyAtTheEdgesOfItsText)
{
    struct Case {
        int column;  // in r1c1's text "r1c1" and its mark
        int key;
        int consumed;
        const char16_t* cell;
        int atColumn;
    };
    const Case cases[] = {
        {2, CCaret::kLeft, 0, u"r1c1", 2},     {2, CCaret::kRight, 0, u"r1c1", 2},  {0, CCaret::kLeft, 1, u"r1c0", 4},
        {4, CCaret::kRight, 1, u"r1c2", 0},    {2, CCaret::kUp, 1, u"r0c1", 2},     {2, CCaret::kDown, 1, u"r2c1", 2},
        {0, CCaret::kHome, 1, u"r1c0", 0},     {2, CCaret::kHome, 0, u"r1c1", 2},   {4, CCaret::kEnd, 1, u"r1c2", 0},
        {2, CCaret::kEnd, 0, u"r1c1", 2},      {0, CCaret::kPageUp, 1, u"r0c1", 0}, {2, CCaret::kPageUp, 0, u"r1c1", 2},
        {4, CCaret::kPageDown, 1, u"r2c1", 0}, {0, CCaret::kDelete, 0, u"r1c1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " key " + std::to_string(c.key));
        CFrame* table = Table(3, 3);
        CaretIn(Cell(table, 1, 1), c.column);
        e().caretX = -1;
        EXPECT_EQ(Down(c.key), c.consumed);
        EXPECT_EQ(CaretCell(), c.cell);
        EXPECT_EQ(caret().column, c.atColumn);
        EXPECT_EQ(caret().status, CCaret::kCaret);
        Renew();
        ShowBody();
    }
}

TEST_F(TableCaretKeys, AHorizontalMoveForgetsTheRememberedX)
{
    CFrame* table = Table(3, 3);
    CaretIn(Cell(table, 1, 1), 3);
    e().caretX = -1;
    ASSERT_EQ(Down(CCaret::kUp), 1);
    EXPECT_NE(e().caretX, -1);
    caret().column = 0;
    ASSERT_EQ(Down(CCaret::kLeft), 1);
    EXPECT_EQ(e().caretX, -1);
}

TEST_F(TableCaretKeys, TabIsNeverTypedInACellAndBackSpaceOnlyWhileMarked)
{
    CFrame* table = Table(3, 3);
    CaretIn(Cell(table, 0, 0), 1);
    EXPECT_EQ(te().tablePreCharProc(9, &caret()), 1);
    EXPECT_EQ(te().tablePreCharProc(8, &caret()), 0);
    EXPECT_EQ(te().tablePreCharProc('a', &caret()), 0);
    te().cellMarkState = 1;
    EXPECT_EQ(te().tablePreCharProc(8, &caret()), 1);
    te().cellMarkState = 0;
    // Outside a cell nothing is taken.
    caret().update(AllLines()[0], 0, CCaret::kCaret, 1, 0);
    EXPECT_EQ(te().tablePreCharProc(9, &caret()), 0);
    EXPECT_EQ(te().tablePreKeyDownProc(&painter, CCaret::kLeft), 0);
}

TEST_F(TableCaretKeys, ShiftedKeysStretchTheMarkingFromTheCaretCell)
{
    struct Case {
        const char* what;
        int row, col;
        std::vector<int> keys;
        Rows marked;
    };
    const std::vector<Case> cases = {
        {"right from a row's end into the next row", 0, 2, {CCaret::kRight}, {"r0c0 r0c1 r0c2", "r1c0 r1c1 r1c2"}},
        {"down twice", 0, 1, {CCaret::kDown, CCaret::kDown}, {"r0c1", "r1c1", "r2c1"}},
        {"down and back up", 1, 1, {CCaret::kDown, CCaret::kUp}, {"r1c1"}},
        {"at the edge the start cell alone", 0, 0, {CCaret::kUp}, {"r0c0"}},
        {"home and page down", 1, 2, {CCaret::kHome, CCaret::kPageDown}, {"r1c0 r1c1 r1c2", "r2c0 r2c1 r2c2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFrame* table = Table(3, 3);
        CaretIn(Cell(table, c.row, c.col), 1);
        for (int key : c.keys) {
            te().cellMarkByKeyCode(painter.dc, key);
        }
        EXPECT_EQ(Marked(), c.marked);
        EXPECT_EQ(te().cellMarkState, 1);
        EXPECT_EQ(te().keyMarkActive, 1);
        EXPECT_EQ(caret().status, CCaret::kNone);
        EXPECT_EQ(caret().visible, 0);
        Renew();
        ShowBody();
    }
}

TEST_F(TableCaretKeys, KeyNumber115MarksTheCaretCellAndOtherKeysNothing)
{
    CFrame* table = Table(3, 3);
    CaretIn(Cell(table, 2, 0), 0);
    EXPECT_EQ(te().cellMarkByKeyCode(painter.dc, 65), nullptr);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(te().cellMarkByKeyCode(painter.dc, 115), Cell(table, 2, 0));
    EXPECT_EQ(Marked(), (Rows{"r2c0"}));
    te().resetData();
    EXPECT_EQ(te().cellMarkByKeyCode(painter.dc, CCaret::kRight), nullptr);
}

TEST_F(TableCaretKeys, SetNormalCaretEndsTheMarkingAtTheStartCellsEnd)
{
    CFrame* table = Table(3, 3);
    EXPECT_EQ(te().setNormalCaret(), 0);
    ASSERT_EQ(te().markOneCell(Cell(table, 2, 2)), 1);
    ASSERT_EQ(te().setNormalCaret(), 1);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(CaretCell(), u"r2c2");
    EXPECT_EQ(caret().column, 4);
    EXPECT_EQ(caret().visible, 1);
}

TEST_F(TableCaretKeys, CaretGotoCellCountsRowsOverThePieces)
{
    CLine* second = AllLines()[1];
    CFrame* a = Piece(3, 2, 2, second, second->getCharNum(), 1800, 2000);
    CFrame* b = Piece(3, 2, 2, AllLines()[2], 0, 1800, 4000, 1200, 700, 2);
    ASSERT_EQ(te().setData(3, a), 1);
    ASSERT_EQ(te().markOneCell(Cell(a, 0, 0)), 1);
    EXPECT_EQ(te().caretGotoCell(3, 1), Cell(b, 1, 1)->m_pFrame->m_nID);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(CaretCell(), u"r3c1");
    EXPECT_EQ(caret().column, 0);
    EXPECT_EQ(te().caretGotoCell(4, 0), -1);
    EXPECT_EQ(te().caretGotoCell(0, 2), -1);
    te().resetData();
    EXPECT_EQ(te().caretGotoCell(0, 0), -1);  // no current table
    EXPECT_EQ(te().caretGotoCell(Cell(b, 0, 0)), 1);
    EXPECT_EQ(te().curTable, TableOf(b));
    EXPECT_EQ(CaretCell(), u"r2c0");
    EXPECT_EQ(te().caretGotoCell(nullptr), 0);
    // By id, through the document's search.
    te().resetData();
    EXPECT_EQ(te().setCurTableData(3), 1);
    EXPECT_EQ(te().curTableId, 3);
    EXPECT_EQ(te().setCurTableData(9), 0);
    EXPECT_EQ(te().setCurTableData(Cell(a, 0, 0)->m_pFrame), 1);
    EXPECT_EQ(te().setCurTableData(BodyFrame()), 0);
}

TEST_F(TableCaretKeys, MovesGoOnIntoTheNextPieceOnTheNextPage)
{
    Renew();
    ShowBody(60, 12);
    ASSERT_GE(doc->getEditingTotalPage(), 2);
    CLine* end1 = LastLineOfPage(1);
    CLine* start2 = FirstLineOfPage(2);
    CFrame* a = Piece(4, 2, 2, end1, end1->getCharNum());
    CFrame* b = Piece(4, 3, 2, start2, 0, 1800, 2000, 1200, 700, 2);
    ASSERT_EQ(te().getNextTable(TableOf(a)), TableOf(b));
    ASSERT_EQ(te().setData(4, a), 1);
    CaretIn(Cell(a, 1, 1), 4);
    ASSERT_EQ(Down(CCaret::kRight), 1);  // the last cell of the piece: on to the next
    EXPECT_EQ(CaretCell(), u"r2c0");
    EXPECT_EQ(caret().line->getPage()->m_nPageNum, 2);
    CaretIn(Cell(b, 0, 0), 0);
    ASSERT_EQ(Down(CCaret::kLeft), 1);
    EXPECT_EQ(CaretCell(), u"r1c1");
    CaretIn(Cell(a, 0, 1), 0);
    ASSERT_EQ(Down(CCaret::kPageDown), 0);  // not at the end of its text
    CaretIn(Cell(a, 0, 1), 4);
    ASSERT_EQ(Down(CCaret::kPageDown), 1);
    EXPECT_EQ(CaretCell(), u"r4c1");
    ASSERT_EQ(Down(CCaret::kPageUp), 1);
    EXPECT_EQ(CaretCell(), u"r0c1");
    CaretIn(Cell(a, 1, 0), 1);
    ASSERT_EQ(Down(CCaret::kDown), 1);
    EXPECT_EQ(CaretCell(), u"r2c0");
    // Shift plus right at the end of a piece's last row stretches into the next piece.
    CaretIn(Cell(a, 1, 1), 1);
    EXPECT_EQ(te().cellMarkByKeyCode(painter.dc, CCaret::kRight), Cell(b, 0, 0));
    EXPECT_EQ(Marked(), (Rows{"r1c0 r1c1", "r2c0 r2c1"}));
}

TEST_F(TableCaretKeys, AtTheTablesEdgeTheCaretLeavesIntoTheText)
{
    CLine* line = AllLines()[1];
    CFrame* table = Piece(0, 2, 2, line, 3);
    ASSERT_EQ(te().setData(0, table), 1);
    CaretIn(Cell(table, 1, 1), 4);
    ASSERT_EQ(Down(CCaret::kRight), 1);
    EXPECT_EQ(caret().line, line);
    EXPECT_EQ(caret().column, 4);  // right after the table
    EXPECT_EQ(te().getCellOfCaret(), nullptr);
    CaretIn(Cell(table, 0, 0), 0);
    ASSERT_EQ(Down(CCaret::kLeft), 1);
    EXPECT_EQ(caret().line, line);
    EXPECT_EQ(caret().column, 3);  // right before it
    CaretIn(Cell(table, 0, 1), 1);
    ASSERT_EQ(Down(CCaret::kUp), 1);
    EXPECT_EQ(caret().line, AllLines()[0]);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    CaretIn(Cell(table, 1, 0), 1);
    ASSERT_EQ(Down(CCaret::kDown), 1);
    EXPECT_EQ(caret().line, AllLines()[2]);
}

TEST_F(TableCaretKeys, ACaretThatCameIntoACellMakesItsTableCurrent)
{
    CFrame* table = Piece(6, 2, 2, AllLines()[1], 0);
    EXPECT_EQ(te().curTable, nullptr);
    CaretIn(Cell(table, 0, 1), 4);
    EXPECT_EQ(Down(CCaret::kRight), 1);
    EXPECT_EQ(te().curTableId, 6);
    EXPECT_EQ(CaretCell(), u"r1c0");
}

TEST_F(TableCaretKeys, AFloatingTableKeepsTheCaret)
{
    CFrame* table = Table(3, 3);
    table->m_flags[1] = 0;  // placed on the page by itself
    CaretIn(Cell(table, 2, 2), 4);
    EXPECT_EQ(Down(CCaret::kRight), 1);
    EXPECT_EQ(CaretCell(), u"r2c2");
}

}  // namespace
}  // namespace wordproc_testing
