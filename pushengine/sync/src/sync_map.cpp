#include "yx/sync/sync_map.h"

#include <cstdint>
#include <string>

#include "yx/base/error_string.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/hash.h"
#include "yx/base/logger.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/sync/binary_file_journalizer.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map_additional_data.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_iterator.h"
#include "yx/sync/sync_map_item_manager.h"
#include "yx/sync/sync_service_info.h"
#include "prefixed_path.h"

namespace {

constexpr uint32_t kJournalId = 1;
constexpr int32_t kLastPredefinedFolder = 256;

YxLogger* syncLog() { return YxLogger::getLogger("Sync"); }

void* asKey(int32_t syncId) { return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(syncId))); }

// The identifier's serialised bytes in hexadecimal, as the contents dump shows them.
std::string hexOf(const YxSyncItemIdentifier& id)
{
    YxDynamicBufferOutputStream bytes(32);
    if (id.serialize(&bytes) != yx::kOk)
        return "?";
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint32_t i = 0; i < bytes.getLength(); ++i) {
        text += digits[bytes.getBuffer()[i] >> 4];
        text += digits[bytes.getBuffer()[i] & 0xF];
    }
    return text;
}

bool sameKey(const YxSyncItemChangeKey* a, const YxSyncItemChangeKey* b) { return a && b && a->equals(b); }

// A remote change or a forced local one brings a pruned item back into the window.
uint16_t changedState(uint16_t state, bool local, bool force)
{
    state |= YxSyncMapItem::kChanged;
    if (!local || force)
        state &= static_cast<uint16_t>(~YxSyncMapItem::kPruned);
    return state;
}

uint16_t removedState(uint16_t state, bool prune)
{
    if (!prune)
        return state | YxSyncMapItem::kDeleted;
    return static_cast<uint16_t>((state & ~(YxSyncMapItem::kPruned | YxSyncMapItem::kQueued)) | YxSyncMapItem::kPruned);
}

uint16_t addedState(bool queued)
{
    return queued ? YxSyncMapItem::kAdded | YxSyncMapItem::kQueued : YxSyncMapItem::kAdded;
}

// Appends a chain entry: the item as it will be once the peer acknowledges this change.
YxResult appendPendingEntry(YxSyncMapItem* item, int32_t parent, YxSyncItemIdentifier* nativeId,
                            YxSyncItemChangeKey* changeKey, uint16_t state)
{
    auto* entry = new YxSyncMapItem(parent, item->syncId(), nativeId, changeKey, item->dataType());
    if (!entry)
        return yx::kOutOfMemory;
    entry->setCounts(item->localChangeCount(), item->remoteChangeCount());
    entry->setStateFlags(state);
    item->appendPendingChange(entry);
    return yx::kOk;
}

}  // namespace

// What a change may alter of an item: a change whose write fails puts it back, so the item in
// memory stays what storage holds and a retry of the change is not taken for nothing to do.
class YxSyncMap::ItemSnapshot {
public:
    explicit ItemSnapshot(YxSyncMapItem* item)
        : item_(item),
          parent_(item->parentSyncId()),
          syncId_(item->syncId()),
          nativeId_(item->nativeId()),
          changeKey_(item->changeKey()),
          local_(item->localChangeCount()),
          remote_(item->remoteChangeCount()),
          state_(item->stateFlags()),
          last_(item->lastEntry())
    {
        if (nativeId_)
            nativeId_->addRef();
        if (changeKey_)
            changeKey_->addRef();
    }
    ~ItemSnapshot()
    {
        if (nativeId_)
            nativeId_->release();
        if (changeKey_)
            changeKey_->release();
    }
    ItemSnapshot(const ItemSnapshot&) = delete;
    ItemSnapshot& operator=(const ItemSnapshot&) = delete;

