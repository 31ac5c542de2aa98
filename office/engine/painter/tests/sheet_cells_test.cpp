// Cells under points of a sheet page, and the view origin of a sheet position, on pages whose
// column records are damaged and whose counts are hostile.
#include <gtest/gtest.h>

#include <utility>

#include "model/kdw_data.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "painter/document_globals.h"
#include "painter/sheet_cells.h"
#include "painter/text_player.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"

namespace {

using painter_testing::PainterTest;

// At 1440 dpi and zoom 100 a pixel is a twip.
const BPairPoint kTwipDpi(1440, 1440);

class SheetCells : public PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        page = KDWNew<KDWPage>();
        sheet = KDWNew<KDWSheet>();
        sheet->defaultColWidth = 500;
        sheet->defaultRowHeight = 255;
        page->dataObjects.Add(sheet);
        page->property.width = 10;  // columns
        page->property.height = 5;  // rows
        // Columns 0 and 1 of 1000, 2 hidden, 3 and 4 damaged (0 and negative widths).
        AddColumns(0, 1, 1000, 0);
        AddColumns(2, 2, 700, 1);
        AddColumns(3, 3, 0, 0);
        AddColumns(4, 4, -50, 0);
    }
    void TearDown() override
    {
        KDWDelete(page);  // on the engine heap, which goes with the fixture
        PainterTest::TearDown();
    }
    void AddColumns(uint32_t first, uint32_t last, int32_t size, int8_t hidden)
    {
        auto* info = KDWNew<KDWRCInfo>();
        info->first = first;
        info->last = last;
        info->size = size;
        info->hidden = hidden;
        sheet->rcInfos.Add(info);
    }
    ExtCellInfo At(int32_t x, int32_t y)
    {
        return CoodCalcSheet::GetTwipPtCell(page, ExtCellInfo{}, {x, y}, kTwipDpi, 100);
    }

    KDWPage* page = nullptr;
    KDWSheet* sheet = nullptr;
};

TEST_F(SheetCells, PointsFindTheirColumnPastHiddenAndDamagedOnes)
{
    struct CellCase {
        int32_t x;
        int32_t column;
        int32_t origin;
    };
    const CellCase cases[] = {
        {0, 0, 0},       {999, 0, 0},      {1500, 1, 1000},          {2000, 5, 2000}, {2499, 5, 2000},
        {4499, 9, 4000}, {4510, 10, 4500}, {1004500, 2010, 1004500}, {-5, 0, 0},
    };
    for (const CellCase& c : cases) {
        const ExtCellInfo cell = At(c.x, 0);
        EXPECT_EQ(cell.cell.x, c.column) << c.x;
        EXPECT_EQ(cell.cellOrigin.x, c.origin) << c.x;
        EXPECT_NEAR(cell.offset.x, c.x - c.origin, 1) << c.x;  // pixels to twips rounded
        EXPECT_NE(cell.cell.x, 2) << "a hidden column";
    }
    // Rows have no records: default heights.
    EXPECT_EQ(At(0, 600).cell.y, 2);
    EXPECT_EQ(At(0, 600).cellOrigin.y, 510);
}

TEST_F(SheetCells, WalkFromAnEarlierCellAndOverHugeCountsIsBounded)
{
    ExtCellInfo start;
    start.cell = BPoint(5, 0);
    start.cellOrigin = BPoint(2000, 0);
    EXPECT_EQ(CoodCalcSheet::GetTwipPtCell(page, start, {3100, 0}, kTwipDpi, 100).cell.x, 7);
    page->property.width = INT32_MAX;
    page->property.height = INT32_MAX;
    const ExtCellInfo far = At(2000000000, 2000000000);
    EXPECT_EQ(far.cell.x, 5 + (2000000000 - 2000) / 500);
    EXPECT_EQ(far.cell.y, 2000000000 / 255);
    // Damaged default widths are no divisor: the columns without width are passed and the
    // point lies past the sheet's end.
    for (int16_t width : {int16_t{0}, int16_t{-7}}) {
        sheet->defaultColWidth = width;
        EXPECT_EQ(At(5000, 0).cell.x, INT32_MAX) << width;
    }
    // A walk from before the first cell (a damaged view) over rows without records.
    sheet->defaultColWidth = 500;
    for (const int32_t before : {-1, INT32_MIN}) {
        start.cell = BPoint(before, before);
        start.cellOrigin = BPoint(0, 0);
        const ExtCellInfo cell = CoodCalcSheet::GetTwipPtCell(page, start, {0, 300}, kTwipDpi, 100);
        EXPECT_EQ(cell.cell, BPoint(before, before + 1)) << before;
    }
}

