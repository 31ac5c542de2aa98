// Sheet pages painted by the painter's own branch: grid lines, fills and borders at the
// cells' device edges, the text of cells spreading into empty neighbours (and not when it
// wraps), merged ranges, and the find frame, clipped to the bitmap when the hit's range
// starts before the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "graphics/dib.h"
#include "graphics/tq_dc.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "page_frame_fixture.h"
#include "painter/document_globals.h"
#include "painter/page_composition.h"
#include "painter/screen_buffers.h"
#include "painter/sheet_borders.h"
#include "painter/printing.h"
#include "painter/sheet_painting.h"
#include "painter/sheet_printing.h"
#include "painter/sheet_text.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

using painter_testing::PageFrameTest;

constexpr int32_t kColumnTwips = 1200;  // 80 pixels at 96 dpi
constexpr int32_t kRowTwips = 300;      // 20 pixels
constexpr int32_t kColumnPx = 80;
constexpr int32_t kRowPx = 20;
constexpr int32_t kScreenW = 400;
constexpr int32_t kScreenH = 320;

uint16_t Rgb565(uint32_t bgr)
{
    const uint32_t r = bgr & 0xFF;
    const uint32_t g = (bgr >> 8) & 0xFF;
    const uint32_t b = (bgr >> 16) & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

constexpr uint16_t kSheetWhite565 = 0xFFFF;

class SheetPainting : public PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        fonts_testing::SetPlatformFontFiles({"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"});
        manager = createFontManager();
        ASSERT_NE(manager, nullptr);
        setDocType(3);
        painter.dpiX = painter.dpiY = 96;
        sheet = KDWNew<KDWSheet>();
        sheet->defaultColWidth = kColumnTwips;
        sheet->defaultRowHeight = kRowTwips;
        sheet->showGridLines = 1;
        AddObject(sheet);
        painter.page->SetSheetIndex();
        painter.sheetRowCount = 40;
        painter.sheetColCount = 20;
        painter.sheetLastRow = 40;
        painter.sheetLastCol = 20;
        font = AddLiberationFont(220);
        plain = AddFormat(KDWSheetFormat{});
    }
    void TearDown() override
    {
        if (manager != nullptr) {
            EndFontManager(manager);
        }
        fonts_testing::SetPlatformFontFiles({});
        PageFrameTest::TearDown();
    }

    int16_t AddFormat(KDWSheetFormat format)
    {
        format.fontId = font;
        auto* record = KDWNew<KDWSheetFormat>();
        record->TqCopy(&format);
        const auto n = static_cast<int16_t>(painter.doc->sheetFormats.count());
        painter.doc->sheetFormats.Add(record);
        return n;
    }
    KDWCell* Put(int32_t row, int32_t col, const std::u16string& text, int16_t format = 0)
    {
        while (sheet->rows.count() <= static_cast<uint32_t>(row)) {
            sheet->rows.Add(nullptr);
        }
        KDWRow*& cells = sheet->rows[static_cast<uint32_t>(row)];
        if (cells == nullptr) {
            cells = KDWNew<KDWRow>();
        }
        while (cells->cells.count() <= static_cast<uint32_t>(col)) {
            cells->cells.Add(nullptr);
        }
        auto* cell = KDWNew<KDWCell>();
        cell->formatWord = format;
        cell->text.setUnicodeCodes(reinterpret_cast<const uint16_t*>(text.data()), static_cast<uint32_t>(text.size()));
        cell->charCount = static_cast<int16_t>(text.size());
        KDWDelete(cells->cells[static_cast<uint32_t>(col)]);
        cells->cells[static_cast<uint32_t>(col)] = cell;
        sheet->rowCount = sheet->rows.count();
        return cell;
    }
    void Merge(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol)
    {
        auto* range = KDWNew<KDWMergedCell>();
        range->firstRow = firstRow;
        range->firstCol = firstCol;
        range->lastRow = lastRow;
        range->lastCol = lastCol;
        sheet->AddMergeCell(range);
        sheet->SortMergedCells();
    }
    const _tBITMAPINFOHEADER* Paint()
    {
        if (sheet->rows.count() == 0) {
            Put(0, 0, u"");
        }
        return DrawAt(100, BPoint(0, 0), kScreenW, kScreenH);
    }
    // Pixels of `colour` in [x0, x1) x [y0, y1).
    static int Count(const _tBITMAPINFOHEADER* dib, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour)
    {
        int n = 0;
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                n += At(dib, x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }
    // Pixels that are neither white nor the grid's colour: text and borders.
    static int Ink(const _tBITMAPINFOHEADER* dib, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        int n = 0;
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                const uint16_t p = At(dib, x, y);
                n += p != kSheetWhite565 && p != Rgb565(0xC6C6C6) ? 1 : 0;
            }
        }
        return n;
    }
    // The columns of a cell's box, less the grid lines on its edges.
    static int32_t ColumnLeft(int col) { return col * kColumnPx + 2; }
    static int32_t ColumnRight(int col) { return (col + 1) * kColumnPx - 1; }
    static int32_t RowTop(int row) { return row * kRowPx + 2; }
    static int32_t RowBottom(int row) { return (row + 1) * kRowPx - 1; }

    _TqFontManager* manager = nullptr;
    KDWSheet* sheet = nullptr;
    int16_t font = 0;
    int16_t plain = 0;
};

