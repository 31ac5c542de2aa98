// The IM service's operation mode and gateway status: what the user asks, what inactivity,
// the relay and the device's own state make of it, and the mode requests that tell the relay.
#include <cstdio>

#include "yx/accounts/client_config.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/im_service.h"
#include "yx/core/connection_settings.h"

#include "im_service_internal.h"

using namespace yx::im;

namespace {

constexpr int32_t kRoamingProfileType = 17;
constexpr int32_t kTriggersEnabledKey = 109;
constexpr uint8_t kStatusSubscriptionExpired = 6;

std::string formatted(const char* format, int32_t value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, static_cast<int>(value));
    return text;
}

const char* reasonLogFormat(int32_t reason)
{
    static const char* const kTexts[] = {
        "unspecified (%d)",      "gateway overtaken(%d)", "gateway unavailable (%d)", "gateway recovered (%d)",
        "UI originated (%d)",    "inactivity timer (%d)", "activity detected (%d)",   "gateway offline (%d)",
        "invalid password (%d)", "gateway error (%d)",    "account expired (%d)",     "service is starting up (%d)"};
    const bool known = reason >= 0 && reason < static_cast<int32_t>(sizeof(kTexts) / sizeof(kTexts[0]));
    return known ? kTexts[reason] : "unrecognized reason (%d)";
}

bool isClientSide(YxGatewayStatus status)
{
    return status >= Yx_GATEWAY_CLIENT_PAUSED && status <= Yx_GATEWAY_CLIENT_OUTSIDE_PUSH_WINDOW;
}

bool isUsable(YxGatewayStatus status) { return status == Yx_GATEWAY_UNKNOWN || status == Yx_GATEWAY_ONLINE; }

// The reason of a gateway gone offline, as the account's status explains it.
YxOperationModeChangeReason offlineReasonOf(uint8_t accountStatus)
{
    switch (accountStatus) {
        case YxClientAccount::kStatusLoginFailed: return Yx_REASON_INVALID_PASSWORD;
        case kStatusSubscriptionExpired: return Yx_REASON_ACCOUNT_EXPIRED;
        default: return Yx_REASON_GATEWAY_OFFLINE;
    }
}

}  // namespace

std::string yx::im::createOperationModeChangeString(int32_t reason)
{
    return formatted(reasonLogFormat(reason), reason);
}
std::string yx::im::createOperationModeString(int32_t mode)
{
    return formatted(yx::records::operationModeLogFormat(mode), mode);
}
std::string yx::im::createGatewayStatusString(int32_t status)
{
    return formatted(yx::records::gatewayStatusLogFormat(status), status);
}

// ---- what the device itself says of the gateway ----

YxGatewayStatus YxClientInstantMessagingService::getClientOriginatedGatewayStatus()
{
    if (operationMode_ == Yx_IM_MODE_OFFLINE)
        return Yx_GATEWAY_OFFLINE;
    YxClientAccountImpl* account = getAccount();
    YxClientContext* context = clientContextOf(this);
    if (account->getEndpointStatus() != Yx_ENDPOINT_STATUS_UP && (account->isPaused() || context->isPaused()))
        return Yx_GATEWAY_CLIENT_PAUSED;
    const bool connected = context->getConnectionState() == Yx_CONNECTION_STATE_CONNECTED;
    YxClientConnectionManager* manager = context->getConnectionManager();
    YxConnectionSettings* settings = manager ? manager->getConnectionSettings() : nullptr;
    if (!connected && settings && settings->getCurrentProfileType() == kRoamingProfileType)
        return Yx_GATEWAY_CLIENT_ROAMING;
    if (settings && settings->getLowBatteryDisconnect())
        return Yx_GATEWAY_CLIENT_LOW_BATTERY;
    return connected ? Yx_GATEWAY_UNKNOWN : Yx_GATEWAY_CLIENT_OUTSIDE_PUSH_WINDOW;
}

bool YxClientInstantMessagingService::areTriggersEnabled() const
{
    YxClientConfig* config = clientContextOf(this)->getConfig();
    const YxObject stored = config ? config->getValue(Yx_CFG_DEV_PROF) : YxObject();
    if (stored.getType() != YX_TYPE_INT_ARRAY_MAP)
        return false;
    return YxIntArrayMap(stored).getInt(kTriggersEnabledKey, 0) != 0;
}

