// The account's services: the states the configuration holds, the running service objects,
// their activation and deactivation through the services' start and stop tasks.
#include <cstdio>

#include "yx/accounts/client_config.h"
#include "yx/base/abstract_file.h"
#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/ping_service.h"
#include "yx/client_accounts/client_service.h"
#include "yx/client_accounts/client_calendar_service.h"
#include "yx/client_accounts/client_contacts_service.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/contact_search_service.h"
#include "yx/client_accounts/resource_service.h"
#include "yx/client_accounts/im_service.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/core/protected_storage.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/multiplexer.h"

namespace {

YxLogger* servicesLog() { return YxLogger::getLogger("sdapi"); }

constexpr YxServiceStateType kStateDisabled = 0;
constexpr YxServiceStateType kStateEnabled = 1;
constexpr YxServiceStateType kStateSemiEnabled = 2;
constexpr YxServiceStateType kStateError = 3;
constexpr YxServiceStateType kStatePaused = 4;
constexpr int32_t kServiceIdKey = 0;
constexpr int32_t kServiceFlagKey = 1;
constexpr uint8_t kNackContentHandlerUnavailable = 24;
constexpr uint8_t kNackInvalidDestination = 18;
constexpr uint16_t kEveryContent = 0xFFFF;

// The service ids whose objects are plain services.
bool isPlainServiceKind(uint16_t id) { return id == 6 || id == 0x105 || id == 0x11B || id == 0x11C; }

constexpr const char16_t* kTxStoreName = u"txlog";
// The id whose data folder is the engine's own.
constexpr uint8_t kEngineFolderAccount = 0;

YxClientSyncService* newSyncService(YxClientAccountImpl* account, uint16_t id)
{
    switch (id) {
        case YxClientMailService::kServiceId: return new YxClientMailService(account);
        case YxClientCalendarService::kServiceId: return new YxClientCalendarService(account);
        case YxClientContactsService::kServiceId: return new YxClientContactsService(account);
        case 0x116:
        case 0x117: return new YxClientSyncService(account, id);
        default: return nullptr;
    }
}

// The folder of the service's own files in the account's data folder, "s<decimal id>/": where
// the platform keeps the service's stores too, so that one removal takes them all.
YxString serviceDataPath(YxClientContext* context, uint8_t accountId, uint16_t serviceId)
{
    char name[16];
    std::snprintf(name, sizeof name, "s%u/", unsigned{serviceId});
    return context->getDataFilePath(accountId, YxString(name, -1, YxStringEncoding::UTF8));
}

bool deleteRecursively(const YxString& path)
{
    if (path.isNull() || path.length() == 0)
        return false;
    YxAbstractFile* folder = YxAbstractFile::instantiate(path);
    const yx::FileReleaser releaser{folder};
    return folder && folder->exists() && folder->deleteFile();
}

YxIntArrayMap serviceRequest(uint16_t serviceId, bool flag)
{
    YxIntArrayMap request;
    request.putShort(kServiceIdKey, static_cast<int16_t>(serviceId));
    request.putBoolean(kServiceFlagKey, flag);
    return request;
}

YxIntArrayMap serviceEvent(uint8_t accountId, uint16_t serviceId)
{
    YxIntArrayMap event;
    event.putInt(0, accountId);
    event.putShort(1, static_cast<int16_t>(serviceId));
    return event;
}

}  // namespace

YxResult YxClientAccountImpl::createService(YxClientAccountImpl* account, uint16_t serviceId, YxClientService** service)
{
    *service = nullptr;
    if (YxClientSyncService* sync = newSyncService(account, serviceId)) {
        *service = sync;
        return yx::kOk;
    }
    if (!isPlainServiceKind(serviceId)) {
        if (YxLogger* log = servicesLog())
            log->warning("Service of content id %#x cannot be created", unsigned{serviceId});
        return yx::kUnsupported;
    }
    switch (serviceId) {
        case YxClientContactSearchService::kServiceId: *service = new YxClientContactSearchService(account); break;
        case YxClientResourceService::kServiceId: *service = new YxClientResourceService(account); break;
        case yx::ping::kPingServiceId: *service = new YxClientPingService(account); break;
        case yx::im::kServiceId: *service = new YxClientInstantMessagingService(account); break;
        default: *service = new YxClientService(account, serviceId); break;
    }
    return *service ? yx::kOk : yx::kOutOfMemory;
}