TEST_F(SheetCells, ViewOriginOfASheetPosition)
{
    _DisplayOffset offset;
    offset.sheetLeftCol = 6;
    offset.sheetTopRow = 2;
    offset.sheetOffsetX = 7;
    offset.sheetOffsetY = 3;
    EXPECT_EQ(CoodCalcSheet::GetPtView(page, offset, kTwipDpi, 100), BPoint(2500 + 7, 510 + 3));
    offset.sheetLeftCol = 10;  // past the columns
    EXPECT_EQ(CoodCalcSheet::GetPtView(page, offset, kTwipDpi, 100), BPoint(0, 0));
    offset.sheetLeftCol = -1;
    EXPECT_EQ(CoodCalcSheet::GetPtView(page, offset, kTwipDpi, 100), BPoint(0, 0));
    page->property.width = INT32_MAX;
    offset.sheetLeftCol = 2000000000;
    offset.sheetOffsetX = 0;
    EXPECT_EQ(CoodCalcSheet::GetPtView(page, offset, kTwipDpi, 100).x, INT32_MAX);
}

// The device position of the first visible row and column: in a workbook the sizes before
// them (hidden and damaged columns as the walk takes them), on an HTML grid the default
// sizes times their numbers, and 0 and 0 for a page that is no sheet view.
TEST_F(SheetCells, TheStartOfTheVisibleRowsAndColumns)
{
    painter.page = page;
    painter.zoom = 100;
    painter.dpiX = painter.dpiY = 1440;  // a pixel a twip
    painter.sheetTopRow = 3;
    painter.sheetLeftCol = 3;
    const BPoint origin = CoodCalcSheet::GetPtView(page, _DisplayOffset{{0, 0}, 3, 3, 0, 0}, kTwipDpi, 100);
    const struct {
        int docType;
        int32_t x;
        int32_t y;
    } rows[] = {{10, origin.x, origin.y}, {1, 3 * 500, 3 * 255}, {3, 0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.docType);
        setDocType(row.docType);
        int32_t x = -1;
        int32_t y = -1;
        EXPECT_EQ(getStartRowColPos_Painter(&painter, &y, &x), row.x);
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(y, row.y);
    }
    EXPECT_EQ(origin.x, 2000) << "two columns of 1000, the hidden one none";
    painter.page = nullptr;
    setDocType(10);
    EXPECT_EQ(getStartRowColPos_Painter(&painter, nullptr, nullptr), 0) << "no page";
    setDocType(0);
}

// The size records under row and column indexes: the covering one, none past them, none for
// a negative index, none in the HTML view or without a page.
TEST_F(SheetCells, RowAndColumnRecordsCoverTheirIndexes)
{
    auto* rows = KDWNew<KDWRCInfo>();
    rows->first = 1;
    rows->last = 3;
    rows->size = 400;
    rows->isRow = 1;
    sheet->rcInfos.Add(rows);
    painter.page = page;
    setDocType(10);
    EXPECT_EQ(getColInfo_Painter(&painter, 1), sheet->rcInfos[0]);
    EXPECT_EQ(getColInfo_Painter(&painter, 2), sheet->rcInfos[1]);
    EXPECT_EQ(getRowInfo_Painter(&painter, 3), rows);
    EXPECT_EQ(getRowInfo_Painter(&painter, 0), nullptr);
    EXPECT_EQ(getRowInfo_Painter(&painter, 4), nullptr);
    EXPECT_EQ(getColInfo_Painter(&painter, 5), nullptr);
    EXPECT_EQ(getColInfo_Painter(&painter, -1), nullptr);
    EXPECT_EQ(getRowInfo_Painter(&painter, INT32_MIN), nullptr);
    setDocType(1);
    EXPECT_EQ(getRowInfo_Painter(&painter, 2), nullptr) << "HTML view";
    setDocType(10);
    painter.page = nullptr;
    EXPECT_EQ(getColInfo_Painter(&painter, 1), nullptr) << "no page";
    setDocType(0);
}

