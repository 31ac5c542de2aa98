#include "yx/client_accounts/client_contacts_service.h"

#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/records/contact_merger.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

namespace {

YxLogger* contactsLog() { return YxLogger::getLogger("sdapi.contacts"); }

}  // namespace

// ---- the service ----

YxClientContactsService::YxClientContactsService(YxClientAccountImpl* account)
    : YxClientMergingSyncService(account, kServiceId)
{}

YxClientContactsService::~YxClientContactsService() = default;

YxResult YxClientContactsService::reload()
{
    if (YxLogger* log = contactsLog())
        log->info("Refreshing client data...");
    if (YxSyncContentHandler* handler = contentHandler())
        handler->requestFullItemRefresh();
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