TEST_F(SheetPainting, GridLinesStandOnTheCellEdgesAndOnlyWhenShownAndNotPrinting)
{
    const uint16_t grid = Rgb565(0xC6C6C6);
    const _tBITMAPINFOHEADER* shown = Paint();
    // The line of an edge at device x covers the pixel column before it.
    for (int col = 1; col * kColumnPx < kScreenW; ++col) {
        EXPECT_EQ(At(shown, col * kColumnPx - 1, 50), grid) << "column edge " << col;
        EXPECT_EQ(At(shown, col * kColumnPx + 5, 50), kSheetWhite565);
    }
    for (int row = 1; row * kRowPx < kScreenH; ++row) {
        EXPECT_EQ(At(shown, 30, row * kRowPx - 1), grid) << "row edge " << row;
    }
    EXPECT_EQ(painter.sheetEndCol, kScreenW / kColumnPx);
    EXPECT_EQ(painter.sheetEndRow, kScreenH / kRowPx);
    sheet->showGridLines = 0;
    EXPECT_EQ(Count(Paint(), 0, 0, kScreenW, kScreenH, grid), 0);
    sheet->showGridLines = 1;
    painter.printing = 1;
    EXPECT_EQ(Count(Paint(), 0, 0, kScreenW, kScreenH, grid), 0);
}

TEST_F(SheetPainting, FillsCoverTheirCellAndPatternsMixTheirTwoColours)
{
    KDWSheetFormat solid;
    solid.fillPattern = 1;
    solid.fillColor = 0x0000FF;  // red
    KDWSheetFormat grey50;
    grey50.fillPattern = 2;
    grey50.fillColor = 0xFF0000;  // blue on yellow
    grey50.fillBackColor = 0x00FFFF;
    Put(1, 1, u"", AddFormat(solid));
    Put(3, 2, u"", AddFormat(grey50));
    const _tBITMAPINFOHEADER* dib = Paint();
    const int area = (kColumnPx - 1) * (kRowPx - 1);
    EXPECT_EQ(Count(dib, kColumnPx + 1, kRowPx + 1, 2 * kColumnPx, 2 * kRowPx, Rgb565(0x0000FF)), area);
    EXPECT_EQ(Count(dib, 2 * kColumnPx + 2, 2 * kRowPx, 3 * kColumnPx, 3 * kRowPx, Rgb565(0x0000FF)), 0);
    const int blue = Count(dib, 2 * kColumnPx + 1, 3 * kRowPx + 1, 3 * kColumnPx, 4 * kRowPx, Rgb565(0xFF0000));
    const int yellow = Count(dib, 2 * kColumnPx + 1, 3 * kRowPx + 1, 3 * kColumnPx, 4 * kRowPx, Rgb565(0x00FFFF));
    EXPECT_NEAR(blue, area / 2, area / 10);
    EXPECT_NEAR(yellow, area / 2, area / 10);
}

TEST_F(SheetPainting, BordersTakeTheirStylesWidthsAndTheDoubleStylesMiddleLine)
{
    KDWSheetFormat thin;
    thin.bottomStyle = 1;
    thin.bottomColor = 0x000000;
    KDWSheetFormat thick;
    thick.topStyle = 5;
    thick.topColor = 0xFF0000;
    KDWSheetFormat twice;
    twice.fillPattern = 1;
    twice.fillColor = 0x00FF00;
    twice.bottomStyle = 6;
    twice.bottomColor = 0x0000FF;
    Put(1, 0, u"", AddFormat(thin));
    Put(4, 0, u"", AddFormat(thick));
    Put(6, 1, u"", AddFormat(twice));
    const _tBITMAPINFOHEADER* dib = Paint();
    // A thin line on the row edge (the pixel row before it).
    EXPECT_EQ(Count(dib, 5, 2 * kRowPx - 3, 6, 2 * kRowPx + 3, Rgb565(0x000000)), 1);
    EXPECT_EQ(At(dib, 40, 2 * kRowPx - 1), Rgb565(0x000000));
    // A thick one three pixels across its edge.
    EXPECT_EQ(Count(dib, 40, 4 * kRowPx - 3, 41, 4 * kRowPx + 4, Rgb565(0xFF0000)), 3);
    // Double: border colour, fill colour between, border colour.
    const int32_t edge = 7 * kRowPx;
    EXPECT_EQ(At(dib, kColumnPx + 40, edge - 2), Rgb565(0x0000FF));
    EXPECT_EQ(At(dib, kColumnPx + 40, edge - 1), Rgb565(0x00FF00));
    EXPECT_EQ(At(dib, kColumnPx + 40, edge), Rgb565(0x0000FF));
}

