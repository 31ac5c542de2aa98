#include "yx/client_accounts/client_contacts_service.h"

#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/records/contact_merger.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

#include "sync_content_handler_making.h"

namespace {

YxLogger* contactsLog() { return YxLogger::getLogger("sdapi.contacts"); }

}  // namespace

// ---- the service ----

YxClientContactsService::YxClientContactsService(YxClientAccountImpl* account)
    : YxClientSyncService(account, kServiceId),
      transportHandler_(std::make_unique<YxClientContactsTransportContentHandler>(this))
{}

YxClientContactsService::~YxClientContactsService()
{
    setSyncContentHandler(nullptr);
    handler_.reset();
    log_.reset();
    merger_.reset();
    if (deliveryObserver_)
        deliveryObserver_->disable();
}

YxResult YxClientContactsService::initialize(const YxString& name, IYxTransactionalStore* store,
                                             YxClientSyncDataStore* dataStore, YxSyncServiceInfo* info, bool flag)
{
    const YxResult base = YxClientSyncService::initialize(name, store, dataStore, info, flag);
    if (yx::failed(base))
        return base;
    deliveryObserver_ = yxKeepDeliveryObserver(this, info, deliveryObserver_);
    merger_ = std::make_unique<YxContactMerger>();
    return makeSyncContentHandler(this, name, flag, store, dataStore, info, merger_.get(), log_, handler_);
}

YxResult YxClientContactsService::reload()
{
    if (YxLogger* log = contactsLog())
        log->info("Refreshing client data...");
    if (handler_)
        handler_->requestFullItemRefresh();
    setPendingRefreshData(true);
    return yx::kOk;
}

void YxClientContactsService::processTask(YxClientTask* task)
{
    if (task->type == kReloadTaskType && task->state == Yx_TASK_STATE_PENDING) {
        reload();
        sysTaskFinished(task, yx::kOk, true);
        return;
    }
    YxClientSyncService::processTask(task);
}

bool YxClientContactsService::taskTypeRequiresConnection(uint32_t type) const
{
    return type == kReloadTaskType || YxClientSyncService::taskTypeRequiresConnection(type);
}
