#include "yx/ipc/server_adapter.h"

#include <algorithm>

#include "adapter_values.h"
#include "yx/accounts/client_task.h"
#include "yx/api/client_info_api.h"
#include "yx/core/connection_services.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_service.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/client_sync_database.h"
#include "yx/sync/sync_item_data.h"
#include "yx/sync/sync_content_handler.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map.h"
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
    // The context must never call an adapter that is gone, nor a download service.
    if (context_)
        context_->removeClientObserver(this);
    for (YxAutomatedDataTransferService* downloads : downloads_)
        downloads->removeReceptionObserver(this);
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

YxError YxDeviceIPCServerAdapter::taskOutcome(const YxClientTask* task)
{
    using namespace yx::ipc;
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
    return outcome;
}

void YxDeviceIPCServerAdapter::handleTaskCompletion(YxClientTask* task)
{
    if (!context_ || !task || !hasPendingTaskId(task->id))
        return;
    const YxError outcome = taskOutcome(task);
    if (YxIPCServerManagerInterface* manager = context_->getIPCServerManager())
        manager->updatePendingResponsePacket(task->id, outcome, task->getTaskResponseData());
    removePendingTaskId(task->id);
}

YxError YxDeviceIPCServerAdapter::startPhoneNumberValidation(const YxObject& state, YxObject& result)
{
    if (context_->taskTypeRequiresConnection(Yx_TASK_SEND_MSISDN_VALIDATION))
        enableConnectivityForManualRequest();
    YxSendMSISDNValidation(context_);
    const YxClientTask* validation = context_->getTaskByType(Yx_TASK_SEND_MSISDN_VALIDATION, Yx_TASK_STATE_NONE);
    if (!validation)
        return YxError(yx::ipc::kErrorFailed, yx::kFailed, YxString(u"failed to start task"));
    return createPendingTaskResponse(validation->id, state, result);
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
    YxAutomatedDataTransferService* downloads = downloadsOf(service);
    if (downloads && std::find(downloads_.begin(), downloads_.end(), downloads) == downloads_.end()) {
        downloads_.push_back(downloads);
        downloads->addReceptionObserver(this);
    }
}

void YxDeviceIPCServerAdapter::unregisterIPCSyncServiceAdapter(YxClientSyncService* service)
{
    if (!service || !isAdapterForContentId(service->getServiceId()))
        return;
    if (YxClientSyncDatabase* database = databaseOf(service))
        unregisterWithDatabase(database);
    YxAutomatedDataTransferService* downloads = downloadsOf(service);
    const auto joined = std::find(downloads_.begin(), downloads_.end(), downloads);
    if (downloads && joined != downloads_.end()) {
        downloads_.erase(joined);
        downloads->removeReceptionObserver(this);
    }
}

YxDeviceIPCConnection* YxDeviceIPCServerAdapter::currentConnection() const
{
    return YxDeviceIPCConnection::fromHandle(getCurrentConnection());
}

void YxDeviceIPCServerAdapter::restartStorageMonitor()
{
    if (!context_)
        return;
    if (YxClientTask* task = context_->getTaskByType(Yx_TASK_STORAGE_FREE_MONITOR, YxObject()))
        context_->cancelTask(task->id);
    context_->addLocalAsyncTask(Yx_TASK_STORAGE_FREE_MONITOR, YxObject(), 0, false);
}

