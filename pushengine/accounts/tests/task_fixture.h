// A client context for the task tests: the root processor with two sub-processors (its
// "accounts"), the engine timer on the platform's virtual clock, the connection state the test
// sets, and a record of completions, connection requests and connection-requirement changes.
// Processors run tasks by the usual convention, with the action the test picks per type.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kwd/host/clock.h"
#include "port_fixture.h"
#include "yx/accounts/accounts_context.h"
#include "yx/accounts/client_task_processor.h"
#include "task_timer.h"

namespace yx::test {

// What a processor does with a pending task of a type.
struct Action {
    enum Kind { kComplete, kWait, kFail } kind = kComplete;
    uint32_t timeoutMillis = 60000;
};

struct Completion {
    uint32_t id;
    uint32_t type;
    uint8_t state;
    int32_t errorCode;  // -1: none
    long long atTick;
};

class TestContext;

class TestProcessor : public YxClientTaskProcessor {
public:
    TestProcessor(TestContext& context, YxClientTaskProcessor* parent) : context_(context), parent_(parent) {}
    ~TestProcessor() override { releaseAllTasks(); }

    uint32_t getNextTaskId() override;
    bool taskTypeRequiresConnection(uint32_t type) const override { return type == 301 || type == 503; }
    void processTask(YxClientTask* task) override;
    YxAccountsContext* getContext() override;
    const YxAccountsContext* getContext() const override;
    YxClientTaskProcessor* getParentProcessor() override { return parent_; }
    const YxClientTaskProcessor* getParentProcessor() const override { return parent_; }
    int32_t getNumSubProcessors() const override { return static_cast<int32_t>(subs.size()); }
    YxClientTaskProcessor* getSubProcessor(int32_t i) override { return subs[static_cast<size_t>(i)]; }
    const YxClientTaskProcessor* getSubProcessor(int32_t i) const override { return subs[static_cast<size_t>(i)]; }
    void registerAsyncHandlers() override {}
    void unregisterAsyncHandlers() override {}
    void connectionRequirementChanged(bool required) override { requirementChanges.push_back(required); }

    std::vector<YxClientTaskProcessor*> subs;
    std::vector<bool> requirementChanges;

protected:
    TestContext& context_;
    YxClientTaskProcessor* parent_;
};

class TestContext : public TestProcessor, public YxAccountsContext {
public:
    TestContext() : TestProcessor(*this, nullptr), timer(*this) {}
    ~TestContext() override { releaseAllTasks(); }

    uint32_t getNextTaskId() override { return YxAccountsContext::getNextTaskId(); }
    void setTaskIdCounter(uint32_t value) { taskIdCounter_ = value; }

    YxClientCommonResources* getCommonResources() override { return nullptr; }
    YxClientTaskProcessor* getRootProcessor() override { return this; }
    YxResult scheduleCallbackPlat(YxClientTask* task, uint32_t delayMillis) override
    {
        return timer.add(task, delayMillis);
    }
    YxResult scheduleCallbackAbsPlat(YxClientTask* task, const YxDateTime& localTime) override
    {
        return timer.addAbs(task, localTime);
    }
    YxResult taskCancelledPlat(YxClientTask* task) override { return timer.runNow(task); }
    int32_t getTaskMaxDelayCount(YxClientTask*) override { return 8; }
    void callAsyncCompletionHandler(YxClientTask* task) override
    {
        completions.push_back(Completion{task->id, task->type, task->state,
                                         task->error.isNull() ? -1 : task->error.getCode(), Kwd::Host::Clock::Ticks()});
        if (onCompletion)
            onCompletion(task);
    }
    int32_t getConnectionState() override { return connectionState; }
    void establishConnection(int32_t reason) override { connectionRequests.push_back(reason); }

    std::map<uint32_t, Action> actions;
    std::vector<Completion> completions;
    std::function<void(YxClientTask*)> onCompletion;
    std::vector<int32_t> connectionRequests;
    int32_t connectionState = kConnectionConnected;
    // Declared last: the tasks it still holds are freed after the context released its own.
    TaskTimer timer;
};

inline uint32_t TestProcessor::getNextTaskId() { return context_.getNextTaskId(); }
inline YxAccountsContext* TestProcessor::getContext() { return &context_; }
inline const YxAccountsContext* TestProcessor::getContext() const { return &context_; }

// The convention every processor follows: a pending task runs its action, a cancelling one
// ends as cancelled, a final one ends with its handler.
inline void TestProcessor::processTask(YxClientTask* task)
{
    if (task->type == Yx_TASK_TYPE_TIMEOUT_MONITOR && task->state == Yx_TASK_STATE_PENDING) {
        context_.processMonitorTask(task);
        return;
    }
    if (task->state == Yx_TASK_STATE_CANCELLING) {
        task->updateTaskState(Yx_TASK_STATE_CANCELLED);
        taskFinished(task, true);
        return;
    }
    if (task->isDone()) {
        taskFinished(task, true);
        return;
    }
    const auto found = context_.actions.find(task->type);
    const Action action = found == context_.actions.end() ? Action{} : found->second;
    switch (action.kind) {
        case Action::kComplete: sysTaskFinished(task, yx::kOk, true); break;
        case Action::kFail: sysTaskFinished(task, yx::kFailed, true); break;
        case Action::kWait: taskInProgress(task, action.timeoutMillis, false); break;
    }
}

// A context with two accounts on the UI thread of a kwdhost, on its virtual clock.
class Tasks : public PortTest {
protected:
    Tasks()
    {
        host.Call([this] {
            context = std::make_unique<TestContext>();
            for (int i = 0; i < 2; ++i) {
                accounts.push_back(std::make_unique<TestProcessor>(*context, context.get()));
                context->subs.push_back(accounts.back().get());
            }
        });
    }
    ~Tasks() override
    {
        host.Call([this] {
            accounts.clear();
            context.reset();
        });
    }
    template <typename Work>
    auto onLoop(Work work)
    {
        decltype(work()) result{};
        host.Call([&] { result = work(); });
        return result;
    }
    void advance(long long millis) { ASSERT_TRUE(host.Advance(millis)); }
    // The completions of every task but the monitors.
    std::vector<std::string> completionsText() const
    {
        std::vector<std::string> text;
        for (const Completion& c : context->completions)
            if (c.type != Yx_TASK_TYPE_TIMEOUT_MONITOR)
                text.push_back(std::to_string(c.id) + ":" + std::to_string(c.state));
        return text;
    }

    std::unique_ptr<TestContext> context;
    std::vector<std::unique_ptr<TestProcessor>> accounts;
};

}  // namespace yx::test
