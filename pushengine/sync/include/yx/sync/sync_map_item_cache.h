// The item manager's two caches of sync map items: the explicit cache of items held
// elsewhere in memory, and the LRU cache of recently used ones. Each finds an entry by
// native identifier, sync id or record position, and knows where the item's record lies.
#pragma once

#include <cstdint>

#include "yx/base/containers.h"
#include "yx/base/result.h"

class YxOutputStream;
class YxSyncItemIdentifier;
class YxSyncMapItem;

class ItemCache {
public:
    // One reference to the item and to the identifier it is filed under.
    struct Entry {
        YxSyncMapItem* item;
        YxSyncItemIdentifier* nativeId;
        uint32_t position;
        uint32_t size;
        Entry* next;
        Entry* previous;
    };

    ItemCache();
    virtual ~ItemCache();
    ItemCache(const ItemCache&) = delete;
    ItemCache& operator=(const ItemCache&) = delete;

    // "Out of memory" leaves the cache as it was.
    virtual YxResult addItem(YxSyncMapItem* item, uint32_t position, uint32_t size);
    virtual void removeItem(YxSyncMapItem* item);
    virtual void clear();
    // "Dumping sync map cache, # items: N", then a line per entry.
    virtual YxResult dumpItems(YxOutputStream* writer, const char* lineEnd) const;

    Entry* findBySyncId(uint32_t syncId) const;
    Entry* findByNativeId(const YxSyncItemIdentifier& nativeId) const;
    Entry* findByPosition(uint32_t position) const;
    // Files the entry under a new position and size, or under the item's current identifier.
    YxResult moveEntry(Entry* entry, uint32_t position, uint32_t size);
    YxResult refileNativeId(Entry* entry);
    uint32_t count() const { return count_; }
    // Most recent first in the LRU; in order of addition in the explicit cache.
    Entry* first() const { return head_; }

protected:
    YxResult insertAtHead(YxSyncMapItem* item, uint32_t position, uint32_t size);
    void unlink(Entry* entry);
    void linkAtHead(Entry* entry);
    void drop(Entry* entry);

    Entry* head_ = nullptr;
    Entry* tail_ = nullptr;
    uint32_t count_ = 0;

private:
    YxHashTableBase byNativeId_;
    YxHashTableBase bySyncId_;
    YxHashTableBase byPosition_;
};

class ItemLRUCache : public ItemCache {
public:
    explicit ItemLRUCache(uint32_t capacity) : capacity_(capacity) {}
    // Items enter only through moveItemToHead.
    YxResult addItem(YxSyncMapItem*, uint32_t, uint32_t) override { return yx::kOk; }
    // Makes the item the most recent, evicting the least recent when a new one finds it full.
    YxResult moveItemToHead(YxSyncMapItem* item, uint32_t position, uint32_t size);
    uint32_t capacity() const { return capacity_; }
    bool isFull() const { return count_ >= capacity_; }
    Entry* mostRecent() const { return head_; }
    Entry* leastRecent() const { return tail_; }

private:
    uint32_t capacity_;
};
