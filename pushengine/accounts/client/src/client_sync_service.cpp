#include "yx/client_accounts/client_sync_service.h"

#include "yx/base/logger.h"
#include "yx/base/mutex.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

namespace {

YxLogger* syncServiceLog() { return YxLogger::getLogger("sdapi"); }

YxResult reloadOf(YxClientSyncService* service) { return service ? service->reload() : yx::kInvalidParameter; }

}  // namespace

YxClientSyncService::YxClientSyncService(YxClientAccountImpl* account, uint16_t serviceId)
    : YxClientService(account, serviceId)
{}

YxClientSyncService::~YxClientSyncService()
{
    YxLogger* log = syncServiceLog();
    if (log)
        log->debug("YxClientAccount::destroyService");
    if (!packageQueue_.empty() && log)
        log->warning(
            "Warning, destroying YxClientSyncService while there were still local pending changes to process "
            "remote end should send again since ack should have been deferred");
    packageQueue_.clear();
    // Tasks still pending may reach the service info while they are released.
    releaseAllTasks();
    delete dataStore_;
    delete serviceInfo_;
    delete database_;
    if (store_)
        if (auto* context = dynamic_cast<YxClientContext*>(getContext()))
            context->destroyTxStore(store_);
}

YxResult YxClientSyncService::initialize(const YxString& name, IYxTransactionalStore* store,
                                         YxClientSyncDataStore* dataStore, YxSyncServiceInfo* info, bool)
{
    dataPath_ = name;
    return initialize(store, dataStore, info);
}

YxResult YxClientSyncService::initialize(IYxTransactionalStore* store, YxClientSyncDataStore* dataStore,
                                         YxSyncServiceInfo* info)
{
    store_ = store;
    dataStore_ = dataStore;
    serviceInfo_ = info;
    // The platform makes the information before the service can be named in it.
    if (auto* clientInfo = dynamic_cast<YxClientSyncServiceInfo*>(info))
        clientInfo->setSyncService(this);
    return yx::kOk;
}

void YxClientSyncService::setSyncContentHandler(YxSyncContentHandler* handler)
{
    if (contentHandler_)
        contentHandler_->removeSyncEventObserver(this);
    contentHandler_ = handler;
    if (contentHandler_)
        contentHandler_->addSyncEventObserver(this);
}

YxSyncTxLog* YxClientSyncService::getTransactionLog() const
{
    if (transactionLog_)
        return transactionLog_;
    return contentHandler_ ? contentHandler_->getTransactionLog() : nullptr;
}

void YxClientSyncService::registerAsyncHandlers()
{
    auto* context = dynamic_cast<YxClientContext*>(getContext());
    if (YxLogger* log = syncServiceLog())
        log->info("SyncSvc: register as async handler for content type %d on adapter 0x%x", int{getServiceId()},
                  static_cast<unsigned>(
                      reinterpret_cast<uintptr_t>(context ? context->getExternalAdapter(getServiceId()) : nullptr)));
    if (context)
        context->registerIPCSyncServiceAdapter(this);
}

void YxClientSyncService::unregisterAsyncHandlers()
{
    if (auto* context = dynamic_cast<YxClientContext*>(getContext()))
        context->unregisterIPCSyncServiceAdapter(this);
}

void YxClientSyncService::resetRefreshData(bool processed)
{
    if (!processed || !isRefreshDataPending())
        return;
    if (YxLogger* log = syncServiceLog())
        log->info("Refresh data has been correctly processed by endpoint");
    setPendingRefreshData(false);
}

void YxClientSyncService::checkAndResendRefreshData()
{
    if (!isRefreshDataPending())
        return;
    if (YxLogger* log = syncServiceLog())
        log->debug("There is unsent refresh all data to be delivered");
    if (const uint32_t type = reloadTaskType())
        startLocalBlockingTask(type, YxObject());
}

void YxClientSyncService::setSyncDatabase(YxClientSyncDatabase* database)
{
    delete database_;
    database_ = database;
}

void YxClientSyncService::setPendingRefreshData(bool pending)
{
    if (!isRefreshDataKeyValid())
        return;
    refreshDataPending_ = pending;
    getAccount()->record().setPendingRefreshData(static_cast<YxCfgAccountKey>(getRefreshDataKey()), pending);
}

bool YxClientSyncService::isRefreshDataPending()
{
    if (isRefreshDataKeyValid())
        refreshDataPending_ =
            getAccount()->record().getPendingRefreshData(static_cast<YxCfgAccountKey>(getRefreshDataKey()));
    return refreshDataPending_;
}

namespace {

// A blocking task, so that the reload waits for the connection and holds back the other
// tasks while it runs.
YxResult reloadAsBlockingTask(YxClientSyncService* service)
{
    if (!service)
        return yx::kInvalidParameter;
    auto* context = dynamic_cast<YxClientContext*>(service->getContext());
    const YxLock lock(context ? context->getGlobalLock() : nullptr);
    return service->startLocalBlockingTask(service->reloadTaskType(), YxObject()) == YxClientTaskProcessor::kNoTask
               ? yx::kFailed
               : yx::kOk;
}

}  // namespace

YxResult YxMailReload(YxClientSyncService* service) { return reloadAsBlockingTask(service); }
YxResult YxVoicemailReload(YxClientSyncService* service) { return reloadAsBlockingTask(service); }
YxResult YxCalendarReload(YxClientSyncService* service) { return reloadAsBlockingTask(service); }
YxResult YxContactsReload(YxClientSyncService* service) { return reloadOf(service); }
