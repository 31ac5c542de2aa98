// Find and replace over a workbook's sheets through the frame's find (a fake one here that
// counts the hits of each sheet): the order sheets are searched in, the one wrap round the
// workbook, and the results and counts of find, replace and replace all; and the view moved
// to a find hit's cell on a sheet page.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "dib_fixture.h"
#include "graphics/dib_blit.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "painter_fixture.h"
#include "painter/document_type.h"
#include "painter/page_cache.h"
#include "painter/page_reading.h"
#include "painter/sheet_find.h"
#include "painter/sheet_scrolling.h"
#include "painter/sheet_zoom.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

using painter_testing::PainterTest;

// The fake frame: hits left on each sheet, the sheets shown in turn and what was asked.
struct FakeWorkbook {
    std::map<int, int> hits;  // 1-based sheet -> hits left
    int sheets = 3;
    int current = 1;
    int replacedOnAll = 0;
    std::vector<int> searched;
    std::vector<int> flags;
    int ends = 0;
};
FakeWorkbook* gBook = nullptr;

// Whether the fake find marks the search as reading a page again (status 8197), and the pages
// the document's filter read.
bool gSheetFindReadingAgain = false;
std::vector<uint32_t> gPagesRead;

int FakeFind(Painter*, BString&, BString&, void*, void*, int flags, int, int, SheetFindReplaceEvent*)
{
    if (gSheetFindReadingAgain) {
        g_FennikThreadAtom.searchState = 8197;
    }
    gBook->searched.push_back(gBook->current);
    gBook->flags.push_back(flags);
    int& left = gBook->hits[gBook->current];
    if (left <= 0) {
        return 0;
    }
    if ((flags & 0x10) != 0) {
        const int all = left;
        left = 0;
        return 0x70000000 | all;  // the frame's top bits carry more than the count
    }
    --left;
    return 1;
}
void FakeEnd(Painter*) { ++gBook->ends; }
int FakeShow(Painter*, int page)
{
    gBook->current = page;
    return 1;
}
int FakeCount(Painter*) { return gBook->sheets; }

constexpr uint16_t kSheetsFilterMode = 8;
// The workbook's pages as the viewer reads them: empty ones, each read counted.
int CountingFilter(Painter*, const char*, uint32_t asked, KDWFilterInterfaceType* record)
{
    gPagesRead.push_back(asked);
    KDWPage* page = record->page = KDWNew<KDWPage>();
    page->property.width = 11906;
    page->property.height = 16838;
    record->document->property.pageCount = 3;
    record->document->AddPage(page);
    return 1;
}

class SheetFind : public PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        gBook = &book;
        gSheetFindHooks = SheetFindHooks{FakeFind, FakeEnd, FakeShow, FakeCount};
        painter.curPage = 1;
    }
    void TearDown() override
    {
        UnregisterPageFilters();
        gSheetFindReadingAgain = false;
        gPagesRead.clear();
        gSheetFindHooks = SheetFindHooks{};
        gBook = nullptr;
        PainterTest::TearDown();
    }
    int Find(uint32_t options, int continueFlag = 1)
    {
        SheetFindReplaceEvent event;
        event.findText = "needle";
        event.replaceText = "pin";
        event.options = options;
        return FindAndReplace_Editor(&painter, &event, continueFlag);
    }

    FakeWorkbook book;
};

TEST_F(SheetFind, WithoutAFrameNothingIsSearched)
{
    gSheetFindHooks = SheetFindHooks{};
    EXPECT_EQ(Find(0), 0);
}

TEST_F(SheetFind, BackwardFindWrapsFromTheFirstSheetToTheLastOnce)
{
    book.hits[3] = 1;
    EXPECT_EQ(Find(kSheetFindBackward), kSheetFindFound);
    EXPECT_EQ(book.searched, (std::vector<int>{1, 3}));
    EXPECT_EQ(painter.curPage, 3U);
    EXPECT_EQ(painter.findState, 1);
    EXPECT_STREQ(painter.findText, "needle");
    // No further hit: every sheet once more, backwards from the hit's, then the end.
    book.searched.clear();
    EXPECT_EQ(Find(kSheetFindBackward), kSheetFindNoFurther);
    EXPECT_EQ(book.searched, (std::vector<int>{3, 2, 1, 3}));
    EXPECT_EQ(painter.findState, 2);
    EXPECT_EQ(painter.findCursor, 0U);
}

