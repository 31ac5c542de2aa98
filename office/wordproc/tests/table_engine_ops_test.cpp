// The table engine's structural commands: rows and columns put in and taken out, cells merged
// and split, the logical grid, what a refused heap request leaves and what removed cells
// leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"
#include "table_cells.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::WordDoc;

using table_testing::At;
using table_testing::Cell;
using table_testing::ExpectWhole;
using table_testing::H;
using table_testing::W;

class TableOps : public WordDoc {
protected:
    CTableEngine& Engine() { return doc->tableEngine; }

    CBTable* Grid(int rows, int columns, int32_t w = 500, int32_t h = 300, int32_t x = 1000, int32_t y = 2000)
    {
        return table_testing::MakeGrid(doc, rows, columns, w, h, x, y);
    }

    void Mark(CBTable* table, const std::vector<Cell>& cells) { table_testing::MarkCells(Engine(), table, cells); }
    static void Write(CBCell* cell, const std::u16string& text) { table_testing::WriteText(cell, text); }
    static std::u16string TextOf(const CBCell* cell) { return table_testing::CellText(cell, u'|'); }
    int32_t Needed(CBCell* cell)
    {
        return CTableProc::stretchCellTextFrameHgt(doc, cell->m_pFrame->m_pPage, cell->getTableFrame(), cell->m_pFrame,
                                                   true);
    }

    // The engine's re-fit queue and grid keep their storage once made; made here, before a
    // test counts the heap's blocks.
    void PrimeEngineRecords()
    {
        CBTable* table = Grid(3, 3);
        const auto id = static_cast<uint16_t>(table->m_pFrame->m_nID);
        Engine().addAllToArrangeCells(table);
        Engine().updateLogicalRowColPos(1);
        ReleaseEngineRecords();
        doc->frameList.remove(doc->frameList.getFrame(id));
    }

    // The marking given back to the heap, the queue and the grid emptied.
    void ReleaseEngineRecords() { table_testing::ReleaseEngineRecords(Engine()); }

    static std::vector<std::u16string> Texts(const CBTable* table)
    {
        std::vector<std::u16string> texts;
        for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                texts.push_back(TextOf(cell));
            }
        }
        return texts;
    }

    static std::vector<BRect> Rects(const CBTable* table)
    {
        std::vector<BRect> rects;
        for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                rects.push_back(*cell->getCellRect());
            }
        }
        return rects;
    }
};

