// The sync service's tasks: the queue of received packages processed one step per run, the
// sends of local changes, the manual send/receive, and what the content handler reports of
// packages received and delivered.
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/core/client_observer.h"
#include "yx/core/connection_services.h"
#include "yx/sync/sync_item.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/packet_header.h"

namespace {

YxLogger* syncLog() { return YxLogger::getLogger("sdapi"); }

using yx::kPartialSuccess;

// The client notifications of a package's progress and their keys.
constexpr int32_t kNotifyPackageReceived = 5;
constexpr int32_t kNotifyItemBatchProcessed = 6;
constexpr int32_t kNotifyPackageProcessed = 7;
constexpr int32_t kKeyItemCount = 0x102818;
constexpr int32_t kKeyRemainingCount = 0x102819;
constexpr int32_t kKeyEndOfSync = 0x10281A;
constexpr int32_t kKeyAccountId = 0x10281B;
constexpr int32_t kKeyServiceId = 0x10281C;

constexpr uint16_t kMailServiceId = 0x100;
constexpr uint32_t kUpdateTypeNone = 0;
constexpr uint32_t kUpdateTypeChange = 2;
constexpr uint32_t kUpdateTypeDelete = 3;
constexpr uint32_t kUpdateTypePrune = 6;

bool endOfSync(const YxSyncPackage* package) { return (package->getFlags() & YX_SYNC_PACKAGE_FLAG_END_OF_DATA) != 0; }

YxClientSyncServiceInfo* clientInfo(YxSyncServiceInfo* info) { return dynamic_cast<YxClientSyncServiceInfo*>(info); }

}  // namespace

YxClientSyncPackageProcessingData::~YxClientSyncPackageProcessingData() { delete package; }

bool YxClientSyncService::taskTypeRequiresConnection(uint32_t type) const
{
    return type == Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES || type == Yx_TASK_MANUAL_SEND_RECEIVE ||
           YxClientService::taskTypeRequiresConnection(type);
}

void YxClientSyncService::processTask(YxClientTask* task)
{
    YxLogger* log = syncLog();
    if (log)
        log->fineTrace("YxClientSyncService::processTask - start");
    if (task->state != Yx_TASK_STATE_PENDING) {
        YxClientService::processTask(task);
    } else {
        switch (task->type) {
            case Yx_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE: processPackageQueue(task); break;
            case Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES: sendNow(task); break;
            case Yx_TASK_MANUAL_SEND_RECEIVE: {
                const YxResult r = execGetUpdates();
                if (yx::failed(r))
                    sysTaskFinished(task, r, true);
                else
                    taskInProgress(task, kManualSendReceiveTimeoutMillis, false);
                break;
            }
            case Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES: {
                const bool force = YxClientSendTaskData(task->requestData).isForce();
                sysTaskFinished(task, yx::kOk, false);
                if (YxClientSyncServiceInfo* info = clientInfo(getServiceInfo()))
                    info->scheduleClientSend(force, true);
                break;
            }
            default: YxClientService::processTask(task); break;
        }
    }
    if (log)
        log->fineTrace("YxClientSyncService::processTask - end");
}

YxTransportMultiplexer* YxClientSyncService::multiplexer() const
{
    auto* context = dynamic_cast<const YxClientContext*>(getContext());
    YxClientTransportManager* manager = context ? context->getTransportManager() : nullptr;
    return manager ? manager->getMultiplexer() : nullptr;
}

