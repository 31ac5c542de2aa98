// The account towards its connector: endpoint status, STATUS pings, the connector's account
// status packets, profile updates, pause and resume, the push window and transport silence.
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/client_transport/client_provisioning_handler.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/core/connection_settings.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/transport_profile.h"

namespace {

YxLogger* connectivityLog() { return YxLogger::getLogger("sdapi"); }

constexpr uint32_t kNoTaskPending = 3;
constexpr uint32_t kSilenceRecheckMarginMillis = 100;
constexpr YxConnectionReason kReasonPushWindow = 14;

}  // namespace

// ---- endpoint status ----

void YxClientAccountImpl::setEndpointStatus(YxEndpointStatus status, uint8_t nackCode)
{
    if (YxLogger* log = connectivityLog())
        log->debug("setEndpointStatus: status=%d, nackCode=%d", int{status}, int{nackCode});
    lastNackCode_ = nackCode;
    if (status == endpointStatus_)
        return;
    endpointStatus_ = status;
    const bool up = status == Yx_ENDPOINT_STATUS_UP;
    if (automatedTransfers_) {
        automatedTransfers_->setConnectionAvailable(up);
        automatedTransfers_->setEndpointAvailable(up);
    }
    if (settingsMediator_) {
        settingsMediator_->setConnectionAvailable(up);
        settingsMediator_->setConnectorAvailable(up);
    }
    if (YxLogger* log = connectivityLog())
        log->info(status == Yx_ENDPOINT_STATUS_UP ? "Endpoint corresponding to accountId = %d is up"
                                                  : "Endpoint corresponding to accountId = %d is down",
                  int{getAccountId()});
    if (status == Yx_ENDPOINT_STATUS_UP)
        performReconnectProcessing();
    notifyAccount(Yx_NOTIFY_ENDPOINT_STATUS_CHANGED);
}

void YxClientAccountImpl::setAccountConnectionUp(bool up, bool timeoutDeliveries, uint8_t nackCode)
{
    if (up) {
        lastEndpointStatusGood_ = true;
        setEndpointStatus(Yx_ENDPOINT_STATUS_UP, kNoNack);
        return;
    }
    setEndpointStatus(Yx_ENDPOINT_STATUS_DOWN, nackCode);
    if (timeoutDeliveries)
        timeoutAllServiceDeliveries();
    finishTaskOfType(Yx_TASK_SYNC_SEND, Yx_TASK_STATE_FAILED, YxObject(), YxError(kErrorLinkDown));
}

bool YxClientAccountImpl::lastEndpointStatusGood() const
{
    const uint8_t status = getAccountStatus();
    if (status == Yx_ACCOUNT_LOGIN_REQUIRED || status == Yx_ACCOUNT_BEING_REMOVED)
        return false;
    return getAccountId() == YxClientConfig::kLocalAccount || lastEndpointStatusGood_;
}

// ---- pinging ----

uint32_t YxClientAccountImpl::pingEndpoint(bool forced)
{
    if (!record_.getEndpointInfo() || !record_.getEndpointAddress() ||
        !context_->getMSISDNValidationConnectionToConnectorsAllowed())
        return 0;
    for (const uint32_t type : {uint32_t{Yx_TASK_PING_CONNECTOR}, uint32_t{Yx_TASK_PING_CONNECTOR_FORCED}}) {
        const YxClientTask* live = getTaskByType(type, Yx_TASK_STATE_NONE);
        if (live && !live->isDone())
            return live->id;
    }
    const uint32_t type = forced ? uint32_t{Yx_TASK_PING_CONNECTOR_FORCED} : uint32_t{Yx_TASK_PING_CONNECTOR};
    return addLocalAsyncTask(type, YxObject(), 0, true);
}

void YxClientAccountImpl::startPing(YxClientTask* task)
{
    YxClientTransportManagerImpl* manager = transportManager();
    YxTransportMultiplexer* mux = manager ? manager->getMultiplexer() : nullptr;
    if (!isConnected() || !mux) {
        endTask(task, Yx_TASK_STATE_CANCELLED, yx::kOk);
        return;
    }
    const bool paused = onlineState_ != Yx_ONLINE_STATE_IN_PUSH_WINDOW;
    if (YxLogger* log = connectivityLog())
        log->info("Sending status message to connector for account: %ld, pause=%d, online-state=%d",
                  static_cast<long>(getAccountId()), int{paused}, int{onlineState_});
    task->updateTaskState(Yx_TASK_STATE_IN_PROGRESS);
    const YxResult sent =
        mux->sendStatus(getAccountId(), record_.getEndpointAddress(), manager->getTaskDeliveryObserver(),
                        YxClientProvisioningHandler::tokenOf(task->id), true, false, paused);
    if (yx::failed(sent))
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError(YxClientTask::kErrorInternal, sent));
}