TEST_F(TableOps, ColumnsAndRowsGoInBesideTheMarkedCell)
{
    struct Case {
        int kind;
        int count;
        Cell marked;
        int rows;
        int columns;
        BRect firstNew;  // the first new cell
    };
    // A 2 x 2 table of 500 x 300 cells at (1000, 2000), free: it grows.
    const Case cases[] = {
        {CTableEngine::kInsertColumnsLeft, 1, {0, 1}, 2, 3, BRect(1500, 2000, 2000, 2300)},
        {CTableEngine::kInsertColumnsRight, 1, {0, 1}, 2, 3, BRect(2000, 2000, 2500, 2300)},
        {CTableEngine::kInsertColumnsRight, 2, {1, 0}, 2, 4, BRect(1500, 2000, 2000, 2300)},
        {CTableEngine::kInsertRowsAbove, 1, {1, 0}, 3, 2, BRect(1000, 2300, 1500, 2600)},
        {CTableEngine::kInsertRowsBelow, 1, {1, 1}, 3, 2, BRect(1000, 2600, 1500, 2900)},
        {CTableEngine::kInsertRowsAbove, 3, {0, 0}, 5, 2, BRect(1000, 2000, 1500, 2300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " count " << c.count);
        Renew();
        CBTable* table = Grid(2, 2);
        Mark(table, {c.marked});
        ASSERT_EQ(Engine().insertCell(c.kind, c.count), 1);
        ExpectWhole(table);
        EXPECT_EQ(table->getRowNum(), c.rows);
        EXPECT_EQ(table->getFirstCellList()->getTotalCellNum(), c.columns);
        EXPECT_EQ(table->getTableRect(), BRect(1000, 2000, 1000 + 500 * c.columns, 2000 + 300 * c.rows));
        ASSERT_EQ(Engine().cellMarkState, 1);
        ASSERT_GT(Engine().markFrameSets.count(), 0u);
        EXPECT_EQ(Engine().markFrameSets.at(0)->getFirstFrame()->m_rcFrame, c.firstNew);
    }
}

TEST_F(TableOps, NewCellsTakeTheirSourcesLooksWithoutItsText)
{
    CBTable* table = Grid(1, 2);
    CBCell* source = At(table, 0, 1);
    Write(source, u"kept");
    source->m_pFrame->m_rcInner = BRect(11, 22, 33, 44);
    source->m_pFrame->m_flags[0] = static_cast<uint8_t>(source->m_pFrame->m_flags[0] | 0x08);
    source->m_pen.lines[CCellPen::kTop].color = 0xFF;
    CCrossLine diagonals;
    diagonals.mask = CCrossLine::kUpDiagonal;
    ASSERT_EQ(source->setCrossLine(diagonals), 1);
    source->m_pFillShape = new CCellFillShape();
    source->m_pFillShape->brushType = CCellFillShape::kSolidBrush;
    source->m_pFillShape->foreColor = 0xFF00;
    Mark(table, {{0, 1}});
    ASSERT_EQ(Engine().insertCell(CTableEngine::kInsertColumnsRight, 1), 1);
    CBCell* made = At(table, 0, 2);
    EXPECT_EQ(TextOf(made), u"|");
    EXPECT_EQ(made->m_pFrame->m_rcInner, BRect(11, 22, 33, 44));
    EXPECT_EQ(made->m_pFrame->verticalAlign(), source->m_pFrame->verticalAlign());
    EXPECT_EQ(made->m_pen.lines[CCellPen::kTop].color, 0xFFu);
    ASSERT_NE(made->m_pCrossLine, nullptr);
    EXPECT_EQ(made->m_pCrossLine->mask, CCrossLine::kUpDiagonal);
    ASSERT_NE(made->m_pFillShape, nullptr);
    EXPECT_EQ(made->m_pFillShape->foreColor, 0xFF00u);
    EXPECT_NE(made->m_pFrame->m_nID, source->m_pFrame->m_nID);
}

TEST_F(TableOps, TwoRowsAboveThreeMarkedRowsAreSixAndAreMarked)
{
    CBTable* table = Grid(4, 2);
    Mark(table, {{1, 0}, {2, 0}, {3, 0}});
    ASSERT_EQ(Engine().insertCell(CTableEngine::kInsertRowsAbove, 2), 1);
    ExpectWhole(table);
    EXPECT_EQ(table->getRowNum(), 10);
    EXPECT_EQ(Engine().markFrameSets.count(), 6u);
    EXPECT_EQ(At(table, 0, 0)->top(), 2000);  // the row above the marking stays
    EXPECT_EQ(At(table, 7, 0)->top(), 2000 + 7 * 300);
}

TEST_F(TableOps, ANewColumnTakesTheNarrowestWidthOfTheCellsItCopies)
{
    CBTable* table = Grid(2, 2);
    // The second row's first cell is narrower: 300 wide, its neighbour 700.
    At(table, 1, 0)->setRight(1300);
    At(table, 1, 1)->setLeft(1300);
    Mark(table, {{0, 0}});
    ASSERT_EQ(Engine().insertCell(CTableEngine::kInsertColumnsLeft, 1), 1);
    ExpectWhole(table);
    EXPECT_EQ(W(table->getTableRect()), 1300);
    EXPECT_EQ(W(*At(table, 0, 0)->getCellRect()), 300);
    EXPECT_EQ(W(*At(table, 1, 0)->getCellRect()), 300);
}

TEST_F(TableOps, ARowPutInUnderAMergedCellLengthensIt)
{
    CBTable* table = Grid(3, 2);
    // The first column's cells of rows 0 and 1 merged: one cell 600 high.
    CBCell* tall = At(table, 0, 0);
    tall->setBottom(2600);
    CBCell* under = At(table, 1, 0);
    under->m_pRow->removeCell(under);
    delete under;
    Mark(table, {{1, 0}});  // row 1's only cell, right of the tall one
    ASSERT_EQ(Engine().insertCell(CTableEngine::kInsertRowsAbove, 1), 1);
    ExpectWhole(table);
    EXPECT_EQ(tall->bottom(), 2900);
    EXPECT_EQ(table->getRowNum(), 4);
    EXPECT_EQ(table->getNthCellList(1)->getTotalCellNum(), 1);
}

TEST_F(TableOps, ColumnsPutInATableFillingItsFrameShrinkAllColumns)
{
    CBTable* table = Grid(1, 2, 500, 300, 0, 0);
    // The table stands in a 1000-twip body line: it keeps its width.
    CFrame body;
    body.m_nType = CFrame::kBasic;
    body.m_rcFrame = BRect(0, 0, 1000, 5000);
    CLine* line = body.lineList() != nullptr ? new CLine(body.getLineList()) : nullptr;
    ASSERT_NE(line, nullptr);
    body.getLineList()->insertAtTail(line);
    table->m_pFrame->m_pAnchorLine = line;
    Mark(table, {{0, 0}});
    Engine().resetInsertColCellPos(table, BRect(0, 0, 1000, 300), nullptr);  // nothing put in: unchanged
    EXPECT_EQ(W(table->getTableRect()), 1000);
    const BRect before = table->getTableRect();
    // One new column by hand, as insertCell's step leaves it, then the fit.
    At(table, 0, 1)->setLeft(1000);
    At(table, 0, 1)->setRight(1500);
    At(table, 0, 0)->setRight(1000);
    At(table, 0, 0)->setLeft(500);
    CBCell* made = new CBCell();
    ASSERT_NE(made->createFrame(doc, doc->getEditingPage(1), nullptr, nullptr), nullptr);
    made->m_pFrame->m_rcFrame = BRect(0, 0, 500, 300);
    At(table, 0, 0)->insertBefore(made);
    table->m_pFrame->m_rcFrame.right = 1500;
    Engine().resetInsertColCellPos(table, before, nullptr);
    table->m_pFrame->m_pAnchorLine = nullptr;
    ExpectWhole(table);
    EXPECT_EQ(W(table->getTableRect()), 1000);
    EXPECT_EQ(W(*At(table, 0, 0)->getCellRect()), 333);
    EXPECT_EQ(W(*At(table, 0, 1)->getCellRect()), 334);
    EXPECT_EQ(At(table, 0, 2)->right(), 1000);
}

TEST_F(TableOps, InsertingIsRefusedWithoutACellOrOverAPartOfACutCell)
{
    CBTable* table = Grid(2, 2);
    EXPECT_EQ(Engine().insertCell(CTableEngine::kInsertRowsAbove, 1), 0);  // no marking, no caret
    Mark(table, {{0, 0}});
    EXPECT_EQ(Engine().insertCell(7, 1), 0);
    EXPECT_EQ(Engine().insertCell(CTableEngine::kInsertRowsAbove, 0), 0);
    At(table, 0, 0)->m_nSplitIndex = CBCell::kLastPart;
    EXPECT_EQ(Engine().insertCell(CTableEngine::kInsertRowsAbove, 1), 0);
    EXPECT_EQ(table->getRowNum(), 2);
}

TEST_F(TableOps, WhatMayBeDeletedFollowsTheMarkedBand)
{
    struct Case {
        const char* what;
        std::vector<Cell> marked;
        int merged;  // 1: rows 0 and 1 of column 0 one cell; 2: columns 0 and 1 of row 0
        int expected;
    };
    const Case cases[] = {
        {"one inner cell", {{1, 1}}, 0, CTableEngine::kDeleteRowsOrColumns},
        {"whole rows", {{1, 0}, {1, 1}, {1, 2}}, 0, CTableEngine::kDeleteRowsOrColumns},
        {"whole table",
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}},
         0,
         CTableEngine::kDeleteWholeTable},
        {"row spanned by a merged cell", {{0, 1}}, 1, CTableEngine::kDeleteRowsOrColumns},
        {"columns cutting a merged cell", {{1, 1}, {1, 2}}, 2, CTableEngine::kDeleteRowsOnly},
        {"rows cutting a merged cell", {{1, 0}, {1, 1}, {2, 1}, {2, 2}}, 1, CTableEngine::kDeleteColumnsOnly},
        {"column beside the merged cell", {{2, 0}}, 1, CTableEngine::kDeleteRowsOrColumns},
        {"an L shape", {{1, 1}, {1, 2}, {2, 1}}, 0, CTableEngine::kDeleteRowsOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        CBTable* table = Grid(3, 3);
        if (c.merged == 1) {
            At(table, 0, 0)->setBottom(2600);
            CBCell* under = At(table, 1, 0);
            under->m_pRow->removeCell(under);
            delete under;
        } else if (c.merged == 2) {
            At(table, 0, 0)->setRight(2000);
            CBCell* beside = At(table, 0, 1);
            beside->m_pRow->removeCell(beside);
            delete beside;
        }
        Mark(table, c.marked);
        EXPECT_EQ(Engine().canDeleteCell(), c.expected);
    }
}

