// Find and replace over a workbook's sheets through the frame's find (a fake one here that
// counts the hits of each sheet): the order sheets are searched in, the one wrap round the
// workbook, and the results and counts of find, replace and replace all; and the view moved
// to a find hit's cell on a sheet page.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "painter_fixture.h"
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

int FakeFind(Painter*, BString&, BString&, void*, void*, int flags, int, int, SheetFindReplaceEvent*)
{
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
        painter.paintRect = BRect(0, 0, 400, 300);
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
        Tqcontext.documentMinZoom = 50;
        Tqcontext.documentMaxZoom = 400;
    }
    void TearDown() override
    {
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

}  // namespace
