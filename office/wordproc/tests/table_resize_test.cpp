// Resizing cells: row and column drags with their bounds, control and the arrow keys,
// the re-fit queue after text changes, typing into a cell, scaling and copying tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "ebase/tq_units.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "wordproc/app_config.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/mouse.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"
#include "engine_view_fixture.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::WordDoc;

constexpr int32_t kMillimetre = 56;  // 1440 * 10 / 254 twips

class TableResize : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 96;
        doc->cmdEngine.zoom = 100;
        doc->cmdEngine.setViewerSize(2000, 2000);
        doc->editMode = 1;
        savedScreen = BPoint(gnLCDWidth, gnLCDHeight);
        gnLCDWidth = 1000;
        gnLCDHeight = 1600;
    }

    void TearDown() override
    {
        gnLCDWidth = savedScreen.x;
        gnLCDHeight = savedScreen.y;
        WordDoc::TearDown();
    }

    CPage* Page() { return doc->getEditingPage(1); }
    CTableEngine& Engine() { return doc->tableEngine; }

    // A free table of rows x columns equal cells, in the document's object list, current
    // in the engine.
    CBTable* Table(int rows, int columns, const BRect& rect)
    {
        int error = -1;
        tableFrame =
            CTableProc::createAnchoredTableFrame(doc, Page(), nullptr, 4, rect, rows, columns, 0, false, error);
        EXPECT_EQ(error, 0);
        doc->frameList.insertAtTail(tableFrame);
        auto* table = static_cast<CBTable*>(tableFrame->m_pContent);
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
            }
        }
        Engine().curTable = table;
        Engine().curTableId = table->m_nTableID;
        return table;
    }
    CBTable* TableOf() { return static_cast<CBTable*>(tableFrame->m_pContent); }
    CBCell* Cell(int row, int column) { return TableOf()->getNthCellList(row)->getCellOfCol(column); }

    // `words` words before the cell's paragraph mark, not laid out yet.
    CLine* Type(CBCell* cell, int words)
    {
        const uint16_t att = Att(u"Times New Roman", 240);
        CLine* line = cell->m_pFrame->getFirstLine();
        for (int w = 0; w < words; ++w) {
            for (char16_t c : std::u16string(u"word ")) {
                line->charSets()->InsertAt(0, CCharSet(c, att, CCharSet::kText, 0));
            }
        }
        line->setStatus(CLine::kDirty, 1);
        return line;
    }
    void Write(CBCell* cell, int words)
    {
        Type(cell, words);
        CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
    }
    int32_t Needed(CBCell* cell)
    {
        return CTableProc::stretchCellTextFrameHgt(doc, Page(), tableFrame, cell->m_pFrame, true);
    }
    int32_t ScreenY(int32_t y) { return doc->cmdEngine.page2LogicalY(Page(), y); }
    int32_t ScreenX(int32_t x) { return doc->cmdEngine.page2LogicalX(Page(), x); }

    // A pen drag of the cell's bottom (row) or right edge (column) to page position `to`;
    // without `moves` the pen is lifted where it was pressed.
    int Drag(CBCell* cell, int mode, int32_t to, bool moves = true)
    {
        Engine().dragMode = mode;
        Engine().resizeScope = 0;
        Engine().resizeKeyMode = 0;
        Engine().startResize(nullptr, Page(), cell, 0);
        const int32_t x = mode == CTableEngine::kDragRowHeight ? ScreenX(cell->left() + 10) : ScreenX(to);
        const int32_t y = mode == CTableEngine::kDragRowHeight ? ScreenY(to) : ScreenY(cell->top() + 10);
        if (moves) {
            Engine().runResize(nullptr, nullptr, x, y);
        }
        const int done = Engine().endResize(nullptr, x, y, 0);
        Engine().dragMode = CTableEngine::kDragNone;
        return done;
    }

    void MarkOnly(CBCell* cell)
    {
        Engine().cellMarkState = 1;
        Engine().markStartCell = Engine().markEndCell = cell;
    }

    // The cells marked, one frame set a row, as the marking leaves them.
    void MarkRows(std::initializer_list<std::initializer_list<CBCell*>> rows)
    {
        Engine().removeAllMarkingFrameSets(nullptr);
        for (const auto& row : rows) {
            auto* set = new CFrameSet();
            for (CBCell* cell : row) {
                set->insertAtTail(cell->m_pFrame);
            }
            Engine().markFrameSets.Add(set);
        }
        Engine().cellMarkState = 1;
        Engine().markStartCell = *rows.begin()->begin();
        Engine().markEndCell = *(rows.end() - 1)->begin();
    }

    template <typename F>
    void ForEachCell(F each)
    {
        for (CCellList* row = TableOf()->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                each(cell);
            }
        }
    }

    CFrame* tableFrame = nullptr;
    BPoint savedScreen{0, 0};
};