TEST_F(SheetFind, ForwardFindGoesOnFromTheCurrentSheetAndEndsWithNothingFound)
{
    painter.curPage = 2;
    book.current = 2;
    EXPECT_EQ(Find(0), kSheetFindNone);
    EXPECT_EQ(book.searched, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(painter.findState, 0);
    EXPECT_EQ(book.ends, 1);
}

// The end of a search after hits drops the pages' thumbnails (they show the marks), and a
// search that read a page for its own sake (status 8197) reads the current page again (the
// hit's sheet, shown by the frame while the view held the first) and leaves the status idle.
TEST_F(SheetFind, TheEndDropsTheThumbnailsAndReadsThePageAgainAfterStatus8197)
{
    ASSERT_TRUE(RegisterPageFilter(kSheetsFilterMode, CountingFilter));
    ASSERT_EQ(checkDocumentFilename("/docs/book.xls"), 1);
    painter.filterMode = kSheetsFilterMode;
    uint32_t first = 1;
    ASSERT_NE(readPage_Painter(&painter, &first, nullptr), nullptr);
    const std::vector<uint8_t> dib(64, 0x7F);
    ASSERT_EQ(AddThumbnailArray(&painter, 1, dib.data(), static_cast<uint32_t>(dib.size()), 1, 1), 1);
    ASSERT_NE(CacheEntryOf(&painter, 1)->thumbnail, nullptr);
    for (const bool readingAgain : {false, true}) {
        SCOPED_TRACE(readingAgain);
        gSheetFindReadingAgain = readingAgain;
        painter.curPage = 1;
        book.current = 1;
        book.hits[3] = 1;
        ASSERT_EQ(Find(0), kSheetFindFound);
        gPagesRead.clear();
        ASSERT_EQ(Find(0), kSheetFindNoFurther);
        EXPECT_EQ(CacheEntryOf(&painter, 1)->thumbnail, nullptr) << "the thumbnail dropped";
        EXPECT_EQ(gPagesRead, readingAgain ? std::vector<uint32_t>{3} : std::vector<uint32_t>{});
        EXPECT_EQ(g_FennikThreadAtom.searchState, 8196);
    }
}

TEST_F(SheetFind, ReplaceAllReturns49WithTheCountAndAReplaceWithoutHitsEnds)
{
    book.hits[1] = 49;
    EXPECT_EQ(Find(kSheetFindReplaceAll | kSheetFindReplace), kSheetFindAllReplaced);
    EXPECT_EQ(painter.replaceCount, 49);
    EXPECT_EQ(book.flags.back() & 0x30, 0x10) << "replace all wins over replace";
    EXPECT_EQ(Find(kSheetFindReplace), kSheetFindNone);
    EXPECT_EQ(painter.replaceCount, 0);
    book.hits[1] = 1;
    EXPECT_EQ(Find(kSheetFindReplace), kSheetFindReplaced);
}

TEST_F(SheetFind, OptionsBecomeTheFramesSearchFlags)
{
    EXPECT_EQ(SheetFindFlags(0), 0x340);
    EXPECT_EQ(SheetFindFlags(kSheetFindInFormulas | kSheetFindMatchCase | kSheetFindWholeCell), 0x34B);
    EXPECT_EQ(SheetFindFlags(kSheetFindBackward | kSheetFindReplace), 0x3E0);
}

// The view brought to hits on a sheet page of small rows and one tall, wide cell.
class SheetScroll : public PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        painter.dpiX = painter.dpiY = 96;
        SetScreen(400, 300);
        page = KDWNew<KDWPage>();
        sheet = KDWNew<KDWSheet>();
        sheet->defaultColWidth = 1200;  // 80 pixels
        sheet->defaultRowHeight = 300;  // 20 pixels
        page->dataObjects.Add(sheet);
        page->SetSheetIndex();
        painter.page = page;
        painter.sheetRowCount = 100;
        painter.sheetColCount = 30;
        auto* wide = KDWNew<KDWRCInfo>();
        wide->first = wide->last = 5;
        wide->size = 9000;  // 600 pixels
        sheet->rcInfos.Add(wide);
    }
    void TearDown() override
    {
        painter.page = nullptr;
        KDWDelete(page);
        PainterTest::TearDown();
    }

    KDWPage* page = nullptr;
    KDWSheet* sheet = nullptr;
};

