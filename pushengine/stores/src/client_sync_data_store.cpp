#include "yx/stores/client_sync_data_store.h"

#include "yx/base/error.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/sync/sync_keys.h"

namespace {

constexpr int32_t kAccountIdKey = 0x10281B;
constexpr int32_t kServiceIdKey = 0x10281C;

// What the operations only a database can answer give without one.
constexpr YxResult kNoDatabase = yx::kInvalidState;

YxLogger* storeLog() { return YxLogger::getLogger("sdapi.store"); }

}  // namespace

// ---- the content handler's view: what a store supports by default ----

YxResult YxSyncDataStore::getItemSummary(Folder*, Item*, YxSyncItemData&, const YxSyncItemData&)
{
    return yx::kUnsupported;
}
YxResult YxSyncDataStore::prepareItem(Folder*, Item*, uint8_t) { return yx::kOk; }
YxResult YxSyncDataStore::getItemForResolve(Folder* folder, Item* item, YxSyncItemData& data,
                                            const YxSyncItemData& templateData)
{
    return getItem(folder, item, data, templateData);
}
YxResult YxSyncDataStore::replaceItem(Folder* folder, Item* item, const YxSyncItemData& data, Item** outItem,
                                      ChangeKey** outKey, Item**, ChangeKey**)
{
    return updateItem(folder, item, data, nullptr, outItem, outKey);
}
YxResult YxSyncDataStore::findDuplicate(Folder*, const YxSyncItemData&, Item**) { return yx::kNothingToDo; }
YxResult YxSyncDataStore::mergeEntries(const YxSyncItemData&, const YxSyncItemData&, YxSyncItemData&)
{
    return yx::kUnsupported;
}
YxResult YxSyncDataStore::pruneOldItems() { return yx::kOk; }
bool YxSyncDataStore::issueItemDataDeliveryNotifications(Folder* folder, Item* item, YxSyncItem& syncItem,
                                                         YxResult result)
{
    return itemDataDeliveryNotification(folder, item, syncItem, result);
}
bool YxSyncDataStore::itemDataDeliveryNotification(Folder*, Item*, YxSyncItem&, YxResult result)
{
    return !yx::stores::isRetryableDeliveryFailure(result);
}
YxResult YxSyncDataStore::refreshAllRequested() { return yx::kUnsupported; }
YxResult YxSyncDataStore::checkForUpdatesRequested() { return yx::kNothingToDo; }
YxResult YxSyncDataStore::getSpecialFolderIdentifier(int32_t, Folder**) { return yx::kUnsupported; }
YxResult YxSyncDataStore::getSyncSpecialFolderIdentifier(Folder*, int32_t*) { return yx::kUnsupported; }
YxResult YxSyncDataStore::addFolder(Folder*, const YxFolder&, Folder**, ChangeKey**) { return yx::kUnsupported; }
bool YxSyncDataStore::hasFolder(Folder*) { return false; }
YxResult YxSyncDataStore::getFolder(Folder*, YxFolder&, const YxFolder&) { return yx::kUnsupported; }
YxResult YxSyncDataStore::updateFolder(Folder*, const YxFolder&, Folder*, Folder**, ChangeKey**)
{
    return yx::kUnsupported;
}
YxResult YxSyncDataStore::deleteFolder(Folder*) { return yx::kUnsupported; }
void YxSyncDataStore::dataDeliveryPending(YxSyncPackageType, void*) {}
void YxSyncDataStore::packageDataDeliveryNotification(YxSyncPackageType, void*, YxResult) {}
bool YxSyncDataStore::isItemUpToDateForChange(Folder*, Item*, ChangeKey*, const YxSyncItem&) { return true; }
YxResult YxSyncDataStore::prepareForProcessingReceivedItem(const YxSyncItem&) { return yx::kOk; }
YxResult YxSyncDataStore::purgeFolderContents(Folder*) { return yx::kUnsupported; }
void YxSyncDataStore::remotePurgeFolderContentsCompleted(Folder*, YxResult) {}

// ---- the client's store over its database ----

YxClientSyncDataStore::YxClientSyncDataStore(YxClientSyncDatabase* database, YxSyncDataStoreService* service)
    : database_(database), service_(service)
{
    // Through the handler's own list, so that whichever of store and database goes first
    // leaves the other no pointer to it.
    if (database_)
        registerWithDatabase(database_);
}

bool YxClientSyncDataStore::syncDatabaseChanges(bool forward)
{
    const bool previous = forwardChanges_;
    forwardChanges_ = forward;
    return previous;
}

YxResult YxClientSyncDataStore::addItem(Folder* folder, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey)
{
    StReflectionGaurd guard(this);
    return delegate(&YxClientSyncDatabase::addItem, kNoDatabase, folder, data, outItem, outKey);
}

bool YxClientSyncDataStore::hasItem(Folder* folder, Item* item)
{
    return delegate(&YxClientSyncDatabase::hasItem, false, folder, item);
}

YxResult YxClientSyncDataStore::getItem(Folder* folder, Item* item, YxSyncItemData& data,
                                        const YxSyncItemData& templateData)
{
    return delegate(&YxClientSyncDatabase::getItem, kNoDatabase, folder, item, data, templateData);
}