TEST_F(TableResize, ARowDragStopsAtTopPlus60AndShrinksOnlyToItsText)
{
    Table(2, 2, BRect(1440, 1440, 5440, 5440));  // rows of 2000
    CBCell* cell = Cell(0, 0);
    Engine().dragMode = CTableEngine::kDragRowHeight;
    Engine().startResize(nullptr, Page(), cell, 0);
    EXPECT_EQ(Engine().dragState, 0);
    EXPECT_EQ(Engine().resizeMinPos, cell->top() + 60);
    Engine().runResize(nullptr, nullptr, ScreenX(2000), ScreenY(cell->top() - 500));
    EXPECT_EQ(Engine().resizeCurPos, cell->top() + 60);
    EXPECT_EQ(Engine().dragState, 1);
    EXPECT_EQ(Engine().endResize(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Engine().dragState, 2);
    // The line stopped at top + 60; the cells keep the height of their (empty) text.
    const int32_t content = CTextProc::getTextHeight(doc, cell->m_pFrame, 0) + cell->m_pFrame->m_rcInner.top +
                            cell->m_pFrame->m_rcInner.bottom;
    EXPECT_EQ(cell->height(), content);
    EXPECT_EQ(Cell(0, 1)->bottom(), cell->bottom());
    EXPECT_EQ(Cell(1, 0)->top(), cell->bottom());
    EXPECT_EQ(Cell(1, 0)->height(), 2000);
    EXPECT_TRUE(tableFrame->isTableResized());
}

// A row given its height by a drag, the keys or a caller keeps it through every re-fit,
// however often: the set height and the cell's extent are the one measure.
TEST_F(TableResize, ARowGivenAHeightKeepsItThroughEveryRefit)
{
    struct Sizing {
        const char* what;
        std::function<int(CBCell*)> apply;
        int32_t height;
    };
    const Sizing sizings[] = {
        {"dragged", [this](CBCell* c) { return Drag(c, CTableEngine::kDragRowHeight, c->bottom() + 700); }, 1200},
        {"asked for", [this](CBCell* c) { return Engine().changeCellYPosition(c, 900); }, 900},
        {"control and down",
         [this](CBCell* c) {
             MarkOnly(c);
             return Engine().resizeCellWithCtrlKey(nullptr, 40);
         },
         500 + kMillimetre},
    };
    struct Refit {
        const char* what;
        std::function<void()> run;
    };
    const Refit refits[] = {
        {"each cell fitted", [this] { ForEachCell([this](CBCell* c) { CTableProc::resizeCellFrame(doc, c); }); }},
        {"the queue",
         [this] {
             ForEachCell([this](CBCell* c) { Engine().arrangeCells.Add(c); });
             Engine().adjustVerticalRedrawTable(0, 0);
         }},
        {"one cell at a time", [this] { ForEachCell([this](CBCell* c) { Engine().refreshOneCell(c, 0); }); }},
    };
    for (const Sizing& sizing : sizings) {
        for (const Refit& refit : refits) {
            SCOPED_TRACE(testing::Message() << sizing.what << ", " << refit.what);
            Renew();
            Table(3, 2, BRect(1440, 1440, 5440, 2940));  // rows of 500
            Write(Cell(0, 1), 1);
            ASSERT_EQ(sizing.apply(Cell(0, 0)), 1);
            ASSERT_EQ(Cell(0, 0)->height(), sizing.height);
            for (int n = 0; n < 6; ++n) {
                refit.run();
            }
            for (int c = 0; c < 2; ++c) {
                EXPECT_EQ(Cell(0, c)->height(), sizing.height) << "column " << c;
                EXPECT_EQ(Cell(0, c)->m_nHeight, sizing.height) << "column " << c;
                EXPECT_EQ(Cell(1, c)->top(), 1440 + sizing.height);
            }
            // The rows below, without heights of their own, follow their text.
            EXPECT_EQ(Cell(1, 0)->height(), Needed(Cell(1, 0)));
            EXPECT_EQ(tableFrame->m_rcFrame.bottom, Cell(2, 0)->bottom());
        }
    }
}

TEST_F(TableResize, ARowDragDownGrowsTheRowAndSetsItsHeight)
{
    Table(2, 2, BRect(1440, 1440, 5440, 2440));  // rows of 500
    CBCell* cell = Cell(0, 1);
    EXPECT_EQ(Drag(cell, CTableEngine::kDragRowHeight, cell->bottom() + 700), 1);
    EXPECT_EQ(cell->height(), 1200);
    EXPECT_EQ(Cell(0, 0)->height(), 1200);
    EXPECT_EQ(Cell(0, 0)->m_nHeight, 1200);
    EXPECT_EQ(Cell(1, 0)->top(), 1440 + 1200);
    EXPECT_EQ(Cell(1, 1)->bottom(), 2440 + 700);
    EXPECT_EQ(tableFrame->m_rcFrame.bottom, 2440 + 700);
    EXPECT_NE(doc->stateFlags & FennikDoc::kChanged, 0);
}

TEST_F(TableResize, DragsThatChangeNothingOrAreRefusedLeaveTheTable)
{
    const int32_t paper = Page()->m_paper.m_nHeight;
    struct Case {
        const char* what;
        int mode;
        int32_t to;  // 0: where the pen was pressed
        int result;
    };
    const Case cases[] = {
        {"row released where pressed", CTableEngine::kDragRowHeight, 0, 1},
        {"column released where pressed", CTableEngine::kDragColumnWidth, 0, 1},
        {"row below the paper of a free table", CTableEngine::kDragRowHeight, paper + 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        Table(2, 2, BRect(1440, paper - 1200, 5440, paper - 200));
        doc->stateFlags = 0;
        CBCell* cell = Cell(0, 0);
        const BRect before = cell->m_pFrame->m_rcFrame;
        const BRect frameBefore = tableFrame->m_rcFrame;
        EXPECT_EQ(Drag(cell, c.mode, c.to, c.to != 0), c.result);
        EXPECT_EQ(cell->m_pFrame->m_rcFrame, before);
        EXPECT_EQ(tableFrame->m_rcFrame, frameBefore);
        EXPECT_EQ(doc->stateFlags & FennikDoc::kChanged, 0);
    }
    // A refused drag ignores the pen and its release changes nothing.
    Engine().dragMode = CTableEngine::kDragColumnWidth;
    Engine().dragState = 2;
    EXPECT_EQ(Engine().runResize(nullptr, nullptr, 10, 10), 0);
    EXPECT_EQ(Engine().endResize(nullptr, 10, 10, 0), 0);
    Engine().dragMode = CTableEngine::kDragNone;
}

TEST_F(TableResize, AColumnBoundaryKeepsEveryCellOnItAtLeast120Wide)
{
    Table(2, 3, BRect(1440, 1440, 4440, 2440));  // columns of 1000
    // The second row's first boundary stands further left: its cells bound the drag.
    Cell(1, 0)->setRight(2040);
    Cell(1, 1)->setLeft(2040);
    CBCell* cell = Cell(0, 0);
    Engine().dragMode = CTableEngine::kDragColumnWidth;
    Engine().startResize(nullptr, Page(), cell, 0);
    EXPECT_EQ(Engine().resizeMinPos, 1440 + 120);
    EXPECT_EQ(Engine().resizeMaxPos, 2440 + 1000 - 120);
    Engine().dragMode = CTableEngine::kDragNone;

    EXPECT_EQ(Drag(cell, CTableEngine::kDragColumnWidth, 0), 1);  // pulled far left
    EXPECT_EQ(cell->right(), 1440 + 120);
    EXPECT_EQ(Cell(0, 1)->left(), 1440 + 120);
    EXPECT_EQ(Cell(0, 1)->right(), 3440);
    EXPECT_EQ(Cell(1, 0)->right(), 2040);  // not on the boundary
    EXPECT_EQ(tableFrame->m_rcFrame.right, 4440);
    // The table's last boundary may go out to the paper's width.
    CBCell* last = Cell(0, 2);
    const int32_t paperWidth = Page()->m_paper.m_nWidth;
    EXPECT_EQ(Drag(last, CTableEngine::kDragColumnWidth, paperWidth + 5000), 1);
    EXPECT_EQ(last->right(), paperWidth);
    EXPECT_EQ(Cell(1, 2)->right(), paperWidth);
    EXPECT_EQ(tableFrame->m_rcFrame.right, paperWidth);
}

TEST_F(TableResize, ControlAndRightWidenByAMillimetreKeepingTheRightEdge)
{
    Table(2, 3, BRect(1440, 1440, 4440, 2440));
    MarkOnly(Cell(0, 0));
    EXPECT_EQ(Engine().resizeCellWithCtrlKey(nullptr, 39), 1);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Cell(r, 0)->right(), 2440 + kMillimetre);
        EXPECT_EQ(Cell(r, 1)->left(), 2440 + kMillimetre);
        // Halfway between the boundary and the table's right edge: half the step.
        EXPECT_EQ(Cell(r, 1)->right(), 3440 + kMillimetre / 2);
        EXPECT_EQ(Cell(r, 2)->left(), 3440 + kMillimetre / 2);
        EXPECT_EQ(Cell(r, 2)->right(), 4440);
    }
    EXPECT_EQ(tableFrame->m_rcFrame.right, 4440);
    EXPECT_EQ(Engine().dragMode, CTableEngine::kDragNone);
    // Left narrows it again; the last column's right edge cannot be spread.
    EXPECT_EQ(Engine().resizeCellWithCtrlKey(nullptr, 37), 1);
    EXPECT_EQ(Cell(0, 0)->right(), 2440);
    MarkOnly(Cell(0, 2));
    EXPECT_EQ(Engine().resizeCellWithCtrlKey(nullptr, 39), 0);
    EXPECT_EQ(Cell(0, 2)->right(), 4440);
    // Other keys and an unmarked table do nothing.
    EXPECT_EQ(Engine().resizeCellWithCtrlKey(nullptr, 65), 0);
    Engine().cellMarkState = 0;
    EXPECT_EQ(Engine().resizeCellWithCtrlKey(nullptr, 39), 0);
}