TEST_F(SheetScroll, AHitShowsHalfAScreenBelowTheTopOrAtRowZero)
{
    scrollToFindTextAtXls_Painter(&painter, 0, 3);
    EXPECT_EQ(painter.sheetTopRow, 0);
    EXPECT_EQ(painter.sheetLeftCol, 3);
    scrollToFindTextAtXls_Painter(&painter, 2, 0);
    EXPECT_EQ(painter.sheetTopRow, 0);
    // 150 pixels are half the screen: 8 rows of 20 pass it.
    scrollToFindTextAtXls_Painter(&painter, 40, 0);
    EXPECT_EQ(painter.sheetTopRow, 33);
}

// The last paint's target may be a tile, a print page or, before a paint, nothing: the
// screen places the hit, its column's edge at the screen's left.
TEST_F(SheetScroll, TheScreenNotTheLastPaintsTargetPlacesAHit)
{
    for (const BRect& target : {BRect(0, 0, 0, 0), BRect(0, 0, 40, 30), BRect(0, 0, 2000, 2000)}) {
        painter.paintRect = target;
        scrollToFindTextAtXls_Painter(&painter, 40, 3);
        EXPECT_EQ(painter.sheetTopRow, 33);
        EXPECT_EQ(painter.sheetLeftCol, 3);
        EXPECT_EQ(painter.sheetOffsetX, 0);
        EXPECT_EQ(IsCellOverflowAtScreen(&painter, 0, 4), 0);
        EXPECT_EQ(IsCellOverflowAtScreen(&painter, 0, 5), 1);
    }
}

TEST_F(SheetScroll, DocumentPointsGiveTheirRowAndColumnAndCellsWiderThanTheScreenShow)
{
    calcRowCol_Painter(&painter, BPoint(85, 65), -1, -1);
    EXPECT_EQ(painter.sheetTopRow, 3);
    EXPECT_EQ(painter.sheetLeftCol, 1);
    calcRowCol_Painter(&painter, BPoint(5 * 80 + 599, 0), -1, -1);
    EXPECT_EQ(painter.sheetLeftCol, 5);
    EXPECT_EQ(IsCellOverflowAtScreen(&painter, 0, 5), 1);
    EXPECT_EQ(IsCellOverflowAtScreen(&painter, 0, 4), 0);
    // A residual beyond half the screen on an axis that did not move steps on.
    calcRowCol_Painter(&painter, BPoint(5 * 80 + 10, 0), 250, -1);
    EXPECT_EQ(painter.sheetLeftCol, 6);
}

}  // namespace

namespace {

// The zoom of the spreadsheet editor through a fake frame that records its calls.
struct FakeZoomFrame {
    bool drawing = false;
    int32_t startScale = 100;
    int32_t scaleNow = 100;
    bool frozenColumns = false;
    std::vector<std::vector<int32_t>> scales;
    int panning = 0;
};
FakeZoomFrame* gZoom = nullptr;

class SheetZoom : public painter_testing::PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        gZoom = &frame;
        gSheetZoomHooks.headerSize = [](Painter*, int columnHeader) { return columnHeader != 0 ? 20 : 40; };
        gSheetZoomHooks.isDrawingActionZoom = [](Painter*) { return gZoom->drawing; };
        gSheetZoomHooks.setActionZoom = [](Painter*, bool on) { gZoom->drawing = on; };
        gSheetZoomHooks.setViewScale = [](Painter*, int32_t z, int32_t old, int32_t x, int32_t y, int, int goesOn) {
            gZoom->scales.push_back({z, old, x, y, goesOn});
        };
        gSheetZoomHooks.initPanningInfo = [](Painter*) { ++gZoom->panning; };
        gSheetZoomHooks.viewScale = [](Painter*, bool atStart) {
            return atStart ? gZoom->startScale : gZoom->scaleNow;
        };
        gSheetZoomHooks.inFrozen = [](Painter*, int rows, int32_t) { return rows == 0 && gZoom->frozenColumns; };
        Tqcontext.documentMinZoom = 50;
        Tqcontext.documentMaxZoom = 400;
    }
    void TearDown() override
    {
        painter.drawBitmap = painter.screenBitmap = nullptr;
        gSheetZoomHooks = SheetZoomHooks{};
        gZoom = nullptr;
        PainterTest::TearDown();
    }
    FakeZoomFrame frame;
};

