// Chosen fields of recently read or written records of an object database, so that list
// views read them without deserialising whole records. The map is from row id to the
// cached part of a record (itself a map of the chosen fields the record has).
//
// With a limit of 0 or more the cache keeps at most that many rows and a recency list of
// them, oldest first; each read or write makes a row the most recent and the oldest go
// first. With no limit (-1, the start) there is no recency list.
//
// Row ids outside 32 bits are never cached (the map's keys are 32-bit), so a read of one
// always goes to the database.
#pragma once

#include <cstdint>

#include "yx/base/containers.h"
#include "yx/base/maps.h"
#include "yx/base/object.h"
#include "yx/base/result.h"

class YxSimpleDbDataStoreFieldCache : public YxIntArrayMap {
public:
    static constexpr int32_t kNoLimit = -1;

    YxSimpleDbDataStoreFieldCache();
    YxSimpleDbDataStoreFieldCache(const YxSimpleDbDataStoreFieldCache&) = delete;
    YxSimpleDbDataStoreFieldCache& operator=(const YxSimpleDbDataStoreFieldCache&) = delete;

    // The fields worth keeping: registered by the database that owns the store. A new one
    // empties the cache, whose rows so far lack it.
    YxResult addCachedField(int32_t key);
    bool isCachedField(int32_t key) const;
    int32_t getCachedFieldCount() const { return cachedFields_.count(); }

    // Sets the limit and drops the oldest rows beyond it; a negative limit is no limit
    // and forgets the recency list.
    void setLimit(int32_t limit);
    int32_t getLimit() const { return limit_; }

    // The template's keys present in the row's entry (clones), or null when the row is not
    // cached. Template keys that are not cached fields go into missing (null values): the
    // caller reads those from the database. Cached fields absent from the entry are fields
    // the record lacks. The row becomes the most recent.
    YxIntArrayMap getRecordData(int64_t rowId, const YxIntArrayMap& templateMap, YxIntArrayMap& missing);
    // Whether the row has an entry.
    bool hasRecordData(int64_t rowId) const;
    // A clone of one cached value, or null.
    YxObject getFieldData(int64_t rowId, int32_t key) const;
    // The row's entry takes the record's value of each cached field (losing the ones the
    // record lacks); the row becomes the most recent and the limit applies. Only maps are
    // cached: any other record drops the row's entry. "Out of memory" drops the row's
    // entry rather than keep a part that looks whole.
    YxResult updateRecordData(int64_t rowId, const YxObject& record);
    // Drops the row's entry and its place in the recency list.
    void removeRecordData(int64_t rowId);
    // Empties the cache (entries and recency list); the cached fields and limit stay.
    void removeAllRecordData();

    // Moves the row to the most recent end (a new row is only appended); nothing without a
    // limit.
    YxResult updateLRU(int64_t rowId, bool isNew);
    void removeFromLRU(int64_t rowId);
    // The row's place in the recency list, 0 the oldest; -1 when absent.
    int32_t getLRUPosition(int64_t rowId) const;
    // Drops the oldest rows until no more than the limit remain.
    void applyLimit();

private:
    YxHashSetBase cachedFields_;
    int32_t limit_ = kNoLimit;
    YxDynamicArrayBase recency_;  // row ids in the slots' bits, oldest first
};
