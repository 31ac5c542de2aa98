// The viewer's gestures driven as the UI drives them, a timer request every 20 ms, on long
// and turned PDFs in both views: each gesture moves the view as far as it should and then
// the engine comes to rest (the UI timer stops, no more frames).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/action_helper.h"
#include "engine/event_loop.h"
#include "engine/gui_event_builders.h"
#include "engine/gui_events.h"
#include "engine/lifecycle.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine/viewer_api.h"
#include "engine_fixture.h"
#include "judge_pdf.h"
#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/screen_rect.h"
#include "painter/zoom.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_filter.h"
#include "scratch_folder.h"

extern "C" int TqSetGUIEvent(const FennikRequest* request, FennikResultCallback callback);

namespace engine_testing {
namespace {

constexpr uint16_t kZoomIn = 12;
constexpr uint16_t kZoomTo = 14;
constexpr uint16_t kRegionZoom = 15;
constexpr uint16_t kScrollDown = 22;
constexpr uint16_t kDrag = 27;
constexpr uint16_t kFlick = 61;
constexpr uint16_t kDisplayMode = 56;
constexpr int32_t kLineStep = 40;
// A gesture's end leaves the engine at rest within this many ticks.
constexpr int kRestTicks = 3;
constexpr int kManyTicks = 3000;

enum class View { kSinglePage, kContinuous };

struct Document {
    const char* what;
    int pages;
    bool turned;  // every page carries /Rotate 90
};

const Document kDocuments[] = {{"300 pages", 300, false}, {"300 turned pages", 300, true}};

class GestureRest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(RegisterPdfDocumentFilter());
        ASSERT_EQ(Start(320, 480), 1);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        DezizEvavido_Close_Pdf();
    }

    // Made once for the process (cairo, qpdf); the test's own copy in its folder.
    std::string MakePdf(const Document& document)
    {
        const std::string path =
            folder + "/" + std::to_string(document.pages) + (document.turned ? "-turned" : "") + ".pdf";
        if (!std::filesystem::exists(path)) {
            CopyJudgePdf(document.pages, document.turned, path);
        }
        return path;
    }

    // Opened in `view` and, unless `zoom` is 0, zoomed to it; at rest.
    void OpenIn(const Document& document, View view, uint16_t zoom = 0)
    {
        ASSERT_NE(Open(MakePdf(document)), kGuiBusy);
        RunTimer(kManyTicks);
        ASSERT_NE(gpPaint, nullptr);
        ASSERT_EQ(B_GetPageCount(), document.pages);
        // The documents are made once for the program: a plain one handed out for the turned
        // would leave the turned pages untried.
        ASSERT_EQ(DezizEvavido_GetPDFRotated(0), document.turned ? 1 : 0);
        ASSERT_EQ(DezizEvavido_GetPDFRotated(document.pages - 1), document.turned ? 1 : 0);
        if (view == View::kContinuous) {
            FennikWordsRequest mode{};
            mode.requestCode = kDisplayMode;
            mode.value = 1;
            ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&mode), RecordResult), 1);
            RunTimer(kManyTicks);
            ASSERT_EQ(gpPaint->layout->displayMode, kContinuousMode);
        }
        if (zoom != 0) {
            FennikScaleRequest request{};
            request.requestCode = kZoomTo;
            request.zoomPercent = zoom;
            ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult), 1);
            RunTimer(kManyTicks);
            ASSERT_EQ(gpPaint->zoom, zoom);
        }
        ASSERT_FALSE(TimerRunning()) << "at rest before the gesture";
    }

    // How far down the document the screen's top lies, in pixels at the current zoom: the
    // column's first page painter, or the one page's view origin.
    static int64_t Position()
    {
        const PageLayoutManager* column = gpPaint->layout;
        if (column == nullptr || column->displayMode != kContinuousMode) {
            return gpPaint->ptView.y;
        }
        // The pages of the documents are all of one size.
        const PagePainter* first = column->pages.GetPagePainter(0);
        const int64_t pitch = SizeOf(first->screenRect).height + column->GetPageGap(gpPaint->zoom);
        return (first->pageNo - 1) * pitch + column->screenRect.top - first->screenRect.top;
    }

    // One tick of the UI timer: whether the engine posted a frame in it.
    bool Tick()
    {
        const size_t before = ResultsOfType(kResultBitmap).size();
        RunTimer(1);
        return ResultsOfType(kResultBitmap).size() > before;
    }
    // Ticks until the timer stops (at most `limit`): the positions after each and the ticks
    // that posted a frame.
    struct Run {
        std::vector<int64_t> positions;
        std::vector<int> frameTicks;
        int ticks = 0;
    };
    Run RunToRest(int limit = kManyTicks)
    {
        Run run;
        while (TimerRunning() && run.ticks < limit) {
            if (Tick()) {
                run.frameTicks.push_back(run.ticks);
            }
            run.positions.push_back(Position());
            ++run.ticks;
        }
        return run;
    }

    static int Scroll(uint16_t code, uint8_t state)
    {
        FennikScrollRequest request{};
        request.requestCode = code;
        request.keyState = state;
        return TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
    }
    static int Scale(uint16_t code, uint8_t state, const int32_t* region = nullptr)
    {
        FennikScaleRequest request{};
        request.requestCode = code;
        request.keyState = state;
        if (region != nullptr) {
            std::copy(region, region + 4, request.region);
        }
        return TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
    }
};

