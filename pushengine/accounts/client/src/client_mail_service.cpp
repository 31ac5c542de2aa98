#include "yx/client_accounts/client_mail_service.h"

#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/base/mutex.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/records/mail_merger.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"
#include "yx/transport/automated_data_transfer_service.h"

namespace {

YxLogger* mailLog() { return YxLogger::getLogger("sdapi.mail"); }

YxClientContext* contextOf(const YxClientService* service)
{
    return dynamic_cast<YxClientContext*>(const_cast<YxClientService*>(service)->getContext());
}

bool hasEnded(const YxClientTask* task) { return YxClientTask::isFinal(task->state); }

}  // namespace

// ---- the service ----

YxClientMailService::YxClientMailService(YxClientAccountImpl* account) : YxClientMergingSyncService(account, kServiceId)
{}

YxClientMailService::~YxClientMailService() { forgetDataTransferService(); }

YxResult YxClientMailService::initialize(const YxString& name, IYxTransactionalStore* store,
                                         YxClientSyncDataStore* dataStore, YxSyncServiceInfo* info, bool flag)
{
    return initializeSync(name, store, dataStore, info, flag, true);
}

void YxClientMailService::start() { restartPruneTask(kFirstPruneDelayMillis); }

bool YxClientMailService::taskTypeRequiresConnection(uint32_t type) const
{
    return type == Yx_TASK_MAIL_RELOAD || type == Yx_TASK_MAIL_PURGE_DELETED_ITEMS ||
           type == Yx_TASK_MAIL_CONNECT_FOR_TRANSFER || YxClientSyncService::taskTypeRequiresConnection(type);
}

void YxClientMailService::processTask(YxClientTask* task)
{
    if (task->state != Yx_TASK_STATE_PENDING) {
        YxClientSyncService::processTask(task);
        return;
    }
    switch (task->type) {
        case Yx_TASK_MAIL_RECOVER_STALLED_TRANSFERS: recoverStalledTransfers(task); break;
        case Yx_TASK_MAIL_RELOAD:
            reload();
            sysTaskFinished(task, yx::kOk, true);
            break;
        case Yx_TASK_MAIL_PRUNE: prune(task); break;
        case Yx_TASK_MAIL_RESEND: resend(task); break;
        case Yx_TASK_MAIL_PURGE_DELETED_ITEMS: purgeDeletedItems(task); break;
        case Yx_TASK_MAIL_CONNECT_FOR_TRANSFER: sysTaskFinished(task, yx::kOk, true); break;
        default: YxClientSyncService::processTask(task); break;
    }
}

YxResult YxClientMailService::reload()
{
    if (YxLogger* log = mailLog())
        log->info("Refreshing client data...");
    if (YxAutomatedDataTransferService* service = transfers()) {
        service->cancelAllUploads();
        service->cancelAllDownloads();
    }
    if (YxSyncContentHandler* handler = contentHandler())
        handler->requestFullItemRefresh();
    setPendingRefreshData(true);
    return yx::kOk;
}

YxResult YxClientMailService::pruneOldItems()
{
    if (YxLogger* log = mailLog())
        log->info("Pruning old mail items");
    YxClientSyncDataStore* store = getDataStore();
    return store ? store->pruneOldItems() : yx::kUnsupported;
}

uint32_t YxClientMailService::restartPruneTask(int32_t delayMillis)
{
    notePruneRequest(delayMillis);
    if (YxClientTask* earlier = getTaskByType(Yx_TASK_MAIL_PRUNE, Yx_TASK_STATE_NONE); earlier && !hasEnded(earlier))
        cancelTask(earlier->id);
    return addTaskLocked(Yx_TASK_MAIL_PRUNE, YxObject(), static_cast<uint32_t>(delayMillis), false);
}

uint32_t YxClientMailService::addTaskLocked(uint32_t type, const YxObject& data, uint32_t delayMillis, bool blockable)
{
    YxClientContext* context = contextOf(this);
    const YxLock lock(context ? context->getGlobalLock() : nullptr);
    return addLocalAsyncTask(type, data, delayMillis, blockable);
}

void YxClientMailService::prune(YxClientTask* task)
{
    const YxResult r = pruneOldItems();
    // The task stays: it runs again, soon while the store prunes in portions.
    if (YxClientContext* context = contextOf(this))
        context->scheduleCallback(task,
                                  r == YxClientAccountImpl::kNotFinished ? kPruneAgainMillis : kPruneIntervalMillis);
}

void YxClientMailService::resend(YxClientTask* task)
{
    YxSyncTxLog* log = getTransactionLog();
    if (task->requestData.getType() == YX_TYPE_INTEGER && log && contentHandler()) {
        const int32_t syncId = YxInteger(task->requestData).getValue();
        if (log->resetForResendToRemote(0, syncId)) {
            if (YxLogger* l = mailLog())
                l->info("Performing a resend for outgoing email 0x%08x", static_cast<unsigned>(syncId));
            contentHandler()->beginSyncTransaction(1);
            contentHandler()->endSyncTransaction(true);
        }
    }
    sysTaskFinished(task, yx::kOk, true);
}

void YxClientMailService::purgeDeletedItems(YxClientTask* task)
{
    if (YxLogger* log = mailLog())
        log->info("Sending request to purge deleted items...");
    YxSyncFolderIdentifier* trash = nullptr;
    YxSyncMap* map = getSyncMap();
    const YxResult found = map ? map->getNativeFolderIdFromSyncFolderId(kTrashSyncFolderId, &trash) : yx::kNotFound;
    if (yx::succeeded(found) && trash && contentHandler()) {
        contentHandler()->sendPurgeFolderContents(trash);
    } else if (YxLogger* log = mailLog()) {
        log->error("Failed to send purge deleted items request, getting deleted items folder id failed: %s",
                   getYxErrorString(found).c_str());
    }
    if (trash)
        trash->release();
    sysTaskFinished(task, yx::kOk, true);
}