YxResult YxClientSyncDataStore::getItemSummary(Folder* folder, Item* item, YxSyncItemData& data,
                                               const YxSyncItemData& templateData)
{
    return delegate(&YxClientSyncDatabase::getItemSummary, kNoDatabase, folder, item, data, templateData);
}

YxResult YxClientSyncDataStore::prepareItem(Folder* folder, Item* item, uint8_t op)
{
    return delegate(&YxClientSyncDatabase::prepareItem, yx::kOk, folder, item, op);
}

YxResult YxClientSyncDataStore::updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* newFolder,
                                           Item** outItem, ChangeKey** outKey)
{
    StReflectionGaurd guard(this);
    return delegate(&YxClientSyncDatabase::updateItem, kNoDatabase, folder, item, data, newFolder, outItem, outKey);
}

YxResult YxClientSyncDataStore::deleteItem(Folder* folder, Item* item)
{
    StReflectionGaurd guard(this);
    return delegate(&YxClientSyncDatabase::deleteItem, kNoDatabase, folder, item);
}

YxResult YxClientSyncDataStore::findDuplicate(Folder* folder, const YxSyncItemData& data, Item** outItem)
{
    return delegate(&YxClientSyncDatabase::findDuplicate, kNoDatabase, folder, data, outItem);
}

YxResult YxClientSyncDataStore::mergeEntries(const YxSyncItemData& old, const YxSyncItemData& update,
                                             YxSyncItemData& merged)
{
    return delegate(&YxClientSyncDatabase::mergeEntries, kNoDatabase, old, update, merged);
}

YxResult YxClientSyncDataStore::pruneOldItems() { return delegate(&YxClientSyncDatabase::pruneOldItems, kNoDatabase); }

YxResult YxClientSyncDataStore::processReceivedItemResponse(Folder* folder, Item* item, const YxSyncItemData& data,
                                                            Item** outItem, ChangeKey** outKey)
{
    return delegate(&YxClientSyncDatabase::processReceivedItemResponse, kNoDatabase, folder, item, data, outItem,
                    outKey);
}

bool YxClientSyncDataStore::issueItemDataDeliveryNotifications(Folder* folder, Item* item, YxSyncItem& syncItem,
                                                               YxResult result)
{
    if (yx::failed(result) && !yx::stores::isRetryableDeliveryFailure(result) && service_)
        notifyDeliveryFailed(folder, item, result);
    return itemDataDeliveryNotification(folder, item, syncItem, result);
}

bool YxClientSyncDataStore::itemDataDeliveryNotification(Folder* folder, Item* item, YxSyncItem& syncItem,
                                                         YxResult result)
{
    return database_ ? database_->itemDataDeliveryNotification(folder, item, syncItem, result)
                     : YxSyncDataStore::itemDataDeliveryNotification(folder, item, syncItem, result);
}

YxResult YxClientSyncDataStore::resetData() { return delegate(&YxClientSyncDatabase::resetData, kNoDatabase); }

YxResult YxClientSyncDataStore::getSpecialFolderIdentifier(int32_t type, Folder** outFolder)
{
    return delegate(&YxClientSyncDatabase::getSpecialFolderIdentifier, kNoDatabase, type, outFolder);
}

YxResult YxClientSyncDataStore::getSyncSpecialFolderIdentifier(Folder* folder, int32_t* type)
{
    return delegate(&YxClientSyncDatabase::getSyncSpecialFolderIdentifier, kNoDatabase, folder, type);
}

YxResult YxClientSyncDataStore::addFolder(Folder* parent, const YxFolder& folder, Folder** outFolder,
                                          ChangeKey** outKey)
{
    StReflectionGaurd guard(this);
    return delegate(&YxClientSyncDatabase::addFolder, kNoDatabase, parent, folder, outFolder, outKey);
}

bool YxClientSyncDataStore::hasFolder(Folder* folder)
{
    return delegate(&YxClientSyncDatabase::hasFolder, false, folder);
}

YxResult YxClientSyncDataStore::getFolder(Folder* folder, YxFolder& data, const YxFolder& templateData)
{
    return delegate(&YxClientSyncDatabase::getFolder, kNoDatabase, folder, data, templateData);
}

YxResult YxClientSyncDataStore::updateFolder(Folder* folder, const YxFolder& data, Folder* newParent,
                                             Folder** outFolder, ChangeKey** outKey)
{
    StReflectionGaurd guard(this);
    return delegate(&YxClientSyncDatabase::updateFolder, kNoDatabase, folder, data, newParent, outFolder, outKey);
}

YxResult YxClientSyncDataStore::deleteFolder(Folder* folder)
{
    StReflectionGaurd guard(this);
    return delegate(&YxClientSyncDatabase::deleteFolder, kNoDatabase, folder);
}

void YxClientSyncDataStore::dataDeliveryPending(YxSyncPackageType type, void* data)
{
    if (database_)
        database_->dataDeliveryPending(type, data);
}

