#include "yx/api/mail_api.h"
#include "yx/api/mail_list_api.h"

#include <iterator>
#include <optional>
#include <string>

#include "yx/accounts/account_settings_mediator.h"
#include "yx/accounts/client_settings_mediator.h"
#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/base/mutex.h"
#include "yx/base/object_list.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/core/client_context.h"
#include "yx/stores/client_mail_sync_data_store.h"
#include "yx/records/mail.h"
#include "yx/stores/query_conditions.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/sync_keys.h"

#include "folder_calls.h"
#include "message_calls.h"
#include "mail_api_access.h"

using namespace yx::mail_api;

namespace {

using MailSettings = YxSettingsMediator;

constexpr uint16_t kMailServiceId = 256;
constexpr uint32_t kAccountWide = yx::stores::kAccountWideSetting;
constexpr uint32_t kSyncStateSetting = 23, kLastLoadSetting = 26;
constexpr int32_t kInbox = 1, kOutbox = 2, kTrash = 3, kSent = 5;
// The mail API's own refusal of a move into the Trash or the Sent folder.
constexpr YxResult kMoveRefused = 0xC00B0003;

MailSettings* mailSettingsOf(YxClientAccount* account)
{
    auto* impl = dynamic_cast<YxClientAccountImpl*>(account);
    YxClientSettingsMediator* mediator = impl ? impl->getSettingsMediator() : nullptr;
    return mediator ? mediator->getSettingsMediator(kMailServiceId) : nullptr;
}

MailSettings* mailSettingsOf(YxClientService* service)
{
    return service ? mailSettingsOf(service->getAccount()) : nullptr;
}

// A per-folder setting written for the folder.
YxResult writeFolderSetting(YxClientService* service, YxSyncFolderIdentifier* folder, uint32_t id,
                            const YxObject& value)
{
    uint32_t syncId = 0;
    if (const YxResult found = syncFolderIdOf(service, folder, &syncId); yx::failed(found))
        return found;
    MailSettings* mediator = mailSettingsOf(service);
    return mediator ? writeCommitted(mediator, syncId, id, value) : yx::kFailed;
}

// A per-folder setting of the folder; the mediator is looked for first.
YxResult readFolderSetting(YxClientService* service, YxSyncFolderIdentifier* folder, uint32_t id, YxObject& value)
{
    MailSettings* mediator = mailSettingsOf(service);
    if (!mediator)
        return yx::kFailed;
    uint32_t syncId = 0;
    if (const YxResult found = syncFolderIdOf(service, folder, &syncId); yx::failed(found))
        return found;
    value = yx::stores::latestMailSetting(mediator, syncId, id);
    return yx::kOk;
}

bool isSpecial(YxClientService* service, YxSyncFolderIdentifier* folder, int32_t number)
{
    YxSyncFolderIdentifier* special = YxMailGetSpecialFolderIdentifier(service, number);
    const bool same = special && folder && special->equals(folder);
    if (special)
        special->release();
    return same;
}

bool isListedString(const YxObject& list, const YxString& feature)
{
    if (list.getType() != YX_TYPE_LIST || feature.isNull())
        return false;
    const YxObjectList strings(list);
    for (uint32_t i = 0; i < strings.getSize(); ++i) {
        const YxObject element = strings.getAt(i);
        if (element.getType() == YX_TYPE_STRING && YxString(element).equals(feature))
            return true;
    }
    return false;
}

// The special folders by their names in the connector's paths.
constexpr yx::api::folders::SpecialName kSpecialNames[] = {
    {u"Inbox", 1}, {u"DeletedItems", 3}, {u"Outbox", 2}, {u"SentItems", 5}, {u"Drafts", 4}, {u"Junk E-mail", 6}};

}  // namespace

// ---- the service ----

YxResult YxMailGetUpdates(YxClientService* service) { return yx::api::getUpdatesOf(service); }

