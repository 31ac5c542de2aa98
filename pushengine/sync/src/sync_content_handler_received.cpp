// What the content handler does with one change the server sent: applied through the data
// store and recorded in the sync map, or refused as obsolete, invalid or conflicting.
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "yx/base/logger.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_iterator.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"
#include "sync_map_contents.h"

namespace {

constexpr YxResult kConsumed = 0x00010004;
// The flags by which the server asks for a duplicate to be found, merged or kept.
constexpr uint32_t kDuplicateFlags =
    YX_SYNC_UPDATE_FLAG_FIND_DUPLICATE | YX_SYNC_UPDATE_FLAG_MERGE_DUPLICATE | YX_SYNC_UPDATE_FLAG_LOCAL_WINS;

template <typename Identifier>
struct Ref {
    Identifier* id = nullptr;
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref()
    {
        if (id)
            id->release();
    }
};

// "[itm=… rc=… lrc=… rlc=… lc=…]" for an item the map holds, "[itm=… rc=… rlc=…]" otherwise.
struct Counters {
    char text[96];
    Counters(const YxSyncItem& item, const YxSyncMapItem* entry)
    {
        if (entry)
            std::snprintf(text, sizeof text, "[itm=%#x rc=%ld lrc=%ld rlc=%ld lc=%ld]", item.getId(),
                          static_cast<long>(item.getLocalChangeCount()), static_cast<long>(entry->remoteChangeCount()),
                          static_cast<long>(item.getRemoteChangeCount()), static_cast<long>(entry->localChangeCount()));
        else
            std::snprintf(text, sizeof text, "[itm=%#x rc=%ld rlc=%ld]", item.getId(),
                          static_cast<long>(item.getLocalChangeCount()),
                          static_cast<long>(item.getRemoteChangeCount()));
    }
};

YxSyncItemResult resultOf(YxResult code) { return YxSyncItemResult(code); }

}  // namespace

YxObject YxSyncContentHandler::processReceivedItem(void* token, const YxSyncItem& item)
{
    if (YxSyncDataStore* store = getDataStore()) {
        const YxResult ready = store->prepareForProcessingReceivedItem(item);
        if (yx::failed(ready))
            return resultOf(ready);
    }
    switch (item.getUpdateType()) {
        case YX_SYNC_UPDATE_REQUEST: return processReceivedItemRequest(token, item);
        case YX_SYNC_UPDATE_RESPONSE: return processReceivedItemResponse(item);
        default: return processReceivedItemChange(item);
    }
}

YxSyncItemResult YxSyncContentHandler::processReceivedItemChange(const YxSyncItem& item)
{
    YxLogger* log = yx::sync::handlerLogger();
    if (item.isNull()) {
        log->warning("Warning, received invalid (null) change item, ignoring.");
        return resultOf(yx::sync::kInvalidSyncUpdate);
    }
    log->trace("YxSyncContentHandler::processReceivedItemChange called with item id %d", item.getId());
    YxSyncMap* map = getSyncMap();
    if (!map || !getDataStore())
        return resultOf(yx::kInvalidState);
    YxSyncMapItem* entry = map->getItem(item.getId());
    const uint32_t update = item.getUpdateType();
    if (entry && (!entry->isQueued() || update != YX_SYNC_UPDATE_ADD)) {
        log->debug("%s, processing received change", Counters(item, entry).text);
        YxSyncItemResult result = processReceivedItemChangeForExistingItem(item, entry);
        entry->release();
        return result;
    }
    if (entry)
        entry->release();
    if (update == YX_SYNC_UPDATE_DELETE || update == YX_SYNC_UPDATE_PRUNE) {
        log->info("%s, got prune or delete for unknown item, ignoring as obsolete", Counters(item, nullptr).text);
        return resultOf(yx::kOk);
    }
    log->debug("%s, update flags: %d, processing received change for yet unknown item", Counters(item, nullptr).text,
               static_cast<int>(item.getUpdateFlags()));
    return processReceivedItemChangeForNewItem(item);
}

