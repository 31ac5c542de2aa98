#include "yx/accounts/client_task.h"

#include "yx/accounts/accounts_context.h"
#include "yx/accounts/client_task_processor.h"
#include "yx/base/logger.h"

namespace {

struct TypeName {
    uint32_t type;
    const char* name;
};

constexpr TypeName kTypeNames[] = {
    {Yx_TASK_NONE, "Yx_TASK_NONE"},
    {Yx_TASK_CONNECT, "Yx_TASK_CONNECT"},
    {Yx_TASK_DISCONNECT, "Yx_TASK_DISCONNECT"},
    {Yx_TASK_ENABLE_TRIGGERS, "Yx_TASK_ENABLE_TRIGGERS"},
    {Yx_TASK_DISABLE_TRIGGERS, "Yx_TASK_DISABLE_TRIGGERS"},
    {Yx_TASK_CONN_MAN_BATTERY_POLL, "Yx_TASK_CONN_MAN_BATTERY_POLL"},
    {Yx_TASK_CONN_MAN_NETWORK_COVERAGE_POLL, "Yx_TASK_CONN_MAN_NETWORK_COVERAGE_POLL"},
    {Yx_TASK_CONN_MAN_REGISTERED_NETWORK_POLL, "Yx_TASK_CONN_MAN_REGISTERED_NETWORK_POLL"},
    {Yx_TASK_CONN_MAN_TRANSITION_TIMER, "Yx_TASK_CONN_MAN_TRANSITION_TIMER"},
    {Yx_TASK_NET_SOCKET_TIMEOUT_CHECK, "Yx_TASK_NET_SOCKET_TIMEOUT_CHECK"},
    {Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK, "Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK"},
    {Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK, "Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK"},
    {Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK, "Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK"},
    {Yx_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, "Yx_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK"},
    {Yx_TASK_GET_CONNECTORS, "Yx_TASK_GET_CONNECTORS"},
    {Yx_TASK_LOOKUP_CONNECTOR, "Yx_TASK_LOOKUP_CONNECTOR"},
    {Yx_TASK_PROCESS_TRANSPORT_INPUT, "Yx_TASK_PROCESS_TRANSPORT_INPUT"},
    {Yx_TASK_TYPE_TIMEOUT_MONITOR, "Yx_TASK_TYPE_TIMEOUT_MONITOR"},
    {Yx_TASK_SEND_PROFILE_UPDATE, "Yx_TASK_SEND_PROFILE_UPDATE"},
    {Yx_TASK_SEND_NEW_ISP_SERVER, "Yx_TASK_SEND_NEW_ISP_SERVER"},
    {Yx_TASK_ACCOUNT_REMOVE, "Yx_TASK_ACCOUNT_REMOVE"},
    {Yx_TASK_ACCOUNT_REMOVE_ALL, "Yx_TASK_ACCOUNT_REMOVE_ALL"},
    {Yx_TASK_CHECK_FOR_UPGRADES_TIMER, "Yx_TASK_CHECK_FOR_UPGRADES_TIMER"},
    {Yx_TASK_CHECK_FOR_UPGRADES, "Yx_TASK_CHECK_FOR_UPGRADES"},
    {Yx_TASK_INSTALL_DOWNLOADED_UPGRADE, "Yx_TASK_INSTALL_DOWNLOADED_UPGRADE"},
    {Yx_TASK_VALIDATE_URL, "Yx_TASK_VALIDATE_URL"},
    {Yx_TASK_START_ASYNC_SERVER, "Yx_TASK_START_ASYNC_SERVER"},
    {Yx_TASK_PROCESS_QUEUED_IPC_PACKETS, "Yx_TASK_PROCESS_QUEUED_IPC_PACKETS"},
    {Yx_TASK_REGISTER_WITH_CONNECTOR, "Yx_TASK_REGISTER_WITH_CONNECTOR"},
    {Yx_TASK_ACCOUNT_LOGIN, "Yx_TASK_ACCOUNT_LOGIN"},
    {Yx_TASK_PING_CONNECTOR, "Yx_TASK_PING_CONNECTOR"},
    {Yx_TASK_SEND_MSISDN_VALIDATION, "Yx_TASK_SEND_MSISDN_VALIDATION"},
    {Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES, "Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES"},
    {Yx_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE, "Yx_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE"},
};

YxLogger* sdapiLog() { return YxLogger::getLogger("sdapi"); }

}  // namespace

