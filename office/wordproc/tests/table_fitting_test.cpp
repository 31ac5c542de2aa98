// Cells fitted to their text: rows grow and shrink with the text of their cells, the cells
// below follow, set heights and locks hold, and new cells' first lines stand placed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rt/engine_context.h"
#include "wordproc/app_config.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/expand_cell.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"
#include "base_fixture.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::WordDoc;

class TableFitting : public WordDoc {
protected:
    void TearDown() override
    {
        delete tableFrame;
        tableFrame = nullptr;
        WordDoc::TearDown();
    }

    CPage* Page() { return doc->getEditingPage(1); }

    // A free table of rows x columns equal cells in the rectangle, laid out empty.
    CBTable* Table(int rows, int columns, const BRect& rect)
    {
        int error = -1;
        tableFrame =
            CTableProc::createAnchoredTableFrame(doc, Page(), nullptr, 4, rect, rows, columns, 0, false, error);
        EXPECT_EQ(error, 0);
        auto* table = static_cast<CBTable*>(tableFrame->m_pContent);
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
            }
        }
        return table;
    }

    CBCell* Cell(int row, int column)
    {
        return static_cast<CBTable*>(tableFrame->m_pContent)->getNthCellList(row)->getCellOfCol(column);
    }

    // The cell's text becomes `words` words before its paragraph mark, laid out.
    void Write(CBCell* cell, int words)
    {
        const uint16_t att = Att(u"Times New Roman", 240);
        CLine* line = cell->m_pFrame->getFirstLine();
        while (CLine* next = line->getNextInFrame()) {
            for (int i = 0; i < next->getCharNum(); ++i) {
                line->charSets()->Add(*next->getCharSet(i));
            }
            next->remove();
        }
        line->charSets()->removeCharSets(0, line->getCharNum() - 1);
        for (int w = 0; w < words; ++w) {
            for (char16_t c : std::u16string(u"word ")) {
                line->charSets()->InsertAt(0, CCharSet(c, att, CCharSet::kText, 0));
            }
        }
        line->setStatus(CLine::kDirty, 1);
        CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
    }

    // A table of three rows of 2000 twips and two columns, the second one cell spanning them.
    CBCell* SpanningThreeRows()
    {
        Table(3, 2, BRect(1440, 1440, 5440, 7440));
        CBCell* spanning = Cell(0, 1);
        for (int row = 1; row < 3; ++row) {
            CBCell* gone = Cell(row, 1);
            spanning->setBottom(gone->bottom());
            gone->m_pRow->removeCell(gone);
            delete gone;
        }
        return spanning;
    }

    int32_t Needed(CBCell* cell)
    {
        return CTableProc::stretchCellTextFrameHgt(doc, Page(), tableFrame, cell->m_pFrame, true);
    }

    CFrame* tableFrame = nullptr;
};

TEST_F(TableFitting, AGrowingCellTakesItsRowAndMovesTheRowsBelow)
{
    Table(3, 2, BRect(1440, 1440, 5440, 2640));  // rows of 400
    CBCell* cell = Cell(0, 0);
    Write(cell, 60);
    const int32_t needed = Needed(cell);
    ASSERT_GT(needed, 1200);
    EXPECT_EQ(CTableProc::resizeCellFrame(doc, cell), 1);
    EXPECT_EQ(cell->height(), needed);
    EXPECT_EQ(Cell(0, 1)->bottom(), cell->bottom());  // the row line moved for every cell on it
    for (int r = 1; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            EXPECT_EQ(Cell(r, c)->top(), cell->bottom() + (r - 1) * 400);
            EXPECT_EQ(Cell(r, c)->height(), 400);  // edge to edge, as the rows were made
        }
    }
    EXPECT_EQ(tableFrame->m_rcFrame.bottom, Cell(2, 0)->bottom());
    // Fitted once, it fits: a second pass moves nothing.
    EXPECT_EQ(CTableProc::resizeCellFrame(doc, cell), 0);
    EXPECT_EQ(cell->height(), needed);
}