    bool hadChain() const { return last_ != item_; }
    void restore() const
    {
        item_->dropPendingChangesAfter(last_);
        item_->setParentSyncId(parent_);
        item_->setSyncId(syncId_);
        item_->setNativeId(nativeId_);
        if (changeKey_)
            item_->setChangeKey(changeKey_);
        item_->setCounts(local_, remote_);
        item_->setStateFlags(state_);
    }

private:
    YxSyncMapItem* item_;
    int32_t parent_;
    int32_t syncId_;
    YxSyncItemIdentifier* nativeId_;
    YxSyncItemChangeKey* changeKey_;
    uint16_t local_;
    uint16_t remote_;
    uint16_t state_;
    YxSyncMapItem* last_;
};

YxSyncMap::YxSyncMap(YxSyncHandlerType handlerType, YxSyncServiceInfo* serviceInfo, YxSyncDataStore* dataStore,
                     bool pendingChangeTracking, bool processingPassTracking)
    : handlerType_(handlerType),
      serviceInfo_(serviceInfo),
      dataStore_(dataStore),
      pendingTracking_(pendingChangeTracking),
      passTracking_(processingPassTracking),
      processing_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction)
{}

YxSyncMap::~YxSyncMap()
{
    delete itemManager_;
    delete additionalData_;
    delete journal_;
}

bool YxSyncMap::idInUse(void* map, uint32_t syncId)
{
    return static_cast<YxSyncMap*>(map)->hasItem(static_cast<int32_t>(syncId));
}

YxResult YxSyncMap::initialize(const YxString& pathPrefix, bool fullRewrite, uint32_t cacheSize, bool extraCreateFlag)
{
    const auto outOfMemory = [](const char* what) {
        if (YxLogger* log = syncLog())
            log->error("Out of memory when allocating memory for %s.", what);
        return yx::kOutOfMemory;
    };
    journal_ = new YxBinaryFileJournalizer(yxPrefixedPath(pathPrefix, u"journal.bin"),
                                           yxPrefixedPath(pathPrefix, u"journal_tmp.bin"), extraCreateFlag);
    if (!journal_)
        return outOfMemory("YxBinaryFileJournalizer");
    const bool server = handlerType_ == kYxSyncServerHandler;
    additionalData_ = new YxSyncMapAdditionalDataManager(
        yxPrefixedPath(pathPrefix, u"add_data.bin"), yxPrefixedPath(pathPrefix, u"add_data_tmp.bin"),
        server ? kServerFirstId : kClientFirstId, server ? kServerLastId : kClientLastId, kDeletedIdCapacity,
        extraCreateFlag);
    if (!additionalData_)
        return outOfMemory("YxSyncMapAdditionalDataManager");
    // Once ids come round again, one the map still holds is not handed out a second time.
    additionalData_->setIdInUseCheck(idInUse, this);
    const YxResult loaded = additionalData_->initialize();
    if (loaded != yx::kOk)
        return loaded;
    itemManager_ = new YxSyncMapItemManager(pathPrefix, journal_, kJournalId, additionalData_, serviceInfo_,
                                            kWastedThresholdPercent, cacheSize, fullRewrite, extraCreateFlag);
    if (!itemManager_)
        return outOfMemory("YxSyncMapItemManager");
    return itemManager_->initialize();
}

YxResult YxSyncMap::resetAll(bool persist)
{
    if (YxLogger* log = syncLog())
        log->info("Resetting all sync map data");
    if (!itemManager_ || !additionalData_ || !journal_)
        return yx::kOk;  // nothing was loaded, so nothing is kept
    processing_.clear();
    // The journal goes first: a batch it still holds for a replay would refuse the new map's
    // first one, and belongs to the map being thrown away.
    journal_->clearAllData();
    YxResult result = itemManager_->clearData(persist);
    const YxResult cleared = additionalData_->clearData(persist);
    if (result == yx::kOk)
        result = cleared;
    if (handlerType_ == kYxSyncServerHandler) {
        const YxResult counted = additionalData_->updateDataStoreChangeCount();
        if (result == yx::kOk)
            result = counted;
    }
    return result;
}

// ---- lookups -------------------------------------------------------------------------