void YxClientSyncDataStore::packageDataDeliveryNotification(YxSyncPackageType type, void* data, YxResult result)
{
    if (database_)
        database_->packageDataDeliveryNotification(type, data, result);
}

bool YxClientSyncDataStore::isItemUpToDateForChange(Folder* folder, Item* item, ChangeKey* key,
                                                    const YxSyncItem& syncItem)
{
    return delegate(&YxClientSyncDatabase::isItemUpToDateForChange, true, folder, item, key, syncItem);
}

YxResult YxClientSyncDataStore::prepareForProcessingReceivedItem(const YxSyncItem& syncItem)
{
    return delegate(&YxClientSyncDatabase::prepareForProcessingReceivedItem, yx::kOk, syncItem);
}

YxSyncItemIdentifier* YxClientSyncDataStore::createItemIdentifier()
{
    return database_ ? database_->createItemIdentifier() : nullptr;
}
YxSyncFolderIdentifier* YxClientSyncDataStore::createFolderIdentifier()
{
    return database_ ? database_->createFolderIdentifier() : nullptr;
}
YxSyncItemChangeKey* YxClientSyncDataStore::createItemChangeKey()
{
    return database_ ? database_->createItemChangeKey() : nullptr;
}

void YxClientSyncDataStore::onDatabaseGone(YxClientSyncDatabase* database)
{
    if (database == database_)
        database_ = nullptr;
}

YxResult YxClientSyncDataStore::onDataStoreChanged(YxClientSyncService*, YxSyncItemIdentifier* item,
                                                   YxSyncFolderIdentifier* folder, YxSyncFolderIdentifier* folder2,
                                                   uint8_t op, YxSyncItemChangeKey* key, const YxSyncItemData* data)
{
    if (!forwardChanges_ || yx::stores::isAllItemsMarker(item) || yx::stores::isAllItemsMarker(folder2))
        return yx::kOk;
    if (YxLogger* log = storeLog())
        log->debug("onDataStoreChanged; changeType=%d", op);
    if (!service_)
        return yx::kOk;
    // Held to the end: it orders this against the handler's other entry points.
    YxLock lock(service_->getGlobalLock());
    if (YxSyncLocalChangeHandler* handler = service_->getSyncContentHandler())
        forward(handler, item, folder, folder2, op, key, data);
    return yx::kOk;
}

void YxClientSyncDataStore::forward(YxSyncLocalChangeHandler* handler, YxSyncItemIdentifier* item,
                                    YxSyncFolderIdentifier* folder, YxSyncFolderIdentifier* folder2, uint8_t op,
                                    YxSyncItemChangeKey* key, const YxSyncItemData* data)
{
    switch (op) {
        case Yx_SYNC_OP_ADDED:
        case Yx_SYNC_OP_CHANGED:
            if (item) {
                const YxSyncItemData changed = op == Yx_SYNC_OP_CHANGED && data ? *data : YxSyncItemData();
                handler->itemChanged(folder2, item, key, nullptr, changed, 0);
            } else {
                handler->folderChanged(folder, folder2, key, nullptr, YxFolder(data ? *data : YxSyncItemData()));
            }
            return;
        case Yx_SYNC_OP_DELETED:
            if (item)
                handler->itemDeleted(folder2, item);
            else
                handler->folderDeleted(folder2);
            return;
        case Yx_SYNC_OP_PRUNED:
            if (item)
                handler->itemPruned(folder2, item, 0);
            else
                handler->folderPruned(folder2, 0);
            return;
        default: return;
    }
}

void YxClientSyncDataStore::notifyDeliveryFailed(Folder* folder, Item* item, YxResult result)
{
    // Whole or not at all: a notification that lost an id to a short heap would name
    // another change, or none.
    static constexpr char16_t kDescription[] = u"item delivery failed";
    const YxString description(kDescription);
    const YxError error(kDeliveryFailedErrorCode, result, description);
    const YxObject values[] = {YxShort(static_cast<int16_t>(service_->getAccountId())),
                               YxShort(static_cast<int16_t>(service_->getServiceId())),
                               folder ? YxObject(folder->serializeToString()) : YxObject(),
                               item ? YxObject(item->serializeToString()) : YxObject(), error};
    const int32_t keys[] = {kAccountIdKey, kServiceIdKey, Yx_KEY_SYNC_PARENT_FOLDER_ID, Yx_KEY_SYNC_ID,
                            Yx_KEY_SYNC_ERROR};
    const bool given[] = {true, true, folder != nullptr, item != nullptr, true};
    YxIntArrayMap notification;
    bool whole = !notification.isNull() && description.length() == sizeof kDescription / sizeof kDescription[0] - 1 &&
                 !error.isNull();
    for (size_t i = 0; whole && i < sizeof keys / sizeof keys[0]; ++i) {
        if (!given[i])
            continue;
        notification.put(keys[i], values[i]);
        whole = !values[i].isNull() && notification.containsKey(keys[i]);
    }
    if (!whole) {
        if (YxLogger* log = storeLog())
            log->error("issueItemDataDeliveryNotifications: no memory for the notification of 0x%08X", result);
        return;
    }
    service_->handleClientNotification(kDeliveryFailedNotification, notification);
}
