#include "yx/ipc/server_adapter.h"

#include "yx/accounts/client_task.h"
#include "yx/core/connection_services.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_service.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/client_sync_database.h"
#include "yx/sync/sync_item_data.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/core/client_context.h"
#include "yx/ipc/ipc_connection.h"

YxDeviceIPCServerAdapter::YxDeviceIPCServerAdapter(YxClientContext* context, const char16_t* name)
    : YxDeviceIPCAdapter(name), context_(context)
{
    if (context_)
        context_->addClientObserver(this);
}

YxDeviceIPCServerAdapter::~YxDeviceIPCServerAdapter()
{
    // The context must never call an adapter that is gone.
    if (context_)
        context_->removeClientObserver(this);
}

void YxDeviceIPCServerAdapter::addPendingTaskId(uint32_t taskId, const YxObject& state)
{
    pending_.put(static_cast<int32_t>(taskId), state);
}

YxObject YxDeviceIPCServerAdapter::getPendingTaskRequestState(uint32_t taskId) const
{
    return pending_.get(static_cast<int32_t>(taskId));
}

YxObject YxDeviceIPCServerAdapter::removePendingTaskId(uint32_t taskId)
{
    return pending_.remove(static_cast<int32_t>(taskId));
}

bool YxDeviceIPCServerAdapter::hasPendingTaskId(uint32_t taskId) const
{
    return pending_.containsKey(static_cast<int32_t>(taskId));
}

YxError YxDeviceIPCServerAdapter::createPendingTaskResponse(uint32_t taskId, const YxObject& state, YxObject&)
{
    using namespace yx::ipc;
    if (taskId == kTaskQueueFull)
        return YxError(kErrorFailed, kBusy, YxString(u"the task queue is full"));
    if (taskId == kTaskNotStarted)
        return YxError(kErrorFailed, yx::kInvalidState, YxString(u"the requested task could not be started"));
    addPendingTaskId(taskId, state);
    YxString description;
    description.format(u"The request has been queued with task id %d", static_cast<int>(taskId));
    return YxError(0, kQueued, description, YxError(static_cast<int32_t>(taskId), yx::kOk));
}

void YxDeviceIPCServerAdapter::handleTaskCompletion(YxClientTask* task)
{
    using namespace yx::ipc;
    if (!context_ || !task || !hasPendingTaskId(task->id))
        return;
    YxError outcome = task->getError();
    if (outcome.isNull()) {
        switch (task->state) {
            case Yx_TASK_STATE_COMPLETED: outcome = YxError::ok(); break;
            case Yx_TASK_STATE_CANCELLED: outcome = YxError(0, kCanceled, YxString(u"task cancelled")); break;
            case Yx_TASK_STATE_TIMED_OUT: outcome = YxError(105, kTimeout, YxString(u"task timed out")); break;
            case Yx_TASK_STATE_FAILED:
                outcome = YxError(kErrorFailed, yx::kFailed, YxString(u"task encountered an unknown error"));
                break;
            default: break;
        }
    }
    if (YxIPCServerManagerInterface* manager = context_->getIPCServerManager())
        manager->updatePendingResponsePacket(task->id, outcome, task->getTaskResponseData());
    removePendingTaskId(task->id);
}

void YxDeviceIPCServerAdapter::broadcastEvent(const char16_t* name, const YxObject& data)
{
    YxIPCServerManagerInterface* manager = context_ ? context_->getIPCServerManager() : nullptr;
    if (!manager)
        return;
    YxDeviceIPCPacket packet;
    YxString command;
    command.format(u"%ws.%ws", u"Event", name);
    packet.put(yx::ipc::kKeyCommand, command);
    packet.putInt(yx::ipc::kKeyType, yx::ipc::kEvent);
    packet.setPacketData(data);
    manager->broadcastPacket(packet);
}

namespace {

// The text an identifier travels as; the marker of all items as "-1".
YxString identifierText(const YxSyncItemIdentifier* identifier)
{
    if (yx::stores::isAllItemsMarker(identifier))
        return YxString(u"-1");
    return identifier->serializeToString();
}

// The database and the download service a registration reaches; null where there is none.
YxClientSyncDatabase* databaseOf(YxClientSyncService* service)
{
    YxClientSyncDataStore* store = service->getDataStore();
    return store ? store->getSyncDatabase() : nullptr;
}

YxAutomatedDataTransferService* downloadsOf(YxClientSyncService* service)
{
    YxClientAccountImpl* account = service->getAccount();
    YxAutomatedDataTransferServiceProvider* provider = account ? account->getAutomatedDataTransferProvider() : nullptr;
    return provider ? provider->getAutomatedDataTransferService(service->getServiceId()) : nullptr;
}

}  // namespace

