// The pen in tables: where a press lands (row and column edges, a cell's select strip, its
// resize edges, its text), drags that mark rows, columns and cells, and a drag that comes
// back into its start cell giving text marking back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_engine_fixture.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table_proc.h"

namespace wordproc_testing {
namespace {

using Rows = std::vector<std::string>;

constexpr int kDown = 1;
constexpr int kUp = 3;
constexpr int kTap = 4;
constexpr int kMove = 5;

class TablePen : public TableEngineView {
protected:
    void SetUp() override
    {
        TableEngineView::SetUp();
        ShowBody();
        table = Piece(0, 3, 3, AllLines()[1], 0);
    }
    // A page point of a cell: dx and dy from its left and top, or from its right and bottom.
    BPoint At(int row, int col, int32_t dx, int32_t dy)
    {
        const BRect& r = Cell(table, row, col)->m_pFrame->m_rcFrame;
        return BPoint(r.left + dx, r.top + dy);
    }
    BPoint FromEnd(int row, int col, int32_t dx, int32_t dy)
    {
        const BRect& r = Cell(table, row, col)->m_pFrame->m_rcFrame;
        return BPoint(r.right + dx, r.bottom + dy);
    }
    BPoint Mid(int row, int col) { return At(row, col, 600, 350); }
    int Pen(int event, const BPoint& page)
    {
        BPoint screen = page;
        e().page2Logical(1, screen);
        return te().mouseProcOfTable(&painter, painter.dc, doc, event, screen.x, screen.y, 0);
    }

