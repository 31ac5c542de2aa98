#include "yx/ipc/mail_adapter.h"

#include "mail_adapter_access.h"
#include "yx/accounts/client_task.h"
#include "yx/api/contacts_api.h"
#include "yx/api/settings_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/stores/client_mail_sync_data_store.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/sync/sync_keys.h"

using namespace yx::ipc::mail;

using namespace yx::ipc::slots;

using yx::ipc::describe;

const YxIPCFunctionDesc g_mailFunctionDefs[55] = {
    describe(u"Reload", kShort),
    describe(u"GetUpdates", kShort),
    describe(u"GetFolderList", kShort, kTextOrNull),
    describe(u"GetFolder", kShort, kText),
    describe(u"GetFolderSummaries", kShort, kList, kMapOrNull),
    describe(u"CreateFolder", kShort, kText, kText),
    describe(u"DeleteFolder", kShort, kText),
    describe(u"RenameFolder", kShort, kText, kText),
    describe(u"MoveFolder", kShort, kText, kText),
    describe(u"GetFolderSyncFlag", kShort, kText),
    describe(u"SetFolderSyncFlag", kShort, kText, kBool),
    describe(u"GetFolderSyncState", kShort, kText),
    describe(u"SetFolderSyncState", kShort, kText, kBool),
    describe(u"SetFolderSyncType", kShort, kText, kInt),
    describe(u"SetFolderNumMessages", kShort, kText, kInt),
    describe(u"GetMessageList", kShort, kText, kIntOrNull, kBoolOrNull),
    describe(u"GetMessageListFiltered", kShort, kText, kTextOrNull),
    describe(u"GetMessageListFilteredEx", kShortOrNull, kListOrNull, kTextOrNull, kListOrNull, kMapOrNull),
    describe(u"GetAllInboxMessageList", kIntOrNull, kBoolOrNull),
    describe(u"GetMessageListAndBatch", kShort, kText, kInt, kMapOrNull),
    describe(u"GetMessageSummaries", kShort, kText, kMapOrNull, kListOrNull, kIntOrNull, kBoolOrNull, kIntOrNull),
    describe(u"GetAllInboxMessageSummaries", kMapOrNull, kList, kList, kIntOrNull),
    describe(u"GetMessage", kShort, kText, kText, kMapOrNull, kIntOrNull),
    describe(u"GetMessageWithLinks", kShort, kText, kText, kMapOrNull, kIntOrNull, kIntOrNull),
    describe(u"SetMessageUnread", kShort, kText, kText, kBoolOrNull, kBoolOrNull),
    describe(u"SetMessageFollowUp", kShort, kText, kText, kIntOrNull),
    describe(u"DeleteMessage", kShort, kText, kText, kBoolOrNull),
    describe(u"DeleteMessages", kShort, kText, kListOrNull, kBoolOrNull),
    describe(u"CreateMessage", kShort, kText, kMap),
    describe(u"SendMessage", kShort, kMap, kBoolOrNull),
    describe(u"UpdateMessage", kShort, kText, kText, kMap, kBoolOrNull),
    describe(u"MoveMessage", kShort, kText, kText, kText),
    describe(u"MoveMessages", kShort, kText, kListOrNull, kText),
    describe(u"CopyMessage", kShort, kText, kText, kText),
    describe(u"ReadMore", kShort, kText),
    describe(u"CancelReadMore", kShort, kText),
    describe(u"RespondToMeetingNotice", kShort, kText, kText, kShort, kShort, kTextOrNull, kTextOrNull),
    describe(u"DownloadAttachment", kShort, kText, kText, kInt, kTextOrNull, kBoolOrNull),
    describe(u"CancelAttachmentDownload", kShort, kText, kText, kInt),
    describe(u"PurgeAttachments"),
    describe(u"GetUnreadCount", kShortOrNull, kTextOrNull),
    describe(u"GetMessagesSince", kShort, kTextOrNull, kDateOrNull),
    describe(u"GetMessageCount", kShortOrNull, kTextOrNull),
    describe(u"CancelSendingMessage", kShort, kText, kBoolOrNull),
    describe(u"CancelSendingMessages", kShort, kListOrNull, kBoolOrNull),
    describe(u"GetServerExtraFeatures", kShort),
    describe(u"SetClientExtraFeatures", kShort, kList),
    describe(u"GetAllMessageList", kListOrNull, kList, kIntOrNull, kBoolOrNull),
    describe(u"GetAllMessageSummaries", kMapOrNull, kList, kList, kList, kIntOrNull),
    describe(u"GetMessageSenderList", kShort, kListOrNull, kBoolOrNull),
    describe(u"GetMessageListBySender", kShort, kListOrNull, kMapOrNull, kIntOrNull, kBoolOrNull),
    describe(u"GetMessageCountBySender", kShort, kListOrNull, kMapOrNull),
    describe(u"GetConversationList", kShort, kListOrNull),
    describe(u"GetConversationSummaries", kShort, kListOrNull, kListOrNull),
    describe(u"GetConversationMessageList", kShort, kListOrNull, kLong),
};