TEST_F(SheetPainting, TextSpreadsIntoEmptyNeighboursAndStopsAtOnesWithText)
{
    const std::u16string wide = u"a text much wider than its cell";
    KDWSheetFormat centred;
    centred.hAlign = kAlignCentre;
    const int16_t centre = AddFormat(centred);
    KDWSheetFormat right;
    right.hAlign = kAlignRight;
    const int16_t toRight = AddFormat(right);
    KDWSheetFormat wrapped;
    wrapped.wrap = 1;
    wrapped.vAlign = kVAlignTop;
    const int16_t wraps = AddFormat(wrapped);
    Put(0, 0, wide);  // left: over B1 and C1
    Put(2, 0, wide);  // left, B3 holds text: stays in A3
    Put(2, 1, u" ");
    Put(4, 2, wide, centre);  // centred: over B5 and D5
    Put(6, 2, wide, centre);  // centred, B7 holds text: only rightwards
    Put(6, 1, u" ");
    Put(8, 3, wide, toRight);  // right: leftwards
    Put(10, 1, wide, wraps);   // wrapped: never beyond its box
    sheet->rcInfos.Add(KDWNew<KDWRCInfo>());
    KDWRCInfo* tall = sheet->rcInfos[0];
    tall->isRow = 1;
    tall->first = tall->last = 10;
    tall->size = 4 * kRowTwips;
    const _tBITMAPINFOHEADER* dib = Paint();
    EXPECT_GT(Ink(dib, ColumnLeft(1), RowTop(0), ColumnRight(1), RowBottom(0)), 0);
    EXPECT_EQ(Ink(dib, ColumnLeft(1), RowTop(2), ColumnRight(2), RowBottom(2)), 0);
    EXPECT_GT(Ink(dib, ColumnLeft(0), RowTop(2), ColumnRight(0), RowBottom(2)), 0);
    EXPECT_GT(Ink(dib, ColumnLeft(1), RowTop(4), ColumnRight(1), RowBottom(4)), 0);
    EXPECT_GT(Ink(dib, ColumnLeft(3), RowTop(4), ColumnRight(3), RowBottom(4)), 0);
    const int leftPart = Ink(dib, ColumnLeft(1), RowTop(4), ColumnRight(1), RowBottom(4));
    const int rightPart = Ink(dib, ColumnLeft(3), RowTop(4), ColumnRight(3), RowBottom(4));
    EXPECT_NEAR(leftPart, rightPart, (leftPart + rightPart) / 3) << "a centred text spreads both ways alike";
    EXPECT_EQ(Ink(dib, ColumnLeft(1), RowTop(6), ColumnRight(1), RowBottom(6)), 0);
    EXPECT_GT(Ink(dib, ColumnLeft(3), RowTop(6), ColumnRight(3), RowBottom(6)), 0);
    EXPECT_GT(Ink(dib, ColumnLeft(2), RowTop(8), ColumnRight(2), RowBottom(8)), 0);
    EXPECT_EQ(Ink(dib, ColumnLeft(4), RowTop(8), ColumnRight(4), RowBottom(8)), 0);
    // The wrapped text: lines one under another inside column B, nothing in A or C.
    const int32_t top = 10 * kRowPx;
    EXPECT_EQ(Ink(dib, 0, top + 1, kColumnPx - 1, top + 4 * kRowPx), 0);
    EXPECT_EQ(Ink(dib, 2 * kColumnPx + 1, top + 1, 3 * kColumnPx - 1, top + 4 * kRowPx), 0);
    EXPECT_GT(Ink(dib, ColumnLeft(1), top + 2, ColumnRight(1), top + kRowPx), 0);
    EXPECT_GT(Ink(dib, ColumnLeft(1), top + kRowPx + 2, ColumnRight(1), top + 2 * kRowPx), 0);
}