// A view at a zoom (0: the lowest, where the column shows whole pages and one page fits the
// screen).
struct Shown {
    View view;
    uint16_t zoom;
};
// Where a scroll moves the view: the column at its lowest zoom and both views zoomed in.
const Shown kScrollable[] = {{View::kContinuous, 0}, {View::kContinuous, 200}, {View::kSinglePage, 200}};

std::string Named(const Document& document, View view, uint16_t zoom = 0)
{
    return std::string(document.what) + (view == View::kContinuous ? ", continuous" : ", one page") +
           (zoom != 0 ? " at " + std::to_string(zoom) + "%" : "");
}

// A key press scrolls one line step down and the engine rests within a few ticks; the
// gesture state is gone.
TEST_F(GestureRest, AKeyStepMovesOneStepAndRests)
{
    for (const Document& document : kDocuments) {
        for (const Shown& shown : kScrollable) {
            SCOPED_TRACE(Named(document, shown.view, shown.zoom));
            OpenIn(document, shown.view, shown.zoom);
            const int64_t before = Position();
            ASSERT_EQ(Scroll(kScrollDown, kKeySingleStep), 1);
            const Run run = RunToRest();
            EXPECT_LE(run.ticks, kRestTicks) << "at rest";
            EXPECT_EQ(Position() - before, kLineStep) << "one step";
            EXPECT_EQ(gActionHelper.currentAction, 0);
        }
    }
}

// A flick of (0, 400) slows as the action helper's motion gives (a fifth of its speed lost
// per second, each step the whole pixels of 20 ms) and stops; the last frame comes within
// two ticks of the last move.
TEST_F(GestureRest, AFlickDeceleratesAndStops)
{
    for (const Document& document : kDocuments) {
        for (const Shown& shown : kScrollable) {
            SCOPED_TRACE(Named(document, shown.view, shown.zoom));
            OpenIn(document, shown.view, shown.zoom);
            const int64_t before = Position();
            ASSERT_EQ(SendWords(kFlick, {0, 400}), 1);
            const Run run = RunToRest();
            ASSERT_FALSE(TimerRunning()) << "the flick ended";
            EXPECT_EQ(gActionHelper.currentAction, 0);
            ASSERT_FALSE(run.positions.empty());
            // The moves of each tick: none larger than the one before.
            std::vector<int64_t> moves;
            int lastMove = -1;
            int64_t previous = before;
            for (size_t i = 0; i < run.positions.size(); ++i) {
                moves.push_back(run.positions[i] - previous);
                if (run.positions[i] != previous) {
                    lastMove = static_cast<int>(i);
                }
                previous = run.positions[i];
            }
            ASSERT_GE(lastMove, 0) << "the flick moved the view";
            for (size_t i = 1; i < moves.size(); ++i) {
                EXPECT_LE(moves[i], moves[i - 1] + 1) << "tick " << i;
            }
            // The motion as the helper gives it: after the first 0.3 s, each 20 ms step.
            double v = 400;
            double expected = v * 0.3 - 0.1 * v * 0.09;
            v -= 0.2 * v * 0.3;
            double whole = std::trunc(expected);
            while (v >= 10) {
                const double step = std::trunc(v * 0.02 - 0.1 * v * 0.0004);
                if (step == 0) {
                    break;
                }
                whole += step;
                v -= 0.2 * v * 0.02;
            }
            EXPECT_NEAR(static_cast<double>(Position() - before), whole, 2) << "the distance the motion gives";
            ASSERT_FALSE(run.frameTicks.empty());
            // The step that finds no whole pixel left ends the flick a tick after the last
            // move and starts the render's fiber, which yields to the main fiber as it starts
            // and again on its first turn: the sharp frame comes on the third tick, the last.
            EXPECT_GT(run.frameTicks.back(), lastMove) << "the end draws the view anew";
            EXPECT_LE(run.frameTicks.back(), lastMove + 3) << "no frames after the view came to rest";
        }
    }
}