YxSyncMapItem* YxSyncMap::getItem(int32_t syncId)
{
    YxSyncMapItem* item = nullptr;
    fetch(syncId, &item);
    return item;
}

YxSyncMapItem* YxSyncMap::getItem(YxSyncItemIdentifier* nativeId)
{
    YxSyncMapItem* item = nullptr;
    if (itemManager_ && nativeId)
        itemManager_->getItem(*nativeId, &item);
    return item;
}

bool YxSyncMap::hasItem(int32_t syncId)
{
    YxSyncMapItem* item = getItem(syncId);
    if (item)
        item->release();
    return item != nullptr;
}

bool YxSyncMap::isMapped(YxSyncItemIdentifier* nativeId)
{
    YxSyncMapItem* item = getItem(nativeId);
    if (item)
        item->release();
    return item != nullptr;
}

YxResult YxSyncMap::getNativeIdFromSyncId(int32_t syncId, YxSyncItemIdentifier** nativeId)
{
    *nativeId = nullptr;
    YxSyncMapItem* item = getItem(syncId);
    if (!item)
        return yx::kNotFound;
    *nativeId = item->nativeId();
    if (*nativeId)
        (*nativeId)->addRef();
    item->release();
    return *nativeId ? yx::kOk : yx::kNotFound;
}

YxResult YxSyncMap::getNativeFolderIdFromSyncFolderId(int32_t syncFolderId, YxSyncFolderIdentifier** folder)
{
    *folder = nullptr;
    if (syncFolderId == 0)
        return yx::kOk;
    if (syncFolderId > 0 && syncFolderId <= kLastPredefinedFolder) {
        if (!dataStore_ || dataStore_->getSpecialFolderIdentifier(syncFolderId, folder) != yx::kOk || !*folder) {
            *folder = nullptr;
            return yx::kNotFound;
        }
        return yx::kOk;
    }
    YxSyncItemIdentifier* nativeId = nullptr;
    const YxResult found = getNativeIdFromSyncId(syncFolderId, &nativeId);
    if (found != yx::kOk)
        return found;
    // Only a folder's identifier may be handed out as one.
    if (nativeId->getDataType() != YxSyncMapItem::kFolderType) {
        nativeId->release();
        return yx::kNotFound;
    }
    *folder = static_cast<YxSyncFolderIdentifier*>(nativeId);
    return yx::kOk;
}

YxResult YxSyncMap::getSyncFolderIdFromNativeFolderId(YxSyncFolderIdentifier* folder, int32_t* syncFolderId)
{
    *syncFolderId = 0;
    if (!folder)
        return yx::kOk;
    if (folder->isFolderPredefined()) {
        int32_t type = 0;
        if (!dataStore_ || dataStore_->getSyncSpecialFolderIdentifier(folder, &type) != yx::kOk)
            return yx::kNotFound;
        *syncFolderId = type;
        return yx::kOk;
    }
    YxSyncMapItem* item = getItem(folder);
    if (!item)
        return yx::kNotFound;
    *syncFolderId = item->syncId();
    item->release();
    return yx::kOk;
}

YxResult YxSyncMap::getSyncIdFromNativeId(YxSyncItemIdentifier* nativeId, int32_t* syncId)
{
    *syncId = 0;
    if (!nativeId)
        return yx::kNotFound;
    if (nativeId->getDataType() == YxSyncMapItem::kFolderType)
        return getSyncFolderIdFromNativeFolderId(static_cast<YxSyncFolderIdentifier*>(nativeId), syncId);
    YxSyncMapItem* item = getItem(nativeId);
    if (!item)
        return yx::kNotFound;
    *syncId = item->syncId();
    item->release();
    return yx::kOk;
}