TEST_F(SheetPainting, ANumberTooWideForItsCellShowsHashesCentredAndNeverSpreads)
{
    Put(0, 1, u"12345678901234567890")->numeric = 1;  // far wider than its 80 pixels
    Put(2, 1, u"42")->numeric = 1;
    const _tBITMAPINFOHEADER* dib = Paint();
    // Neither neighbour takes ink: the hashes stay in B1, as far from either side.
    EXPECT_EQ(Ink(dib, ColumnLeft(0), RowTop(0), ColumnRight(0), RowBottom(0)), 0);
    EXPECT_EQ(Ink(dib, ColumnLeft(2), RowTop(0), ColumnRight(2), RowBottom(0)), 0);
    int32_t first = kScreenW;
    int32_t last = -1;
    for (int32_t x = ColumnLeft(1); x < ColumnRight(1); ++x) {
        if (Ink(dib, x, RowTop(0), x + 1, RowBottom(0)) > 0) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    ASSERT_GE(last, first);
    EXPECT_LE(std::abs((first - kColumnPx) - ((2 * kColumnPx - 1) - last)), 3);
    EXPECT_GT(last - first, kColumnPx / 2) << "the hashes fill the cell";
    // A number that fits shows itself, at the cell's right.
    EXPECT_GT(Ink(dib, ColumnRight(1) - 20, RowTop(2), ColumnRight(1), RowBottom(2)), 0);
    EXPECT_EQ(Ink(dib, ColumnLeft(1), RowTop(2), ColumnLeft(1) + 30, RowBottom(2)), 0);
}

TEST_F(SheetPainting, APaintRecordsEachCharactersRectangleInDocumentTwips)
{
    KDWCell* cell = Put(1, 1, u"abc");
    Paint();
    ASSERT_EQ(cell->charRects.count(), 3U);
    // Two pixels inside the cell's left edge (80 pixels, 96 dpi: 15 twips a pixel).
    EXPECT_EQ(cell->charRects[0].left, (kColumnPx + 2) * 15);
    for (uint32_t i = 1; i < 3; ++i) {
        EXPECT_EQ(cell->charRects[i].left, cell->charRects[i - 1].right);
    }
    EXPECT_LE(cell->charRects[2].bottom, 2 * kRowPx * 15);
    EXPECT_GT(cell->charRects[2].bottom, cell->charRects[2].top);
}

TEST_F(SheetPainting, TextFromColumnsOffScreenSpillsIntoView)
{
    KDWSheetFormat right;
    right.hAlign = kAlignRight;
    const std::u16string wide = u"a text much wider than its cell";
    Put(0, 5, wide, AddFormat(right));  // just right of the 5 columns shown
    Put(2, 0, wide);                    // left of the screen once it starts at column 1
    painter.sheetLeftCol = painter.sheetPrevLeftCol = 1;
    const _tBITMAPINFOHEADER* dib = Paint();
    EXPECT_GT(Ink(dib, 3 * kColumnPx + 2, RowTop(0), kScreenW, RowBottom(0)), 0);
    EXPECT_GT(Ink(dib, 0, RowTop(2), kColumnPx - 1, RowBottom(2)), 0);
}

// A workbook's sheet is placed from the view's origin, its tiles holding only the cells then
// shown: a scroll step's frame shows the cells the step moved to, as the frame drawn afresh
// there does.
TEST_F(SheetPainting, AScrollStepsFrameShowsTheCellsTheViewMovedTo)
{
    setDocType(10);
    gSheetPaintingHooks.writeSheetPage = [](Painter*) { return 1; };  // the page holds the cells
    struct Unhook {
        ~Unhook() { gSheetPaintingHooks.writeSheetPage = nullptr; }
    } unhook;
    for (int col = 0; col < 12; ++col) {
        Put(col % 4, col, u"cell " + std::u16string(1, static_cast<char16_t>(u'A' + col)));
    }
    const auto words = [](const uint8_t* pixels, int32_t width, int32_t height) {
        std::vector<uint16_t> out;
        for (int32_t i = 0; pixels != nullptr && i < width * height; ++i) {
            out.push_back(static_cast<uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8)));
        }
        return out;
    };
    const std::vector<uint16_t> start = Frame();
    // Within the page, as the view's bounds keep it.
    for (const BPoint& moved : {BPoint(3 * kColumnPx + 17, 0), BPoint(kColumnPx - 9, 2 * kRowPx + 5)}) {
        painter.ptView = moved;
        int32_t width = 0;
        int32_t height = 0;
        const std::vector<uint16_t> step =
            words(GetImageBufferFrameActionScroll_Painter(&painter, 0, 0, 0, &width, &height), width, height);
        painter.bitmapExtMap->Clear();
        const std::vector<uint16_t> afresh = Frame();
        ASSERT_FALSE(step.empty());
        EXPECT_NE(step, start);
        EXPECT_EQ(step, afresh) << "moved to " << moved.x << ", " << moved.y;
    }
}

