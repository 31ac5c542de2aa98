// Client tasks in a tree of processors on the virtual clock: ids, blocking, deferral while the
// relay is not connected, cancellation, time-out monitors, and the count of tasks that need
// the connection over random sequences of work.
#include <random>

#include "task_fixture.h"
#include "yx/base/scalars.h"

using namespace yx::test;

TEST_F(Tasks, IdsStartAt101AndRestartAt100AfterTheCounterWraps)
{
    EXPECT_EQ(onLoop([&] { return context->addLocalAsyncTask(800, YxObject(), 1000, false); }), 101u);
    EXPECT_EQ(onLoop([&] { return accounts[0]->addLocalAsyncTask(800, YxObject(), 1000, false); }), 102u);
    host.Call([&] { context->setTaskIdCounter(0xFFFFFFFE); });
    EXPECT_EQ(onLoop([&] { return context->addLocalAsyncTask(800, YxObject(), 1000, false); }), 0xFFFFFFFFu);
    EXPECT_EQ(onLoop([&] { return context->addLocalAsyncTask(800, YxObject(), 1000, false); }), 100u);
    EXPECT_EQ(onLoop([&] { return context->addLocalAsyncTask(800, YxObject(), 1000, false); }), 101u);
}

TEST_F(Tasks, ATaskRunsWhenItsTimerFiresAndLeavesItsProcessor)
{
    const uint32_t id = onLoop([&] { return accounts[1]->addLocalAsyncTask(800, YxInteger(5), 1000, false); });
    advance(999);
    EXPECT_TRUE(context->completions.empty());
    EXPECT_TRUE(onLoop([&] { return context->hasPendingTask(); }));
    advance(1);
    ASSERT_EQ(completionsText(), std::vector<std::string>{std::to_string(id) + ":5"});
    EXPECT_FALSE(onLoop([&] { return context->hasPendingTask(); }));
    EXPECT_EQ(onLoop([&] { return context->getTask(id); }), nullptr);
}

TEST_F(Tasks, ABlockableTaskWaitsBehindAnAncestorsBlockingTask)
{
    context->actions[1] = Action{Action::kWait, 600000};
    const uint32_t blocking = onLoop([&] { return context->startLocalBlockingTask(1, YxObject()); });
    const uint32_t blockable = onLoop([&] { return accounts[0]->addLocalAsyncTask(800, YxObject(), 100, true); });
    const uint32_t free = onLoop([&] { return accounts[0]->addLocalAsyncTask(801, YxObject(), 100, false); });
    advance(200);
    EXPECT_EQ(completionsText(), std::vector<std::string>{std::to_string(free) + ":5"});
    EXPECT_TRUE(onLoop([&] { return accounts[0]->getTask(blockable)->blocked; }));
    EXPECT_TRUE(onLoop([&] { return accounts[0]->hasBlockingTask(); }));
    host.Call([&] {
        EXPECT_TRUE(context->finishTask(context->getTask(blocking), Yx_TASK_STATE_COMPLETED, YxObject(), YxError()));
    });
    advance(200);
    EXPECT_EQ(completionsText(), (std::vector<std::string>{std::to_string(free) + ":5", std::to_string(blocking) + ":5",
                                                           std::to_string(blockable) + ":5"}));
}

TEST_F(Tasks, ASecondBlockingTaskCancelsTheFirstWhoseHandlerRuns)
{
    context->actions[1] = Action{Action::kWait, 600000};
    const uint32_t first = onLoop([&] { return context->startLocalBlockingTask(1, YxObject()); });
    advance(100);
    const uint32_t second = onLoop([&] { return context->startLocalBlockingTask(2, YxObject()); });
    advance(500);
    EXPECT_EQ(completionsText(),
              (std::vector<std::string>{std::to_string(first) + ":6", std::to_string(second) + ":5"}));
    EXPECT_FALSE(onLoop([&] { return context->hasPendingTask(); }));  // the first's monitor went too
}