// A zoom key held for N ticks and let go gives the zoom of the steps made while it was held,
// then rest: in and out, and at the zoom the key aims at, where the steps change nothing.
TEST_F(GestureRest, AHeldZoomKeyStopsWhenLetGo)
{
    constexpr uint16_t kZoomOut = 13;
    struct Case {
        uint16_t key;
        uint16_t from;  // 0: the lowest zoom
        int held;
    };
    const Case cases[] = {{kZoomIn, 0, 1}, {kZoomIn, 0, 10}, {kZoomOut, 400, 10}, {kZoomIn, 400, 3}, {kZoomOut, 0, 3}};
    for (const Document& document : kDocuments) {
        for (const View view : {View::kContinuous, View::kSinglePage}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(Named(document, view, c.from) + (c.key == kZoomIn ? ", in" : ", out") + " held " +
                             std::to_string(c.held));
                OpenIn(document, view, c.from);
                int32_t lowest = 0;
                int32_t highest = 0;
                getMinMaxZoom_Painter(gpPaint, &lowest, &highest);
                // The zoom the steps give, one for the press and one for each tick held.
                int32_t expected = gpPaint->zoom;
                for (int i = 0; i <= c.held; ++i) {
                    const int32_t e =
                        Tqcontext.viewer.zoomStepCount != 0 ? gpPaint->zoomStep : expected * gpPaint->zoomStep / 100;
                    expected = c.key == kZoomIn ? std::min(expected + std::max(e, 1), highest)
                                                : std::max(expected - std::max(e, 1), lowest);
                }
                ASSERT_EQ(Scale(c.key, kKeyActionStart), 1);
                for (int i = 0; i < c.held; ++i) {
                    Tick();
                }
                const int32_t zoomHeld = gpPaint->zoom;
                ASSERT_EQ(Scale(c.key, kKeyActionEnd), 1);
                const Run run = RunToRest();
                EXPECT_LE(run.ticks, kRestTicks) << "at rest";
                EXPECT_EQ(gpPaint->zoom, zoomHeld) << "no step after the key was let go";
                EXPECT_EQ(zoomHeld, expected) << "a step for the press and each tick";
                EXPECT_EQ(gActionHelper.currentAction, 0);
            }
        }
    }
}