TEST_F(SheetPainting, MergedRangesShowOneCellWithoutInnerGridLines)
{
    KDWSheetFormat centred;
    centred.hAlign = kAlignCentre;
    centred.vAlign = kVAlignCentre;
    Put(1, 1, u"merged", AddFormat(centred));
    Merge(1, 1, 3, 3);
    const _tBITMAPINFOHEADER* dib = Paint();
    const uint16_t grid = Rgb565(0xC6C6C6);
    // Where the inner lines would run, clear of the text.
    EXPECT_EQ(Count(dib, 2 * kColumnPx - 1, kRowPx, 2 * kColumnPx, 2 * kRowPx - 4, grid), 0);
    EXPECT_EQ(Count(dib, kColumnPx, 2 * kRowPx - 1, kColumnPx + 40, 2 * kRowPx, grid), 0);
    EXPECT_EQ(Count(dib, kColumnPx, 3 * kRowPx - 1, kColumnPx + 40, 3 * kRowPx, grid), 0);
    EXPECT_EQ(At(dib, kColumnPx - 1, 2 * kRowPx + 5), grid) << "the outer edge keeps its line";
    // The text is centred in the whole range: ink on both sides of its middle column's centre.
    const int32_t middle = 2 * kColumnPx + kColumnPx / 2;
    const int left = Ink(dib, kColumnPx + 1, kRowPx + 1, middle, 4 * kRowPx);
    const int right = Ink(dib, middle, kRowPx + 1, 4 * kColumnPx, 4 * kRowPx);
    EXPECT_GT(left, 0);
    EXPECT_NEAR(left, right, (left + right) / 4);
    EXPECT_EQ(Ink(dib, kColumnPx + 1, kRowPx + 1, 4 * kColumnPx, 2 * kRowPx - 1), 0) << "vertically centred";
}

TEST_F(SheetPainting, FindFrameIsTwoTealPixelsRoundTheHitCellWhichLosesItsBorders)
{
    KDWSheetFormat boxed;  // thick: three pixels, one beyond the frame's two
    boxed.topStyle = boxed.bottomStyle = boxed.leftStyle = boxed.rightStyle = 5;
    Put(2, 1, u"hit", AddFormat(boxed));
    painter.doc->hitLine = 2;
    painter.doc->hitRun = 1;
    const _tBITMAPINFOHEADER* dib = Paint();
    const uint16_t teal = Rgb565(kSheetFindFrameColour);
    EXPECT_EQ(painter.sheetFindRect[0], kColumnPx);
    EXPECT_EQ(painter.sheetFindRect[1], 2 * kRowPx);
    EXPECT_EQ(painter.sheetFindRect[2], 2 * kColumnPx);
    EXPECT_EQ(painter.sheetFindRect[3], 3 * kRowPx);
    // Two pixels across each edge, teal all along it.
    EXPECT_EQ(Count(dib, kColumnPx + 40, 2 * kRowPx - 3, kColumnPx + 41, 2 * kRowPx + 3, teal), 2);
    EXPECT_EQ(Count(dib, kColumnPx - 3, 2 * kRowPx + 10, kColumnPx + 3, 2 * kRowPx + 11, teal), 2);
    EXPECT_EQ(Count(dib, kColumnPx, 2 * kRowPx, 2 * kColumnPx, 2 * kRowPx + 1, teal), kColumnPx);
    EXPECT_EQ(Count(dib, kColumnPx, 2 * kRowPx - 2, 2 * kColumnPx, 2 * kRowPx - 1, Rgb565(0x000000)), 0)
        << "the hit cell's borders are not drawn";
}

TEST_F(SheetPainting, FindFrameOfARangeStartingBeforeTheScreenIsClippedToTheBitmap)
{
    Put(1, 0, u"hit");
    Merge(1, 0, 2, 2);
    painter.doc->hitLine = 1;
    painter.doc->hitRun = 0;
    painter.sheetLeftCol = painter.sheetPrevLeftCol = 1;  // the range's first column is off screen
    const _tBITMAPINFOHEADER* dib = Paint();
    const uint16_t teal = Rgb565(kSheetFindFrameColour);
    EXPECT_EQ(painter.sheetFindRect[0], kFindEdgeBefore);
    EXPECT_EQ(painter.sheetFindRect[2], 2 * kColumnPx);
    // No left edge on the bitmap: the top and bottom edges run from the bitmap's edge.
    EXPECT_EQ(Count(dib, 0, kRowPx + 2, 3, 3 * kRowPx - 2, teal), 0);
    EXPECT_EQ(At(dib, 0, kRowPx), teal);
    EXPECT_EQ(At(dib, 0, 3 * kRowPx), teal);
    EXPECT_EQ(Count(dib, 2 * kColumnPx - 1, kRowPx + 2, 2 * kColumnPx + 1, 3 * kRowPx - 2, teal), 2 * (2 * kRowPx - 4));
}

// A context that notes every solid fill it is given before it draws it (the context clips
// by itself, so only the fills handed over show whether the frame was cut to the bitmap).
class FillNotingDC : public TqDC {
public:
    using TqDC::fillSolidRect;
    void fillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, unsigned long colour) override
    {
        fills.push_back({left, top, right, bottom});
        TqDC::fillSolidRect(left, top, right, bottom, colour);
    }
    std::vector<std::vector<int32_t>> fills;
};

