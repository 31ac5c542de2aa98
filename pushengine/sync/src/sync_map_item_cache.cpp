#include "yx/sync/sync_map_item_cache.h"

#include <cstdio>

#include "yx/base/allocator.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/hash.h"
#include "yx/base/streams.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map_item.h"

namespace {

uint32_t identifierHash(const void* key) { return static_cast<const YxSyncItemIdentifier*>(key)->getHashCode(); }

int identifierCompare(const void* a, const void* b)
{
    return static_cast<const YxSyncItemIdentifier*>(a)->equals(static_cast<const YxSyncItemIdentifier*>(b)) ? 0 : 1;
}

void* numberKey(uint32_t n) { return reinterpret_cast<void*>(static_cast<uintptr_t>(n)); }

YxResult writeText(YxOutputStream* writer, const char* text)
{
    uint32_t length = 0;
    while (text[length])
        ++length;
    return writer->write(reinterpret_cast<const unsigned char*>(text), length);
}

}  // namespace

ItemCache::ItemCache()
    : byNativeId_(identifierHash, identifierCompare),
      bySyncId_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction),
      byPosition_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction)
{}

ItemCache::~ItemCache() { clear(); }

ItemCache::Entry* ItemCache::findBySyncId(uint32_t syncId) const
{
    void* entry = nullptr;
    return bySyncId_.get(numberKey(syncId), &entry) ? static_cast<Entry*>(entry) : nullptr;
}

ItemCache::Entry* ItemCache::findByNativeId(const YxSyncItemIdentifier& nativeId) const
{
    void* entry = nullptr;
    return byNativeId_.get(&nativeId, &entry) ? static_cast<Entry*>(entry) : nullptr;
}

ItemCache::Entry* ItemCache::findByPosition(uint32_t position) const
{
    void* entry = nullptr;
    return byPosition_.get(numberKey(position), &entry) ? static_cast<Entry*>(entry) : nullptr;
}

YxResult ItemCache::addItem(YxSyncMapItem* item, uint32_t position, uint32_t size)
{
    if (findBySyncId(static_cast<uint32_t>(item->syncId())))
        return yx::kOk;
    return insertAtHead(item, position, size);
}

YxResult ItemCache::insertAtHead(YxSyncMapItem* item, uint32_t position, uint32_t size)
{
    auto* entry = static_cast<Entry*>(yx_allocate(sizeof(Entry)));
    if (!entry)
        return yx::kOutOfMemory;
    *entry = Entry{item, item->nativeId(), position, size, nullptr, nullptr};
    const bool filed = bySyncId_.put(numberKey(static_cast<uint32_t>(item->syncId())), entry) &&
                       byPosition_.put(numberKey(position), entry) &&
                       (!entry->nativeId || byNativeId_.put(entry->nativeId, entry));
    if (!filed) {
        bySyncId_.remove(numberKey(static_cast<uint32_t>(item->syncId())));
        byPosition_.remove(numberKey(position));
        if (entry->nativeId)
            byNativeId_.remove(entry->nativeId);
        yx_free(entry);
        return yx::kOutOfMemory;
    }
    item->addRef();
    if (entry->nativeId)
        entry->nativeId->addRef();
    linkAtHead(entry);
    ++count_;
    return yx::kOk;
}

void ItemCache::linkAtHead(Entry* entry)
{
    entry->previous = nullptr;
    entry->next = head_;
    if (head_)
        head_->previous = entry;
    head_ = entry;
    if (!tail_)
        tail_ = entry;
}

void ItemCache::unlink(Entry* entry)
{
    (entry->previous ? entry->previous->next : head_) = entry->next;
    (entry->next ? entry->next->previous : tail_) = entry->previous;
    entry->next = entry->previous = nullptr;
}

void ItemCache::drop(Entry* entry)
{
    unlink(entry);
    bySyncId_.remove(numberKey(static_cast<uint32_t>(entry->item->syncId())));
    if (findByPosition(entry->position) == entry)
        byPosition_.remove(numberKey(entry->position));
    if (entry->nativeId) {
        if (findByNativeId(*entry->nativeId) == entry)
            byNativeId_.remove(entry->nativeId);
        entry->nativeId->release();
    }
    entry->item->release();
    yx_free(entry);
    --count_;
}

void ItemCache::removeItem(YxSyncMapItem* item)
{
    Entry* entry = findBySyncId(static_cast<uint32_t>(item->syncId()));
    if (entry)
        drop(entry);
}

void ItemCache::clear()
{
    while (head_)
        drop(head_);
}

YxResult ItemCache::moveEntry(Entry* entry, uint32_t position, uint32_t size)
{
    if (entry->position != position) {
        if (!byPosition_.put(numberKey(position), entry))
            return yx::kOutOfMemory;
        if (findByPosition(entry->position) == entry)
            byPosition_.remove(numberKey(entry->position));
        entry->position = position;
    }
    entry->size = size;
    return yx::kOk;
}

YxResult ItemCache::refileNativeId(Entry* entry)
{
    YxSyncItemIdentifier* old = entry->nativeId;
    YxSyncItemIdentifier* now = entry->item->nativeId();
    if (old && findByNativeId(*old) == entry)
        byNativeId_.remove(old);
    if (now && !byNativeId_.put(now, entry)) {
        if (old)
            byNativeId_.put(old, entry);
        return yx::kOutOfMemory;
    }
    if (now)
        now->addRef();
    if (old)
        old->release();
    entry->nativeId = now;
    return yx::kOk;
}

YxResult ItemCache::dumpItems(YxOutputStream* writer, const char* lineEnd) const
{
    char line[96];
    std::snprintf(line, sizeof line, "Dumping sync map cache, # items: %u", count_);
    YxResult result = writeText(writer, line);
    if (result == yx::kOk)
        result = writeText(writer, lineEnd);
    for (const Entry* entry = head_; entry && result == yx::kOk; entry = entry->next) {
        std::snprintf(line, sizeof line, "pos: %u, sync id: %d, native id: ", entry->position, entry->item->syncId());
        result = writeText(writer, line);
        if (result == yx::kOk && entry->nativeId)
            result = entry->nativeId->serialize(writer);
        else if (result == yx::kOk)
            result = writeText(writer, "NULL");
        if (result == yx::kOk)
            result = writeText(writer, lineEnd);
    }
    return result;
}

YxResult ItemLRUCache::moveItemToHead(YxSyncMapItem* item, uint32_t position, uint32_t size)
{
    if (Entry* entry = findBySyncId(static_cast<uint32_t>(item->syncId()))) {
        unlink(entry);
        linkAtHead(entry);
        return moveEntry(entry, position, size);
    }
    if (capacity_ == 0)
        return yx::kOk;
    if (isFull())
        drop(tail_);
    return insertAtHead(item, position, size);
}