// A region zoom fills the screen with the box put in order and cut to the screen: a 48-pixel
// box zooms in, in both views, the same drawn from either corner; a box larger than the screen
// keeps the zoom; one reaching past the screen's corner zooms within the view's limits.
TEST_F(GestureRest, ARegionZoomsToItsBoxCutToTheScreen)
{
    enum class Expect { kIn, kAsTheSmallBox, kUnchanged, kWithinLimits };
    struct Case {
        const char* what;
        int32_t region[4];
        Expect expect;
    };
    const Case cases[] = {
        {"a 48-pixel box", {136, 216, 184, 264}, Expect::kIn},
        {"the same box drawn from its other corner", {184, 264, 136, 216}, Expect::kAsTheSmallBox},
        {"a box larger than the screen", {-1000, -1000, 5000, 5000}, Expect::kUnchanged},
        {"a box past the screen's corner", {300, 460, INT32_MAX, INT32_MAX}, Expect::kWithinLimits},
    };
    for (const Document& document : kDocuments) {
        for (const View view : {View::kContinuous, View::kSinglePage}) {
            int32_t smallBox = 0;
            for (const Case& c : cases) {
                SCOPED_TRACE(Named(document, view) + ", " + c.what);
                OpenIn(document, view);
                const int32_t before = gpPaint->zoom;
                int32_t lowest = 0;
                int32_t highest = 0;
                getMinMaxZoom_Painter(gpPaint, &lowest, &highest);
                ASSERT_EQ(Scale(kRegionZoom, kKeySingleStep, c.region), 1);
                const Run run = RunToRest();
                EXPECT_LE(run.ticks, kRestTicks) << "at rest";
                const int32_t zoom = gpPaint->zoom;
                EXPECT_GE(zoom, lowest);
                EXPECT_LE(zoom, highest);
                switch (c.expect) {
                    case Expect::kIn:
                        EXPECT_GT(zoom, before) << "zoomed in";
                        smallBox = zoom;
                        break;
                    case Expect::kAsTheSmallBox: EXPECT_EQ(zoom, smallBox); break;
                    case Expect::kUnchanged: EXPECT_EQ(zoom, before); break;
                    case Expect::kWithinLimits: break;
                }
            }
        }
    }
}

// At the lowest zoom the column keeps half a page gap of desk above page 1 (6 rows with the
// default page edge), also when a drag or a flick asks to go past the top.
TEST_F(GestureRest, TheColumnKeepsTheDeskAbovePageOne)
{
    constexpr int32_t kDeskRows = 6;
    const auto deskAbove = [] {
        const PageLayoutManager& column = *gpPaint->layout;
        const PagePainter* first = column.pages.GetPagePainter(0);
        EXPECT_EQ(first->pageNo, 1);
        return first->screenRect.top - column.screenRect.top;
    };
    for (const Document& document : kDocuments) {
        SCOPED_TRACE(document.what);
        OpenIn(document, View::kContinuous);
        EXPECT_EQ(deskAbove(), kDeskRows) << "as the column first shows";
        FennikScrollRequest drag{};
        drag.requestCode = kDrag;
        drag.y = -1000;
        ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&drag), RecordResult), 1);
        RunToRest();
        EXPECT_EQ(deskAbove(), kDeskRows) << "after a drag past the top";
        ASSERT_EQ(SendWords(kFlick, {0, -400}), 1);
        const Run run = RunToRest();
        EXPECT_EQ(deskAbove(), kDeskRows) << "after a flick past the top";
        EXPECT_LE(run.ticks, kRestTicks) << "a flick at the top comes to rest";
    }
}

// A scroll step that reaches the engine when no scroll gesture is under way (its end came
// first), or while a search holds the view, moves nothing and leaves no gesture behind.
TEST_F(GestureRest, AStepWithoutItsGestureMovesNothing)
{
    struct Case {
        const char* what;
        int32_t action;
        bool searching;
    };
    const Case cases[] = {
        {"after the end", 0, false}, {"during a zoom", kZoomIn, false}, {"while a search runs", kScrollDown, true}};
    for (const View view : {View::kContinuous, View::kSinglePage}) {
        OpenIn(kDocuments[0], view, 200);
        for (const Case& c : cases) {
            SCOPED_TRACE(Named(kDocuments[0], view) + ", " + c.what);
            const int64_t before = Position();
            gActionHelper.Clear();
            gActionHelper.currentAction = c.action;
            const int32_t searchBefore = g_FennikThreadAtom.searchState;
            if (c.searching) {
                g_FennikThreadAtom.searchState = kSearchUnderWay;
            }
            FennikActionScrollEvent step{};
            step.header = {kEventActionScroll, sizeof step, kScrollDown, 0, RecordResult};
            step.kind = kScrollByKey;
            step.direction = 12;
            step.state = 1;
            RunActionScroll(gpPaint, &step.header);
            g_FennikThreadAtom.searchState = searchBefore;
            EXPECT_EQ(Position(), before) << "nothing moved";
            EXPECT_EQ(gActionHelper.currentAction, c.action == kZoomIn ? kZoomIn : 0);
            gActionHelper.Clear();
            RunToRest();
        }
    }
}

}  // namespace
}  // namespace engine_testing