// The frame's edges handed over are all on the bitmap, whatever the rectangle: a recording
// context sees every fill it is given.
TEST_F(SheetPainting, FindFrameNeverDrawsOutsideTheBitmapAtAnyPosition)
{
    _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 60, 40);
    auto* noting = new FillNotingDC;
    delete painter.dc;
    painter.dc = noting;
    ASSERT_EQ(bindContext(painter.dc, dib), 1);
    const std::vector<std::vector<int32_t>> rects = {
        {-2, -2, 30, 20}, {-2, 10, 62, 42}, {10, -2, 62, 20}, {-500, -500, 500, 500}, {59, 39, 200, 200}};
    for (const auto& r : rects) {
        FillColorDDB(dib, 0xFFFFFF, 255);
        noting->fills.clear();
        drawFindFrame_Painter(&painter, r.data());
        for (const auto& fill : noting->fills) {
            EXPECT_TRUE(fill[0] >= 0 && fill[1] >= 0 && fill[2] <= 60 && fill[3] <= 40 && fill[0] < fill[2] &&
                        fill[1] < fill[3])
                << "a fill " << fill[0] << "," << fill[1] << " to " << fill[2] << "," << fill[3] << " of " << r[0]
                << "," << r[1];
        }
        const uint16_t teal = Rgb565(kSheetFindFrameColour);
        const auto within = [](int32_t v, int32_t edge) { return v >= edge - 1 && v <= edge; };
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 60; ++x) {
                const bool across = x >= r[0] - 1 && x <= r[2];
                const bool down = y >= r[1] - 1 && y <= r[3];
                const bool onEdge =
                    ((within(y, r[1]) || within(y, r[3])) && across) || ((within(x, r[0]) || within(x, r[2])) && down);
                EXPECT_EQ(At(dib, x, y) == teal, onEdge) << x << "," << y << " of " << r[0] << "," << r[1];
            }
        }
    }
}

// The print images a sheet gives, as the UI receives them: the pixels of each.
struct PrintResult {
    uint32_t request;
    uint32_t type;
    uint32_t detail;
    const void* payload;
};
std::vector<std::vector<uint16_t>>* gPrinted = nullptr;

void TakePrintImage(void* record)
{
    const auto* result = static_cast<const PrintResult*>(record);
    const auto* report = static_cast<const FennikPrintPixelReport*>(result->payload);
    if (report->pixels != nullptr && report->width > 0) {
        const auto* words = static_cast<const uint16_t*>(report->pixels);
        gPrinted->emplace_back(words, words + static_cast<size_t>(report->width) * report->height);
    }
}

class SheetPrinting : public SheetPainting {
protected:
    void SetUp() override
    {
        SheetPainting::SetUp();
        gPrinted = &images;
        painter.printing = 1;
        painter.paintRect = BRect(0, 0, kScreenW, kScreenH);
        g_FennikThreadAtom.printOption = 1;  // pixels to the UI
        ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    }
    void TearDown() override
    {
        gPrinted = nullptr;
        delete painter.sheetPrint;
        painter.sheetPrint = nullptr;
        SheetPainting::TearDown();
    }
    int Print()
    {
        int32_t printed = 0;
        int32_t extensions = 0;
        char path[kPrintPathBufferSize] = {};
        const int result = PrintSheet_Painter(&painter, TakePrintImage, path, "", &printed, 1, &extensions);
        EXPECT_EQ(printed, images.empty() ? 0 : 1);
        return result;
    }

    std::vector<std::vector<uint16_t>> images;
};

// A page is 320 pixels high (16 rows) and 400 wide (5 columns).
TEST_F(SheetPrinting, OnlyPagesUpToTheLastWithContentsArePrinted)
{
    Put(3, 1, u"first page");
    Put(30, 1, u"");
    EXPECT_EQ(Print(), 1);
    EXPECT_EQ(images.size(), 1U) << "the empty pages after the first are not printed";
    images.clear();
    Put(3, 1, u"");
    Put(20, 1, u"second page");
    EXPECT_EQ(Print(), 1);
    EXPECT_EQ(images.size(), 2U) << "an empty first page before one with contents is printed";
    EXPECT_EQ(painter.sheetPrint->count(), 2);
}

TEST_F(SheetPrinting, ATallRowGetsAPageOfItsOwnAndAFilledCellMakesItsPagePrintable)
{
    auto* tall = KDWNew<KDWRCInfo>();
    tall->isRow = 1;
    tall->first = tall->last = 2;
    tall->size = 30 * kRowTwips;  // taller than a page
    sheet->rcInfos.Add(tall);
    KDWSheetFormat filled;
    filled.fillPattern = 1;
    filled.fillColor = 0x0000FF;
    Put(2, 0, u"", AddFormat(filled));
    Put(3, 0, u"after");
    EXPECT_EQ(Print(), 1);
    ASSERT_NE(painter.sheetPrint, nullptr);
    TqSheetPrintInfo first;
    TqSheetPrintInfo second;
    TqSheetPrintInfo third;
    ASSERT_EQ(painter.sheetPrint->getPrintInfo(0, &first), 1);
    ASSERT_EQ(painter.sheetPrint->getPrintInfo(1, &second), 1);
    ASSERT_EQ(painter.sheetPrint->getPrintInfo(2, &third), 1);
    EXPECT_EQ(first.endRow, 2);
    EXPECT_EQ(second.topRow, 2);
    EXPECT_EQ(second.endRow, 3);
    EXPECT_EQ(third.topRow, 3);
    EXPECT_EQ(images.size(), 3U);
}

