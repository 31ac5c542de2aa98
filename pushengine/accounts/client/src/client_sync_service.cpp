#include "yx/client_accounts/client_sync_service.h"

#include "yx/base/logger.h"
#include "yx/client_accounts/client_account.h"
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
    if (YxLogger* log = syncServiceLog())
        log->debug("YxClientAccount::destroyService");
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
    return yx::kOk;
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

YxResult YxMailReload(YxClientSyncService* service) { return reloadOf(service); }
YxResult YxVoicemailReload(YxClientSyncService* service) { return reloadOf(service); }
YxResult YxCalendarReload(YxClientSyncService* service) { return reloadOf(service); }
YxResult YxContactsReload(YxClientSyncService* service) { return reloadOf(service); }