// ---- the mode ----

void YxClientInstantMessagingService::setOperationMode(YxIMOperationMode mode, YxOperationModeChangeReason reason)
{
    YX_IM_LOG(debug, "Setting operation mode to %d, reason: %d (currently: %d)", mode, reason, operationMode_);
    const bool starting = reason == Yx_REASON_SERVICE_STARTING;
    bool forced = false;
    if (!isUsable(gatewayStatus_)) {
        if (mode == Yx_IM_MODE_ONLINE && reason == Yx_REASON_UI_ORIGINATED) {
            forced = true;
        } else if (const YxGatewayStatus client = getClientOriginatedGatewayStatus(); client != Yx_GATEWAY_UNKNOWN) {
            // The device cannot reach the gateway now: the mode is only kept and told.
            const YxGatewayStatus status = mode == Yx_IM_MODE_OFFLINE ? Yx_GATEWAY_OFFLINE : client;
            const bool changed = status != gatewayStatus_;
            gatewayStatus_ = status;
            if ((changed && !starting) || (!changed && reason == Yx_REASON_UI_ORIGINATED))
                emitGatewayStatusNotification(status, YxError());
            if (mode != operationMode_) {
                storeOperationMode(mode);
                if (!starting)
                    emitOperationModeNotification(mode, reason);
                if (mode == Yx_IM_MODE_OFFLINE)
                    modeWentOffline();
            }
            if (operationMode_ == Yx_IM_MODE_ONLINE)
                activityObserved();
            return;
        }
    }
    if (mode == operationMode_ && !forced) {
        if (operationMode_ == Yx_IM_MODE_ONLINE)
            activityObserved();
        return;
    }
    operationMode_ = mode;
    const bool gatewayDown = gatewayStatus_ == Yx_GATEWAY_OFFLINE || gatewayStatus_ == Yx_GATEWAY_OVERTAKEN ||
                             gatewayStatus_ == Yx_GATEWAY_ERROR;
    if (!gatewayDown) {
        if (mode == Yx_IM_MODE_OFFLINE)
            setGatewayStatus(Yx_GATEWAY_OFFLINE, !starting);
        else if (mode == Yx_IM_MODE_INACTIVE && gatewayStatus_ != Yx_GATEWAY_UNREACHABLE)
            setGatewayStatus(Yx_GATEWAY_UNKNOWN, !starting);
    }
    bool unreachable = false;
    if ((gatewayStatus_ == Yx_GATEWAY_OFFLINE || gatewayStatus_ == Yx_GATEWAY_ERROR) && mode != Yx_IM_MODE_OFFLINE &&
        !areTriggersEnabled() && getAccount()->getEndpointStatus() != Yx_ENDPOINT_STATUS_UP && !forced) {
        setGatewayStatus(Yx_GATEWAY_UNREACHABLE, !starting);
        unreachable = true;
    }
    cancelOperationModeTimer();
    if (mode == Yx_IM_MODE_ONLINE && !unreachable) {
        YX_IM_LOG(debug, "Setting operation mode change timer");
        addLocalAsyncTask(kTaskOperationModeTimeout, YxObject(), kOperationModeChangeMillis, false);
    }
    if (forced)
        if (YxClientConnectionManager* manager = clientContextOf(this)->getConnectionManager())
            manager->enableConnectivity(true, false);
    requestOperationMode(mode, true, 0);
    setSetting(kLastOperationModeSetting, YxInteger(mode));
    if (mode == Yx_IM_MODE_OFFLINE)
        modeWentOffline();
    if (!starting)
        emitOperationModeNotification(mode, reason);
    if (mode == Yx_IM_MODE_INACTIVE && reason == Yx_REASON_UI_ORIGINATED)
        resetInactivityTimer();
    if (operationMode_ == Yx_IM_MODE_ONLINE)
        activityObserved();
}

void YxClientInstantMessagingService::storeOperationMode(YxIMOperationMode mode)
{
    operationMode_ = mode;
    setSetting(kLastOperationModeSetting, YxInteger(mode));
}

void YxClientInstantMessagingService::requestOperationMode(YxIMOperationMode mode, bool withVersion,
                                                           uint32_t delayMillis)
{
    YxIMOperationModeChangeRequest request;
    if (withVersion)
        request.setServiceVersion(YxString(kServiceVersion));
    request.setOperationMode(mode);
    addLocalAsyncTask(kTaskSendOperationMode, request, delayMillis, true);
}

