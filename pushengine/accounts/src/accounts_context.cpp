#include "yx/accounts/accounts_context.h"

#include "yx/accounts/client_task_processor.h"
#include "yx/base/logger.h"

namespace {

YxLogger* sdapiLog() { return YxLogger::getLogger("sdapi"); }

// A task arrives at its run only by its timer: held, deferred or run.
bool heldBack(const YxClientTask* task, const YxClientTaskProcessor* owner)
{
    return owner->hasBlockingTask() && task != owner->getBlockingTask() &&
           (task->procStyle == Yx_TASK_PROC_STYLE_BLOCKING || task->procStyle == Yx_TASK_PROC_STYLE_ASYNC_BLOCKABLE) &&
           !task->isDone() && task->state != Yx_TASK_STATE_CANCELLING;
}

}  // namespace

uint32_t YxAccountsContext::getNextTaskId()
{
    if (++taskIdCounter_ == 0)
        taskIdCounter_ = 100;
    return taskIdCounter_;
}

template <typename Arm>
YxResult YxAccountsContext::armTimer(YxClientTask* task, Arm arm)
{
    if (task->scheduled || task->inCompletionHandler)
        return yx::kOk;
    task->blocked = false;
    const YxResult armed = arm();
    // A timer that was not armed will never free a released task.
    task->scheduled = yx::succeeded(armed);
    return armed;
}

YxResult YxAccountsContext::scheduleCallback(YxClientTask* task, uint32_t delayMillis)
{
    return armTimer(task, [&] { return scheduleCallbackPlat(task, delayMillis); });
}

YxResult YxAccountsContext::scheduleCallbackAbs(YxClientTask* task, const YxDateTime& localTime)
{
    return armTimer(task, [&] { return scheduleCallbackAbsPlat(task, localTime); });
}

void YxAccountsContext::scheduledCallback(YxClientTask* task)
{
    task->scheduled = false;
    if (task->pendingRelease) {
        if (YxLogger* log = sdapiLog())
            log->debug(
                "Got scheduled callback for task pending release, just releasing and completing now that it is "
                "no longer scheduled");
        task->release();
        return;
    }
    YxClientTaskProcessor* owner = task->processor;
    if (heldBack(task, owner)) {
        task->blocked = true;
        return;
    }
    const YxResult prepared = task->prepareToRun();
    if (prepared == YxClientTask::kNeedToWaitForConnection) {
        if (YxLogger* log = sdapiLog())
            log->info("Task id: %ld, type: %ld needs connection, deferring for %ld ms", task->id, task->type,
                      kDeferralMillis);
        scheduleCallback(task, kDeferralMillis);
        return;
    }
    if (yx::failed(prepared)) {
        if (YxLogger* log = sdapiLog())
            log->error("Task id: %ld, type: %ld couldn't get requirements fulfilled to run aborting", task->id,
                       task->type);
        task->setError(prepared == YxClientTask::kMaskTaskDelayCount
                           ? YxError(YxClientTask::kErrorConnectFailed, YxString(u"connect failed"))
                           : YxError(YxClientTask::kErrorInternal, YxString(u"internal error")));
    }
    // The task may be gone once it was processed.
    const bool wasBlocking = task == owner->getBlockingTask();
    owner->processTask(task);
    if (wasBlocking)
        owner->rescheduleBlockedTasks();
}

void YxAccountsContext::processMonitorTask(YxClientTask* monitor)
{
    YxClientTaskProcessor* root = getRootProcessor();
    const uint32_t watchedId = monitor->requestData.getType() == YX_TYPE_INTEGER
                                   ? static_cast<uint32_t>(YxInteger(monitor->requestData).getValue())
                                   : 0;
    YxClientTask* watched = root->getTask(watchedId);
    if (watched && !watched->isDone()) {
        const uint32_t elapsed = static_cast<uint32_t>(YxDateTime::getTicks()) - watched->monitorStartTicks;
        if (!watched->monitored) {
            if (YxLogger* log = sdapiLog())
                log->warning(
                    "Processing task id=%ld type=%ld in waiting state with invalid start time, just completing "
                    "as okay, this shouldn't really happen",
                    watched->id, watched->type);
            watched->state = Yx_TASK_STATE_COMPLETED;
            watched->processor->taskFinished(watched, true);
        } else if (elapsed < watched->timeoutMs) {
            const uint32_t rest = watched->timeoutMs - elapsed;
            if (YxLogger* log = sdapiLog())
                log->warning(
                    "Processing task id=%ld type=%ld in waiting state, timeout hasn't been exceeded yet, "
                    "rescheduling for later, this shouldn't really happen, timeDiff: %d, maxTime: %d, new "
                    "wait time: %d",
                    watched->id, watched->type, elapsed, watched->timeoutMs, rest);
            root->addLocalAsyncTask(Yx_TASK_TYPE_TIMEOUT_MONITOR, YxInteger(static_cast<int32_t>(watchedId)), rest,
                                    false);
        } else {
            if (YxLogger* log = sdapiLog())
                log->info("Task id=%ld type=%ld in waiting state timed out, canceling", watched->id, watched->type);
            watched->state = Yx_TASK_STATE_TIMED_OUT;
            scheduleCallback(watched, 0);
        }
    }
    root->sysTaskFinished(monitor, yx::kOk, false);
}