// The same through the editor's key entry: control and an arrow with a cell marked.
TEST_F(TableResize, TheKeyEntryResizesMarkedCellsWithControlAndTheArrows)
{
    Table(2, 3, BRect(1440, 1440, 4440, 2440));
    doc->cmdEngine.editMode = CCmdEngine::kTextEditMode;
    ASSERT_EQ(Engine().markOneCell(Cell(1, 1)), 1);
    ASSERT_TRUE(Engine().hasCellMarking());
    EXPECT_EQ(doc->cmdEngine.processOnKeyDown(nullptr, nullptr, 39, 1, 0, 0, 1), 1);
    EXPECT_EQ(Cell(1, 1)->right(), 3440 + kMillimetre);
    EXPECT_EQ(Cell(0, 1)->right(), 3440 + kMillimetre);
    EXPECT_EQ(Cell(1, 2)->right(), 4440);
    // The moved cells were fitted to their texts (no set heights): the row now grows from
    // there.
    const int32_t fitted = Cell(1, 1)->height();
    EXPECT_EQ(fitted, Needed(Cell(1, 1)));
    EXPECT_EQ(doc->cmdEngine.processOnKeyDown(nullptr, nullptr, 40, 1, 0, 0, 1), 1);
    EXPECT_EQ(Cell(1, 1)->height(), fitted + kMillimetre);
    // Without control the arrows are the marking's or the caret's, not a resize.
    doc->cmdEngine.processOnKeyDown(nullptr, nullptr, 39, 1, 0, 0, 0);
    EXPECT_EQ(Cell(1, 1)->right(), 3440 + kMillimetre);
}

TEST_F(TableResize, ControlAndUpOrDownResizeTheRowUnlessTheTextNoLongerFits)
{
    Table(2, 2, BRect(1440, 1440, 5440, 3440));  // rows of 1000
    CBCell* cell = Cell(0, 0);
    MarkOnly(cell);
    EXPECT_EQ(Engine().resizeCellWithCtrlKey(nullptr, 40), 1);
    EXPECT_EQ(cell->height(), 1000 + kMillimetre);
    EXPECT_EQ(Cell(1, 1)->top(), cell->bottom());
    EXPECT_EQ(Engine().resizeCellWithCtrlKey(nullptr, 38), 1);
    EXPECT_EQ(cell->height(), 1000);
    // A cell whose text fills it: up changes nothing.
    Write(cell, 30);
    CTableProc::resizeCellFrame(doc, cell);
    const int32_t full = cell->height();
    ASSERT_EQ(full, Needed(cell));
    Engine().resizeCellWithCtrlKey(nullptr, 38);
    EXPECT_EQ(cell->height(), full);
}