YxSyncFolderIdentifier* YxSyncMap::getContainingFolder(YxSyncItemIdentifier* nativeId)
{
    YxSyncMapItem* item = getItem(nativeId);
    if (!item)
        return nullptr;
    YxSyncFolderIdentifier* folder = nullptr;
    if (getNativeFolderIdFromSyncFolderId(item->parentSyncId(), &folder) != yx::kOk)
        if (YxLogger* log = syncLog())
            log->error("Failed to get native identifier of folder %d (item %d)", item->parentSyncId(), item->syncId());
    item->release();
    return folder;
}

YxSyncMapItemIterator* YxSyncMap::getMapIterator() { return itemManager_ ? itemManager_->iterateItems() : nullptr; }

YxResult YxSyncMap::getNextSyncId(int32_t* syncId)
{
    *syncId = 0;
    if (!additionalData_)
        return yx::kNotFound;
    uint32_t next = 0;
    const YxResult result = additionalData_->getNextSyncId(&next);
    if (result == yx::kOk)
        *syncId = static_cast<int32_t>(next);
    return result;
}

uint32_t YxSyncMap::getDataStoreChangeCount() const
{
    return additionalData_ ? additionalData_->getDataStoreChangeCount() : 0;
}

YxResult YxSyncMap::setDataStoreChangeCount(uint32_t count)
{
    return additionalData_ ? additionalData_->setCurDataStoreChangeCount(count) : yx::kNotFound;
}

YxResult YxSyncMap::dumpContents()
{
    YxLogger* log = syncLog();
    if (log)
        log->info("Dumping sync map contents:");
    YxSyncMapItemIterator* walk = getMapIterator();
    if (!walk)
        return yx::kOutOfMemory;
    void* got = nullptr;
    while (walk->getNext(&got)) {
        auto* item = static_cast<YxSyncMapItem*>(got);
        if (log && item->nativeId())
            log->info("sync id: %d, state flags: %d, parent sync id: %d, native id: %s", item->syncId(),
                      item->stateFlags(), item->parentSyncId(), hexOf(*item->nativeId()).c_str());
        else if (log)
            log->info("sync id: %d, state flags: %d, parent sync id: %d, native id: NULL", item->syncId(),
                      item->stateFlags(), item->parentSyncId());
        item->release();
    }
    const YxResult result = walk->lastError();
    walk->release();
    return result;
}

YxResult YxSyncMap::dumpCaches(YxOutputStream* writer, const char* linePrefix) const
{
    return itemManager_ ? itemManager_->dumpCaches(writer, linePrefix) : yx::kOk;
}

// ---- processing passes -----------------------------------------------------------------

void YxSyncMap::recordProcessing(int32_t syncId)
{
    if (!passTracking_)
        return;
    if (!processing_.put(asKey(syncId), reinterpret_cast<void*>(static_cast<uintptr_t>(pass_))))
        failedPass_ = pass_;
}

void YxSyncMap::beginProcessingPass()
{
    if (!passTracking_)
        return;
    processing_.clear();
    ++pass_;
    if (YxLogger* log = syncLog())
        log->debug("Beginning processing pass %d", pass_);
}

uint32_t YxSyncMap::getLastProcessingId(const YxSyncMapItem* item) const
{
    void* pass = nullptr;
    if (!passTracking_ || !item || !processing_.get(asKey(item->syncId()), &pass))
        return 0;
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pass));
}

bool YxSyncMap::shouldIgnoreLocalUpdateForItem(int32_t syncId) const
{
    void* pass = nullptr;
    return passTracking_ && processing_.get(asKey(syncId), &pass) &&
           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pass)) == pass_;
}

// ---- changes ---------------------------------------------------------------------------

YxResult YxSyncMap::fetch(int32_t syncId, YxSyncMapItem** item)
{
    *item = nullptr;
    return itemManager_ ? itemManager_->getItem(static_cast<uint32_t>(syncId), item) : yx::kNotFound;
}

YxResult YxSyncMap::emptyChangeKey(uint16_t dataType, YxSyncItemChangeKey** key)
{
    *key = nullptr;
    static const unsigned char none = 0;
    YxResult result =
        serviceInfo_ ? serviceInfo_->createPlatformChangeKeyFromBuffer(dataType, &none, 0, key) : yx::kUnsupported;
    if (result == yx::kOk && !*key)
        result = yx::kOutOfMemory;
    return result;
}