TEST_F(SheetPrinting, PrintedPagesShowNoGridLines)
{
    Put(0, 0, u"x");
    ASSERT_EQ(Print(), 1);
    ASSERT_EQ(images.size(), 1U);
    const uint16_t grid = Rgb565(0xC6C6C6);
    const std::vector<uint16_t>& image = images[0];  // rows bottom first
    const auto at = [&](int32_t x, int32_t y) { return image[static_cast<size_t>(kScreenH - 1 - y) * kScreenW + x]; };
    int lines = 0;
    for (int32_t y = 0; y < kScreenH; ++y) {
        lines += at(kColumnPx - 1, y) == grid ? 1 : 0;  // where a column edge's line runs
    }
    for (int32_t x = 0; x < kScreenW; ++x) {
        lines += at(x, 2 * kRowPx - 1) == grid ? 1 : 0;
    }
    EXPECT_EQ(lines, 0);
}

// The workbooks of tests/sheet_judge.py (openpyxl) built as sheet pages from its account of
// them, painted, and judged against LibreOffice's PDF of the book drawn by pdftoppm; each
// sheet printed, its pages' texts against pdftotext's of LibreOffice's pages.
class SheetAgainstLibreOffice : public SheetPainting {
protected:
    static int32_t Hex(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
    static std::u16string Utf8Hex(const std::string& hex)
    {
        std::string bytes;
        for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2) {
            bytes += static_cast<char>(Hex(hex[i]) * 16 + Hex(hex[i + 1]));
        }
        std::u16string text;
        for (char c : bytes) {  // the books' texts are ASCII
            text += static_cast<char16_t>(static_cast<uint8_t>(c));
        }
        return text;
    }
    static uint32_t Colour(const std::string& rgb)
    {
        const uint32_t v = static_cast<uint32_t>(std::stoul(rgb, nullptr, 16));
        return (v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16;
    }
    // A fresh sheet page for the next sheet.
    void NewSheet(bool grid)
    {
        sheet->rows.resize(0);
        sheet->rcInfos.resize(0);
        sheet->MergedCellReSize(0);
        sheet->showGridLines = grid ? 1 : 0;
    }
    void Size(bool row, int32_t index, int32_t twips)
    {
        auto* info = KDWNew<KDWRCInfo>();
        info->isRow = row ? 1 : 0;
        info->first = info->last = static_cast<uint32_t>(index);
        info->size = twips;
        sheet->rcInfos.Add(info);
    }
    void WritePgm(const _tBITMAPINFOHEADER* dib, const std::string& path)
    {
        std::string data = "P5 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 255\n";
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint16_t p = At(dib, x, y);
                const int r = (p >> 11) * 255 / 31;
                const int g = (p >> 5 & 0x3F) * 255 / 63;
                const int b = (p & 0x1F) * 255 / 31;
                data += static_cast<char>((r * 299 + g * 587 + b * 114) / 1000);
            }
        }
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    static std::string Run(const std::string& command)
    {
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            out += buffer;
        }
        if (pipe != nullptr) {
            pclose(pipe);
        }
        return out;
    }
    void PaintSheet(int index, const std::string& folder)
    {
        painter.sheetOffsetX = painter.sheetOffsetY = -kOrigin;  // the first cell's edges show
        painter.sheetRowCount = 40;
        painter.sheetColCount = 20;
        WritePgm(DrawAt(100, BPoint(0, 0), kWidth, kHeight), folder + "/ours-" + std::to_string(index) + ".pgm");
        PrintSheet(index, folder);
    }
    // The sheet printed on pages of kPrintW x kPrintH pixels, and each printed page's cells'
    // texts, row by row and a line each, written for the judge: pages parted by form feeds.
    void PrintSheet(int index, const std::string& folder)
    {
        painter.printing = 1;
        painter.sheetOffsetX = painter.sheetOffsetY = 0;
        painter.sheetTopRow = painter.sheetLeftCol = 0;
        painter.paintRect = BRect(0, 0, kPrintW, kPrintH);
        g_FennikThreadAtom.printOption = 1;  // pixels to the UI
        ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
        int32_t printed = 0;
        int32_t extensions = 0;
        char path[kPrintPathBufferSize] = {};
        ASSERT_EQ(PrintSheet_Painter(
                      &painter, [](void*) {}, path, "", &printed, 1, &extensions),
                  1);
        ASSERT_NE(painter.sheetPrint, nullptr);
        std::string pages;
        TqSheetPrintInfo page;
        for (int32_t i = 0; painter.sheetPrint->getPrintInfo(i, &page) == 1; ++i) {
            pages += i > 0 ? "\f" : "";
            for (int32_t r = page.topRow; r < std::max(page.endRow, page.topRow + 1); ++r) {
                const KDWRow* row =
                    static_cast<uint32_t>(r) < sheet->rows.count() ? sheet->rows[static_cast<uint32_t>(r)] : nullptr;
                for (int32_t c = page.leftCol; row != nullptr && c < std::max(page.endCol, page.leftCol + 1); ++c) {
                    const KDWCell* cell =
                        static_cast<uint32_t>(c) < row->cells.count() ? row->cells[static_cast<uint32_t>(c)] : nullptr;
                    for (uint32_t k = 0; cell != nullptr && k < cell->text.length(); ++k) {
                        pages += static_cast<char>(cell->text.at(k).unicode);  // the books' texts are ASCII
                    }
                    pages += cell != nullptr && cell->text.length() > 0 ? "\n" : "";
                }
            }
        }
        delete painter.sheetPrint;
        painter.sheetPrint = nullptr;
        painter.printing = 0;
        painter.sheetTopRow = painter.sheetLeftCol = 0;
        FILE* f = std::fopen((folder + "/ours-print-" + std::to_string(index) + ".txt").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(pages.data(), 1, pages.size(), f);
        std::fclose(f);
    }

    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 280;
    static constexpr int32_t kOrigin = 10;
    // A print page that holds each sheet whole, as LibreOffice's A4 page does.
    static constexpr int32_t kPrintW = 700;
    static constexpr int32_t kPrintH = 400;
};

