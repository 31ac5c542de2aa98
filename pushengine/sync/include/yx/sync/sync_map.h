// The persistent relation, for one content handler, between the sync ids that travel in sync
// items and the data store's native identifiers, with each item's parent, counters, latest
// change key and state. It hands out new sync ids, keeps the data store change count the
// server last announced, notes which items a processing pass touched and, in the server
// role, keeps each item's chain of changes until the peer acknowledges them. The items live
// in the item manager; the ids and tombstones in the additional data file.
#pragma once

#include <cstdint>

#include "yx/base/containers.h"
#include "yx/base/result.h"
#include "yx/base/string.h"

class YxBinaryFileJournalizer;
class YxOutputStream;
class YxSyncDataStore;
class YxSyncFolderIdentifier;
class YxSyncItemChangeKey;
class YxSyncItemIdentifier;
class YxSyncMapAdditionalDataManager;
class YxSyncMapItem;
class YxSyncMapItemIterator;
class YxSyncMapItemManager;
class YxSyncServiceInfo;

enum YxSyncHandlerType : uint8_t {
    kYxSyncClientHandler = 0,
    kYxSyncServerHandler = 1,
};

class YxSyncMap {
public:
    // The id spaces of the two roles; 0 to 256 name the predefined folders.
    static constexpr uint32_t kClientFirstId = 0x80000000u;
    static constexpr uint32_t kClientLastId = 0xFFFFFFFFu;
    static constexpr uint32_t kServerFirstId = 0x1001u;
    static constexpr uint32_t kServerLastId = 0x7FFFFFFFu;
    static constexpr uint32_t kDeletedIdCapacity = 256;
    static constexpr uint32_t kWastedThresholdPercent = 20;

    // Neither the service information nor the data store is owned; the data store may be null
    // for a content type without special folders.
    YxSyncMap(YxSyncHandlerType handlerType, YxSyncServiceInfo* serviceInfo, YxSyncDataStore* dataStore,
              bool pendingChangeTracking, bool processingPassTracking);
    virtual ~YxSyncMap();
    YxSyncMap(const YxSyncMap&) = delete;
    YxSyncMap& operator=(const YxSyncMap&) = delete;

    YxResult initialize(const YxString& pathPrefix, bool fullRewrite, uint32_t cacheSize, bool extraCreateFlag);
    // Erases every mapping, the ids handed out and the tombstones; persist leaves fresh files.
    virtual YxResult resetAll(bool persist);

    // ---- lookups ----
    bool hasItem(int32_t syncId);
    bool isMapped(YxSyncItemIdentifier* nativeId);
    // With one reference for the caller, or null.
    YxSyncMapItem* getItem(int32_t syncId);
    YxSyncMapItem* getItem(YxSyncItemIdentifier* nativeId);
    YxResult getNativeIdFromSyncId(int32_t syncId, YxSyncItemIdentifier** nativeId);
    YxResult getNativeFolderIdFromSyncFolderId(int32_t syncFolderId, YxSyncFolderIdentifier** folder);
    YxResult getSyncFolderIdFromNativeFolderId(YxSyncFolderIdentifier* folder, int32_t* syncFolderId);
    YxResult getSyncIdFromNativeId(YxSyncItemIdentifier* nativeId, int32_t* syncId);
    // The native folder of the item's parent with one reference for the caller; null when the
    // item or its folder is not known.
    virtual YxSyncFolderIdentifier* getContainingFolder(YxSyncItemIdentifier* nativeId);
    // A new walk over every item, which the caller releases; null when memory runs out.
    YxSyncMapItemIterator* getMapIterator();
    YxResult getNextSyncId(int32_t* syncId);
    uint32_t getDataStoreChangeCount() const;
    YxResult setDataStoreChangeCount(uint32_t count);
    YxResult dumpContents();
    YxResult dumpCaches(YxOutputStream* writer, const char* linePrefix) const;