YxResult YxMailPurgeDeletedItems(YxClientService* service)
{
    if (!service)
        return yx::kInvalidParameter;
    YxClientContext* context = serviceContextOf(service);
    const YxLock lock(context ? context->getGlobalLock() : nullptr);
    return service->startLocalBlockingTask(Yx_TASK_MAIL_PURGE_DELETED_ITEMS, YxObject()) ==
                   YxClientTaskProcessor::kNoTask
               ? yx::kFailed
               : yx::kOk;
}

// ---- folders ----

YxSyncFolderIdentifier* YxMailGetSpecialFolderIdentifier(YxClientService* service, int32_t number)
{
    return yx::api::folders::special(service, number);
}

YxResult YxMailGetFolderIdByPath(YxClientService* service, const YxString& path, YxSyncFolderIdentifier** out)
{
    if (YxLogger* log = mailApiLog())
        log->trace("YxMailGetFolderIdByPath; folder=%ws", path.isNull() ? u"" : path.c_str());
    return yx::api::folders::byPath(service, path, kSpecialNames, std::size(kSpecialNames), out);
}

YxSyncItemIdentifierList YxMailGetFolderList(YxClientService* service, YxSyncFolderIdentifier* parent)
{
    traceCall("YxMailGetFolderList; parent folder Id=0x%08x", hashOf(parent));
    return yx::api::folders::listOf(service, parent);
}

YxFolder YxMailGetFolder(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    traceCall("YxMailGetFolder; folderId=0x%08x", hashOf(folder));
    return yx::api::folders::read(service, folder);
}

YxResult YxMailAddFolder(YxClientService* service, const YxString& name, YxSyncFolderIdentifier* parent,
                         YxSyncFolderIdentifier** newFolder)
{
    traceCall("YxMailAddFolder");
    return yx::api::folders::add(service, name, parent, newFolder);
}

YxResult YxMailMoveFolder(YxClientService* service, const YxFolder& data, YxSyncFolderIdentifier* folder,
                          YxSyncFolderIdentifier* newParent, YxSyncFolderIdentifier** newFolder)
{
    traceCall("YxMailMoveFolder");
    return yx::api::folders::move(service, data, folder, newParent, newFolder);
}

YxResult YxMailUpdateFolder(YxClientService* service, YxSyncFolderIdentifier* folder, const YxFolder& data)
{
    traceCall("YxMailUpdateFolder; folderId=0x%08x", hashOf(folder));
    return yx::api::folders::update(service, folder, data);
}

YxResult YxMailRenameFolder(YxClientService* service, YxSyncFolderIdentifier* folder, const YxString& name)
{
    return YxMailUpdateFolder(service, folder, yx::api::folders::named(name));
}

YxResult YxMailDeleteFolder(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    traceCall("YxMailDeleteFolder; folderId=0x%08x", hashOf(folder));
    return yx::api::folders::remove(service, folder);
}

// ---- messages ----

namespace {

// Whether the Outbox's message went out already: its change is logged as sent.
bool isBeingSent(YxClientSyncService* sync, YxSyncItemIdentifier* item)
{
    YxSyncMap* map = sync->getSyncMap();
    YxSyncTxLog* log = sync->getTransactionLog();
    int32_t syncId = 0;
    if (!map || !log || yx::failed(map->getSyncIdFromNativeId(item, &syncId)))
        return false;
    uint32_t from = 0;
    YxSyncItem change;
    return yx::succeeded(log->getChange(0, syncId, &from, &change)) && !change.isNull() &&
           log->getState(0, change, from) == YX_SYNC_ITEM_STATE_SENT;
}

}  // namespace

YxMail YxMailGetMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                        const YxObject& templateData)
{
    traceCall("YxMailGetMessage; msgId=0x%08x, folderId=0x%08x", itemHashOf(item), hashOf(folder));
    return YxMail(yx::api::messages::read(service, item, folder, templateData));
}

YxResult YxMailUpdateMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                             const YxMail& mail)
{
    traceCall("YxMailUpdateMessage; msgId=0x%08x, folderId=0x%08x", itemHashOf(item), hashOf(folder));
    return yx::api::messages::update(service, item, folder, mail);
}