// The text player's pieces from a sheet: each non-empty cell's stripped text, its source a
// line at the cell's left and row top (hidden and damaged columns add nothing); by region
// the first row below the band's top minus its height; made lines freed with the pieces.
TEST_F(SheetCells, ThePlayersPiecesAreTheSheetsCells)
{
    const auto put = [&](uint32_t row, uint32_t col, const char* text) {
        if (sheet->rows.count() <= row) {
            ASSERT_EQ(sheet->RowReSize(row + 1), 1);
        }
        if (sheet->rows[row] == nullptr) {
            sheet->rows[row] = KDWNew<KDWRow>();
        }
        if (sheet->rows[row]->cells.count() <= col) {
            ASSERT_EQ(sheet->rows[row]->CellReSize(static_cast<int16_t>(col + 1)), 1);
        }
        sheet->rows[row]->cells[col] = KDWNew<KDWCell>();
        sheet->rows[row]->cells[col]->text = BString(text);
    };
    put(0, 1, "  first ");
    put(0, 2, " ");
    put(0, 5, "second");
    put(2, 0, "third");
    painter.page = page;
    painter.zoom = 100;
    painter.dpiX = painter.dpiY = 1440;  // a pixel a twip
    setDocType(10);
    const long blocks = rt::HeapPoolBlocksInUse();
    ASSERT_NE(alloc_Player(&painter), nullptr);
    ASSERT_EQ(SetData_Player(&painter, 0, 800, 0), 1);
    TextPlayer& player = *painter.player;
    ASSERT_EQ(player.pieces.count(), 3U);
    ASSERT_EQ(player.sources.count(), 3U);
    EXPECT_TRUE(*player.pieces[0] == BString("first"));
    EXPECT_TRUE(*player.pieces[2] == BString("third"));
    // Columns 0 and 1 of 1000, 2 hidden, 3 and 4 damaged: column 5 starts at 2000.
    EXPECT_EQ(player.sources[0]->x, 1000);
    EXPECT_EQ(player.sources[1]->x, 2000);
    EXPECT_EQ(player.sources[2]->x, 0);
    EXPECT_EQ(player.sources[2]->y, 2 * 255);
    EXPECT_EQ(player.sources[0]->y, 0);

    EXPECT_EQ(SetData_Player(&painter, 2 * 255, 2 * 255 + 10, 1), 1);
    EXPECT_EQ(player.index, 2) << "the third row's cell";
    player.index = 1;
    EXPECT_EQ(SetData_Player(&painter, 1000, 1010, 1), 0) << "below every row";
    EXPECT_EQ(player.index, 1);
    ASSERT_EQ(SetData_Player(&painter, 0, 800, 0), 1) << "made again: the first ones freed";
    EXPECT_EQ(player.pieces.count(), 3U);
    free_Player(&painter);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << "the made lines go with the pieces";
    painter.page = nullptr;
    setDocType(0);
}

