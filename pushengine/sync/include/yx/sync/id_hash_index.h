// The on-disk hash indexes that lead from an item's sync id or native identifier to the
// position of its record in the sync map file: open addressing with linear probing over
// little-endian 32-bit slots, a small memory cache of recent slots in front, and a marker
// file beside the index whose presence says the index may be half written.
#pragma once

#include <cstdint>

#include "yx/base/file_results.h"
#include "yx/base/result.h"
#include "yx/base/string.h"

class YxAbstractFile;
class YxSyncItemIdentifier;

namespace yx {
// Advice to the caller: feed every record to a fresh rebuild.
inline constexpr YxResult kIndexRebuildRequired = 0xC0070003;
}  // namespace yx

// Implemented by the owner of the records: tells whether the record at a position carries
// the key the context describes. Hashes collide, so every candidate is put to it.
class YxItemDataComparator {
public:
    virtual YxResult compareItem(const void* context, uint32_t position, bool* match) = 0;

protected:
    ~YxItemDataComparator() = default;
};

class YxGenericIdHashIndex {
public:
    YxGenericIdHashIndex(const YxString& indexPath, const YxString& markerPath, bool extraCreateFlag,
                         uint32_t minimumSlots, uint16_t ringSize, uint32_t deletedSlotFactor);
    ~YxGenericIdHashIndex();
    YxGenericIdHashIndex(const YxGenericIdHashIndex&) = delete;
    YxGenericIdHashIndex& operator=(const YxGenericIdHashIndex&) = delete;

    // 0 when the index on storage can be used, "Index rebuild required" when not.
    YxResult initialize();
    YxResult getItemDataPosition(uint32_t hash, YxItemDataComparator* comparator, const void* context,
                                 uint32_t* position);

    YxResult prepareForSimpleUpdate();
    // Inside a batch an in-place addition; between prepareForIndexRebuild and
    // finalizeIndexRebuild one item of the rebuild (`last` is then ignored).
    YxResult addItem(uint32_t hash, uint32_t position, bool last);
    YxResult removeItem(uint32_t hash, uint32_t position, bool last);
    YxResult updateItem(uint32_t oldHash, uint32_t oldPosition, uint32_t newHash, uint32_t newPosition, bool last);
    YxResult cancelSimpleUpdate();

    YxResult prepareForIndexRebuild(uint32_t itemCount);
    // With keepMarker the new index stays marked as half written until
    // removeModificationMarker: a compaction writes the indexes of a map file that replaces
    // the old one only afterwards, and a start between the two must rebuild them.
    YxResult finalizeIndexRebuild(bool keepMarker = false);
    void removeModificationMarker();
    void clearAllData();

    uint32_t occupiedSlots() const { return occupied_; }
    uint32_t totalSlots() const { return total_; }
    uint32_t deletedSlots() const { return deleted_; }

private:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr uint32_t kEmptyBit = 0x80000000u;
    static constexpr uint32_t kDeletedSlot = 0xFFFFFFFFu;

    static bool isEmpty(uint32_t slot) { return (slot & kEmptyBit) == 0; }
    static bool isDeleted(uint32_t slot) { return slot == kDeletedSlot; }
    static uint32_t encode(uint32_t position) { return position | kEmptyBit; }
    static uint32_t decode(uint32_t slot) { return slot & ~kEmptyBit; }

    bool rebuilding() const { return rebuild_ != nullptr; }
    YxResult discardFiles();
    YxResult loadCounts();

    // The memory cache.
    uint32_t cacheSlots() const { return 2u * ringSize_; }
    bool findInCache(uint32_t hash, uint32_t position, uint32_t* slot) const;
    void addToCache(uint32_t hash, uint32_t position);
    void removeFromCache(uint32_t hash, uint32_t position);
    void freeCacheSlot(uint32_t slot);
    void clearCacheIfDegenerated();
    void clearCache();
    YxResult lookInCache(uint32_t hash, YxItemDataComparator* comparator, const void* context, uint32_t* position,
                         bool* found);

