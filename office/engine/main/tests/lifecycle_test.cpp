// Starting and finalizing the engine, and every way a start can fail.
#include <filesystem>

#include "engine/gui_event_builders.h"
#include "engine/event_loop.h"
#include "engine/painter_link.h"
#include "engine_fixture.h"
#include "fonts/fennik_font.h"
#include "fonts/font_seams.h"
#include "images/image_types.h"
#include "porting/host_seams.h"
#include "rt/mem_pool_layout.h"
#include "rt/mem_pool_seams.h"
#include "rt/thread_manager.h"

extern "C" int TqSetGUIEvent(const FennikRequest* request, FennikResultCallback callback);

namespace engine_testing {
namespace {

using LifecycleTest = EngineTest;

int InitCode(const Recorded& result) { return result.values[0]; }

TEST_F(LifecycleTest, StartAnswersOneAndReportsItOnce)
{
    EXPECT_EQ(Start(), 1);
    ASSERT_EQ(g_results.size(), 1u);
    EXPECT_EQ(g_results[0].request, 0u);
    EXPECT_EQ(g_results[0].type, kResultInitComplete);
    EXPECT_EQ(InitCode(g_results[0]), 1);
    EXPECT_EQ(Tqcontext.container.manager.threadsEnabled, 1);
    EXPECT_NE(gpFontManager, nullptr);
}

TEST_F(LifecycleTest, StartRefusals)
{
    struct Case {
        const char* why;
        int width;
        int height;
    } cases[] = {
        {"a 9-pixel-wide screen", 9, 480},
        {"a 9-pixel-high screen", 320, 9},
        {"no screen", 0, 0},
    };
    for (const Case& c : cases) {
        g_results.clear();
        EXPECT_EQ(Start(c.width, c.height), -256) << c.why;
        ASSERT_EQ(g_results.size(), 1u) << c.why;
        EXPECT_EQ(InitCode(g_results[0]), 0) << c.why;
        EXPECT_EQ(gpMemPool, nullptr) << c.why;
    }
}

TEST_F(LifecycleTest, SecondStartIsRefusedAndLeavesTheFirstRunning)
{
    ASSERT_EQ(Start(), 1);
    g_results.clear();
    EXPECT_EQ(Start(), -256);
    ASSERT_EQ(g_results.size(), 1u);
    EXPECT_EQ(InitCode(g_results[0]), 0);
    EXPECT_NE(gpMemPool, nullptr);
    EXPECT_EQ(Tqcontext.container.manager.threadsEnabled, 1);
}

TEST_F(LifecycleTest, RequestsBeforeStartAreRefused)
{
    for (uint16_t code : {2, 5, 12, 46, 49, 50}) {
        EXPECT_EQ(Send(code), -256) << "request " << code;
    }
    EXPECT_TRUE(g_results.empty());
}

TEST_F(LifecycleTest, FontManagerThatCannotStartFreesThePools)
{
    fonts_testing::RefuseFontPoolRequest(1, true);
    EXPECT_EQ(Start(), -256);
    fonts_testing::RefuseFontPoolRequest(0);
    ASSERT_EQ(g_results.size(), 1u);
    EXPECT_EQ(InitCode(g_results[0]), -8);
    EXPECT_EQ(gpMemPool, nullptr);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), 0);
    // Nothing of the failed start stands in the way of the next one.
    g_results.clear();
    EXPECT_EQ(Start(), 1);
}

// Every platform allocation of the start refused in turn: each failure is reported with
// the code of how far the start got, returns every block, and leaves the engine startable.
TEST_F(LifecycleTest, RefusedPlatformBlockAtEachStepOfTheStart)
{
    for (long step = 1;; ++step) {
        g_results.clear();
        porting::RefuseHeapRequest(step);
        const int result = Start();
        const bool refused = !porting::HeapRefusalPending();
        porting::RefuseHeapRequest(0);
        if (!refused) {
            ASSERT_EQ(result, 1) << "step " << step;
            break;
        }
        if (result == 1) {
            // A refusal the start could live with (a font face, a glyph cache page).
            B_Finalize();
            ASSERT_EQ(porting::OutstandingHeapBlocks(), 0) << "step " << step;
            continue;
        }
        ASSERT_EQ(result, -256) << "step " << step;
        ASSERT_EQ(g_results.size(), 1u) << "step " << step;
        EXPECT_TRUE(InitCode(g_results[0]) == -8 || InitCode(g_results[0]) == -9) << "step " << step;
        EXPECT_EQ(gpMemPool, nullptr) << "step " << step;
        EXPECT_EQ(porting::OutstandingHeapBlocks(), 0) << "step " << step;
        ASSERT_LT(step, 10000) << "the start never got through";
    }
}