YxResult YxClientAccountImpl::initService(YxClientService* service)
{
    auto* sync = dynamic_cast<YxClientSyncService*>(service);
    if (!sync) {
        service->start();
        return yx::kOk;
    }
    YxClientAccountImpl* account = service->getAccount();
    YxClientContext* context = account->context_;
    YxClientSyncDatabase* database = nullptr;
    YxClientSyncDataStore* dataStore = nullptr;
    YxSyncServiceInfo* info = nullptr;
    IYxTransactionalStore* store = nullptr;
    const YxString path = serviceDataPath(context, account->getAccountId(), service->getServiceId());
    YxResult r = context->createServiceStores(service, account, service->getServiceId(), &database, &dataStore, &info);
    if (yx::succeeded(r) && (!database || !dataStore || !info))
        r = yx::kOutOfMemory;
    if (yx::succeeded(r))
        r = database->initialize(path);
    if (yx::succeeded(r))
        r = context->createServiceTxStore(account, service->getServiceId(), &store, YxString(kTxStoreName));
    if (yx::succeeded(r) && !store)
        r = yx::kOutOfMemory;
    if (yx::failed(r)) {
        if (YxLogger* log = servicesLog())
            log->error("The stores of service %#x of account %d could not be made: %s",
                       unsigned{service->getServiceId()}, int{account->getAccountId()}, getYxErrorString(r).c_str());
        delete database;
        delete dataStore;
        delete info;
        if (store)
            context->destroyTxStore(store);
        return r;
    }
    // From here on the service owns them.
    sync->setSyncDatabase(database);
    r = sync->initialize(path, store, dataStore, info, false);
    if (yx::succeeded(r))
        sync->start();
    return r;
}

void YxClientAccountImpl::destroyService(YxClientService* service, bool removeData)
{
    service->unregisterAsyncHandlers();
    const bool sync = dynamic_cast<YxClientSyncService*>(service) != nullptr;
    YxClientAccountImpl* account = service->getAccount();
    const uint16_t serviceId = service->getServiceId();
    delete service;
    if (sync && removeData)
        account->context_->removePlatformContentDataFiles(account, serviceId);
}

YxResult YxClientAccountImpl::removePlatformServiceDataFiles(YxClientService* service, bool resetData)
{
    if (YxLogger* log = servicesLog())
        log->debug("YxClientAccount::removePlatformServiceDataFiles. bResetData=%d", int{resetData});
    auto* sync = dynamic_cast<YxClientSyncService*>(service);
    if (!sync)
        return yx::kOk;
    YxClientAccountImpl* account = service->getAccount();
    YxClientContext* context = account->context_;
    if (service->getServiceId() == YxClientContactsService::kServiceId) {
        YxResult removed = yx::kFailed;
        if (resetData)
            if (YxDeviceAddressBook* book = context->getAddressBook(account))
                removed = book->removeAllData(account->getAccountId());
        if (removed == kNotFinished)
            return kNotFinished;
        if (removed != yx::kOk) {
            const YxResult started = context->startContactsResetTask(account->getAccountId(), resetData, false);
            if (yx::failed(started))
                if (YxLogger* log = servicesLog())
                    log->error("failed to start contacts reset task. Err=%d", static_cast<int>(started));
        }
    } else if ((service->getServiceId() == YxClientMailService::kServiceId || resetData) && sync->getDataStore()) {
        if (sync->getDataStore()->resetData() == kNotFinished)
            return kNotFinished;
    }
    if (YxSyncMap* map = sync->getSyncMap())
        map->resetAll(false);
    deleteRecursively(sync->getDataPath());
    return yx::kOk;
}

void YxClientAccountImpl::removePlatformAccountDataFiles(YxClientAccountImpl* account)
{
    YxClientContext* context = account->context_;
    const YxString folder = context->getDataFilePath(account->getAccountId(), YxString(u""));
    // A platform that keeps every account's files in the engine's own folder has no folder
    // of the account's to delete: the engine's would go with it.
    if (!folder.equals(context->getDataFilePath(kEngineFolderAccount, YxString(u""))))
        deleteRecursively(folder);
    context->removePlatformAccountDataFiles(account);
}

// The secrets go only once the entry has: an account still in the configuration keeps them.
YxResult YxClientAccountImpl::deleteStoredAccount()
{
    removePlatformAccountDataFiles(this);
    const YxResult deleted = record_.deleteStoredAccount();
    YxClientConfig* config = context_->getConfig();
    if (config && config->hasAccount(getAccountId()))
        return deleted;
    const YxResult password =
        YxClientInstantMessagingService::removeStoredPassword(context_->getProtectedStorage(), getAccountId());
    return yx::failed(deleted) ? deleted : password;
}