    // The file, open for reading (and writing when asked): the probe from a hash's home slot.
    enum class Probe { kMatch, kFreeSlot, kPosition };
    YxResult probeFile(uint32_t hash, Probe goal, YxItemDataComparator* comparator, const void* context,
                       uint32_t wanted, uint32_t* slotIndex, uint32_t* slotValue);
    YxResult writeSlot(uint32_t slotIndex, uint32_t value);
    YxResult addToFile(uint32_t hash, uint32_t position);
    YxResult removeFromFile(uint32_t hash, uint32_t position);
    YxResult openForUpdate(const char* failureMessage);
    YxResult endBatchStep(YxResult result, bool last);
    YxResult deletedBoundAdvice(YxResult result) const;
    YxResult lastFailure() const;
    YxResult createMarker();

    YxAbstractFile* index_;
    YxAbstractFile* marker_;
    bool simpleUpdateOpen_ = false;
    uint32_t minimumSlots_;
    uint32_t deletedSlotFactor_;
    uint16_t ringSize_;
    uint16_t cacheOccupied_ = 0;
    uint16_t cacheDeleted_ = 0;
    uint16_t ringCursor_ = 0;
    uint16_t* ring_;
    uint32_t* cache_;
    uint16_t* backPointers_;
    uint32_t* rebuild_ = nullptr;
    uint32_t announced_ = 0xFFFFFFFFu;
    uint32_t occupied_ = 0;
    uint32_t total_ = 0;
    uint32_t deleted_ = 0;
    uint32_t createFlags_;
};

uint32_t YxSyncIdHash(uint32_t syncId);
uint32_t YxNativeIdHash(const YxSyncItemIdentifier& id);

// An index by one kind of key: the generic index with the key turned into its hash.
template <typename Key, uint32_t (*HashOf)(Key)>
class YxKeyedIdHashIndex {
public:
    YxKeyedIdHashIndex(const YxString& indexPath, const YxString& markerPath, bool extraCreateFlag,
                       uint32_t minimumSlots, uint16_t ringSize, uint32_t deletedSlotFactor)
        : index_(indexPath, markerPath, extraCreateFlag, minimumSlots, ringSize, deletedSlotFactor)
    {}
    static uint32_t hashOf(Key key) { return HashOf(key); }
    YxGenericIdHashIndex& generic() { return index_; }

    YxResult initialize() { return index_.initialize(); }
    YxResult getItemDataPosition(Key key, YxItemDataComparator* comparator, const void* context, uint32_t* position)
    {
        return index_.getItemDataPosition(HashOf(key), comparator, context, position);
    }
    YxResult prepareForSimpleUpdate() { return index_.prepareForSimpleUpdate(); }
    YxResult addItem(Key key, uint32_t position, bool last) { return index_.addItem(HashOf(key), position, last); }
    YxResult removeItem(Key key, uint32_t position, bool last)
    {
        return index_.removeItem(HashOf(key), position, last);
    }
    YxResult updateItem(Key oldKey, uint32_t oldPosition, Key newKey, uint32_t newPosition, bool last)
    {
        return index_.updateItem(HashOf(oldKey), oldPosition, HashOf(newKey), newPosition, last);
    }
    YxResult cancelSimpleUpdate() { return index_.cancelSimpleUpdate(); }
    YxResult prepareForIndexRebuild(uint32_t itemCount) { return index_.prepareForIndexRebuild(itemCount); }
    YxResult finalizeIndexRebuild(bool keepMarker = false) { return index_.finalizeIndexRebuild(keepMarker); }
    void removeModificationMarker() { index_.removeModificationMarker(); }
    void clearAllData() { index_.clearAllData(); }

private:
    YxGenericIdHashIndex index_;
};

// The index by sync id.
class YxSyncIdHashIndex : public YxKeyedIdHashIndex<uint32_t, YxSyncIdHash> {
public:
    using YxKeyedIdHashIndex::YxKeyedIdHashIndex;
};

// The index by native identifier.
class YxNativeIdHashIndex : public YxKeyedIdHashIndex<const YxSyncItemIdentifier&, YxNativeIdHash> {
public:
    using YxKeyedIdHashIndex::YxKeyedIdHashIndex;
};
