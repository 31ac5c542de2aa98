// The switch every context-level task passes through: once in state 1 to start, and once in
// its final state to report.
#include "yx/base/allocator.h"
#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/core/client_context.h"
#include "yx/transport/multiplexer.h"
#include "core_logs.h"

namespace {

constexpr uint32_t kProvisioningTimeoutMillis = 60000;
constexpr uint32_t kIspServerTimeoutMillis = 120000;
constexpr uint32_t kTriggerTimeoutMillis = 60000;
constexpr uint8_t kConnectCodeRegistrationRefused = 11;
constexpr uint8_t kConnectCodeRegistrationError = 12;
constexpr uint8_t kConnectCodeUnknown = 7;
// Units of relay input read in one run of the input task. Each run waits for the platform
// timer's next expiry (50 ms at the least), so reading one unit per run let a burst of
// messages fall seconds behind; the bound leaves the other tasks their turn in a long burst.
constexpr int kInputUnitsPerRun = 64;

using yx::core::sdapiLog;

// Error codes of a refused relay registration, as opposed to one that failed otherwise.
bool isRegistrationRefusal(int32_t code) { return code >= 507 && code <= 509; }

// The low byte of an integral request or response; fallback when there is none.
uint8_t byteOf(const YxObject& value, uint8_t fallback)
{
    switch (value.getType()) {
        case YX_TYPE_SHORT: return static_cast<uint8_t>(YxShort(value).getValue());
        case YX_TYPE_INTEGER: return static_cast<uint8_t>(YxInteger(value).getValue());
        case YX_TYPE_LONG: return static_cast<uint8_t>(YxLong(value).getValue());
        default: return fallback;
    }
}

void* tokenOf(uint32_t taskId) { return reinterpret_cast<void*>(static_cast<uintptr_t>(taskId)); }

}  // namespace

bool YxClientContext::taskTypeRequiresConnection(uint32_t type) const
{
    switch (type) {
        case Yx_TASK_GET_CONNECTORS:
        case Yx_TASK_LOOKUP_CONNECTOR:
        case Yx_TASK_SEND_PROFILE_UPDATE:
        case Yx_TASK_CHECK_FOR_UPGRADES:
        case Yx_TASK_VALIDATE_URL:
        case Yx_TASK_GET_INSTANCE_BRAND_SETTINGS: return true;
        case Yx_TASK_SEND_MSISDN_VALIDATION: {
            const int32_t method = getMSISDNValidationMethod();
            return method == 1 || (method == 2 && getLocalHostId() == 0);
        }
        default: return YxClientTaskProcessor::taskTypeRequiresConnection(type);
    }
}

void YxClientContext::processTask(YxClientTask* task)
{
    // Only a context that initialised has its managers; a task run on one that did not
    // ends instead of reaching for them.
    if (!connectionManager_ || !transportManager_) {
        if (task->isDone())
            taskFinished(task, true);
        else
            sysTaskFinished(task, yx::kInvalidState, true);
        return;
    }
    switch (task->state) {
        case Yx_TASK_STATE_PENDING: startTask(task); break;
        case Yx_TASK_STATE_IN_PROGRESS:
            task->updateTaskState(Yx_TASK_STATE_COMPLETED);
            taskFinished(task, true);
            break;
        case Yx_TASK_STATE_CANCELLING:
            if (YxLogger* log = sdapiLog())
                log->fineTrace("Cancelled task with type: %d and id = %d", task->type, task->id);
            task->updateTaskState(Yx_TASK_STATE_CANCELLED);
            taskFinished(task, true);
            break;
        case Yx_TASK_STATE_COMPLETED: {
            // The directory lookup's result handler finishes (and may free) its task itself.
            const bool finishesItself = task->type == Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP;
            taskSucceeded(task);
            if (!finishesItself)
                taskFinished(task, true);
            break;
        }
        case Yx_TASK_STATE_CANCELLED:
        case Yx_TASK_STATE_TIMED_OUT:
        case Yx_TASK_STATE_FAILED:
            taskFailed(task);
            taskFinished(task, true);
            break;
        default: break;
    }
}