    // ---- changes made on the device ----
    YxResult itemAdded(int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId, YxSyncItemChangeKey* changeKey,
                       uint16_t dataType);
    YxResult itemChanged(int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId, YxSyncItemChangeKey* changeKey,
                         bool force, bool noCount);
    YxResult itemDeleted(int32_t syncId);
    YxResult itemPruned(int32_t syncId, bool silent);

    // ---- changes received from the peer, with its change count ----
    YxResult itemRemotelyAdded(int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId,
                               YxSyncItemChangeKey* changeKey, uint16_t dataType, uint16_t remoteCount, bool queued);
    YxResult itemRemotelyChanged(int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId,
                                 YxSyncItemChangeKey* changeKey, uint16_t remoteCount);
    YxResult itemRemotelyDeleted(int32_t syncId, uint16_t remoteCount);
    YxResult itemRemotelyPruned(int32_t syncId, uint16_t remoteCount);

    // ---- pending changes and identities ----
    YxResult pendingChangeComplete(int32_t syncId, uint16_t localCount, uint16_t remoteCount);
    YxResult removePendingChange(int32_t syncId, uint16_t localCount, uint16_t remoteCount);
    YxResult removePendingChanges(int32_t syncId);
    YxResult reassociateItem(YxSyncItemIdentifier* oldNativeId, YxSyncItemIdentifier* newNativeId);
    YxResult dissociateItem(YxSyncItemIdentifier* nativeId) { return reassociateItem(nativeId, nullptr); }

    // ---- processing passes ----
    void beginProcessingPass();
    uint32_t getLastProcessingId(const YxSyncMapItem* item) const;
    bool shouldIgnoreLocalUpdateForItem(int32_t syncId) const;
    uint32_t currentProcessingPass() const { return pass_; }
    // Whether an item of the current pass could not be recorded (short of memory), so that
    // what the pass did not touch is not known.
    bool processingRecordFailed() const { return passTracking_ && failedPass_ == pass_ && pass_ != 0; }

private:
    class ItemSnapshot;

    static bool idInUse(void* map, uint32_t syncId);
    void recordProcessing(int32_t syncId);
    // The item with one reference for the caller; "Not found" before initialize.
    YxResult fetch(int32_t syncId, YxSyncMapItem** item);
    YxResult emptyChangeKey(uint16_t dataType, YxSyncItemChangeKey** key);
    YxResult _itemAdded(bool local, int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId,
                        YxSyncItemChangeKey* changeKey, uint16_t dataType, uint16_t remoteCount, bool queued);
    YxResult _itemChanged(bool local, int32_t parent, int32_t syncId, YxSyncItemIdentifier* nativeId,
                          YxSyncItemChangeKey* changeKey, bool force, bool noCount, uint16_t remoteCount);
    YxResult _itemDeleted(bool local, int32_t syncId, uint16_t remoteCount);
    YxResult _itemPruned(bool local, int32_t syncId, uint16_t remoteCount, bool silent);
    YxResult removal(bool local, int32_t syncId, uint16_t remoteCount, bool prune, bool silent);
    // Stores the item changed in place or with a new chain entry; a failure puts it back.
    YxResult persistChange(YxSyncMapItem* item, const ItemSnapshot& before, bool appended);
    // Drops acknowledged entries (all of them, or up to the counts) without applying them.
    YxResult dropPendingEntries(int32_t syncId, bool all, uint16_t localCount, uint16_t remoteCount);
    void undoChange(YxSyncMapItem* item, const ItemSnapshot& before, bool heldForChain);
    void storePruneAgain(YxSyncMapItem* item);

    YxSyncHandlerType handlerType_;
    YxSyncServiceInfo* serviceInfo_;
    YxSyncDataStore* dataStore_;
    bool pendingTracking_;
    bool passTracking_;
    uint32_t pass_ = 0;
    YxHashTableBase processing_;
    uint32_t failedPass_ = 0;
    YxSyncMapItemManager* itemManager_ = nullptr;
    YxBinaryFileJournalizer* journal_ = nullptr;
    YxSyncMapAdditionalDataManager* additionalData_ = nullptr;
};