TEST_F(TableResize, TypingIntoACellGrowsItsRowAndMovesTheRowsBelow)
{
    Table(3, 2, BRect(1440, 1440, 5440, 2640));  // rows of 400
    CBCell* cell = Cell(1, 1);
    const int32_t lowerHeight = Cell(2, 0)->height();
    CLine* line = Type(cell, 50);
    CTextProc::arrangeAndExpandFrame(doc, line, nullptr, 1, 7);
    const int32_t grown = cell->height();
    EXPECT_GT(grown, 400);
    EXPECT_EQ(grown, Needed(cell));
    EXPECT_FALSE(cell->m_pFrame->getLastLine()->isOverFrame());
    EXPECT_EQ(Cell(1, 0)->bottom(), cell->bottom());  // every cell ending on the line grows
    EXPECT_EQ(Cell(0, 0)->height(), 400);
    EXPECT_EQ(Cell(2, 0)->top(), cell->bottom());
    EXPECT_EQ(Cell(2, 1)->height(), lowerHeight);
    EXPECT_EQ(tableFrame->m_rcFrame.bottom, Cell(2, 0)->bottom());
    EXPECT_EQ(Engine().arrangeCells.count(), 0u);
}

TEST_F(TableResize, TheRefitQueueFitsEveryQueuedCellOnce)
{
    Table(3, 1, BRect(1440, 1440, 3440, 4440));  // rows of 1000
    Write(Cell(0, 0), 40);
    Write(Cell(2, 0), 1);
    Engine().arrangeCells.Add(Cell(2, 0));
    Engine().arrangeCells.Add(Cell(0, 0));
    Engine().arrangeCells.Add(Cell(0, 0));
    Engine().adjustVerticalRedrawTable(0, 0);
    EXPECT_EQ(Cell(0, 0)->height(), Needed(Cell(0, 0)));
    EXPECT_EQ(Cell(1, 0)->top(), Cell(0, 0)->bottom());
    EXPECT_EQ(Cell(1, 0)->height(), 1000);
    EXPECT_EQ(Cell(2, 0)->height(), Needed(Cell(2, 0)));
    EXPECT_EQ(Engine().arrangeCells.count(), 0u);
    // One cell alone; an empty queue does nothing.
    Write(Cell(1, 0), 60);
    Engine().refreshOneCell(Cell(1, 0), 0);
    EXPECT_EQ(Cell(1, 0)->height(), Needed(Cell(1, 0)));
    Engine().adjustVerticalRedrawTable(1, 0);
}

TEST_F(TableResize, TablesReadAreFittedOnceAndLoseTheirEmptyRows)
{
    CBTable* table = Table(2, 1, BRect(1440, 1440, 3440, 3440));
    table->addCellList(new CCellList());
    ASSERT_EQ(table->getRowNum(), 3);
    Write(Cell(0, 0), 60);
    Engine().resizeTables();
    EXPECT_EQ(table->getRowNum(), 2);
    EXPECT_EQ(Cell(0, 0)->height(), Needed(Cell(0, 0)));
    EXPECT_TRUE(tableFrame->isTableResized());
    // Marked as fitted: another pass leaves it as it stands.
    Cell(0, 0)->setBottom(Cell(0, 0)->bottom() + 300);
    const BRect stands = Cell(0, 0)->m_pFrame->m_rcFrame;
    Engine().resizeTables();
    EXPECT_EQ(Cell(0, 0)->m_pFrame->m_rcFrame, stands);
}

TEST_F(TableResize, RowsAskedForAHeightGrowWithinThePage)
{
    const int32_t paper = Page()->m_paper.m_nHeight;
    Table(2, 1, BRect(1440, 1440, 3440, 2440));
    CBCell* cell = Cell(0, 0);
    EXPECT_EQ(Engine().changeCellYPosition(cell, 900), 1);
    EXPECT_EQ(cell->height(), 900);
    EXPECT_EQ(Cell(1, 0)->top(), cell->bottom());
    EXPECT_EQ(Engine().changeCellYPosition(cell, 900), 0);
    EXPECT_EQ(Engine().changeCellYPosition(cell, paper), 0);
    EXPECT_EQ(cell->height(), 900);
    EXPECT_EQ(Engine().getLimitedHeightDisp(doc, Page(), cell, 100), 1);
    EXPECT_EQ(Engine().getLimitedHeightDisp(doc, Page(), cell, paper), 0);
}

