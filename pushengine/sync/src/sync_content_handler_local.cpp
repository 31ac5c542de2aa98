// What the data store reports of changes made on the phone: each is recorded in the sync map
// and, unless the store asks otherwise, logged as an outgoing sync item and a send asked for.
#include "sync_map_contents.h"
#include "sync_handler_codes.h"
#include "yx/base/logger.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"

namespace {

constexpr uint32_t kFlagForce = 1;
constexpr uint32_t kFlagRevive = 2;
constexpr uint32_t kFlagUpdateFlags = 4;
constexpr uint32_t kFlagNoCount = 8;

// One reference on a map entry, released at the end of the scope.
struct HeldEntry {
    YxSyncMapItem* item = nullptr;
    explicit HeldEntry(YxSyncMapItem* got) : item(got) {}
    HeldEntry(const HeldEntry&) = delete;
    HeldEntry& operator=(const HeldEntry&) = delete;
    ~HeldEntry()
    {
        if (item)
            item->release();
    }
    YxSyncMapItem* operator->() const { return item; }
    explicit operator bool() const { return item != nullptr; }
};

}  // namespace

YxResult YxSyncContentHandler::itemOperation(YxResult result)
{
    if (result != yx::kNothingToDo && openTransactions_ > 0) {
        changesRecorded_ = true;
        sendRequested_ = true;
    }
    return result;
}

YxResult YxSyncContentHandler::mapFolder(YxSyncFolderIdentifier* folder, int32_t* syncFolderId)
{
    *syncFolderId = 0;
    if (!folder)
        return yx::kOk;
    if (!getSyncMap() || yx::failed(getSyncMap()->getSyncFolderIdFromNativeFolderId(folder, syncFolderId)))
        return yx::kUtilityError;
    return yx::kOk;
}

YxSyncItem YxSyncContentHandler::outgoingItem(int32_t parent, int32_t syncId, const YxSyncMapItem* entry,
                                              uint32_t update)
{
    const YxSyncMapItem* latest = entry->getLatest();
    YxSyncItem item(parent, syncId, latest->localChangeCount(), latest->remoteChangeCount(), entry->dataType());
    item.setUpdateType(update);
    return item;
}

YxResult YxSyncContentHandler::logOutgoing(const YxSyncItem& item, uint8_t op)
{
    YxSyncTxLog* log = getTransactionLog();
    if (!log)
        return yx::kInvalidState;
    const YxResult logged = log->logChange(yx::sync::kOutgoingLog, item);
    if (yx::failed(logged))
        return logged;
    sendData(false, op);
    return yx::kOk;
}

YxResult YxSyncContentHandler::itemChanged(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                                           YxSyncItemChangeKey* changeKey, YxSyncItemIdentifier* newItemId,
                                           const YxSyncItemData& itemData, uint32_t flags)
{
    YxLogger* log = yx::sync::handlerLogger();
    int32_t parent = 0;
    if (yx::failed(mapFolder(folder, &parent))) {
        log->error("YxSyncContentHandler::itemChanged() - error getting sync folder id");
        return itemOperation(yx::kUtilityError);
    }
    HeldEntry entry(getSyncMap()->getItem(item));
    if (entry && (entry->isPruned() || entry->isDeleted())) {
        if (entry->isPruned() && !(flags & (kFlagForce | kFlagRevive))) {
            log->debug("YxSyncContentHandler::itemChanged() - Item: %#x (%#x) ignoring change for pruned item",
                       entry->syncId(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(item)));
            return itemOperation(yx::kNothingToDo);
        }
        const YxResult dissociated = getSyncMap()->dissociateItem(item);
        if (yx::failed(dissociated))
            return itemOperation(dissociated);
        return itemOperation(itemAddedLocally(folder, parent, nullptr, item, changeKey, newItemId, itemData, flags));
    }
    if (entry && entry->isAdded()) {
        log->trace("YxSyncContentHandler::itemChanged() - Item: %#x changed", entry->syncId());
        return itemOperation(itemChangedLocally(parent, entry.item, changeKey, newItemId, itemData, flags));
    }
    return itemOperation(itemAddedLocally(folder, parent, entry.item, item, changeKey, newItemId, itemData, flags));
}

