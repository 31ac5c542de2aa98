// Gestures on the continuous column: drags through a long document held at its ends, key
// steps, region zoom and rotation.
#include <gtest/gtest.h>

#include "painter/document_globals.h"
#include "painter/page_layout.h"
#include "painter/scrolling.h"
#include "painter/zoom.h"
#include "graphics/dib.h"
#include "page_layout_fixture.h"
#include "model/kdw_page.h"
#include "painter/page_cache.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "ebase/tq_units.h"

namespace {

using painter_testing::kPageHeight;
using painter_testing::kPageWidth;

class ColumnGestures : public painter_testing::ColumnTest {
protected:
    // One drag step as the scroll handler makes it: clamped, scrolled, the painters outside
    // dropped and the current page chosen again. The distance it took.
    BPoint Drag(const BPoint& asked)
    {
        const BPoint d = layout.GetAvailScrollOffset(asked);
        layout.CntScroll(d.x, d.y);
        layout.pages.RemovPageScreenOver(layout.GetDrawingScreenRect());
        layout.SetCurrentPageCount();
        return d;
    }
};

// Top to bottom of 200 pages and back: the column stays whole at every step and stops
// exactly at its end gaps.
TEST_F(ColumnGestures, DragThroughTwoHundredPagesStopsAtTheEndGaps)
{
    ShowColumn(200, kLowestZoom, 1);
    painter.curPage = 1;
    const int32_t t = 6;
    EXPECT_EQ(Drag(BPoint(0, -300)), BPoint(0, 0)) << "page 1 already at the top gap";
    int steps = 0;
    while (Drag(BPoint(0, 733)).y != 0) {
        ASSERT_LT(++steps, 1000);
        ExpectColumnSound();
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_EQ(painter.curPage, 200u);
    EXPECT_EQ(layout.pages(200)->screenRect.bottom, 800 - t);
    steps = 0;
    while (Drag(BPoint(0, -517)).y != 0) {
        ASSERT_LT(++steps, 1000);
        ExpectColumnSound();
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_EQ(painter.curPage, 1u);
    EXPECT_EQ(layout.pages(1)->screenRect.top, t);
}

TEST_F(ColumnGestures, ScreenKeyStepsMoveOneScreenUnlessTheEndIsNearer)
{
    ShowColumn(3, 100, 1);
    painter.curPage = 1;
    EXPECT_EQ(layout.GetAvailScrollOffset(kKeyDown, true), BPoint(0, 800));
    EXPECT_EQ(layout.GetAvailScrollOffset(kKeyDown, false), BPoint(0, 40));
    EXPECT_EQ(layout.GetAvailScrollOffset(kKeyUp, true), BPoint(0, 0));
    EXPECT_EQ(layout.GetAvailScrollOffset(kKeyLeft, false), BPoint(0, 0));
    EXPECT_EQ(Drag(BPoint(480, 0)), BPoint(480, 0));
    EXPECT_EQ(layout.GetAvailScrollOffset(kKeyRight, true), BPoint(1000 - 960, 0))
        << "no further than the page's right edge";
    EXPECT_EQ(Drag(BPoint(-2000, 0)), BPoint(-480, 0));
    layout.CntSetpage(3, 1);
    painter.curPage = 3;
    EXPECT_EQ(layout.GetAvailScrollOffset(kKeyDown, true), BPoint(0, 0)) << "the last page rests on the bottom";
    Drag(BPoint(0, -100));
    EXPECT_EQ(layout.GetAvailScrollOffset(kKeyDown, true), BPoint(0, 100));
}

// A region a tenth of the screen wide would ask for 1000 percent.
TEST_F(ColumnGestures, RegionZoomIsHeldAtFourHundredOrTwoHundredInReflow)
{
    struct Case {
        bool reflow;
        int32_t zoom;
    };
    for (const Case c : {Case{false, 400}, Case{true, 200}}) {
        SCOPED_TRACE(c.reflow);
        OpenDocument(4, kPageWidth, kPageHeight);
        painter.zoom = 100;
        EnterColumn();
        layout.CntSetpage(2, 1);
        painter.viewFlags = c.reflow ? (painter.viewFlags | kViewReflow) : (painter.viewFlags & ~kViewReflow);
        layout.CntSetRegionZoom(BRect(200, 300, 248, 380));
        EXPECT_EQ(painter.zoom, c.zoom);
        painter.viewFlags &= ~kViewReflow;
    }
    painter.zoom = 100;
    layout.CntSetRegionZoom(BRect(0, 0, 240, 400));
    EXPECT_EQ(painter.zoom, 200) << "half the screen doubles the zoom";
}

TEST_F(ColumnGestures, RotationKeepsTheFitZoomOrTheUsersZoom)
{
    ShowColumn(4, kLowestZoom, 1);
    const int32_t portraitFit = painter.zoom;
    layout.PLMRotate(90, 1);
    EXPECT_EQ(layout.screenRect, BRect(0, 0, 800, 480));
    const int32_t landscapeFit = layout.docSize.GetMinZoom(&painter, layout.screenRect);
    EXPECT_NE(landscapeFit, portraitFit);
    EXPECT_EQ(painter.zoom, landscapeFit);
    ExpectColumnSound();

    painter.zoom = 150;
    layout.MakeUpTheLayout(BPoint(400, 240), landscapeFit, 150);
    layout.PLMRotate(-90, 1);
    EXPECT_EQ(painter.zoom, 150);
    EXPECT_EQ(layout.screenRect, BRect(0, 0, 480, 800));
    ExpectColumnSound();
}

TEST_F(ColumnGestures, ReflowSwitchAndReadingPosition)
{
    ShowColumn(4, 100, 2);
    painter.curPage = 2;
    const uint16_t before = painter.viewFlags;
    layout.CntSetReflowMode();
    EXPECT_NE(painter.viewFlags & kViewReflow, 0);
    painter.reflowPosRatio = 0.5F;
    ASSERT_TRUE(layout.AdjustReflowPosition());
    const BRect r = layout.pages(2)->screenRect;
    EXPECT_EQ(r.top, -(r.bottom - r.top) / 2) << "half the page above the screen top";
    painter.reflowPosRatio = -1.0F;
    EXPECT_FALSE(layout.AdjustReflowPosition()) << "no position kept";
    layout.CntSetReflowMode();
    EXPECT_EQ(painter.viewFlags, before);
    EXPECT_FALSE(layout.AdjustReflowPosition()) << "outside the reflow view";
}

TEST_F(ColumnGestures, ThumbnailsOfAnotherSizeThanTheLowestZoomAreDropped)
{
    OpenDocument(3, kPageWidth, kPageHeight);
    painter.zoom = static_cast<int16_t>(LowestZoom());
    EnterColumn();
    const int32_t lowest = layout.docSize.GetMinZoom(&painter, layout.screenRect);
    const BSize fit = getPageZoomSize(&painter, lowest, 1);
    const BSize sizes[] = {fit, {fit.width / 2, fit.height / 2}, fit};
    for (uint32_t n = 1; n <= 3; ++n) {
        const BSize s = sizes[n - 1];
        _tBITMAPINFOHEADER* dib = MakeDeviceDIB(s.width, s.height, 16);
        ASSERT_NE(dib, nullptr);
        ASSERT_EQ(AddThumbnailArray(&painter, n, dib, DibBlockSize(dib), static_cast<int16_t>(s.width),
                                    static_cast<int16_t>(s.height)),
                  1);
        TqFree(dib);
    }
    Tqcontext.documentMinZoom = 0;
    layout.AdjustMinZoomAndDeleteThumbnail();
    EXPECT_EQ(Tqcontext.documentMinZoom, lowest);
    EXPECT_NE(CacheEntryOf(&painter, 1)->thumbnail, nullptr);
    EXPECT_EQ(CacheEntryOf(&painter, 2)->thumbnail, nullptr);
    EXPECT_NE(CacheEntryOf(&painter, 3)->thumbnail, nullptr);
}

// A pivot that cannot have its new screen buffer leaves the screen globals exchanged back;
// one that can turns the column's screen. A screen change lays the column out again.
TEST_F(ColumnGestures, PivotAndScreenChanges)
{
    ShowColumn(4, kLowestZoom, 1);
    rt::RefuseHeapPoolRequest(1, true);
    EXPECT_FALSE(layout.CntPivot_Painter(800, 480));
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(gnLCDWidth, 480);
    EXPECT_EQ(gnLCDHeight, 800);
    EXPECT_EQ(layout.screenRect, BRect(0, 0, 480, 800));
    EXPECT_TRUE(layout.CntPivot_Painter(800, 480));
    EXPECT_EQ(gnLCDWidth, 800);
    EXPECT_EQ(layout.screenRect, BRect(0, 0, 800, 480));

    EXPECT_TRUE(layout.CntChangeScreenViewInfo(480, 800, 0));
    EXPECT_EQ(layout.screenRect, BRect(0, 0, 480, 800));
    EXPECT_GE(painter.zoom, getPageZoomScale_Painter(&painter, kFitPage));
    ExpectColumnSound();
    painter.rotation = 0;
    EXPECT_TRUE(layout.CntChangeScreenViewInfo(480, 800, 90));
    EXPECT_EQ(painter.rotation, 90);
    EXPECT_EQ(layout.screenRect, BRect(0, 0, 800, 480));
    painter.rotation = 0;
}

// A tap on the page map brings the tapped place of the current page to the screen centre,
// no further than the page's edges; a tap beside the map does nothing.
TEST_F(ColumnGestures, PageMapTapScrollsToThePlaceTapped)
{
    OpenDocument(3, kPageWidth, kPageHeight);
    painter.zoom = 100;  // 1000 x 1500 pixels
    EnterColumn();
    layout.CntSetpage(1, 1);
    painter.curPage = 1;
    painter.pageMapRect = BRect(10, 10, 110, 160);
    EXPECT_EQ(layout.PLMPageMapScroll(BPoint(300, 300)), BPoint(0, 0));
    EXPECT_EQ(layout.PLMPageMapScroll(BPoint(60, 85)), BPoint(260, 350));
    EXPECT_EQ(layout.pages(1)->screenRect.TopLeft(), BPoint(-260, -350));
    EXPECT_EQ(layout.PLMPageMapScroll(BPoint(109, 159)), BPoint(1000 - 480 - 260, 1500 - 800 - 350))
        << "held at the page's bottom-right";
    ExpectColumnSound();
}

// A drag step draws the strips it exposed at once, so the screen stays complete; its end
// finds nothing left on the screen and posts the frame.
TEST_F(ColumnGestures, DragStepDrawsTheExposedStripsAndItsEndPostsTheFrame)
{
    ShowColumn(6, kLowestZoom, 1);
    painter.curPage = 1;
    static int posted = 0;
    static int started = 0;
    posted = started = 0;
    gContinuousLayoutHooks.checkReloadPage = [](Painter* p, int, const _tagBASEEVENTTYPE*) -> uint8_t {
        return p->page == nullptr ? 1 : 0;
    };
    gContinuousLayoutHooks.reloadCurrentPage = [](Painter* p, int, const _tagBASEEVENTTYPE*) -> void* {
        p->page = KDWNew<KDWPage>();
        return p->page;
    };
    gContinuousLayoutHooks.postFrame = [](const _tagBASEEVENTTYPE*) { ++posted; };
    gContinuousLayoutHooks.startLongProcess = [](const _tagBASEEVENTTYPE*) { return ++started; };
    _tagBASEEVENTTYPE event{};
    ASSERT_EQ(layout.ContinuousRenderPass(&event), 1);
    PageLayoutManager::ScrollStep step;
    step.distance = BPoint(0, 150);
    BPoint offset;
    EXPECT_EQ(layout.PLMRunActionScroll(step, &event, nullptr, &offset), 0);
    EXPECT_EQ(offset, BPoint(0, 150));
    for (int32_t i = 0; i < layout.pages.count(); ++i) {
        const PagePainter* p = layout.pages.GetPagePainter(i);
        EXPECT_TRUE(p->IsDrawComplete(layout.screenRect)) << p->pageNo;
    }
    ExpectColumnSound();
    step.phase = 2;
    uint8_t movedDown = 0x02;
    layout.PLMRunActionScroll(step, &event, &movedDown, &offset);
    EXPECT_EQ(posted, 1) << "nothing left to draw";
    EXPECT_EQ(started, 0);
}

// Pinch steps zoom the column by the zoom step about the screen centre; at the highest zoom a
// pinch-in changes nothing, and the gesture's end still starts the render tasks.
TEST_F(ColumnGestures, PinchStepsAndTheEndAtTheHighestZoom)
{
    OpenDocument(4, kPageWidth, kPageHeight);
    painter.zoom = 100;
    painter.zoomStep = 25;
    EnterColumn();
    layout.CntSetpage(2, 1);
    painter.curPage = 2;
    static int started = 0;
    started = 0;
    gContinuousLayoutHooks.startLongProcess = [](const _tagBASEEVENTTYPE*) { return ++started; };
    _tagBASEEVENTTYPE event{};
    PageLayoutManager::ScaleStep in;
    in.subType = 12;
    layout.PLMRunActionScale(in, &event, nullptr);
    EXPECT_EQ(painter.zoom, 125);
    ExpectColumnSound();
    // A held zoom key's accelerated steps carry their own zoom.
    PageLayoutManager::ScaleStep accelerated = in;
    accelerated.zoom = 160;
    layout.PLMRunActionScale(accelerated, &event, nullptr);
    EXPECT_EQ(painter.zoom, 160);
    accelerated.subType = 13;
    accelerated.zoom = 110;
    layout.PLMRunActionScale(accelerated, &event, nullptr);
    EXPECT_EQ(painter.zoom, 110);
    ExpectColumnSound();
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(&painter, &minimum, &maximum);
    painter.zoom = static_cast<int16_t>(maximum);
    layout.MakeUpTheLayout(BPoint(240, 400), 110, maximum);
    const BRect before = layout.pages(2)->screenRect;
    layout.PLMRunActionScale(in, &event, nullptr);
    EXPECT_EQ(painter.zoom, maximum);
    EXPECT_EQ(layout.pages(2)->screenRect, before) << "nothing changes at the highest zoom";
    EXPECT_EQ(started, 0);
    in.phase = 2;
    layout.PLMRunActionScale(in, &event, nullptr);
    EXPECT_EQ(started, 1) << "the end renders";
}

// A pinch step draws the pages of a plain-text document at the new zoom at once (the whole
// screen counts as exposed); other documents show their old tiles stretched until the end.
TEST_F(ColumnGestures, PinchStepOfATextDocumentDrawsThePagesAtOnce)
{
    constexpr signed char kText = 12;
    constexpr signed char kWord = 3;
    for (const signed char extension : {kText, kWord}) {
        SCOPED_TRACE(static_cast<int>(extension));
        ShowColumn(6, kLowestZoom, 1);
        painter.curPage = 1;
        painter.zoomStep = 25;
        gContinuousLayoutHooks.checkReloadPage = [](Painter* p, int, const _tagBASEEVENTTYPE*) -> uint8_t {
            return p->page == nullptr ? 1 : 0;
        };
        gContinuousLayoutHooks.reloadCurrentPage = [](Painter* p, int, const _tagBASEEVENTTYPE*) -> void* {
            p->page = KDWNew<KDWPage>();
            return p->page;
        };
        gContinuousLayoutHooks.startLongProcess = [](const _tagBASEEVENTTYPE*) { return 1; };
        _tagBASEEVENTTYPE event{};
        ASSERT_EQ(layout.ContinuousRenderPass(&event), 1);
        const signed char before = Tqcontext.config.documentExtension;
        Tqcontext.config.documentExtension = extension;
        const int32_t oldZoom = painter.zoom;
        PageLayoutManager::ScaleStep in;
        in.subType = 12;
        layout.PLMRunActionScale(in, &event, nullptr);
        Tqcontext.config.documentExtension = before;
        ASSERT_GT(painter.zoom, oldZoom);
        ExpectColumnSound();
        for (int32_t i = 0; i < layout.pages.count(); ++i) {
            const PagePainter* p = layout.pages.GetPagePainter(i);
            if (Touches(p->screenRect, layout.screenRect)) {
                EXPECT_EQ(p->bitmaps.zoom, extension == kText ? painter.zoom : oldZoom) << "page " << p->pageNo;
                EXPECT_FALSE(p->bitmaps.IsEmpty()) << "page " << p->pageNo;
            }
        }
        layout.pages.Clear();
    }
}

}  // namespace