void YxClientContext::startTask(YxClientTask* task)
{
    YxClientConnectionManager* connection = connectionManager_;
    switch (task->type) {
        case Yx_TASK_CONNECT: startConnect(task); break;
        case Yx_TASK_DISCONNECT: startDisconnect(task); break;
        case Yx_TASK_ENABLE_TRIGGERS:
        case Yx_TASK_DISABLE_TRIGGERS:
            if (yx::failed(connection->listenForTriggers(task->type == Yx_TASK_ENABLE_TRIGGERS)))
                sysTaskFinished(task, yx::kUtilityError, true);
            else
                taskInProgress(task, kTriggerTimeoutMillis, false);
            break;
        case Yx_TASK_CONN_MAN_BATTERY_POLL:
            sysTaskFinished(task, yx::kOk, true);
            connection->getDeviceInformation()->pollBattery();
            break;
        case Yx_TASK_CONN_MAN_NETWORK_COVERAGE_POLL:
            sysTaskFinished(task, yx::kOk, true);
            connection->getDeviceInformation()->pollNetworkCoverage();
            break;
        case Yx_TASK_CONN_MAN_REGISTERED_NETWORK_POLL:
            sysTaskFinished(task, yx::kOk, true);
            connection->getDeviceInformation()->pollRegisteredNetwork();
            break;
        case Yx_TASK_CONN_MAN_TRANSITION_TIMER:
            if (YxLogger* log = sdapiLog())
                log->fineTrace("Processing connection transition from timer");
            sysTaskFinished(task, yx::kOk, true);
            connection->processConnectionTransition();
            break;
        case Yx_TASK_NET_SOCKET_TIMEOUT_CHECK: {
            const int32_t left = connection->isConnected() ? connection->checkSocketInactivity() : 0;
            if (left > 0)
                runAgain(task, static_cast<uint32_t>(left), false);
            else
                sysTaskFinished(task, yx::kOk, false);
            break;
        }
        case Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK: startTransportTimeoutCheck(task); break;
        case Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK:
            if (YxLogger* log = sdapiLog())
                log->warning("Keepalive timed out");
            transportManager_->keepaliveSendSucceeded(false);
            sysTaskFinished(task, yx::kOk, false);
            break;
        case Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK: startPauseCheck(task); break;
        case Yx_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK:
            if (YxLogger* log = sdapiLog())
                log->info("MSISDN validation required due to periodic check");
            notifyObservers(Yx_NOTIFY_MSISDN_VALIDATION_REQUIRED, YxObject());
            sysTaskFinished(task, yx::kOk, true);
            startMSISDNValidationPeriodicCheckTask();
            break;
        case Yx_TASK_PROCESS_TRANSPORT_INPUT: processTransportInput(task); break;
        case Yx_TASK_TYPE_TIMEOUT_MONITOR: processMonitorTask(task); break;
        case Yx_TASK_SEND_PROFILE_UPDATE: startProfileUpdate(task); break;
        case Yx_TASK_SEND_NEW_ISP_SERVER:
            startProvisioningSend(
                task, transportManager_->getProvisioningHandler()->sendAddIspServer(task->id, task->requestData),
                kIspServerTimeoutMillis);
            break;
        case Yx_TASK_SEND_MARKETING_MAIL:
            startProvisioningSend(
                task,
                transportManager_->getProvisioningHandler()->sendMarketingMail(
                    task->id, YxString(task->requestData.getType() == YX_TYPE_STRING ? task->requestData : YxObject())),
                kProvisioningTimeoutMillis);
            break;
        case Yx_TASK_GET_CONNECTORS:
        case Yx_TASK_LOOKUP_CONNECTOR:
        case Yx_TASK_VALIDATE_URL: startDirectoryRequest(task); break;
        case Yx_TASK_STORAGE_FREE_MONITOR: startStorageMonitor(task); break;
        case Yx_TASK_ACCOUNT_REMOVE: startAccountRemove(task); break;
        case Yx_TASK_DEFERRED_ACCOUNT_REMOVE: startDeferredAccountRemove(task); break;
        case Yx_TASK_ACCOUNT_REMOVE_ALL: {
            const YxResult removed = execRemoveAllAccounts();
            if (removed == kNotFinished)
                runAgain(task, kRemoveAllRetryMillis, true);
            else
                sysTaskFinished(task, removed, true);
            break;
        }
        case Yx_TASK_INSTALL_DOWNLOADED_UPGRADE:
            sysTaskFinished(task, yx::kOk, true);
            if (YxClientUpgradeHandler* upgrade = transportManager_->getUpgradeHandler())
                upgrade->launchPendingUpgrade();
            break;
        case Yx_TASK_PING_RELAY: startPingRelay(task); break;
        case Yx_TASK_CHECK_FOR_UPGRADES_TIMER: runUpgradeCheckTimer(task); break;
        case Yx_TASK_CHECK_FOR_UPGRADES: startUpgradeCheck(task); break;
        case Yx_TASK_DELAYED_TRIGGER_CONNECT:
            if (YxLogger* log = sdapiLog())
                log->info("Connecting - delayed trigger sync task is ready to execute");
            connection->establishConnection(kReasonDelayedTrigger);
            sysTaskFinished(task, yx::kOk, true);
            break;
        case Yx_TASK_START_ASYNC_SERVER: startAsyncServer(task); break;
        case Yx_TASK_PROCESS_QUEUED_IPC_PACKETS: {
            YxLock lock(getGlobalLock());
            if (ipcDispatcher_)
                ipcDispatcher_->dispatchQueuedPackets();
            sysTaskFinished(task, yx::kOk, true);
            break;
        }
        case Yx_TASK_IPC_PING_REGISTRATION: sysTaskFinished(task, yx::kOk, true); break;
        case Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP: startDirectoryLookup(task); break;
        case Yx_TASK_LOOKUP_ISP_CONFIGURATION: startIspLookup(task); break;
        case Yx_TASK_SEND_MSISDN_VALIDATION: startMSISDNValidation(task); break;
        case Yx_TASK_GET_INSTANCE_BRAND_SETTINGS: startBrandSettingsFetch(task); break;
        case Yx_TASK_INVALIDATE_BRAND_SETTINGS: invalidateBrandSettings(task); break;
        default: break;  // kinds the context does not start are left as they are
    }
}