TEST_F(SheetAgainstLibreOffice, CellBoxesAndSpreadTextMatchLibreOfficesPdf)
{
    const std::string folder = testing::TempDir() + "sheet_judge";
    const std::string judge = std::string(VORN_SYSTEM_PYTHON) + " " + PAINTER_TESTS_DIR + "/sheet_judge.py ";
    ASSERT_EQ(std::system(("rm -rf " + folder + " && mkdir -p " + folder).c_str()), 0);
    ASSERT_EQ(std::system((judge + "book " + folder).c_str()), 0);
    FILE* account = std::fopen((folder + "/sheets.txt").c_str(), "r");
    ASSERT_NE(account, nullptr);
    int sheets = -1;
    char line[4096];
    while (std::fgets(line, sizeof line, account) != nullptr) {
        char kind[16] = {};
        int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
        char fill[16] = {};
        char text[2048] = {};
        if (std::sscanf(line, "%15s", kind) != 1) {
            continue;
        }
        const std::string k = kind;
        if (k == "sheet" && std::sscanf(line, "sheet %d %d", &a, &b) == 2) {
            if (sheets >= 0) {
                PaintSheet(sheets, folder);
            }
            sheets = a;
            NewSheet(b != 0);
        } else if (k == "col" && std::sscanf(line, "col %d %d", &a, &b) == 2) {
            Size(false, a, b);
        } else if (k == "row" && std::sscanf(line, "row %d %d", &a, &b) == 2) {
            Size(true, a, b);
        } else if (k == "cell" &&
                   std::sscanf(line, "cell %d %d %d %d %d %15s %d %2047s", &a, &b, &c, &d, &e, fill, &f, text) == 8) {
            KDWSheetFormat format;
            format.hAlign = static_cast<int8_t>(c);
            format.vAlign = static_cast<int8_t>(d);
            format.wrap = static_cast<int8_t>(e);
            if (std::string(fill) != "-") {
                format.fillPattern = 1;
                format.fillColor = static_cast<int32_t>(Colour(fill));
            }
            format.leftStyle = format.topStyle = format.rightStyle = format.bottomStyle = static_cast<int8_t>(f);
            Put(a, b, Utf8Hex(text), AddFormat(format));
        } else if (k == "merge" && std::sscanf(line, "merge %d %d %d %d", &a, &b, &c, &d) == 4) {
            Merge(a, b, c, d);
        }
    }
    std::fclose(account);
    ASSERT_GE(sheets, 0);
    PaintSheet(sheets, folder);
    const std::string verdicts = Run(judge + "judge " + folder);
    int ok = 0;
    for (size_t at = 0; (at = verdicts.find("ok ", at)) != std::string::npos; ++at) {
        ++ok;
    }
    EXPECT_EQ(ok, 2 * (sheets + 1)) << "each sheet painted and printed as LibreOffice does:\n" << verdicts;
}

}  // namespace