TEST_F(SheetZoom, AGestureStretchesAboutItsCentreAndTheReleaseLaysTheViewOut)
{
    painter.zoom = 100;
    painter.zoomCenterX = 140;
    painter.zoomCenterY = 10;  // inside the column headers: the cell area's top
    EXPECT_EQ(setZoom_Painter_SheetEditor(&painter, 150, kZoomGoesOn), 1);
    EXPECT_TRUE(frame.drawing);
    EXPECT_EQ(frame.scales.back(), (std::vector<int32_t>{150, 100, 100, 0, 1}));
    EXPECT_EQ(setZoom_Painter_SheetEditor(&painter, 900, kZoomReleased), 1);
    EXPECT_EQ(painter.zoom, 400) << "bounded by the document's range";
    EXPECT_FALSE(frame.drawing);
    EXPECT_EQ(frame.scales.back(), (std::vector<int32_t>{400, 150, 100, 0, 0}));
    EXPECT_EQ(frame.panning, 1);
    EXPECT_FALSE(painter.haveZoomCenter());
    gSheetZoomHooks = SheetZoomHooks{};
    EXPECT_EQ(setZoom_Painter_SheetEditor(&painter, 100, kZoomReleased), 0) << "without a frame";
}

// The picture a zoom gesture began on: 100 x 80 pixels, the corner red, the column headers
// (10 pixels high) green, the row headers (20 wide) blue, the cells grey with a black
// stripe two pixels wide 50 pixels into the cell area.
class ActionZoomFrame : public SheetZoom {
protected:
    static constexpr int32_t kW = 100;
    static constexpr int32_t kH = 80;
    void SetUp() override
    {
        SheetZoom::SetUp();
        gSheetZoomHooks.headerSize = [](Painter*, int columnHeader) { return columnHeader != 0 ? 10 : 20; };
        source = dib_testing::SolidDib(kW, kH, 0);
        target = dib_testing::SolidDib(kW, kH, 0x1234);
        ASSERT_TRUE(source && target);
        FillRectColorDDB(source.get(), 0, 0, kW, kH, 0x808080, 255);
        FillRectColorDDB(source.get(), 0, 0, 20, 10, 0x0000FF, 255);
        FillRectColorDDB(source.get(), 20, 0, kW - 20, 10, 0x00FF00, 255);
        FillRectColorDDB(source.get(), 0, 10, 20, kH - 10, 0xFF0000, 255);
        FillRectColorDDB(source.get(), 70, 10, 2, kH - 10, 0x000000, 255);
        painter.drawBitmap = source.get();
        painter.screenBitmap = target.get();
        painter.zoomCenterX = 60;  // 40 pixels into the cell area
        painter.zoomCenterY = 50;
        frame.drawing = true;
    }
    // The pixels of the target's row y from x on, as far as `count`.
    std::vector<uint16_t> Row(int32_t y, int32_t x = 0, int32_t count = kW)
    {
        const std::vector<uint16_t> all = dib_testing::Pixels16(target.get());
        return {all.begin() + y * kW + x, all.begin() + y * kW + x + count};
    }
    // The first and last x of the black in the target's row y (-1, -1 for none).
    std::pair<int32_t, int32_t> Black(int32_t y)
    {
        const std::vector<uint16_t> row = Row(y);
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t x = 0; x < kW; ++x) {
            if (row[x] == 0) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return {first, last};
    }
    void ExpectHeadersAsTheSource()
    {
        EXPECT_EQ(Row(5, 0, 20), std::vector<uint16_t>(20, 0xF800)) << "the corner";
        EXPECT_EQ(Row(5, 20, kW - 20), std::vector<uint16_t>(kW - 20, 0x07E0)) << "the column headers";
        EXPECT_EQ(Row(60, 0, 20), std::vector<uint16_t>(20, 0x001F)) << "the row headers";
    }
    void TearDown() override
    {
        source = dib_testing::Dib();  // freed while the engine's heap is up
        target = dib_testing::Dib();
        SheetZoom::TearDown();
    }
    dib_testing::Dib source;
    dib_testing::Dib target;
};