void YxClientSyncService::processPackageQueue(YxClientTask* task)
{
    YxLogger* log = syncLog();
    const int accountId = getAccount()->getAccountId();
    const int contentId = getServiceId();
    YxResult result = yx::kOk;
    YxClientSyncPackageProcessingData* entry = packageQueue_.empty() ? nullptr : packageQueue_.front().get();
    if (!entry || !entry->package) {
        if (log)
            log->error(
                "In task to process sync data but found sync package queue was invalid or contained invalid "
                "data, account: %ld, content id: %d, queue size: %d, pProcessingData: %#x",
                static_cast<long>(accountId), contentId, static_cast<int>(packageQueue_.size()),
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(entry)));
        if (!packageQueue_.empty()) {
            if (log)
                log->warning(
                    "Some data may be lost as the package data to process was invalid, removing first entry "
                    "in queue and continuing processing if needed.s");
            packageQueue_.pop_front();
        }
    } else if (entry->package->getType() == YX_SYNC_PACKAGE_UPDATES && multiplexer() &&
               !multiplexer()->receivedPacketExists(entry->token)) {
        // The transport gave up on the packet: the server sends it again.
        packageQueue_.pop_front();
        processingRetries_ = 0;
    } else {
        YxSyncPackage* package = entry->package;
        if (log)
            log->debug("About to process sync package, sess: %ld, trans: %ld, for account: %ld, content id: %d",
                       static_cast<long>(package->getSessionId()), static_cast<long>(package->getTransactionId()),
                       static_cast<long>(accountId), contentId);
        YxObjectList results;
        const bool more = package->processReceivedData(getSyncContentHandler(), result, results,
                                                       processingRetries_ < kMaxProcessingRetries);
        notifyItemBatchProcessed(package);
        if (!more) {
            if (log)
                log->debug(
                    "Finished processing all data in sync package, sess: %ld, trans: %ld, for account: %ld, "
                    "content id: %d",
                    static_cast<long>(package->getSessionId()), static_cast<long>(package->getTransactionId()),
                    static_cast<long>(accountId), contentId);
            finishQueuedPackage(*entry, results);
            packageQueue_.pop_front();
            processingRetries_ = 0;
        }
    }

    if (packageQueue_.empty()) {
        if (log)
            log->debug("Finished processing all pending sync packages");
        if (YxClientSyncServiceInfo* info = clientInfo(getServiceInfo()))
            info->clearFirstPendingDataChangeTime();
        sysTaskFinished(task, result, false);
    } else if (result == yx::sync::kTemporaryFailure) {
        if (log)
            log->info("Temporary error while processing sync package data, retrying later");
        ++processingRetries_;
        getContext()->scheduleCallback(task, kTemporaryFailureRetryMillis);
    } else {
        if (log)
            log->trace("Still need to process more sync package data");
        YxClientSyncDataStore* store = getDataStore();
        const int32_t delay = store ? store->getMinTimeBetweenMultipleUpdatesMs() : 0;
        getContext()->scheduleCallback(task, delay > 0 ? static_cast<uint32_t>(delay) : 0);
    }
}

void YxClientSyncService::finishQueuedPackage(YxClientSyncPackageProcessingData& entry, YxObjectList& results)
{
    notifyPackageProcessingComplete(entry.package);
    if (YxTransportMultiplexer* mux = multiplexer())
        mux->acknowledge(entry.instanceId, &entry.sourceAddress, entry.token, true, 255);
    sendSyncItemResults(entry.token, entry.package->getCallType(), results);
}

YxResult YxClientSyncService::schedulePackageProcessing(YxSyncPackage* package, const YxTransportPacketHeader* header,
                                                        void* token)
{
    YxLogger* log = syncLog();
    if (!package) {
        if (log)
            log->error("Tried to schedule the processing of a NULL sync package, ignoring.");
        return yx::kFailed;
    }
    auto entry = std::make_unique<YxClientSyncPackageProcessingData>();
    entry->package = package;
    if (header) {
        entry->instanceId = header->getDestination().getInstanceId();
        entry->sourceAddress = header->getSource();
    }
    entry->token = token;
    packageQueue_.push_back(std::move(entry));
    const YxClientTask* running = getTaskByType(Yx_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE, Yx_TASK_STATE_NONE);
    if (running && !running->isDone())
        return yx::kOk;
    if (addLocalAsyncTask(Yx_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE, YxObject(), 0, true) >= 100)
        return yx::kOk;
    if (log)
        log->error(
            "YxClientSyncService::schedulePackageProcessing - error, unable to schedule processing of sync "
            "package");
    // The caller keeps the package it could not hand over.
    packageQueue_.back()->package = nullptr;
    packageQueue_.pop_back();
    return yx::kUtilityError;
}

YxResult YxClientSyncService::sendSyncItemResults(void* token, uint8_t callType, YxObjectList& results)
{
    YxSyncContentHandler* handler = getSyncContentHandler();
    return handler ? handler->sendAllSyncItemResultsIfNeeded(token, callType, results) : yx::kOk;
}

