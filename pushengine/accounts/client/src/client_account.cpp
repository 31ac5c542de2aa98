// The account's construction, status, registration and logins, and its task switch.
#include "yx/client_accounts/client_account.h"

#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_service.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_transport/client_provisioning_handler.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/client_transport/client_transport_settings.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/endpoint_info.h"
#include "yx/transport/simple_data_transfer_service.h"

namespace {

YxLogger* accountLog() { return YxLogger::getLogger("sdapi"); }

// The login errors that mean the credentials no longer hold.
// The client setting that carries the engine's supported-properties record.
constexpr int32_t kSupportedPropertiesSetting = 12;

bool isCredentialError(int32_t code) { return code == 300 || code == 301 || code == 305 || code == 311; }

YxString stringIn(const YxIntArrayMap& map, int32_t key)
{
    const YxObject value = map.get(key);
    return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(YxObject());
}

YxBlob storeKeyOf(YxClientContext* context)
{
    YxClientTransportManager* manager = context->getTransportManager();
    auto* settings = manager ? dynamic_cast<YxClientTransportSettings*>(manager->getTransportSettings()) : nullptr;
    return settings ? settings->getStoreKey() : YxBlob();
}

}  // namespace

YxClientAccountImpl::YxClientAccountImpl(YxClientContext* context, uint8_t accountId)
    : context_(context), record_(context->getConfig(), &security_, accountId)
{
    record_.setKeySealing(storeKeyOf(context), context->getProtectedStorage());
    record_.loadSettings();
    onlineState_ = static_cast<YxOnlineState>(record_.getOnlineState());
    initializeCoreServices();
    loadServices();
    if (YxClientSettings* settings = getGlobalSettings())
        settings->addSettingsObserver(this, accountId);
    if (accountId != YxClientConfig::kLocalAccount)
        refreshPushWindowTracking();
}

YxClientAccountImpl::~YxClientAccountImpl()
{
    unregisterAsyncHandlers();
    if (YxClientSettings* settings = getGlobalSettings())
        settings->removeSettingsObserver(this);
    YxClientService* service = nullptr;
    while (services_.remove(services_.size() - 1, &service))
        destroyService(service, false);
    releaseSettingsMediator();
    releaseDataTransferProviders();
    releaseAllTasks();
}

void YxClientAccountImpl::registerAsyncHandlers()
{
    if (YxClientXMLAdapterInterface* adapter = context_->getExternalAdapter(YxClientContext::kGlobalAdapterContent))
        adapter->registerAccountAsyncHandlers(this);
}

void YxClientAccountImpl::unregisterAsyncHandlers()
{
    if (YxClientXMLAdapterInterface* adapter = context_->getExternalAdapter(YxClientContext::kGlobalAdapterContent))
        adapter->unregisterAccountAsyncHandlers(this);
}

YxClientTransportManagerImpl* YxClientAccountImpl::transportManager() const
{
    return dynamic_cast<YxClientTransportManagerImpl*>(context_->getTransportManager());
}

YxClientProvisioningHandler* YxClientAccountImpl::provisioning() const
{
    YxClientTransportManagerImpl* manager = transportManager();
    return manager ? manager->getClientProvisioningHandler() : nullptr;
}

bool YxClientAccountImpl::isConnected() const
{
    const YxClientConnectionManager* manager = connection();
    return manager && manager->isConnected();
}

void YxClientAccountImpl::notifyAccount(int32_t id) { notify(id, YxInteger(getAccountId())); }

void YxClientAccountImpl::setAccountStatus(uint8_t status, int32_t reason)
{
    if (yx::failed(record_.setAccountStatus(status, reason)))
        if (YxLogger* log = accountLog())
            log->error("Failed to store status %d of account %d", int{status}, int{getAccountId()});
    notifyAccount(Yx_NOTIFY_ACCOUNT_STATUS_CHANGED);
}