// Fitting short of memory grows the row whole or leaves it: the cells on the row line and
// the rows below stay where they meet.
TEST_F(TableFitting, AGrowingCellShortOfMemoryMovesItsRowWholeOrNotAtAll)
{
    int32_t before = 0;
    int32_t needed = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        Table(3, 2, BRect(1440, 1440, 5440, 2640));
        Write(Cell(0, 0), 60);
        before = Cell(0, 0)->bottom();
        needed = Needed(Cell(0, 0));
    };
    sweep.operation = [&] { CTableProc::resizeCellFrame(doc, Cell(0, 0)); };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        const int32_t line = Cell(0, 0)->bottom();
        EXPECT_TRUE(line == before || Cell(0, 0)->height() == needed) << line;
        EXPECT_EQ(Cell(0, 1)->bottom(), line);
        EXPECT_EQ(Cell(1, 0)->top(), line);
        EXPECT_EQ(Cell(1, 1)->top(), line);
        EXPECT_EQ(Cell(2, 0)->top(), line + 400);
        EXPECT_EQ(Cell(2, 1)->top(), line + 400);
        EXPECT_EQ(tableFrame->m_rcFrame.bottom, Cell(2, 1)->bottom());
    };
    sweep.release = [&] {
        delete tableFrame;
        tableFrame = nullptr;
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

TEST_F(TableFitting, AShrinkingRowStopsAtTheTallestTextAndSetHeightOnIt)
{
    struct Case {
        const char* what;
        int neighbourWords;
        int32_t neighbourSetHeight;
    };
    for (const Case& c : {Case{"empty neighbour", 0, 0}, Case{"neighbour with text", 8, 0},
                          Case{"neighbour with a set height", 0, 900}}) {
        SCOPED_TRACE(c.what);
        Renew();
        Table(2, 2, BRect(1440, 1440, 5440, 5440));  // rows of 2000
        CBCell* cell = Cell(0, 0);
        CBCell* neighbour = Cell(0, 1);
        Write(cell, 1);
        Write(neighbour, c.neighbourWords);
        neighbour->m_nHeight = c.neighbourSetHeight;
        const int32_t expected = std::max({Needed(cell), Needed(neighbour), c.neighbourSetHeight});
        ASSERT_LT(expected, 2000);
        EXPECT_EQ(CTableProc::resizeCellFrame(doc, cell), 1);
        EXPECT_EQ(cell->height(), expected);
        EXPECT_EQ(neighbour->bottom(), cell->bottom());
        EXPECT_EQ(Cell(1, 0)->top(), cell->bottom());
        EXPECT_EQ(Cell(1, 1)->height(), 2000);
        EXPECT_EQ(tableFrame->m_rcFrame.bottom, Cell(1, 0)->bottom());
    }
}

TEST_F(TableFitting, AFreeTableReachingPastTheLayoutsEndNeedsNoHeight)
{
    Table(1, 1, BRect(1440, 1440, 3440, 2440));
    CBCell* cell = Cell(0, 0);
    EXPECT_GT(Needed(cell), 0);
    tableFrame->m_rcFrame.bottom = 1683800;
    EXPECT_EQ(Needed(cell), -1);
    EXPECT_EQ(CTableProc::resizeCellFrame(doc, cell), 0);
    tableFrame->m_flags[1] = 1;  // standing in a line, the table is cut into pieces instead
    EXPECT_GT(Needed(cell), 0);
}

TEST_F(TableFitting, LockedCellsAndTablesKeepTheirSize)
{
    for (bool wholeTable : {false, true}) {
        SCOPED_TRACE(wholeTable ? "locked table" : "locked cell");
        Renew();
        CBTable* table = Table(2, 1, BRect(1440, 1440, 3440, 2240));
        CBCell* cell = Cell(0, 0);
        Write(cell, 60);
        if (wholeTable) {
            table->m_nFlags |= CBTable::kLockedTable;
        } else {
            cell->m_flags |= CBCell::kLocked;
        }
        EXPECT_EQ(CTableProc::resizeCellFrame(doc, cell), 0);
        EXPECT_EQ(cell->height(), 400);
        EXPECT_EQ(Cell(1, 0)->top(), 1840);
    }
    EXPECT_EQ(CTableProc::resizeCellFrame(nullptr, Cell(0, 0)), 0);
    EXPECT_EQ(CTableProc::resizeCellFrame(doc, nullptr), 0);
    CBCell loose;
    EXPECT_EQ(CTableProc::resizeCellFrame(doc, &loose), 0);
}

// A cell spanning two rows: the row starting inside it keeps 360 twips of it.
TEST_F(TableFitting, ARowStartingInsideAShrinkingCellKeepsItsLeastRoom)
{
    struct Case {
        int32_t lowerRow;
        int32_t available;
    };
    for (const Case& c : {Case{1000, 640}, Case{500, 140}, Case{360, 0}, Case{300, 0}}) {
        SCOPED_TRACE(c.lowerRow);
        Renew();
        CBTable* table = Table(2, 2, BRect(1440, 1440, 5440, 3440));  // rows of 1000
        CBCell* tall = Cell(0, 0);
        CBCell* below = Cell(1, 0);
        tall->m_pFrame->m_rcFrame.bottom = Cell(1, 0)->bottom();
        below->m_pRow->removeCell(below);
        delete below;
        // The lower row is c.lowerRow high; the cell's text is short.
        Cell(1, 0)->setTop(tall->bottom() - c.lowerRow);
        Cell(0, 1)->setBottom(tall->bottom() - c.lowerRow);
        CExpandCell expander(tall);
        int32_t same = -1;
        const int32_t available = expander.getAvailableDeflateYSize(true, same);
        const int32_t own = std::min(c.available, tall->height() - Needed(tall));
        const int32_t lower = Cell(1, 0)->height() - Needed(Cell(1, 0));
        EXPECT_EQ(available, std::max(std::min(own, lower), 0));
        EXPECT_EQ(same, available);  // every cell on the line ends there
        (void)table;
    }
}

// A full cell spanning the row line holds it; the cells ending on the line still shrink
// among themselves, the cell below rising to meet them.
TEST_F(TableFitting, ASpanningCellHoldsTheLineButNotTheCellsEndingOnIt)
{
    Table(2, 2, BRect(1440, 1440, 5440, 5440));  // rows of 2000
    CBCell* spanning = Cell(0, 1);
    CBCell* gone = Cell(1, 1);
    spanning->setBottom(gone->bottom());
    gone->m_pRow->removeCell(gone);
    delete gone;
    Write(spanning, 40);
    CBCell* cell = Cell(0, 0);
    CBCell* below = Cell(1, 0);
    Write(cell, 1);
    const int32_t spanningHeight = spanning->height();
    const int32_t belowBottom = below->bottom();
    ASSERT_LT(spanningHeight - Needed(spanning), 2000 - Needed(cell));
    EXPECT_EQ(CTableProc::resizeCellFrame(doc, cell), 1);
    EXPECT_EQ(cell->height(), Needed(cell));
    EXPECT_EQ(below->top(), cell->bottom());
    EXPECT_EQ(below->bottom(), belowBottom);
    EXPECT_EQ(spanning->height(), spanningHeight);
    EXPECT_EQ(spanning->bottom(), belowBottom);
}

// Under a full cell spanning three rows, what the rows beside it do not need ends in the
// last of them, whichever order the rows are fitted in: a row given height by the row above
// it once kept it, so the rows stood as the fits before them had left them.
TEST_F(TableFitting, WhatASpanningCellLeavesOverEndsInItsLastRowInAnyOrder)
{
    for (const std::vector<int>& order : {std::vector<int>{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {2, 0, 1}}) {
        SCOPED_TRACE(testing::PrintToString(order));
        Renew();
        CBCell* spanning = SpanningThreeRows();
        Write(spanning, 200);
        for (int row = 0; row < 3; ++row) {
            Write(Cell(row, 0), 1);
        }
        const int32_t bottom = spanning->bottom();
        ASSERT_GT(Needed(spanning), spanning->height());
        for (int row : order) {
            CTableProc::resizeCellFrame(doc, Cell(row, 0));
        }
        EXPECT_EQ(Cell(0, 0)->height(), Needed(Cell(0, 0)));
        EXPECT_EQ(Cell(1, 0)->top(), Cell(0, 0)->bottom());
        EXPECT_EQ(Cell(1, 0)->height(), Needed(Cell(1, 0)));
        EXPECT_EQ(Cell(2, 0)->top(), Cell(1, 0)->bottom());
        EXPECT_EQ(Cell(2, 0)->bottom(), bottom);
        EXPECT_EQ(spanning->bottom(), bottom);
    }
}

// A row growing under a full cell spanning three rows stretches that cell with it; the last
// row beside it gives the height back as far as its text lets it, the cell as tall as its
// text again. Once the cell kept the stretch (a continuation whose first row grew after the
// cell was fitted stood taller than its text laid out whole, fitted read page by page).
TEST_F(TableFitting, ARowGrowingUnderASpanningCellLeavesItAsTallAsItsText)
{
    CBCell* spanning = SpanningThreeRows();
    Write(spanning, 60);
    for (int row = 0; row < 3; ++row) {
        Write(Cell(row, 0), 1);
        CTableProc::resizeCellFrame(doc, Cell(row, 0));
    }
    CTableProc::resizeCellFrame(doc, spanning);
    ASSERT_EQ(spanning->height(), Needed(spanning));
    const int32_t bottom = spanning->bottom();
    CBCell* growing = Cell(0, 0);
    const int32_t before = growing->height();
    const int32_t room = Cell(2, 0)->height() - Needed(Cell(2, 0));
    Write(growing, 12);
    EXPECT_EQ(CTableProc::resizeCellFrame(doc, growing), 1);
    ASSERT_GT(growing->height(), before);
    ASSERT_GT(room, growing->height() - before);
    EXPECT_EQ(spanning->height(), Needed(spanning));
    EXPECT_EQ(spanning->bottom(), bottom);
    EXPECT_EQ(Cell(2, 0)->bottom(), bottom);
    EXPECT_EQ(Cell(1, 0)->top(), growing->bottom());
}

// A cell spanning three rows of 400 twips shrinks to its text as far as the last of them
// keeps its cells' margins: that row holds only a cell spanning on down, whose text stands
// below. Once a row starting inside a span kept 360 twips whatever its cells: a row a first
// layout had stretched stayed so when a table's cut was decided, the row under it moved on
// to the next page, and once the cut let the span shrink never came back (seed 11 of the
// generated lists and tables).
TEST_F(TableFitting, ASpanShrinksToItsLastRowsMarginsWhenThatRowsCellSpansOnDown)
{
    Table(4, 2, BRect(1440, 1440, 5440, 3040));
    CBCell* spanning = Cell(0, 1);
    CBCell* down = Cell(2, 0);
    CBCell* below = Cell(3, 1);
    for (auto [kept, gone] : {std::pair{spanning, Cell(1, 1)}, {spanning, Cell(2, 1)}, {down, Cell(3, 0)}}) {
        kept->setBottom(gone->bottom());
        gone->m_pRow->removeCell(gone);
        delete gone;
    }
    const CFrame* downFrame = down->m_pFrame;
    const int32_t margins = downFrame->m_rcInner.top + downFrame->m_rcInner.bottom;
    ASSERT_LT(Needed(spanning), spanning->height() - (400 - margins));
    ASSERT_LT(Needed(down), down->height() - (400 - margins));
    CTableProc::resizeCellFrame(doc, spanning);
    EXPECT_EQ(below->top(), down->top() + margins);
    EXPECT_EQ(spanning->bottom(), below->top());
}

TEST_F(TableFitting, TheExpanderGathersAndMovesTheCellsMeetingOnALine)
{
    Table(3, 2, BRect(1440, 1440, 5440, 2640));
    CExpandCell expander(Cell(0, 0));
    ASSERT_EQ(expander.setCellUnit(), 1);
    EXPECT_EQ(expander.m_nRow, 0);
    EXPECT_EQ(expander.m_nCol, 0);
    CExpandCell last(Cell(2, 1));
    ASSERT_EQ(last.setCellUnit(), 1);
    EXPECT_EQ(last.m_nRow, 2);
    EXPECT_EQ(last.m_nCol, 1);
    ASSERT_EQ(expander.gatherPostChangeCells(1840), 1);
    EXPECT_EQ(expander.m_endingCells, (std::vector<CBCell*>{Cell(0, 0), Cell(0, 1)}));
    EXPECT_EQ(expander.m_startingCells, (std::vector<CBCell*>{Cell(1, 0), Cell(1, 1)}));
    // The line at 1840 moves up 100 among the cells meeting there only.
    EXPECT_EQ(expander.changeCellSameYPosition(-100), 1);
    EXPECT_EQ(Cell(0, 1)->bottom(), 1740);
    EXPECT_EQ(Cell(1, 1)->top(), 1740);
    EXPECT_EQ(Cell(1, 1)->bottom(), 2240);
    EXPECT_EQ(Cell(2, 0)->top(), 2240);
    // Moving the first row's line with set heights moves everything below it.
    EXPECT_EQ(expander.changeCellYPosition(300, true, 250), 1);
    EXPECT_EQ(Cell(0, 0)->height(), 600);
    EXPECT_EQ(Cell(0, 0)->m_nHeight, 300 + 250);
    EXPECT_EQ(Cell(1, 0)->top(), 2040);
    EXPECT_EQ(Cell(2, 1)->bottom(), 2940);
    EXPECT_EQ(tableFrame->m_rcFrame.bottom, 2940);
    CExpandCell none(nullptr);
    EXPECT_EQ(none.setCellUnit(), 0);
    EXPECT_EQ(none.gatherPostChangeCells(0), 0);
    EXPECT_EQ(none.changeCellYPosition(10, false, 0), 0);
    EXPECT_EQ(none.getInflateRowsHeight(), -1);
}

TEST_F(TableFitting, AGrowingFreeTableStaysOnItsPaper)
{
    const int32_t paper = Page()->m_paper.m_nHeight;
    Table(1, 1, BRect(1440, paper - 600, 3440, paper - 100));
    CBCell* cell = Cell(0, 0);
    Write(cell, 80);
    CExpandCell expander(cell);
    EXPECT_EQ(expander.getInflateRowsHeight(), 100);
    doc->cmdEngine.pageMode = 3;  // a layout without paper ends
    EXPECT_EQ(expander.getInflateRowsHeight(), Needed(cell) - 500);
    Write(cell, 0);
    EXPECT_EQ(expander.getInflateRowsHeight(), -1);
}

TEST_F(TableFitting, TheBottomRowShrinksToItsText)
{
    Table(2, 2, BRect(1440, 1440, 5440, 5440));
    Write(Cell(1, 0), 1);
    Write(Cell(1, 1), 8);
    CTableProc::deplateBtmCellFrame(static_cast<CBTable*>(tableFrame->m_pContent));
    EXPECT_EQ(Cell(0, 0)->height(), 2000);
    EXPECT_EQ(Cell(1, 0)->height(), std::max(Needed(Cell(1, 0)), Needed(Cell(1, 1))));
    EXPECT_EQ(Cell(1, 1)->bottom(), Cell(1, 0)->bottom());
    EXPECT_EQ(tableFrame->m_rcFrame.bottom, Cell(1, 0)->bottom());
    CTableProc::deplateBtmCellFrame(nullptr);
}

TEST_F(TableFitting, JoinedPartsWithTextOverTheCellAreFitted)
{
    CBTable* table = Table(2, 1, BRect(1440, 1440, 3440, 2240));
    CBCell* upper = Cell(0, 0);
    CBCell* lower = Cell(1, 0);
    upper->m_nSplitIndex = CBCell::kFirstPart;
    lower->m_nSplitIndex = CBCell::kLastPart;
    lower->m_pFrame->m_nOrgID = upper->m_pFrame->m_nID;
    Write(lower, 60);
    ASSERT_EQ(table->mergeSplitCellsOfOneTable(doc), 1);
    ASSERT_EQ(table->getRowNum(), 1);
    EXPECT_EQ(upper->m_nSplitIndex, CBCell::kWhole);
    EXPECT_FALSE(upper->m_pFrame->getLastLine()->isOverFrame());
    EXPECT_EQ(upper->height(), Needed(upper));
    EXPECT_EQ(tableFrame->m_rcFrame.bottom, upper->bottom());
}

TEST_F(TableFitting, NewCellsFirstLinesStandPlacedWithoutALayout)
{
    const BRect margins = g_pAppConfig->tableSetting.cellMargins;
    struct Case {
        const char* what;
        int32_t rowHeight;
        uint8_t paragraphAlign;
        bool placed;
        bool clean;
    };
    const Case cases[] = {
        {"roomy", 1000, 0, true, true},
        {"too low for its line", 100, 0, false, false},
        {"centred paragraph", 1000, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        g_pAppConfig->tableSetting.paragraphAlign = c.paragraphAlign;
        BRect rect(1440, 1440, 5440, 1440 + 2 * c.rowHeight);
        int error = -1;
        CBTable* table = CTableProc::makeTable(doc, Page(), rect, 2, 2, false, false, error);
        ASSERT_NE(table, nullptr);
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                const CLine* line = cell->m_pFrame->getFirstLine();
                ASSERT_NE(line, nullptr);
                const int32_t height =
                    line->getFirstLink()->attr()->engSize + CTextProc::getLineSpace(doc, line, true, false);
                EXPECT_EQ(line->m_nBase, c.placed ? margins.top + height : CLine::kOverFrame);
                EXPECT_EQ(line->isDirty(), !c.clean);
                if (c.clean) {
                    ASSERT_EQ(line->m_arPos.count(), 2u);
                    EXPECT_EQ(static_cast<int32_t>(line->m_arPos[0]), margins.left);
                }
            }
        }
        delete table;
        g_pAppConfig->tableSetting.paragraphAlign = 0;
    }
    // Skipped on request: the lines wait for the layout.
    BRect rect(0, 0, 2000, 2000);
    int error = -1;
    CBTable* table = CTableProc::makeTable(doc, Page(), rect, 1, 1, true, false, error);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->getFirstCell()->m_pFrame->getFirstLine()->isDirty());
    delete table;
}

}  // namespace