void YxClientSyncService::sendNow(YxClientTask* task)
{
    YxLogger* log = syncLog();
    force_ = YxClientSendTaskData(task->requestData).isForce();
    YxSyncContentHandler* handler = getSyncContentHandler();
    const int32_t waiting = handler ? handler->getPackagesInDeliveryCount() : 0;
    if (waiting == 0) {
        YxClientAccountImpl* account = getAccount();
        const uint16_t serviceId = getServiceId();
        if (!account->isServiceStateValidForDataExchange(serviceId)) {
            if (log)
                log->info(
                    "Account 0x%04x Service 0x%04x is currently in problematic state 0x%04x, account status "
                    "0x%04x, not executing task to send sync data until service state is restored",
                    unsigned{account->getAccountId()}, unsigned{serviceId},
                    static_cast<unsigned>(account->getServiceState(serviceId)), unsigned{account->getAccountStatus()});
            force_ = false;
        } else if (!(account->getEndpointStatus() == Yx_ENDPOINT_STATUS_UP && handler &&
                     handler->sendPendingChanges(force_))) {
            force_ = false;
        }
    } else if (log) {
        log->info("Attempted new send but already had %d pending sync packages", waiting);
    }
    sysTaskFinished(task, yx::kOk, false);
}

void YxClientSyncService::notifyClient(int32_t id, YxIntArrayMap map)
{
    auto* context = dynamic_cast<YxClientContext*>(getContext());
    YxClientObserverManager* observers = context ? context->getObserverManager() : nullptr;
    if (!observers)
        return;
    map.putShort(kKeyAccountId, static_cast<int16_t>(getAccount()->getAccountId()));
    map.putShort(kKeyServiceId, static_cast<int16_t>(getServiceId()));
    observers->handleClientNotification(id, map);
}

void YxClientSyncService::syncPackageReceived(YxSyncPackage* package)
{
    if (!package || package->getType() != YX_SYNC_PACKAGE_UPDATES)
        return;
    YxIntArrayMap map;
    map.putInt(kKeyItemCount, static_cast<int32_t>(package->getReceivedItemCount()));
    map.putInt(kKeyRemainingCount, static_cast<int32_t>(package->getRemainingItemCount()));
    map.putBoolean(kKeyEndOfSync, endOfSync(package));
    notifyClient(kNotifyPackageReceived, map);
}

void YxClientSyncService::notifyItemBatchProcessed(YxSyncPackage* package)
{
    if (!package || package->getType() != YX_SYNC_PACKAGE_UPDATES)
        return;
    const uint32_t items = package->getReceivedItemCount();
    const uint32_t index = package->getCurrentItemIndex();
    const uint32_t remaining = index > 0 && index < items ? items - index : 0;
    YxIntArrayMap map;
    map.putInt(kKeyItemCount, static_cast<int32_t>(remaining));
    map.putInt(kKeyRemainingCount, static_cast<int32_t>(remaining + package->getRemainingItemCount()));
    map.putBoolean(kKeyEndOfSync, endOfSync(package) && remaining == 0);
    notifyClient(kNotifyItemBatchProcessed, map);
}

