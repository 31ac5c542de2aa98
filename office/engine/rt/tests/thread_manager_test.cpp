// The scheduler on the virtual tick: turns, time lent by the main fiber, waiting and
// waking, atomic sections, calls posted to the main fiber, stopping threads.
#include <gtest/gtest.h>

#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/thread_manager.h"
#include "rt_fixture.h"

namespace {

using namespace rt_testing;

using Scheduler = EngineRuntime;
FennikThreadManager& Manager() { return Tqcontext.container.manager; }

TEST_F(Scheduler, YieldingAloneReturnsWithoutSwitching)
{
    FennikThreadImpl* main = Manager().mainThread;
    Manager().YieldThread_NoTimer(nullptr);
    EXPECT_EQ(Manager().currentThread, main);
    B_OnTimeoutForThread(50);
    EXPECT_EQ(g_tick, 1000u);
}

TEST_F(Scheduler, AStartedThreadRunsAtTheMainFibersNextYield)
{
    StartScript(g_pLongProcessThread, [] { Log("run"); });
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(B_IsThreadRunning(2), 1);
    B_OnTimeoutForThread(20);
    EXPECT_EQ(g_log, std::vector<std::string>{"run"});
    EXPECT_EQ(B_IsThreadRunning(2), 0) << "it ended and went to the finished list";
}

TEST_F(Scheduler, EveryReadyThreadGetsATurnInStartingOrder)
{
    for (auto* slot : {&g_pGeneralThread, &g_pCacheThread, &g_pLongProcessThread}) {
        std::string name = slot == &g_pGeneralThread ? "a" : slot == &g_pCacheThread ? "b" : "c";
        StartScript(*slot, [name] {
            for (int turn = 1; turn <= 2; ++turn) {
                Log(name + std::to_string(turn));
                FennikThreadYield(Tqcontext);
            }
        });
    }
    B_OnTimeoutForThread(1000);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a1", "b1", "c1", "a2", "b2", "c2"}));
}

// How long the main fiber lends its time: until the budget has passed (tested after each
// turn), early when a fiber asks for the main fiber, at once when no fiber is ready.
TEST_F(Scheduler, TheMainFiberLendsTimeUntilItsBudgetEnds)
{
    struct Case {
        const char* why;
        int budget;
        int askForMainOnTurn;  // 0: never
        int turnsAvailable;
        int expectedTurns;
    } cases[] = {
        {"a turn of 10 ms each: 50 ms have passed only after the sixth", 50, 0, 100, 6},
        {"the budget of one timer tick", 20, 0, 100, 3},
        {"a fiber asking for the main fiber ends the slice", 250, 2, 100, 2},
        {"the only fiber ends on its fourth turn", 250, 0, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int turns = 0;
        StartScript(g_pLongProcessThread, [&turns, c] {
            while (turns < c.turnsAvailable) {
                ++turns;
                Advance(10);
                if (turns == c.askForMainOnTurn) {
                    FennikYieldToMainThread(Tqcontext);
                } else if (turns < c.turnsAvailable) {
                    FennikThreadYield(Tqcontext);
                }
            }
        });
        B_OnTimeoutForThread(c.budget);
        EXPECT_EQ(turns, c.expectedTurns);
        B_TerminateThread(2, kTqThreadErrCancel);
    }
}

TEST_F(Scheduler, YieldPointsAreInertInsideAnAtomicSection)
{
    StartScript(g_pLongProcessThread, [] {
        {
            FennikAtomicOperation outer(Tqcontext);
            {
                FennikAtomicOperation inner(Tqcontext);
                FennikThreadYield(Tqcontext);
                Log("inner");
            }
            FennikThreadYield(Tqcontext);
            FennikYieldToMainThread(Tqcontext);
            Log("outer");
        }
        FennikThreadYield(Tqcontext);
        Log("after");
    });
    StartScript(g_pGeneralThread, [] { Log("other"); });
    B_OnTimeoutForThread(0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"inner", "outer", "other", "after"}));
}

