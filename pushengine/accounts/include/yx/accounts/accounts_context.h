// What the accounts layer (tasks, configuration, settings) needs of the client context. The
// context lives above this library and calls into it, so it is reached only through these
// operations, which it implements; the ones whose working this layer fixes are built here.
#pragma once

#include <cstdint>

#include "yx/base/datetime.h"
#include "yx/base/scalars.h"

class YxClientTask;
class YxClientTaskProcessor;

// The engine's defaults for settings that were never stored.
class YxClientCommonResources {
public:
    virtual ~YxClientCommonResources() = default;
    // Null when there is no default.
    virtual YxObject getDefaultSettingValue(uint8_t account, uint16_t service, const YxLong& key) = 0;
};

class YxAccountsContext {
public:
    // The connection manager's states while it connects, and the one in which tasks run.
    static constexpr int32_t kConnectionFirstConnecting = 2;
    static constexpr int32_t kConnectionLastConnecting = 4;
    static constexpr int32_t kConnectionConnected = 5;
    static constexpr int32_t kReasonTaskNeedsConnection = 18;
    static constexpr uint32_t kDeferralMillis = 2000;

    virtual ~YxAccountsContext() = default;

    // Null until the platform made it.
    virtual YxClientCommonResources* getCommonResources() = 0;

    // ---- tasks ----
    // The context as the root of the processor tree.
    virtual YxClientTaskProcessor* getRootProcessor() = 0;
    // Arms the platform timer for the task, after the delay or at the local date-time.
    virtual YxResult scheduleCallbackPlat(YxClientTask* task, uint32_t delayMillis) = 0;
    virtual YxResult scheduleCallbackAbsPlat(YxClientTask* task, const YxDateTime& localTime) = 0;
    // Makes the task run at once: its armed timer moved to now, else scheduled with no delay.
    virtual YxResult taskCancelledPlat(YxClientTask* task) = 0;
    virtual int32_t getTaskMaxDelayCount(YxClientTask* task) = 0;
    // Tells the client observers and the device API's handler of a finished task.
    virtual void callAsyncCompletionHandler(YxClientTask* task) = 0;
    // The connection manager's state, and its request to connect for a reason.
    virtual int32_t getConnectionState() = 0;
    virtual void establishConnection(int32_t reason) = 0;

    // Task ids from 101 upward; after the counter wraps, 100 and on from there.
    uint32_t getNextTaskId();
    // Nothing (and success) for a task already scheduled or in its completion handler;
    // otherwise it is no longer blocked and its timer is armed.
    YxResult scheduleCallback(YxClientTask* task, uint32_t delayMillis);
    YxResult scheduleCallbackAbs(YxClientTask* task, const YxDateTime& localTime);
    // The task's timer fired: it runs when nothing holds it back.
    void scheduledCallback(YxClientTask* task);
    // Runs a time-out monitor (type 17) on the task it watches.
    void processMonitorTask(YxClientTask* monitor);

protected:
    uint32_t taskIdCounter_ = 100;

private:
    template <typename Arm>
    YxResult armTimer(YxClientTask* task, Arm arm);
};