YxSyncItemResult YxSyncContentHandler::processReceivedItemChangeForNewItem(const YxSyncItem& item)
{
    YxLogger* log = yx::sync::handlerLogger();
    const Counters at(item, nullptr);
    log->trace("YxSyncContentHandler::processReceivedItemChangeForNewItem called with item id %#x", item.getId());
    const YxSyncItemData data = item.getItemData();
    if (data.isNull()) {
        log->warning("%s, item data was null, update invalid", at.text);
        return resultOf(yx::sync::kInvalidSyncUpdate);
    }
    if (item.getUpdateType() != YX_SYNC_UPDATE_ADD) {
        log->warning("%s, update type: %ld not an add in the add case, update invalid", at.text,
                     static_cast<long>(item.getUpdateType()));
        return resultOf(yx::sync::kInvalidSyncUpdate);
    }
    const bool isFolder = item.getDataType() == YxSyncMapItem::kFolderType;
    if (isFolder)
        log->info("About to try adding folder name='%ws' id='%#x' parent_id='%#x'",
                  YxFolder(data).getFolderName().c_str(), item.getId(), item.getParentFolderId());
    YxSyncMap* map = getSyncMap();
    YxSyncDataStore* store = getDataStore();
    Ref<YxSyncFolderIdentifier> folder;
    YxResult result = map->getNativeFolderIdFromSyncFolderId(item.getParentFolderId(), &folder.id);
    if (yx::failed(result)) {
        log->warning("%s, failed to get native folder id from sync folder id, result: %#x", at.text, result);
        return resultOf(result);
    }
    Ref<YxSyncItemIdentifier> duplicate;
    result = findDuplicateToAdopt(item, folder.id, &duplicate.id);
    if (yx::failed(result)) {
        log->warning("%s, failed to search for a duplicate item, result: %#x", at.text, result);
        return resultOf(result);
    }
    if (duplicate.id)
        return addDuplicate(item, folder.id, duplicate.id);
    Ref<YxSyncItemIdentifier> added;
    Ref<YxSyncItemChangeKey> key;
    if (isFolder) {
        Ref<YxSyncFolderIdentifier> addedFolder;
        result = store->addFolder(folder.id, YxFolder(data), &addedFolder.id, &key.id);
        added.id = addedFolder.id;
        addedFolder.id = nullptr;
    } else {
        result = store->addItem(folder.id, data, &added.id, &key.id);
    }
    if (yx::failed(result)) {
        if (isFolder)
            log->warning("%s, addFolder failed, result: %#x", at.text, result);
        else
            log->warning("%s, addItem failed, result: %ld", at.text, static_cast<long>(result));
        return resultOf(result);
    }
    if (!key.id || !added.id) {
        log->error("Adding a new item did not yield a change key - could not add mapping for the item");
        return resultOf(result);
    }
    const YxResult mapped =
        map->itemRemotelyAdded(item.getParentFolderId(), item.getId(), added.id, key.id, added.id->getDataType(),
                               item.getLocalChangeCount(), result == yx::kQueued);
    if (yx::failed(mapped)) {
        log->warning("%s, itemRemotelyAdded failed, result: %ld", at.text, static_cast<long>(mapped));
        return resultOf(mapped);
    }
    if (result == kConsumed)
        map->itemPruned(item.getId(), true);
    return resultOf(result);
}

// The local item a received add becomes, if any. With flag bit 0 the server asks for any local
// copy to be merged. Without it, only a copy the map holds no entry for is taken: an unmapped
// item equal to a received add can only be one a cut left between the store's add and the map's
// record, and taking it keeps the server's resend from adding a second copy. A mapped copy is
// an item of its own and is left alone, so a local item is never withdrawn from the server.
YxResult YxSyncContentHandler::findDuplicateToAdopt(const YxSyncItem& item, YxSyncFolderIdentifier* folder,
                                                    YxSyncItemIdentifier** outDuplicate)
{
    Ref<YxSyncItemIdentifier> found;
    const YxResult result = getDataStore()->findDuplicate(folder, item.getItemData(), &found.id);
    // A store that searched and found none says so: the add goes ahead.
    if (result == yx::kNotFound)
        return yx::kOk;
    if (yx::failed(result) || !found.id)
        return result;
    if (!(item.getUpdateFlags() & YX_SYNC_UPDATE_FLAG_FIND_DUPLICATE)) {
        if (YxSyncMapItem* entry = getSyncMap()->getItem(found.id)) {
            entry->release();
            return result;
        }
    }
    *outDuplicate = found.id;
    found.id = nullptr;
    return result;
}