// Fitting every row of a table in one settling, as the layout does after reading one: the
// cells end where fitting them one by one puts them, and the rows below each fitted row move
// once for the settling, not once for each row above them.
class TableSettling : public TableFitting {
protected:
    // A table of rows x 2 cells 400 high, each with a few words or many, some rows taller
    // than their text and some shorter; with `spanning` a cell reaching over two rows, and
    // over three of every four rows below (a run of rows merged in a column, as documents
    // hold them) when `merged`.
    void Build(int rows, bool spanning, bool merged = false)
    {
        Renew();
        Table(rows, 2, BRect(1440, 1440, 5440, 1440 + rows * 400));
        if (spanning) {
            Merge(1, 2);
        }
        for (int first = 4; merged && first + 2 < rows; first += 4) {
            Merge(first, 3);
        }
        int n = 0;
        for (CBCell* cell : Queue()) {
            Write(cell, (n++ * 7) % 40);
        }
    }

    // The second column's cell of row `first` reaches over `count` rows, theirs gone.
    void Merge(int first, int count)
    {
        CBCell* tall = Cell(first, 1);
        for (int row = first + 1; row < first + count; ++row) {
            CBCell* gone = Cell(row, 1);
            tall->setBottom(gone->bottom());
            gone->m_pRow->removeCell(gone);
            delete gone;
        }
    }