YxResult YxClientAccountImpl::setAvailableRemoteServices(const YxObjectList& services)
{
    YxClientConfig* config = context_->getConfig();
    if (!config)
        return yx::kInvalidState;
    if (!config->setAvailableRemoteServices(getAccountId(), services))
        return yx::kFailed;
    return config->commit();
}

YxEndpointInfo* YxClientAccountImpl::getEndpointInfo()
{
    const YxEndpointInfo* info = record_.getEndpointInfo();
    return info ? info->clone() : nullptr;
}

void YxClientAccountImpl::setEndpointInfo(const YxTransportAddress& address, const YxEndpointInfo* info)
{
    // The address a key exchange came from names the connector, not the account's instance
    // there: an address the account already has (its login's) stays.
    const YxTransportAddress* own = record_.getEndpointAddress();
    if (own && own->getHostId() == 0 && yx::failed(record_.setEndpointAddress(address)))
        if (YxLogger* log = accountLog())
            log->error("Failed to store the connector's address of account %d", int{getAccountId()});
    if (yx::failed(record_.setEndpointInfo(info)))
        if (YxLogger* log = accountLog())
            log->error("Failed to store the connector's endpoint of account %d", int{getAccountId()});
    initializeCoreServices();
}

YxConnectionProfile YxClientAccountImpl::getConnectionProfile(int32_t profileType)
{
    const YxConnectionProfile global = context_->getGlobalConnectionProfile(profileType);
    YxIntArrayMap effective = global.isNull() ? YxIntArrayMap() : YxIntArrayMap(YxIntArrayMap(global).clone());
    YxClientConfig* config = context_->getConfig();
    const YxObject own =
        config ? config->getValue(getAccountId(), static_cast<YxCfgAccountKey>(profileType)) : YxObject();
    // A copy: a caller that changes the profile must not change the configuration's map.
    if (own.getType() == YX_TYPE_INT_ARRAY_MAP)
        effective.putAll(YxIntArrayMap(YxIntArrayMap(own).clone()));
    return YxConnectionProfile(effective);
}

// ---- registration and login ----

uint32_t YxClientAccountImpl::registerAccount(const YxString& password)
{
    record_.setPassword(password, record_.isPasswordLocallyStored());
    YxIntArrayMap request;
    request.put(kLoginEnterprise, record_.getEnterprise());
    request.putShort(kLoginScope, static_cast<int16_t>(record_.getScope()));
    request.put(kLoginUsername, record_.getUsername());
    request.put(kLoginPassword, password);
    request.put(kLoginEmail, record_.getEmailValue());
    request.putInt(kLoginServerId, record_.getServerId());
    request.putInt(kLoginIspType, record_.getIspType());
    request.put(kLoginOwaUrl, record_.getOWAUrl());
    return startLocalBlockingTask(Yx_TASK_REGISTER_WITH_CONNECTOR, request);
}

YxIntArrayMap YxClientAccountImpl::loginMap(bool silent)
{
    YxIntArrayMap request;
    request.put(kLoginEnterprise, record_.getEnterprise());
    request.put(kLoginUsername, record_.getUsername());
    request.put(kLoginPassword, record_.getPassword());
    request.put(kLoginEmail, record_.getEmailValue());
    request.putInt(kLoginServerId, record_.getServerId());
    request.putInt(kLoginIspType, record_.getIspType());
    request.put(kLoginSilent, YxBoolean(silent));
    request.put(kLoginOwaUrl, record_.getOWAUrl());
    request.put(kLoginSmtpUsername, record_.getSMTPUsername());
    request.put(kLoginSmtpPassword, record_.getSMTPPassword());
    request.put(kLoginSelfSigned, YxBoolean(record_.getAllowSelfSignedCertificate()));
    if (record_.getStagedAccountId() >= 0)
        request.put(kLoginStagedAccount, YxLong(record_.getStagedAccountId()));
    return request;
}

uint32_t YxClientAccountImpl::loginAccount(bool silent)
{
    const YxClientTask* pending = getTaskByType(Yx_TASK_ACCOUNT_LOGIN, Yx_TASK_STATE_NONE);
    if (silent && pending && !pending->isDone())
        return 0;
    return startLocalBlockingTask(Yx_TASK_ACCOUNT_LOGIN, loginMap(silent));
}