// With the default maximum of 8 a task is deferred nine times, every 2,000 ms, each time
// asking for a connection, and the tenth preparation fails it with "connect failed".
TEST_F(Tasks, ATaskThatNeedsTheConnectionIsDeferredUntilItFails)
{
    context->connectionState = 1;
    const long long start = Kwd::Host::Clock::Ticks();
    const uint32_t id = onLoop([&] { return accounts[0]->addLocalAsyncTask(503, YxObject(), 0, false); });
    EXPECT_EQ(context->getConnectionRequestCounter(), 1);
    advance(50 + 8 * 2000);
    EXPECT_TRUE(context->completions.empty());
    EXPECT_EQ(context->connectionRequests, std::vector<int32_t>(9, 18));
    advance(2000);
    ASSERT_EQ(context->completions.size(), 1u);
    EXPECT_EQ(context->completions[0].id, id);
    EXPECT_EQ(context->completions[0].state, Yx_TASK_STATE_FAILED);
    EXPECT_EQ(context->completions[0].errorCode, 107);
    EXPECT_EQ(context->completions[0].atTick - start, 50 + 9 * 2000);
    EXPECT_EQ(context->getConnectionRequestCounter(), 0);
}

TEST_F(Tasks, ADeferredTaskRunsOnceConnectedAndNoRequestGoesOutWhileConnecting)
{
    context->connectionState = 3;
    onLoop([&] { return accounts[0]->addLocalAsyncTask(301, YxObject(), 0, false); });
    advance(2050);
    EXPECT_TRUE(context->connectionRequests.empty());
    context->connectionState = YxAccountsContext::kConnectionConnected;
    advance(2000);
    ASSERT_EQ(context->completions.size(), 1u);
    EXPECT_EQ(context->completions[0].state, Yx_TASK_STATE_COMPLETED);
}

TEST_F(Tasks, CancellingATaskDueInFiveHoursCompletesItAtOnce)
{
    const uint32_t id = onLoop([&] { return accounts[1]->addLocalAsyncTask(800, YxObject(), 5 * 3600 * 1000, false); });
    EXPECT_NE(onLoop([&] { return context->cancelTask(id); }), nullptr);
    advance(50);
    EXPECT_EQ(completionsText(), std::vector<std::string>{std::to_string(id) + ":6"});
    EXPECT_EQ(onLoop([&] { return context->cancelTask(id); }), nullptr);
}

TEST_F(Tasks, AnAbsoluteTaskRunsAtItsLocalTime)
{
    const YxDateTime when(YxDateTime::now(true).getMillisValue() + 7000);
    onLoop([&] { return context->addLocalAsyncTaskAbs(800, YxObject(), when, false); });
    advance(6999);
    EXPECT_TRUE(context->completions.empty());
    advance(1);
    EXPECT_EQ(context->completions.size(), 1u);
}

TEST_F(Tasks, AMonitorTimesATaskOutAndAnEarlyOneRequeuesItself)
{
    context->actions[800] = Action{Action::kWait, 60000};
    const uint32_t id = onLoop([&] { return accounts[0]->addLocalAsyncTask(800, YxObject(), 0, false); });
    advance(50);
    EXPECT_EQ(onLoop([&] { return static_cast<int>(accounts[0]->getTask(id)->state); }), Yx_TASK_STATE_IN_PROGRESS);
    // A second monitor that comes far too early finds the time-out not reached and waits again.
    onLoop([&] {
        return context->addLocalAsyncTask(Yx_TASK_TYPE_TIMEOUT_MONITOR, YxInteger(static_cast<int32_t>(id)), 1000,
                                          false);
    });
    advance(1000);
    EXPECT_EQ(onLoop([&] { return context->getLocalTaskCount(); }), 2);  // the first and the re-queued one
    EXPECT_TRUE(context->completions.empty());
    advance(60000 - 1000 - 1);
    EXPECT_TRUE(context->completions.empty());
    advance(200);  // both monitors are due, then the task itself
    EXPECT_EQ(completionsText(), std::vector<std::string>{std::to_string(id) + ":7"});
    advance(60000);  // the re-queued monitor finds nothing left to watch
    EXPECT_EQ(context->completions.size(), 1u);
    EXPECT_FALSE(onLoop([&] { return context->hasPendingTask(); }));
}