// Before a paint the first visible row and column leave hidden ones in the direction the
// view moved, never past the last one the view may start at nor before the first; in the
// HTML view hidden records count for nothing and the view position follows the grid.
TEST_F(SheetCells, TheFirstVisibleRowAndColumnKeepOffHiddenOnes)
{
    painter.page = page;
    painter.zoom = 100;
    painter.dpiX = painter.dpiY = 1440;  // a pixel a twip
    // Rows 0 and 1 hidden, and 3 to 5, in the records' order.
    for (const auto& [first, last] : {std::pair{0u, 1u}, std::pair{3u, 5u}}) {
        auto* rows = KDWNew<KDWRCInfo>();
        rows->isRow = 1;
        rows->first = first;
        rows->last = last;
        rows->hidden = 1;
        sheet->rcInfos.Add(rows);
    }
    const struct {
        int32_t row, prevRow, lastRow;
        int32_t col, prevCol, lastCol;
        int32_t wantRow, wantCol;
    } kCases[] = {
        {3, 0, 100, 2, 1, 10, 6, 3},                            // moved down and right: past the hidden ones
        {5, 5, 100, 2, 2, 10, 2, 1},                            // moved up (or not at all): back past them
        {4, 9, 100, 2, 7, 10, 2, 1}, {3, 0, 4, 2, 1, 2, 4, 2},  // not beyond the last
        {1, 1, 100, 0, 0, 10, 0, 0},                            // not before the first, hidden or not
        {2, 0, 100, 1, 0, 10, 2, 1},                            // shown ones stay
        {7, 0, 100, 9, 0, 10, 7, 9},                            // rows and columns no record covers are shown
    };
    setDocType(10);
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " after " << c.prevRow << ", column " << c.col
                                        << " after " << c.prevCol);
        painter.sheetTopRow = c.row;
        painter.sheetPrevTopRow = c.prevRow;
        painter.sheetLastRow = c.lastRow;
        painter.sheetLeftCol = c.col;
        painter.sheetPrevLeftCol = c.prevCol;
        painter.sheetLastCol = c.lastCol;
        painter.ptView = BPoint(-1, -1);
        validScrollRC_Painter(&painter);
        EXPECT_EQ(painter.sheetTopRow, c.wantRow);
        EXPECT_EQ(painter.sheetLeftCol, c.wantCol);
        EXPECT_EQ(painter.ptView, BPoint(-1, -1)) << "a workbook's view position is its own";
    }
    setDocType(1);
    painter.sheetTopRow = 4;
    painter.sheetPrevTopRow = 0;
    painter.sheetLeftCol = 2;
    painter.sheetPrevLeftCol = 0;
    validScrollRC_Painter(&painter);
    EXPECT_EQ(painter.sheetTopRow, 4);
    EXPECT_EQ(painter.sheetLeftCol, 2);
    EXPECT_EQ(painter.ptView, BPoint(2 * 500, 4 * 255));
    setDocType(0);
    painter.page = nullptr;
}

// Of a document held in memory, the view may start as far down as the page's objects (not
// its sheet) reach below one screen; a shorter page, or one read from a file, keeps the
// last row it had.
TEST_F(SheetCells, TheLastRowAPageHeldInMemoryMayStartAt)
{
    painter.page = page;
    painter.zoom = 100;
    painter.dpiX = painter.dpiY = 1440;
    for (const int32_t height : {3000, 2000}) {
        auto* graph = KDWNew<KDWGraph>();
        graph->height = height;
        page->dataObjects.Add(graph);
    }
    sheet->height = 100000;  // the sheet's own extent does not count
    const struct {
        uint16_t openFlags;
        int docType;
        int32_t screen;
        int32_t lastRow;
    } kCases[] = {
        {0x10, 10, 1000, (5000 - 1000) / 255 + 1},
        {0x10, 1, 1000, (5000 - 1000) / 255 + 1},
        {0x10, 10, 5000, 1},
        {0x10, 10, 5001, -7},  // taller than the objects: unchanged
        {0x00, 10, 1000, -7},  // read from a file
        {0x01, 10, 1000, -7},  // held in memory by the other option
        {0x10, 3, 1000, -7},   // no sheet document
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.openFlags << ", type " << c.docType << ", screen "
                                        << c.screen);
        g_FennikThreadAtom.openFlags = c.openFlags;
        setDocType(c.docType);
        painter.paintRect = BRect(0, 0, 400, c.screen);
        painter.sheetLastRow = -7;
        RecheckBoundarySheet_Painter(&painter);
        EXPECT_EQ(painter.sheetLastRow, c.lastRow);
    }
    g_FennikThreadAtom.openFlags = 0;
    setDocType(0);
    painter.page = nullptr;
}

}  // namespace