TEST_F(Scheduler, AWokenThreadRunsAfterEveryOtherReadyThread)
{
    StartScript(g_pLongProcessThread, [] {
        Log("waits");
        ScriptOf(g_pLongProcessThread)->event.Wait();
        Log("woken");
    });
    StartScript(g_pGeneralThread, [] {
        Log("signals");
        GlobalResumeThread<ScriptThread>(Tqcontext, g_pLongProcessThread);
        Log("goes on");
        FennikThreadYield(Tqcontext);
        Log("second turn");
    });
    B_OnTimeoutForThread(0);
    B_OnTimeoutForThread(0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"waits", "signals", "goes on", "woken", "second turn"}));
}

TEST_F(Scheduler, ASignalWithNoWaiterIsNotKept)
{
    FennikEvent event;
    event.Signal();
    EXPECT_EQ(event.signalled, 0);
    event.manualReset = 1;
    event.Signal();
    EXPECT_EQ(event.signalled, 1);
    StartScript(g_pGeneralThread, [&event] {
        event.Wait();
        Log("passed");
    });
    B_OnTimeoutForThread(0);
    EXPECT_EQ(g_log, std::vector<std::string>{"passed"});
    EXPECT_EQ(event.signalled, 1) << "a manual-reset event stays signalled";
}

class LoggingCallBack : public CTerminateCallBack {
public:
    void TerminateCallBack() override { Log("completion callback"); }
};

TEST_F(Scheduler, TerminatingAWaitingThreadWakesAndUnwindsIt)
{
    StartScript(g_pLongProcessThread, [] {
        FennikCurrentThread()->completionCallback = new LoggingCallBack;
        LogOnExit unwound{"unwound"};
        ScriptOf(g_pLongProcessThread)->event.Wait();
        Log("never here");
    });
    B_OnTimeoutForThread(0);
    ScriptThread* thread = ScriptOf(g_pLongProcessThread);
    ASSERT_NE(thread->event.waitList, nullptr);
    EXPECT_EQ(B_TerminateThread(2, kTqThreadErrCancel), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"unwound", "completion callback"}));
    EXPECT_EQ(g_pLongProcessThread.get(), nullptr);
    EXPECT_EQ(Manager().currentThread, Manager().mainThread);
    EXPECT_EQ(Manager().mainThread->next, Manager().mainThread);
}

// While the Painter holds stops off (it prints), a small allocation that fails gives null:
// so does a completion callback that cannot be had, with nothing thrown off the fiber.
TEST_F(Scheduler, ACallbackThatCannotBeHadIsNull)
{
    gFennikEngineHooks.painterSuppressesTerminate = [] { return 1; };
    std::vector<void*> held{TqMalloc(16)};
    gpMemPool->budget = gpMemPool->used;
    for (int piece : {1024, 16}) {
        while (void* memory = TqMalloc(piece)) {
            held.push_back(memory);
        }
    }
    StartScript(g_pLongProcessThread, [] {
        CTerminateCallBack* callback = new LoggingCallBack;
        Log(callback == nullptr ? "no callback" : "a callback");
        FennikCurrentThread()->completionCallback = callback;
    });
    B_OnTimeoutForThread(0);
    EXPECT_EQ(g_log, std::vector<std::string>{"no callback"});
    EXPECT_EQ(B_IsThreadRunning(2), 0);
    for (void* memory : held) {
        TqFree(memory);
    }
}

// A completion callback that runs out of memory ends the same way as the work before it:
// the stop ends the callback, and the thread still finishes.
class StoppingCallBack : public CTerminateCallBack {
public:
    void TerminateCallBack() override
    {
        LogOnExit left{"callback left"};
        TqTerminate();
        Log("never");
    }
};