// A local item matches the received add: the two become one item under the received sync id,
// and the kept data goes back to the server as a local change.
YxSyncItemResult YxSyncContentHandler::addDuplicate(const YxSyncItem& item, YxSyncFolderIdentifier* folder,
                                                    YxSyncItemIdentifier* duplicate)
{
    YxLogger* log = yx::sync::handlerLogger();
    const Counters at(item, nullptr);
    YxSyncDataStore* store = getDataStore();
    YxSyncMap* map = getSyncMap();
    YxResult result = itemDeleted(folder, duplicate);
    if (yx::failed(result) && result != yx::kNotFound) {
        log->warning("%s, failed to mark the duplicate item as deleted in the client side, result: %#x", at.text,
                     result);
        return resultOf(result);
    }
    YxSyncItemData local;
    result = store->getItem(folder, duplicate, local, YxSyncItemData::wholeItem());
    if (yx::failed(result)) {
        log->warning("%s, failed to retrieve the data of local duplicate item, result: %#x", at.text, result);
        return resultOf(result);
    }
    const uint32_t flags = item.getUpdateFlags();
    const bool localWins = (flags & YX_SYNC_UPDATE_FLAG_LOCAL_WINS) != 0;
    const YxSyncItemData received = item.getItemData();
    YxSyncItemData kept = localWins ? local : received;
    if (flags & YX_SYNC_UPDATE_FLAG_MERGE_DUPLICATE) {
        YxSyncItemData merged;
        result =
            localWins ? store->mergeEntries(local, received, merged) : store->mergeEntries(received, local, merged);
        if (yx::failed(result))
            return resultOf(result);
        kept = merged;
    }
    Ref<YxSyncItemIdentifier> replaced, rekeyed;
    Ref<YxSyncItemChangeKey> key, rekeyedKey;
    const YxResult stored =
        store->replaceItem(folder, duplicate, kept, &replaced.id, &key.id, &rekeyed.id, &rekeyedKey.id);
    if (yx::failed(stored)) {
        log->warning("Failed to update item, result: %#x", stored);
        return resultOf(stored);
    }
    if (rekeyed.id) {
        result = map->reassociateItem(duplicate, rekeyed.id);
        if (yx::failed(result) && result != yx::kNotFound) {
            log->warning("Failed to re-associate duplicate item, result: %#x", result);
            return resultOf(result);
        }
    }
    YxSyncItemIdentifier* now = replaced.id ? replaced.id : duplicate;
    result = map->itemRemotelyAdded(item.getParentFolderId(), item.getId(), now, rekeyedKey.id ? rekeyedKey.id : key.id,
                                    item.getDataType(), item.getLocalChangeCount(), false);
    if (yx::failed(result)) {
        log->warning("%s, failed to update item in the sync map, result: %#x", at.text, result);
        return resultOf(result);
    }
    if (stored == kConsumed) {
        map->itemPruned(item.getId(), true);
        return resultOf(stored);
    }
    // A half-applied copy that took the received data holds nothing the server lacks; sending it
    // back would leave the log a change no one made.
    if (!(flags & kDuplicateFlags))
        return resultOf(stored);
    YxSyncItemData back;
    result = store->getItem(folder, now, back, YxSyncItemData::wholeItem());
    if (yx::failed(result)) {
        log->warning("Failed to retrieve the reformatted data from data store, result: %#x", result);
        return resultOf(result);
    }
    return resultOf(itemChanged(folder, now, rekeyedKey.id ? rekeyedKey.id : key.id, nullptr, back, 1));
}

YxSyncItemResult YxSyncContentHandler::processReceivedItemChangeForExistingItem(YxSyncItem item, YxSyncMapItem* entry)
{
    YxLogger* log = yx::sync::handlerLogger();
    log->trace("YxSyncContentHandler::processReceivedItemChangeForExistingItem called with item id %d", item.getId());
    const Counters at(item, entry);
    const uint16_t rc = item.getLocalChangeCount(), rlc = item.getRemoteChangeCount();
    const uint16_t lrc = entry->remoteChangeCount(), lc = entry->localChangeCount();
    if (entry->stateFlags() && rc <= lrc) {
        log->info("%s, rc <= lrc, received obsolete update, ignoring", at.text);
        return resultOf(entry->isRemoved() ? kConsumed : yx::sync::kOldSyncUpdate);
    }
    if (!entry->nativeId()) {
        log->info("%s, was dissociated locally, informing remote server", at.text);
        return resultOf(kConsumed);
    }
    YxSyncMap* map = getSyncMap();
    YxSyncDataStore* store = getDataStore();
    Ref<YxSyncFolderIdentifier> folder;
    YxResult result = map->getNativeFolderIdFromSyncFolderId(entry->parentSyncId(), &folder.id);
    if (yx::failed(result)) {
        log->warning("%s, failed to get native folder id from sync folder id, result: %#x", at.text, result);
        return resultOf(result);
    }
    const bool upToDate = store->isItemUpToDateForChange(folder.id, entry->nativeId(), entry->changeKey(), item);
    bool conflictSeen = false, resendLocal = false;
    if (rlc >= lc && upToDate) {
        if (rlc > lc) {
            log->warning(
                "%s, rlc > lc, invalid state and update.  We should force a full refresh to get the state "
                "consistent again but we do not yet so some issues may appear.",
                at.text);
            return resultOf(entry->isRemoved() ? kConsumed : yx::sync::kInvalidSyncUpdate);
        }
    } else if (!item.getItemData().isNull()) {
        YxSyncItemResult refusal(yx::kOk);
        result = processReceivedConflict(item, entry, conflictSeen, resendLocal, refusal);
        if (yx::failed(result))
            return refusal;
    }
    result = applyReceivedChange(item, entry);
    if (conflictSeen && yx::succeeded(result) && result != kConsumed)
        result = yx::sync::kSyncConflictResolved;
    if (resendLocal && yx::succeeded(result)) {
        YxSyncItemData resolved;
        getTransactionLog()->resetForResendToRemote(0, item.getId(), rc);
        if (yx::failed(store->getItemForResolve(folder.id, entry->nativeId(), resolved, YxSyncItemData::wholeItem())) ||
            yx::failed(itemChanged(folder.id, entry->nativeId(), entry->changeKey(), nullptr, resolved, 1)))
            log->error(
                "Error trying to notify of local change for conflict resolution. Change shouldn't be lost but "
                "a problem has been encountered.");
    }
    return resultOf(result);
}