// Ticks wrap every 49.7 days: a wait that starts at a tick count of 0 is still watched.
TEST_F(Tasks, AWaitStartedAtTickZeroStillTimesOut)
{
    context->actions[800] = Action{Action::kWait, 60000};
    Kwd::Host::Clock::SetVirtualTicks((1LL << 32) - 50);
    onLoop([&] { return accounts[0]->addLocalAsyncTask(800, YxObject(), 0, false); });
    advance(50);  // the task goes in progress at a tick count of 0 modulo 2^32
    advance(60050);
    ASSERT_EQ(context->completions.size(), 1u);
    EXPECT_EQ(context->completions[0].state, Yx_TASK_STATE_TIMED_OUT);
}

TEST_F(Tasks, AFinishedTaskReportsItsStateResponseAndErrorOnce)
{
    context->actions[800] = Action{Action::kWait, 60000};
    const uint32_t id = onLoop([&] { return accounts[0]->addLocalAsyncTask(800, YxInteger(1), 0, false); });
    advance(50);
    context->onCompletion = [](YxClientTask* task) {
        task->updateTaskState(Yx_TASK_STATE_PENDING);  // ignored inside the handler
        EXPECT_EQ(task->state, Yx_TASK_STATE_FAILED);
        EXPECT_EQ(YxInteger(task->getTaskResponseData()).getValue(), 9);
    };
    host.Call([&] {
        EXPECT_TRUE(
            accounts[0]->finishTaskOfType(800, Yx_TASK_STATE_FAILED, YxInteger(9), YxError(100, YxString(u"x"))));
        EXPECT_FALSE(accounts[0]->finishTask(accounts[0]->getTask(id), Yx_TASK_STATE_COMPLETED, YxObject(), YxError()));
    });
    advance(50);
    ASSERT_EQ(context->completions.size(), 1u);
    EXPECT_EQ(context->completions[0].errorCode, 100);
    // A failure set with the error is no state change the monitor hears of: it finds nothing
    // left to watch when it comes.
    advance(60000);
    EXPECT_EQ(context->completions.size(), 1u);
    EXPECT_FALSE(onLoop([&] { return context->hasPendingTask(); }));
}

TEST_F(Tasks, LookupsByTypeMatchAnyStateAndAnyRequestWhenAskedTo)
{
    context->actions[800] = Action{Action::kWait, 60000};
    const uint32_t a = onLoop([&] { return accounts[1]->addLocalAsyncTask(800, YxInteger(1), 0, false); });
    const uint32_t b = onLoop([&] { return accounts[1]->addLocalAsyncTask(800, YxInteger(2), 5000, false); });
    advance(50);
    host.Call([&] {
        EXPECT_EQ(context->getTaskByType(800, Yx_TASK_STATE_NONE)->id, a);
        EXPECT_EQ(context->getTaskByType(800, Yx_TASK_STATE_PENDING)->id, b);
        EXPECT_EQ(context->getTaskByType(800, YxObject())->id, a);
        EXPECT_EQ(context->getTaskByType(800, YxInteger(2))->id, b);
        EXPECT_EQ(context->getTaskByType(800, YxInteger(3)), nullptr);
        EXPECT_EQ(accounts[0]->getTask(a), nullptr);  // lookups walk down, not across
        EXPECT_EQ(accounts[1]->getLocalAsyncTask(a)->id, a);
        EXPECT_EQ(context->getLocalAsyncTask(a), nullptr);
    });
}