TEST_F(ActionZoomFrame, ZoomingInEnlargesTheCellsAboutTheCentreAndKeepsTheHeaders)
{
    frame.scaleNow = 200;
    ASSERT_EQ(GetImageBufferFrameActionZoom_Painter_SheetEditor(&painter, 0, 0, 0), target.get());
    ExpectHeadersAsTheSource();
    // 10 pixels right of the centre's 60 before, 20 after: twice as wide.
    EXPECT_EQ(Black(50), std::make_pair(80, 83));
    EXPECT_EQ(Black(20), std::make_pair(80, 83));
    EXPECT_EQ(Row(50, 21, 55), std::vector<uint16_t>(55, 0x8410));
}

TEST_F(ActionZoomFrame, ZoomingOutShrinksTheCellsAboutTheCentreOnWhite)
{
    frame.startScale = 200;
    frame.scaleNow = 100;
    ASSERT_EQ(GetImageBufferFrameActionZoom_Painter_SheetEditor(&painter, 0, 0, 0), target.get());
    ExpectHeadersAsTheSource();
    // The cells, 80 x 70, become 40 x 35 at (40, 30): the centre stays at (60, 50).
    EXPECT_EQ(Black(50), std::make_pair(65, 65));
    EXPECT_EQ(Row(50, 20, 20), std::vector<uint16_t>(20, 0xFFFF)) << "left of the shrunk cells";
    EXPECT_EQ(Row(50, 41, 20), std::vector<uint16_t>(20, 0x8410));
    EXPECT_EQ(Row(25, 20, kW - 20), std::vector<uint16_t>(kW - 20, 0xFFFF)) << "above them";
    EXPECT_EQ(Row(70, 20, kW - 20), std::vector<uint16_t>(kW - 20, 0xFFFF)) << "below them";
}

TEST_F(ActionZoomFrame, ACentreInTheFrozenColumnsZoomsFromTheCellAreasEdge)
{
    frame.frozenColumns = true;
    frame.scaleNow = 200;
    ASSERT_EQ(GetImageBufferFrameActionZoom_Painter_SheetEditor(&painter, 0, 0, 0), target.get());
    // From the cell area's left edge the stripe, 50 pixels in, goes to 100: off the screen.
    EXPECT_EQ(Black(50), std::make_pair(-1, -1));
    EXPECT_EQ(Row(50, 20, kW - 20), std::vector<uint16_t>(kW - 20, 0x8410));
}

TEST_F(ActionZoomFrame, NothingIsStretchedWithoutAGestureAFrameOrTwoPictures)
{
    frame.drawing = false;
    EXPECT_EQ(GetImageBufferFrameActionZoom_Painter_SheetEditor(&painter, 0, 0, 0), nullptr) << "no gesture";
    frame.drawing = true;
    painter.screenBitmap = source.get();
    EXPECT_EQ(GetImageBufferFrameActionZoom_Painter_SheetEditor(&painter, 0, 0, 0), nullptr) << "onto itself";
    painter.screenBitmap = target.get();
    painter.drawBitmap = nullptr;
    EXPECT_EQ(GetImageBufferFrameActionZoom_Painter_SheetEditor(&painter, 0, 0, 0), nullptr) << "no picture";
    gSheetZoomHooks.viewBitmap = [](Painter*) { return static_cast<_tBITMAPINFOHEADER*>(nullptr); };
    EXPECT_EQ(GetImageBufferFrameActionZoom_Painter_SheetEditor(&painter, 0, 0, 0), nullptr) << "the view has none";
    painter.drawBitmap = source.get();
    frame.startScale = 0;
    EXPECT_EQ(GetImageBufferFrameActionZoom_Painter_SheetEditor(&painter, 0, 0, 0), nullptr) << "no start scale";
    gSheetZoomHooks = SheetZoomHooks{};
    EXPECT_EQ(GetImageBufferFrameActionZoom_Painter_SheetEditor(&painter, 0, 0, 0), nullptr) << "no frame";
    EXPECT_EQ(dib_testing::Pixels16(target.get()), std::vector<uint16_t>(kW * kH, 0x1234)) << "the screen untouched";
}

}  // namespace