YxClientService* YxClientAccountImpl::getActiveServiceById(uint16_t serviceId) const
{
    for (int32_t i = 0; i < services_.size(); ++i)
        if (YxClientService* service = services_.get(i); service && service->getServiceId() == serviceId)
            return service;
    return nullptr;
}

YxClientAccountService* YxClientAccountImpl::getActiveService(uint16_t contentId)
{
    return getActiveServiceById(contentId);
}

YxClientAccountService* YxClientAccountImpl::getActiveServiceAt(int32_t index) { return services_.get(index); }

YxClientContactSearchService* YxClientAccountImpl::contactSearchService() const
{
    return dynamic_cast<YxClientContactSearchService*>(getActiveServiceById(YxClientContactSearchService::kServiceId));
}

void YxClientAccountImpl::cancelPendingContactSearchAndDetails(const YxError& error)
{
    if (YxClientContactSearchService* search = contactSearchService())
        search->cancelContactSearchAndDetails(error);
}

void YxClientAccountImpl::resendPendingContactSearch()
{
    if (YxClientContactSearchService* search = contactSearchService())
        search->resendContactSearchAndDetails();
}

YxClientTaskProcessor* YxClientAccountImpl::getSubProcessor(int32_t index) { return services_.get(index); }
const YxClientTaskProcessor* YxClientAccountImpl::getSubProcessor(int32_t index) const { return services_.get(index); }

void YxClientAccountImpl::loadServices()
{
    if (servicesLoaded_)
        return;
    servicesLoaded_ = true;
    YxClientConfig* config = context_->getConfig();
    const YxObjectList active = config ? config->getActiveServices(getAccountId()) : YxObjectList(YxObject());
    for (uint32_t i = 0; !active.isNull() && i < active.getSize(); ++i) {
        const uint16_t id = static_cast<uint16_t>(active.getShortAt(i, 0));
        if (id == 0)
            continue;
        YxClientService* service = nullptr;
        YxResult r = createService(this, id, &service);
        if (yx::succeeded(r))
            r = initService(service);
        if (yx::succeeded(r) && services_.add(service)) {
            releaseContactsHoldAfterRestart(service);
            service->markLoaded();
            service->registerAsyncHandlers();
            // A service that failed before and starts now is asked back to enabled.
            if (config->getServiceState(getAccountId(), id) == kStateError && settingsMediator_ &&
                yx::succeeded(config->setServiceState(getAccountId(), id, kStateEnabled, yx::kOk))) {
                settingsMediator_->requestServiceStateChange(id, kStateEnabled);
                settingsMediator_->commit();
            }
            continue;
        }
        if (service)
            destroyService(service, false);
        execSetServiceState(id, kStateError, false, yx::failed(r) ? r : yx::kOutOfMemory);
        if (YxLogger* log = servicesLog())
            log->error("YxClientAccount::loadServices Service initialization failed for content id: %d", int{id});
    }
    advertiseServicesIfNecessary();
}

YxResult YxClientAccountImpl::removeAllServices()
{
    cancelAllUploads();
    cancelAllDownloads();
    if (YxClientTransportManagerImpl* manager = transportManager())
        if (YxTransportMultiplexer* mux = manager->getMultiplexer())
            mux->nackReceivedPackets(getAccountId(), kNackInvalidDestination, kEveryContent);
    YxClientConfig* config = context_->getConfig();
    while (services_.size() > 0) {
        YxClientService* service = services_.get(0);
        if (YxLogger* log = servicesLog())
            log->debug("removing data for service id %d", int{service->getServiceId()});
        if (removePlatformServiceDataFiles(service, true) == kNotFinished) {
            if (YxLogger* log = servicesLog())
                log->info("platform still has data to remove - rescheduling");
            return kNotFinished;
        }
        if (config)
            config->deactivateService(getAccountId(), service->getServiceId());
        services_.remove(0);
        destroyService(service, true);
    }
    return yx::kOk;
}

YxResult YxClientAccountImpl::activateService(uint16_t serviceId)
{
    if (YxLogger* log = servicesLog())
        log->info("Activating service 0x%04x for account %d", unsigned{serviceId}, int{getAccountId()});
    if (getAccountId() == YxClientConfig::kLocalAccount)
        return execSetServiceState(serviceId, kStateEnabled, true, yx::kOk);
    // The server confirms it through setServiceState.
    return requestStateFromServer(serviceId, kStateEnabled);
}