    // Every cell, last row first as the layout queues them.
    std::vector<CBCell*> Queue()
    {
        std::vector<CBCell*> cells;
        auto* table = static_cast<CBTable*>(tableFrame->m_pContent);
        for (CCellList* row = table->getLastCellList(); row != nullptr; row = row->getPrev()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                cells.push_back(cell);
            }
        }
        return cells;
    }

    std::vector<BRect> Rects()
    {
        std::vector<BRect> rects;
        auto* table = static_cast<CBTable*>(tableFrame->m_pContent);
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                rects.push_back(cell->m_pFrame->m_rcFrame);
            }
        }
        rects.push_back(tableFrame->m_rcFrame);
        return rects;
    }

    // The frames moved for rows above them while the whole table settles once.
    uint64_t SettleAll()
    {
        CTableEngine& engine = doc->tableEngine;
        engine.arrangeCells.RemoveAll();
        for (CBCell* cell : Queue()) {
            engine.arrangeCells.Add(cell);
        }
        const uint64_t before = engine.movedRowFrames;
        engine.adjustVerticalRedrawTable(0, 1);
        return engine.movedRowFrames - before;
    }
};

TEST_F(TableSettling, OneSettlingPutsTheCellsWhereFittingEachPutsThem)
{
    const struct {
        const char* what;
        bool spanning;
        bool merged;
    } cases[] = {
        {"plain rows", false, false},
        {"a cell spans two rows", true, false},
        {"cells merged over three rows of four", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build(14, c.spanning, c.merged);
        for (CBCell* cell : Queue()) {
            CTableProc::resizeCellFrame(doc, cell);
        }
        const std::vector<BRect> oneByOne = Rects();
        Build(14, c.spanning, c.merged);
        SettleAll();
        const std::vector<BRect> settled = Rects();
        ASSERT_EQ(settled.size(), oneByOne.size());
        for (size_t i = 0; i < settled.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(settled[i].top, oneByOne[i].top);
            EXPECT_EQ(settled[i].bottom, oneByOne[i].bottom);
        }
    }
}

TEST_F(TableSettling, TheRowsBelowMoveOncePerSettling)
{
    // Cells merged down over rows make bands of the rows under them: the bands below move
    // once as well (before, every fit in such a table moved every row below it).
    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "cells merged over rows" : "plain rows");
        Build(40, merged, merged);
        const uint64_t forty = SettleAll();
        Build(80, merged, merged);
        const uint64_t eighty = SettleAll();
        EXPECT_GT(forty, 0U);
        // Row by row the moves would grow with the square of the rows: four times as many
        // (at 40 and 80 rows with merges, 1,500 and 6,477; 184 and 391 now).
        EXPECT_LE(eighty, 2 * forty + forty / 4) << forty << " then " << eighty;
    }
}