TEST_F(TableOps, DeletingRowsClosesTheGapAndShrinksSpanningCells)
{
    CBTable* table = Grid(4, 2);
    At(table, 0, 0)->setBottom(2600);  // spans rows 0 and 1
    CBCell* under = At(table, 1, 0);
    under->m_pRow->removeCell(under);
    delete under;
    CBCell* spanning = At(table, 0, 0);
    spanning->m_nHeight = 600;
    Mark(table, {{1, 0}});  // row 1's right cell: the band is row 1
    ASSERT_EQ(Engine().deleteCell(0), 1);
    ExpectWhole(table);
    EXPECT_EQ(table->getRowNum(), 3);
    EXPECT_EQ(H(*spanning->getCellRect()), 300);
    EXPECT_EQ(spanning->m_nHeight, 300);
    EXPECT_EQ(H(table->getTableRect()), 900);
    EXPECT_EQ(At(table, 2, 0)->top(), 2600);
    EXPECT_EQ(Engine().cellMarkState, 0);
}

TEST_F(TableOps, DeletingRowsAtTheMergedCellsTopJoinsTheNextRowIntoItsRow)
{
    CBTable* table = Grid(3, 2);
    At(table, 0, 0)->setBottom(2600);
    CBCell* under = At(table, 1, 0);
    under->m_pRow->removeCell(under);
    delete under;
    CBCell* spanning = At(table, 0, 0);
    Mark(table, {{0, 1}});  // row 0's right cell
    ASSERT_EQ(Engine().deleteCell(0), 1);
    ExpectWhole(table);
    EXPECT_EQ(table->getRowNum(), 2);
    EXPECT_EQ(spanning->m_pRow->getTotalCellNum(), 2);
    EXPECT_EQ(H(*spanning->getCellRect()), 300);
}