    CFrame* table = nullptr;
};

TEST_F(TablePen, WherePressesLand)
{
    ASSERT_EQ(te().setData(0, table), 1);
    CPage* page = doc->getEditingPage(1);
    struct Case {
        const char* what;
        BPoint at;
        int code;
        const char16_t* cell;
    };
    const Case cases[] = {
        {"left of the table beside row 1", At(1, 0, -20, 300), 0, u"r1c0"},
        {"just inside row 2's first cell", At(2, 0, 29, 300), 0, u"r2c0"},
        {"above column 1", At(0, 1, 500, -25), 1, u"r0c1"},
        {"on the top edge of column 2", At(0, 2, 500, 29), 1, u"r0c2"},
        {"just before a cell's select strip", At(1, 1, 30, 300), 4, u"r1c1"},
        {"a cell's select strip", At(1, 1, 31, 300), 5, u"r1c1"},
        {"the end of the select strip", At(1, 1, 120, 300), 5, u"r1c1"},
        {"a cell's right edge", BPoint(FromEnd(1, 1, -59, 0).x, At(1, 1, 0, 300).y), 3, u"r1c1"},
        {"a cell's bottom edge", BPoint(At(1, 1, 500, 0).x, FromEnd(1, 1, 0, -59).y), 2, u"r1c1"},
        {"inside a cell", Mid(2, 2), 4, u"r2c2"},
        {"past the table", FromEnd(2, 2, 200, -300), -1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBCell* cell = nullptr;
        EXPECT_EQ(te().getMousePos(page, cell, c.at.x, c.at.y), c.code);
        EXPECT_EQ(Text(cell), c.cell);
    }
    CBCell* cell = Cell(table, 0, 0);
    EXPECT_EQ(te().getMousePos(nullptr, cell, 0, 0), -1);
    EXPECT_EQ(cell, nullptr);
    te().resetData();
    EXPECT_EQ(te().getMousePos(page, cell, Mid(0, 0).x, Mid(0, 0).y), -1);
}

TEST_F(TablePen, EdgesAndStripsMarkRowsColumnsAndCells)
{
    struct Case {
        const char* what;
        BPoint press;
        BPoint drag;
        Rows marked;
        int type;
    };
    const Case cases[] = {
        {"a row, dragged over the next", At(1, 0, 10, 300), Mid(2, 1), {"r1c0 r1c1 r1c2", "r2c0 r2c1 r2c2"}, 4},
        {"a column, dragged over the next", At(0, 1, 500, 10), Mid(2, 2), {"r0c1 r0c2", "r1c1 r1c2", "r2c1 r2c2"}, 5},
        {"one cell by its strip", At(2, 0, 60, 300), Mid(2, 0), {"r2c0"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Pen(kDown, c.press), 0);
        EXPECT_EQ(te().dragMode, CTableEngine::kDragMarking);
        EXPECT_EQ(te().cellMarkState, 1);
        EXPECT_EQ(Pen(kMove, c.drag), 0);
        EXPECT_EQ(Pen(kUp, c.drag), 0);
        EXPECT_EQ(te().dragMode, CTableEngine::kDragNone);
        EXPECT_EQ(Marked(), c.marked);
        EXPECT_EQ(te().getMarkingType(), c.type);
        Renew();
        ShowBody();
        table = Piece(0, 3, 3, AllLines()[1], 0);
    }
}

TEST_F(TablePen, ADragFromACellMarksTheRectangleItCovers)
{
    EXPECT_EQ(Pen(kDown, Mid(0, 0)), 1);  // text marking may go on in the cell
    EXPECT_EQ(te().curTable, TableOf(table));
    EXPECT_EQ(Pen(kMove, Mid(1, 1)), 0);
    EXPECT_EQ(Pen(kMove, Mid(2, 1)), 0);
    EXPECT_EQ(Pen(kUp, Mid(2, 1)), 0);
    EXPECT_EQ(Marked(), (Rows{"r0c0 r0c1", "r1c0 r1c1", "r2c0 r2c1"}));
    EXPECT_EQ(caret().caretMode, CTableEngine::kCaretMarkCells);
    EXPECT_EQ(caret().status, CCaret::kNone);
    // A press in a cell ends the marking.
    EXPECT_EQ(Pen(kDown, Mid(1, 2)), 1);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(te().markFrameSets.size(), 0u);
}

TEST_F(TablePen, APressAndReleaseInOneCellPutsTheCaretThere)
{
    const std::vector<uint16_t> clean = painter.Pixels();
    EXPECT_EQ(Pen(kDown, Mid(1, 2)), 1);
    EXPECT_EQ(Pen(kTap, At(1, 2, 60 + 200, 300)), 1);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(te().dragMode, CTableEngine::kDragNone);
    EXPECT_EQ(Text(te().getCellOfCaret()), u"r1c2");
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(painter.Pixels(), clean);
}

TEST_F(TablePen, ComingBackIntoTheStartCellGivesItsTextSelectionBack)
{
    EXPECT_EQ(Pen(kDown, Mid(1, 1)), 1);
    // The command engine is marking text in the cell meanwhile.
    CLine* line = Cell(table, 1, 1)->m_pFrame->getFirstLine();
    caret().update(line, 3, CCaret::kSelection, 0, 0);
    caret().updateMS(line, 0, -1);
    caret().setCaretStatus(CCaret::kSelection);
    EXPECT_EQ(Pen(kMove, At(1, 1, 700, 350)), 1);  // still in the start cell
    EXPECT_EQ(Pen(kMove, Mid(1, 2)), 0);
    EXPECT_EQ(caret().status, CCaret::kNone);
    EXPECT_EQ(te().cellMarkState, 1);
    EXPECT_EQ(Pen(kMove, Mid(1, 1)), 1);
    EXPECT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(te().cellMarkState, 0);
    EXPECT_EQ(e().redraw, 1);
    EXPECT_EQ(Pen(kUp, Mid(1, 1)), 1);
    EXPECT_EQ(te().cellMarkState, 0);
}

TEST_F(TablePen, LeavingTheStartCellBeforeAnyTextIsMarkedEndsTextMarkingThere)
{
    EXPECT_EQ(Pen(kDown, Mid(0, 0)), 1);
    EXPECT_EQ(Pen(kMove, Mid(0, 1)), 0);
    EXPECT_EQ(Pen(kMove, Mid(0, 0)), 0);  // back, but nothing was being marked
    EXPECT_EQ(caret().status, CCaret::kNone);
}

TEST_F(TablePen, APressOutsideEveryTableEndsTheCurrentOne)
{
    ASSERT_EQ(te().setData(0, table), 1);
    ASSERT_EQ(te().markOneCell(Cell(table, 0, 0)), 1);
    const BPoint body(BodyFrame()->m_rcFrame.left + 100, BodyFrame()->m_rcFrame.bottom - 300);
    EXPECT_EQ(Pen(kDown, body), 1);
    EXPECT_EQ(te().curTable, nullptr);
    EXPECT_EQ(te().curTableId, -1);
    EXPECT_EQ(te().cellMarkState, 0);
}

TEST_F(TablePen, DraggingACellsEdgesResizesItsRowAndColumn)
{
    // A column boundary dragged 300 twips right (the table may move with its anchor line
    // as it is laid out again: widths and heights are compared).
    const int32_t right = Cell(table, 0, 0)->right();
    const int32_t width = Cell(table, 0, 0)->width();
    const int32_t y = At(0, 0, 0, 300).y;
    EXPECT_EQ(Pen(kDown, BPoint(right - 30, y)), 0);
    EXPECT_EQ(te().dragMode, CTableEngine::kDragColumnWidth);
    EXPECT_EQ(Pen(kMove, BPoint(right + 150, y)), 0);
    EXPECT_EQ(Pen(kMove, BPoint(right + 300, y)), 0);
    EXPECT_EQ(Pen(kUp, BPoint(right + 300, y)), 0);
    EXPECT_EQ(te().dragMode, CTableEngine::kDragNone);
    EXPECT_NEAR(Cell(table, 2, 0)->width() - width, 300, 20);  // a pixel of rounding
    // A row's bottom dragged far above its top stops 60 twips below the top; the row then
    // keeps the height its text needs.
    const int32_t top = Cell(table, 1, 1)->top();
    const int32_t x = At(1, 1, 500, 0).x;
    EXPECT_EQ(Pen(kDown, BPoint(x, Cell(table, 1, 1)->bottom() - 30)), 0);
    EXPECT_EQ(te().dragMode, CTableEngine::kDragRowHeight);
    EXPECT_EQ(Pen(kMove, BPoint(x, top - 200)), 0);
    EXPECT_EQ(te().resizeCurPos, top + 60);
    EXPECT_EQ(Pen(kUp, BPoint(x, top - 200)), 0);
    EXPECT_EQ(te().dragMode, CTableEngine::kDragNone);
    EXPECT_EQ(Cell(table, 1, 0)->bottom(), Cell(table, 1, 1)->bottom());
    EXPECT_GE(Cell(table, 1, 1)->height(),
              CTableProc::stretchCellTextFrameHgt(doc, Cell(table, 1, 1)->m_pFrame->m_pPage, table,
                                                  Cell(table, 1, 1)->m_pFrame, false));
}

TEST_F(TablePen, CheckCellFrameFindsTheCellUnderThePoint)
{
    CPage* page = doc->getEditingPage(1);
    EXPECT_EQ(te().checkCellFrame(page, table, Mid(2, 1)), Cell(table, 2, 1)->m_pFrame);
    EXPECT_EQ(te().checkCellFrame(page, table, FromEnd(2, 2, 300, -300)), nullptr);
    EXPECT_EQ(te().checkCellFrame(page, BodyFrame(), Mid(0, 0)), nullptr);
}

// Cells taken out while the pen is still down are never reached through the pen's memory:
// lifted outside every cell, the drag ends without the cell it last passed over.
TEST_F(TablePen, APenLiftedAfterItsCellsWereTakenOutLeavesThemAlone)
{
    EXPECT_EQ(Pen(kDown, Mid(1, 0)), 1);
    EXPECT_EQ(Pen(kMove, Mid(2, 1)), 0);
    ASSERT_EQ(te().cellMarkState, 1);
    ASSERT_EQ(te().deleteCell(0), 1);  // rows 1 and 2 go, with the cell the pen is over
    ASSERT_EQ(TableOf(table)->getRowNum(), 1);
    EXPECT_EQ(Pen(kUp, FromEnd(0, 2, 600, 2000)), 0);
    EXPECT_EQ(te().dragMode, CTableEngine::kDragNone);
    EXPECT_EQ(te().markEndCell, nullptr);
}

}  // namespace
}  // namespace wordproc_testing
