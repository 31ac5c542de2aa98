// The viewer's requests reaching the continuous column through the scripted UI: zoom,
// drags, key scrolls, rotation, pivot and screen size move the column, and the long process
// reads and renders what then shows. A drag in the middle of a render pass stops it before
// page painters move.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/event_loop.h"
#include "ebase/tq_units.h"
#include "engine/gui_events.h"
#include "engine/lifecycle.h"
#include "graphics/dib.h"
#include "engine/results.h"
#include "engine/viewer_api.h"
#include "engine_fixture.h"
#include "model/kdw_page.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/screen_rect.h"
#include "painter/zoom.h"
#include "rt/mem_pool_seams.h"

namespace engine_testing {
namespace {

constexpr uint16_t kZoomTo = 14;
constexpr uint16_t kRegionZoom = 15;
constexpr uint16_t kFitWidthRequest = 16;
constexpr uint16_t kDrag = 27;
constexpr uint16_t kRotateClockwise = 31;
constexpr uint16_t kFlick = 61;
constexpr uint16_t kPivot = 33;
constexpr uint16_t kChangeScreen = 44;
constexpr uint16_t kDisplayMode = 56;

class ColumnRequests : public EngineTest {
protected:
    // A page stream of `pages` pages opened and shown in the column.
    void OpenInTheColumn(int pages)
    {
        ASSERT_EQ(Start(), 1);
        ASSERT_EQ(Open(WritePageStream("column.kdw", pages)), 1);
        RunTimer();
        ASSERT_NE(gpPaint, nullptr);
        FennikWordsRequest mode{};
        mode.requestCode = kDisplayMode;
        mode.value = 1;
        ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&mode), RecordResult), 1);
        RunTimer();
        ASSERT_EQ(Column().displayMode, kContinuousMode);
    }
    static PageLayoutManager& Column() { return *gpPaint->layout; }

    static int Zoom(uint16_t code, uint16_t percent)
    {
        FennikScaleRequest request{};
        request.requestCode = code;
        request.zoomPercent = percent;
        return TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
    }
    // A drag of the view by (x, y) screen pixels, started and ended (`state` 0) or one step.
    static int Drag(int32_t x, int32_t y, uint8_t state = kKeySingleStep)
    {
        FennikScrollRequest request{};
        request.requestCode = kDrag;
        request.x = x;
        request.y = y;
        request.keyState = state;
        return TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
    }

    // The pages the screen shows, each read and with every tile it shows rendered; their
    // numbers.
    static std::vector<int32_t> CompletePagesShown()
    {
        std::vector<int32_t> shown;
        const PageLayoutManager& column = Column();
        for (int32_t i = 0; i < column.pages.count(); ++i) {
            const PagePainter* p = column.pages.GetPagePainter(i);
            if (!Overlaps(p->screenRect, column.screenRect)) {
                continue;
            }
            shown.push_back(p->pageNo);
            EXPECT_NE(p->page, nullptr) << "page " << p->pageNo;
            EXPECT_TRUE(p->IsDrawComplete(column.screenRect)) << "page " << p->pageNo;
        }
        return shown;
    }
};

