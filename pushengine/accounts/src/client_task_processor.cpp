#include "yx/accounts/client_task_processor.h"

#include "yx/accounts/accounts_context.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"

namespace {

YxLogger* sdapiLog() { return YxLogger::getLogger("sdapi"); }

bool watches(const YxClientTask* monitor, uint32_t watchedId)
{
    return monitor->type == Yx_TASK_TYPE_TIMEOUT_MONITOR && !monitor->isDone() &&
           monitor->requestData.getType() == YX_TYPE_INTEGER &&
           static_cast<uint32_t>(YxInteger(monitor->requestData).getValue()) == watchedId;
}

}  // namespace

YxClientTaskProcessor::~YxClientTaskProcessor() { releaseAllTasks(); }

// A released task no longer asks for the connection, here and in the ancestors, which may
// live on (an account removed under its context).
void YxClientTaskProcessor::releaseAllTasks()
{
    const auto releaseOne = [this](YxClientTask* task) {
        if (task->requiresConnection)
            decreaseConnectionRequestCounter();
        task->release();
    };
    if (blockingTask_)
        releaseOne(blockingTask_);
    blockingTask_ = nullptr;
    while (localTasks_.size() > 0) {
        YxClientTask* task = nullptr;
        localTasks_.remove(localTasks_.size() - 1, &task);
        releaseOne(task);
    }
}

bool YxClientTaskProcessor::hasPendingTask() const
{
    if (blockingTask_ || localTasks_.size() > 0)
        return true;
    for (int32_t i = 0; i < getNumSubProcessors(); ++i)
        if (getSubProcessor(i)->hasPendingTask())
            return true;
    return false;
}

bool YxClientTaskProcessor::hasBlockingTask() const
{
    if (blockingTask_)
        return true;
    const YxClientTaskProcessor* parent = getParentProcessor();
    return parent && parent->hasBlockingTask();
}

YxResult YxClientTaskProcessor::schedule(YxClientTask* task, uint32_t delayMillis)
{
    return getContext()->scheduleCallback(task, delayMillis);
}

uint32_t YxClientTaskProcessor::addLocalAsyncTask(uint32_t type, const YxObject& request, uint32_t delayMillis,
                                                  bool blockable)
{
    return addTask(
        new YxClientTask(this, type, blockable ? Yx_TASK_PROC_STYLE_ASYNC_BLOCKABLE : Yx_TASK_PROC_STYLE_ASYNC),
        request, nullptr, delayMillis);
}

uint32_t YxClientTaskProcessor::addLocalAsyncTaskAbs(uint32_t type, const YxObject& request,
                                                     const YxDateTime& localTime, bool blockable)
{
    return addTask(
        new YxClientTask(this, type, blockable ? Yx_TASK_PROC_STYLE_ASYNC_BLOCKABLE : Yx_TASK_PROC_STYLE_ASYNC),
        request, &localTime, 0);
}

uint32_t YxClientTaskProcessor::addTask(YxClientTask* task, const YxObject& request, const YxDateTime* localTime,
                                        uint32_t delayMillis)
{
    if (!task)
        return kNoTask;
    task->setTaskRequestData(request);
    task->requiresConnection = taskTypeRequiresConnection(task->type);
    if (!localTasks_.add(task)) {
        task->release();
        return kNoTask;
    }
    const YxResult scheduled = localTime ? getContext()->scheduleCallbackAbs(task, *localTime)
                                         : getContext()->scheduleCallback(task, delayMillis);
    if (yx::failed(scheduled)) {
        localTasks_.remove(localTasks_.size() - 1);
        task->release();
        return kNoTask;
    }
    if (task->requiresConnection)
        increaseConnectionRequestCounter();
    return task->id;
}

uint32_t YxClientTaskProcessor::startLocalBlockingTask(uint32_t type, const YxObject& request)
{
    if (YxClientTask* old = blockingTask_) {
        // A cancelled old task leaves through its processor and its completion handler; until
        // then it stays this processor's, among the asynchronous tasks, so that a processor
        // that goes before it has run takes it along.
        const bool cancelled = cancelTask(old->id) != nullptr;
        blockingTask_ = nullptr;
        if (!cancelled || !localTasks_.add(old)) {
            if (old->requiresConnection)
                decreaseConnectionRequestCounter();
            old->release();
        }
    }
    auto* task = new YxClientTask(this, type, Yx_TASK_PROC_STYLE_BLOCKING);
    if (!task)
        return kNoTask;
    task->setTaskRequestData(request);
    task->requiresConnection = taskTypeRequiresConnection(type);
    blockingTask_ = task;
    if (yx::failed(schedule(task, 0))) {
        blockingTask_ = nullptr;
        task->release();
        return kNoTask;
    }
    if (task->requiresConnection)
        increaseConnectionRequestCounter();
    return task->id;
}

