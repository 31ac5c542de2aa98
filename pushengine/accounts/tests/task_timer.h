// The engine timer on the platform's virtual clock as a test context arms it for its tasks.
// It keeps the tasks whose timer is armed: those released while scheduled wait for a timer
// that will not fire once the context goes, and are freed with it.
#pragma once

#include <set>

#include "yx/accounts/accounts_context.h"
#include "yx/accounts/client_task.h"
#include "yx/base/timer.h"
#include "yx/base/timezone.h"

namespace yx::test {

class TaskTimer : public YxTimerListener {
public:
    explicit TaskTimer(YxAccountsContext& context) : context_(context), timer_(YxTimer::newTimer()) {}
    ~TaskTimer() override
    {
        for (YxClientTask* task : armed_)
            delete task;
        if (timer_)
            timer_->release();
    }
    TaskTimer(const TaskTimer&) = delete;
    TaskTimer& operator=(const TaskTimer&) = delete;

    YxResult add(YxClientTask* task, uint32_t delayMillis)
    {
        return arm(task, [&] { return timer_->add(delayMillis, this, task, YxString(u"task")); });
    }
    YxResult addAbs(YxClientTask* task, const YxDateTime& localTime)
    {
        const YxDateTime utc = YxTimeZone::getCurrentTimeZone().convertToUTC(localTime);
        return arm(task, [&] { return timer_->add(utc, this, task, YxString(u"task")); });
    }
    // What a cancellation asks: the task runs at once.
    YxResult runNow(YxClientTask* task)
    {
        if (!task->scheduled)
            return context_.scheduleCallback(task, 0);
        return timer_->reschedule(task, YxDateTime(YxDateTime::getEpochOffset()));
    }
    void onTimer(void* data) override
    {
        auto* task = static_cast<YxClientTask*>(data);
        armed_.erase(task);
        context_.scheduledCallback(task);
    }

    bool failScheduling = false;

private:
    // A refused run arms no timer: one armed anyway would fire for a task freed meanwhile.
    template <typename Add>
    YxResult arm(YxClientTask* task, Add add)
    {
        const YxResult added = failScheduling || !timer_ ? yx::kFailed : add();
        if (yx::succeeded(added))
            armed_.insert(task);
        return added;
    }

    YxAccountsContext& context_;
    YxTimer* timer_;
    std::set<YxClientTask*> armed_;
};

}  // namespace yx::test