// A command that leaves a cell too small for its text fits it again, moving the rows below.
TEST_F(TableOps, CommandsFitTheCellsTheyChangeToTheirText)
{
    const std::u16string words = u"words enough to wrap over several lines of a narrow cell";
    struct Case {
        const char* what;
        std::function<CBCell*(CBTable*&)> run;  // the cell whose text no longer fitted
    };
    const Case cases[] = {
        {"merged",
         [&](CBTable*& table) {
             table = Grid(2, 2);
             Write(At(table, 0, 0), words);
             Write(At(table, 1, 1), words);
             Mark(table, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
             EXPECT_EQ(Engine().mergeCell(), 1);
             return table->getFirstCell();
         }},
        {"split into rows",
         [&](CBTable*& table) {
             table = Grid(1, 2, 500, 1400);
             Write(At(table, 0, 0), words);
             CTableProc::resizeCellFrame(doc, At(table, 0, 0));
             Mark(table, {{0, 0}});
             EXPECT_EQ(Engine().splitCell(3, 1, 0), 1);
             return At(table, 0, 0);
         }},
        {"a spanning cell's rows deleted",
         [&](CBTable*& table) {
             table = Grid(3, 2);
             CBCell* spanning = At(table, 0, 0);
             spanning->setBottom(2600);
             CBCell* under = At(table, 1, 0);
             under->m_pRow->removeCell(under);
             delete under;
             Write(spanning, u"two lines of text");
             Mark(table, {{0, 1}});
             EXPECT_EQ(Engine().deleteCell(0), 1);
             return spanning;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        CBTable* table = nullptr;
        CBCell* cell = c.run(table);
        ASSERT_NE(cell, nullptr);
        ExpectWhole(table);
        EXPECT_EQ(Engine().arrangeCells.count(), 0u);
        EXPECT_GT(Needed(cell), 300);
        EXPECT_GE(H(*cell->getCellRect()), Needed(cell));
        EXPECT_EQ(table->getTableRect().bottom, table->getLastCellList()->getFirstCell()->bottom());
    }
}

TEST_F(TableOps, DeletingColumnsShiftsTheRestLeft)
{
    CBTable* table = Grid(2, 3);
    Mark(table, {{0, 1}, {1, 1}});
    ASSERT_EQ(Engine().deleteCell(1), 1);
    ExpectWhole(table);
    EXPECT_EQ(table->getTableRect(), BRect(1000, 2000, 2000, 2600));
    EXPECT_EQ(At(table, 1, 1)->left(), 1500);
    EXPECT_EQ(Engine().arrangeCells.count(), 0u);  // queued and fitted
}

TEST_F(TableOps, DeletingHeadingRowsLowersTheHeadingCount)
{
    struct Case {
        int headings;
        int firstRow;
        int rows;
        int expected;
    };
    const Case cases[] = {{3, 1, 1, 2}, {3, 0, 2, 1}, {2, 1, 2, 1}, {1, 2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.headings << " headings, rows " << c.firstRow << "+" << c.rows);
        Renew();
        CBTable* table = Grid(5, 1);
        table->m_nHeadingRows = c.headings;
        std::vector<Cell> marked;
        for (int r = c.firstRow; r < c.firstRow + c.rows; ++r) {
            marked.push_back({r, 0});
        }
        Mark(table, marked);
        ASSERT_EQ(Engine().deleteCell(0), 1);
        EXPECT_EQ(table->m_nHeadingRows, c.expected);
    }
}

TEST_F(TableOps, DeletingEveryRowOrColumnDeletesTheTable)
{
    for (int columns = 0; columns < 2; ++columns) {
        SCOPED_TRACE(columns != 0 ? "columns" : "rows");
        Renew();
        CBTable* table = Grid(2, 2);
        const auto id = static_cast<uint16_t>(table->m_pFrame->m_nID);
        // Every column (the first row across) or every row (the first column down).
        Mark(table, columns != 0 ? std::vector<Cell>{{0, 0}, {0, 1}} : std::vector<Cell>{{0, 0}, {1, 0}});
        const int before = doc->frameList.count();
        ASSERT_EQ(Engine().deleteCell(columns), 1);
        EXPECT_EQ(doc->frameList.count(), before - 1);
        EXPECT_EQ(doc->frameList.getFrame(id), nullptr);
        EXPECT_EQ(Engine().curTable, nullptr);
    }
}

// A caret in a free table deleted whole is given up, not left in a freed cell.
TEST_F(TableOps, DeletingAFreeTableGivesUpTheCaretInIt)
{
    CBTable* table = Grid(2, 2);
    ASSERT_EQ(Engine().caretGotoCell(At(table, 1, 0)), 1);
    const CFrame* cellFrame = At(table, 1, 0)->m_pFrame;
    ASSERT_EQ(doc->cmdEngine.caret.frame, cellFrame);
    Mark(table, table_testing::Block(2, 2));
    ASSERT_EQ(Engine().deleteCell(0), 1);
    EXPECT_EQ(doc->cmdEngine.caret.line, nullptr);
    EXPECT_NE(doc->cmdEngine.caret.frame, cellFrame);
    EXPECT_EQ(Engine().getCellOfCaret(), nullptr);
}

// Rows or columns taken out straight (as a redo does) take a caret in them out too.
TEST_F(TableOps, CellsTakenOutTakeTheCaretInThemOut)
{
    for (const int columns : {0, 1}) {
        SCOPED_TRACE(columns != 0 ? "columns" : "rows");
        CBTable* table = Grid(2, 2);
        ASSERT_EQ(Engine().caretGotoCell(At(table, 1, 1)), 1);
        const CFrame* gone = At(table, 1, 1)->m_pFrame;
        Mark(table, columns != 0 ? std::vector<Cell>{{0, 1}, {1, 1}} : std::vector<Cell>{{1, 0}, {1, 1}});
        ASSERT_NE(columns != 0 ? Engine().deleteVertCells(nullptr) : Engine().deleteHoriCellList(nullptr), nullptr);
        EXPECT_NE(doc->cmdEngine.caret.frame, gone);
        EXPECT_EQ(doc->cmdEngine.caret.line, nullptr);
        ReleaseEngineRecords();
    }
}

// With undo off nothing keeps what a command takes out: once the table and the engine's
// own records are gone, the heap holds what it held before the table was made.
TEST_F(TableOps, CellsTakenOutWithUndoOffAreFreed)
{
    AppStatic().noUndo = 1;
    PrimeEngineRecords();
    const long empty = rt::HeapPoolBlocksInUse();
    CBTable* table = Grid(3, 3);
    const auto id = static_cast<uint16_t>(table->m_pFrame->m_nID);
    Mark(table, {{1, 0}, {1, 1}, {1, 2}});
    ASSERT_EQ(Engine().deleteCell(0), 1);  // rows
    Mark(table, {{0, 0}, {0, 1}});
    ASSERT_EQ(Engine().mergeCell(), 1);
    Mark(table, {{1, 2}});
    ASSERT_EQ(Engine().deleteCell(1), 1);  // a column
    EXPECT_EQ(table->getRowNum(), 2);
    ReleaseEngineRecords();
    doc->frameList.remove(doc->frameList.getFrame(id));
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), empty) << "removed cells or rows were left behind";
    AppStatic().noUndo = 0;
}

// A done command adds its record to the history; a refused one, or one with undo off, leaves
// the history alone.
TEST_F(TableOps, ADoneCommandAddsItsRecordToTheHistory)
{
    struct Case {
        const char* what;
        int (*run)(CTableEngine&);
        bool done;
        bool recorded;
    };
    const Case cases[] = {
        {"insert", [](CTableEngine& e) { return e.insertCell(CTableEngine::kInsertRowsAbove, 1); }, true, true},
        {"split", [](CTableEngine& e) { return e.splitCell(1, 2, 0); }, true, true},
        {"delete", [](CTableEngine& e) { return e.deleteCell(1); }, true, true},
        {"border", [](CTableEngine& e) { return e.changeTableAttr(CTableEngine::kQuickLineWidth, 20); }, true, true},
        {"refused split", [](CTableEngine& e) { return e.splitCell(8, 7, 0); }, false, false},
        {"refused insert", [](CTableEngine& e) { return e.insertCell(9, 1); }, false, false},
    };
    for (int off = 0; off < 2; ++off) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (off != 0 ? ", undo off" : ""));
            Renew();
            AppStatic().noUndo = static_cast<uint8_t>(off);
            CBTable* table = Grid(2, 2);
            ASSERT_EQ(doc->undoEngine.storeUndoData(kUndoInsertChar, new CUndoAddChar()), 1);
            Mark(table, {{0, 0}});
            EXPECT_EQ(c.run(Engine()), c.done ? 1 : 0);
            EXPECT_EQ(doc->undoEngine.isUndoAvailable() != 0, !c.done || c.recorded || off != 0);
            EXPECT_EQ(doc->undoEngine.undoStack.count(),
                      c.done && c.recorded && off == 0 ? 2 : (!c.done || off != 0 ? 1 : 0));
            AppStatic().noUndo = 0;
        }
    }
}