YxResult YxClientAccountImpl::deactivateService(uint16_t serviceId, bool removeData)
{
    if (YxLogger* log = servicesLog())
        log->info("Deactivating service 0x%04x for account %d", unsigned{serviceId}, int{getAccountId()});
    if (getAccountId() == YxClientConfig::kLocalAccount)
        return execSetServiceState(serviceId, kStateDisabled, true, yx::kOk);
    if (YxClientService* service = getActiveServiceById(serviceId))
        service->startLocalBlockingTask(Yx_TASK_SERVICE_UNINITIALIZE, YxBoolean(removeData));
    else
        notify(Yx_NOTIFY_SERVICE_REMOVED, serviceEvent(getAccountId(), serviceId));
    return requestStateFromServer(serviceId, kStateDisabled);
}

YxResult YxClientAccountImpl::setServiceState(uint16_t serviceId, YxServiceStateType state)
{
    return execSetServiceState(serviceId, state, true, yx::kOk);
}

YxResult YxClientAccountImpl::execSetServiceState(uint16_t serviceId, YxServiceStateType state, bool fromServer,
                                                  YxResult result)
{
    YxClientConfig* config = context_->getConfig();
    YxLogger* log = servicesLog();
    if (!config) {
        if (log)
            log->error("Global configuration not available, unable to determine current service status");
        return yx::kInvalidState;
    }
    if (state == config->getServiceState(getAccountId(), serviceId) && state != kStateDisabled)
        return yx::kOk;
    if (fromServer && state == kStateError) {
        if (log)
            log->warning("Service state error reported from server for account id %d, content id %d",
                         int{getAccountId()}, int{serviceId});
        state = kStateSemiEnabled;
    } else if (fromServer && state == kStateSemiEnabled) {
        return yx::kOk;
    }
    const YxResult stored = config->setServiceState(getAccountId(), serviceId, state, result);
    if (yx::failed(stored))
        return stored;
    switch (state) {
        case kStateEnabled: {
            const YxResult activated = execActivateService(serviceId);
            // "Nothing to do" is no failure, but nothing was started either.
            if (activated == yx::kOk) {
                if (YxClientService* service = getActiveServiceById(serviceId))
                    service->startLocalBlockingTask(Yx_TASK_SERVICE_INITIALIZE,
                                                    YxShort(static_cast<int16_t>(serviceId)));
                else if (log)
                    log->error(
                        "Error, service of content id %#x was activated successfully but doesn't appear to "
                        "exist in memory",
                        unsigned{serviceId});
                break;
            }
            const uint32_t announced =
                addLocalAsyncTask(Yx_TASK_SERVICE_ACTIVATED, YxShort(static_cast<int16_t>(serviceId)), 0, false);
            if (YxClientTask* task = getLocalAsyncTask(announced)) {
                task->setTaskResponseData(YxShort(getAccountId()));
                finishTask(task, activated == kNothingToDo ? Yx_TASK_STATE_CANCELLED : Yx_TASK_STATE_FAILED, YxObject(),
                           YxError(YxClientTask::kErrorInternal, activated));
            }
            addLocalAsyncTask(Yx_TASK_SERVICE_RECONNECT, serviceRequest(serviceId, false), 0, false);
            if (activated != kNothingToDo) {
                // A service that cannot be made is kept in error state, with why.
                config->setServiceState(getAccountId(), serviceId, kStateError, activated);
                state = kStateError;
            }
            break;
        }
        case kStateDisabled:
            if (YxClientService* service = getActiveServiceById(serviceId))
                service->startLocalBlockingTask(Yx_TASK_SERVICE_UNINITIALIZE, YxObject());
            else if (log)
                log->info(
                    "Couldn't find service of content id %#x to disable. The service may have already been "
                    "disabled.",
                    unsigned{serviceId});
            break;
        case kStatePaused: break;
        case kStateError:
            if (!fromServer && settingsMediator_) {
                if (log)
                    log->info("Service state error reported for account id %d, content id %d", int{getAccountId()},
                              int{serviceId});
                settingsMediator_->notifyServiceError(serviceId);
                settingsMediator_->commit();
            }
            [[fallthrough]];
        default:
            if (log)
                log->warning("Warning, client state change to error state of type: %d, not changing activation state",
                             int{state});
            break;
    }
    const YxResult committed = config->commit();
    if (yx::failed(committed)) {
        config->rollback();
        return committed;
    }
    YxIntArrayMap event = serviceEvent(getAccountId(), serviceId);
    event.putShort(2, state);
    notify(Yx_NOTIFY_SERVICE_STATE_CHANGED, event);
    return yx::kOk;
}