YxResult YxMailSetMessageUnread(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                bool unread, const YxBoolean& omitReadReceipt)
{
    YxMail change;
    change.setUnread(unread);
    if (!omitReadReceipt.isNull())
        change.setOmitReadReceipt(omitReadReceipt.getValue());
    return YxMailUpdateMessage(service, item, folder, change);
}

YxResult YxMailCreateMessage(YxClientService* service, YxSyncFolderIdentifier* folder, const YxMail& mail,
                             YxSyncItemIdentifier** newItem)
{
    traceCall("YxMailCreateMessage; folderId=0x%08x", hashOf(folder));
    return yx::api::messages::create(service, folder, mail, newItem);
}

long YxMailGetMessageCount(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    traceCall("YxMailGetMessageCount; folderId=0x%08x", hashOf(folder));
    YxClientSyncDatabase* database = databaseOf(service);
    return database ? database->getItemList(folder).size() : 0;
}

long YxMailGetUnreadCount(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    traceCall("YxMailGetUnreadCount; folderId=0x%08x", hashOf(folder));
    const YxCondition unread[] = {{YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_UNREAD)),
                                   YxComparisonOperator(Yx_COMPARE_EQUAL), YxBoolean(true), Yx_LOGICAL_NONE}};
    return YxMailGetMessageList(service, folder, static_cast<uint32_t>(Yx_KEY_MAIL_DELIVERY_TIME), false, unread, 0, -1,
                                nullptr)
        .size();
}

YxResult YxMailCancelSendingMessage(YxClientService* service, YxSyncItemIdentifier* item,
                                    YxSyncFolderIdentifier* folder)
{
    traceCall("YxMailCancelSendingMessage; msgId=0x%08x, folderId=0x%08x", itemHashOf(item), hashOf(folder));
    YxClientSyncService* sync = syncServiceOf(service);
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    if (!isSpecial(service, folder, kOutbox))
        return yx::kInvalidParameter;
    YxIntArrayMap attachmentsOnly;
    attachmentsOnly.put(Yx_KEY_SYNC_ATTACHMENT_LIST, YxObject());
    YxSyncItemData read;
    if (yx::failed(database->getItem(folder, item, read, YxSyncItemData(attachmentsOnly))) || read.isNull()) {
        if (YxLogger* log = mailApiLog())
            log->warning("This message was not in outbox. it's not exist or already moved to other folder.");
        return yx::kNotFound;
    }
    YxClientContext* context = serviceContextOf(service);
    if (context && context->getConnectionState() == YxAccountsContext::kConnectionConnected) {
        const bool sending = isBeingSent(sync, item);
        const bool hasAttachments = YxMail(read).hasAttachments();
        auto* mail = dynamic_cast<YxClientMailService*>(sync);
        const bool uploadPending = mail && mail->hasPendingUploads(item);
        if (YxLogger* log = mailApiLog())
            log->trace("Sending: %d, hasAttachment: %d, uploadPending: %d", int{sending}, int{hasAttachments},
                       int{uploadPending});
        if (sending && (!hasAttachments || !uploadPending))
            return yx::kInvalidState;  // it can no longer be stopped
        if (uploadPending)
            mail->cancelAllUploads(item);
    }
    return warnedOnFailure(database->deleteItem(folder, item), "delete message failed. Err = %s");
}

YxResult YxMailDeleteMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder)
{
    traceCall("YxMailDeleteMessage; msgId=0x%08x, folderId=0x%08x", itemHashOf(item), hashOf(folder));
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    if (isSpecial(service, folder, kOutbox))
        return YxMailCancelSendingMessage(service, item, folder);
    return yx::api::messages::remove(service, item, folder);
}