void YxClientContext::taskSucceeded(YxClientTask* task)
{
    switch (task->type) {
        case Yx_TASK_CONNECT: connectSucceeded(); break;
        case Yx_TASK_DISCONNECT: disconnectSucceeded(task); break;
        case Yx_TASK_SEND_PROFILE_UPDATE:
            if (YxLogger* log = sdapiLog())
                log->info("Completed global profile update");
            setGlobalProfileUpdatePending(false);
            break;
        case Yx_TASK_PING_RELAY:
            if (YxLogger* log = sdapiLog())
                log->info("Directory service pinged successfully");
            break;
        case Yx_TASK_CHECK_FOR_UPGRADES: upgradeCheckSucceeded(task); break;
        case Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP: processGSDLookupTaskResult(task); break;
        case Yx_TASK_LOOKUP_ISP_CONFIGURATION: processLookupIspConfigurationTaskResult(task); break;
        case Yx_TASK_SEND_MSISDN_VALIDATION: msisdnValidationSucceeded(task); break;
        case Yx_TASK_GET_INSTANCE_BRAND_SETTINGS: brandSettingsFetched(task); break;
        default: break;
    }
}

void YxClientContext::taskFailed(YxClientTask* task)
{
    switch (task->type) {
        case Yx_TASK_CONNECT: connectFailed(task); break;
        case Yx_TASK_DISCONNECT:
            if (YxLogger* log = sdapiLog())
                log->error("Yx_TASK_DISCONNECT reason: %s",
                           task->state == Yx_TASK_STATE_CANCELLED ? "cancelled" : "error");
            break;
        case Yx_TASK_SEND_PROFILE_UPDATE:
            if (YxLogger* log = sdapiLog())
                log->warning("Global profile update failed, marking as pending");
            setGlobalProfileUpdatePending(true);
            break;
        case Yx_TASK_CHECK_FOR_UPGRADES: notifyObservers(Yx_NOTIFY_UPGRADE_CHECK_FAILED, YxObject()); break;
        case Yx_TASK_PING_RELAY: pingRelayFailed(task); break;
        case Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP:
        case Yx_TASK_LOOKUP_ISP_CONFIGURATION: lookupFailed(task); break;
        case Yx_TASK_SEND_MSISDN_VALIDATION: msisdnValidationFailed(task); break;
        case Yx_TASK_GET_INSTANCE_BRAND_SETTINGS: brandSettingsFetchFailed(task); break;
        default: break;
    }
}