TEST_F(Scheduler, AStopInsideTheCompletionCallbackEndsTheThread)
{
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "the thread was stopped" : "the thread ended by itself");
        g_log.clear();
        StartScript(g_pLongProcessThread, [] {
            FennikCurrentThread()->completionCallback = new StoppingCallBack;
            ScriptOf(g_pLongProcessThread)->event.Wait();
        });
        B_OnTimeoutForThread(0);
        if (stopped) {
            EXPECT_EQ(B_TerminateThread(2, kTqThreadErrCancel), 1);
        } else {
            GlobalResumeThread<ScriptThread>(Tqcontext, g_pLongProcessThread);
            B_OnTimeoutForThread(0);
            EXPECT_EQ(B_IsThreadRunning(2), 0);
        }
        EXPECT_EQ(g_log, std::vector<std::string>{"callback left"});
        EXPECT_EQ(Tqcontext.fatalErrorPending, 1);
        EXPECT_EQ(Manager().currentThread, Manager().mainThread);
        g_pLongProcessThread.reset();
        EXPECT_EQ(gpMemPool->heapRing, nullptr) << "the callback was freed";
    }
}

// Yields on the way out of a stopped thread stay inert, atomic sections left or not: the
// thread that stopped it goes on only once it has unwound.
struct YieldOnExit {
    ~YieldOnExit()
    {
        FennikThreadYield(Tqcontext);
        FennikYieldToMainThread(Tqcontext);
        Log("unwound past the yields");
    }
};

TEST_F(Scheduler, AStoppedThreadUnwindsWithoutYielding)
{
    for (bool atomic : {false, true}) {
        SCOPED_TRACE(atomic ? "it waits inside an atomic section" : "it waits");
        g_log.clear();
        StartScript(g_pLongProcessThread, [atomic] {
            YieldOnExit exit;
            if (atomic) {
                FennikAtomicOperation section(Tqcontext);
                ScriptOf(g_pLongProcessThread)->event.Wait();
            } else {
                ScriptOf(g_pLongProcessThread)->event.Wait();
            }
        });
        StartScript(g_pGeneralThread, [] {
            for (int turn = 0; turn < 5; ++turn) {
                Log("other turn");
                FennikThreadYield(Tqcontext);
            }
        });
        B_OnTimeoutForThread(0);
        g_log.clear();
        EXPECT_EQ(B_TerminateThread(2, kTqThreadErrTerminate), 1);
        EXPECT_EQ(g_log, std::vector<std::string>{"unwound past the yields"});
        B_TerminateThread(0, kTqThreadErrCancel);
    }
}

TEST_F(Scheduler, TerminatingByIdAnswersWhetherAThreadWasStopped)
{
    EXPECT_EQ(B_TerminateThread(0, 0), 0) << "an empty slot";
    EXPECT_EQ(B_TerminateThread(3, 0), 0) << "no such id";
    EXPECT_EQ(B_IsThreadRunning(7), 0);
    StartScript(g_pCacheThread, [] {});
    B_OnTimeoutForThread(0);
    EXPECT_EQ(B_TerminateThread(1, 0), 0) << "a finished thread";
    EXPECT_EQ(g_pCacheThread.get(), nullptr) << "the slot is emptied all the same";
    MakeThread<ScriptThread>(Tqcontext, g_pCacheThread, [] { Log("never started"); });
    EXPECT_EQ(B_TerminateThread(1, 0), 0) << "a thread never started has nothing to unwind";
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Scheduler, ANewThreadInASlotStopsTheOldOne)
{
    StartScript(g_pCacheThread, [] {
        FennikPMTTry(
            Tqcontext,
            [] {
                for (;;) {
                    Advance(1);
                    FennikThreadYield(Tqcontext);
                }
            },
            [](FennikPMTTryHelper& frame) {
                Log("stopped with type " + std::to_string(frame.errorType));
                ReThrowTqThreadError(Tqcontext, frame.errorType);
            });
    });
    B_OnTimeoutForThread(0);
    StartScript(g_pCacheThread, [] { Log("replacement"); });
    EXPECT_EQ(g_log, std::vector<std::string>{"stopped with type 0"});
    B_OnTimeoutForThread(0);
    EXPECT_EQ(g_log.back(), "replacement");
}