YxMail YxMailGetMessageSummary(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                               const YxObject& templateData)
{
    traceCall("YxMailGetMessageSummary; msgId=0x%08x, folderId=0x%08x", itemHashOf(item), hashOf(folder));
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return YxMail(YxObject());
    YxSyncItemData read;
    const YxResult r = database->getItemSummary(folder, item, read, YxSyncItemData(templateData));
    if (yx::failed(r) || read.isNull()) {
        warnedOnFailure(yx::failed(r) ? r : yx::kNotFound, "get message failed. Err = %s");
        return YxMail(YxObject());
    }
    return YxMail(read);
}

YxResult YxMailSetMessageFollowUpStatus(YxClientService* service, YxSyncItemIdentifier* item,
                                        YxSyncFolderIdentifier* folder, int32_t status)
{
    YxMail change;
    change.setFollowUpStatus(status);
    return YxMailUpdateMessage(service, item, folder, change);
}

YxResult YxMailPruneMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder)
{
    traceCall("YxMailPruneMessage; msgId=0x%08x, folderId=0x%08x", itemHashOf(item), hashOf(folder));
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    if (isSpecial(service, folder, kOutbox))
        return YxMailCancelSendingMessage(service, item, folder);
    return yx::api::messages::prune(service, item, folder);
}

YxResult YxMailMoveMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* source,
                           YxSyncFolderIdentifier* destination, YxSyncItemIdentifier** newItem)
{
    traceCall("YxMailMoveMessage; msgId=0x%08x, srcFolderId=0x%08x, destFolderId=0x%08x", itemHashOf(item),
              hashOf(source), hashOf(destination));
    YxClientSyncDatabase* database = databaseOf(service);
    YxClientSyncService* sync = syncServiceOf(service);
    if (!database || !sync)
        return yx::kNotFound;
    if (isSpecial(service, destination, kTrash) || isSpecial(service, destination, kSent))
        return kMoveRefused;
    const bool sourceValid = !isSpecial(service, source, kOutbox) && YxMailFolderIsValidForMessageMove(service, source);
    const bool destinationValid = YxMailFolderIsValidForMessageMove(service, destination);
    YxSyncItemIdentifier* moved = nullptr;
    YxResult r = yx::kOk;
    if (sourceValid && destinationValid) {
        r = database->updateItem(source, item, YxMail(), destination, &moved, nullptr);
    } else if (isSpecial(service, source, kTrash) && sync->getDataStore()) {
        // Out of the Trash, the server is not told.
        const StReflectionGaurd quiet(sync->getDataStore());
        r = database->updateItem(source, item, YxMail(), destination, &moved, nullptr);
    } else {
        if (YxLogger* log = mailApiLog())
            log->debug("src or dest folder not valid for move operation - performing delete + add");
        const YxMail whole = YxMailGetMessage(service, item, source, YxObject());
        if (whole.isNull())
            return yx::kNotFound;
        // The copy first: a write that fails then leaves the message where it was, never in
        // neither folder.
        r = YxMailCreateMessage(service, destination, whole, &moved);
        if (yx::succeeded(r)) {
            r = YxMailDeleteMessage(service, item, source);
            if (yx::failed(r) && moved)
                database->deleteItem(destination, moved);
        }
    }
    if (yx::failed(warnedOnFailure(r, "update message failed. Err = %s"))) {
        if (moved)
            moved->release();
        return r;
    }
    if (newItem)
        *newItem = moved;
    else if (moved)
        moved->release();
    return r;
}

bool YxMailFolderIsValidForMessageMove(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    bool flag = false;
    if (yx::succeeded(YxMailGetFolderSyncFlag(service, folder, flag)) && flag)
        return true;
    if (isSpecial(service, folder, kOutbox))
        return true;
    return YxMailGetFolderSyncMode(service) == YxClientMailSyncDataStore::kUndetermined && folder &&
           !folder->isFolderPredefined();
}

// ---- folder settings ----