using Mail = YxDeviceIPCMailAdapter;

// The commands of the table, in its order.
const Mail::Route Mail::kRoutes[55] = {
    {u"Reload", &Mail::handleReload},
    {u"GetUpdates", &Mail::handleGetUpdates},
    {u"GetFolderList", &Mail::handleGetFolderList},
    {u"GetFolder", &Mail::handleGetFolder},
    {u"GetFolderSummaries", &Mail::handleGetFolderSummaries},
    {u"CreateFolder", &Mail::handleCreateFolder},
    {u"DeleteFolder", &Mail::handleDeleteFolder},
    {u"RenameFolder", &Mail::handleRenameFolder},
    {u"MoveFolder", &Mail::handleMoveFolder},
    {u"GetFolderSyncFlag", &Mail::handleGetFolderSyncFlag},
    {u"SetFolderSyncFlag", &Mail::handleSetFolderSyncFlag},
    {u"GetFolderSyncState", &Mail::handleGetFolderSyncState},
    {u"SetFolderSyncState", &Mail::handleSetFolderSyncState},
    {u"SetFolderSyncType", &Mail::handleSetFolderSyncType},
    {u"SetFolderNumMessages", &Mail::handleSetFolderNumMessages},
    {u"GetMessageList", &Mail::handleGetMessageList},
    {u"GetMessageListFiltered", &Mail::handleGetMessageListFiltered},
    {u"GetMessageListFilteredEx", &Mail::handleGetMessageListFilteredEx},
    {u"GetAllInboxMessageList", &Mail::handleGetAllInboxMessageList},
    {u"GetMessageListAndBatch", &Mail::handleGetMessageListAndBatch},
    {u"GetMessageSummaries", &Mail::handleGetMessageSummaries},
    {u"GetAllInboxMessageSummaries", &Mail::handleGetAllInboxMessageSummaries},
    {u"GetMessage", &Mail::handleGetMessage},
    {u"GetMessageWithLinks", &Mail::handleGetMessageWithLinks},
    {u"SetMessageUnread", &Mail::handleSetMessageUnread},
    {u"SetMessageFollowUp", &Mail::handleSetMessageFollowUp},
    {u"DeleteMessage", &Mail::handleDeleteMessage},
    {u"DeleteMessages", &Mail::handleDeleteMessages},
    {u"CreateMessage", &Mail::handleCreateMessage},
    {u"SendMessage", &Mail::handleSendMessage},
    {u"UpdateMessage", &Mail::handleUpdateMessage},
    {u"MoveMessage", &Mail::handleMoveMessage},
    {u"MoveMessages", &Mail::handleMoveMessages},
    {u"CopyMessage", &Mail::handleCopyMessage},
    {u"ReadMore", &Mail::handleReadMore},
    {u"CancelReadMore", &Mail::handleCancelReadMore},
    {u"RespondToMeetingNotice", &Mail::handleRespondToMeetingNotice},
    {u"DownloadAttachment", &Mail::handleDownloadAttachment},
    {u"CancelAttachmentDownload", &Mail::handleCancelAttachmentDownload},
    {u"PurgeAttachments", &Mail::handlePurgeAttachments},
    {u"GetUnreadCount", &Mail::handleGetUnreadCount},
    {u"GetMessagesSince", &Mail::handleGetMessagesSince},
    {u"GetMessageCount", &Mail::handleGetMessageCount},
    {u"CancelSendingMessage", &Mail::handleCancelSendingMessage},
    {u"CancelSendingMessages", &Mail::handleCancelSendingMessages},
    {u"GetServerExtraFeatures", &Mail::handleGetServerExtraFeatures},
    {u"SetClientExtraFeatures", &Mail::handleSetClientExtraFeatures},
    {u"GetAllMessageList", &Mail::handleGetAllMessageList},
    {u"GetAllMessageSummaries", &Mail::handleGetAllMessageSummaries},
    {u"GetMessageSenderList", &Mail::handleGetMessageSenderList},
    {u"GetMessageListBySender", &Mail::handleGetMessageListBySender},
    {u"GetMessageCountBySender", &Mail::handleGetMessageCountBySender},
    {u"GetConversationList", &Mail::handleGetConversationList},
    {u"GetConversationSummaries", &Mail::handleGetConversationSummaries},
    {u"GetConversationMessageList", &Mail::handleGetConversationMessageList},
};