// The data of an item the device asked for: the store takes it, the map records a remote change.
YxSyncItemResult YxSyncContentHandler::processReceivedItemResponse(const YxSyncItem& item)
{
    YxSyncMap* map = getSyncMap();
    YxSyncDataStore* store = getDataStore();
    if (!map || !store)
        return resultOf(yx::kInvalidState);
    YxSyncMapItem* entry = map->getItem(item.getId());
    if (!entry)
        return resultOf(yx::kFailed);
    const Counters at(item, entry);
    Ref<YxSyncItemIdentifier> native;
    native.id = entry->nativeId();
    if (native.id)
        native.id->addRef();
    entry->release();
    if (!native.id)
        return resultOf(yx::kNotFound);
    Ref<YxSyncFolderIdentifier> folder;
    YxResult result = map->getNativeFolderIdFromSyncFolderId(item.getParentFolderId(), &folder.id);
    if (yx::failed(result))
        return resultOf(result);
    Ref<YxSyncItemIdentifier> changed;
    Ref<YxSyncItemChangeKey> key;
    result = store->processReceivedItemResponse(folder.id, native.id, item.getItemData(), &changed.id, &key.id);
    if (yx::failed(result))
        return resultOf(result);
    result = map->itemRemotelyChanged(item.getParentFolderId(), item.getId(), changed.id, key.id,
                                      item.getLocalChangeCount());
    if (yx::failed(result))
        yx::sync::handlerLogger()->warning("%s, itemRemotelyChanged failed in processReceivedItemResponse, result: %ld",
                                           at.text, static_cast<long>(result));
    return resultOf(result);
}

YxResult YxSyncContentHandler::processReceivedConflict(YxSyncItem& item, YxSyncMapItem* entry, bool& conflictSeen,
                                                       bool& resendLocal, YxSyncItemResult& refusal)
{
    YxLogger* log = yx::sync::handlerLogger();
    const uint32_t update = item.getUpdateType();
    if (entry->isRemoved() || update == YX_SYNC_UPDATE_DELETE || update == YX_SYNC_UPDATE_PRUNE) {
        log->info(entry->isRemoved() ? "Received conflict for item that was locally removed, ignoring change."
                                     : "Received conflict of delete or prune for item that was not locally removed, "
                                       "allowing change to go through.");
        item = item.clone();
        item.setRemoteChangeCount(entry->localChangeCount());
        conflictSeen = true;
        return yx::kOk;
    }
    if (getHandlerType() == kYxSyncClientHandler) {
        log->info("%s, detected conflict.  Ignoring change so that it can be resolved on the server first.",
                  Counters(item, entry).text);
        YxSyncItem remote(item.getParentFolderId(), item.getId(), entry->localChangeCount(), item.getLocalChangeCount(),
                          item.getDataType());
        refusal = YxSyncItemResult(yx::sync::kSyncConflictDetected);
        refusal.put(Yx_KEY_SYNC_REMOTE_ITEM, remote);
        return yx::sync::kSyncConflictDetected;
    }
    conflictSeen = resendLocal = true;
    return yx::kOk;
}