YxResult YxDeviceIPCServerAdapter::onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                                      YxSyncFolderIdentifier* folder, YxSyncFolderIdentifier* folder2,
                                                      uint8_t op, YxSyncItemChangeKey*, const YxSyncItemData* data)
{
    using namespace yx::ipc;
    if (!service)
        return yx::kOk;
    YxIntArrayMap change;
    YxClientAccountImpl* account = service->getAccount();
    change.putShort(kKeyDcAccountId, static_cast<int16_t>(account ? account->getAccountId() : 0));
    change.putShort(kKeyDcContentId, static_cast<int16_t>(service->getServiceId()));
    change.putInt(kKeyDcType, op);
    if (item)
        change.put(kKeyDcItemId, identifierText(item));
    if (folder)
        change.put(kKeyDcParentFolderId, identifierText(folder));
    if (folder2)
        change.put(kKeyDcFolderId, identifierText(folder2));
    if (data)
        change.put(kKeyDcData, getDataStoreNotificationData(op, *data));
    broadcastEvent(u"DataChange", change);
    return yx::kOk;
}

void YxDeviceIPCServerAdapter::registerIPCSyncServiceAdapter(YxClientSyncService* service)
{
    if (!service || !isAdapterForContentId(service->getServiceId()))
        return;
    if (YxClientSyncDatabase* database = databaseOf(service))
        registerWithDatabase(database);
    if (YxAutomatedDataTransferService* downloads = downloadsOf(service))
        downloads->addReceptionObserver(this);
}

void YxDeviceIPCServerAdapter::unregisterIPCSyncServiceAdapter(YxClientSyncService* service)
{
    if (!service || !isAdapterForContentId(service->getServiceId()))
        return;
    if (YxClientSyncDatabase* database = databaseOf(service))
        unregisterWithDatabase(database);
    if (YxAutomatedDataTransferService* downloads = downloadsOf(service))
        downloads->removeReceptionObserver(this);
}

YxDeviceIPCConnection* YxDeviceIPCServerAdapter::currentConnection() const
{
    return YxDeviceIPCConnection::fromHandle(getCurrentConnection());
}

namespace {

constexpr int32_t kErrorNoService = 302;
constexpr int32_t kErrorNotEnabled = 205;

uint8_t accountIdOf(const YxObject& accountId)
{
    return static_cast<uint8_t>(accountId.getType() == YX_TYPE_SHORT ? YxShort(accountId).getValue() : 0);
}

// What the device API's account lookup answers (its lock does nothing on this platform).
YxClientAccountImpl* accountOf(YxClientContext* context, const YxObject& accountId)
{
    return context ? dynamic_cast<YxClientAccountImpl*>(context->getAccountById(accountIdOf(accountId), false))
                   : nullptr;
}

}  // namespace

YxError YxDeviceIPCServerAdapter::isServiceReady(YxClientService** service, const YxObject& accountId,
                                                 uint16_t contentId)
{
    YxClientAccountImpl* account = accountOf(context_, accountId);
    YxClientService* found = account ? account->getActiveServiceById(contentId) : nullptr;
    if (service)
        *service = found;
    if (!found)
        return YxError(kErrorNoService, yx::kNotFound, YxString(u"no such account or service."));
    if (!found->isInitialized())
        return YxError(kErrorNoService, yx::kInvalidState, YxString(u"service is not initialized"));
    return YxError::ok();
}

YxError YxDeviceIPCServerAdapter::isServiceInPossibleEnabledState(const YxObject& accountId, uint16_t contentId)
{
    auto* account = context_
                        ? dynamic_cast<YxClientAccountImpl*>(context_->getAccountById(accountIdOf(accountId), false))
                        : nullptr;
    if (account && account->isServiceInPossibleEnabledState(contentId))
        return YxError::ok();
    return YxError(kErrorNotEnabled, yx::kFailed, YxString(u"Service not in enabled state."));
}

void YxDeviceIPCServerAdapter::enableConnectivityForManualRequest()
{
    // What the device API's YxConnectionEnableConnectivity does, without its (idle) lock.
    YxClientConnectionManager* manager = context_ ? context_->getConnectionManager() : nullptr;
    if (manager)
        manager->enableConnectivity(
            true, !(context_->isPaused() && context_->getPauseReason() == Yx_PAUSE_REASON_UNSPECIFIED));
}
