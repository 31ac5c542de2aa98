// A fill runs on an engine fiber as one atomic operation: no yield point inside it may
// switch fibers.
#include <gtest/gtest.h>

#include <functional>

#include "dib_fixture.h"
#include "fiber_fixture.h"
#include "graphics/dib.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_layout.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool_seams.h"
#include "rt/thread.h"
#include "rt/thread_manager.h"
#include "tq_dc_context_fixture.h"

namespace {

int gYieldSeenInside = -1;

using FillOnAFiber = dc_testing::DCContext;

TEST_F(FillOnAFiber, YieldsAreOffForTheWholeFillAndBackAfterIt)
{
    // The gradient table is the fill's first engine allocation: refused, it reports through
    // the terminate hook, which looks at the running fiber from inside the fill.
    gFennikEngineHooks.painterSuppressesTerminate = [] {
        FennikThreadImpl* current = FennikCurrentThread();
        gYieldSeenInside = current != nullptr ? current->yieldEnabled : -2;
        return 1;
    };
    Bind(20, 20);
    brush.createGradientBrush(1, 1, 0x000000, 0xFFFFFF, nullptr, nullptr);
    int before = -1;
    int after = -1;
    bool ran = false;
    FennikThread* thread = MakeThread<fiber_testing::FunctionThread>(Tqcontext, g_pLongProcessThread, [&] {
        before = FennikCurrentThread()->yieldEnabled;
        AddRect(0, 0, 20, 20);
        rt::RefuseHeapPoolRequest(1);
        Fill(0, 0, 20, 20);
        rt::RefuseHeapPoolRequest(0);
        after = FennikCurrentThread()->yieldEnabled;
        ran = true;
    });
    ASSERT_NE(thread, nullptr);
    Tqcontext.container.manager.RunThread(thread);
    B_OnTimeoutForThread(0);
    ASSERT_TRUE(ran);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(gYieldSeenInside, 0);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Painted(), 0) << "the refused table paints nothing";
    g_pLongProcessThread.reset();
}

// A picture stretched by stretchBltYield on an engine fiber lets the other fibers run at
// every span: a second fiber counts its turns, and hands the main fiber the chance to stop
// the stretch after a given turn. Stopped at any of them, it leaves source copy, an empty
// rasterizer and none of its memory behind.
class StretchOnAFiber : public dc_testing::DCContext {
protected:
    static constexpr int kRows = 48;

    // Runs the stretch beside the counter until the stretch ends, or until the counter's
    // turn `stopAt` (0: never), when the stretch is terminated.
    void Run(int stopAt)
    {
        result = -1;
        turns = fiber_testing::RunBesideCounter(
            [this] {
                result = dc->stretchBltYield(0, 0, 64, kRows, picture.get(), 0, 0, 4000, 3000, kNoTransparentColor,
                                             0x00660046, nullptr);
            },
            stopAt,
            [this, stopAt] {
                EXPECT_EQ(B_IsThreadRunning(2), 1) << "still stretching at turn " << stopAt;
                EXPECT_NE(dc->pixelFormat->trop().code, 0x00CC0020u) << "inside the call";
            });
    }

    dib_testing::Dib picture;
    int result = -1;
    int turns = 0;
};

TEST_F(StretchOnAFiber, YieldsPerSpanAndUnwindsCleanlyWhenStopped)
{
    picture = dib_testing::MakeDib(4000, 3000, 1, 21);
    ASSERT_TRUE(picture);
    const int32_t usedBefore = gpMemPool->used;
    Bind(64, kRows);
    Run(0);
    EXPECT_EQ(result, 1);
    EXPECT_GE(turns, kRows) << "a turn for every row's span";
    EXPECT_LE(turns, kRows + 2);
    const int painted = Painted();
    EXPECT_GT(painted, 64 * kRows / 4);

    for (int stopAt : {1, 2, kRows / 2, kRows - 1}) {
        SCOPED_TRACE(stopAt);
        Bind(64, kRows);
        Run(stopAt);
        EXPECT_EQ(result, -1) << "the call never returned";
        EXPECT_EQ(dc->pixelFormat->trop().code, 0x00CC0020u);
        EXPECT_FALSE(dc->rasterizer.rewind_scanlines()) << "the rasterizer is reset";
        EXPECT_EQ(gpMemPool->used, usedBefore);
        EXPECT_LT(Painted(), painted);
    }
}

}  // namespace