void YxClientSyncService::notifyPackageProcessingComplete(YxSyncPackage* package)
{
    if (!package)
        return;
    YxIntArrayMap map;
    map.putBoolean(kKeyEndOfSync, endOfSync(package));
    notifyClient(kNotifyPackageProcessed, map);
    if (!endOfSync(package))
        return;
    setDataInitializationCompleted();
    const bool first = getLastEndOfSyncTime().isNull();
    updateLastEndOfSyncTime();
    finishTaskOfType(Yx_TASK_MANUAL_SEND_RECEIVE, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
    if (auto* context = dynamic_cast<YxClientContext*>(getContext()))
        context->sendAnyServicesPendingSyncData();
    if (!first)
        return;
    if (YxLogger* log = syncLog())
        log->info("Initial sync completed. instanceId = %d, contentId = %d", int{getAccount()->getAccountId()},
                  int{getServiceId()});
    getAccount()->notifyCompletedDataInitialization();
}

void YxClientSyncService::syncPackageDeliveryNotification(YxSyncPackage* package, YxResult result)
{
    YxLogger* log = syncLog();
    if (result == kPartialSuccess) {
        if (log)
            log->info("Sync package processing received partial success, scheduling a delayed (re)send of data.");
        if (!getTaskByType(Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES, Yx_TASK_STATE_PENDING)) {
            addLocalAsyncTask(Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES, YxClientSendTaskData(force_, true, true),
                              resendDelayMillis_, true);
            resendDelayMillis_ =
                resendDelayMillis_ >= kMaxResendDelayMillis / 2 ? kMaxResendDelayMillis : resendDelayMillis_ * 2;
        }
        return;
    }
    resendDelayMillis_ = kInitialResendDelayMillis;
    if (yx::failed(result)) {
        if (log)
            log->warning("Sync package delivery failed with reason: %x.  Data data will be sent again later.",
                         static_cast<unsigned>(result));
        return;
    }
    if (package && package->getType() == YX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH)
        resetRefreshData(true);
    if (log)
        log->info(
            "Sync package processed successfully by remote endpoint, scheduling a send of remaining data if "
            "any.");
    if (YxClientSyncServiceInfo* info = clientInfo(getServiceInfo()))
        info->scheduleClientSend(force_, true);
}

YxResult YxClientSyncService::sendPendingData()
{
    YxClientSyncServiceInfo* info = clientInfo(getServiceInfo());
    return info ? info->scheduleClientSend(force_, true) : yx::kOk;
}

YxResult YxClientSyncService::processReconnect(bool getUpdatesToo)
{
    checkAndResendRefreshData();
    if (!isRefreshDataPending() && getUpdatesToo) {
        getUpdates();
        return yx::kOk;
    }
    return sendPendingData();
}

void YxClientSyncService::timeoutPendingData()
{
    if (YxSyncTxLog* log = getTransactionLog())
        log->resetPendingSends(0);
}

bool YxClientSyncService::hasPendingData()
{
    const YxSyncTxLog* log = getTransactionLog();
    return log && (log->hasChanges(0, YX_SYNC_ITEM_STATE_PENDING) || log->hasChanges(0, YX_SYNC_ITEM_STATE_SENT));
}

bool YxClientSyncService::hasHighPriorityPendingData(bool includeAll)
{
    const YxSyncTxLog* log = getTransactionLog();
    if (!log || !getAccount()->isServiceStateValidForDataExchange(getServiceId()))
        return false;
    const YxObjectList changes = log->getAllChanges(0);
    const uint32_t count = changes.isNull() ? 0 : changes.getSize();
    for (uint32_t i = 0; i < count; ++i) {
        const YxIntArrayMap entry(changes.getAt(i));
        if (entry.isNull())
            continue;
        const int32_t state = entry.getInt(YxSyncTxLog::kEntryState, 0);
        if (state != YX_SYNC_ITEM_STATE_PENDING && state != YX_SYNC_ITEM_STATE_SENT)
            continue;
        const YxSyncItem item(entry.get(YxSyncTxLog::kEntryChange));
        if (item.isNull())
            continue;
        const uint32_t type = item.getUpdateType();
        if (type == kUpdateTypeNone || type == kUpdateTypePrune)
            continue;
        if (getServiceId() == kMailServiceId && !includeAll && (type == kUpdateTypeChange || type == kUpdateTypeDelete))
            continue;
        return true;
    }
    return false;
}

uint32_t YxClientSyncService::getUpdates()
{
    YxLogger* log = syncLog();
    const YxServiceStateType state = getAccount()->getServiceState(getServiceId());
    if (state != 1) {
        if (log)
            log->warning(
                "YxClientSyncService::getUpdates() failed because the service is not enabled. Current "
                "service state is %d",
                static_cast<int>(state));
        return 2;
    }
    if (const YxClientTask* running = getTaskByType(Yx_TASK_MANUAL_SEND_RECEIVE, Yx_TASK_STATE_NONE))
        if (!running->isDone()) {
            if (log)
                log->info("New manual send/receive requested but one already in progress so ignoring new request.");
            return running->id;
        }
    auto* context = dynamic_cast<YxClientContext*>(getContext());
    if (log)
        log->debug("Going to flag and start manual send/receive paused:%d, connState:%d",
                   int{context && context->isPaused()}, int{getAccount()->getEndpointStatus()});
    if (context)
        context->setManualSendReceive(true);
    return addLocalAsyncTask(Yx_TASK_MANUAL_SEND_RECEIVE, YxObject(), 0, true);
}

YxResult YxClientSyncService::execGetUpdates()
{
    YxLogger* log = syncLog();
    if (log)
        log->info("Sending any pending sync data if any.");
    if (YxClientSyncServiceInfo* info = clientInfo(getServiceInfo()))
        info->scheduleClientSend(force_, true);
    if (log)
        log->info("Checking for data updates for service: 0x%x", unsigned{getServiceId()});
    YxSyncContentHandler* handler = getSyncContentHandler();
    return handler ? handler->checkForUpdates() : yx::kOk;
}
