// The processing-pass queries of the content handler: what a pass of received changes did not
// touch, and items the sync map holds that the data store no longer has.
#include <vector>

#include "yx/base/logger.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_iterator.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"

namespace {

// The map's entries that are not removed (with the parent given, every one for 0 and
// allFolders), each holding one reference; released by the destructor. Entries are collected
// first and acted on after the walk, which must not see the map change under it.
struct Entries {
    std::vector<YxSyncMapItem*> held;
    YxResult error = yx::kOk;
    Entries(YxSyncMap* map, int32_t parent, bool allFolders)
    {
        YxSyncMapItemIterator* walk = map ? map->getMapIterator() : nullptr;
        if (!walk) {
            error = yx::kOutOfMemory;
            return;
        }
        void* got = nullptr;
        while (walk->getNext(&got)) {
            auto* entry = static_cast<YxSyncMapItem*>(got);
            if (!entry->isRemoved() && (allFolders || entry->parentSyncId() == parent))
                held.push_back(entry);
            else
                entry->release();
        }
        error = walk->lastError();
        walk->release();
    }
    Entries(const Entries&) = delete;
    Entries& operator=(const Entries&) = delete;
    ~Entries()
    {
        for (YxSyncMapItem* entry : held)
            entry->release();
    }
};

int32_t syncFolderOf(YxSyncMap* map, YxSyncFolderIdentifier* folder)
{
    int32_t syncId = 0;
    map->getSyncFolderIdFromNativeFolderId(folder, &syncId);
    return syncId;
}

}  // namespace

bool YxSyncContentHandler::hasUnprocessedItems(YxSyncFolderIdentifier* folder)
{
    YxSyncMap* map = getSyncMap();
    if (!map)
        return false;
    const Entries entries(map, syncFolderOf(map, folder), false);
    for (const YxSyncMapItem* entry : entries.held)
        if (map->getLastProcessingId(entry) != map->currentProcessingPass())
            return true;
    return false;
}

YxResult YxSyncContentHandler::pruneUnprocessedItems(YxSyncFolderIdentifier* folder)
{
    return removeUnprocessedItems(folder, true);
}

YxResult YxSyncContentHandler::deleteUnprocessedItems(YxSyncFolderIdentifier* folder)
{
    return removeUnprocessedItems(folder, false);
}

YxResult YxSyncContentHandler::removeUnprocessedItems(YxSyncFolderIdentifier* folder, bool prune)
{
    YxLogger* log = yx::sync::handlerLogger();
    YxSyncMap* map = getSyncMap();
    if (!map)
        return yx::kInvalidState;
    const uint32_t pass = map->currentProcessingPass();
    log->info(prune ? "Pruning items not processed in processing pass %d"
                    : "Deleting items not processed in processing pass %d",
              static_cast<int>(pass));
    if (map->processingRecordFailed())
        return yx::sync::kTemporaryFailure;
    const Entries entries(map, syncFolderOf(map, folder), false);
    if (yx::failed(entries.error))
        return entries.error;
    for (YxSyncMapItem* entry : entries.held) {
        const uint32_t last = map->getLastProcessingId(entry);
        if (last == pass)
            continue;
        YxResult result;
        if (prune) {
            log->info("Item %#x not seen in processing pass %d last seen in pass %d pruning item", entry->syncId(),
                      static_cast<int>(pass), static_cast<int>(last));
            result = itemPruned(folder, entry->nativeId(), 0);
        } else {
            log->debug("Item %#x not seen in processing pass %d, deleting item", entry->syncId(),
                       static_cast<int>(pass));
            result = itemDeleted(folder, entry->nativeId());
        }
        if (yx::failed(result))
            return result;
    }
    return yx::kOk;
}

bool YxSyncContentHandler::hasItemMissingFromDataStore()
{
    YxSyncMap* map = getSyncMap();
    YxSyncDataStore* store = getDataStore();
    if (!map || !store)
        return false;
    const Entries entries(map, 0, true);
    for (YxSyncMapItem* entry : entries.held) {
        YxSyncItemIdentifier* native = entry->nativeId();
        if (!native)
            continue;
        if (native->getDataType() == YxSyncMapItem::kFolderType) {
            if (!store->hasFolder(static_cast<YxSyncFolderIdentifier*>(native)))
                return true;
            continue;
        }
        YxSyncFolderIdentifier* parent = nullptr;
        if (yx::failed(map->getNativeFolderIdFromSyncFolderId(entry->parentSyncId(), &parent)))
            return true;
        const bool present = store->hasItem(parent, native);
        if (parent)
            parent->release();
        if (!present)
            return true;
    }
    return false;
}
