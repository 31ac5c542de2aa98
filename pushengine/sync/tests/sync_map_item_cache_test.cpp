// The item manager's caches: entries found by each of their three keys, the LRU's order and
// eviction, entries moved and re-filed, the dump's lines, and allocation failures that leave
// a cache as it was.
#include <gtest/gtest.h>

#include <string>

#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_cache.h"
#include "yx/testing/failing_allocator.h"

namespace {

class TextId : public YxSyncItemIdentifier {
public:
    explicit TextId(std::string t) : text(std::move(t)) {}
    uint32_t getHashCode() const override { return static_cast<uint32_t>(text.size()); }  // colliding on purpose
    bool equals(const YxSyncItemIdentifier* other) const override
    {
        return other && static_cast<const TextId*>(other)->text == text;
    }
    uint16_t getDataType() const override { return 101; }
    YxResult serialize(YxOutputStream* out) const override
    {
        return out->write(reinterpret_cast<const unsigned char*>(text.data()), static_cast<uint32_t>(text.size()));
    }
    YxResult deserialize(YxInputStream*) override { return yx::kOk; }
    std::string text;
};

// An item with one reference for the test; the cache takes its own.
struct Made {
    explicit Made(uint32_t syncId, const char* native = nullptr)
    {
        TextId* id = native ? new TextId(native) : nullptr;
        item = new YxSyncMapItem(0, static_cast<int32_t>(syncId), id, nullptr, 3);
        if (id)
            id->release();
    }
    ~Made() { item->release(); }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    YxSyncMapItem* item;
};

std::string dump(const ItemCache& cache)
{
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(cache.dumpItems(&out, "\n"), yx::kOk);
    return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getLength());
}

TEST(SyncMapItemCache, EntriesAreFoundByEachKey)
{
    ItemCache cache;
    Made a(0x80000001u, "abc"), b(0x80000002u, "xyz"), c(0x80000003u);
    ASSERT_EQ(cache.addItem(a.item, 13, 63), yx::kOk);
    ASSERT_EQ(cache.addItem(b.item, 76, 63), yx::kOk);
    ASSERT_EQ(cache.addItem(c.item, 139, 63), yx::kOk);
    ASSERT_EQ(cache.addItem(a.item, 999, 1), yx::kOk);  // already there: nothing changes
    EXPECT_EQ(cache.count(), 3u);
    const TextId xyz("xyz"), abc("abc"), none("zzz");
    EXPECT_EQ(cache.findByNativeId(xyz)->item, b.item);  // same hash as "abc", told apart by equals
    EXPECT_EQ(cache.findByNativeId(abc)->position, 13u);
    EXPECT_EQ(cache.findByNativeId(none), nullptr);
    EXPECT_EQ(cache.findBySyncId(0x80000003u)->item, c.item);
    EXPECT_EQ(cache.findByPosition(76)->item, b.item);
    EXPECT_EQ(cache.findByPosition(999), nullptr);
    EXPECT_EQ(dump(cache),
              "Dumping sync map cache, # items: 3\n"
              "pos: 139, sync id: -2147483645, native id: NULL\n"
              "pos: 76, sync id: -2147483646, native id: xyz\n"
              "pos: 13, sync id: -2147483647, native id: abc\n");

    // Moved to a new record, re-filed under a new identifier, removed.
    ASSERT_EQ(cache.moveEntry(cache.findBySyncId(0x80000001u), 500, 80), yx::kOk);
    EXPECT_EQ(cache.findByPosition(13), nullptr);
    EXPECT_EQ(cache.findByPosition(500)->size, 80u);
    TextId* renamed = new TextId("renamed");
    a.item->setNativeId(renamed);
    renamed->release();
    ASSERT_EQ(cache.refileNativeId(cache.findBySyncId(0x80000001u)), yx::kOk);
    EXPECT_EQ(cache.findByNativeId(abc), nullptr);
    EXPECT_EQ(cache.findByNativeId(TextId("renamed"))->item, a.item);
    cache.removeItem(b.item);
    EXPECT_EQ(cache.findByNativeId(xyz), nullptr);
    EXPECT_EQ(cache.findByPosition(76), nullptr);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(b.item->getRefCount(), 1);  // the cache's reference went with it
}

TEST(SyncMapItemCache, TheLruKeepsTheMostRecentWithinItsCapacity)
{
    ItemLRUCache lru(3);
    Made items[] = {Made(1, "a"), Made(2, "bb"), Made(3, "ccc"), Made(4, "dddd")};
    EXPECT_EQ(lru.addItem(items[0].item, 13, 40), yx::kOk);
    EXPECT_EQ(lru.count(), 0u);  // entries come only through moveItemToHead
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_EQ(lru.moveItemToHead(items[i].item, 13 + 40 * i, 40), yx::kOk);
    EXPECT_TRUE(lru.isFull());
    ASSERT_EQ(lru.moveItemToHead(items[0].item, 13, 40), yx::kOk);  // 1 is now the most recent
    EXPECT_EQ(lru.mostRecent()->item, items[0].item);
    EXPECT_EQ(lru.leastRecent()->item, items[1].item);
    ASSERT_EQ(lru.moveItemToHead(items[3].item, 133, 40), yx::kOk);  // evicts 2
    EXPECT_EQ(lru.count(), 3u);
    EXPECT_EQ(lru.findBySyncId(2), nullptr);
    EXPECT_EQ(lru.findByNativeId(TextId("bb")), nullptr);
    EXPECT_EQ(lru.findByPosition(53), nullptr);
    EXPECT_EQ(items[1].item->getRefCount(), 1);
    lru.clear();
    EXPECT_EQ(lru.count(), 0u);
    EXPECT_EQ(lru.mostRecent(), nullptr);
    EXPECT_EQ(items[0].item->getRefCount(), 1);
}

TEST(SyncMapItemCache, ShortOfMemoryACacheStaysAsItWas)
{
    Made a(1, "a"), b(2, "b");
    for (int64_t nth = 1; nth <= 12; ++nth) {
        ItemLRUCache lru(4);
        ASSERT_EQ(lru.moveItemToHead(a.item, 13, 40), yx::kOk);
        yx::testing::failAllocationsFrom(nth);
        const YxResult added = lru.moveItemToHead(b.item, 53, 40);
        yx::testing::allowAllocations();
        if (added == yx::kOk) {
            EXPECT_EQ(lru.count(), 2u);
            continue;
        }
        EXPECT_EQ(added, yx::kOutOfMemory);
        EXPECT_EQ(lru.count(), 1u) << nth;
        EXPECT_EQ(lru.findBySyncId(2), nullptr) << nth;
        EXPECT_EQ(lru.findByPosition(53), nullptr) << nth;
        EXPECT_EQ(lru.findByNativeId(TextId("b")), nullptr) << nth;
        EXPECT_EQ(lru.findBySyncId(1)->item, a.item) << nth;
        EXPECT_EQ(b.item->getRefCount(), 1) << nth;
    }
}

}  // namespace
