// The continuous column: which documents may have it, where its pages stand at the ends,
// jumps (PDF destinations too), centring, the way back to one page, and the current page.
#include <gtest/gtest.h>

#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_layout.h"
#include "painter/zoom.h"
#include "page_layout_fixture.h"
#include "rt/engine_context.h"

namespace {

using painter_testing::ColumnTest;
using painter_testing::kPageHeight;
using painter_testing::kPageWidth;

TEST_F(ColumnTest, DisplayModeRefusals)
{
    struct Case {
        const char* what;
        uint32_t pages;
        signed char type;
        uint8_t printing;
        uint8_t preview;
        uint8_t editor;
        TqDisplayMode asked;
        int result;
    };
    const Case cases[] = {
        {"one page", 1, 3, 0, 0, 0, kContinuousMode, kDisplayModeOnePage},
        {"sheet", 5, 10, 0, 0, 0, kContinuousMode, kDisplayModeUnsupported},
        {"type 17", 5, 17, 0, 0, 0, kContinuousMode, kDisplayModeUnsupported},
        {"printing", 5, 3, 1, 0, 0, kContinuousMode, kDisplayModeUnsupported},
        {"preview", 5, 3, 0, 1, 0, kContinuousMode, kDisplayModeUnsupported},
        {"editor", 5, 3, 0, 0, kWordEditorMode, kContinuousMode, kDisplayModeEditorOpen},
        {"current mode", 5, 3, 0, 0, 0, kSinglePageMode, kDisplayModeUnchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDocument(c.pages, kPageWidth, kPageHeight);
        setDocType(c.type);
        painter.printing = c.printing;
        Tqcontext.previewActive = c.preview;
        painter.editorMode = c.editor;
        EXPECT_EQ(layout.SetDisplayMode(c.asked), c.result);
        EXPECT_EQ(layout.displayMode, kSinglePageMode) << "a refusal changes nothing";
        EXPECT_EQ(layout.pages.count(), 0);
        painter.printing = 0;
        Tqcontext.previewActive = 0;
        painter.editorMode = kViewerMode;
    }
    OpenDocument(5, kPageWidth, kPageHeight);
    EXPECT_EQ(layout.SetDisplayMode(kContinuousMode), kDisplayModeSet);
    EXPECT_EQ(layout.SetDisplayMode(kContinuousMode), kDisplayModeUnchanged);
}

// At the lowest zoom the column keeps half a gap above page 1 and below the last page; at
// any other zoom, and in the reflow view, none.
TEST_F(ColumnTest, EndGapsOnlyAtTheLowestZoom)
{
    struct Case {
        const char* what;
        int zoomAboveLowest;
        bool reflow;
        int32_t gap;
    };
    const Case cases[] = {
        {"lowest zoom", 0, false, 6},
        {"above it", 10, false, 0},
        {"reflow", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDocument(9, kPageWidth, kPageHeight);
        painter.zoom = static_cast<int16_t>(LowestZoom() + c.zoomAboveLowest);
        EnterColumn();
        painter.viewFlags = c.reflow ? (painter.viewFlags | kViewReflow) : (painter.viewFlags & ~kViewReflow);
        layout.CntSetpage(1, 1);
        EXPECT_EQ(layout.pages(1)->screenRect.top, c.gap);
        ExpectColumnSound();
        layout.CntSetpage(9, 1);
        const BRect last = layout.pages(9)->screenRect;
        if (c.reflow) {
            EXPECT_EQ(last.top, 0) << "a reflowed last page starts at the top";
        } else {
            EXPECT_EQ(last.bottom, 800 - c.gap) << "a jump to the last page rests it on the bottom";
        }
        ExpectColumnSound();
        painter.viewFlags &= ~kViewReflow;
    }
}

TEST_F(ColumnTest, JumpPutsThePageAtTheTopGapAndFillsTheScreen)
{
    OpenDocument(50, kPageWidth, kPageHeight);
    painter.zoom = static_cast<int16_t>(LowestZoom());
    EnterColumn();
    for (int32_t page : {2, 17, 49, 3}) {
        SCOPED_TRACE(page);
        layout.PLMSetpage(page, BPoint(0, 0), static_cast<int32_t>(painter.curPage));
        EXPECT_EQ(layout.pages(page)->screenRect.top, 6);
        EXPECT_EQ(painter.curPage, static_cast<uint32_t>(page));
        ExpectColumnSound();
    }
}

TEST_F(ColumnTest, PdfDestinationsPlaceTheirLineAtTheTop)
{
    OpenDocument(5, kPageWidth, kPageHeight);
    painter.zoom = 100;
    EnterColumn();
    setDocType(12);
    static double heights[5] = {792, 792, 792, 0, 792};
    static int rotated[5] = {0, 0, 0, 0, 1};
    gContinuousLayoutHooks.pdfPageHeight = [](int i) { return i >= 0 && i < 5 ? heights[i] : 0.0; };
    gContinuousLayoutHooks.pdfPageRotated = [](int i) { return i >= 0 && i < 5 ? rotated[i] : 0; };
    const int32_t h = PageSize(3).height;
    struct Case {
        const char* what;
        int32_t page;
        BPoint destination;
        int32_t top;
    };
    const Case cases[] = {
        {"top line", 3, {3, 792}, 0},
        {"middle line", 3, {3, 396}, -h / 2},
        {"bottom line", 3, {3, 0}, -h},
        // Faulty destinations are ignored: the page goes where a plain jump puts it.
        {"empty crop box", 4, {4, 300}, 0},
        {"above the page", 3, {3, 900}, 0},
        {"below the page", 3, {3, -5}, 0},
        {"no such page", 3, {9, 100}, 0},
        {"rotated page: from its top", 5, {5, 198}, -h / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layout.CntSetpage(c.page, 1, c.destination);
        EXPECT_EQ(layout.pages(c.page)->screenRect.top, c.top);
    }
    gContinuousLayoutHooks = ContinuousLayoutHooks{};
}

// Before any page size is known there is no lowest zoom: the plain gap serves.
TEST_F(ColumnTest, GapWithoutAPageSizeIsThePlainGap)
{
    painter.zoom = 100;
    EXPECT_EQ(layout.docSize.GetMinZoom(&painter, layout.screenRect), 0);
    EXPECT_EQ(layout.GetPageGap(100), 12);
    OpenDocument(3, kPageWidth, kPageHeight);
    const int32_t lowest = layout.docSize.GetMinZoom(&painter, layout.screenRect);
    EXPECT_EQ(layout.GetPageGap(lowest), 12);
    EXPECT_EQ(layout.GetPageGap(2 * lowest), 24);
    EXPECT_EQ(DefaultPageGap(0), 8);
    EXPECT_EQ(DefaultPageGap(2), 8);
    EXPECT_EQ(DefaultPageGap(4), 12);
}

// Pages narrower than the screen are centred on the page they follow; wider ones never
// show space on both sides.
TEST_F(ColumnTest, PagesOfDifferentWidthsCentreOnTheirNeighbour)
{
    OpenDocument(4, kPageWidth, kPageHeight);
    SetPageSize(2, kPageWidth / 2, kPageHeight / 4);
    painter.zoom = static_cast<int16_t>(LowestZoom());
    EnterColumn();
    layout.CntSetpage(1, 1);
    const BRect first = layout.pages(1)->screenRect;
    const BRect second = layout.pages(2)->screenRect;
    EXPECT_EQ(second.left, first.left + ((first.right - first.left) - (second.right - second.left)) / 2);
    ExpectColumnSound();

    painter.zoom = 300;
    layout.CntSetpage(1, 1);
    for (int32_t i = 0; i < layout.pages.count(); ++i) {
        const BRect r = layout.pages.GetPagePainter(i)->screenRect;
        if (r.right - r.left >= 480) {
            EXPECT_TRUE(r.left == 0 || r.right == 480) << "page " << layout.pages.GetPagePainter(i)->pageNo;
        }
    }
}

TEST_F(ColumnTest, BackToOnePageKeepsTheScrollOrCentres)
{
    OpenDocument(4, kPageWidth, kPageHeight);
    painter.zoom = 150;  // wider and taller than the screen
    EnterColumn();
    layout.CntSetpage(2, 1);
    layout.pages.MoveAllPageScreenOffset(BPoint(-100, -300), layout.GetDrawingScreenRect());
    const BRect before = layout.pages(2)->screenRect;
    painter.curPage = 2;
    EXPECT_EQ(layout.SetDisplayMode(kSinglePageMode), kDisplayModeSet);
    EXPECT_EQ(layout.pages.count(), 0);
    EXPECT_EQ(painter.ptView, BPoint(-before.left, -before.top));

    painter.zoom = static_cast<int16_t>(LowestZoom());
    EnterColumn();
    EXPECT_EQ(layout.SetDisplayMode(kSinglePageMode), kDisplayModeSet);
    EXPECT_EQ(painter.ptView, BPoint(0, 0)) << "a page smaller than the screen is centred";
}

TEST_F(ColumnTest, CurrentPageIsTheOneShowingMost)
{
    ShowColumn(6, 100, 2);
    painter.curPage = 2;
    const int32_t h = PageSize(2).height;
    layout.pages.MoveAllPageScreenOffset(BPoint(0, -(h - 300)), layout.GetDrawingScreenRect());
    layout.MakeUpTheLayout(BPoint(240, 400), 100, 100);
    EXPECT_TRUE(layout.SetCurrentPageCount()) << "page 3 shows 500 of its pixels, page 2 300";
    EXPECT_EQ(painter.curPage, 3u);
    EXPECT_FALSE(layout.SetCurrentPageCount());
}

TEST_F(ColumnTest, PdfAndSheetColumnsReachAScreenBeyondTheView)
{
    EXPECT_EQ(layout.GetDrawingScreenRect(), BRect(0, 0, 480, 800));
    setDocType(12);
    EXPECT_EQ(layout.GetDrawingScreenRect(), BRect(-480, -800, 960, 1600));
    painter.viewFlags |= kViewReflow;
    EXPECT_EQ(layout.GetDrawingScreenRect(), BRect(-480, -1600, 960, 2400));
    setDocType(10);
    EXPECT_EQ(layout.GetDrawingScreenRect(), BRect(0, 0, 480, 800)) << "sheets widen it outside reflow only";
    painter.viewFlags &= ~kViewReflow;
    EXPECT_EQ(layout.GetDrawingScreenRect(), BRect(-480, -800, 960, 1600));
}

// A reflow that makes a page taller keeps what the screen shows: a page reaching above the
// screen grows upward with the pages before it, one below the top grows downward.
TEST_F(ColumnTest, ReflowedPageGrowsWithoutMovingTheScreen)
{
    ShowColumn(3, 100, 2);
    painter.viewFlags |= kViewReflow;
    struct Place {
        int32_t page;
        BRect rect;
    };
    const Place column[] = {{1, {0, -1000, 480, -400}}, {2, {0, -300, 480, 300}}, {3, {0, 310, 480, 910}}};
    layout.pages.Clear();
    for (const Place& p : column) {
        auto* painterOfPage = new PagePainter(p.page);
        painterOfPage->screenRect = p.rect;
        ASSERT_TRUE(layout.pages.Insert(painterOfPage));
    }
    layout.pages.ChangePageSizeForFixedMode(kContinuousMode, 100, layout.screenRect, {480, 1100}, 2);
    EXPECT_EQ(layout.pages(2)->screenRect, BRect(0, -800, 480, 300));
    EXPECT_EQ(layout.pages(1)->screenRect, BRect(0, -1500, 480, -900));
    EXPECT_EQ(layout.pages(3)->screenRect, BRect(0, 310, 480, 910));
    layout.pages.ChangePageSizeForFixedMode(kContinuousMode, 100, layout.screenRect, {480, 1000}, 3);
    EXPECT_EQ(layout.pages(3)->screenRect, BRect(0, 310, 480, 1310));
    layout.pages.ChangePageSizeForFixedMode(kContinuousMode, 100, layout.screenRect, {480, 100}, 2);
    EXPECT_EQ(layout.pages(2)->screenRect, BRect(0, 200, 480, 300)) << "shrinking upward too";
    layout.pages.MoveAllPageScreenOffset(BPoint(0, -5000), layout.screenRect);
    layout.pages.ChangePageSizeForFixedMode(kContinuousMode, 100, layout.screenRect, {480, 100}, 2);
    EXPECT_EQ(layout.pages(1)->screenRect.top, 0) << "a column scrolled past its pages comes back";
    painter.viewFlags &= ~kViewReflow;
}

}  // namespace