void YxClientTaskProcessor::taskInProgress(YxClientTask* task, uint32_t timeoutMillis, bool force)
{
    task->timeoutMs = timeoutMillis;
    if (task->isDone() && !force) {
        if (!task->scheduled)
            schedule(task, 0);
        return;
    }
    task->updateTaskState(Yx_TASK_STATE_IN_PROGRESS);
    if (YxLogger* log = sdapiLog())
        log->debug("Starting monitoring of task %ld with timeout of %d [ms]", task->id, timeoutMillis);
    task->monitorStartTicks = static_cast<uint32_t>(YxDateTime::getTicks());
    task->monitored = true;
    getContext()->getRootProcessor()->addLocalAsyncTask(
        Yx_TASK_TYPE_TIMEOUT_MONITOR, YxInteger(static_cast<int32_t>(task->id)), timeoutMillis, false);
}

bool YxClientTaskProcessor::finishTask(YxClientTask* task, uint8_t newState, const YxObject& response,
                                       const YxError& failure)
{
    if (!task || task->isDone())
        return false;
    if (!failure.isNull())
        task->setError(failure);
    if (!response.isNull())
        task->setTaskResponseData(response);
    task->updateTaskState(static_cast<YxClientTaskState>(newState));
    if (yx::failed(schedule(task, 0))) {
        if (YxLogger* log = sdapiLog())
            log->error("Error rescheduling callback for task");
        return false;
    }
    return true;
}

bool YxClientTaskProcessor::finishTaskOfType(uint32_t type, uint8_t newState, const YxObject& response,
                                             const YxError& failure)
{
    return finishTask(getTaskByType(type, Yx_TASK_STATE_NONE), newState, response, failure);
}

void YxClientTaskProcessor::taskFinished(YxClientTask* task, bool callHandler)
{
    YxClientTaskProcessor* owner = task->processor;
    if (task->requiresConnection)
        (owner ? owner : this)->decreaseConnectionRequestCounter();
    if (callHandler)
        task->callAsyncCompletionHandler();
    if (owner)
        owner->removeLocalTask(task);
}

bool YxClientTaskProcessor::endWaitingTask(YxClientTask* task)
{
    if (task->state == Yx_TASK_STATE_IN_PROGRESS)
        task->updateTaskState(Yx_TASK_STATE_COMPLETED);
    else if (task->state == Yx_TASK_STATE_CANCELLING)
        task->updateTaskState(Yx_TASK_STATE_CANCELLED);
    else
        return false;
    taskFinished(task, true);
    return true;
}

void YxClientTaskProcessor::sysTaskFinished(YxClientTask* task, YxResult result, bool callHandler)
{
    task->updateTaskState(yx::failed(result) ? Yx_TASK_STATE_FAILED : Yx_TASK_STATE_COMPLETED);
    taskFinished(task, callHandler);
}

template <typename Accept>
YxClientTask* YxClientTaskProcessor::find(Accept accept) const
{
    if (blockingTask_ && accept(blockingTask_))
        return blockingTask_;
    for (int32_t i = 0; i < localTasks_.size(); ++i)
        if (accept(localTasks_.get(i)))
            return localTasks_.get(i);
    for (int32_t i = 0; i < getNumSubProcessors(); ++i)
        if (YxClientTask* found = getSubProcessor(i)->find(accept))
            return found;
    return nullptr;
}

YxClientTask* YxClientTaskProcessor::getTask(uint32_t id)
{
    return find([id](const YxClientTask* task) { return task->id == id; });
}

const YxClientTask* YxClientTaskProcessor::getTask(uint32_t id) const
{
    return find([id](const YxClientTask* task) { return task->id == id; });
}

YxClientTask* YxClientTaskProcessor::getLocalAsyncTask(uint32_t id)
{
    for (int32_t i = 0; i < localTasks_.size(); ++i)
        if (localTasks_.get(i)->id == id)
            return localTasks_.get(i);
    return nullptr;
}

const YxClientTask* YxClientTaskProcessor::getLocalAsyncTask(uint32_t id) const
{
    return const_cast<YxClientTaskProcessor*>(this)->getLocalAsyncTask(id);
}

YxClientTask* YxClientTaskProcessor::getTaskByType(uint32_t type, const YxObject& request)
{
    return find([&](const YxClientTask* task) {
        return task->type == type &&
               (task->requestData.isNull() || request.isNull() || task->requestData.equals(request));
    });
}