YxResult YxSyncMap::persistChange(YxSyncMapItem* item, const ItemSnapshot& before, bool appended)
{
    const bool startsChain = appended && !before.hadChain();
    YxResult result = startsChain ? itemManager_->inMemoryReferencesEstablished(item) : yx::kOk;
    const bool held = startsChain && result == yx::kOk;
    if (result == yx::kOk)
        result = itemManager_->itemModified(item);
    if (result != yx::kOk)
        undoChange(item, before, held);
    return result;
}

void YxSyncMap::undoChange(YxSyncMapItem* item, const ItemSnapshot& before, bool heldForChain)
{
    before.restore();
    if (heldForChain)
        itemManager_->inMemoryReferencesRemoved(item, false);
}

YxResult YxSyncMap::itemAdded(int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId,
                              YxSyncItemChangeKey* changeKey, uint16_t dataType)
{
    return _itemAdded(true, parent, syncId, nativeId, changeKey, dataType, 0, false);
}

YxResult YxSyncMap::itemRemotelyAdded(int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId,
                                      YxSyncItemChangeKey* changeKey, uint16_t dataType, uint16_t remoteCount,
                                      bool queued)
{
    return _itemAdded(false, parent, syncId, nativeId, changeKey, dataType, remoteCount, queued);
}

YxResult YxSyncMap::_itemAdded(bool local, int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId,
                               YxSyncItemChangeKey* changeKey, uint16_t dataType, uint16_t remoteCount, bool queued)
{
    if (!itemManager_)
        return yx::kNotFound;
    recordProcessing(syncId);
    YxSyncMapItem* item = nullptr;
    YxResult result = fetch(syncId, &item);
    if (result != yx::kOk && result != yx::kNotFound)
        return result;
    const bool isNew = item == nullptr;
    if (isNew) {
        YxSyncItemChangeKey* empty = nullptr;
        result = emptyChangeKey(dataType, &empty);
        if (result != yx::kOk)
            return result;
        item = new YxSyncMapItem(parent, syncId, nativeId, empty, dataType);
        empty->release();
        if (!item)
            return yx::kOutOfMemory;
    } else if (item->isAdded()) {
        if (YxLogger* log = syncLog())
            log->warning("Warning, calling _itemAdded for an item already in the sync map");
    }
    const ItemSnapshot before(item);
    const bool asPending = local && pendingTracking_;
    if (local && !isNew)
        item->setCounts(static_cast<uint16_t>(item->localChangeCount() + 1), item->remoteChangeCount());
    if (asPending) {
        result = appendPendingEntry(item, parent, nativeId, changeKey, addedState(queued));
    } else {
        if (before.hadChain())
            if (YxLogger* log = syncLog())
                log->warning(
                    "WARNING: Processing a sync map item add for something that shouldn't have had local pending "
                    "changes but did.  This could result in a duplicate item and shouldn't ever really happen.");
        item->setParentSyncId(parent);
        item->setNativeId(nativeId);
        if (changeKey)
            item->setChangeKey(changeKey);
        if (!local)
            item->setCounts(item->localChangeCount(), remoteCount);
        item->setStateFlags(addedState(queued));
        item->setSyncId(syncId);
    }
    if (result != yx::kOk) {
        before.restore();
    } else if (isNew) {
        result = itemManager_->itemAdded(item);
        if (result == yx::kOk && asPending)
            result = itemManager_->inMemoryReferencesEstablished(item);
    } else {
        result = persistChange(item, before, asPending);
    }
    item->release();
    return result;
}

YxResult YxSyncMap::itemChanged(int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId,
                                YxSyncItemChangeKey* changeKey, bool force, bool noCount)
{
    return _itemChanged(true, parent, syncId, nativeId, changeKey, force, noCount, 0);
}