TEST_F(Tasks, CancellingAllTasksByFlagsTakesTheConnectionTypesOnlyOrEverything)
{
    const uint32_t needs = onLoop([&] { return accounts[0]->addLocalAsyncTask(301, YxObject(), 10000, false); });
    const uint32_t other = onLoop([&] { return accounts[0]->addLocalAsyncTask(800, YxObject(), 10000, false); });
    host.Call([&] { context->cancelAllTasks(YxClientTaskProcessor::kCancelRequiringConnection); });
    advance(10200);
    EXPECT_EQ(completionsText(),
              (std::vector<std::string>{std::to_string(needs) + ":6", std::to_string(other) + ":5"}));
    onLoop([&] { return accounts[1]->addLocalAsyncTask(800, YxObject(), 10000, false); });
    host.Call([&] { context->cancelAllTasks(0); });
    advance(10000);
    EXPECT_EQ(context->completions.back().state, Yx_TASK_STATE_CANCELLED);
}

TEST_F(Tasks, ATaskThatCannotBeScheduledIsNeverCreated)
{
    context->timer.failScheduling = true;
    EXPECT_EQ(onLoop([&] { return accounts[0]->addLocalAsyncTask(301, YxObject(), 0, false); }), 2u);
    EXPECT_EQ(onLoop([&] { return context->startLocalBlockingTask(301, YxObject()); }), 2u);
    EXPECT_FALSE(onLoop([&] { return context->hasPendingTask(); }));
    EXPECT_EQ(context->getConnectionRequestCounter(), 0);
    EXPECT_TRUE(context->requirementChanges.empty());
}

TEST_F(Tasks, AReleasedScheduledTaskIsFreedWhenItsTimerFires)
{
    host.Call([&] {
        const uint32_t id = accounts[0]->addLocalAsyncTask(800, YxObject(), 1000, false);
        EXPECT_EQ(accounts[0]->removeLocalTask(accounts[0]->getTask(id)), 0u);
    });
    advance(1000);  // ASan's leak check judges the rest
    EXPECT_TRUE(context->completions.empty());
}

TEST(TaskNames, EveryTypeHasItsNameAndTheRestAreUnknownOrCustom)
{
    EXPECT_STREQ(YxClientTask::getTaskTypeStr(17), "Yx_TASK_TYPE_TIMEOUT_MONITOR");
    EXPECT_STREQ(YxClientTask::getTaskTypeStr(504), "Yx_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE");
    EXPECT_STREQ(YxClientTask::getTaskTypeStr(20), "UNKNOWN");
    EXPECT_STREQ(YxClientTask::getTaskTypeStr(799), "UNKNOWN");
    EXPECT_STREQ(YxClientTask::getTaskTypeStr(800), "CUSTOM");
}

