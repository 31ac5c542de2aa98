#include "yx/client_accounts/client_calendar_service.h"

#include "yx/base/logger.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/records/appointment_merger.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

// ---- the service ----

YxClientCalendarService::YxClientCalendarService(YxClientAccountImpl* account)
    : YxClientMergingSyncService(account, kServiceId)
{}

YxClientCalendarService::~YxClientCalendarService() = default;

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
    if (YxSyncContentHandler* handler = contentHandler())
        handler->requestFullItemRefresh();
    setPendingRefreshData(true);
    return yx::kOk;
}