// ---- the task switch ----

bool YxClientAccountImpl::taskTypeRequiresConnection(uint32_t type) const
{
    switch (type) {
        case Yx_TASK_REGISTER_WITH_CONNECTOR:
        case Yx_TASK_ACCOUNT_LOGIN:
        case Yx_TASK_SEND_ACCOUNT_PROFILE_UPDATE:
        case Yx_TASK_RESUME_SETTINGS_SENDING:
        case Yx_TASK_FULL_DATA_RECOVERY:
        case Yx_TASK_PING_CONNECTOR_FORCED: return true;
        default: return false;
    }
}

void YxClientAccountImpl::processTask(YxClientTask* task)
{
    if (endWaitingTask(task))
        return;
    switch (task->state) {
        case Yx_TASK_STATE_PENDING: startTask(task); break;
        case Yx_TASK_STATE_COMPLETED:
        case Yx_TASK_STATE_CANCELLED:
        case Yx_TASK_STATE_TIMED_OUT:
        case Yx_TASK_STATE_FAILED: taskEnded(task); break;
        default: break;
    }
}

void YxClientAccountImpl::endTask(YxClientTask* task, uint8_t state, YxResult result)
{
    if (yx::failed(result))
        task->setError(YxError(YxClientTask::kErrorInternal, result));
    task->updateTaskState(static_cast<YxClientTaskState>(state));
    taskFinished(task, true);
}

void YxClientAccountImpl::startTask(YxClientTask* task)
{
    switch (task->type) {
        case Yx_TASK_REGISTER_WITH_CONNECTOR: startRegistration(task); break;
        case Yx_TASK_ACCOUNT_LOGIN: startLogin(task); break;
        case Yx_TASK_PING_CONNECTOR:
        case Yx_TASK_PING_CONNECTOR_FORCED: startPing(task); break;
        case Yx_TASK_SEND_ACCOUNT_PROFILE_UPDATE: startProfileUpdate(task); break;
        case Yx_TASK_SERVICE_ACTIVATED: startServiceActivated(task); break;
        case Yx_TASK_DEACTIVATE_SERVICE: startDeactivation(task); break;
        case Yx_TASK_PROCESS_ACCOUNT_STATUS: startAccountStatus(task); break;
        case Yx_TASK_SERVICE_RECONNECT: startServiceReconnect(task); break;
        case Yx_TASK_PUSH_WINDOW_REFRESH:
            endTask(task, Yx_TASK_STATE_COMPLETED, yx::kOk);
            refreshPushWindowTracking();
            break;
        case Yx_TASK_TRANSPORT_SILENCE_CHECK: startSilenceCheck(task); break;
        case Yx_TASK_RESUME_SETTINGS_SENDING: startResumeSettingsSending(task); break;
        case Yx_TASK_FULL_DATA_RECOVERY: startFullDataRecovery(task); break;
        default: endTask(task, Yx_TASK_STATE_FAILED, yx::kUnsupported); break;
    }
}

void YxClientAccountImpl::taskEnded(YxClientTask* task)
{
    switch (task->type) {
        case Yx_TASK_REGISTER_WITH_CONNECTOR: registrationEnded(task); break;
        case Yx_TASK_ACCOUNT_LOGIN: loginEnded(task); break;
        case Yx_TASK_PING_CONNECTOR:
        case Yx_TASK_PING_CONNECTOR_FORCED: pingEnded(task); return;  // ends the task itself
        case Yx_TASK_SEND_ACCOUNT_PROFILE_UPDATE: profileUpdateEnded(task); break;
        case Yx_TASK_FULL_DATA_RECOVERY: fullDataRecoveryEnded(task); break;
        default: break;
    }
    taskFinished(task, true);
}

