#include "yx/stores/client_mail_sync_data_store.h"

#include "yx/accounts/account_settings_mediator.h"
#include "yx/base/logger.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/sync/sync_item.h"
#include "yx/sync/sync_map.h"

namespace {

YxLogger* mailLog() { return YxLogger::getLogger("sdapi.mail"); }

constexpr uint32_t kAccountWide = yx::stores::kAccountWideSetting;
constexpr YxLogLevel kTraceLevel = yx::log::kTrace;

YxObject setting(YxSettingsMediator* settings, uint32_t context, uint32_t id)
{
    return yx::stores::latestMailSetting(settings, context, id);
}

int32_t hashOf(const YxSyncFolderIdentifier* folder)
{
    return folder ? static_cast<int32_t>(folder->getHashCode()) : -1;
}

}  // namespace

YxObject yx::stores::latestMailSetting(YxSettingsMediator* settings, uint32_t context, uint32_t id)
{
    bool notPending = false, flag = false;
    return settings ? settings->getLatestValue(context, id, &notPending, &flag) : YxObject();
}

YxClientMailSyncDataStore::YxClientMailSyncDataStore(YxClientSyncDatabase* database, YxSyncDataStoreService* service,
                                                     YxMailFolderSyncSettings* settings)
    : YxClientSyncDataStore(database, service), settings_(settings)
{}

bool YxClientMailSyncDataStore::isSpecialFolder(YxSyncFolderIdentifier* folder, int32_t number)
{
    Folder* special = nullptr;
    const bool same =
        yx::succeeded(getSpecialFolderIdentifier(number, &special)) && special && folder && special->equals(folder);
    if (special)
        special->release();
    return same;
}

YxResult YxClientMailSyncDataStore::onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                                       YxSyncFolderIdentifier* parent, YxSyncFolderIdentifier* folder,
                                                       uint8_t op, YxSyncItemChangeKey* key, const YxSyncItemData* data)
{
    if (!isForwardingChanges() || yx::stores::isAllItemsMarker(item) || yx::stores::isAllItemsMarker(folder))
        return yx::kOk;
    YxLogger* log = mailLog();
    if (log)
        log->trace("onDataStoreChanged; changeType=%d", int{op});
    const bool outbox = isSpecialFolder(folder, kOutbox), inbox = isSpecialFolder(folder, kInbox);
    bool undetermined = false, syncFlag = false;
    if (!inbox && !outbox)
        syncFlag = isFolderSynchronized(folder, &undetermined) || undetermined;
    if (YxLogger* root = YxLogger::getRootLogger(); root && log && root->isLevelEnabled(kTraceLevel)) {
        log->trace("onDataStoreChanged: parentFolder     0x%08x", static_cast<unsigned>(hashOf(parent)));
        log->trace("onDataStoreChanged: folderIdentifier 0x%08x", static_cast<unsigned>(hashOf(folder)));
        log->trace("onDataStoreChanged: is outbox        %d", int{outbox});
        log->trace("onDataStoreChanged: is inbox         %d", int{inbox});
        log->trace("onDataStoreChanged: is trash         %d", int{isSpecialFolder(folder, kTrash)});
        log->trace("onDataStoreChanged: syncFlag         %d", int{syncFlag});
    }
    if (inbox || outbox || syncFlag)
        return YxClientSyncDataStore::onDataStoreChanged(service, item, parent, folder, op, key, data);
    if (log)
        log->debug("update will not be sent to the server - folder not sync'ed");
    return yx::kOk;
}

bool YxClientMailSyncDataStore::isListedSpecialFolder(YxSettingsMediator* settings, YxSyncFolderIdentifier* folder)
{
    const YxObject listed = setting(settings, kAccountWide, Yx_MAIL_SETTING_CONNECTOR_SUPPORTED_SPECIAL_FOLDER_IDS);
    if (listed.getType() != YX_TYPE_LIST)
        return false;
    const YxObjectList numbers(listed);
    for (uint32_t i = 0; i < numbers.getSize(); ++i) {
        const YxObject number = numbers.getAt(i);
        if (number.getType() == YX_TYPE_INTEGER && isSpecialFolder(folder, YxInteger(number).getValue()))
            return true;
    }
    return false;
}

bool YxClientMailSyncDataStore::hasOwnSyncFlag(YxSettingsMediator* settings, YxSyncFolderIdentifier* folder)
{
    YxSyncMap* map = settings_->getMailSyncMap();
    int32_t syncId = 0;
    if (!map || yx::failed(map->getSyncFolderIdFromNativeFolderId(folder, &syncId)))
        return false;
    const YxObject flag = setting(settings, static_cast<uint32_t>(syncId), Yx_MAIL_SETTING_SYNC_FOLDER);
    return flag.getType() == YX_TYPE_BOOLEAN && YxBoolean(flag).getValue();
}

bool YxClientMailSyncDataStore::isFolderSynchronized(YxSyncFolderIdentifier* folder, bool* undetermined)
{
    if (undetermined)
        *undetermined = false;
    YxSettingsMediator* settings = settings_ ? settings_->getMailSettingsMediator() : nullptr;
    if (!folder || !getService() || !settings)
        return false;
    if (isSpecialFolder(folder, kInbox))
        return true;
    Folder* trash = nullptr;
    Folder* sent = nullptr;
    const bool both = yx::succeeded(getSpecialFolderIdentifier(kTrash, &trash)) && trash &&
                      yx::succeeded(getSpecialFolderIdentifier(kSent, &sent)) && sent;
    const bool trashOrSent = both && (trash->equals(folder) || sent->equals(folder));
    if (trash)
        trash->release();
    if (sent)
        sent->release();
    if (!both || (trashOrSent && !isListedSpecialFolder(settings, folder)))
        return false;
    const YxObject mode = setting(settings, kAccountWide, Yx_MAIL_SETTING_FOLDER_SYNC_MODE);
    if (mode.getType() != YX_TYPE_INTEGER)
        return false;
    switch (YxInteger(mode).getValue()) {
        case kPerFolder: return hasOwnSyncFlag(settings, folder);
        case kAllButSome: return !trashOrSent;
        case kUndetermined:
            if (undetermined)
                *undetermined = true;
            return false;
        case kAll: return true;
        default: return false;  // Inbox only, or a mode this engine does not know
    }
}

void YxClientMailSyncDataStore::bodyUploadFailed(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                                                 const YxString&, YxResult result)
{
    YxSyncItem none;
    issueItemDataDeliveryNotifications(folder, item, none, result);
}

void YxClientMailSyncDataStore::attachmentUploadFailed(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                                                       const YxString&, int32_t, int32_t, YxResult result)
{
    YxSyncItem none;
    issueItemDataDeliveryNotifications(folder, item, none, result);
}