YxResult YxSyncMap::itemRemotelyChanged(int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId,
                                        YxSyncItemChangeKey* changeKey, uint16_t remoteCount)
{
    return _itemChanged(false, parent, syncId, nativeId, changeKey, false, false, remoteCount);
}

YxResult YxSyncMap::_itemChanged(bool local, int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId,
                                 YxSyncItemChangeKey* changeKey, bool force, bool noCount, uint16_t remoteCount)
{
    recordProcessing(syncId);
    YxSyncMapItem* item = nullptr;
    const YxResult found = fetch(syncId, &item);
    if (found != yx::kOk)
        return found;
    const YxSyncMapItem* latest = item->getLatest();
    if (!force && latest->parentSyncId() == parent && sameKey(changeKey, latest->changeKey()) &&
        (local || remoteCount == item->remoteChangeCount())) {
        item->release();
        return yx::kOk;
    }
    const ItemSnapshot before(item);
    bool asPending = false;
    if (noCount) {
        asPending = before.hadChain();
    } else if (local) {
        item->setCounts(static_cast<uint16_t>(item->localChangeCount() + 1), item->remoteChangeCount());
        asPending = pendingTracking_;
    } else {
        item->setCounts(item->localChangeCount(), remoteCount);
        asPending = before.hadChain() && pendingTracking_;
    }
    YxResult result = yx::kOk;
    if (asPending) {
        result = appendPendingEntry(item, parent, nativeId ? nativeId : latest->nativeId(),
                                    changeKey ? changeKey : latest->changeKey(),
                                    changedState(latest->stateFlags(), local, force));
    } else {
        item->setParentSyncId(parent);
        if (nativeId)
            item->setNativeId(nativeId);
        if (changeKey)
            item->setChangeKey(changeKey);
        item->setStateFlags(changedState(item->stateFlags(), local, force));
    }
    if (result == yx::kOk)
        result = persistChange(item, before, asPending);
    else
        before.restore();
    item->release();
    return result;
}

YxResult YxSyncMap::itemDeleted(int32_t syncId) { return _itemDeleted(true, syncId, 0); }

YxResult YxSyncMap::itemRemotelyDeleted(int32_t syncId, uint16_t remoteCount)
{
    return _itemDeleted(false, syncId, remoteCount);
}

YxResult YxSyncMap::itemPruned(int32_t syncId, bool silent) { return _itemPruned(true, syncId, 0, silent); }

YxResult YxSyncMap::itemRemotelyPruned(int32_t syncId, uint16_t remoteCount)
{
    return _itemPruned(false, syncId, remoteCount, false);
}

YxResult YxSyncMap::_itemDeleted(bool local, int32_t syncId, uint16_t remoteCount)
{
    return removal(local, syncId, remoteCount, false, false);
}

YxResult YxSyncMap::_itemPruned(bool local, int32_t syncId, uint16_t remoteCount, bool silent)
{
    return removal(local, syncId, remoteCount, true, silent);
}

YxResult YxSyncMap::removal(bool local, int32_t syncId, uint16_t remoteCount, bool prune, bool silent)
{
    recordProcessing(syncId);
    YxSyncMapItem* item = nullptr;
    YxResult result = fetch(syncId, &item);
    if (result != yx::kOk)
        return result;
    YxSyncItemChangeKey* fresh = nullptr;
    result = emptyChangeKey(item->dataType(), &fresh);
    if (result != yx::kOk) {
        item->release();
        return result;
    }
    const ItemSnapshot before(item);
    if (local)
        item->setCounts(static_cast<uint16_t>(item->localChangeCount() + 1), item->remoteChangeCount());
    else
        item->setCounts(item->localChangeCount(), remoteCount);
    const bool asPending = pendingTracking_ && (before.hadChain() || (local && !(prune && silent)));
    if (asPending) {
        const YxSyncMapItem* latest = item->getLatest();
        result = appendPendingEntry(item, latest->parentSyncId(), latest->nativeId(), fresh,
                                    removedState(latest->stateFlags(), prune));
        fresh->release();
        if (result == yx::kOk)
            result = persistChange(item, before, true);
        else
            before.restore();
    } else {
        item->setChangeKey(fresh);
        fresh->release();
        item->setStateFlags(removedState(item->stateFlags(), prune));
        result = itemManager_->itemRemoved(item);
        if (result != yx::kOk)
            undoChange(item, before, false);
        else if (prune)
            storePruneAgain(item);
    }
    item->release();
    return result;
}