YxResult YxSyncContentHandler::itemChangedLocally(int32_t parent, YxSyncMapItem* entry, YxSyncItemChangeKey* changeKey,
                                                  YxSyncItemIdentifier* newItemId, const YxSyncItemData& itemData,
                                                  uint32_t flags)
{
    const int32_t syncId = entry->syncId();
    const uint16_t before = entry->getLatest()->localChangeCount();
    const YxResult changed = getSyncMap()->itemChanged(parent, syncId, newItemId, changeKey, (flags & kFlagForce) != 0,
                                                       (flags & kFlagNoCount) != 0);
    if (yx::failed(changed))
        return changed;
    HeldEntry after(getSyncMap()->getItem(syncId));
    if (!after || after->getLatest()->localChangeCount() == before)
        return yx::kNothingToDo;
    YxSyncItem outgoing = outgoingItem(parent, syncId, after.item, YX_SYNC_UPDATE_CHANGE);
    if (!itemData.isNull())
        outgoing.setItemData(itemData);
    return logReported(outgoing, flags, YX_SYNC_UPDATE_CHANGE);
}

// Flags 4 mark the item with the content type's update flags; flags 8 record only.
YxResult YxSyncContentHandler::logReported(YxSyncItem& outgoing, uint32_t flags, uint8_t op)
{
    if (flags & kFlagUpdateFlags)
        outgoing.setUpdateFlags((serviceInfo_ ? serviceInfo_->getUpdateFlags() : 0) | 1);
    if (flags & kFlagNoCount)
        return yx::kOk;
    return logOutgoing(outgoing, op);
}

YxResult YxSyncContentHandler::itemAddedLocally(YxSyncFolderIdentifier*, int32_t parent, YxSyncMapItem* entry,
                                                YxSyncItemIdentifier* item, YxSyncItemChangeKey* changeKey,
                                                YxSyncItemIdentifier* newItemId, const YxSyncItemData& itemData,
                                                uint32_t flags)
{
    int32_t syncId = 0;
    if (entry) {
        syncId = entry->syncId();
    } else {
        const YxResult got = getSyncMap()->getNextSyncId(&syncId);
        if (yx::failed(got))
            return got;
    }
    yx::sync::handlerLogger()->debug("YxSyncContentHandler::itemChanged() - Item: %#x (%#x) was added", syncId,
                                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(item)));
    YxSyncItemIdentifier* native = newItemId ? newItemId : item;
    const YxResult added = getSyncMap()->itemAdded(parent, syncId, native, changeKey, native->getDataType());
    if (yx::failed(added))
        return added;
    HeldEntry after(getSyncMap()->getItem(syncId));
    if (!after)
        return yx::kNotFound;
    YxSyncItem outgoing = outgoingItem(parent, syncId, after.item, YX_SYNC_UPDATE_ADD);
    // A partial record travels without data; the package reads it from the store if it can.
    if (!itemData.isNull() && itemData.isCompleteObject())
        outgoing.setItemData(itemData);
    return logReported(outgoing, flags, YX_SYNC_UPDATE_ADD);
}

// The entry a delete or prune reports: "Nothing to do" for one the map does not hold or that
// is already removed.
YxResult YxSyncContentHandler::removalTarget(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                                             int32_t* parent, YxSyncMapItem** entry)
{
    *entry = nullptr;
    if (yx::failed(mapFolder(folder, parent)))
        return yx::kUtilityError;
    int32_t syncId = 0;
    if (yx::failed(getSyncMap()->getSyncIdFromNativeId(item, &syncId)))
        return yx::kNotFound;
    *entry = getSyncMap()->getItem(syncId);
    if (*entry && !(*entry)->isRemoved())
        return yx::kOk;
    if (*entry)
        (*entry)->release();
    *entry = nullptr;
    return yx::kNothingToDo;
}

// Logs the removal the map recorded (`recorded`) as an outgoing item of the update type.
YxResult YxSyncContentHandler::logRemoval(int32_t parent, YxSyncMapItem* entry, YxResult recorded, uint32_t update)
{
    const int32_t syncId = entry->syncId();
    if (yx::failed(recorded))
        return itemOperation(recorded);
    HeldEntry after(getSyncMap()->getItem(syncId));
    const YxSyncItem outgoing = outgoingItem(parent, syncId, after ? after.item : entry, update);
    yx::sync::handlerLogger()->debug(update == YX_SYNC_UPDATE_DELETE ? "Item: %#x removed" : "Item: %#x pruned",
                                     syncId);
    return itemOperation(logOutgoing(outgoing, static_cast<uint8_t>(update)));
}