// The received add, change, delete or prune of an item the map holds.
YxResult YxSyncContentHandler::applyReceivedChange(const YxSyncItem& item, YxSyncMapItem* entry)
{
    YxLogger* log = yx::sync::handlerLogger();
    const Counters at(item, entry);
    YxSyncMap* map = getSyncMap();
    YxSyncDataStore* store = getDataStore();
    const uint16_t rc = item.getLocalChangeCount();
    auto* native = entry->nativeId();
    // Only an identifier that says it is a folder's is taken as one.
    const bool isFolder =
        entry->dataType() == YxSyncMapItem::kFolderType && native->getDataType() == YxSyncMapItem::kFolderType;
    auto* nativeFolder = isFolder ? static_cast<YxSyncFolderIdentifier*>(native) : nullptr;
    Ref<YxSyncFolderIdentifier> folder, newParent;
    YxResult result = map->getNativeFolderIdFromSyncFolderId(entry->parentSyncId(), &folder.id);
    if (yx::succeeded(result))
        result = map->getNativeFolderIdFromSyncFolderId(item.getParentFolderId(), &newParent.id);
    if (yx::failed(result)) {
        log->warning("%s, failed to get native updated folder id from updated sync folder id, result: %#x", at.text,
                     result);
        return result;
    }
    switch (item.getUpdateType()) {
        case YX_SYNC_UPDATE_ADD:
        case YX_SYNC_UPDATE_CHANGE: {
            if (entry->isRemoved()) {
                log->info("%s, received update or add for item that has already been removed, ignoring", at.text);
                return kConsumed;
            }
            Ref<YxSyncItemIdentifier> changed;
            Ref<YxSyncItemChangeKey> key;
            if (isFolder) {
                Ref<YxSyncFolderIdentifier> changedFolder;
                result = store->updateFolder(nativeFolder, YxFolder(item.getItemData()), newParent.id,
                                             &changedFolder.id, &key.id);
                changed.id = changedFolder.id;
                changedFolder.id = nullptr;
            } else {
                result = store->updateItem(folder.id, native, item.getItemData(), newParent.id, &changed.id, &key.id);
            }
            if (yx::failed(result)) {
                log->warning(
                    isFolder ? "%s, updateFolder call failed, result: %#x" : "%s, updateItem call failed, result: %#x",
                    at.text, result);
                return result;
            }
            const YxResult mapped =
                map->itemRemotelyChanged(item.getParentFolderId(), item.getId(), changed.id, key.id, rc);
            if (yx::failed(mapped)) {
                log->warning("%s, itemRemotelyChanged failed, result: %#x", at.text, mapped);
                return mapped;
            }
            if (result == kConsumed)
                map->itemPruned(item.getId(), true);
            return result;
        }
        case YX_SYNC_UPDATE_DELETE: {
            if (entry->isDeleted()) {
                log->info("%s, received delete for item that has already been deleted, ignoring", at.text);
                return yx::kOk;
            }
            if (isFolder) {
                for (int32_t id : yx::sync::contentsOf(map, item.getId(), true, true))
                    map->itemDeleted(id);
                result = store->deleteFolder(nativeFolder);
            } else {
                result = store->deleteItem(folder.id, native);
            }
            // Gone already (a delete the store took before a cut kept the map from recording it):
            // what the delete asks holds, so the map records it and the server hears success.
            if (result == yx::kNotFound)
                result = yx::kOk;
            if (yx::failed(result)) {
                log->warning(isFolder ? "%s, deleteFolder failed, result: %#x" : "%s, deleteItem failed, result: %#x",
                             at.text, result);
                return result;
            }
            const YxResult mapped = map->itemRemotelyDeleted(item.getId(), rc);
            if (yx::failed(mapped))
                log->warning("%s, itemRemotelyDeleted failed, result: %#x", at.text, mapped);
            return yx::failed(mapped) ? mapped : result;
        }
        case YX_SYNC_UPDATE_PRUNE: {
            if (entry->isPruned()) {
                log->info("%s, received prune for item that has already been pruned, ignoring", at.text);
                return yx::kOk;
            }
            if (isFolder)
                for (int32_t id : yx::sync::contentsOf(map, item.getId(), false, false))
                    map->itemPruned(id, true);
            result = map->itemRemotelyPruned(item.getId(), rc);
            if (yx::failed(result))
                log->warning("%s, itemRemotelyPruned failed, result: %#x", at.text, result);
            return result;
        }
        default:
            log->warning("%s, curItem received with unknown operation type %ld, ignoring", at.text,
                         static_cast<long>(item.getUpdateType()));
            return yx::sync::kInvalidSyncUpdate;
    }
}