void YxClientAccountImpl::startRegistration(YxClientTask* task)
{
    YxClientProvisioningHandler* handler = provisioning();
    const YxResult sent =
        handler ? handler->sendRegisterEndpoint(getAccountId(), YxClientProvisioningHandler::tokenOf(task->id),
                                                record_.getEndpointAddress())
                : yx::kInvalidState;
    if (yx::failed(sent)) {
        endTask(task, Yx_TASK_STATE_FAILED, sent);
        return;
    }
    taskInProgress(task, kRegisterTimeoutMillis, false);
}

void YxClientAccountImpl::startLogin(YxClientTask* task)
{
    const YxIntArrayMap request(task->requestData.getType() == YX_TYPE_INT_ARRAY_MAP ? task->requestData : YxObject());
    if (request.isNull()) {
        endTask(task, Yx_TASK_STATE_FAILED, yx::kInvalidParameter);
        return;
    }
    silentLogin_ = request.getBoolean(kLoginSilent, false);
    statusBeforeLogin_ = getAccountStatus();
    YxClientProvisioningHandler* handler = provisioning();
    const YxResult sent =
        handler ? handler->sendLogin(getAccountId(), YxClientProvisioningHandler::tokenOf(task->id),
                                     record_.getEndpointAddress(), stringIn(request, kLoginEnterprise),
                                     request.getShort(kLoginScope, static_cast<int16_t>(record_.getScope())),
                                     stringIn(request, kLoginUsername), stringIn(request, kLoginPassword),
                                     stringIn(request, kLoginEmail), request.getInt(kLoginServerId, -1),
                                     request.getInt(kLoginIspType, -1), stringIn(request, kLoginOwaUrl),
                                     request.getBoolean(kLoginSelfSigned, false), stringIn(request, kLoginSmtpUsername),
                                     stringIn(request, kLoginSmtpPassword), request.getLong(kLoginStagedAccount, -1))
                : yx::kInvalidState;
    if (yx::failed(sent)) {
        endTask(task, Yx_TASK_STATE_FAILED, sent);
        return;
    }
    // The engine's own relogin waits for its answer however long it takes.
    if (!silentLogin_)
        taskInProgress(task, kLoginTimeoutMillis, false);
    else
        task->updateTaskState(Yx_TASK_STATE_IN_PROGRESS);
}

void YxClientAccountImpl::registrationEnded(YxClientTask* task)
{
    if (task->state != Yx_TASK_STATE_COMPLETED)
        return;
    const uint8_t status = getAccountStatus();
    if (status == Yx_ACCOUNT_ACTIVE)
        setAccountStatus(Yx_ACCOUNT_LOGIN_REQUIRED, 0);
    else if (status != Yx_ACCOUNT_LOGIN_REQUIRED)
        setAccountStatus(Yx_ACCOUNT_REGISTERED, 0);
}

void YxClientAccountImpl::loginEnded(YxClientTask* task)
{
    if (task->state == Yx_TASK_STATE_COMPLETED) {
        setAccountStatus(Yx_ACCOUNT_ACTIVE, 0);
        setAccountConnectionUp(true, false, kNoNack);
        advertiseServicesIfNecessary();
        if (statusBeforeLogin_ != Yx_ACCOUNT_LOGIN_REQUIRED)
            if (YxClientConfig* config = getGlobalConfig())
                if (const YxObject properties = config->getValue(Yx_CFG_SUPPORTED_PROPERTIES); !properties.isNull())
                    globalSettingChanged(kSupportedPropertiesSetting, 0, properties, false, false);
        resendPendingContactSearch();
        return;
    }
    const int32_t code = task->error.isNull() ? 0 : task->error.getCode();
    if (task->state == Yx_TASK_STATE_FAILED && isCredentialError(code) &&
        (silentLogin_ || statusBeforeLogin_ == Yx_ACCOUNT_ACTIVE)) {
        setAccountStatus(Yx_ACCOUNT_LOGIN_REQUIRED, code);
        cancelPendingContactSearchAndDetails(YxError(code, kPasswordRequired));
    }
}