YxResult YxClientAccountImpl::execActivateService(uint16_t serviceId)
{
    YxClientConfig* config = context_->getConfig();
    if (config->isServiceActive(getAccountId(), serviceId))
        return kNothingToDo;
    config->activateService(getAccountId(), serviceId);
    YxClientService* service = nullptr;
    const YxResult created = createService(this, serviceId, &service);
    if (yx::failed(created) || !services_.add(service)) {
        if (service)
            destroyService(service, false);
        config->deactivateService(getAccountId(), serviceId);
        return yx::failed(created) ? created : kActivationFailed;
    }
    if (services_.size() == 1)
        if (YxClientConnectionManager* manager = connection())
            manager->scheduleNextConnectionTransition();
    return yx::kOk;
}

YxResult YxClientAccountImpl::execDeactivateService(uint16_t serviceId, bool removeData)
{
    YxClientConfig* config = context_->getConfig();
    if (!config->isServiceActive(getAccountId(), serviceId))
        return kNothingToDo;
    YxClientService* service = getActiveServiceById(serviceId);
    if (!service)
        return yx::kNotFound;
    if (YxAutomatedDataTransferServiceImpl* transfers = getAutomatedDataTransferService(serviceId)) {
        transfers->cancelAllUploads();
        transfers->cancelAllDownloads();
    }
    if (YxClientTransportManagerImpl* manager = transportManager())
        if (YxTransportMultiplexer* mux = manager->getMultiplexer())
            mux->nackReceivedPackets(getAccountId(), kNackContentHandlerUnavailable, serviceId);
    if (removePlatformServiceDataFiles(service, removeData) == kNotFinished) {
        if (YxLogger* log = servicesLog())
            log->info("platform still has data to remove - rescheduling");
        return kNotFinished;
    }
    notify(Yx_NOTIFY_SERVICE_REMOVED, serviceEvent(getAccountId(), serviceId));
    for (int32_t i = 0; i < services_.size(); ++i)
        if (services_.get(i) == service)
            services_.remove(i);
    if (services_.size() == 0)
        if (YxClientConnectionManager* manager = connection())
            manager->scheduleNextConnectionTransition();
    config->deactivateService(getAccountId(), serviceId);
    if (yx::failed(config->commit()))
        config->rollback();
    destroyService(service, removeData);
    return yx::kOk;
}

void YxClientAccountImpl::startServiceActivated(YxClientTask* task)
{
    task->setTaskResponseData(YxShort(getAccountId()));
    const uint16_t serviceId =
        static_cast<uint16_t>(task->requestData.getType() == YX_TYPE_SHORT ? YxShort(task->requestData).getValue() : 0);
    endTask(task, Yx_TASK_STATE_COMPLETED, yx::kOk);
    if (getAccountStatus() == Yx_ACCOUNT_BEING_REMOVED)
        return;
    notify(Yx_NOTIFY_SERVICE_ACTIVATED, serviceEvent(getAccountId(), serviceId));
    addLocalAsyncTask(Yx_TASK_SERVICE_RECONNECT, serviceRequest(serviceId, false), 0, false);
}

void YxClientAccountImpl::startDeactivation(YxClientTask* task)
{
    task->setTaskResponseData(YxShort(getAccountId()));
    const YxIntArrayMap request(task->requestData.getType() == YX_TYPE_INT_ARRAY_MAP ? task->requestData : YxObject());
    const uint16_t serviceId = static_cast<uint16_t>(request.isNull() ? 0 : request.getShort(kServiceIdKey, 0));
    const YxResult result =
        execDeactivateService(serviceId, !request.isNull() && request.getBoolean(kServiceFlagKey, false));
    if (result == kNothingToDo) {
        endTask(task, Yx_TASK_STATE_CANCELLED, yx::kOk);
        return;
    }
    if (result == kNotFinished) {
        addLocalAsyncTask(Yx_TASK_DEACTIVATE_SERVICE, request, kDeactivateRetryMillis, false);
        endTask(task, Yx_TASK_STATE_COMPLETED, yx::kOk);
        return;
    }
    endTask(task, yx::failed(result) ? Yx_TASK_STATE_FAILED : Yx_TASK_STATE_COMPLETED, result);
}