void YxClientAccountImpl::pingEnded(YxClientTask* task)
{
    const uint8_t state = task->state;
    if (state == Yx_TASK_STATE_COMPLETED) {
        if (YxLogger* log = connectivityLog())
            log->info("Ping to connector for account: %d succeeded", int{getAccountId()});
    } else if (state == Yx_TASK_STATE_FAILED || state == Yx_TASK_STATE_TIMED_OUT) {
        lastEndpointStatusGood_ = false;
        notifyAccount(Yx_NOTIFY_ACCOUNT_STATUS_CHANGED);
    }
    taskFinished(task, true);
    if (state != Yx_TASK_STATE_TIMED_OUT)
        return;
    YxLogger* log = connectivityLog();
    if (isConnected()) {
        if (log)
            log->info("Got transport timeout for status message sent to account: %ld, starting new ping task",
                      static_cast<long>(getAccountId()));
        pingEndpoint(false);
    } else if (log) {
        log->info(
            "Got transport timeout for status message sent to account: %ld but no connection present so "
            "stopping ping task",
            static_cast<long>(getAccountId()));
    }
}

// ---- the connector's news ----

void YxClientAccountImpl::setDataIsAvailable(bool available)
{
    if (available == dataAvailable_)
        return;
    dataAvailable_ = available;
    notifyAccount(Yx_NOTIFY_DATA_AVAILABLE_CHANGED);
}

void YxClientAccountImpl::startAccountStatus(YxClientTask* task)
{
    const bool available = task->requestData.getType() == YX_TYPE_BOOLEAN && YxBoolean(task->requestData).getValue();
    if (YxLogger* log = connectivityLog())
        log->info("Received account status packet from connector for account: %ld, dataAvailable: %s",
                  static_cast<long>(getAccountId()), available ? "true" : "false");
    if (context_->getMSISDNValidationConnectionToConnectorsAllowed()) {
        setAccountConnectionUp(true, false, kNoNack);
        setDataIsAvailable(available);
        sendPendingAccountProfileUpdates();
    }
    endTask(task, Yx_TASK_STATE_COMPLETED, yx::kOk);
}

uint32_t YxClientAccountImpl::sendPendingAccountProfileUpdates()
{
    YxClientConfig* config = context_->getConfig();
    const YxObject pending =
        config ? config->getValue(getAccountId(), Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING) : YxObject();
    if (pending.getType() == YX_TYPE_BOOLEAN && !YxBoolean(pending).getValue())
        return kNoTaskPending;
    return addLocalAsyncTask(Yx_TASK_SEND_ACCOUNT_PROFILE_UPDATE, YxObject(), 0, true);
}

void YxClientAccountImpl::startProfileUpdate(YxClientTask* task)
{
    if (YxLogger* log = connectivityLog())
        log->info("Sending account profile update for instance id: %ld", static_cast<long>(getAccountId()));
    YxClientConfig* config = context_->getConfig();
    const YxObject profile = config ? config->getValue(Yx_CFG_DEV_PROF) : YxObject();
    YxClientTransportManagerImpl* manager = transportManager();
    YxClientProvisioningHandler* handler = provisioning();
    YxResult sent = kActivationFailed;
    if (profile.getType() == YX_TYPE_INT_ARRAY_MAP && handler)
        sent = handler->YxProvisioningContentHandler::sendUpdateProfile(
            getAccountId(), manager->getTaskDeliveryObserver(), YxClientProvisioningHandler::tokenOf(task->id),
            record_.getEndpointAddress(), YxTransportProfile(profile));
    if (yx::failed(sent)) {
        endTask(task, Yx_TASK_STATE_FAILED, sent);
        profileUpdateEnded(task);
        return;
    }
    taskInProgress(task, kProfileUpdateTimeoutMillis, false);
}

void YxClientAccountImpl::profileUpdateEnded(YxClientTask* task)
{
    const bool completed = task->state == Yx_TASK_STATE_COMPLETED;
    if (YxLogger* log = connectivityLog()) {
        if (completed)
            log->info("Account profile update for instance id: %ld completed successfully",
                      static_cast<long>(getAccountId()));
        else if (task->state == Yx_TASK_STATE_TIMED_OUT)
            log->warning("Account profile update for account: %d timed out, marking as pending", int{getAccountId()});
        else
            log->warning("Account profile update for account: %d encountered an error in sending, marking as pending",
                         int{getAccountId()});
    }
    YxClientConfig* config = context_->getConfig();
    if (!config)
        return;
    config->setValue(getAccountId(), Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING, YxBoolean(!completed));
    if (yx::failed(config->commit()))
        config->rollback();
}

