#include "yx/stores/simple_db_field_cache.h"

#include "yx/base/hash.h"

namespace {

void* slotOf(int32_t value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(value))); }
int32_t valueOf(const void* slot)
{
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(slot)));
}

// The map key of a row, or false for a row id the 32-bit keys cannot hold.
bool rowKeyOf(int64_t rowId, int32_t& key)
{
    if (rowId < INT32_MIN || rowId > INT32_MAX)
        return false;
    key = static_cast<int32_t>(rowId);
    return true;
}

}  // namespace

YxSimpleDbDataStoreFieldCache::YxSimpleDbDataStoreFieldCache()
    : cachedFields_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction)
{}

YxResult YxSimpleDbDataStoreFieldCache::addCachedField(int32_t key)
{
    if (isCachedField(key))
        return yx::kOk;
    if (!cachedFields_.add(slotOf(key)))
        return yx::kOutOfMemory;
    // Rows cached so far lack the new field even where their records hold it, and an entry
    // without a cached field reads as a record without it.
    removeAllRecordData();
    return yx::kOk;
}

bool YxSimpleDbDataStoreFieldCache::isCachedField(int32_t key) const { return cachedFields_.contains(slotOf(key)); }

void YxSimpleDbDataStoreFieldCache::setLimit(int32_t limit)
{
    limit_ = limit < 0 ? kNoLimit : limit;
    if (limit_ == kNoLimit)
        recency_.initialize();
    applyLimit();
}

YxIntArrayMap YxSimpleDbDataStoreFieldCache::getRecordData(int64_t rowId, const YxIntArrayMap& templateMap,
                                                           YxIntArrayMap& missing)
{
    int32_t row = 0;
    if (!rowKeyOf(rowId, row))
        return YxIntArrayMap(YxObject());
    const YxIntArrayMap entry(get(row));
    if (entry.isNull())
        return entry;
    YxIntArrayMap found;
    if (found.isNull())
        return found;
    for (int32_t i = 0; i < templateMap.getCount(); ++i) {
        const int32_t key = templateMap.getKeyAt(i);
        if (!isCachedField(key)) {
            missing.put(key, YxObject());
            if (!missing.containsKey(key))
                return YxIntArrayMap(YxObject());
            continue;
        }
        const int32_t at = entry.indexOfKey(key);
        if (at == -1)
            continue;
        const YxObject value = entry.getAt(at);
        const YxObject copy = value.clone();
        found.put(key, copy);
        if ((copy.isNull() && !value.isNull()) || !found.containsKey(key))
            return YxIntArrayMap(YxObject());
    }
    // Short of memory the row keeps its place: the answer is whole all the same.
    updateLRU(row, false);
    return found;
}

bool YxSimpleDbDataStoreFieldCache::hasRecordData(int64_t rowId) const
{
    int32_t row = 0;
    return rowKeyOf(rowId, row) && containsKey(row);
}

YxObject YxSimpleDbDataStoreFieldCache::getFieldData(int64_t rowId, int32_t key) const
{
    int32_t row = 0;
    if (!rowKeyOf(rowId, row))
        return YxObject();
    return YxIntArrayMap(get(row)).get(key).clone();
}

YxResult YxSimpleDbDataStoreFieldCache::updateRecordData(int64_t rowId, const YxObject& record)
{
    int32_t row = 0;
    if (!rowKeyOf(rowId, row))
        return yx::kOk;
    // A row rewritten as no map is no longer kept, and its old fields must not answer for it.
    if (record.getType() != YX_TYPE_INT_ARRAY_MAP) {
        removeRecordData(row);
        return yx::kOk;
    }
    const YxIntArrayMap fields(record);
    YxIntArrayMap entry(get(row));
    const bool isNew = entry.isNull();
    if (isNew)
        entry = YxIntArrayMap();
    bool whole = !entry.isNull();
    for (int32_t i = cachedFields_.nextUsed(0); whole && i < cachedFields_.capacity();
         i = cachedFields_.nextUsed(i + 1)) {
        const int32_t key = valueOf(cachedFields_.slotAt(i).element);
        const YxObject value = fields.get(key);
        if (value.isNull()) {
            entry.remove(key);
            continue;
        }
        const YxObject copy = value.clone();
        entry.put(key, copy);
        whole = !copy.isNull() && entry.containsKey(key);
    }
    if (whole && isNew) {
        put(row, entry);
        whole = containsKey(row);
    }
    if (whole && yx::failed(updateLRU(row, isNew)))
        whole = false;
    if (!whole) {
        removeRecordData(row);
        return yx::kOutOfMemory;
    }
    applyLimit();
    return yx::kOk;
}

void YxSimpleDbDataStoreFieldCache::removeRecordData(int64_t rowId)
{
    int32_t row = 0;
    if (!rowKeyOf(rowId, row))
        return;
    remove(row);
    removeFromLRU(row);
}

void YxSimpleDbDataStoreFieldCache::removeAllRecordData()
{
    clear();
    recency_.initialize();
}

YxResult YxSimpleDbDataStoreFieldCache::updateLRU(int64_t rowId, bool isNew)
{
    int32_t row = 0;
    if (limit_ < 0 || !rowKeyOf(rowId, row))
        return yx::kOk;
    if (!isNew)
        removeFromLRU(row);
    return recency_.add(slotOf(row)) ? yx::kOk : yx::kOutOfMemory;
}

void YxSimpleDbDataStoreFieldCache::removeFromLRU(int64_t rowId)
{
    const int32_t at = getLRUPosition(rowId);
    if (at != -1)
        recency_.remove(at, nullptr);
}

int32_t YxSimpleDbDataStoreFieldCache::getLRUPosition(int64_t rowId) const
{
    int32_t row = 0;
    if (!rowKeyOf(rowId, row))
        return -1;
    return static_cast<int32_t>(recency_.getIndex(slotOf(row), YxSimpleComparatorFunction));
}

void YxSimpleDbDataStoreFieldCache::applyLimit()
{
    if (limit_ < 0)
        return;
    while (recency_.size() > limit_) {
        void* oldest = nullptr;
        recency_.remove(0, &oldest);
        remove(valueOf(oldest));
    }
}