// Random work over the tree, on and off the connection: after every step each processor's
// counter equals its subtree's live tasks that need the connection, and each processor heard
// only of its counter's changes between 0 and 1, alternately.
TEST_F(Tasks, TheConnectionCounterFollowsTheLiveTasksOverRandomWork)
{
    std::mt19937 random(68);
    std::map<uint32_t, TestProcessor*> live;  // connection-requiring tasks not finished yet
    context->onCompletion = [&](YxClientTask* task) { live.erase(task->id); };
    context->actions[503] = Action{Action::kWait, 3000};
    context->actions[1] = Action{Action::kWait, 1500};
    std::vector<TestProcessor*> processors{context.get(), accounts[0].get(), accounts[1].get()};
    const auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    for (int step = 0; step < 400; ++step) {
        TestProcessor* processor = processors[pick(3)];
        const uint32_t type = std::vector<uint32_t>{301, 503, 800, 1}[pick(4)];
        const bool needs = processor->taskTypeRequiresConnection(type);
        switch (pick(6)) {
            case 0:
            case 1: {
                const uint32_t id =
                    onLoop([&] { return processor->addLocalAsyncTask(type, YxObject(), pick(4000), pick(2) == 1); });
                if (needs && id != 2)
                    live[id] = processor;
                break;
            }
            case 2: {
                const uint32_t id = onLoop([&] { return processor->startLocalBlockingTask(type, YxObject()); });
                if (needs && id != 2)
                    live[id] = processor;
                break;
            }
            case 3:
                if (!live.empty()) {
                    auto it = live.begin();
                    std::advance(it, pick(static_cast<uint32_t>(live.size())));
                    host.Call([&, id = it->first] { context->cancelTask(id); });
                }
                break;
            case 4: context->connectionState = pick(2) ? YxAccountsContext::kConnectionConnected : 1; break;
            default: advance(pick(3000)); break;
        }
        host.Call([&] {
            for (TestProcessor* p : processors) {
                int32_t expected = 0;
                for (const auto& [id, owner] : live)
                    expected += owner == p || (p == context.get()) ? 1 : 0;
                ASSERT_EQ(p->getConnectionRequestCounter(), expected) << "step " << step;
            }
        });
    }
    context->connectionState = YxAccountsContext::kConnectionConnected;
    advance(100000);
    EXPECT_TRUE(live.empty());
    for (TestProcessor* p : processors) {
        EXPECT_EQ(p->getConnectionRequestCounter(), 0);
        for (size_t i = 0; i < p->requirementChanges.size(); ++i)
            EXPECT_EQ(p->requirementChanges[i], i % 2 == 0) << "change " << i;
        EXPECT_EQ(p->requirementChanges.size() % 2, 0u);
        EXPECT_FALSE(p->requirementChanges.empty());
    }
}

TEST_F(Tasks, AProcessorThatGoesTakesItsConnectionRequestsWithIt)
{
    onLoop([&] { return accounts[1]->addLocalAsyncTask(301, YxObject(), 5000, false); });
    onLoop([&] { return accounts[1]->startLocalBlockingTask(503, YxObject()); });
    EXPECT_EQ(context->getConnectionRequestCounter(), 2);
    host.Call([&] {
        context->subs.pop_back();
        accounts.pop_back();
    });
    EXPECT_EQ(context->getConnectionRequestCounter(), 0);
    EXPECT_EQ(context->requirementChanges, (std::vector<bool>{true, false}));
    advance(6000);  // the released tasks' timers fire and free them
    EXPECT_TRUE(context->completions.empty());
}

// The first blocking task, cancelled by a second, still belongs to its processor until it has
// run: a processor that goes before then takes it along, with its connection request, and
// its timer frees it without reaching the processor.
TEST_F(Tasks, AProcessorThatGoesTakesABlockingTaskCancelledByASecondOne)
{
    host.Call([&] {
        accounts[1]->startLocalBlockingTask(503, YxObject());
        accounts[1]->startLocalBlockingTask(301, YxObject());
    });
    EXPECT_EQ(context->getConnectionRequestCounter(), 2);
    host.Call([&] {
        context->subs.pop_back();
        accounts.pop_back();
    });
    EXPECT_EQ(context->getConnectionRequestCounter(), 0);
    advance(100);
    EXPECT_TRUE(context->completions.empty());
}

// A completion handler that starts the next blocking task: the finished one leaves once, the
// new one runs, and nothing is left behind.
TEST_F(Tasks, ACompletionHandlerMayStartTheNextBlockingTask)
{
    int started = 0;
    context->onCompletion = [&](YxClientTask* task) {
        if (task->type == 301 && started++ == 0)
            accounts[0]->startLocalBlockingTask(301, YxObject());
    };
    onLoop([&] { return accounts[0]->startLocalBlockingTask(301, YxObject()); });
    advance(100);
    EXPECT_EQ(context->completions.size(), 2u);
    EXPECT_FALSE(onLoop([&] { return context->hasPendingTask(); }));
    EXPECT_EQ(context->getConnectionRequestCounter(), 0);
}