// ---- pause ----

void YxClientAccountImpl::prepareServicesForPause()
{
    for (int32_t i = 0; i < services_.size(); ++i)
        services_.get(i)->prepareForPause();
}

void YxClientAccountImpl::prepareServicesForResume()
{
    for (int32_t i = 0; i < services_.size(); ++i)
        services_.get(i)->prepareForResume();
}

void YxClientAccountImpl::prepareForPause()
{
    if (onlineState_ == Yx_ONLINE_STATE_IN_PUSH_WINDOW)
        prepareServicesForPause();
}

void YxClientAccountImpl::prepareForResume()
{
    if (onlineState_ == Yx_ONLINE_STATE_IN_PUSH_WINDOW)
        prepareServicesForResume();
}

bool YxClientAccountImpl::isPreparingForPause()
{
    for (int32_t i = 0; i < services_.size(); ++i)
        if (services_.get(i)->isPreparingForPause())
            return true;
    return false;
}

// ---- what the services are asked together ----

bool YxClientAccountImpl::isServiceStateValidForDataExchange(uint16_t serviceId)
{
    return !record_.isServiceInProblemState(serviceId) && getAccountStatus() == Yx_ACCOUNT_ACTIVE && !isPaused() &&
           !record_.isServicePaused(serviceId);
}

YxResult YxClientAccountImpl::pauseService(uint16_t serviceId)
{
    if (YxLogger* log = servicesLog())
        log->info("pausing service 0x%04x for account %d", unsigned{serviceId}, int{getAccountId()});
    if (getAccountId() == YxClientConfig::kLocalAccount)
        return execSetServiceState(serviceId, kStatePaused, true, yx::kOk);
    if (YxClientService* service = getActiveServiceById(serviceId))
        service->prepareForPause();
    return requestStateFromServer(serviceId, kStatePaused);
}

YxResult YxClientAccountImpl::deactivateAllServices()
{
    YxClientConfig* config = context_->getConfig();
    if (!config)
        return yx::kInvalidState;
    const bool local = getAccountId() == YxClientConfig::kLocalAccount;
    for (int32_t i = services_.size() - 1; i >= 0; --i) {
        YxClientService* service = services_.get(i);
        if (local)
            config->setServiceState(getAccountId(), service->getServiceId(), kStateDisabled, yx::kOk);
        else if (settingsMediator_)
            settingsMediator_->requestServiceStateChange(service->getServiceId(), kStateDisabled);
        service->startLocalBlockingTask(Yx_TASK_SERVICE_UNINITIALIZE, YxObject());
    }
    if (!local && settingsMediator_)
        settingsMediator_->commit();
    const YxResult committed = config->commit();
    if (yx::failed(committed))
        config->rollback();
    return committed;
}

void YxClientAccountImpl::performReconnectProcessing()
{
    if (onlineState_ == Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW || onlineState_ == Yx_ONLINE_STATE_PAUSED)
        return;
    for (int32_t i = 0; i < services_.size(); ++i)
        services_.get(i)->processReconnect(false);
}

void YxClientAccountImpl::timeoutAllServiceDeliveries()
{
    for (int32_t i = 0; i < services_.size(); ++i)
        services_.get(i)->timeoutPendingData();
}

bool YxClientAccountImpl::isAllDataIntializationComplete()
{
    for (int32_t i = 0; i < services_.size(); ++i)
        if (!services_.get(i)->hasCompletedDataInitialization())
            return false;
    return true;
}

void YxClientAccountImpl::notifyCompletedDataInitialization()
{
    if (!isAllDataIntializationComplete())
        return;
    notify(Yx_NOTIFY_DATA_INITIALIZATION_COMPLETE, YxShort(getAccountId()));
    if (onlineState_ == Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW)
        pingEndpoint(true);
}

void YxClientAccountImpl::startServiceReconnect(YxClientTask* task)
{
    const YxIntArrayMap request(task->requestData.getType() == YX_TYPE_INT_ARRAY_MAP ? task->requestData : YxObject());
    const uint16_t serviceId = static_cast<uint16_t>(request.isNull() ? 0 : request.getShort(kServiceIdKey, 0));
    if (YxClientService* service = getActiveServiceById(serviceId);
        service && record_.getServiceState(serviceId) == kStateEnabled)
        service->processReconnect(!request.isNull() && request.getBoolean(kServiceFlagKey, false));
    endTask(task, Yx_TASK_STATE_COMPLETED, yx::kOk);
}