// ---- connect and disconnect ----

void YxClientContext::startConnect(YxClientTask* task)
{
    YxClientUpgradeHandler* upgrade = transportManager_->getUpgradeHandler();
    if (((isPaused() || isConnectionRestricted()) && !manualSendReceive_) ||
        (upgrade && upgrade->isForcedUpgradeDownloaded())) {
        sysTaskFinished(task, yx::kUtilityError, true);
        connectionManager_->terminateConnection(kReasonPaused);
        return;
    }
    updateTransportInactivityTaskStateIfNeeded();
    if (connectionManager_->isConnected()) {
        sysTaskFinished(task, yx::kOk, true);
        return;
    }
    connectionManager_->establishNetworkLink();
    taskInProgress(task, kConnectTimeoutMillis, false);
}

void YxClientContext::connectSucceeded()
{
    connected_ = true;
    connectionManager_->updateConnectionState(Yx_CONNECTION_STATE_CONNECTED, 0);
    if ((isPaused() || isConnectionRestricted()) && !manualSendReceive_) {
        connectionManager_->terminateConnection(kReasonPaused);
        return;
    }
    const YxClientTask* socketCheck = getTaskByType(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK, Yx_TASK_STATE_NONE);
    if (!socketCheck || socketCheck->isDone() || socketCheck->state == Yx_TASK_STATE_CANCELLING)
        addLocalAsyncTask(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK, YxObject(), 0, false);
    if (getMSISDNValidationConnectionToConnectorsAllowed())
        pingAllEndpoints();
    else
        sendMSISDNValidation(0);
    exchangeUpdatedBrandAndProfileSettings();
    queueUnlessLive(Yx_TASK_ACCOUNT_REMOVE_ALL, YxObject(), 0);
    unregisterAllPendingSnsAccounts();
    startUpgradeCheckTimer();
    connectionManager_->setTriggerReceived(false);
    cancelLive(Yx_TASK_DELAYED_TRIGGER_CONNECT);
    YxClientTask* ping = getTaskByType(Yx_TASK_PING_RELAY, Yx_TASK_STATE_NONE);
    if (ping && !ping->isDone()) {
        if (YxLogger* log = sdapiLog())
            log->info("Cancel pending Ping relay task, task id = %d", ping->id);
        finishTask(ping, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
    }
}

void YxClientContext::connectFailed(YxClientTask* task)
{
    connected_ = false;
    const uint8_t code = byteOf(task->responseData, kConnectCodeUnknown);
    YxLogger* log = sdapiLog();
    if (log)
        log->error("Yx_TASK_CONNECT reason: %s code: %ld",
                   task->state == Yx_TASK_STATE_CANCELLED ? "cancelled" : "error", code);
    const YxError error = task->error;
    const bool described = !error.isNull() && !error.getDescription().isNull();
    if (code == kConnectCodeRegistrationRefused) {
        if (log && described)
            log->error("Received connect error code: %d (%ws) for relay registration failure, pausing client",
                       error.getCode(), error.getDescription().c_str());
        else if (log)
            log->warning("Received connect error for relay registration failure, pausing client");
        pauseForRelayRefusal(error);
    } else if (code == kConnectCodeRegistrationError) {
        if (log && described)
            log->warning("Received relay registration error: %d (%ws) ignoring re-trying connection", error.getCode(),
                         error.getDescription().c_str());
        else if (log)
            log->warning("Received relay registration error, ignoring re-trying connection");
    }
    connectionManager_->terminateConnection(code);
}

void YxClientContext::pauseForRelayRefusal(const YxError& error)
{
    const bool refused = !error.isNull() && isRegistrationRefusal(error.getCode());
    setPaused(true, refused ? Yx_PAUSE_REASON_REGISTRATION_REFUSED : Yx_PAUSE_REASON_REGISTRATION_FAILED, -1);
}

void YxClientContext::startDisconnect(YxClientTask* task)
{
    const YxConnectionReason reason = byteOf(task->requestData, 0);
    if (yx::failed(connectionManager_->disconnect(reason))) {
        sysTaskFinished(task, yx::kUtilityError, true);
        return;
    }
    if (!connectionManager_->isDisconnected()) {
        taskInProgress(task, kConnectTimeoutMillis, false);
        return;
    }
    if (YxTransportMultiplexer* mux = transportManager_->getMultiplexer())
        mux->resetInput();
    if (manualSendReceive_ && isPaused())
        setManualSendReceive(false);
    sysTaskFinished(task, yx::kOk, true);
}

void YxClientContext::disconnectSucceeded(YxClientTask* task)
{
    connectionManager_->updateConnectionState(Yx_CONNECTION_STATE_DISCONNECTED, byteOf(task->requestData, 0));
    if (YxTransportMultiplexer* mux = transportManager_->getMultiplexer())
        mux->resetInput();
    cancelLive(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK);
}

// ---- transport ----

void YxClientContext::processTransportInput(YxClientTask* task)
{
    YxTransportMultiplexer* mux = transportManager_->getMultiplexer();
    YxResult result = checkStorageSpaces(task);
    if (yx::succeeded(result)) {
        const bool moreData = task->requestData.getType() == YX_TYPE_BOOLEAN && YxBoolean(task->requestData).getValue();
        // Every whole unit already received is read now; without a link there is nothing to
        // read. A unit's handler may end the link, so the multiplexer is asked for each time.
        result = yx::kOk;
        for (int unit = 0; unit < kInputUnitsPerRun && result == yx::kOk; ++unit) {
            mux = transportManager_->getMultiplexer();
            result = mux ? mux->processInput(moreData) : yx::kNothingToDo;
        }
    }
    if (yx::failed(result)) {
        if (result == kDiskFull)
            reportStorageFull();
        if (YxLogger* log = sdapiLog())
            log->error("processInput failed: %s", getYxErrorString(result).c_str());
        if (mux)
            mux->resetInput();
        cancelTransportInactivityTaskIfPossible();
        reduceNetworkPowerIfPossible();
        sysTaskFinished(task, result, false);
        return;
    }
    updateTransportInactivityTaskStateIfNeeded();
    if (result == yx::kNothingToDo) {
        sysTaskFinished(task, yx::kOk, false);
        return;
    }
    reduceNetworkPowerIfPossible();
    runAgain(task, 0, false);
}

void YxClientContext::reportStorageFull()
{
    if (!isPaused())
        connectionManager_->disableConnectivity(Yx_PAUSE_REASON_STORAGE_FULL, -1);
    if (!isLive(Yx_TASK_STORAGE_FREE_MONITOR)) {
        if (YxLogger* log = sdapiLog())
            log->info("Schedule a storage free monitor task.");
        addLocalAsyncTask(Yx_TASK_STORAGE_FREE_MONITOR, YxObject(), kStorageMonitorMillis, false);
    }
    notifyObservers(Yx_NOTIFY_STORAGE_FULL, YxObject());
}

void YxClientContext::startTransportTimeoutCheck(YxClientTask* task)
{
    YxTransportMultiplexer* mux = transportManager_->getMultiplexer();
    if (connectionManager_->isDisconnected() || !mux) {
        sysTaskFinished(task, yx::kOk, false);
        return;
    }
    mux->processTimeouts();
    if (mux->hasPendingData())
        runAgain(task, kTransportCheckMillis, false);
    else
        sysTaskFinished(task, yx::kOk, false);
}

// The multiplexer tells of the directory's answer to a ping by the task id it carried.
class YxClientContext::PingObserver : public YxTransportDeliveryObserver {
public:
    explicit PingObserver(YxClientContext* context) : context_(context) {}
    static void* operator new(std::size_t size) noexcept { return yx_allocate(size); }
    static void operator delete(void* block) noexcept { yx_free(block); }
    void sendSucceeded(const YxTransportAddress*, void* token) override { finish(token, Yx_TASK_STATE_COMPLETED); }
    void sendFailed(const YxTransportAddress*, void* token, uint8_t) override { finish(token, Yx_TASK_STATE_FAILED); }
    void sendTimedOut(const YxTransportAddress*, void* token) override { finish(token, Yx_TASK_STATE_TIMED_OUT); }

private:
    void finish(void* token, uint8_t state)
    {
        YxClientTask* task = context_->getTask(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token)));
        if (task && task->type == Yx_TASK_PING_RELAY)
            context_->finishTask(task, state, YxObject(), YxError());
    }
    YxClientContext* context_;
};