void YxClientInstantMessagingService::activityObserved()
{
    YX_IM_LOG(debug, "Activity observed, current operation mode: %d", operationMode_);
    if (operationMode_ == Yx_IM_MODE_INACTIVE)
        setOperationMode(Yx_IM_MODE_ONLINE, Yx_REASON_ACTIVITY_DETECTED);
    else if (operationMode_ == Yx_IM_MODE_ONLINE)
        resetInactivityTimer();
}

void YxClientInstantMessagingService::resetInactivityTimer()
{
    if (cancelPendingTask(kTaskInactivityTimer))
        YX_IM_LOG(debug, "Existing inactivity timer task found, cancelling");
    addLocalAsyncTask(kTaskInactivityTimer, YxObject(), kInactivityMillis, false);
}

void YxClientInstantMessagingService::cancelOperationModeTimer()
{
    YX_IM_LOG(debug, "About to cancel operation mode change timer if exists");
    if (cancelPendingTask(kTaskOperationModeTimeout))
        YX_IM_LOG(debug, "Cancelling existing operation mode change timer");
}

bool YxClientInstantMessagingService::cancelPendingTask(uint32_t type)
{
    YxClientTask* task = getTaskByType(type, Yx_TASK_STATE_PENDING);
    return task && cancelTask(task->id);
}

// ---- the gateway ----

void YxClientInstantMessagingService::setGatewayStatus(YxGatewayStatus status, bool emit)
{
    gatewayStatus_ = status;
    if (emit)
        emitGatewayStatusNotification(status, YxError());
}

void YxClientInstantMessagingService::processGatewayStatus(YxGatewayStatus status, const YxError& error)
{
    if (status == gatewayStatus_)
        return;
    // Online while inactive: usable, but the user is not there to be shown online.
    gatewayStatus_ = status == Yx_GATEWAY_ONLINE && operationMode_ == Yx_IM_MODE_INACTIVE ? Yx_GATEWAY_UNKNOWN : status;
    emitGatewayStatusNotification(gatewayStatus_, error);
    if (status == Yx_GATEWAY_ONLINE)
        return;
    switch (gatewayStatus_) {
        case Yx_GATEWAY_OVERTAKEN:
            YX_IM_LOG(debug, "Gateway overtaken, setting operation mode to offline");
            setOperationMode(Yx_IM_MODE_OFFLINE, Yx_REASON_GATEWAY_OVERTAKEN);
            break;
        case Yx_GATEWAY_OFFLINE:
            YX_IM_LOG(debug, "Gateway offline, setting operation mode to offline");
            setOperationMode(Yx_IM_MODE_OFFLINE, offlineReasonOf(getAccount()->getAccountStatus()));
            break;
        case Yx_GATEWAY_ERROR:
            YX_IM_LOG(debug, "Gateway error, setting operation mode to offline");
            setOperationMode(Yx_IM_MODE_OFFLINE, Yx_REASON_GATEWAY_ERROR);
            break;
        default: break;
    }
}

void YxClientInstantMessagingService::attemptGatewayRecovery()
{
    cancelOperationModeTimer();
    if (operationMode_ != Yx_IM_MODE_OFFLINE) {
        const YxGatewayStatus expected = operationMode_ == Yx_IM_MODE_ONLINE ? Yx_GATEWAY_ONLINE : Yx_GATEWAY_UNKNOWN;
        if (gatewayStatus_ != expected)
            setGatewayStatus(expected, true);
    }
    requestOperationMode(operationMode_, false, 0);
}

void YxClientInstantMessagingService::handleSubscriptionExpired()
{
    YX_IM_LOG(debug, "Account subscription is expired");
    if (operationMode_ == Yx_IM_MODE_OFFLINE)
        return;
    YX_IM_LOG(debug, "Changing gateway status to offline due to expired subscription");
    gatewayStatus_ = Yx_GATEWAY_UNKNOWN;
    processGatewayStatus(Yx_GATEWAY_OFFLINE, YxError());
}