TEST_F(TableOps, MergingNeedsARectangleAndKeepsEveryTextInRowOrder)
{
    CBTable* table = Grid(2, 2);
    Write(At(table, 0, 0), u"a");
    Write(At(table, 0, 1), u"b");
    Write(At(table, 1, 0), u"c");
    Mark(table, {{0, 0}, {0, 1}, {1, 0}});  // an L
    EXPECT_EQ(Engine().mergeCell(), 0);
    EXPECT_EQ(table->getFirstCellList()->getTotalCellNum(), 2);
    Mark(table, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    ASSERT_EQ(Engine().mergeCell(), 1);
    ExpectWhole(table);
    ASSERT_EQ(table->getRowNum(), 1);
    CBCell* merged = table->getFirstCell();
    EXPECT_EQ(merged->m_pNext, nullptr);
    EXPECT_EQ(*merged->getCellRect(), BRect(1000, 2000, 2000, 2000 + std::max(600, Needed(merged))));
    EXPECT_EQ(merged->m_nHeight, 600);
    EXPECT_EQ(TextOf(merged), u"a|b|c|");  // the empty fourth cell adds nothing
    EXPECT_EQ(Engine().cellMarkState, 0);
}

TEST_F(TableOps, MergingEmptyCellsLeavesOneEmptyParagraph)
{
    CBTable* table = Grid(1, 3);
    Mark(table, {{0, 0}, {0, 1}, {0, 2}});
    ASSERT_EQ(Engine().mergeCell(), 1);
    CBCell* merged = table->getFirstCell();
    EXPECT_EQ(table->getFirstCellList()->getTotalCellNum(), 1);
    ASSERT_NE(merged->m_pFrame->getFirstLine(), nullptr);
    EXPECT_EQ(merged->m_pFrame->getFirstLine()->getNextInFrame(), nullptr);
    EXPECT_LE(merged->m_pFrame->getFirstLine()->getCharNum(), 1);
}

TEST_F(TableOps, SplittingIsBoundedByFiftyParts)
{
    struct Case {
        int rows;
        int columns;
        int marked;
        int result;
    };
    const Case cases[] = {{8, 7, 1, 0}, {5, 10, 1, 1}, {0, -1, 1, 1}, {5, 6, 2, 0}, {5, 5, 2, 1}, {-2, 2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns << " of " << c.marked);
        Renew();
        CBTable* table = Grid(1, 2, 3000, 3000);
        Mark(table, c.marked == 1 ? std::vector<Cell>{{0, 0}} : std::vector<Cell>{{0, 0}, {0, 1}});
        const int cells = 2;
        ASSERT_EQ(Engine().splitCell(c.rows, c.columns, 0), c.result);
        ExpectWhole(table);
        const int parts = std::max(c.rows, 1) * std::max(c.columns, 1);
        int count = 0;
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            count += row->getTotalCellNum();
        }
        EXPECT_EQ(count, c.result == 1 ? cells + c.marked * (parts - 1) : cells);
    }
}

