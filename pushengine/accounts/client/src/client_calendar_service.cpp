#include "yx/client_accounts/client_calendar_service.h"

#include "yx/base/logger.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/records/appointment_merger.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

// ---- the service ----

YxClientCalendarService::YxClientCalendarService(YxClientAccountImpl* account)
    : YxClientSyncService(account, kServiceId),
      transportHandler_(std::make_unique<YxClientCalendarTransportContentHandler>(this))
{}

YxClientCalendarService::~YxClientCalendarService()
{
    setSyncContentHandler(nullptr);
    handler_.reset();
    log_.reset();
    merger_.reset();
    if (deliveryObserver_)
        deliveryObserver_->disable();
}

YxResult YxClientCalendarService::initialize(const YxString& name, IYxTransactionalStore* store,
                                             YxClientSyncDataStore* dataStore, YxSyncServiceInfo* info, bool flag)
{
    const YxResult base = YxClientSyncService::initialize(name, store, dataStore, info, flag);
    if (yx::failed(base))
        return base;
    deliveryObserver_ = yxKeepDeliveryObserver(this, info, deliveryObserver_);
    merger_ = std::make_unique<YxAppointmentMerger>();
    YxResult made = yx::kOk;
    log_ = std::make_unique<YxSyncTxLog>(store, merger_.get(), &made);  // its construction result is not needed
    handler_ = std::make_unique<YxSyncContentHandler>(kYxSyncClientHandler, dataStore, info, log_.get(), true);
    const YxResult initialized = handler_->initialize(name, flag);
    if (yx::failed(initialized))
        return initialized;
    setSyncContentHandler(handler_.get());
    setSyncMap(handler_->getSyncMap());
    return initialized;
}

bool YxClientCalendarService::taskTypeRequiresConnection(uint32_t type) const
{
    return type == kReloadTaskType || YxClientSyncService::taskTypeRequiresConnection(type);
}

void YxClientCalendarService::processTask(YxClientTask* task)
{
    if (task->state == Yx_TASK_STATE_PENDING && task->type == kReloadTaskType) {
        reload();
        taskFinished(task, true);
        return;
    }
    YxClientSyncService::processTask(task);
}

YxResult YxClientCalendarService::reload()
{
    if (YxLogger* log = YxLogger::getLogger("sdapi.calendar"))
        log->info("Refreshing client data...");
    if (handler_)
        handler_->requestFullItemRefresh();
    setPendingRefreshData(true);
    return yx::kOk;
}