void YxClientInstantMessagingService::updateConnectionRequestPlaceholderTask()
{
    const bool keep = operationMode_ == Yx_IM_MODE_ONLINE && !isClientSide(gatewayStatus_);
    const bool kept = getTaskByType(kTaskKeepConnection, Yx_TASK_STATE_PENDING) != nullptr;
    if (keep && !kept)
        addLocalAsyncTask(kTaskKeepConnection, YxObject(), 0, true);
    else if (!keep && kept)
        cancelPendingTask(kTaskKeepConnection);
}

void YxClientInstantMessagingService::emitGatewayStatusNotification(YxGatewayStatus status, const YxError& error)
{
    updateConnectionRequestPlaceholderTask();
    if (cancelPendingTask(kTaskGatewayStatus))
        YX_IM_LOG(debug, "Canceling old gateway status notification task");
    YX_IM_LOG(info, "Scheduling gateway status notification for status '%s'",
              createGatewayStatusString(status).c_str());
    YxGatewayStatusNotification notification;
    notification.setGatewayStatus(status);
    YxObjectList data;
    data.add(notification);
    data.add(error);
    addLocalAsyncTask(kTaskGatewayStatus, data, 0, false);
}

void YxClientInstantMessagingService::emitOperationModeNotification(YxIMOperationMode mode,
                                                                    YxOperationModeChangeReason reason)
{
    if (cancelPendingTask(kTaskOperationModeChanged))
        YX_IM_LOG(debug, "Canceling old operation mode notification task");
    YX_IM_LOG(info, "Scheduling operation mode notification for mode '%s', reason '%s'",
              createOperationModeString(mode).c_str(), createOperationModeChangeString(reason).c_str());
    YxObjectList data;
    data.add(YxShort(static_cast<int16_t>(mode)));
    data.add(YxShort(static_cast<int16_t>(reason)));
    addLocalAsyncTask(kTaskOperationModeChanged, data, 0, false);
}

// ---- the tasks ----

void YxClientInstantMessagingService::processOperationModeTask(YxClientTask* task)
{
    switch (task->type) {
        case kTaskSendOperationMode: sendOperationModeRequest(task); break;
        case kTaskInactivityTimer: processInactivityTimer(task); break;
        case kTaskOperationModeTimeout: processOperationModeTimeout(task); break;
        case Yx_TASK_SERVICE_PREPARE_PAUSE: processPrepareForPause(task); break;
        case Yx_TASK_SERVICE_PREPARE_RESUME: processPrepareForResume(task); break;
        default: break;
    }
}