YxClientTask::YxClientTask(YxClientTaskProcessor* owner, uint32_t taskType, YxClientTaskProcStyle style)
    : id(owner->getNextTaskId()), type(taskType), procStyle(style), processor(owner)
{}

YxClientTask::YxClientTask(const YxClientTask& other)
    : YxReleasable(),
      id(other.id),
      type(other.type),
      state(other.state),
      procStyle(other.procStyle),
      blocked(other.blocked),
      scheduled(other.scheduled),
      pendingRelease(other.pendingRelease),
      requiresConnection(other.requiresConnection),
      inCompletionHandler(other.inCompletionHandler),
      processor(other.processor),
      error(YxError(other.error.clone())),
      requestData(other.requestData.clone()),
      responseData(other.responseData.clone()),
      timeoutMs(other.timeoutMs)
{}

void YxClientTask::release()
{
    if (!scheduled) {
        delete this;
        return;
    }
    pendingRelease = true;
    processor = nullptr;
}

void YxClientTask::setError(const YxError& failure)
{
    error = failure;
    state = Yx_TASK_STATE_FAILED;
}

YxAccountsContext* YxClientTask::getContext() const { return processor ? processor->getContext() : nullptr; }

void YxClientTask::updateTaskState(YxClientTaskState newState)
{
    if (inCompletionHandler) {
        if (YxLogger* log = sdapiLog())
            log->debug(
                "Ignored state update for task id: %ld type: %ld to state: %ld since we were already in the task "
                "completion handler",
                id, type, static_cast<uint32_t>(newState));
        return;
    }
    YxAccountsContext* context = getContext();
    if (state == Yx_TASK_STATE_IN_PROGRESS && newState != Yx_TASK_STATE_IN_PROGRESS && context)
        context->getRootProcessor()->cancelMonitorTask(id);
    state = newState;
}

YxResult YxClientTask::prepareToRun()
{
    YxAccountsContext* context = getContext();
    if (isDone() || state == Yx_TASK_STATE_CANCELLING || !requiresConnection || !context ||
        context->getConnectionState() == YxAccountsContext::kConnectionConnected)
        return yx::kOk;
    const int32_t maximum = context->getTaskMaxDelayCount(this);
    if (delayCount++ > maximum) {
        if (YxLogger* log = sdapiLog())
            log->error(
                "Max delay count of %ld exceeded, for task id: %ld type: %ld, returning error from run "
                "preparation",
                maximum, id, type);
        return kMaskTaskDelayCount;
    }
    if (YxLogger* log = sdapiLog())
        log->info("Deferring task id: %ld type: %ld for the %ld time while and waiting for a connection", id, type,
                  delayCount);
    const int32_t connection = context->getConnectionState();
    if (connection < YxAccountsContext::kConnectionFirstConnecting ||
        connection > YxAccountsContext::kConnectionLastConnecting)
        context->establishConnection(YxAccountsContext::kReasonTaskNeedsConnection);
    return kNeedToWaitForConnection;
}

void YxClientTask::callAsyncCompletionHandler()
{
    inCompletionHandler = true;
    if (YxAccountsContext* context = getContext())
        context->callAsyncCompletionHandler(this);
    inCompletionHandler = false;
}

// The address is logged whole, as a pointer: the host's do not fit in 32 bits.
void YxClientTask::logTask(int indent) const
{
    static const char kSpaces[] = "                                                                ";
    const int width =
        indent * 4 < static_cast<int>(sizeof kSpaces) - 1 ? indent * 4 : static_cast<int>(sizeof kSpaces) - 1;
    if (YxLogger* log = sdapiLog())
        log->debug("%.*s<task id='%ld' ptr='%p' type='%s' type_id='%ld' state='%ld' blocked='%s' has_error='%s'/>",
                   width, kSpaces, id, static_cast<const void*>(this), getTaskTypeStr(type), type,
                   static_cast<uint32_t>(state), blocked ? "true" : "false", error.isNull() ? "false" : "true");
}

const char* YxClientTask::getTaskTypeStr(uint32_t type)
{
    for (const TypeName& entry : kTypeNames)
        if (entry.type == type)
            return entry.name;
    return type >= Yx_TASK_TYPE_CUSTOM ? "CUSTOM" : "UNKNOWN";
}