void YxClientContext::startPingRelay(YxClientTask* task)
{
    YxTransportMultiplexer* mux = transportManager_->getMultiplexer();
    YxLogger* log = sdapiLog();
    if (!connectionManager_->isConnected() || !mux) {
        if (log)
            log->info("Not pinging the directory service as client is disconnected");
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError::ok());
        return;
    }
    if (log)
        log->info("Pinging the directory service");
    if (!pingObserver_) {
        pingObserver_ = new PingObserver(this);
        if (pingObserver_ && !manageDeliveryObserver(pingObserver_)) {
            delete pingObserver_;
            pingObserver_ = nullptr;
        }
    }
    const YxResult sent = pingObserver_
                              ? mux->sendPing(0, transportManager_->getProvisioningHandler()->getDirectoryAddress(),
                                              pingObserver_, tokenOf(task->id), false, false, false, true)
                              : yx::kOutOfMemory;
    if (yx::failed(sent))
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError::ok());
    else
        taskInProgress(task, kPingRelayTimeoutMillis, false);
}

void YxClientContext::pingRelayFailed(YxClientTask* task)
{
    YxLogger* log = sdapiLog();
    if (log)
        log->debug("Pinging directory service failed");
    if (task->requestData.getType() == YX_TYPE_BOOLEAN && YxBoolean(task->requestData).getValue()) {
        if (log)
            log->info("Reconnecting upon a failure of pinging directory service");
        connectionManager_->reestablishConnection(kReasonPingFailed);
    }
}