TEST_F(TableResize, ColumnsSizedForTheirTexts)
{
    Table(2, 2, BRect(1440, 1440, 9440, 2440));  // columns of 4000
    CBCell* cell = Cell(0, 0);
    Write(cell, 3);
    const int32_t margins = 2 * cell->m_pFrame->m_rcInner.left;
    const int32_t full = Engine().getCellContentsWidth(cell, -1);
    EXPECT_GT(full, margins + 3 * 200);
    EXPECT_LT(full, 4000);
    // Measured a character at a time, the widest line comes to the same, within the mark.
    EXPECT_NEAR(Engine().get_CellMaxContentsWidth(cell), full, 20);
    // Narrower than the text: the longest word is what it cannot give.
    const int32_t narrow = Engine().getCellContentsWidth(cell, 300);
    EXPECT_LT(narrow, full / 2);
    EXPECT_GT(narrow, 200);
    // Exactly what the texts need at that width (kind 2): the boundary moves, the table's
    // right edge stays.
    EXPECT_EQ(Engine().changeCellXPosition(cell, 100, 2), narrow);
    EXPECT_EQ(cell->right() - cell->left(), narrow);
    // At least the width asked for (kind 1), the texts' need below it.
    EXPECT_EQ(Engine().changeCellXPosition(cell, full, 1), full);
    EXPECT_EQ(cell->right() - cell->left(), full);
    EXPECT_EQ(Cell(0, 1)->left(), cell->right());
    EXPECT_EQ(Cell(1, 0)->right(), cell->right());
    EXPECT_EQ(tableFrame->m_rcFrame.right, 9440);
    // Pasting a wide frame widens the cell and shifts the table.
    const int32_t right = tableFrame->m_rcFrame.right;
    const BRect& inner = cell->m_pFrame->m_rcInner;
    Engine().expandCellWidth(cell, BRect(0, 0, full + 1000, 100));
    EXPECT_EQ(cell->right() - cell->left(), full + 1000 + inner.left + inner.right);
    EXPECT_EQ(tableFrame->m_rcFrame.right, right + 1000 + inner.left + inner.right);
    EXPECT_EQ(Cell(0, 1)->left(), cell->right());
    int count = 0;
    EXPECT_EQ(Engine().getAvrWidthOfCells(Cell(1, 0), Cell(1, 1), count), (Cell(1, 1)->right() - 1440) / 2);
    EXPECT_EQ(count, 2);
}

TEST_F(TableResize, ScalingToHalfWidthHalvesEveryColumn)
{
    Table(2, 4, BRect(1000, 1000, 5000, 2000));  // columns of 1000
    ASSERT_EQ(CTableProc::resizeTable(tableFrame, BRect(1000, 1000, 3000, 2000), 0), 1);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Cell(0, c)->left(), 1000 + c * 500);
        EXPECT_EQ(Cell(1, c)->right(), 1000 + (c + 1) * 500);
    }
    EXPECT_EQ(tableFrame->m_rcFrame.right, Cell(0, 3)->right());
    EXPECT_EQ(Cell(0, 0)->m_nHeight, Cell(0, 0)->height());
    tableFrame->m_rcFrame.right = tableFrame->m_rcFrame.left;
    EXPECT_EQ(CTableProc::resizeTable(tableFrame, BRect(0, 0, 100, 100), 0), 0);
    EXPECT_EQ(CTableProc::resizeTable(nullptr, BRect(0, 0, 100, 100), 0), 0);
}

TEST_F(TableResize, CopiesKeepTheIdOnlyForTheClipboard)
{
    Table(2, 2, BRect(1440, 1440, 5440, 2440));
    Write(Cell(1, 1), 2);
    Cell(0, 1)->m_pen.lines[CCellPen::kTop].setData(0xFF, 0x0102, 30);
    const int32_t next = Engine().tableIdCounter;
    CFrame copyFrame;
    copyFrame.m_nType = CFrame::kTable;
    CBTable* copy = CTableProc::copyTable(doc, Page(), &copyFrame, tableFrame, TableOf(), nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_nTableID, next);
    EXPECT_EQ(copyFrame.m_pContent, copy);
    EXPECT_EQ(copy->getRowNum(), 2);
    const CBCell* copied = copy->getNthCellList(1)->getCellOfCol(1);
    EXPECT_NE(copied->m_pFrame, Cell(1, 1)->m_pFrame);
    EXPECT_EQ(copied->m_pFrame->m_rcFrame, Cell(1, 1)->m_pFrame->m_rcFrame);
    EXPECT_EQ(copied->m_pFrame->getFirstLine()->getCharNum(), Cell(1, 1)->m_pFrame->getFirstLine()->getCharNum());
    EXPECT_TRUE(copy->getFirstCell()->m_pNext->m_pen.isEqual(Cell(0, 1)->m_pen));
    // The attribute copy keeps the id and copies each cell's frame.
    CFrame attributes;
    attributes.m_nType = CFrame::kTable;
    ASSERT_EQ(CTableProc::copyTable(&attributes, tableFrame), 1);
    EXPECT_EQ(static_cast<CBTable*>(attributes.m_pContent)->m_nTableID, TableOf()->m_nTableID);
    EXPECT_EQ(CTableProc::copyTable(&attributes, nullptr), 0);
}

TEST_F(TableResize, ARefusedCopyLeavesNothingBehind)
{
    Table(2, 3, BRect(1440, 1440, 5440, 2440));
    Write(Cell(0, 0), 3);
    CFrame* target = nullptr;
    CBTable* made = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        target = new CFrame();
        target->m_nType = CFrame::kTable;
        made = nullptr;
    };
    sweep.operation = [&] { made = CTableProc::copyTable(doc, Page(), target, tableFrame, TableOf(), nullptr); };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(target->m_pContent, nullptr);
    };
    sweep.release = [&] {
        delete target;
        target = nullptr;
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    EXPECT_EQ(TableOf()->getRowNum(), 2);
}

TEST_F(TableResize, AMarkedBlockMovesItsOwnBoundaryOrNothing)
{
    Table(3, 3, BRect(1440, 1440, 4440, 2940));  // 1000 x 500 cells
    MarkRows({{Cell(0, 0)}, {Cell(1, 0)}});
    Engine().markRect = BRect(0, 0, 1000, 1000);
    Engine().resizeCell = Cell(0, 0);
    Engine().resizeOrgPos = 2440;
    Engine().changeMarkingCellXPosition(200);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(Cell(r, 0)->right(), 2640);
        EXPECT_EQ(Cell(r, 1)->left(), 2640);
    }
    EXPECT_EQ(Cell(2, 0)->right(), 2440);  // below the block
    EXPECT_EQ(Cell(2, 1)->left(), 2440);
    EXPECT_EQ(Engine().markRect.right, 1200);
    EXPECT_GE(Engine().arrangeCells.count(), 4u);
    Engine().arrangeCells.RemoveAll();

    // A cell across the boundary that the move would cut cancels it whole.
    Renew();
    Table(3, 3, BRect(1440, 1440, 4440, 2940));
    CBCell* tall = Cell(0, 1);
    CBCell* gone = Cell(1, 1);
    tall->setBottom(gone->bottom());
    gone->m_pRow->removeCell(gone);
    delete gone;
    MarkRows({{Cell(1, 0)}});
    Engine().markRect = BRect(0, 500, 1000, 1000);
    Engine().resizeCell = Cell(1, 0);
    Engine().resizeOrgPos = 2440;
    Engine().changeMarkingCellXPosition(200);
    EXPECT_EQ(Cell(1, 0)->right(), 2440);
    EXPECT_EQ(tall->left(), 2440);
    EXPECT_EQ(Engine().markRect.right, 1000);
}