// Every request that moves the view moves the column (and not the one page), and what it
// then shows is read and rendered.
TEST_F(ColumnRequests, EachViewRequestMovesTheColumnAndRendersWhatShows)
{
    OpenInTheColumn(12);
    struct Case {
        const char* what;
        std::function<int()> send;
        std::function<void()> check;
    };
    const auto CurrentWidth = [] {
        return SizeOf(Column().pages(static_cast<int32_t>(gpPaint->curPage))->screenRect).width;
    };
    int32_t widthBefore = 0;
    int32_t zoomBefore = 0;
    int32_t dragged = 0;
    int32_t topBefore = 0;
    const std::vector<Case> cases = {
        {"zoom to 150 percent",
         [&] {
             widthBefore = CurrentWidth();
             zoomBefore = gpPaint->zoom;
             return Zoom(kZoomTo, 150);
         },
         [&] {
             EXPECT_EQ(gpPaint->zoom, 150);
             EXPECT_NEAR(CurrentWidth(), widthBefore * 150 / zoomBefore, 1) << "the column zoomed with the Painter";
         }},
        {"a region a tenth of the screen wide",
         [] {
             FennikScaleRequest request{};
             request.requestCode = kRegionZoom;
             const int32_t region[] = {100, 200, 132, 248};  // 32 x 48 of 320 x 480
             std::copy(std::begin(region), std::end(region), request.region);
             return TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
         },
         [] { EXPECT_EQ(gpPaint->zoom, 400) << "ten times 150, at most 400"; }},
        {"zoom beyond the highest", [] { return Zoom(kZoomTo, 60000); },
         [] {
             int32_t lowest = 0;
             int32_t highest = 0;
             getMinMaxZoom_Painter(gpPaint, &lowest, &highest);
             EXPECT_EQ(gpPaint->zoom, highest);
         }},
        {"fit width", [] { return Zoom(kFitWidthRequest, 0); },
         [] { EXPECT_EQ(gpPaint->zoom, getPageZoomScale_Painter(gpPaint, kFitWidth)); }},
        {"drag down",
         [&] {
             dragged = static_cast<int32_t>(gpPaint->curPage);
             topBefore = Column().pages(dragged)->screenRect.top;
             return Drag(0, 200);
         },
         [&] {
             ASSERT_NE(Column().pages(dragged), nullptr);
             EXPECT_EQ(Column().pages(dragged)->screenRect.top, topBefore - 200) << "the pages move up by the drag";
         }},
        {"flick",
         [&] {
             dragged = static_cast<int32_t>(gpPaint->curPage);
             topBefore = Column().pages(dragged)->screenRect.top;
             return SendWords(kFlick, {0, -600});
         },
         [&] {
             ASSERT_NE(Column().pages(dragged), nullptr);
             EXPECT_GT(Column().pages(dragged)->screenRect.top, topBefore)
                 << "a flick up the screen (towards the previous page) moves the pages down";
         }},
        {"rotation", [this] { return SendWords(kRotateClockwise, {}); },
         [] {
             EXPECT_EQ(gpPaint->rotation, 90);
             EXPECT_EQ(SizeOf(Column().screenRect).width, 480) << "the column's screen turned";
         }},
        {"new screen size",
         [this] {
             return SendWords(kChangeScreen, {400, 600, 0, 0, 0, 0});
         },
         [] {
             EXPECT_EQ(SizeOf(Column().screenRect).width, 600);
             EXPECT_EQ(SizeOf(Column().screenRect).height, 400);
             const std::vector<Recorded> answers = ResultsOfType(kResultChangeScreenFor44);
             ASSERT_FALSE(answers.empty());
             EXPECT_EQ(answers.back().values[0], 1);
         }},
        {"pivot",
         [&] {
             widthBefore = gpPaint->pageMapImage != nullptr ? DibWidth(gpPaint->pageMapImage) : 0;
             return SendWords(kPivot, {600, 400});
         },
         [&] {
             EXPECT_EQ(SizeOf(Column().screenRect).width, 400);
             EXPECT_EQ(SizeOf(Column().screenRect).height, 600);
             ASSERT_NE(gpPaint->pageMapImage, nullptr);
             EXPECT_NE(DibWidth(gpPaint->pageMapImage), widthBefore) << "the page map made for the new screen";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_results.clear();
        ASSERT_EQ(c.send(), 1);
        RunTimer();
        ASSERT_EQ(Column().displayMode, kContinuousMode);
        c.check();
        EXPECT_FALSE(CompletePagesShown().empty());
        EXPECT_FALSE(ResultsOfType(kResultBitmap).empty()) << "the frame went to the UI";
    }
}

// The fit, 100 percent, reflow and text-only commands switch the view's mode before they
// zoom: each leaves the reflow view, the reflow command enters it, and in text-only mode
// (or for its own command) text-only switches. The pages shown are read again in the new
// mode, the current one centred, and rendered.
TEST_F(ColumnRequests, ZoomCommandsSwitchTheReflowAndTextOnlyViews)
{
    OpenInTheColumn(6);
    constexpr uint16_t kHundred = 18;
    constexpr uint16_t kFitPage = 19;
    constexpr uint16_t kReflow = 20;
    constexpr uint16_t kTextOnly = 29;
    struct Case {
        uint16_t command;
        bool reflow;
        bool textOnly;
    };
    const Case cases[] = {
        {kReflow, true, false},           {kReflow, false, false},   {kReflow, true, false},
        {kFitWidthRequest, false, false}, {kTextOnly, true, true},   {kHundred, false, false},
        {kTextOnly, true, true},          {kTextOnly, false, false}, {kFitPage, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases) + ": request " + std::to_string(c.command));
        g_results.clear();
        ASSERT_EQ(Zoom(c.command, 0), 1);
        RunTimer();
        ASSERT_EQ(Column().displayMode, kContinuousMode);
        EXPECT_EQ((gpPaint->viewFlags & kViewReflow) != 0, c.reflow);
        EXPECT_EQ((gpPaint->viewFlags & kViewTextOnly) != 0, c.textOnly);
        const PagePainter* current = Column().pages(static_cast<int32_t>(gpPaint->curPage));
        ASSERT_NE(current, nullptr);
        ASSERT_NE(current->page, nullptr);
        EXPECT_EQ(current->page->reflowed != 0, c.reflow) << "read again in the new mode";
        if (c.reflow) {
            EXPECT_EQ(SizeOf(current->screenRect).width, SizeOf(Column().screenRect).width)
                << "a reflowed page takes the screen's width";
        }
        const BRect& r = current->screenRect;
        const BRect& screen = Column().screenRect;
        const BRect centred = CoodCalcUtil::GetScreenPosOfScreenCenter(Tqcontext, SizeOf(r), SizeOf(screen));
        if (SizeOf(r).width <= SizeOf(screen).width) {
            EXPECT_EQ(r.left, screen.left + centred.left) << "centred across";
        }
        EXPECT_FALSE(CompletePagesShown().empty());
        EXPECT_FALSE(ResultsOfType(kResultBitmap).empty()) << "the frame went to the UI";
    }
}

// The interface's reflow switch in the column: the pages are read again in the new view
// when the next request renders.
TEST_F(ColumnRequests, TheReflowSwitchReadsThePagesAgainInTheNewView)
{
    OpenInTheColumn(6);
    for (const int expected : {2, 1}) {
        SCOPED_TRACE(expected);
        ASSERT_EQ(B_ChangeReflowMode(), expected);
        ASSERT_EQ(Column().displayMode, kContinuousMode);
        ASSERT_EQ(Drag(0, 1), 1);
        RunTimer();
        const PagePainter* current = Column().pages(static_cast<int32_t>(gpPaint->curPage));
        ASSERT_NE(current, nullptr);
        ASSERT_NE(current->page, nullptr);
        EXPECT_EQ(current->page->reflowed, expected == 2 ? 1 : 0);
        EXPECT_FALSE(CompletePagesShown().empty());
    }
}

// A drag at each yield of the render pass that a zoom started: the pass stops before the
// page painters move (the sanitizer sees no painter used after it was deleted), and the
// drag's own render ends with every tile shown complete.
TEST_F(ColumnRequests, ADragAtEachYieldOfARenderEndsWithCompleteTiles)
{
    OpenInTheColumn(30);
    ASSERT_EQ(Zoom(kZoomTo, 120), 1);
    const int ticks = RunTimer();
    ASSERT_GT(ticks, 1) << "the render pass yields";
    for (int yield = 0; yield < ticks; ++yield) {
        SCOPED_TRACE(yield);
        ASSERT_EQ(Zoom(kZoomTo, yield % 2 == 0 ? 100 : 120), 1);
        RunTimer(yield);
        ASSERT_EQ(Drag(0, yield % 3 == 0 ? -150 : 250), 1);
        RunTimer();
        EXPECT_FALSE(CompletePagesShown().empty());
    }
}

// A pivot asked of the engine directly turns the column at once and hands back the frame of
// the turned screen before anything renders; the pivot event queued behind it renders the
// tiles without making the screen buffer again (the frame handed out stays valid). A screen
// buffer that cannot be had, at any allocation, leaves the old screen and gives no frame;
// nothing turns while the text player reads.
TEST_F(ColumnRequests, APivotAskedDirectlyReturnsTheTurnedFrameAtOnce)
{
    OpenInTheColumn(12);
    const int32_t w0 = gnLCDWidth;
    const int32_t h0 = gnLCDHeight;
    const BRect screenBefore = Column().screenRect;
    int width = h0;
    int height = w0;

    gpPaint->viewFlags |= kViewTextPlayer;
    EXPECT_EQ(TqPivotScreen(1, &width, &height, RecordResult), nullptr);
    EXPECT_EQ(gnLCDWidth, w0) << "nothing turns while the player reads";
    gpPaint->viewFlags &= static_cast<uint16_t>(~kViewTextPlayer);

    // The new screen buffer, the pivot's first allocation, refused: the old screen stays.
    width = h0;
    height = w0;
    rt::RefuseHeapPoolRequest(1);
    EXPECT_EQ(TqPivotScreen(1, &width, &height, RecordResult), nullptr);
    EXPECT_FALSE(rt::HeapPoolRefusalPending());
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(gnLCDWidth, w0);
    EXPECT_EQ(gnLCDHeight, h0);
    EXPECT_EQ(Column().screenRect, screenBefore) << "the column kept its screen";
    RunTimer();
    EXPECT_FALSE(CompletePagesShown().empty());

    width = h0;
    height = w0;
    const void* frame = TqPivotScreen(1, &width, &height, RecordResult);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(width, h0) << "the frame is the turned screen's";
    EXPECT_EQ(height, w0);
    EXPECT_EQ(gnLCDWidth, h0);
    EXPECT_EQ(SizeOf(Column().screenRect).width, h0) << "the column turned at once";
    EXPECT_EQ(frame, DibPixels(gpPaint->screenBitmap)) << "the frame is the screen bitmap's";
    EXPECT_EQ(gpPaint->zoom, getPageZoomScale_Painter(gpPaint, kFitWidth)) << "upright pages fill a landscape's width";
    g_results.clear();
    const _tBITMAPINFOHEADER* buffer = gpPaint->screenBitmap;
    RunTimer();
    EXPECT_EQ(gpPaint->screenBitmap, buffer) << "the follow-up kept the screen buffer";
    EXPECT_FALSE(CompletePagesShown().empty());
    EXPECT_FALSE(ResultsOfType(kResultBitmap).empty());
}

// A zoom keeps how far the screen's top lies into the current page; when the reflow view
// then reads the page again at its new height, the same share of it is at the top. A drag
// after that is not pulled back when the pages it reaches are read.
TEST_F(ColumnRequests, TheReflowViewPutsTheReadingPositionBack)
{
    OpenInTheColumn(6);
    ASSERT_EQ(Drag(0, 300), 1);
    RunTimer();
    ASSERT_EQ(Zoom(kZoomTo, 160), 1);
    RunTimer();
    const float share = gpPaint->reflowPosRatio;
    ASSERT_GT(share, 0.05F) << "the screen's top lies into the page";
    ASSERT_LT(share, 0.95F);
    const auto shareShown = [] {
        const PagePainter* current = Column().pages(static_cast<int32_t>(gpPaint->curPage));
        EXPECT_NE(current, nullptr);
        const BRect r = current != nullptr ? current->screenRect : BRect();
        return std::pair<double, int32_t>(
            static_cast<double>(Column().screenRect.top - r.top) / std::max(1, r.bottom - r.top), r.bottom - r.top);
    };
    const uint32_t page = gpPaint->curPage;
    const int32_t heightBefore = shareShown().second;
    ASSERT_EQ(B_ChangeReflowMode(), 2);
    ASSERT_EQ(Drag(0, 1), 1);
    RunTimer();
    ASSERT_EQ(gpPaint->curPage, page);
    const auto [shown, height] = shareShown();
    ASSERT_NE(height, heightBefore) << "the reflow changed the page's height";
    EXPECT_NEAR(shown, share, 2.0 / height) << "the same share of the page at the top";

    // A drag onto the next page, read only then: it stays where the drag put it.
    const PagePainter* next = Column().pages(static_cast<int32_t>(page) + 1);
    ASSERT_NE(next, nullptr);
    const int32_t distance = next->screenRect.top - Column().screenRect.top + 10;
    ASSERT_EQ(Drag(0, distance), 1);
    RunTimer();
    ASSERT_EQ(gpPaint->curPage, page + 1);
    next = Column().pages(static_cast<int32_t>(page) + 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->screenRect.top, Column().screenRect.top - 10) << "not pulled back";
}

// A new screen size keeps a column at its lowest zoom at the new screen's lowest, and one
// zoomed in at its zoom; the page map is made again for the new screen.
TEST_F(ColumnRequests, ANewScreenSizeKeepsTheLowestZoomOrTheUsersZoom)
{
    OpenInTheColumn(6);
    const auto lowest = [] {
        int32_t minimum = 0;
        int32_t maximum = 0;
        getMinMaxZoom_Painter(gpPaint, &minimum, &maximum);
        return minimum;
    };
    ASSERT_EQ(gpPaint->zoom, lowest());
    ASSERT_NE(gpPaint->pageMapImage, nullptr);
    const int32_t mapBefore = DibWidth(gpPaint->pageMapImage);
    ASSERT_EQ(SendWords(kChangeScreen, {480, 800, 0, 0, 0, 0}), 1);
    RunTimer();
    EXPECT_EQ(gpPaint->zoom, lowest()) << "the new screen's lowest";
    ASSERT_NE(gpPaint->pageMapImage, nullptr);
    EXPECT_EQ(DibWidth(gpPaint->pageMapImage), mapBefore * 480 / 320) << "the page map made for the new screen";
    ASSERT_EQ(Zoom(kZoomTo, 150), 1);
    RunTimer();
    ASSERT_EQ(SendWords(kChangeScreen, {320, 480, 0, 0, 0, 0}), 1);
    RunTimer();
    EXPECT_EQ(gpPaint->zoom, 150);
    EXPECT_FALSE(CompletePagesShown().empty());
}

}  // namespace
}  // namespace engine_testing