void YxClientInstantMessagingService::sendOperationModeRequest(YxClientTask* task)
{
    const YxObject data = task->requestData;
    // A copy: the reset flag is this sending's, not the task's.
    YxIMOperationModeChangeRequest request(data.getType() == YX_TYPE_INT_ARRAY_MAP ? data.clone()
                                                                                   : YxObject(YxIntArrayMap()));
    const YxIMOperationMode mode = request.getOperationMode();
    YX_IM_LOG(info, "Sending operation mode change request for mode '%s'", createOperationModeString(mode).c_str());
    const YxObject reset = getSetting(kStateResetSetting);
    if (mode == Yx_IM_MODE_OFFLINE || (reset.getType() == YX_TYPE_BOOLEAN && YxBoolean(reset).getValue()))
        request.setStateReset(true);
    sendRequest(kOperationModeRequest, request, kOperationModeContext, false);
    if (mode != Yx_IM_MODE_OFFLINE) {
        sendPresenceForMode(mode);
        finishPendingSystemTask(Yx_TASK_SERVICE_PREPARE_RESUME);
    } else {
        finishPendingSystemTask(Yx_TASK_SERVICE_PREPARE_PAUSE);
    }
    finishTask(task, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
}

void YxClientInstantMessagingService::finishPendingSystemTask(uint32_t type)
{
    if (YxClientTask* pending = getTaskByType(type, Yx_TASK_STATE_IN_PROGRESS))
        sysTaskFinished(pending, yx::kOk, true);
}

// While inactive the user may show another presence than the one chosen for being there.
void YxClientInstantMessagingService::sendPresenceForMode(YxIMOperationMode mode)
{
    const bool showInactive = mode == Yx_IM_MODE_INACTIVE && inactivePresence_ != Yx_PRESENCE_UNKNOWN &&
                              presence_ != Yx_PRESENCE_INVISIBLE && presence_ != Yx_PRESENCE_OFFLINE;
    YxPresenceUpdateRequest update;
    update.setPresenceType(showInactive ? inactivePresence_ : presence_);
    const YxString& status = showInactive ? inactiveStatusText_ : statusText_;
    if (!status.isNull())
        update.setStatusText(status);
    sendRequest(kPresenceRequest, update, 0, false);
}

void YxClientInstantMessagingService::processInactivityTimer(YxClientTask* task)
{
    YX_IM_LOG(info, "Inactivity timer expired, current operation mode: %d", operationMode_);
    const YxGatewayStatus client = getClientOriginatedGatewayStatus();
    if (client != Yx_GATEWAY_UNKNOWN && isUsable(gatewayStatus_)) {
        processGatewayStatus(client, YxError());
        requestOperationMode(Yx_IM_MODE_OFFLINE, false, 0);
    }
    if (operationMode_ == Yx_IM_MODE_ONLINE)
        setOperationMode(Yx_IM_MODE_INACTIVE, Yx_REASON_INACTIVITY_TIMER);
    finishTask(task, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
}

void YxClientInstantMessagingService::processOperationModeTimeout(YxClientTask* task)
{
    YX_IM_LOG(info, "Operation mode change timed out");
    const YxGatewayStatus client = getClientOriginatedGatewayStatus();
    setGatewayStatus(client != Yx_GATEWAY_UNKNOWN ? client : Yx_GATEWAY_UNREACHABLE, true);
    finishTask(task, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
}

void YxClientInstantMessagingService::processPrepareForPause(YxClientTask* task)
{
    if (operationMode_ == Yx_IM_MODE_INACTIVE) {
        const YxGatewayStatus client = getClientOriginatedGatewayStatus();
        if (client != Yx_GATEWAY_CLIENT_ROAMING && client != Yx_GATEWAY_CLIENT_LOW_BATTERY) {
            processGatewayStatus(client, YxError());
            // The offline request's sending finishes this task; a change only kept sends none,
            // and the pause would wait for ever.
            task->updateTaskState(Yx_TASK_STATE_IN_PROGRESS);
            setOperationMode(Yx_IM_MODE_OFFLINE, Yx_REASON_UNSPECIFIED);
            if (!getTaskByType(kTaskSendOperationMode, Yx_TASK_STATE_PENDING))
                sysTaskFinished(task, yx::kOk, true);
            return;
        }
        if (client != gatewayStatus_)
            setGatewayStatus(client, true);
    } else if (operationMode_ == Yx_IM_MODE_OFFLINE) {
        if (gatewayStatus_ != Yx_GATEWAY_OFFLINE)
            setGatewayStatus(Yx_GATEWAY_OFFLINE, true);
    } else {
        setOperationMode(Yx_IM_MODE_OFFLINE, Yx_REASON_UNSPECIFIED);
    }
    sysTaskFinished(task, yx::kOk, true);
}

void YxClientInstantMessagingService::processPrepareForResume(YxClientTask* task)
{
    if (operationMode_ != Yx_IM_MODE_OFFLINE) {
        const YxGatewayStatus client = getClientOriginatedGatewayStatus();
        if (client == Yx_GATEWAY_UNKNOWN) {
            // The recovery's mode request finishes this task.
            task->updateTaskState(Yx_TASK_STATE_IN_PROGRESS);
            attemptGatewayRecovery();
            return;
        }
        if (client != gatewayStatus_)
            setGatewayStatus(client, true);
    } else if (gatewayStatus_ != Yx_GATEWAY_OFFLINE) {
        setGatewayStatus(Yx_GATEWAY_OFFLINE, true);
    }
    sysTaskFinished(task, yx::kOk, true);
}

// ---- the relay ----

YxResult YxClientInstantMessagingService::gatewayStatusReceived(YxInputStream* in)
{
    cancelOperationModeTimer();
    modeResends_ = 0;
    YxResult read = yx::kOk;
    const YxGatewayStatusNotification notification(readRecord(in, &read));
    // A status of another type is no status: read as 0 it would let sends through again.
    if (yx::succeeded(read) && notification.get(yx::records::im::kGatewayStatus).getType() != YX_TYPE_INTEGER)
        read = kInvalidData;
    if (yx::failed(read)) {
        YX_IM_LOG(error, "Failed to deserialize gateway status notification: 0x%08x", static_cast<unsigned>(read));
        return read;
    }
    const YxGatewayStatus status = notification.getGatewayStatus();
    YX_IM_LOG(info, "Received gateway status notification for status '%s'", createGatewayStatusString(status).c_str());
    if (operationMode_ != Yx_IM_MODE_OFFLINE)
        processGatewayStatus(status, YxError());
    else
        YX_IM_LOG(info, "Skipping gateway status notification as operation mode is offline.");
    return read;
}

// A lost mode request is sent again, later each time; past the bound the gateway is offline.
void YxClientInstantMessagingService::modeRequestTimedOut()
{
    if (modeResends_ < kMaxModeResends) {
        YX_IM_LOG(warning, "Scheduling resend of operation mode change request due to send timeout");
        requestOperationMode(operationMode_, false, kModeResendDelayMillis << modeResends_);
        ++modeResends_;
        return;
    }
    if (modeResends_ > kMaxModeResends)
        return;
    ++modeResends_;
    YX_IM_LOG(warning, "Operation mode change request lost %u times: the gateway is taken as offline",
              kMaxModeResends + 1);
    processGatewayStatus(Yx_GATEWAY_OFFLINE, YxError());
}

// ---- the client context ----

void YxClientInstantMessagingService::handleClientNotification(int32_t type, YxObject data)
{
    if (type != Yx_NOTIFY_ACCOUNT_STATUS_CHANGED && type != Yx_NOTIFY_ENDPOINT_STATUS_CHANGED)
        return;
    YxClientAccountImpl* account = getAccount();
    if (data.getType() != YX_TYPE_INTEGER || YxInteger(data).getValue() != account->getAccountId())
        return;
    const uint8_t status = account->getAccountStatus();
    const YxEndpointStatus endpoint = account->getEndpointStatus();
    YX_IM_LOG(debug, "Account status: %d, endpoint status: %d", status, endpoint);
    if (lastAccountStatus_ == YxClientAccount::kStatusLoginFailed && status == YxClientAccount::kStatusActive) {
        setGatewayStatus(Yx_GATEWAY_ONLINE, true);
        setOperationMode(Yx_IM_MODE_ONLINE, Yx_REASON_UNSPECIFIED);
    } else if (status == YxClientAccount::kStatusActive && endpoint == Yx_ENDPOINT_STATUS_UP) {
        const YxGatewayStatus client = getClientOriginatedGatewayStatus();
        if (client == Yx_GATEWAY_CLIENT_LOW_BATTERY || client == Yx_GATEWAY_UNKNOWN)
            attemptGatewayRecovery();
    } else if (endpoint == Yx_ENDPOINT_STATUS_DOWN && isUsable(gatewayStatus_)) {
        const YxGatewayStatus client = getClientOriginatedGatewayStatus();
        if (client != Yx_GATEWAY_UNKNOWN)
            processGatewayStatus(client, YxError());
        else if (!areTriggersEnabled())
            processGatewayStatus(Yx_GATEWAY_UNREACHABLE, YxError());
    } else if (status == YxClientAccount::kStatusLoginFailed) {
        setOperationMode(Yx_IM_MODE_OFFLINE, Yx_REASON_INVALID_PASSWORD);
    } else if (status == kStatusSubscriptionExpired) {
        handleSubscriptionExpired();
    }
    lastAccountStatus_ = status;
}

void YxClientInstantMessagingService::handleConnectionEvent(YxClientConnectionState state, YxConnectionReason reason)
{
    if (state != Yx_CONNECTION_STATE_DISCONNECTED && state != Yx_CONNECTION_STATE_DISCONNECTING)
        return;
    if (reason == YxConnectionSettings::kReasonRoamingWithoutPush) {
        if (operationMode_ != Yx_IM_MODE_OFFLINE)
            processGatewayStatus(Yx_GATEWAY_CLIENT_ROAMING, YxError());
    } else if (reason == YxConnectionSettings::kReasonBatteryLow) {
        if (operationMode_ != Yx_IM_MODE_OFFLINE)
            processGatewayStatus(Yx_GATEWAY_CLIENT_LOW_BATTERY, YxError());
    } else if (const YxGatewayStatus client = getClientOriginatedGatewayStatus(); client != Yx_GATEWAY_UNKNOWN) {
        processGatewayStatus(client, YxError());
    }
}