// ---- IPC ----

void YxClientContext::startAsyncServer(YxClientTask* task)
{
    if (ipcServerManager_) {
        const YxObjectList request(task->requestData.getType() == YX_TYPE_LIST ? task->requestData : YxObject());
        const YxObject port = request.isNull() ? YxObject() : request.getAt(0);
        const YxObject text = request.isNull() ? YxObject() : request.getAt(1);
        ipcServerManager_->startServers(config_ ? config_->getIPCServerHostAddr() : YxString(),
                                        port.getType() == YX_TYPE_SHORT ? YxShort(port).getValue() : 0,
                                        YxString(text.getType() == YX_TYPE_STRING ? text : YxObject()));
    }
    if (!asyncServer_) {
        sysTaskFinished(task, yx::kInvalidState, true);
        return;
    }
    asyncServer_->stop();
    const YxResult started = asyncServer_->start(0);
    if (yx::succeeded(started)) {
        sysTaskFinished(task, yx::kOk, true);
        return;
    }
    if (YxLogger* log = sdapiLog())
        log->error("unable to start XML async server, rc=0x%x", started);
    runAgain(task, kAsyncServerRetryMillis, true);
}

// ---- provisioning ----

void YxClientContext::startProvisioningSend(YxClientTask* task, YxResult sent, uint32_t timeoutMillis)
{
    if (yx::failed(sent))
        sysTaskFinished(task, sent, true);
    else
        taskInProgress(task, timeoutMillis, false);
}