// ---- pause ----

bool YxClientAccountImpl::isPaused()
{
    if (onlineState_ == Yx_ONLINE_STATE_PAUSED)
        return true;
    YxClientConfig* config = context_->getConfig();
    const YxIntArrayMap available = config ? config->getAvailableServices(getAccountId()) : YxIntArrayMap(YxObject());
    if (available.isNull() || available.getCount() == 0)
        return false;
    bool any = false;
    for (int32_t i = 0; i < available.getCount(); ++i) {
        const uint16_t id = static_cast<uint16_t>(available.getKeyAt(i));
        if (!config->isServiceAvailable(getAccountId(), id))
            continue;
        any = true;
        if (!record_.isServicePaused(id))
            return false;
    }
    return any;
}

YxResult YxClientAccountImpl::storePaused(bool paused)
{
    YxClientConfig* config = context_->getConfig();
    if (!config)
        return yx::kInvalidState;
    config->setValue(getAccountId(), Yx_CFG_ACCOUNT_PAUSED, YxBoolean(paused));
    const YxResult stored = config->commit();
    if (yx::succeeded(stored)) {
        onlineState_ = paused ? Yx_ONLINE_STATE_PAUSED : Yx_ONLINE_STATE_UNKNOWN;
        return stored;
    }
    // A commit that failed only at its last step has the new value on disk: memory follows
    // what the file holds, as the next start would.
    config->rollback();
    const YxObject kept = config->getValue(getAccountId(), Yx_CFG_ACCOUNT_PAUSED);
    const bool onDisk = kept.getType() == YX_TYPE_BOOLEAN && YxBoolean(kept).getValue();
    if (onDisk != (onlineState_ == Yx_ONLINE_STATE_PAUSED))
        onlineState_ = onDisk ? Yx_ONLINE_STATE_PAUSED : Yx_ONLINE_STATE_UNKNOWN;
    return stored;
}

YxResult YxClientAccountImpl::pause()
{
    if (onlineState_ == Yx_ONLINE_STATE_PAUSED)
        return yx::kOk;
    if (YxLogger* log = connectivityLog())
        log->info("Pausing account %d", int{getAccountId()});
    const YxResult stored = storePaused(true);
    if (onlineState_ != Yx_ONLINE_STATE_PAUSED)
        return stored;
    if (YxClientConnectionManager* manager = connection())
        manager->scheduleNextConnectionTransition();
    pingEndpoint(false);
    prepareServicesForPause();
    return stored;
}

YxResult YxClientAccountImpl::resume()
{
    if (onlineState_ != Yx_ONLINE_STATE_PAUSED)
        return yx::kOk;
    if (YxLogger* log = connectivityLog())
        log->info("Resuming account %d", int{getAccountId()});
    const YxResult stored = storePaused(false);
    if (onlineState_ == Yx_ONLINE_STATE_PAUSED)
        return stored;
    if (YxClientConnectionManager* manager = connection())
        manager->scheduleNextConnectionTransition();
    pingEndpoint(false);
    if (isEndpointConsideredUp())
        performReconnectProcessing();
    return stored;
}

// ---- the push window ----

void YxClientAccountImpl::changeOnlineState(YxOnlineState state)
{
    if (state == onlineState_)
        return;
    onlineState_ = state;
    YxLogger* log = connectivityLog();
    const int id = getAccountId();
    switch (state) {
        case Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW:
            if (log)
                log->info("Account %d is outside the push window", id);
            if (isEndpointConsideredUp())
                pingEndpoint(false);
            break;
        case Yx_ONLINE_STATE_AWAITING_SILENCE:
            if (log)
                log->info("Account %d is leaving the push window and is waiting for transport silence", id);
            transportActivityObserved();
            prepareServicesForPause();
            pingEndpoint(true);
            break;
        case Yx_ONLINE_STATE_TASK_PENDING:
            if (log)
                log->info("Account %d is leaving the push window but has a pending connection task", id);
            prepareServicesForPause();
            break;
        case Yx_ONLINE_STATE_IN_PUSH_WINDOW: {
            if (log)
                log->info("Account %d has entered the push window", id);
            YxClientConnectionManager* manager = connection();
            YxConnectionSettings* settings = manager ? manager->getConnectionSettings() : nullptr;
            if (manager && settings && settings->smsTriggersEnabled() && record_.isDataPendingOnConnector())
                manager->establishConnection(kReasonPushWindow);
            pingEndpoint(true);
            if (isEndpointConsideredUp())
                performReconnectProcessing();
            prepareServicesForResume();
            break;
        }
        default: break;
    }
}