TEST_F(TableOps, SplitPartsAreAtLeast120TwipsWide)
{
    CBTable* table = Grid(2, 2, 300, 600);
    Mark(table, {{0, 0}});
    ASSERT_EQ(Engine().splitCell(1, 3, 0), 1);
    ExpectWhole(table);
    EXPECT_EQ(W(table->getTableRect()), 660);
    EXPECT_EQ(W(*At(table, 0, 0)->getCellRect()), 120);
    EXPECT_EQ(At(table, 0, 2)->right(), 1360);
    EXPECT_EQ(W(*At(table, 1, 0)->getCellRect()), 360);  // the cell below spans the widened edge
    EXPECT_EQ(Engine().markFrameSets.count(), 1u);
    EXPECT_EQ(Engine().markFrameSets.at(0)->count(), 3);
}

TEST_F(TableOps, SplittingIntoRowsFillsTheRowsThatStartThere)
{
    CBTable* table = Grid(2, 2);
    At(table, 0, 0)->setBottom(2600);  // column 0 merged over both rows
    CBCell* under = At(table, 1, 0);
    under->m_pRow->removeCell(under);
    delete under;
    Mark(table, {{0, 0}});
    ASSERT_EQ(Engine().splitCell(2, 1, 0), 1);
    ExpectWhole(table);
    EXPECT_EQ(table->getRowNum(), 2);
    EXPECT_EQ(At(table, 1, 0)->left(), 1000);  // the lower part came first in row 1
    EXPECT_EQ(H(*At(table, 1, 0)->getCellRect()), 300);
    // A single row split in three makes two rows.
    Mark(table, {{0, 1}});
    ASSERT_EQ(Engine().splitCell(3, 1, 0), 1);
    ExpectWhole(table);
    EXPECT_EQ(table->getRowNum(), 4);
}