// The removal has stored the prune already: the second store writes the same state, so its
// failure leaves the prune stored and the answer stays success.
void YxSyncMap::storePruneAgain(YxSyncMapItem* item)
{
    const YxResult stored = itemManager_->itemModified(item);
    if (stored != yx::kOk)
        if (YxLogger* log = syncLog())
            log->warning("Storing pruned item %#x again failed: %s (the prune is stored)", item->syncId(),
                         getYxErrorString(stored).c_str());
}

// ---- acknowledgements and identities ------------------------------------------------------

YxResult YxSyncMap::pendingChangeComplete(int32_t syncId, uint16_t localCount, uint16_t remoteCount)
{
    YxSyncMapItem* item = nullptr;
    YxResult result = fetch(syncId, &item);
    if (result != yx::kOk)
        return result;
    // A removal is filed among the tombstones once: a later acknowledgement of an item already
    // stored as deleted only stores it again, or its id would take a second place on the list.
    const bool filedAsDeleted = (item->stateFlags() & YxSyncMapItem::kDeleted) != 0;
    result = item->processChangeCompletion(localCount, remoteCount, false);
    const bool deleted = (item->stateFlags() & YxSyncMapItem::kDeleted) != 0;
    if (result == yx::kOk) {
        if (!item->hasPendingChanges() && filedAsDeleted) {
            result = itemManager_->inMemoryReferencesRemoved(item, false);
            if (result == yx::kOk)
                result = itemManager_->itemModified(item);
        } else if (!item->hasPendingChanges()) {
            result = itemManager_->inMemoryReferencesRemoved(item, true);
        } else if (deleted && !filedAsDeleted) {
            result = itemManager_->itemRemoved(item);
        } else {
            result = itemManager_->itemModified(item);
        }
    }
    item->release();
    return result;
}

YxResult YxSyncMap::removePendingChange(int32_t syncId, uint16_t localCount, uint16_t remoteCount)
{
    return dropPendingEntries(syncId, false, localCount, remoteCount);
}

YxResult YxSyncMap::removePendingChanges(int32_t syncId) { return dropPendingEntries(syncId, true, 0, 0); }

YxResult YxSyncMap::dropPendingEntries(int32_t syncId, bool all, uint16_t localCount, uint16_t remoteCount)
{
    if (!pendingTracking_)
        return yx::kOk;
    YxSyncMapItem* item = nullptr;
    YxResult result = fetch(syncId, &item);
    if (result != yx::kOk)
        return result;
    const bool chained = item->hasPendingChanges();
    result = all ? item->removePendingChanges() : item->processChangeCompletion(localCount, remoteCount, true);
    if (chained && !item->hasPendingChanges()) {
        const YxResult released = itemManager_->inMemoryReferencesRemoved(item, false);
        if (result == yx::kOk)
            result = released;
    }
    item->release();
    return result;
}

YxResult YxSyncMap::reassociateItem(YxSyncItemIdentifier* oldNativeId, YxSyncItemIdentifier* newNativeId)
{
    if (!itemManager_ || !oldNativeId)
        return yx::kNotFound;
    YxSyncMapItem* item = nullptr;
    YxResult result = itemManager_->getItem(*oldNativeId, &item);
    if (result != yx::kOk)
        return result;
    for (YxSyncMapItem* entry = item; entry; entry = entry->nextPendingChange())
        entry->setNativeId(newNativeId);
    result = itemManager_->itemModified(item);
    item->release();
    return result;
}