void YxClientContext::startProfileUpdate(YxClientTask* task)
{
    const YxObject profile = config_ ? config_->getValue(Yx_CFG_DEV_PROF) : YxObject();
    if (profile.isNull()) {
        sysTaskFinished(task, yx::kUtilityError, true);
        return;
    }
    startProvisioningSend(task, transportManager_->getProvisioningHandler()->sendUpdateProfile(task->id, profile),
                          kProvisioningTimeoutMillis);
}

// The request map the context's request call queued, sent to the relay's directory.
void YxClientContext::startDirectoryRequest(YxClientTask* task)
{
    const YxIntArrayMap request(task->requestData.getType() == YX_TYPE_INT_ARRAY_MAP ? task->requestData : YxObject());
    if (request.isNull()) {
        sysTaskFinished(task, yx::kInvalidParameter, true);
        return;
    }
    YxClientProvisioningContentHandler* provisioning = transportManager_->getProvisioningHandler();
    YxResult sent = yx::kOk;
    switch (task->type) {
        case Yx_TASK_GET_CONNECTORS:
            sent = provisioning->sendGetAvailableConnectors(task->id, YxObjectList(request.get(kConnectorsListKey)),
                                                            request.getBoolean(kConnectorsFlagKey, false));
            break;
        case Yx_TASK_LOOKUP_CONNECTOR:
            sent = provisioning->sendLookupService(task->id, request.getShort(kAccountScopeKey, 0),
                                                   request.getString(kAccountNameKey));
            break;
        default:
            sent = provisioning->sendValidateURL(task->id, request.getString(kAccountOwaUrlKey),
                                                 request.getShort(kAccountScopeKey, kDefaultUrlScope));
            break;
    }
    startProvisioningSend(task, sent, kProvisioningTimeoutMillis);
}

void YxClientContext::setGlobalProfileUpdatePending(bool pending)
{
    if (!config_)
        return;
    config_->setValue(Yx_CFG_GLB_PROF_PEND, YxBoolean(pending));
    config_->commit();
}

// ---- live tasks ----

void YxClientContext::runAgain(YxClientTask* task, uint32_t delayMillis, bool notify)
{
    const YxResult armed = scheduleCallback(task, delayMillis);
    if (yx::failed(armed))
        sysTaskFinished(task, armed, notify);
}

bool YxClientContext::isLive(uint32_t type)
{
    const YxClientTask* task = getTaskByType(type, Yx_TASK_STATE_NONE);
    return task && !task->isDone();
}

void YxClientContext::cancelLive(uint32_t type)
{
    const YxClientTask* task = getTaskByType(type, Yx_TASK_STATE_NONE);
    if (task && !task->isDone())
        cancelTask(task->id);
}

uint32_t YxClientContext::queueUnlessLive(uint32_t type, const YxObject& request, uint32_t delayMillis)
{
    return isLive(type) ? 0 : addLocalAsyncTask(type, request, delayMillis, false);
}