TEST_F(LifecycleTest, FinalizeReturnsEveryBlockAndTheEngineStartsAgain)
{
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(Open(WriteTestDocument("a.doc", 3)), 1);
    RunTimer();
    ASSERT_NE(gpPaint, nullptr);
    g_results.clear();
    FennikHalvesRequest finalize{};
    finalize.requestCode = kRequestFinalize;
    finalize.halves[0] = 1;  // close the document first
    EXPECT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&finalize), RecordResult), 1);
    EXPECT_EQ(gpMemPool, nullptr);
    EXPECT_EQ(gpPaint, nullptr);
    EXPECT_EQ(gpFontManager, nullptr);
    EXPECT_EQ(Tqcontext.container.manager.threadsEnabled, 0);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), 0);
    EXPECT_EQ(fonts_testing::FontPoolBlocksInUse(), 0);
    ASSERT_EQ(ResultsOfType(kResultCloseDoc).size(), 1u);
    EXPECT_EQ(ResultsOfType(kResultCloseDoc)[0].request, 1u);
    ASSERT_EQ(ResultsOfType(kResultFinalize).size(), 1u);
    EXPECT_FALSE(TimerRunning());
    EXPECT_FALSE(std::filesystem::exists(TqEngineTempDirectory()));
    EXPECT_EQ(Send(2), -256);
    g_results.clear();
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(InitCode(g_results.back()), 1);
}

TEST_F(LifecycleTest, StartInstallsTheMetafilePlayerBehindTheImageApi)
{
    // A placeable WMF of 1000 x 1000 units at 1440 an inch: 67 x 67 pixels, doubled twice.
    const uint8_t wmf[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0,  0, 0, 0, 0, 0xE8, 3, 0xE8, 3, 0xA0, 5, 0, 0, 0, 0, 0, 0, 1,
                           0,    9,    0,    0,    3, 12, 0, 0, 0, 0, 0,    3, 0,    0, 0,    0, 0, 3, 0, 0, 0, 0, 0};
    tagIMG_INFO info{};
    EXPECT_EQ(GetImageInfoPtr(wmf, sizeof wmf, &info), 0) << "no player before the start";
    ASSERT_EQ(Start(), 1);
    ASSERT_NE(GetImageInfoPtr(wmf, sizeof wmf, &info), 0);
    EXPECT_EQ(info.type, kImageWmf);
    EXPECT_EQ(info.width, 268);
    B_Finalize();
    EXPECT_EQ(GetImageInfoPtr(wmf, sizeof wmf, &info), 0) << "the player outlived the engine";
}

// Any request ends a preview first: the document goes and the engine is finalized, so only
// a new start gets through.
TEST_F(LifecycleTest, RequestAfterAPreviewEndsTheEngine)
{
    for (uint16_t code : {11, 46}) {  // a page move, the timer
        ASSERT_EQ(Start(), 1);
        ASSERT_EQ(Open(WriteTestDocument("a.doc", 2)), 1);
        RunTimer();
        ASSERT_NE(gpPaint, nullptr);
        Tqcontext.previewActive = 1;
        EXPECT_EQ(Send(code), -256) << code;
        EXPECT_EQ(Tqcontext.previewActive, 0) << code;
        EXPECT_EQ(gpPaint, nullptr) << code;
        EXPECT_EQ(gpMemPool, nullptr) << code;
        EXPECT_EQ(porting::OutstandingHeapBlocks(), 0) << code;
    }
    EXPECT_EQ(Start(), 1) << "a new start gets through";
}

// A finalize may come in any state of the engine: each ends every fiber, returns every
// platform block and lets the engine start again.
TEST_F(LifecycleTest, FinalizeFromEveryStateReturnsEveryBlock)
{
    struct Case {
        const char* state;
        int timerTicks;  // -1: until the timer stops
        bool search;     // a search left running on the consumer fiber
        uint16_t closeFirst;
    } cases[] = {
        {"started, nothing open", 0, false, 0},   {"mid-open", 3, false, 0},
        {"mid-open, closing first", 3, false, 1}, {"document shown", -1, false, 0},
        {"search on the consumer", -1, true, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Start(), 1) << c.state;
        if (c.timerTicks != 0) {
            ASSERT_EQ(Open(WriteTestDocument("a.doc", 40)), 1) << c.state;
            RunTimer(c.timerTicks > 0 ? c.timerTicks : 1000);
        }
        if (c.search) {
            FennikSearchRequest search{};
            search.requestCode = 45;
            search.text = "word";
            ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&search), RecordResult), 1) << c.state;
            ASSERT_EQ(B_IsThreadRunning(0), 1) << c.state;
        }
        g_results.clear();
        FennikHalvesRequest finalize{};
        finalize.requestCode = kRequestFinalize;
        finalize.halves[0] = c.closeFirst;
        EXPECT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&finalize), RecordResult), 1) << c.state;
        EXPECT_EQ(gpMemPool, nullptr) << c.state;
        EXPECT_EQ(gpPaint, nullptr) << c.state;
        EXPECT_EQ(Tqcontext.container.manager.threadsEnabled, 0) << c.state;
        EXPECT_EQ(porting::OutstandingHeapBlocks(), 0) << c.state;
        EXPECT_EQ(ResultsOfType(kResultFinalize).size(), 1u) << c.state;
        EXPECT_EQ(ResultsOfType(kResultCloseDoc).size(), c.closeFirst) << c.state;
        EXPECT_FALSE(TimerRunning()) << c.state;
        EXPECT_FALSE(std::filesystem::exists(TqEngineTempDirectory())) << c.state;
    }
}

}  // namespace
}  // namespace engine_testing
