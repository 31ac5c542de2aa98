// The scheduler at its edges: as many fibers as the event region holds, round after round on
// stacks used again; fibers stopping fibers in each state a fiber can be left in; a stop
// before a fiber's first turn; fibers started from fibers. After each, the ring holds what it
// should and the running fiber is the one that was given the turn.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt_fixture.h"

namespace {

using namespace rt_testing;

using SchedulerEdges = EngineRuntime;
FennikThreadManager& Scheduling() { return Tqcontext.container.manager; }

// The threads on the run ring, from the main fiber on.
std::vector<FennikThreadImpl*> Ring()
{
    std::vector<FennikThreadImpl*> ring;
    FennikThreadImpl* thread = Scheduling().mainThread;
    do {
        ring.push_back(thread);
        thread = thread->next;
    } while (thread != Scheduling().mainThread && ring.size() < 10'000);
    return ring;
}

bool MainAloneAndRunning() { return Scheduling().currentThread == Scheduling().mainThread && Ring().size() == 1; }

// The main fiber lends time until no other fiber is ready, a fiber asking for it or not.
void LendUntilAlone()
{
    for (int slice = 0; slice < 100 && !MainAloneAndRunning(); ++slice) {
        B_OnTimeoutForThread(1000);
    }
}

// Logs a line, and a second one when the thread running is not `self`.
void LogTurn(FennikThreadImpl* self, const std::string& line)
{
    Log(line);
    if (FennikCurrentThread() != self || Scheduling().currentThread != self) {
        Log(line + ": another thread is current");
    }
}

// Slots for as many threads as the event region holds, each the scheduler's like the three
// named ones.
struct Slots {
    std::vector<std::unique_ptr<fennik_auto_ptr>> held;
    ~Slots()
    {
        for (auto& slot : held) {
            slot->reset();
        }
    }
};

// As many fibers as the event region holds take three turns each, round after round, so that
// thousands of stacks are mapped where earlier ones were: every turn comes in starting order,
// to the fiber whose turn it is, and each round ends with the main fiber alone.
TEST_F(SchedulerEdges, AsManyFibersAsFitTakeTurnsInStartingOrderRoundAfterRound)
{
    constexpr int kRounds = 30;
    constexpr int kTurns = 3;
    size_t fibers = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        g_log.clear();
        Slots slots;
        for (;;) {
            slots.held.push_back(std::make_unique<fennik_auto_ptr>());
            const int id = static_cast<int>(slots.held.size()) - 1;
            FennikThread* handle = StartScript(*slots.held.back(), [id] {
                FennikThreadImpl* self = FennikCurrentThread();
                char frame[512];  // a frame of some size on each stack, written whole
                std::memset(frame, id & 0xFF, sizeof frame);
                for (int turn = 1; turn <= kTurns; ++turn) {
                    LogTurn(self, std::to_string(turn) + ":" + std::to_string(id));
                    FennikThreadYield(Tqcontext);
                }
                if (frame[id % sizeof frame] != static_cast<char>(id & 0xFF)) {
                    Log("frame overwritten");
                }
            });
            if (handle == nullptr) {
                slots.held.pop_back();
                break;
            }
        }
        ASSERT_GE(slots.held.size(), 40u) << "the event region holds few threads";
        if (round == 0) {
            fibers = slots.held.size();
        }
        EXPECT_EQ(slots.held.size(), fibers) << "every thread object of a round went back";
        B_OnTimeoutForThread(1000);
        std::vector<std::string> expected;
        for (int turn = 1; turn <= kTurns; ++turn) {
            for (size_t id = 0; id < slots.held.size(); ++id) {
                expected.push_back(std::to_string(turn) + ":" + std::to_string(id));
            }
        }
        ASSERT_EQ(g_log, expected);
        EXPECT_TRUE(MainAloneAndRunning());
    }
}

// One fiber stops another, left in each state a fiber can be left in: the stopped one unwinds
// on its own stack before the stop returns, and the stopping fiber goes on as the running one.
TEST_F(SchedulerEdges, AFiberStopsAnotherInEachStateItCanBeLeftIn)
{
    const struct {
        const char* state;
        void (*leave)();  // how the fiber to be stopped leaves its turn
    } cases[] = {
        {"at a yield point", [] { FennikThreadYield(Tqcontext); }},
        {"after asking for the main fiber",
         [] {
             FennikYieldToMainThread(Tqcontext);
             FennikThreadYield(Tqcontext);  // else the main fiber's every turn comes back to it
         }},
        {"waiting on its event", [] { ScriptOf(g_pGeneralThread)->event.Wait(); }},
        {"at a yield inside two try frames",
         [] {
             FennikPMTTry(
                 Tqcontext,
                 [] {
                     FennikPMTTry(
                         Tqcontext, [] { FennikThreadYield(Tqcontext); },
                         [](FennikPMTTryHelper&) { Log("inner frame"); });
                 },
                 [](FennikPMTTryHelper&) { Log("outer frame"); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        g_log.clear();
        static void (*leave)();
        leave = c.leave;
        StartScript(g_pGeneralThread, [] {
            LogOnExit unwound{"stopped one unwound"};
            for (;;) {
                leave();
            }
        });
        StartScript(g_pLongProcessThread, [] {
            FennikThreadImpl* self = FennikCurrentThread();
            LogTurn(self, "stopper's first turn");
            FennikThreadYield(Tqcontext);
            Log(B_TerminateThread(0, kTqThreadErrTerminate) == 1 ? "stopped" : "not stopped");
            LogTurn(self, "stopper goes on");
            FennikThreadYield(Tqcontext);
            LogTurn(self, "stopper's last turn");
        });
        LendUntilAlone();
        EXPECT_EQ(g_log, (std::vector<std::string>{"stopper's first turn", "stopped one unwound", "stopped",
                                                   "stopper goes on", "stopper's last turn"}));
        EXPECT_EQ(g_pGeneralThread.get(), nullptr);
        EXPECT_TRUE(MainAloneAndRunning());
        g_pLongProcessThread.reset();
    }
}

// A fiber stopped before its first turn never runs its work; one stopped by itself unwinds
// at once; one stopped by the fiber it started goes on unwinding its own stack.
TEST_F(SchedulerEdges, AStopBeforeTheFirstTurnRunsNoneOfTheWork)
{
    StartScript(g_pLongProcessThread, [] {
        LogOnExit unwound{"unwound"};
        Log("work");
    });
    EXPECT_EQ(B_TerminateThread(2, kTqThreadErrTerminate), 1);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(MainAloneAndRunning());
    StartScript(g_pLongProcessThread, [] {
        LogOnExit unwound{"unwound"};
        B_TerminateThread(2, kTqThreadErrTerminate);
        Log("never here");
    });
    B_OnTimeoutForThread(0);
    EXPECT_EQ(g_log, std::vector<std::string>{"unwound"});
    EXPECT_TRUE(MainAloneAndRunning());
}

// A fiber starts another from its own turn: the new one runs on its own stack after every
// thread already ready, the one that started it then goes on; a stop of the starter from the
// new fiber unwinds the starter alone.
TEST_F(SchedulerEdges, AFiberStartedFromAFiberTakesItsTurnsOnItsOwnStack)
{
    StartScript(g_pGeneralThread, [] {
        FennikThreadImpl* self = FennikCurrentThread();
        LogOnExit unwound{"starter unwound"};
        StartScript(g_pLongProcessThread, [self] {
            FennikThreadImpl* started = FennikCurrentThread();
            if (started == self) {
                Log("the new fiber runs as its starter");
            }
            LogTurn(started, "started");
            FennikThreadYield(Tqcontext);
            Log(B_TerminateThread(0, kTqThreadErrTerminate) == 1 ? "starter stopped" : "starter not stopped");
            LogTurn(started, "started goes on");
        });
        LogTurn(self, "starter goes on");
        for (;;) {
            FennikThreadYield(Tqcontext);
            LogTurn(self, "starter's turn");
        }
    });
    B_OnTimeoutForThread(1000);
    EXPECT_EQ(g_log, (std::vector<std::string>{"starter goes on", "started", "starter's turn", "starter unwound",
                                               "starter stopped", "started goes on"}));
    EXPECT_TRUE(MainAloneAndRunning());
    g_pLongProcessThread.reset();
}

void LogWhereRun(void*) { Log(FennikOnMainThread() ? "posted call on main" : "posted call on a fiber"); }

// On the way out of a stop, a destructor posts a call to the main fiber, which gives the main
// fiber a turn before the thread has unwound: the stop still returns only once it has, from
// the main fiber or from another fiber, and nothing of the thread's stack is left behind.
struct PostOnExit {
    ~PostOnExit()
    {
        FennikCallOnMainThread(LogWhereRun, nullptr);
        Log("unwound past the post");
    }
};

TEST_F(SchedulerEdges, AStopReturnsOnlyOnceTheStoppedThreadPostedAndUnwound)
{
    for (bool fromAFiber : {false, true}) {
        SCOPED_TRACE(fromAFiber ? "stopped by a fiber" : "stopped by the main fiber");
        g_log.clear();
        StartScript(g_pGeneralThread, [] {
            PostOnExit exit;
            for (;;) {
                Advance(1);
                FennikThreadYield(Tqcontext);
            }
        });
        const auto stop = [] {
            const int stopped = B_TerminateThread(0, kTqThreadErrTerminate);
            Log(stopped == 1 ? "stopped" : "not stopped");
        };
        if (fromAFiber) {
            StartScript(g_pLongProcessThread, [stop] {
                FennikThreadYield(Tqcontext);
                stop();
            });
            LendUntilAlone();
        } else {
            B_OnTimeoutForThread(0);
            stop();
        }
        EXPECT_EQ(g_log, (std::vector<std::string>{"posted call on main", "unwound past the post", "stopped"}));
        EXPECT_EQ(g_pGeneralThread.get(), nullptr);
        EXPECT_TRUE(MainAloneAndRunning());
        g_pLongProcessThread.reset();
    }
}

}  // namespace
