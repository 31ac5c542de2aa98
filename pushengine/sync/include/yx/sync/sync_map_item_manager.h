// The persistent store behind one sync map: every item in a map file of variable-length
// records, found through the two hash indexes, recent ones in an LRU cache and those held
// elsewhere in an explicit cache. Incremental mode journals each change as a few byte-range
// writes and compacts the file above the wasted-space threshold; full-rewrite mode, for maps
// that fit in the LRU, keeps every item in memory and rewrites the file whole through a twin.
#pragma once

#include <cstdint>

#include "yx/base/string.h"
#include "yx/sync/id_hash_index.h"
#include "yx/sync/replaced_file.h"
#include "yx/sync/sync_map_item_cache.h"

class YxAbstractFile;
class YxBinaryFileJournalizer;
class YxInputStream;
class YxSyncMapAdditionalDataManager;
class YxSyncMapItem;
class YxSyncMapItemIterator;
class YxSyncServiceInfo;
struct YxSyncMapRecord;

class YxSyncMapItemManager : public YxItemDataComparator {
public:
    YxSyncMapItemManager(const YxString& pathPrefix, YxBinaryFileJournalizer* journalizer, uint32_t journalId,
                         YxSyncMapAdditionalDataManager* additionalData, YxSyncServiceInfo* serviceInfo,
                         uint32_t wastedThresholdPercent, uint32_t lruCapacity, bool fullRewrite, bool extraCreateFlag);
    virtual ~YxSyncMapItemManager();
    YxSyncMapItemManager(const YxSyncMapItemManager&) = delete;
    YxSyncMapItemManager& operator=(const YxSyncMapItemManager&) = delete;

    YxResult initialize();
    YxResult itemAdded(YxSyncMapItem* item);
    YxResult itemModified(YxSyncMapItem* item);
    YxResult itemRemoved(YxSyncMapItem* item);
    // The item with one reference for the caller; "Not found" when the map holds none.
    YxResult getItem(uint32_t syncId, YxSyncMapItem** item, uint32_t* recordSize = nullptr,
                     uint32_t* position = nullptr);
    YxResult getItem(const YxSyncItemIdentifier& nativeId, YxSyncMapItem** item, uint32_t* recordSize = nullptr,
                     uint32_t* position = nullptr);
    // What the file holds for an item the map knows: its native identifier as filed (with one
    // reference for the caller, null for none), its record's size and position.
    YxResult getItemData(YxSyncMapItem* item, YxSyncItemIdentifier** nativeId, uint32_t* recordSize,
                         uint32_t* position);
    YxResult inMemoryReferencesEstablished(YxSyncMapItem* item);
    YxResult inMemoryReferencesRemoved(YxSyncMapItem* item, bool persist);
    YxResult clearData(bool recreate);
    YxResult dumpCaches(YxOutputStream* writer, const char* lineEnd) const;
    // A new walk over every item, which the caller releases; null when memory runs out.
    YxSyncMapItemIterator* iterateItems();
    // Called by a walk as it goes: the last one to go lets a deferred compaction run.
    YxResult iteratorReleased();
    YxResult compareItem(const void* context, uint32_t position, bool* match) override;

    bool inFullRewriteMode() const { return fullRewriteMode_; }
    uint32_t recordCount() const { return recordCount_; }
    uint32_t fileSize() const { return fileSize_; }
    uint32_t wastedBytes() const { return wastedBytes_; }
    uint32_t openIterators() const { return openIterators_; }

private:
    friend class YxSyncMapItemIterator;

    struct Located {
        ItemCache::Entry* entry = nullptr;
        uint32_t position = 0;
        uint32_t size = 0;
    };

    YxResult finishInterruptedReplacement(YxAbstractFile* replacement);
    static YxResult verifyMapFile(void* context, YxAbstractFile* file);
    YxResult leaveFullRewrites();
    YxResult loadMap();
    YxResult readRecords(bool rebuildSync, bool rebuildNative);
    YxResult itemFromRecord(const YxSyncMapRecord& record, YxSyncMapItem** item);
    YxResult createEmptyMap();
    YxResult serializeItem(YxSyncMapItem* item, bool padded, uint32_t recordSize,
                           class YxDynamicBufferOutputStream* out, uint32_t* size);
    YxResult journalHeader(uint32_t at);
    YxResult journalBytes(uint32_t at, const unsigned char* bytes, uint32_t length);
    YxResult commitWithIndexes(bool syncBatch, bool nativeBatch);
    // A record leaving the map, its status byte journaled but not yet committed.
    struct Dropping {
        YxSyncMapItem* item = nullptr;
        uint32_t position = 0;
        uint32_t size = 0;
    };

    YxResult locate(YxSyncMapItem* item, Located* found);
    YxResult storeItem(YxSyncMapItem* item, Dropping* drop);
    YxResult dropRecord(uint32_t syncId);
    YxResult journalDrop(uint32_t syncId, Dropping* drop);
    void undoDrop(Dropping* drop);
    void finishDrop(Dropping* drop, bool syncLast, bool nativeLast, YxResult* failure);
    YxResult fullRewrite(bool eraseOldState);
    bool compactionNeeded() const;
    YxResult compact();
    static YxResult noteMove(YxDynamicArrayBase* moves, ItemCache* cache, ItemCache::Entry* entry, uint32_t position);
    static YxResult applyMoves(const YxDynamicArrayBase& moves);
    YxResult refeedIndexes();
    YxResult afterChange();
    YxResult refuseUntilRestart() const;
    YxResult addRecord(YxSyncMapItem* item);
    YxResult removeRecord(YxSyncMapItem* item);
    YxResult replayAtOnce(YxResult failure);
    void noteIndexAdvice(YxResult result, bool* refeed, YxResult* failure);
    YxResult openMapFile();
    void emptyCaches();
    YxResult cacheMiss();
    static YxResult handOut(ItemCache::Entry* entry, YxSyncMapItem** item, uint32_t* recordSize, uint32_t* position);
    ItemCache::Entry* cached(uint32_t syncId) const;
    ItemCache::Entry* cached(const YxSyncItemIdentifier& nativeId) const;
    YxResult readRecordAt(uint32_t position, YxSyncMapRecord* record);

    ItemCache explicitCache_;
    ItemLRUCache lru_;
    uint32_t openIterators_ = 0;
    // Counts the changes made to the map, so a walk knows when its read-ahead may be stale.
    uint32_t generation_ = 0;
    YxAbstractFile* map_;
    YxAbstractFile* compaction_;
    YxAbstractFile* rewrite_;
    YxSyncIdHashIndex syncIndex_;
    YxNativeIdHashIndex nativeIndex_;
    YxBinaryFileJournalizer* journalizer_;
    uint32_t journalId_;
    YxSyncMapAdditionalDataManager* additionalData_;
    YxSyncServiceInfo* serviceInfo_;
    uint32_t wastedThreshold_;
    uint32_t recordCount_ = 0;
    uint32_t fileSize_ = 0;
    uint32_t wastedBytes_ = 0;
    bool fullRewriteOption_;
    bool fullRewriteMode_;
    bool wholeRewriteAllowed_ = true;
    bool refeedSync_ = false;
    bool refeedNative_ = false;
    bool outOfStep_ = false;  // what the caches say is not what the map on storage holds
    uint32_t createFlags_;
    YxSyncMapRecord* scratch_;  // one record's bytes, reused
    YxReplacedFile mapFiles_;   // the map file and its full rewrite's twin
    bool imageStale_ = false;   // the last full rewrite failed: memory is ahead of the files
};