YxDeviceIPCMailAdapter::YxDeviceIPCMailAdapter(YxClientContext* context) : YxDeviceIPCServerAdapter(context, u"Mail")
{
    setFunctionTable(g_mailFunctionDefs, sizeof g_mailFunctionDefs / sizeof g_mailFunctionDefs[0]);
}

YxDeviceIPCMailAdapter::~YxDeviceIPCMailAdapter() = default;

YxError YxDeviceIPCMailAdapter::prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result)
{
    for (const Route& route : kRoutes)
        if (route.handler && function.text() == YxString(route.name).text())
            return (this->*route.handler)(Args(params), result);
    return YxDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

YxObject YxDeviceIPCMailAdapter::getDataStoreNotificationData(int32_t, const YxObject& itemData)
{
    // A copy: the store's item keeps its body and attachment content.
    YxIntArrayMap fields = YxIntArrayMap(itemData).deepClone();
    fields.remove(Yx_KEY_MAIL_BODY);
    fields.remove(Yx_KEY_SYNC_ATTACHMENT_DATA);
    return fields;
}

YxResult YxDeviceIPCMailAdapter::onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                                    YxSyncFolderIdentifier* folder, YxSyncFolderIdentifier* folder2,
                                                    uint8_t op, YxSyncItemChangeKey* key, const YxSyncItemData* data)
{
    if (!service && data) {
        YxClientService* owner = nullptr;
        const YxShort account(static_cast<int16_t>(data->getInt(Yx_KEY_MAIL_ACCOUNT_ID, 0)));
        if (isServiceReady(&owner, account, kContentId).getCode() == 0)
            service = syncOf(owner);
    }
    return YxDeviceIPCServerAdapter::onDataStoreChanged(service, item, folder, folder2, op, key, data);
}

// ---- Reload, GetUpdates and the extra features ----

YxError YxDeviceIPCMailAdapter::handleReload(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    // The device API's reload answers a result alone; the pending answer needs the task's id,
    // so the same blocking task starts here (the context's lock does nothing on the phone).
    YxClientSyncService* sync = syncOf(service);
    if (!sync)
        return createPendingTaskResponse(kTaskNotStarted, YxObject(), result);
    const uint32_t task = sync->startLocalBlockingTask(sync->reloadTaskType(), YxObject());
    return createPendingTaskResponse(pendingTaskOf(task), YxObject(), result);
}

YxError YxDeviceIPCMailAdapter::handleGetUpdates(const Args& args, YxObject& result)
{
    static const char16_t kInProgress[] = u"GetUpdates already in progress so ignoring new request";
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    if (const YxClientTask* running = service->getTaskByType(Yx_TASK_MANUAL_SEND_RECEIVE, Yx_TASK_STATE_NONE))
        if (!running->isDone()) {
            if (YxLogger* log = mailLog())
                log->info("GetUpdates already in progress so ignoring new request");
            return plain(kErrorBadRequest, yx::kFailed, kInProgress);
        }
    YxClientSyncService* sync = syncOf(service);
    return createPendingTaskResponse(sync ? sync->getUpdates() : kTaskNotStarted, YxObject(), result);
}