TEST_F(TableResize, TheShiftMovesEverythingRightOfTheBoundaryAndTheTable)
{
    Table(2, 3, BRect(1440, 1440, 4440, 2440));
    Engine().resizeOrgPos = 2440;
    Engine().changeShiftCellXPosition(300);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(Cell(r, 0)->left(), 1440);
        EXPECT_EQ(Cell(r, 0)->right(), 2740);
        EXPECT_EQ(Cell(r, 1)->left(), 2740);
        EXPECT_EQ(Cell(r, 2)->right(), 4740);
    }
    EXPECT_EQ(tableFrame->m_rcFrame.right, 4740);
    Engine().arrangeCells.RemoveAll();
    // Shifted for a cell asked a width: by what it takes beyond its own.
    Engine().changeShiftCellXPosition(Cell(0, 2), 1500);
    EXPECT_EQ(Cell(0, 2)->right() - Cell(0, 2)->left(), 1500);
    EXPECT_EQ(tableFrame->m_rcFrame.right, 4740 + 500);
}

TEST_F(TableResize, TheGripOfAMarkedBlockNeedsAStraightRightSide)
{
    Table(3, 3, BRect(1440, 1440, 4440, 2940));
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> lastCells;  // (row, column) of each row's last marked cell
        int offered;
    };
    const Case cases[] = {
        {"one column", {{0, 1}, {1, 1}, {2, 1}}, 1},
        {"ragged", {{0, 1}, {1, 0}}, 0},
        {"wider below", {{0, 0}, {1, 1}}, 0},
        {"one cell", {{1, 2}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine().removeAllMarkingFrameSets(nullptr);
        for (const auto& [row, column] : c.lastCells) {
            auto* set = new CFrameSet();
            set->insertAtTail(Cell(row, column)->m_pFrame);
            Engine().markFrameSets.Add(set);
        }
        Engine().cellMarkState = 1;
        Engine().markStartCell = Cell(c.lastCells[0].first, c.lastCells[0].second);
        EXPECT_EQ(Engine().canRightResizeCellWidth(), c.offered);
    }
    // An empty marking is no marking.
    Engine().removeAllMarkingFrameSets(nullptr);
    EXPECT_EQ(Engine().canRightResizeCellWidth(), 0);
    EXPECT_FALSE(Engine().hasCellMarking());

    // Pressing the grip starts the block's column drag; the handle is published.
    MarkRows({{Cell(0, 0), Cell(0, 1)}, {Cell(1, 0), Cell(1, 1)}});
    Engine().markRect = BRect(0, 0, 2000, 1000);
    CMouse mouse;
    BPoint grip(Cell(0, 1)->right(), Cell(0, 1)->top());
    doc->cmdEngine.page2Logical(Page(), grip);
    mouse.point = BPoint(grip.x + 100, grip.y + 10);
    EXPECT_EQ(Engine().isCellResizeArea(mouse), 0);
    mouse.point = BPoint(grip.x + 5, grip.y + 10);
    doc->cmdEngine.penOp = 3;
    ASSERT_EQ(Engine().isCellResizeArea(mouse), 1);
    EXPECT_EQ(mouse.frame, Cell(0, 1)->m_pFrame);
    EXPECT_EQ(Engine().dragMode, CTableEngine::kDragColumnWidth);
    EXPECT_EQ(Engine().resizeScope, 2);
    EXPECT_EQ(doc->cmdEngine.penOp, 14);
    EXPECT_EQ(doc->cmdEngine.prevPenOp, 3);
    Engine().dragMode = CTableEngine::kDragNone;
    AppStatic().objectHandle.kindCode = 0x1000;
    Engine().SetGuiObjectPt();
    const CGuiObjectHandle& handle = AppStatic().objectHandle;
    EXPECT_EQ(handle.shown, 1);
    EXPECT_EQ(handle.kindCode, 4098);
    EXPECT_EQ(handle.secondKind, 2);
    EXPECT_EQ(handle.grip.y, handle.rect.top + 29);
    EXPECT_EQ(handle.rect.left, doc->cmdEngine.page2LogicalX(Page(), 1440));
    Engine().removeAllMarkingFrameSets(nullptr);
    Engine().SetGuiObjectPt();
    EXPECT_EQ(AppStatic().objectHandle.shown, 0);
    EXPECT_EQ(AppStatic().objectHandle.kindCode, 0);
}

// The drag line goes straight onto the screen by exclusive or: every step erases the one
// before, and the release leaves the screen as the press found it.
TEST_F(TableResize, TheDragLineLeavesTheScreenAsItFoundIt)
{
    gnLCDWidth = 480;
    gnLCDHeight = 800;
    wordproc_testing::ScriptedPainter painter;
    painter.Bind();
    painter.Paint();
    const std::vector<uint16_t> before = painter.Pixels();
    Table(2, 2, BRect(1440, 1440, 4440, 2440));
    for (int mode : {CTableEngine::kDragRowHeight, CTableEngine::kDragColumnWidth}) {
        SCOPED_TRACE(mode);
        CBCell* cell = Cell(0, 0);
        Engine().dragMode = mode;
        Engine().resizeScope = 0;
        Engine().resizeKeyMode = 0;
        doc->cmdEngine.redraw = 0;
        Engine().startResize(&painter, Page(), cell, 1);
        EXPECT_EQ(doc->cmdEngine.redraw, 18);
        EXPECT_NE(painter.Pixels(), before);
        for (int step = 1; step <= 3; ++step) {
            const int32_t x = ScreenX(cell->right() + (mode == CTableEngine::kDragColumnWidth ? 60 * step : 0));
            const int32_t y = ScreenY(cell->bottom() + (mode == CTableEngine::kDragRowHeight ? 60 * step : 0));
            EXPECT_EQ(Engine().runResize(&painter, painter.dc, x, y), 1);
            EXPECT_NE(painter.Pixels(), before);
        }
        // Refused: the release only takes the line away.
        Engine().curTable = nullptr;
        EXPECT_EQ(Engine().endResize(&painter, 0, 0, 1), 0);
        EXPECT_EQ(painter.Pixels(), before);
        Engine().curTable = TableOf();
        Engine().dragMode = CTableEngine::kDragNone;
    }
    EXPECT_EQ(Cell(0, 0)->height(), 500);
    EXPECT_EQ(Cell(0, 0)->right(), 2940);
    // A drag that ends normally also leaves nothing behind.
    Engine().dragMode = CTableEngine::kDragRowHeight;
    Engine().startResize(&painter, Page(), Cell(0, 0), 1);
    Engine().runResize(&painter, painter.dc, ScreenX(2000), ScreenY(Cell(0, 0)->bottom() + 300));
    EXPECT_EQ(Engine().endResize(&painter, 0, 0, 1), 1);
    EXPECT_EQ(painter.Pixels(), before);
    EXPECT_GT(Cell(0, 0)->height(), 500);
    Engine().dragMode = CTableEngine::kDragNone;
    painter.Release();
}

TEST_F(TableResize, TheRoomAPieceHasWhereItsAnchorStands)
{
    CFrame* body = BodyFrame();
    CLine* line = AddParagraph(u"", 0, 0, false);
    Table(2, 1, BRect(1440, 1440, 3440, 2440));
    tableFrame->m_flags[1] = 1;
    line->charSets()->Add(CCharSet(tableFrame->anchorId(), 0, CCharSet::kAnchor, 0));
    line->setStatus(CLine::kAnchors, 1);
    tableFrame->m_pAnchorLine = line;
    int32_t height = -1;
    int32_t next = -1;
    const int32_t room = body->height() - body->m_rcInner.top - body->m_rcInner.bottom;
    // The text goes on nowhere: no room is known for the rest.
    EXPECT_EQ(Engine().getBaseAssignHgt(doc, TableOf(), height, next), 0);
    // A second column: the text goes on there.
    auto* column = new CFrame();
    column->m_nType = CFrame::kBasic;
    column->m_pContent = column->newElementByType(CFrame::kBasic);
    column->m_pPage = Page();
    column->m_rcFrame =
        BRect(body->m_rcFrame.left, body->m_rcFrame.top, body->m_rcFrame.right, body->m_rcFrame.top + 3000);
    column->m_rcInner = BRect(0, 100, 0, 200);
    Page()->m_pBasicList->insertAtTail(column);
    ASSERT_EQ(Engine().getBaseAssignHgt(doc, TableOf(), height, next), 1);
    EXPECT_EQ(height, room);
    EXPECT_EQ(next, 3001 - 300);
    // Repeated heading rows take their room from both.
    TableOf()->m_nHeadingRows = 1;
    const int32_t heading = CTableProc::getHeadingHeight(doc, TableOf());
    ASSERT_GT(heading, 0);
    ASSERT_EQ(Engine().getBaseAssignHgt(doc, TableOf(), height, next), 1);
    EXPECT_EQ(height, room - heading);
    // An anchored table grows only as far as its holder allows: a drag past it changes
    // nothing.
    EXPECT_EQ(Engine().getLimitedHeightDisp(doc, Page(), Cell(0, 0), 100), 1);
    EXPECT_EQ(Engine().getLimitedHeightDisp(doc, Page(), Cell(0, 0), body->height()), 0);
    const BRect stands = Cell(0, 0)->m_pFrame->m_rcFrame;
    EXPECT_EQ(Engine().changeCellYPosition(Cell(0, 0), body->height() + 100), 0);
    EXPECT_EQ(Cell(0, 0)->m_pFrame->m_rcFrame, stands);
    EXPECT_EQ(Engine().getBaseAssignHgt(doc, nullptr, height, next), 0);
}

TEST_F(TableResize, ALinesTablesWithTextOverTheirCellsAreFitted)
{
    CLine* line = AddParagraph(u"", 0, 0, false);
    CBTable* table = Table(2, 1, BRect(1440, 1440, 3440, 3440));  // rows of 1000
    tableFrame->m_flags[1] = 1;
    line->charSets()->Add(AnchorEntry(tableFrame));
    line->setStatus(CLine::kAnchors, 1);
    CBCell* cell = Cell(0, 0);
    Write(cell, 60);
    const int32_t needed = Needed(cell);
    struct Case {
        const char* what;
        uint32_t tableFlags;
        uint8_t cellFlags;
        bool overFrame;
        int result;
        int32_t height;
    };
    const Case cases[] = {
        {"locked table", CBTable::kLockedTable, 0, true, 0, 1000},
        {"locked cell", 0, CBCell::kLocked, true, 0, 1000},
        {"laid out within the cell", 0, 0, false, 0, 1000},
        {"text over the cell", 0, 0, true, 1, needed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table->m_nFlags = c.tableFlags;
        cell->m_flags = c.cellFlags;
        CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
        if (!c.overFrame) {
            CLine* last = cell->m_pFrame->getLastLine();  // as if it had fitted
            last->m_nBase = 100;
            last->setStatus(CLine::kPositionsValid, 1);
        }
        ASSERT_EQ(cell->m_pFrame->getLastLine()->isOverFrame(), c.overFrame);
        EXPECT_EQ(CTableProc::checkTableHeightOfLine(doc, line), c.result);
        EXPECT_EQ(cell->height(), c.height);
        EXPECT_EQ(Cell(1, 0)->top(), cell->bottom());
    }
    EXPECT_EQ(CTableProc::checkTableHeightOfLine(doc, AddParagraph(u"x", 0)), 0);
    EXPECT_EQ(CTableProc::checkTableHeightOfLine(doc, nullptr), 0);
}

// Each request refused in turn while a row line moves: the line moves for every cell on it
// and the rows below, or for none.
TEST_F(TableResize, ARowMoveShortOfMemoryMovesWholeOrNotAtAll)
{
    int32_t before = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        Table(3, 2, BRect(1440, 1440, 5440, 2640));
        Write(Cell(0, 0), 1);
        before = Cell(0, 0)->bottom();
    };
    int result = 0;
    bool byPen = false;
    sweep.operation = [&] {
        result = byPen ? Drag(Cell(0, 0), CTableEngine::kDragRowHeight, before + 499)
                       : Engine().changeCellYPosition(Cell(0, 0), 900);
    };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        const int32_t line = Cell(0, 0)->bottom();
        // The pen's target is read back from a screen pixel: within one pixel's twips.
        EXPECT_TRUE(line == before || std::abs(line - (1440 + 900)) <= (byPen ? 15 : 0)) << line;
        EXPECT_EQ(result != 0, line != before);
        EXPECT_EQ(Cell(0, 1)->bottom(), line);
        EXPECT_EQ(Cell(1, 0)->top(), line);
        EXPECT_EQ(Cell(1, 1)->top(), line);
        EXPECT_EQ(Cell(2, 0)->top(), line + 400);
        EXPECT_EQ(tableFrame->m_rcFrame.bottom, Cell(2, 1)->bottom());
    };
    sweep.release = [&] {
        doc->frameList.unLink(tableFrame);
        delete tableFrame;
        tableFrame = nullptr;
    };
    // The move's own requests; its undo record's are swept with the records.
    AppStatic().noUndo = 1;
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    byPen = true;
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    AppStatic().noUndo = 0;
}

