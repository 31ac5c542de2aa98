// A sync map item and its chain of unacknowledged changes: the state read from the chain's
// end, and acknowledgements applied or dropped up to the counts the peer names.
#include <gtest/gtest.h>

#include <vector>

#include "yx/base/streams.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map_item.h"

namespace {

class Key : public YxSyncItemChangeKey {
public:
    explicit Key(int v) : value(v) {}
    uint32_t getHashCode() const override { return static_cast<uint32_t>(value); }
    bool equals(const YxSyncItemChangeKey* other) const override
    {
        return other && static_cast<const Key*>(other)->value == value;
    }
    YxResult serialize(YxOutputStream* out) const override { return out->writeInt(value); }
    YxResult deserialize(YxInputStream* in) override { return in->readInt(&value); }
    int32_t value;
};

int keyOf(const YxSyncMapItem& item) { return static_cast<const Key*>(item.changeKey())->value; }

// An item with key 1 in folder 10, and pending entries of local counts 2, 3, 5 with keys
// 20, 30, 50, parents 12, 13, 15 and the flags given.
YxSyncMapItem* chained(uint16_t lastFlags = YxSyncMapItem::kChanged)
{
    Key* key = new Key(1);
    auto* item = new YxSyncMapItem(10, 0x80000001, nullptr, key, 3);
    key->release();
    item->setStateFlags(YxSyncMapItem::kAdded);
    item->setCounts(1, 4);
    for (const uint16_t count : {2, 3, 5}) {
        Key* entryKey = new Key(count * 10);
        auto* entry = new YxSyncMapItem(10 + count, 0x80000001, nullptr, entryKey, 3);
        entryKey->release();
        entry->setCounts(count, 4);
        entry->setStateFlags(count == 5 ? lastFlags : YxSyncMapItem::kChanged);
        item->appendPendingChange(entry);
    }
    return item;
}

std::vector<uint16_t> chainCounts(const YxSyncMapItem& item)
{
    std::vector<uint16_t> counts;
    for (const YxSyncMapItem* entry = item.nextPendingChange(); entry; entry = entry->nextPendingChange())
        counts.push_back(entry->localChangeCount());
    return counts;
}

TEST(SyncMapItem, ItsStateIsThatOfItsLatestChange)
{
    YxSyncMapItem* item = chained(YxSyncMapItem::kDeleted);
    EXPECT_TRUE(item->isDeleted());
    EXPECT_TRUE(item->isRemoved());
    EXPECT_FALSE(item->isAdded());  // the item's own flags are not the latest
    EXPECT_EQ(static_cast<const Key*>(item->getLatestChangeKey())->value, 50);
    EXPECT_EQ(item->removePendingChanges(), yx::kOk);
    EXPECT_TRUE(item->isAdded());
    EXPECT_FALSE(item->isRemoved());
    EXPECT_EQ(item->removePendingChanges(), yx::kNothingToDo);
    EXPECT_EQ(item->processChangeCompletion(9, 9, false), yx::kNotFound);
    item->release();
}

TEST(SyncMapItem, AnAcknowledgementCompletesTheNewestChangeItCovers)
{
    const struct {
        const char* name;
        uint16_t local, remote;
        bool removeOnly;
        YxResult result;
        int key, parent;
        std::vector<uint16_t> left;
    } rows[] = {
        {"older than the first entry", 1, 4, false, yx::kNotFound, 1, 10, {2, 3, 5}},
        {"remote count older than the first", 3, 3, false, yx::kNotFound, 1, 10, {2, 3, 5}},
        {"up to the second", 3, 4, false, yx::kOk, 30, 13, {5}},
        {"between the second and third", 4, 4, false, yx::kOk, 30, 13, {5}},
        {"past the last", 9, 9, false, yx::kOk, 50, 15, {}},
        {"dropped up to the first", 2, 4, true, yx::kOk, 1, 10, {3, 5}},
        {"dropped past the last", 9, 4, true, yx::kNotFound, 1, 10, {}},
    };
    for (const auto& row : rows) {
        YxSyncMapItem* item = chained();
        EXPECT_EQ(item->processChangeCompletion(row.local, row.remote, row.removeOnly), row.result) << row.name;
        EXPECT_EQ(keyOf(*item), row.key) << row.name;
        EXPECT_EQ(item->parentSyncId(), row.parent) << row.name;
        EXPECT_EQ(chainCounts(*item), row.left) << row.name;
        if (row.result == yx::kOk && !row.removeOnly) {
            EXPECT_EQ(item->stateFlags(), YxSyncMapItem::kAdded | YxSyncMapItem::kChanged) << row.name;
        }
        item->release();
    }
}

TEST(SyncMapItem, ALongChainIsReleasedWithoutRecursion)
{
    auto* item = new YxSyncMapItem(0, 1, nullptr, nullptr, 3);
    YxSyncMapItem* last = item;
    for (int i = 0; i < 200000; ++i) {
        auto* entry = new YxSyncMapItem(0, 1, nullptr, nullptr, 3);
        last->appendPendingChange(entry);
        last = entry;
    }
    item->release();
}

}  // namespace