TEST_F(TableOps, TheLogicalGridNamesEveryCellsEdges)
{
    CBTable* table = Grid(3, 2, 500, 333);
    At(table, 0, 0)->setRight(2000);  // row 0 merged across
    CBCell* right = At(table, 0, 1);
    right->m_pRow->removeCell(right);
    delete right;
    CTableEngine& e = Engine();
    ASSERT_EQ(e.updateLogicalRowColPos(1), 1);
    ASSERT_EQ(e.logicalRowPos.count(), 4u);
    EXPECT_EQ(e.logicalRowPos[1], 333u);
    EXPECT_EQ(e.logicalRowPos[3], 999u);
    ASSERT_EQ(e.logicalColPos.count(), 3u);
    EXPECT_EQ(e.logicalColPos[1], 500u);
    int first = -1;
    int last = -1;
    ASSERT_EQ(e.getLogicalCellColPos(At(table, 0, 0), first, last), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    ASSERT_EQ(e.getLogicalCellRowPos(At(table, 2, 1), first, last), 1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    CCellDrawUnit unit;
    e.setLogicalCellUnit(unit, At(table, 2, 1));
    EXPECT_EQ(unit.row, 2);
    EXPECT_EQ(unit.column, 1);
    // Clean-up drops a cell of no width and lowers a set height above the cell's own.
    At(table, 1, 1)->m_nHeight = 5000;
    At(table, 2, 1)->setLeft(At(table, 2, 1)->right());
    At(table, 2, 0)->setRight(2000);
    ASSERT_EQ(e.updateLogicalRowColPos(1), 1);
    EXPECT_EQ(table->getNthCellList(2)->getTotalCellNum(), 1);
    EXPECT_EQ(At(table, 1, 1)->m_nHeight, 333);
}

TEST_F(TableOps, PruningCutsTheRowsBelow)
{
    CBTable* table = Grid(3, 1);
    CCellList* second = table->getNthCellList(1);
    CCellList* cut = Engine().pruneRows(table, second);
    ASSERT_EQ(cut, second);
    EXPECT_EQ(table->getRowNum(), 1);
    EXPECT_EQ(table->getTableRect().bottom, 2300);
    ASSERT_NE(cut->getNext(), nullptr);
    for (CCellList* row = cut; row != nullptr;) {
        CCellList* next = row->getNext();
        delete row;
        row = next;
    }
}

// Each heap request refused in turn: the command is done whole or the table keeps the cells
// it had, and nothing made for a refused command is left behind.
TEST_F(TableOps, ARefusedRequestLeavesTheTableWhole)
{
    struct Case {
        const char* what;
        int (*run)(CTableEngine&);
    };
    const Case cases[] = {
        {"insert columns", [](CTableEngine& e) { return e.insertCell(CTableEngine::kInsertColumnsRight, 2); }},
        {"insert rows", [](CTableEngine& e) { return e.insertCell(CTableEngine::kInsertRowsBelow, 2); }},
        {"split", [](CTableEngine& e) { return e.splitCell(2, 3, 0); }},
        {"split widening the table", [](CTableEngine& e) { return e.splitCell(1, 5, 0); }},
        {"split growing the rows", [](CTableEngine& e) { return e.splitCell(6, 2, 0); }},
        {"merge", [](CTableEngine& e) { return e.mergeCell(); }},
        {"delete rows", [](CTableEngine& e) { return e.deleteCell(0); }},
        {"delete columns", [](CTableEngine& e) { return e.deleteCell(1); }},
    };
    // The commands' own requests; their undo records' are swept with the records.
    AppStatic().noUndo = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBTable* table = nullptr;
        int result = -1;
        std::vector<BRect> rectsBefore;
        std::vector<std::u16string> textsBefore;
        PrimeEngineRecords();
        base_testing::FailureSweep sweep;
        uint16_t id = 0;
        sweep.prepare = [&] {
            table = Grid(3, 3);
            id = static_cast<uint16_t>(table->m_pFrame->m_nID);
            for (int r = 0; r < 3; ++r) {
                for (int col = 0; col < 3; ++col) {
                    Write(At(table, r, col), std::u16string(1, static_cast<char16_t>(u'a' + 3 * r + col)));
                }
            }
            Mark(table, {{1, 1}, {1, 2}, {2, 1}, {2, 2}});
            rectsBefore = Rects(table);
            textsBefore = Texts(table);
            result = -1;
        };
        sweep.operation = [&] { result = c.run(Engine()); };
        sweep.check = [&] {
            Tqcontext.fatalErrorPending = 0;
            ExpectWhole(table);
            if (result == 0) {
                EXPECT_EQ(Rects(table), rectsBefore) << "a refused command moved or took cells";
                EXPECT_EQ(Texts(table), textsBefore) << "a refused command changed the texts";
            }
        };
        sweep.release = [&] {
            ReleaseEngineRecords();
            doc->frameList.remove(doc->frameList.getFrame(id));
        };
        // CI refuses every fifth request of each command; VORN_EVERY_CASE=TableOps each in turn.
        sweep.sample = std::string("TableOps/") + c.what;
        sweep.stride = 5;
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
    AppStatic().noUndo = 0;
}

}  // namespace