uint32_t YxClientAccountImpl::refreshPushWindowTracking()
{
    if (onlineState_ == Yx_ONLINE_STATE_PAUSED) {
        if (YxLogger* log = connectivityLog())
            log->info("Skipping push window refresh for paused account %d", int{getAccountId()});
        return 0;
    }
    YxClientConnectionManager* manager = connection();
    YxConnectionSettings* settings = manager ? manager->getConnectionSettings() : nullptr;
    if (!settings)
        return kNoTask;
    if (YxLogger* log = connectivityLog())
        log->info("Performing push window refresh for account %d", int{getAccountId()});
    const YxDateTime now = YxDateTime::now(true);
    YxDateTime next;
    const bool inside =
        settings->isTimeInProfilePushWindow(getConnectionProfile(settings->getCurrentProfileType()), now, next);
    changeOnlineState(yx::accounts::nextPushWindowState(onlineState_, inside, hasTaskRequiringConnection()));
    const YxClientTask* previous = getTaskByType(Yx_TASK_PUSH_WINDOW_REFRESH, Yx_TASK_STATE_PENDING);
    if (previous && !previous->isDone())
        cancelTask(previous->id);
    if (now.isNull() || next.isNull())
        return kNoTask;
    return addLocalAsyncTask(Yx_TASK_PUSH_WINDOW_REFRESH, YxObject(), yx::accounts::pushWindowRefreshDelay(now, next),
                             true);
}

void YxClientAccountImpl::connectionRequirementChanged(bool required)
{
    if (onlineState_ == Yx_ONLINE_STATE_PAUSED || onlineState_ == Yx_ONLINE_STATE_IN_PUSH_WINDOW)
        return;
    YxLogger* log = connectivityLog();
    if (required) {
        if (log)
            log->info("Account %d is going online due to a task requiring connection", int{getAccountId()});
        onlineState_ = Yx_ONLINE_STATE_TASK_PENDING;
        performReconnectProcessing();
        return;
    }
    if (log)
        log->info("Account %d has finished all tasks requiring connection and is waiting for transport silence",
                  int{getAccountId()});
    onlineState_ = Yx_ONLINE_STATE_AWAITING_SILENCE;
    transportActivityObserved();
}

bool YxClientAccountImpl::isAcceptingRequests()
{
    return yx::accounts::onlineStateAcceptsRequests(onlineState_, isAllDataIntializationComplete());
}

// ---- transport silence ----

uint32_t YxClientAccountImpl::socketInactivityMillis() const
{
    auto* manager = dynamic_cast<YxClientConnectionManagerImpl*>(connection());
    return manager ? manager->getSocketInactivityTimeout() : 0;
}

uint32_t YxClientAccountImpl::transportActivityObserved()
{
    if (onlineState_ != Yx_ONLINE_STATE_AWAITING_SILENCE)
        return 0;
    lastTransportActivityTicks_ = static_cast<uint32_t>(YxDateTime::getTicks());
    const bool pending = hasPendingData(true);
    const bool forcedRecently = context_->forcedManualConnectionRecently();
    const uint32_t wait = pending || forcedRecently ? socketInactivityMillis() : 0;
    const YxClientTask* live = getTaskByType(Yx_TASK_TRANSPORT_SILENCE_CHECK, Yx_TASK_STATE_NONE);
    if (live && !live->isDone()) {
        if (wait != 0)
            return live->id;
        cancelTask(live->id);
    }
    if (YxLogger* log = connectivityLog())
        log->debug("next check for transport silence in %dms. hasPendingData=%d, forcedManualConnectionRecently=%d",
                   static_cast<int>(wait), int{pending}, int{forcedRecently});
    return addLocalAsyncTask(Yx_TASK_TRANSPORT_SILENCE_CHECK, YxObject(), wait, true);
}

void YxClientAccountImpl::startSilenceCheck(YxClientTask* task)
{
    endTask(task, Yx_TASK_STATE_COMPLETED, yx::kOk);
    if (onlineState_ != Yx_ONLINE_STATE_AWAITING_SILENCE)
        return;
    const uint32_t timeout = socketInactivityMillis();
    const uint32_t quiet = static_cast<uint32_t>(YxDateTime::getTicks()) - lastTransportActivityTicks_;
    if (quiet < timeout && hasPendingData(false)) {
        addLocalAsyncTask(Yx_TASK_TRANSPORT_SILENCE_CHECK, YxObject(), timeout - quiet + kSilenceRecheckMarginMillis,
                          true);
        return;
    }
    onlineState_ = Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW;
    if (YxLogger* log = connectivityLog())
        log->info("Account %d is now offline", int{getAccountId()});
    if (YxClientConnectionManager* manager = connection())
        manager->scheduleNextConnectionTransition();
}