namespace {

constexpr int32_t kErrorNoService = 302;
constexpr int32_t kErrorNotEnabled = 205;

// What the device API's account lookup answers (its lock does nothing on this platform).
YxClientAccountImpl* accountOf(YxClientContext* context, const YxObject& accountId)
{
    return context ? dynamic_cast<YxClientAccountImpl*>(context->getAccountById(yx::ipc::lowByte(accountId), false))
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
    auto* account =
        context_ ? dynamic_cast<YxClientAccountImpl*>(context_->getAccountById(yx::ipc::lowByte(accountId), false))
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

// ---- ids between IPC texts and the engine ----

namespace {

constexpr YxResult kNoIdentifier = 0xC0010001;

YxSyncMap* syncMapOf(YxClientSyncService* service)
{
    YxSyncContentHandler* handler = service ? service->getSyncContentHandler() : nullptr;
    return handler ? handler->getSyncMap() : nullptr;
}

// Eight hexadecimal digits, big-endian; false for any other text.
bool eightHexDigits(const YxString& text, uint32_t* value)
{
    if (text.length() != 8)
        return false;
    uint32_t number = 0;
    for (const char16_t* at = text.c_str(); *at; ++at) {
        const char16_t c = *at;
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return false;
        number = number << 4 | static_cast<uint32_t>(digit);
    }
    *value = number;
    return true;
}

// The store's new identifier holding the text, or null (released) when it does not parse.
template <typename Identifier>
Identifier* parsed(Identifier* made, const YxString& text)
{
    if (made && yx::failed(made->deserializeFromString(text))) {
        made->release();
        return nullptr;
    }
    return made;
}

}  // namespace

YxString YxDeviceIPCServerAdapter::syncIdToString(const YxSyncItemIdentifier* identifier)
{
    return identifier ? identifier->serializeToString() : YxString(YxObject());
}

YxString YxDeviceIPCServerAdapter::syncIdToString(YxClientSyncService* service, int32_t kind, int32_t syncId)
{
    YxSyncMap* map = syncMapOf(service);
    if (!map)
        return YxString(u"");
    YxSyncItemIdentifier* native = nullptr;
    if (kind == kFolderIdKind) {
        YxSyncFolderIdentifier* folder = nullptr;
        map->getNativeFolderIdFromSyncFolderId(syncId, &folder);
        native = folder;
    } else {
        map->getNativeIdFromSyncId(syncId, &native);
    }
    if (!native)
        return YxString(u"");
    const YxString text = native->serializeToString();
    native->release();
    return text;
}

YxSyncItemIdentifier* YxDeviceIPCServerAdapter::stringToSyncId(YxClientSyncService* service, const YxString& text,
                                                               int32_t kind)
{
    YxClientSyncDataStore* store = service ? service->getDataStore() : nullptr;
    if (text.isNull() || !store)
        return nullptr;
    if (kind == kItemIdKind)
        return parsed(store->createItemIdentifier(), text);
    if (kind != kFolderIdKind)
        return nullptr;
    // A mail special folder travels as its number in eight digits (what the device API's
    // special-folder lookup answers, through the store it asks).
    uint32_t number = 0;
    if (eightHexDigits(text, &number) && number <= 256) {
        YxSyncFolderIdentifier* special = nullptr;
        return yx::succeeded(store->getSpecialFolderIdentifier(static_cast<int32_t>(number), &special)) ? special
                                                                                                        : nullptr;
    }
    return parsed(store->createFolderIdentifier(), text);
}

YxResult YxDeviceIPCServerAdapter::stringToSyncId(YxClientSyncService* service, const YxString& text, int32_t,
                                                  int32_t* syncId)
{
    YxSyncItemIdentifier* native = stringToSyncId(service, text, kItemIdKind);
    if (!native)
        return kNoIdentifier;
    YxSyncMap* map = syncMapOf(service);
    const YxResult result = map ? map->getSyncIdFromNativeId(native, syncId) : yx::kNotFound;
    native->release();
    return result;
}

YxResult YxDeviceIPCServerAdapter::stringListToSyncIdList(YxClientSyncService* service, const YxObjectList& texts,
                                                          int32_t kind, YxSyncItemIdentifierList* identifiers)
{
    for (uint32_t i = 0; i < texts.getSize(); ++i) {
        // Only a text is read as one: a client may put any value in the list.
        YxSyncItemIdentifier* identifier = texts.getAt(i).getType() == YX_TYPE_STRING
                                               ? stringToSyncId(service, YxString(texts.getAt(i)), kind)
                                               : nullptr;
        if (!identifier)
            return yx::kInvalidParameter;
        const bool added = identifiers->add(identifier);
        identifier->release();
        if (!added)
            return yx::kOutOfMemory;
    }
    return yx::kOk;
}

YxSyncItemIdentifierList YxDeviceIPCServerAdapter::stringListToSyncIdList(YxClientSyncService* service,
                                                                          const YxObjectList& texts, int32_t kind)
{
    YxSyncItemIdentifierList identifiers;
    for (uint32_t i = 0; i < texts.getSize(); ++i) {
        YxSyncItemIdentifier* identifier = texts.getAt(i).getType() == YX_TYPE_STRING
                                               ? stringToSyncId(service, YxString(texts.getAt(i)), kind)
                                               : nullptr;
        identifiers.add(identifier);
        if (identifier)
            identifier->release();
    }
    return identifiers;
}

YxObjectList YxDeviceIPCServerAdapter::syncIdListToStringList(const YxSyncItemIdentifierList& identifiers)
{
    YxObjectList texts;
    for (int32_t i = 0; i < identifiers.size(); ++i)
        texts.add(syncIdToString(identifiers.get(i)));
    return texts;
}
