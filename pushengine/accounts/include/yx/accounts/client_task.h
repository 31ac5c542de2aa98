// A client task: work that waits for a timer, for the relay connection or for a reply, as a
// small record of a type, a state and a request. Tasks are never run directly: the client
// context arms a platform timer for each and, when it fires, has the owning processor run it.
#pragma once

#include "yx/base/error.h"
#include "yx/base/object.h"

class YxAccountsContext;
class YxClientTaskProcessor;

enum YxClientTaskState : uint8_t {
    Yx_TASK_STATE_NONE = 0,  // never held; as a search argument it matches any state
    Yx_TASK_STATE_PENDING = 1,
    Yx_TASK_STATE_IN_PROGRESS = 3,
    Yx_TASK_STATE_CANCELLING = 4,
    Yx_TASK_STATE_COMPLETED = 5,
    Yx_TASK_STATE_CANCELLED = 6,
    Yx_TASK_STATE_TIMED_OUT = 7,
    Yx_TASK_STATE_FAILED = 8,
};

// Blocking and blockable tasks are held back while a blocking task is pending.
enum YxClientTaskProcStyle : uint8_t {
    Yx_TASK_PROC_STYLE_BLOCKING = 0,
    Yx_TASK_PROC_STYLE_ASYNC_BLOCKABLE = 1,
    Yx_TASK_PROC_STYLE_ASYNC = 3,
};

// The engine's own task types; services number theirs from 500, custom ones from 800.
enum YxClientTaskType : uint32_t {
    Yx_TASK_NONE = 0,
    Yx_TASK_CONNECT = 1,
    Yx_TASK_DISCONNECT = 2,
    Yx_TASK_ENABLE_TRIGGERS = 3,
    Yx_TASK_DISABLE_TRIGGERS = 4,
    Yx_TASK_CONN_MAN_BATTERY_POLL = 5,
    Yx_TASK_CONN_MAN_NETWORK_COVERAGE_POLL = 6,
    Yx_TASK_CONN_MAN_REGISTERED_NETWORK_POLL = 7,
    Yx_TASK_CONN_MAN_TRANSITION_TIMER = 8,
    Yx_TASK_NET_SOCKET_TIMEOUT_CHECK = 9,
    Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK = 10,
    Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK = 11,
    Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK = 12,
    Yx_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK = 13,
    Yx_TASK_GET_CONNECTORS = 14,
    Yx_TASK_LOOKUP_CONNECTOR = 15,
    Yx_TASK_PROCESS_TRANSPORT_INPUT = 16,
    Yx_TASK_TYPE_TIMEOUT_MONITOR = 17,
    Yx_TASK_SEND_PROFILE_UPDATE = 18,
    Yx_TASK_SEND_NEW_ISP_SERVER = 19,
    Yx_TASK_ACCOUNT_REMOVE = 22,
    Yx_TASK_ACCOUNT_REMOVE_ALL = 24,
    Yx_TASK_CHECK_FOR_UPGRADES_TIMER = 25,
    Yx_TASK_CHECK_FOR_UPGRADES = 26,
    Yx_TASK_INSTALL_DOWNLOADED_UPGRADE = 27,
    Yx_TASK_VALIDATE_URL = 28,
    Yx_TASK_START_ASYNC_SERVER = 31,
    Yx_TASK_PROCESS_QUEUED_IPC_PACKETS = 32,
    Yx_TASK_REGISTER_WITH_CONNECTOR = 301,
    Yx_TASK_ACCOUNT_LOGIN = 302,
    Yx_TASK_PING_CONNECTOR = 303,
    Yx_TASK_SEND_MSISDN_VALIDATION = 310,
    Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES = 503,
    Yx_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE = 504,
    Yx_TASK_TYPE_CUSTOM = 800,
};

class YxClientTask : public YxReleasable {
public:
    static constexpr uint32_t kDefaultTimeoutMillis = 60000;
    static constexpr int32_t kErrorInternal = 100;
    static constexpr int32_t kErrorConnectFailed = 107;
    // What a preparation answers while the task waits for the connection, and once it has
    // waited too often.
    static constexpr YxResult kNeedToWaitForConnection = 0xC00B0001;
    static constexpr YxResult kMaskTaskDelayCount = 0xC00B0002;

    // The id is drawn from the processor's counter.
    YxClientTask(YxClientTaskProcessor* owner, uint32_t taskType, YxClientTaskProcStyle style);
    // The same task again with its own clones of the values, its deferrals and monitor reset.
    YxClientTask(const YxClientTask& other);
    YxClientTask& operator=(const YxClientTask&) = delete;

    // Frees the task, or, while its timer is armed, leaves that to the context.
    void release() override;

    YxObject getTaskRequestData() const { return requestData; }
    YxObject getTaskResponseData() const { return responseData; }
    YxError getError() const { return error; }
    void setTaskRequestData(const YxObject& data) { requestData = data; }
    void setTaskResponseData(const YxObject& data) { responseData = data; }
    // Also fails the task, with no monitor handling.
    void setError(const YxError& failure);
    bool isDone() const { return isFinal(state); }
    // Null once the task was released while scheduled.
    YxAccountsContext* getContext() const;
    void updateTaskState(YxClientTaskState newState);
    YxResult prepareToRun();
    void callAsyncCompletionHandler();
    void logTask(int indent) const;

    static bool isFinal(uint8_t state) { return state >= Yx_TASK_STATE_COMPLETED && state <= Yx_TASK_STATE_FAILED; }
    static const char* getTaskTypeStr(uint32_t type);

    uint32_t id;
    uint32_t type;
    uint8_t state = Yx_TASK_STATE_PENDING;
    uint8_t procStyle;
    bool blocked = false;
    bool scheduled = false;
    bool pendingRelease = false;
    bool requiresConnection = false;
    bool inCompletionHandler = false;
    // Kept apart from the start tick, which is a valid reading of 0 every 49.7 days.
    bool monitored = false;
    YxClientTaskProcessor* processor;
    YxError error;
    YxObject requestData;
    YxObject responseData;
    int32_t delayCount = 0;
    uint32_t monitorStartTicks = 0;
    uint32_t timeoutMs = kDefaultTimeoutMillis;
};
