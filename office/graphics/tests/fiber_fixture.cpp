#include "fiber_fixture.h"

#include <gtest/gtest.h>

#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

namespace fiber_testing {

namespace {

constexpr int kWorkFiber = 2;
constexpr int kCounterFiber = 0;
constexpr int kMostTurnsLent = 10000;

}  // namespace

FunctionThread::FunctionThread(FennikThreadAppContext& owner, std::function<void()> body, uint8_t id)
    : FennikThreadImpl(owner, {id, kWorkerStackSize}), body_(std::move(body))
{}

void FunctionThread::Run(FennikThreadAppContext&) { body_(); }

int RunBesideCounter(const std::function<void()>& work, int stopAt, const std::function<void()>& whenStopped)
{
    int turns = 0;
    MakeThread<FunctionThread>(Tqcontext, g_pLongProcessThread, work, kWorkFiber);
    MakeThread<FunctionThread>(
        Tqcontext, g_pGeneralThread,
        [&turns, stopAt] {
            while (B_IsThreadRunning(kWorkFiber) != 0) {
                ++turns;
                if (turns == stopAt) {
                    FennikYieldToMainThread(Tqcontext);
                } else {
                    FennikThreadYield(Tqcontext);
                }
            }
        },
        kCounterFiber);
    Tqcontext.container.manager.RunThread(g_pLongProcessThread.get());
    Tqcontext.container.manager.RunThread(g_pGeneralThread.get());
    for (int lent = 0; lent < kMostTurnsLent && B_IsThreadRunning(kWorkFiber) != 0 && (stopAt == 0 || turns < stopAt);
         ++lent) {
        B_OnTimeoutForThread(0);
    }
    if (stopAt != 0) {
        if (whenStopped) {
            whenStopped();
        }
        if (B_IsThreadRunning(kWorkFiber) != 0) {
            EXPECT_EQ(B_TerminateThread(kWorkFiber, kTqThreadErrTerminate), 1);
        }
    }
    for (int lent = 0; lent < kMostTurnsLent && B_IsThreadRunning(kCounterFiber) != 0; ++lent) {
        B_OnTimeoutForThread(0);
    }
    EXPECT_EQ(B_IsThreadRunning(kCounterFiber), 0) << "the counter ends with the work";
    g_pLongProcessThread.reset();
    g_pGeneralThread.reset();
    return turns;
}

}  // namespace fiber_testing