long YxMailGetFolderSyncMode(YxClientService* service)
{
    const YxObject mode =
        yx::stores::latestMailSetting(mailSettingsOf(service), kAccountWide, Yx_MAIL_SETTING_FOLDER_SYNC_MODE);
    return mode.getType() == YX_TYPE_INTEGER ? YxInteger(mode).getValue() : 0;
}

YxResult YxMailSetFolderSyncFlag(YxClientService* service, YxSyncFolderIdentifier* folder, bool flag)
{
    return writeFolderSetting(service, folder, Yx_MAIL_SETTING_SYNC_FOLDER, YxBoolean(flag));
}

namespace {

// What the account-wide mode alone says of the folder; nothing for the modes that leave it to
// the folder's own settings (per folder, and modes this engine does not know).
std::optional<bool> syncedByMode(YxClientService* service, YxSyncFolderIdentifier* folder, long mode)
{
    const bool inbox = isSpecial(service, folder, kInbox);
    const bool predefined = folder && folder->isFolderPredefined();
    switch (mode) {
        case YxClientMailSyncDataStore::kInboxOnly:
        case YxClientMailSyncDataStore::kUndetermined: return inbox;
        case YxClientMailSyncDataStore::kAllButSome: return !predefined || inbox;
        case YxClientMailSyncDataStore::kAll:
            return !predefined || inbox || isSpecial(service, folder, kTrash) || isSpecial(service, folder, kSent);
        default: return std::nullopt;
    }
}

}  // namespace

YxResult YxMailGetFolderSyncFlag(YxClientService* service, YxSyncFolderIdentifier* folder, bool& flag)
{
    if (!mailSettingsOf(service))
        return yx::kFailed;
    if (const std::optional<bool> byMode = syncedByMode(service, folder, YxMailGetFolderSyncMode(service))) {
        flag = *byMode;
        return yx::kOk;
    }
    if (isSpecial(service, folder, kInbox)) {
        flag = true;
        return yx::kOk;
    }
    YxObject stored;
    const YxResult r = readFolderSetting(service, folder, Yx_MAIL_SETTING_SYNC_FOLDER, stored);
    if (yx::succeeded(r))
        flag = stored.getType() == YX_TYPE_BOOLEAN && YxBoolean(stored).getValue();
    return r;
}

YxResult YxMailSetFolderSyncState(YxClientService* service, YxSyncFolderIdentifier* folder, const YxInteger& state)
{
    return writeFolderSetting(service, folder, kSyncStateSetting, state);
}

YxResult YxMailGetFolderSyncState(YxClientService* service, YxSyncFolderIdentifier* folder, YxInteger& state)
{
    if (!mailSettingsOf(service))
        return yx::kFailed;
    const long mode = YxMailGetFolderSyncMode(service);
    if (const std::optional<bool> byMode = syncedByMode(service, folder, mode)) {
        state = YxInteger(*byMode ? 1 : 0);
        return yx::kOk;
    }
    // Per folder the Inbox is synchronised; in a mode above those known, only the stored state.
    if (mode == YxClientMailSyncDataStore::kPerFolder && isSpecial(service, folder, kInbox)) {
        state = YxInteger(1);
        return yx::kOk;
    }
    YxObject stored;
    const YxResult r = readFolderSetting(service, folder, kSyncStateSetting, stored);
    if (yx::succeeded(r))
        state = stored.getType() == YX_TYPE_INTEGER ? YxInteger(stored) : YxInteger(YxObject());
    return r;
}

YxResult YxMailSetFolderSyncType(YxClientService* service, YxSyncFolderIdentifier* folder, YxFolderSyncType type)
{
    return writeFolderSetting(service, folder, Yx_MAIL_SETTING_FOLDER_SYNC_TYPE, YxInteger(type));
}

YxResult YxMailGetFolderSyncType(YxClientService* service, YxSyncFolderIdentifier* folder, YxFolderSyncType& type)
{
    YxObject stored;
    const YxResult r = readFolderSetting(service, folder, Yx_MAIL_SETTING_FOLDER_SYNC_TYPE, stored);
    if (yx::succeeded(r))
        type = stored.getType() == YX_TYPE_INTEGER ? static_cast<YxFolderSyncType>(YxInteger(stored).getValue() & 0xFF)
                                                   : Yx_FOLDER_SYNC_TYPE_UNSET;
    return r;
}