YxError YxDeviceIPCMailAdapter::handleGetServerExtraFeatures(const Args& args, YxObject& result)
{
    YxError ready = isServiceReady(nullptr, args[0], kContentId);
    if (ready.getCode() != 0)
        return ready;
    YxObject features;
    const YxResult read = YxSettingsGetValue(getClientContext(), lowByte(args[0]), kContentId,
                                             Yx_MAIL_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES, features);
    if (yx::failed(read))
        return YxError::create(kErrorFailed, read, u"failed to load feature list");
    result = features;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleSetClientExtraFeatures(const Args& args, YxObject&)
{
    YxError ready = isServiceReady(nullptr, args[0], kContentId);
    if (ready.getCode() != 0)
        return ready;
    const YxResult written = YxSettingsSetValue(getClientContext(), lowByte(args[0]), kContentId,
                                                Yx_MAIL_SETTING_CLIENT_SUPPORTED_EXTRA_FEATURES, args[1], true);
    if (yx::failed(written))
        return YxError::create(kErrorFailed, written, u"failed to set feature list");
    return YxError::ok();
}

// ---- storage, accounts and contacts ----

void YxDeviceIPCMailAdapter::checkEFSSpaceBeforeCreate() { restartStorageMonitor(); }

void YxDeviceIPCMailAdapter::checkEFSSpaceAfterDelete()
{
    YxClientContext* context = getClientContext();
    if (context && context->isPaused() && context->getPauseReason() == Yx_PAUSE_REASON_STORAGE_FULL)
        restartStorageMonitor();
}

YxError YxDeviceIPCMailAdapter::getAccIDListAndServiceWithMailServiceActived(const YxObject& accountId,
                                                                             YxObjectList& accounts,
                                                                             YxClientService** service, bool& skipped)
{
    static const char* const kWhere = "YxDeviceIPCMailAdapter::getAccIDListAndServiceWithMailServiceActived";
    YxLogger* log = mailLog();
    accounts.clear();
    *service = nullptr;
    skipped = false;
    YxClientContext* context = getClientContext();
    const int32_t count = context ? context->getNumAccounts(false) : 0;
    if (count == 0) {
        if (log)
            log->warning("%s: no such account.", kWhere);
        return plain(kErrorNoMailService, yx::kNotFound, u"no such account or service");
    }
    if (lowByte(accountId) == 0) {
        for (int32_t i = 0; i < count; ++i) {
            YxClientAccount* account = context->getAccountByIndex(i, false, false);
            const YxShort id(static_cast<int16_t>(account ? account->getAccountId() : 0));
            YxClientService* found = nullptr;
            if (account && isServiceReady(&found, id, kContentId).getCode() == 0) {
                accounts.add(id);
                if (!*service)
                    *service = found;
                continue;
            }
            skipped = true;
            if (log)
                log->info("%s: service of account id %d is not initialized.", kWhere, int{id.getValue()});
        }
        if (accounts.isEmpty()) {
            if (log)
                log->warning("%s: Do not find mail service.", kWhere);
            return plain(kErrorNoMailService, yx::kInvalidState, u"no such account or service");
        }
        return YxError::ok();
    }
    YxError ready = isServiceReady(service, accountId, kContentId);
    if (ready.getCode() != 0) {
        *service = nullptr;
        skipped = true;
        if (log)
            log->warning("%s: %ws.", kWhere, ready.getDescription().c_str());
        return ready;
    }
    accounts.add(YxShort(static_cast<int16_t>(lowByte(accountId))));
    return YxError::ok();
}

YxString YxDeviceIPCMailAdapter::getLocalContactFromEmail(YxClientService* service, const YxString& address)
{
    YxClientContext* context = service ? dynamic_cast<YxClientContext*>(service->getContext()) : nullptr;
    YxClientService* book = context ? YxContactsGetLocalAddressBookService(context) : nullptr;
    if (!book)
        return YxString(u"");
    const YxContact contact = YxContactsLookupContactByEmail(book, address);
    if (contact.isNull())
        return YxString(u"");
    const YxString name = YxContactsGetContactDisplayName(contact);
    return name.isNull() ? YxString(u"") : name;
}

YxSyncFolderIdentifier* YxDeviceIPCMailAdapter::toFolder(YxClientService* service, const YxObject& text)
{
    if (text.getType() != YX_TYPE_STRING)
        return nullptr;
    YxSyncItemIdentifier* made = stringToSyncId(syncOf(service), YxString(text), kFolderIdKind);
    auto* folder = dynamic_cast<YxSyncFolderIdentifier*>(made);
    if (!folder && made)
        made->release();
    return folder;
}

YxSyncItemIdentifier* YxDeviceIPCMailAdapter::toItem(YxClientService* service, const YxObject& text)
{
    return text.getType() == YX_TYPE_STRING ? stringToSyncId(syncOf(service), YxString(text), kItemIdKind) : nullptr;
}

YxDeviceIPCMailAdapter::Target::~Target()
{
    if (folder)
        folder->release();
    if (item)
        item->release();
}

YxError YxDeviceIPCMailAdapter::targetOf(const Args& args, uint32_t folderArg, Target& target)
{
    YxError ready = isServiceReady(&target.service, args[0], kContentId);
    if (ready.getCode() != 0)
        return ready;
    target.folder = toFolder(target.service, args[folderArg]);
    return target.folder ? YxError::ok() : folderMissing();
}

YxError YxDeviceIPCMailAdapter::messageTargetOf(const Args& args, Target& target)
{
    YxError ready = isServiceReady(&target.service, args[0], kContentId);
    if (ready.getCode() != 0)
        return ready;
    target.item = toItem(target.service, args[2]);
    if (!target.item)
        return messageMissing();
    target.folder = toFolder(target.service, args[1]);
    return target.folder ? YxError::ok() : folderMissing();
}