// Two pieces of one table, the second standing 500 twips further right: a boundary is the
// same column in both, bounded and moved in each at its own left.
TEST_F(TableResize, ColumnBoundariesHoldAcrossThePiecesOfATable)
{
    CLine* firstLine = AddParagraph(u"", 0, 0, false);
    CLine* secondLine = AddParagraph(u"", 0, 0, false);
    CBTable* upper = Table(1, 3, BRect(1440, 1440, 4440, 1940));
    CFrame* upperFrame = tableFrame;
    CBTable* lower = Table(1, 3, BRect(1940, 6000, 4940, 6500));
    CFrame* lowerFrame = tableFrame;
    lower->m_nTableID = upper->m_nTableID;
    for (auto [frame, line] : {std::pair{upperFrame, firstLine}, std::pair{lowerFrame, secondLine}}) {
        frame->m_flags[1] = 1;
        line->charSets()->Add(AnchorEntry(frame));
        line->setStatus(CLine::kAnchors, 1);
    }
    ASSERT_EQ(CTableProc::getNextTable(doc, upper), lower);
    // In the lower piece the cells on the boundary are narrower: 400 ending on it, 500
    // starting on it.
    CBCell* narrow = lower->getFirstCell();
    narrow->setLeft(2940 - 400);
    narrow->m_pNext->setRight(2940 + 500);
    narrow->m_pNext->m_pNext->setLeft(2940 + 500);
    Engine().curTable = upper;
    tableFrame = upperFrame;
    CBCell* cell = upper->getFirstCell();
    Engine().dragMode = CTableEngine::kDragColumnWidth;
    Engine().resizeScope = 0;
    Engine().resizeKeyMode = 0;
    Engine().startResize(nullptr, Page(), cell, 0);
    EXPECT_EQ(Engine().resizeMinPos, 2440 - 400 + 120);
    EXPECT_EQ(Engine().resizeMaxPos, 2440 + 500 - 120);
    Engine().dragMode = CTableEngine::kDragNone;
    narrow->setLeft(1940);
    // Moved, the boundary moves in both pieces at their own lefts.
    Engine().resizeOrgPos = 2440;
    Engine().changeCellXPosition(-300);
    EXPECT_EQ(cell->right(), 2140);
    EXPECT_EQ(upper->getFirstCell()->m_pNext->left(), 2140);
    EXPECT_EQ(narrow->right(), 2640);
    EXPECT_EQ(narrow->m_pNext->left(), 2640);
    EXPECT_EQ(upperFrame->m_rcFrame.right, 4440);
    EXPECT_EQ(lowerFrame->m_rcFrame.right, 4940);
    Engine().arrangeCells.RemoveAll();
    // The spread keeps each piece's right edge.
    Engine().resizeOrgPos = 2140;
    Engine().changeCtrlCellXPosition(100);
    EXPECT_EQ(cell->right(), 2240);
    EXPECT_EQ(narrow->right(), 2740);
    EXPECT_EQ(upper->getFirstCell()->m_pNext->m_pNext->right(), 4440);
    EXPECT_EQ(narrow->m_pNext->m_pNext->right(), 4940);
    Engine().arrangeCells.RemoveAll();
}

}  // namespace