YxResult YxMailSetFolderNumMessages(YxClientService* service, YxSyncFolderIdentifier* folder, int32_t count)
{
    return writeFolderSetting(service, folder, Yx_MAIL_SETTING_NO_OF_MESSAGES, YxInteger(count));
}

YxResult YxMailGetFolderNumMessages(YxClientService* service, YxSyncFolderIdentifier* folder, int& count)
{
    YxObject type, number;
    YxResult r = readFolderSetting(service, folder, Yx_MAIL_SETTING_FOLDER_SYNC_TYPE, type);
    if (yx::succeeded(r))
        r = readFolderSetting(service, folder, Yx_MAIL_SETTING_NO_OF_MESSAGES, number);
    if (yx::failed(r))
        return r;
    if (type.getType() != YX_TYPE_INTEGER ||
        (YxInteger(type).getValue() & 0xFF) != Yx_FOLDER_SYNC_TYPE_NUMBER_OF_MESSAGES ||
        number.getType() != YX_TYPE_INTEGER)
        return yx::kNotFound;
    count = YxInteger(number).getValue();
    return yx::kOk;
}

YxResult YxMailSetFolderLastLoadTS(YxClientService* service, YxSyncFolderIdentifier* folder, const YxDateTime& time)
{
    return writeFolderSetting(service, folder, kLastLoadSetting, time);
}

YxResult YxMailGetFolderLastLoadTS(YxClientService* service, YxSyncFolderIdentifier* folder, YxDateTime& time)
{
    YxObject stored;
    const YxResult r = readFolderSetting(service, folder, kLastLoadSetting, stored);
    if (yx::failed(r))
        return r;
    if (stored.getType() != YX_TYPE_DATETIME)
        return yx::kNotFound;
    time = YxDateTime(stored);
    return yx::kOk;
}

// ---- features ----

bool YxMailConnectorExtraFeatureSupported(YxClientService* service, const YxString& feature)
{
    MailSettings* mediator = mailSettingsOf(service);
    return mediator && isListedString(yx::stores::latestMailSetting(mediator, kAccountWide,
                                                                    Yx_MAIL_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES),
                                      feature);
}

bool YxMailClientExtraFeatureSupported(YxClientAccount* account, const YxString& feature)
{
    MailSettings* mediator = account ? mailSettingsOf(account) : nullptr;
    return mediator && isListedString(yx::stores::latestMailSetting(mediator, kAccountWide,
                                                                    Yx_MAIL_SETTING_CLIENT_SUPPORTED_EXTRA_FEATURES),
                                      feature);
}

YxResult YxMailAddClientExtraFeature(YxClientAccount* account, const YxString& feature, bool commit)
{
    if (!account || feature.isNull() || feature.length() == 0)
        return yx::kInvalidParameter;
    MailSettings* mediator = mailSettingsOf(account);
    if (!mediator)
        return yx::kFailed;
    const YxObject stored =
        yx::stores::latestMailSetting(mediator, kAccountWide, Yx_MAIL_SETTING_CLIENT_SUPPORTED_EXTRA_FEATURES);
    if (!isListedString(stored, feature)) {
        YxObjectList list = stored.getType() == YX_TYPE_LIST ? YxObjectList(stored).deepClone() : YxObjectList();
        if (list.isNull() || yx::failed(list.add(YxString(feature.c_str(), static_cast<int32_t>(feature.length())))))
            return yx::kOutOfMemory;
        const YxResult set = mediator->setValue(kAccountWide, Yx_MAIL_SETTING_CLIENT_SUPPORTED_EXTRA_FEATURES, list,
                                                false, false, false);
        if (yx::failed(set))
            return set;
    }
    if (commit)
        mediator->commit();
    return yx::kOk;
}
