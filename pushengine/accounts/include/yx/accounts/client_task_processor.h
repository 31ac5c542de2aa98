// The base of everything that owns tasks: the client context at the root, its accounts and
// their services below. A processor holds at most one blocking task and a list of
// asynchronous ones; lookups and cancellation walk down the tree, blocking and the count of
// tasks that need the relay connection walk up.
#pragma once

#include "yx/accounts/client_task.h"
#include "yx/base/containers.h"
#include "yx/base/datetime.h"

class YxClientTaskProcessor : public YxReleasable {
public:
    // What the task-creating calls answer when they fail; never a valid id.
    static constexpr uint32_t kNoTask = 2;
    // cancelAllTasks: only the types that need the connection.
    static constexpr uint32_t kCancelRequiringConnection = 1;

    YxClientTaskProcessor() = default;
    // Releases the tasks: one whose timer is armed is freed by the context when it fires.
    ~YxClientTaskProcessor() override;
    YxClientTaskProcessor(const YxClientTaskProcessor&) = delete;
    YxClientTaskProcessor& operator=(const YxClientTaskProcessor&) = delete;

    virtual bool hasPendingTask() const;
    virtual bool hasBlockingTask() const;
    virtual uint32_t getNextTaskId() = 0;
    virtual bool taskTypeRequiresConnection(uint32_t) const { return false; }
    virtual bool hasTaskRequiringConnection() const { return connectionRequestCounter_ != 0; }
    virtual void processTask(YxClientTask* task) = 0;
    virtual void taskRemoved(YxClientTask*) {}
    virtual YxAccountsContext* getContext() = 0;
    virtual const YxAccountsContext* getContext() const = 0;
    virtual YxClientTaskProcessor* getParentProcessor() { return nullptr; }
    virtual const YxClientTaskProcessor* getParentProcessor() const { return nullptr; }
    virtual int32_t getNumSubProcessors() const { return 0; }
    virtual YxClientTaskProcessor* getSubProcessor(int32_t) { return nullptr; }
    virtual const YxClientTaskProcessor* getSubProcessor(int32_t) const { return nullptr; }
    virtual void registerAsyncHandlers() = 0;
    virtual void unregisterAsyncHandlers() = 0;
    virtual void connectionRequirementChanged(bool) {}

    // Task ids, or kNoTask.
    uint32_t addLocalAsyncTask(uint32_t type, const YxObject& request, uint32_t delayMillis, bool blockable);
    uint32_t addLocalAsyncTaskAbs(uint32_t type, const YxObject& request, const YxDateTime& localTime, bool blockable);
    uint32_t startLocalBlockingTask(uint32_t type, const YxObject& request);

    void taskInProgress(YxClientTask* task, uint32_t timeoutMillis, bool force);
    // True when the task was finished and scheduled for its completion.
    bool finishTask(YxClientTask* task, uint8_t newState, const YxObject& response, const YxError& failure);
    bool finishTaskOfType(uint32_t type, uint8_t newState, const YxObject& response, const YxError& failure);
    void taskFinished(YxClientTask* task, bool callHandler);
    // A task run again while in progress (its time-out monitor, or an answer, ended the wait)
    // completes, one being cancelled is cancelled; each then leaves. False for other states.
    bool endWaitingTask(YxClientTask* task);
    void sysTaskFinished(YxClientTask* task, YxResult result, bool callHandler);

    // The task, or null when the tree has no task of the id or it cannot be scheduled.
    YxClientTask* cancelTask(uint32_t id);
    void cancelAllTasks(uint32_t flags);
    YxClientTask* cancelMonitorTask(uint32_t watchedId);

    YxClientTask* getTask(uint32_t id);
    const YxClientTask* getTask(uint32_t id) const;
    YxClientTask* getLocalAsyncTask(uint32_t id);
    const YxClientTask* getLocalAsyncTask(uint32_t id) const;
    // A null request on either side matches any task of the type.
    YxClientTask* getTaskByType(uint32_t type, const YxObject& request);
    const YxClientTask* getTaskByType(uint32_t type, const YxObject& request) const;
    // Yx_TASK_STATE_NONE matches any state.
    YxClientTask* getTaskByType(uint32_t type, YxClientTaskState state);
    const YxClientTask* getTaskByType(uint32_t type, YxClientTaskState state) const;
    bool hasLocalPendingAsyncTask() const { return localTasks_.size() > 0; }
    YxClientTask* getBlockingTask() const { return blockingTask_; }
    int32_t getLocalTaskCount() const { return localTasks_.size(); }
    YxClientTask* getLocalTaskAt(int32_t index) const { return localTasks_.get(index); }

    YxResult removeLocalTask(YxClientTask* task);
    YxResult rescheduleBlockedTasks();
    void increaseConnectionRequestCounter();
    void decreaseConnectionRequestCounter();
    bool shouldCancelTaskMatchingFlags(const YxClientTask* task, uint32_t flags) const;
    int32_t getConnectionRequestCounter() const { return connectionRequestCounter_; }

protected:
    // What the destructor does. A subclass calls it in its own destructor: only there is its
    // parent still known, which stops counting the released tasks as connection requests
    // (and a context can still free the tasks that wait for their timers).
    void releaseAllTasks();

private:
    uint32_t addTask(YxClientTask* task, const YxObject& request, const YxDateTime* localTime, uint32_t delayMillis);
    YxResult schedule(YxClientTask* task, uint32_t delayMillis);
    // The first task of the tree, in lookup order, that the predicate accepts.
    template <typename Accept>
    YxClientTask* find(Accept accept) const;
    void cancelTasksOf(uint32_t flags);

    YxDynamicArray<YxClientTask> localTasks_;
    YxClientTask* blockingTask_ = nullptr;
    int32_t connectionRequestCounter_ = 0;
};
