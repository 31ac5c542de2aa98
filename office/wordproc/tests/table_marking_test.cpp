// Cell marking: the cells each kind of marking takes, in one piece and across the pieces of
// a cut table, what kind of marking it is, records that build it again, the highlight on
// screen, and a short heap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "table_engine_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

using Rows = std::vector<std::string>;

class TableMarking : public TableEngineView {
protected:
    void SetUp() override
    {
        TableEngineView::SetUp();
        ShowBody();
    }
    // Two pieces of table 5: two rows in the first, anchored at the end of the second
    // line, three in the second (rows 2 to 4), anchored at the start of the third.
    void TwoPieces(int columns = 3)
    {
        CLine* second = AllLines()[1];
        first = Piece(5, 2, columns, second, second->getCharNum(), 1800, 2000);
        last = Piece(5, 3, columns, AllLines()[2], 0, 1800, 4000, 1200, 700, 2);
        ASSERT_EQ(te().setData(5, first), 1);
    }

    CFrame* first = nullptr;
    CFrame* last = nullptr;
};

TEST_F(TableMarking, EachMarkingTakesItsCellsAndNamesItsType)
{
    struct Case {
        const char* what;
        int (*mark)(CTableEngine&, const CFrame*);
        Rows cells;
        int type;
    };
    const Case cases[] = {
        {"one cell", [](CTableEngine& e, const CFrame* t) { return e.markOneCell(Cell(t, 1, 1)); }, {"r1c1"}, 3},
        {"whole rows: the table's width",
         [](CTableEngine& e, const CFrame* t) { return e.markHorizontalCells(Cell(t, 1, 0), Cell(t, 2, 0)); },
         {"r1c0 r1c1 r1c2 r1c3", "r2c0 r2c1 r2c2 r2c3"},
         4},
        {"whole columns: the table's height",
         [](CTableEngine& e, const CFrame* t) { return e.markVerticalCells(Cell(t, 0, 2), Cell(t, 0, 1)); },
         {"r0c1 r0c2", "r1c1 r1c2", "r2c1 r2c2"},
         5},
        {"the whole table",
         [](CTableEngine& e, const CFrame*) { return e.markAllCell(); },
         {"r0c0 r0c1 r0c2 r0c3", "r1c0 r1c1 r1c2 r1c3", "r2c0 r2c1 r2c2 r2c3"},
         6},
        {"a rectangle dragged from its lower right",
         [](CTableEngine& e, const CFrame* t) {
             e.dragState = 0;
             e.startMarking(nullptr, Cell(t, 2, 2));
             e.runMarking(nullptr, Cell(t, 2, 2), 0);
             e.runMarking(nullptr, Cell(t, 1, 1), 0);
             return e.endMarking(nullptr, Cell(t, 1, 1), 0);
         },
         {"r1c1 r1c2", "r2c1 r2c2"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFrame* table = Table(3, 4);
        caret().update(Cell(table, 0, 0)->m_pFrame->getFirstLine(), 0, CCaret::kCaret, 1, 0);
        ASSERT_EQ(c.mark(te(), table), 1);
        EXPECT_EQ(Marked(), c.cells);
        EXPECT_EQ(te().cellMarkState, 1);
        EXPECT_EQ(te().getMarkingType(), c.type);
        EXPECT_EQ(te().isMarkingRectangle(), 1);
        Renew();
        ShowBody();
    }
}

TEST_F(TableMarking, OneCellOfAOneCellTableIsTheWholeTable)
{
    CFrame* table = Table(1, 1);
    ASSERT_EQ(te().markOneCell(Cell(table, 0, 0)), 1);
    EXPECT_EQ(te().getMarkingType(), CTableEngine::kTableMarked);
}

TEST_F(TableMarking, WithoutATableOrMarkingTheTypeSaysSo)
{
    EXPECT_EQ(te().getMarkingType(), CTableEngine::kNoTable);
    Table(2, 2);
    EXPECT_EQ(te().getMarkingType(), CTableEngine::kCaretOnly);
    EXPECT_EQ(te().isMarkingRectangle(), 0);
    EXPECT_EQ(te().isAllTableMarked(), 0);
}

TEST_F(TableMarking, AnLShapedMarkingIsNoRectangle)
{
    CFrame* table = Table(3, 3);
    CCellMarkingInfo info;
    ASSERT_EQ(info.addInfo(0, 0, 2), 1);
    ASSERT_EQ(info.addInfo(1, 0, 1), 1);
    ASSERT_EQ(te().markCells(&info), 1);
    EXPECT_EQ(Marked(), (Rows{"r0c0 r0c1", "r1c0"}));
    EXPECT_EQ(te().markRect, BRect(0, 0, 2400, 1400));
    EXPECT_EQ(te().isMarkingRectangle(), 0);
    EXPECT_EQ(te().getMarkingType(), CTableEngine::kCellsMarked);
    EXPECT_EQ(caret().caretMode, CTableEngine::kCaretMarkCells);
    (void)table;
}

// Shapes whose bounds reach the table's whole width or height, or fill both sides, yet are
// no rectangle: neither rows nor columns.
TEST_F(TableMarking, IrregularMarkingsReachingTheTablesEdgesAreCells)
{
    struct Span {
        int row, firstCol, count;
    };
    struct Case {
        const char* what;
        std::vector<Span> spans;
    };
    const Case cases[] = {
        {"an L down the whole height", {{0, 0, 2}, {1, 0, 1}, {2, 0, 1}}},
        {"an L across the whole width", {{0, 0, 3}, {1, 0, 1}}},
        {"a U, both sides whole, the top open", {{0, 0, 1}, {0, 2, 1}, {1, 0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table(3, 3);
        {
            // The record lives in the document's heap: gone before the document is renewed.
            CCellMarkingInfo info;
            for (const Span& s : c.spans) {
                ASSERT_EQ(info.addInfo(s.row, s.firstCol, s.count), 1);
            }
            ASSERT_EQ(te().markCells(&info), 1);
        }
        EXPECT_EQ(te().isMarkingRectangle(), 0);
        EXPECT_EQ(te().getMarkingType(), CTableEngine::kCellsMarked);
        Renew();
        ShowBody();
    }
}

TEST_F(TableMarking, ARecordBuildsTheSameMarkingAgain)
{
    CFrame* table = Table(4, 3);
    ASSERT_EQ(te().markVerticalCells(Cell(table, 0, 1)), 1);
    const Rows before = Marked();
    CCellMarkingInfo info;
    ASSERT_EQ(info.setCellMarkingInfo(&te()), 1);
    ASSERT_EQ(info.rowCount, 4);
    EXPECT_EQ(info.entry(3)->row, 3);
    EXPECT_EQ(info.entry(3)->firstCol, 1);
    EXPECT_EQ(info.entry(3)->cellCount, 1);
    ASSERT_EQ(te().clearOldCellMarking(nullptr), 1);
    EXPECT_EQ(info.setCellMarkingInfo(&te()), 0);  // nothing marked: nothing recorded
    EXPECT_EQ(info.rowCount, 0);
    CCellMarkingInfo again;
    for (int r = 0; r < 4; ++r) {
        ASSERT_EQ(again.addInfo(r, 1, 1), 1);
    }
    ASSERT_EQ(te().markCells(&again), 1);
    EXPECT_EQ(Marked(), before);
    EXPECT_EQ(te().getMarkingType(), CTableEngine::kRowsMarked);
    again.markState = 0;
    ASSERT_EQ(te().markCells(&again), 1);
    EXPECT_EQ(te().cellMarkState, 0);
    te().resetData();
    EXPECT_EQ(te().markCells(&again), 0);  // no current table
}

TEST_F(TableMarking, TheWiderRecordTakesTheNeighboursOfTheMarking)
{
    CFrame* table = Table(4, 4);
    ASSERT_EQ(te().markOneCell(Cell(table, 1, 1)), 1);
    CCellMarkingInfo info;
    ASSERT_EQ(info.setExpCellMarkingInfo(&te()), 1);
    // Rows 0 to 2 touch the cell's top and bottom; columns 0 to 2 its left and right.
    ASSERT_EQ(info.rowCount, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(info.entry(static_cast<uint32_t>(i))->row, i);
        EXPECT_EQ(info.entry(static_cast<uint32_t>(i))->firstCol, 0);
        EXPECT_EQ(info.entry(static_cast<uint32_t>(i))->cellCount, 3);
    }
}

TEST_F(TableMarking, OnlyATableFrameOfTheIdOnAPageBecomesCurrent)
{
    CFrame* table = Table(2, 2);
    const std::vector<uint16_t> clean = painter.Pixels();
    ASSERT_EQ(te().markOneCell(Cell(table, 0, 0)), 1);
    struct Case {
        const char* what;
        int32_t id;
        CFrame* frame;
    };
    CPage* page = table->m_pPage;
    const Case refused[] = {
        {"another id", 1, table}, {"no id", -1, table}, {"no frame", 0, nullptr}, {"a text frame", 0, BodyFrame()}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(te().setData(c.id, c.frame), 0);
        EXPECT_EQ(te().cellMarkState, 1);  // nothing changed
    }
    table->m_pPage = nullptr;
    EXPECT_EQ(te().setData(0, table), 0);
    table->m_pPage = page;
    ASSERT_EQ(te().setData(0, table), 1);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(te().markStartCell, nullptr);
    EXPECT_EQ(painter.Pixels(), clean);  // the highlight went with the marking
}

TEST_F(TableMarking, RowsAndCellsAreCountedOverThePieces)
{
    TwoPieces();
    // The logical grid over both pieces: five row tops and the height, three lefts and the
    // width.
    EXPECT_EQ(te().logicalRowPos.count(), 6u);
    EXPECT_EQ(te().logicalColPos.count(), 4u);
    EXPECT_EQ(te().getNextTable(TableOf(first)), TableOf(last));
    EXPECT_EQ(te().getPrevTable(TableOf(last)), TableOf(first));
    EXPECT_EQ(te().getFirstTable(TableOf(last)), TableOf(first));
    EXPECT_EQ(te().getLastTable(TableOf(first)), TableOf(last));
    EXPECT_EQ(te().getRowNum(TableOf(last)), 5);
    EXPECT_EQ(te().getRowNum(TableOf(last)->getFirstCellList()), 2);
    EXPECT_EQ(te().getRowOrderOfCellList(TableOf(last)->getLastCellList()), 4);
    EXPECT_EQ(te().getNextCellList(TableOf(first)->getLastCellList()), TableOf(last)->getFirstCellList());
    EXPECT_EQ(te().getPrevCellList(TableOf(last)->getFirstCellList()), TableOf(first)->getLastCellList());
    EXPECT_EQ(Text(te().getCell(3, 2)), u"r3c2");
    EXPECT_EQ(te().getCell(5, 0), nullptr);
    EXPECT_EQ(te().getCell(0, 3), nullptr);
    EXPECT_EQ(te().getCell(-1, 0), nullptr);
    CCellDrawUnit unit;
    te().getCellDrawUnit(unit, Cell(last, 2, 1));
    EXPECT_EQ(unit.row, 4);
    EXPECT_EQ(unit.column, 1);
    te().setCellUnit(unit, nullptr);
    EXPECT_EQ(unit.row, 0);
    EXPECT_EQ(te().checkLinkTable(Cell(first, 0, 0)->m_pFrame, Cell(last, 0, 0)->m_pFrame), 1);
    EXPECT_EQ(te().checkLinkTable(Cell(first, 0, 0)->m_pFrame, BodyFrame()), 0);
}

TEST_F(TableMarking, MarkingsAcrossPiecesKeepTheirType)
{
    struct Case {
        const char* what;
        int (*mark)(CTableEngine&, const CFrame*, const CFrame*);
        Rows cells;
        int type;
    };
    const Case cases[] = {
        {"a column down both pieces",
         [](CTableEngine& e, const CFrame* a, const CFrame*) { return e.markVerticalCells(Cell(a, 0, 1)); },
         {"r0c1", "r1c1", "r2c1", "r3c1", "r4c1"},
         5},
        {"rows from the first piece into the second",
         [](CTableEngine& e, const CFrame* a, const CFrame* b) {
             return e.markHorizontalCells(Cell(b, 0, 0), Cell(a, 1, 2));
         },
         {"r1c0 r1c1 r1c2", "r2c0 r2c1 r2c2"},
         4},
        {"a rectangle over the cut",
         [](CTableEngine& e, const CFrame* a, const CFrame* b) {
             e.dragState = 0;
             e.startMarking(nullptr, Cell(a, 1, 1));
             e.runMarking(nullptr, Cell(b, 1, 2), 0);
             return e.endMarking(nullptr, Cell(b, 1, 2), 0);
         },
         {"r1c1 r1c2", "r2c1 r2c2", "r3c1 r3c2"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoPieces();
        ASSERT_EQ(c.mark(te(), first, last), 1);
        EXPECT_EQ(Marked(), c.cells);
        EXPECT_EQ(te().getMarkingType(), c.type);
        EXPECT_EQ(te().isMarkingRectangle(), 1);
        BRect work;
        EXPECT_EQ(te().getWorkRectFromMarkingCell(work), 0);  // more than one piece
        Renew();
        ShowBody();
    }
}

TEST_F(TableMarking, AWholeLaterPieceIsRowsNotTheTable)
{
    TwoPieces();
    ASSERT_EQ(te().markHorizontalCells(Cell(last, 0, 0), Cell(last, 2, 2)), 1);
    EXPECT_EQ(Marked(), (Rows{"r2c0 r2c1 r2c2", "r3c0 r3c1 r3c2", "r4c0 r4c1 r4c2"}));
    EXPECT_EQ(te().getMarkingType(), CTableEngine::kColumnsMarked) << "full width, not the first piece's rows";
}

TEST_F(TableMarking, TheWholeCutTableIsMarkedFromEitherPiece)
{
    TwoPieces(2);
    caret().update(Cell(last, 1, 0)->m_pFrame->getFirstLine(), 0, CCaret::kCaret, 1, 0);
    ASSERT_EQ(te().markAllCell(), 1);
    EXPECT_EQ(Marked(), (Rows{"r0c0 r0c1", "r1c0 r1c1", "r2c0 r2c1", "r3c0 r3c1", "r4c0 r4c1"}));
    EXPECT_EQ(te().getMarkingType(), CTableEngine::kTableMarked);
    EXPECT_EQ(caret().status, CCaret::kNone);
    // The caret is off the table now: the marking stands in its place.
    ASSERT_EQ(te().markOneCell(Cell(first, 0, 1)), 1);
    EXPECT_EQ(te().markAllCell(), 1);
    EXPECT_EQ(te().getMarkingType(), CTableEngine::kTableMarked);
    te().resetData();
    EXPECT_EQ(te().markAllCell(), 0) << "no current table";
}

TEST_F(TableMarking, QueriesLookAtTheMarkedCellsOnly)
{
    CFrame* table = Table(3, 3);
    Cell(table, 2, 2)->m_flags |= CBCell::kLocked;
    ASSERT_EQ(te().markOneCell(Cell(table, 0, 0)), 1);
    EXPECT_EQ(te().isCellMarkingArea(Cell(table, 0, 0)->m_pFrame), 1);
    EXPECT_EQ(te().isCellMarkingArea(Cell(table, 0, 1)->m_pFrame), 0);
    EXPECT_EQ(te().isCellLockOfMarking(), 0);
    EXPECT_EQ(te().hasSplitCellOfMarking(nullptr), 0);
    BRect work;
    ASSERT_EQ(te().getWorkRectFromMarkingCell(work), 1);
    EXPECT_EQ(work, Cell(table, 0, 0)->m_pFrame->m_rcFrame);
    ASSERT_EQ(te().markHorizontalCells(Cell(table, 2, 0)), 1);
    EXPECT_EQ(te().isCellLockOfMarking(), 1);
    EXPECT_EQ(te().hasSameXPosCell(te().markFrameSets.at(0), Cell(table, 0, 1)->m_pFrame), 1);
    const BRect& cell = Cell(table, 2, 1)->m_pFrame->m_rcFrame;
    EXPECT_EQ(te().isResizeCellInMarkinArea(cell.right, cell.top + 10, 3), 1);
    EXPECT_EQ(te().isResizeCellInMarkinArea(cell.right - 1, cell.top + 10, 3), 0);
    EXPECT_EQ(te().isResizeCellInMarkinArea(cell.left + 10, cell.bottom, 2), 1);
    EXPECT_EQ(te().isResizeCellInMarkinArea(cell.left + 10, cell.bottom, 4), 0);
    Cell(table, 2, 1)->m_nSplitIndex = CBCell::kFirstPart;
    EXPECT_EQ(te().hasSplitCellOfMarking(nullptr), 1);
}

TEST_F(TableMarking, TheHighlightIsPaintedOnceAndTakenAwayByPaintingAgain)
{
    CFrame* table = Table(3, 3);
    const std::vector<uint16_t> clean = painter.Pixels();
    ASSERT_EQ(te().markOneCell(Cell(table, 1, 1)), 1);
    const std::vector<uint16_t> marked = painter.Pixels();
    EXPECT_NE(marked, clean);
    BRect screen = Cell(table, 1, 1)->m_pFrame->m_rcFrame;
    e().page2Logical(1, screen);
    // Inside the cell every pixel changed, outside none did.
    const int32_t w = painter.context.width;
    for (int32_t y = 0; y < painter.context.height; y += 3) {
        for (int32_t x = 0; x < w; x += 3) {
            const size_t i = static_cast<size_t>(y * w + x);
            const bool inside =
                x >= screen.left + 1 && x < screen.right - 1 && y >= screen.top + 1 && y < screen.bottom - 1;
            const bool outside =
                x < screen.left - 1 || x > screen.right + 1 || y < screen.top - 1 || y > screen.bottom + 1;
            if (inside) {
                ASSERT_NE(marked[i], clean[i]) << x << "," << y;
            } else if (outside) {
                ASSERT_EQ(marked[i], clean[i]) << x << "," << y;
            }
        }
    }
    ASSERT_EQ(te().clearOldCellMarking(nullptr), 1);
    EXPECT_EQ(painter.Pixels(), clean);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(te().markFrameSets.size(), 0u);
}

TEST_F(TableMarking, ADragRepaintsOnlyWhatChangesAndEndsAsAFreshMarking)
{
    CFrame* table = Table(4, 4);
    const std::vector<uint16_t> clean = painter.Pixels();
    te().dragState = 0;
    ASSERT_EQ(te().startMarking(painter.dc, Cell(table, 0, 0)), 1);
    const int path[][2] = {{0, 0}, {1, 1}, {3, 2}, {2, 3}, {0, 1}, {3, 3}, {2, 2}};
    for (const auto& step : path) {
        ASSERT_EQ(te().runMarking(painter.dc, Cell(table, step[0], step[1]), 0), 1);
    }
    ASSERT_EQ(te().endMarking(painter.dc, Cell(table, 2, 2), 0), 1);
    EXPECT_EQ(Marked(), (Rows{"r0c0 r0c1 r0c2", "r1c0 r1c1 r1c2", "r2c0 r2c1 r2c2"}));
    EXPECT_EQ(caret().caretMode, CTableEngine::kCaretMarkCells);
    const std::vector<uint16_t> dragged = painter.Pixels();
    // The same marking painted on a clean screen looks the same.
    ASSERT_EQ(te().clearOldCellMarking(painter.dc), 1);
    EXPECT_EQ(painter.Pixels(), clean);
    CCellMarkingInfo info;
    ASSERT_EQ(info.addInfo(0, 0, 3), 1);
    ASSERT_EQ(info.addInfo(1, 0, 3), 1);
    ASSERT_EQ(info.addInfo(2, 0, 3), 1);
    ASSERT_EQ(te().markCells(&info), 1);
    EXPECT_EQ(painter.Pixels(), dragged);
}

TEST_F(TableMarking, PagesOffScreenAreNotPainted)
{
    CFrame* table = Table(2, 2);
    const std::vector<uint16_t> clean = painter.Pixels();
    e().startPage = e().endPage = 2;
    ASSERT_EQ(te().markOneCell(Cell(table, 0, 0)), 1);
    EXPECT_EQ(painter.Pixels(), clean);
    BRect shown(0, 0, 0, 0);
    EXPECT_EQ(te().getInvalidateRect(shown, nullptr, 240), 1);
    EXPECT_EQ(shown, BRect(0, 0, 0, 0));  // nothing of it is shown
    e().startPage = 1;
    ASSERT_EQ(te().getInvalidateRect(shown, nullptr, 240), 1);
    BRect expected = Cell(table, 0, 0)->m_pFrame->m_rcFrame;
    expected.InflateRect(240, 240);
    e().page2Logical(1, expected);
    EXPECT_EQ(shown, expected);
}

TEST_F(TableMarking, PressAndReleaseInOneCellMarkNothing)
{
    CFrame* table = Table(2, 2);
    const std::vector<uint16_t> clean = painter.Pixels();
    te().dragState = 0;
    ASSERT_EQ(te().startMarking(painter.dc, Cell(table, 0, 0)), 1);
    ASSERT_EQ(te().runMarking(painter.dc, Cell(table, 1, 1), 0), 1);
    ASSERT_EQ(te().runMarking(painter.dc, Cell(table, 0, 0), 0), 1);  // back: cleared
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(painter.Pixels(), clean);
    EXPECT_EQ(te().endMarking(painter.dc, Cell(table, 0, 0), 0), 1);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(te().dragState, 0);
    EXPECT_EQ(caret().caretMode, CTableEngine::kCaretMarkInCell);
    EXPECT_EQ(painter.Pixels(), clean);
    // A drag that never left the start state ends without anything.
    EXPECT_EQ(te().endMarking(painter.dc, Cell(table, 0, 0), 0), 0);
    te().dragState = 4;
    EXPECT_EQ(te().startMarking(painter.dc, Cell(table, 0, 0)), 0);
    te().dragState = 1;
    EXPECT_EQ(te().runMarking(painter.dc, Cell(table, 0, 0), 0), 0);
}

TEST_F(TableMarking, NoDrawingLeavesTheScreenAndAViewWithoutContextKeepsTheMarking)
{
    CFrame* table = Table(2, 2);
    ASSERT_EQ(te().markOneCell(Cell(table, 0, 0)), 1);
    const std::vector<uint16_t> marked = painter.Pixels();
    AppStatic().noUpdate = 1;
    EXPECT_EQ(te().clearCellMarking(painter.dc), 0);
    EXPECT_EQ(painter.Pixels(), marked);
    AppStatic().noUpdate = 0;
    painter.dc = nullptr;
    EXPECT_EQ(te().clearOldCellMarking(nullptr), 0);
    EXPECT_EQ(te().cellMarkState, 1);
    EXPECT_EQ(te().markFrameSets.size(), 1u);
    painter.dc = &painter.context;
}

TEST_F(TableMarking, SplitPartsLeaveTheMarkingBeforeAMerge)
{
    TwoPieces(2);
    Cell(first, 1, 0)->m_nSplitIndex = CBCell::kFirstPart;
    Cell(last, 0, 0)->m_nSplitIndex = CBCell::kLastPart;
    Cell(last, 0, 1)->m_nSplitIndex = CBCell::kMiddlePart;
    ASSERT_EQ(te().markVerticalCells(Cell(first, 0, 0), Cell(first, 0, 1)), 1);
    ASSERT_EQ(te().updateCellMarkingForMergeTable(), 1);
    EXPECT_EQ(Marked(), (Rows{"r0c0 r0c1", "r1c0 r1c1", "r3c0 r3c1", "r4c0 r4c1"}));
}

TEST_F(TableMarking, ShortHeapsLeaveAWholeMarkingOrNone)
{
    // Each operation, with each of its heap requests refused in turn, marks every cell it
    // should or none, and the screen shows exactly what is marked.
    struct Case {
        const char* what;
        int (*mark)(CTableEngine&, const CFrame*);
        size_t rows;
    };
    const Case cases[] = {
        {"columns", [](CTableEngine& e, const CFrame* t) { return e.markVerticalCells(Cell(t, 0, 0), Cell(t, 0, 2)); },
         3},
        {"rows", [](CTableEngine& e, const CFrame* t) { return e.markHorizontalCells(Cell(t, 0, 0), Cell(t, 1, 0)); },
         2},
        {"one cell", [](CTableEngine& e, const CFrame* t) { return e.markOneCell(Cell(t, 2, 2)); }, 1},
        {"a record",
         [](CTableEngine& e, const CFrame*) {
             CCellMarkingInfo info;
             if (info.addInfo(1, 0, 2) == 0 || info.addInfo(2, 1, 2) == 0) {
                 return 0;
             }
             return e.markCells(&info);
         },
         2},
        {"a drag",
         [](CTableEngine& e, const CFrame* t) {
             TqDC* dc = e.cmdEngine->painter->dc;  // without one the cells are only invalidated
             e.dragState = 0;
             e.startMarking(dc, Cell(t, 0, 0));
             e.runMarking(dc, Cell(t, 1, 1), 0);
             e.runMarking(dc, Cell(t, 2, 1), 0);
             e.endMarking(dc, Cell(t, 2, 1), 0);
             return e.cellMarkState;
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFrame* table = Table(3, 3);
        const std::vector<uint16_t> clean = painter.Pixels();
        base_testing::FailureSweep sweep;
        int result = 0;
        sweep.prepare = [&] { te().clearOldCellMarking(nullptr); };
        sweep.release = [&] { te().clearOldCellMarking(nullptr); };
        sweep.operation = [&] { result = c.mark(te(), table); };
        sweep.check = [&] {
            Tqcontext.fatalErrorPending = 0;
            if (result == 1) {
                EXPECT_EQ(Marked().size(), c.rows);
                EXPECT_EQ(te().cellMarkState, 1);
            } else {
                EXPECT_EQ(te().markFrameSets.size(), 0u);
                EXPECT_EQ(te().cellMarkState, 0);
                EXPECT_EQ(painter.Pixels(), clean);
            }
        };
        // A sample in CI, the first request and the last stride's always among it;
        // VORN_EVERY_CASE names TableMarkingRefusals for every request.
        sweep.sample = std::string("TableMarkingRefusals/") + c.what;
        sweep.stride = 3;
        sweep.kept = {1};
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        EXPECT_EQ(painter.Pixels(), clean);
        Renew();
        ShowBody();
    }
}

TEST_F(TableMarking, AShortHeapLeavesNoHalfRecord)
{
    CFrame* table = Table(4, 4);
    ASSERT_EQ(te().markVerticalCells(Cell(table, 0, 1), Cell(table, 0, 2)), 1);
    CCellMarkingInfo info;
    base_testing::FailureSweep sweep;
    int result = 0;
    sweep.prepare = [] {};
    sweep.operation = [&] { result = info.setCellMarkingInfo(&te()); };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(info.rowCount, 0);
        EXPECT_EQ(info.rows.size(), 0u);
    };
    sweep.release = [&] { info.initData(); };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 1);
    EXPECT_EQ(te().cellMarkState, 1);  // the marking itself is untouched
}

TEST_F(TableMarking, TheViewShowsTheMarkingAgainOverFreshPagesAndClearsItOnRequest)
{
    CFrame* table = Table(2, 2);
    const std::vector<uint16_t> clean = painter.Pixels();
    ASSERT_EQ(te().markHorizontalCells(Cell(table, 1, 0)), 1);
    const std::vector<uint16_t> marked = painter.Pixels();
    painter.Paint();  // the pages drawn anew, without any highlight
    ASSERT_EQ(painter.Pixels(), clean);
    e().reverseAllStatusOfView(painter.dc);
    EXPECT_EQ(painter.Pixels(), marked);
    e().ClearMarkTable(painter.dc);
    EXPECT_EQ(painter.Pixels(), clean);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(te().markFrameSets.size(), 0u);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    e().reverseAllStatusOfView(painter.dc);  // nothing marked: nothing painted
    EXPECT_EQ(painter.Pixels(), clean);
}

TEST_F(TableMarking, ClearingTheCommandEnginesStatesEndsTheTable)
{
    CFrame* table = Table(2, 2);
    const std::vector<uint16_t> clean = painter.Pixels();
    ASSERT_EQ(te().markOneCell(Cell(table, 1, 1)), 1);
    e().clearAllStatus();
    EXPECT_EQ(te().curTable, nullptr);
    EXPECT_EQ(te().curTableId, -1);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(painter.Pixels(), clean);
}

TEST_F(TableMarking, TheFirstAndLastPartsOfACutCellAreFoundOverThePieces)
{
    TwoPieces(2);
    CBCell* top = Cell(first, 1, 1);
    CBCell* bottom = Cell(last, 0, 1);
    top->m_nSplitIndex = CBCell::kFirstPart;
    bottom->m_nSplitIndex = CBCell::kLastPart;
    bottom->m_pFrame->m_nOrgID = top->m_pFrame->m_nID;
    EXPECT_EQ(te().getStartSplitCell(bottom), top);
    EXPECT_EQ(te().getStartSplitCell(top), top);
    EXPECT_EQ(te().getEndSplitCell(top), bottom);
    EXPECT_EQ(te().getEndSplitCell(bottom), bottom);
    EXPECT_EQ(te().getStartSplitCell(Cell(first, 0, 0)), nullptr);  // a whole cell
    EXPECT_EQ(te().getEndSplitCell(Cell(last, 1, 0)), nullptr);
    EXPECT_EQ(te().getStartSplitCell(nullptr), nullptr);
}

}  // namespace
}  // namespace wordproc_testing
