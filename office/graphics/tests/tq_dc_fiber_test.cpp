// A fill runs on an engine fiber as one atomic operation: no yield point inside it may
// switch fibers.
#include <gtest/gtest.h>

#include <functional>

#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool_seams.h"
#include "rt/thread.h"
#include "rt/thread_manager.h"
#include "tq_dc_context_fixture.h"

namespace {

class FillThread : public FennikThreadImpl {
public:
    FillThread(FennikThreadAppContext& owner, std::function<void()> body)
        : FennikThreadImpl(owner, {2, kWorkerStackSize}), script(std::move(body))
    {}
    void Run(FennikThreadAppContext&) override { script(); }
    std::function<void()> script;
};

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
    FennikThread* thread = MakeThread<FillThread>(Tqcontext, g_pLongProcessThread, [&] {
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

}  // namespace