TEST_F(Scheduler, MakingAThreadFailsWhenItsObjectCannotBeHad)
{
    std::vector<void*> filler;
    for (int piece : {512, 16}) {
        while (void* memory = TqThreadMalloc(piece)) {
            filler.push_back(memory);
        }
    }
    EXPECT_EQ(MakeThread<ScriptThread>(Tqcontext, g_pGeneralThread, [] {}), nullptr);
    EXPECT_EQ(g_pGeneralThread.get(), nullptr);
    for (void* piece : filler) {
        TqThreadFree(piece);
    }
}

TEST_F(Scheduler, MakingAThreadFailsWhenItsStackCannotBeMapped)
{
    size_t beyondTheAddressSpace = size_t{1} << 50;
    EXPECT_EQ(MakeThread<ScriptThread>(
                  Tqcontext, g_pLongProcessThread, [] {}, 2, beyondTheAddressSpace),
              nullptr);
    EXPECT_EQ(g_pLongProcessThread.get(), nullptr) << "a thread without a stack never runs";
}

void RecordWhereCalled(void* argument)
{
    Log(std::string(static_cast<const char*>(argument)) + (FennikOnMainThread() ? " on main" : " on a fiber"));
}

TEST_F(Scheduler, ACallPostedFromAFiberRunsOnTheMainFiber)
{
    FennikCallOnMainThread(RecordWhereCalled, const_cast<char*>("direct"));
    StartScript(g_pLongProcessThread, [] {
        FennikCallOnMainThread(RecordWhereCalled, const_cast<char*>("posted"));
        Log("fiber goes on");
    });
    B_OnTimeoutForThread(100);
    EXPECT_EQ(g_log, (std::vector<std::string>{"direct on main", "posted on main", "fiber goes on"}));
}

TEST_F(Scheduler, CleaningUpUnwindsEveryThreadAndStopsTheManager)
{
    for (auto* slot : {&g_pGeneralThread, &g_pLongProcessThread}) {
        StartScript(*slot, [slot] {
            LogOnExit unwound{slot == &g_pGeneralThread ? "consumer unwound" : "long process unwound"};
            for (;;) {
                Advance(1);
                FennikThreadYield(Tqcontext);
            }
        });
    }
    B_OnTimeoutForThread(0);
    CleanUpThreadMgr(Tqcontext);
    EXPECT_EQ(g_log, (std::vector<std::string>{"consumer unwound", "long process unwound"}));
    EXPECT_EQ(Manager().threadsEnabled, 0);
    EXPECT_EQ(FennikCurrentThread(), nullptr);
    g_pGeneralThread.reset();
    g_pLongProcessThread.reset();
}

// Type 3 goes to the thread's outermost frame, the one its fiber opens around the main
// function: the catch branches of the frames inside never run.
TEST_F(Scheduler, CleanupThreadStopsTheSlotsWithTheCleanUpType)
{
    StartScript(g_pLongProcessThread, [] {
        FennikPMTTry(
            Tqcontext,
            [] {
                FennikPMTTry(
                    Tqcontext,
                    [] {
                        LogOnExit unwound{"unwound"};
                        ScriptOf(g_pLongProcessThread)->event.Wait();
                    },
                    [](FennikPMTTryHelper&) { Log("inner frame"); });
            },
            [](FennikPMTTryHelper&) { Log("outer frame"); });
    });
    B_OnTimeoutForThread(0);
    CleanupThread(Tqcontext);
    EXPECT_EQ(g_log, std::vector<std::string>{"unwound"});
    EXPECT_EQ(g_pLongProcessThread.get(), nullptr);
}

using SchedulerDeathTest = EngineRuntime;

TEST_F(SchedulerDeathTest, TheMainFiberCannotWait)
{
    FennikEvent event;
    EXPECT_DEATH(
        {
            porting::SetTraceSink(porting::TraceToStderr);
            event.Wait();
        },
        "Wait on the main fiber");
}

}  // namespace