YxResult YxSyncContentHandler::itemDeleted(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item)
{
    int32_t parent = 0;
    YxSyncMapItem* found = nullptr;
    const YxResult target = removalTarget(folder, item, &parent, &found);
    if (target != yx::kOk)
        return itemOperation(target);
    HeldEntry entry(found);
    return logRemoval(parent, found, getSyncMap()->itemDeleted(found->syncId()), YX_SYNC_UPDATE_DELETE);
}

YxResult YxSyncContentHandler::itemPruned(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                                          YxSyncItemDiscardReason)
{
    int32_t parent = 0;
    YxSyncMapItem* found = nullptr;
    const YxResult target = removalTarget(folder, item, &parent, &found);
    if (target != yx::kOk)
        return itemOperation(target);
    HeldEntry entry(found);
    YxSyncMap* map = getSyncMap();
    const int32_t syncId = found->syncId();
    YxResult recorded = yx::kOk;
    if (found->dataType() == yx::sync::kFolderDataType) {
        // A pruned folder's own items leave synchronisation with it; the folder goes as a change.
        for (int32_t child : yx::sync::contentsOf(map, syncId, false, false))
            map->itemPruned(child, true);
        recorded = map->itemChanged(found->parentSyncId(), syncId, nullptr, nullptr, true, false);
    } else {
        recorded = map->itemPruned(syncId, false);
    }
    return logRemoval(parent, found, recorded, YX_SYNC_UPDATE_PRUNE);
}

YxResult YxSyncContentHandler::folderChanged(YxSyncFolderIdentifier* parentFolder, YxSyncFolderIdentifier* folder,
                                             YxSyncItemChangeKey* changeKey, YxSyncFolderIdentifier* newFolderId,
                                             const YxFolder& folderData)
{
    if (folder && folder->isFolderPredefined())
        return yx::kNothingToDo;
    return itemChanged(parentFolder, folder, changeKey, newFolderId, folderData, 0);
}

void YxSyncContentHandler::markContentsDeleted(int32_t folderSyncId)
{
    for (int32_t id : yx::sync::contentsOf(getSyncMap(), folderSyncId, true, true))
        getSyncMap()->itemDeleted(id);
}

YxResult YxSyncContentHandler::folderDeleted(YxSyncFolderIdentifier* folder)
{
    int32_t syncId = 0;
    if (!getSyncMap() || !folder || yx::failed(getSyncMap()->getSyncIdFromNativeId(folder, &syncId)))
        return itemOperation(yx::kNotFound);
    HeldEntry entry(getSyncMap()->getItem(syncId));
    if (!entry)
        return itemOperation(yx::kNotFound);
    // The server removes a folder's contents with the folder: they are not logged.
    if (!entry->isRemoved())
        markContentsDeleted(syncId);
    return itemDeleted(nullptr, folder);
}

YxResult YxSyncContentHandler::folderPruned(YxSyncFolderIdentifier* folder, YxSyncItemDiscardReason reason)
{
    return itemPruned(nullptr, folder, reason);
}

YxResult YxSyncContentHandler::queuedUpdateFinished(YxSyncItemIdentifier* item, YxSyncItemChangeKey* changeKey,
                                                    YxSyncItemIdentifier* newItemId, YxResult result)
{
    HeldEntry entry(getSyncMap() && item ? getSyncMap()->getItem(item) : nullptr);
    if (!entry)
        return yx::kNotFound;
    const int32_t syncId = entry->syncId();
    yx::sync::handlerLogger()->trace("YxSyncContentHandler::queuedUpdateFinished() - Item: %#x update finished",
                                     syncId);
    const YxSyncMapItem* latest = entry->getLatest();
    YxSyncItemResult answer(result);
    answer.setParentFolderId(entry->parentSyncId());
    answer.setId(syncId);
    answer.setLocalChangeCount(latest->localChangeCount());
    answer.setRemoteChangeCount(latest->remoteChangeCount());
    answer.setDataType(entry->dataType());
    if (result == yx::sync::kConsumedResult)
        getSyncMap()->itemPruned(syncId, true);
    else if (changeKey || newItemId)
        getSyncMap()->itemChanged(entry->parentSyncId(), syncId, newItemId, changeKey, false, true);
    YxObjectList results;
    results.add(answer);
    return yx::succeeded(sendSyncItemResults(nullptr, results)) ? yx::kOk : yx::kFailed;
}