const YxClientTask* YxClientTaskProcessor::getTaskByType(uint32_t type, const YxObject& request) const
{
    return const_cast<YxClientTaskProcessor*>(this)->getTaskByType(type, request);
}

YxClientTask* YxClientTaskProcessor::getTaskByType(uint32_t type, YxClientTaskState state)
{
    return find([&](const YxClientTask* task) {
        return task->type == type &&
               (state == Yx_TASK_STATE_NONE || task->state == Yx_TASK_STATE_NONE || task->state == state);
    });
}

const YxClientTask* YxClientTaskProcessor::getTaskByType(uint32_t type, YxClientTaskState state) const
{
    return const_cast<YxClientTaskProcessor*>(this)->getTaskByType(type, state);
}

YxClientTask* YxClientTaskProcessor::cancelTask(uint32_t id)
{
    YxClientTask* task = getTask(id);
    if (!task)
        return nullptr;
    if (!task->inCompletionHandler) {
        if ((task->blocked || task->isDone()) && yx::failed(task->processor->schedule(task, 0)))
            return nullptr;
        task->updateTaskState(Yx_TASK_STATE_CANCELLING);
    }
    getContext()->taskCancelledPlat(task);
    return task;
}

void YxClientTaskProcessor::cancelAllTasks(uint32_t flags)
{
    cancelTasksOf(flags);
    for (int32_t i = 0; i < getNumSubProcessors(); ++i)
        getSubProcessor(i)->cancelAllTasks(flags);
}

// Tasks whose timer lies ahead stay scheduled and complete as cancelled when it fires.
void YxClientTaskProcessor::cancelTasksOf(uint32_t flags)
{
    const auto cancel = [&](YxClientTask* task, const char* failure) {
        if (!shouldCancelTaskMatchingFlags(task, flags))
            return;
        if ((task->blocked || task->isDone()) && yx::failed(schedule(task, 0))) {
            if (YxLogger* log = sdapiLog())
                log->error("%s", failure);
        }
        task->updateTaskState(Yx_TASK_STATE_CANCELLING);
    };
    if (blockingTask_)
        cancel(blockingTask_, "Error rescheduling callback for blocking task");
    for (int32_t i = 0; i < localTasks_.size(); ++i)
        cancel(localTasks_.get(i), "Error rescheduling callback for task");
}

bool YxClientTaskProcessor::shouldCancelTaskMatchingFlags(const YxClientTask* task, uint32_t flags) const
{
    if (flags == 0)
        return true;
    return flags == kCancelRequiringConnection && taskTypeRequiresConnection(task->type);
}

YxClientTask* YxClientTaskProcessor::cancelMonitorTask(uint32_t watchedId)
{
    for (int32_t i = 0; i < localTasks_.size(); ++i) {
        YxClientTask* monitor = localTasks_.get(i);
        if (!watches(monitor, watchedId))
            continue;
        if (YxLogger* log = sdapiLog())
            log->debug("Cancelling monitor task of id: %d that was monitoring task: %d", monitor->id, watchedId);
        cancelTask(monitor->id);
        return monitor;
    }
    return nullptr;
}

YxResult YxClientTaskProcessor::removeLocalTask(YxClientTask* task)
{
    YxResult result = yx::kOk;
    if (blockingTask_ == task) {
        blockingTask_ = nullptr;
    } else {
        const long at = localTasks_.getIndex(task, [](const void* a, const void* b) { return a == b ? 0 : 1; });
        if (at == -1)
            result = yx::kNotFound;
        else
            localTasks_.remove(at);
    }
    taskRemoved(task);
    task->release();
    return result;
}

YxResult YxClientTaskProcessor::rescheduleBlockedTasks()
{
    if (blockingTask_)
        return yx::kOk;
    for (int32_t i = 0; i < localTasks_.size(); ++i) {
        YxClientTask* task = localTasks_.get(i);
        if (task->blocked && yx::failed(schedule(task, 0)))
            return yx::kUtilityError;
    }
    for (int32_t i = 0; i < getNumSubProcessors(); ++i) {
        const YxResult result = getSubProcessor(i)->rescheduleBlockedTasks();
        if (yx::failed(result))
            return result;
    }
    return yx::kOk;
}

void YxClientTaskProcessor::increaseConnectionRequestCounter()
{
    for (YxClientTaskProcessor* p = this; p; p = p->getParentProcessor())
        if (++p->connectionRequestCounter_ == 1)
            p->connectionRequirementChanged(true);
}

void YxClientTaskProcessor::decreaseConnectionRequestCounter()
{
    for (YxClientTaskProcessor* p = this; p; p = p->getParentProcessor())
        if (--p->connectionRequestCounter_ == 0)
            p->connectionRequirementChanged(false);
}
