// The item manager over kwdhost's files, judged by Python readers of map.bin and the index
// files: a fresh map, items found by both keys after a restart, records that move, the
// wasted-space threshold, a header that lies, interrupted replacements, the mode switches and
// walks over the map.
#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "port_fixture.h"
#include "sync_map_fixture.h"
#include "python_judge.h"
#include "yx/base/streams.h"
#include "yx/sync/binary_file_journalizer.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map_additional_data.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_iterator.h"
#include "yx/sync/sync_map_item_manager.h"
#include "yx/sync/sync_service_info.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

YxSyncMapItem* makeItem(uint32_t syncId, uint64_t native, const std::string& key)
{
    MapNativeId* id = native ? new MapNativeId(native) : nullptr;
    MapChangeKey* changeKey = new MapChangeKey(key);
    auto* item = new YxSyncMapItem(0, static_cast<int32_t>(syncId), id, changeKey, 3);
    if (id)
        id->release();
    changeKey->release();
    item->setStateFlags(YxSyncMapItem::kAdded);
    return item;
}

class ItemManager : public PortTest {
protected:
    using Opened = OpenedMap;
    Opened open(bool fullRewrite, uint32_t capacity, uint32_t deletedCapacity = 256, YxResult expected = yx::kOk)
    {
        OpenedMap o = openMap(&info, fullRewrite, capacity, deletedCapacity);
        EXPECT_EQ(o.result, expected);
        return o;
    }
    static void add(YxSyncMapItemManager& manager, uint32_t syncId, uint64_t native, const std::string& key)
    {
        YxSyncMapItem* item = makeItem(syncId, native, key);
        EXPECT_EQ(manager.itemAdded(item), yx::kOk) << syncId;
        item->release();
    }
    // Both keys find the item, with its change key.
    static void expectFound(YxSyncMapItemManager& manager, uint32_t syncId, uint64_t native, const std::string& key)
    {
        YxSyncMapItem* item = nullptr;
        ASSERT_EQ(manager.getItem(syncId, &item), yx::kOk) << syncId;
        EXPECT_EQ(static_cast<MapChangeKey*>(item->changeKey())->bytes, key) << syncId;
        item->release();
        const MapNativeId id(native);
        ASSERT_EQ(manager.getItem(id, &item), yx::kOk) << syncId;
        EXPECT_EQ(static_cast<uint32_t>(item->syncId()), syncId);
        item->release();
    }
    std::vector<std::string> mapLines()
    {
        return runPython("sync/tests/judges/map_judge.py '" + hostPath("/Home/map.bin") + "'");
    }
    // The index file holds exactly the records map.bin holds, by the index judge.
    std::string indexJudged(const char* file, bool byNative)
    {
        std::string line = hostPath(file);
        for (const std::string& record : mapLines()) {
            std::istringstream fields(record);
            std::string kind, position, size, syncId, type, lcc, rcc, flags, folder, native;
            fields >> kind >> position >> size >> syncId >> type >> lcc >> rcc >> flags >> folder >> native;
            if (kind != "valid")
                continue;
            if (byNative) {
                const uint64_t value = std::stoull(native, nullptr, 16);
                line += " " + std::to_string(static_cast<uint32_t>(value ^ (value >> 32))) + ":" + position;
            } else {
                line += " " + syncId + ":" + position;
            }
        }
        return askPython("sync/tests/judges/idix_judge.py", {line}).at(0);
    }
    bool exists(const char* path) { return engineFile(path)->exists(); }

    MapServiceInfo info;
};

TEST_F(ItemManager, AFreshMapIsItsHeaderWithEmptyIndexesOrNoneInFullRewriteMode)
{
    {
        auto o = open(false, 256);
        EXPECT_EQ(hostBytes("/Home/map.bin"), std::string("\x02\0\0\0\0\0\0\0\x0d\0\0\0\0", 13));
        EXPECT_EQ(hostBytes("/Home/idix.bin"), std::string(1024, '\0'));
        EXPECT_EQ(hostBytes("/Home/nidix.bin"), std::string(1024, '\0'));
        EXPECT_FALSE(o.manager->inFullRewriteMode());
    }
    for (const char* file : {"/Home/map.bin", "/Home/idix.bin", "/Home/nidix.bin", "/Home/add_data.bin"})
        engineFile(file)->deleteFile();
    auto o = open(true, 768);
    EXPECT_TRUE(o.manager->inFullRewriteMode());
    EXPECT_EQ(hostBytes("/Home/map.bin"), std::string("\x02\0\0\0\0\0\0\0\x0d\0\0\0\0", 13));
    EXPECT_FALSE(exists("/Home/idix.bin"));
    EXPECT_FALSE(exists("/Home/nidix.bin"));
}

TEST_F(ItemManager, ItemsAreFoundByBothKeysAfterARestartInEitherMode)
{
    for (const bool fullRewrite : {false, true}) {
        for (const char* file : {"/Home/map.bin", "/Home/idix.bin", "/Home/nidix.bin", "/Home/add_data.bin"})
            engineFile(file)->deleteFile();
        {
            auto o = open(fullRewrite, 64);
            for (uint32_t i = 1; i <= 100; ++i)  // past the LRU: full rewrite switches to incremental
                add(*o.manager, 0x80000000u + i, 1000 + i, "key" + std::to_string(i));
            EXPECT_FALSE(o.manager->inFullRewriteMode());
        }
        auto o = open(fullRewrite, 64);
        for (uint32_t i = 1; i <= 100; ++i)
            expectFound(*o.manager, 0x80000000u + i, 1000 + i, "key" + std::to_string(i));
        YxSyncMapItem* none = nullptr;
        EXPECT_EQ(o.manager->getItem(0x80000000u + 101, &none), yx::kNotFound);
        EXPECT_EQ(mapLines().back(), "ok");
        EXPECT_EQ(indexJudged("/Home/idix.bin", false).rfind("slots=", 0), 0u) << indexJudged("/Home/idix.bin", false);
        EXPECT_EQ(indexJudged("/Home/nidix.bin", true).rfind("slots=", 0), 0u);
    }
}

TEST_F(ItemManager, AGrownChangeKeyMovesTheRecordAndWastesTheOld)
{
    auto o = open(false, 256);
    for (uint32_t i = 1; i <= 10; ++i)  // enough that one freed record stays under 20 %
        add(*o.manager, 0x80000000u + i, 10 + i, "k");
    const uint32_t before = o.manager->fileSize();
    YxSyncMapItem* item = nullptr;
    ASSERT_EQ(o.manager->getItem(0x80000001u, &item), yx::kOk);
    MapChangeKey* grown = new MapChangeKey(std::string(60, 'g'));
    item->setChangeKey(grown);
    grown->release();
    ASSERT_EQ(o.manager->itemModified(item), yx::kOk);
    item->release();
    const uint32_t oldSize = 31 + 8 + 32;
    EXPECT_EQ(o.manager->wastedBytes(), oldSize);
    EXPECT_EQ(o.manager->fileSize(), before + 31 + 8 + 60);
    const std::vector<std::string> lines = mapLines();
    EXPECT_EQ(lines.at(1), "freed 13 " + std::to_string(oldSize));
    EXPECT_EQ(lines.back(), "ok");
    o = {};
    auto reopened = open(false, 256);
    expectFound(*reopened.manager, 0x80000001u, 11, std::string(60, 'g'));
    expectFound(*reopened.manager, 0x80000002u, 12, "k");
}

// One record too many is corrupt; so is a count the file could never hold, refused before it
// sizes the index rebuilds (2^20 records would ask for 16 MB of slots).
TEST_F(ItemManager, AHeaderCountingOneRecordTooManyIsCorrupt)
{
    {
        auto o = open(false, 256);
        add(*o.manager, 0x80000001u, 11, "k");
    }
    const std::string sound = hostBytes("/Home/map.bin");
    for (const uint32_t count : {2u, 1u << 20}) {
        std::string bytes = sound;
        for (int i = 0; i < 4; ++i)
            bytes[1 + i] = static_cast<char>(count >> (24 - 8 * i));
        putHostBytes("/Home/map.bin", bytes);
        engineFile("/Home/idix.bin")->deleteFile();  // the count sizes a rebuild
        yx::testing::resetAllocationCount();
        open(false, 256, 256, yx::kPersistenceCorrupted);
        EXPECT_LE(yx::testing::largestAllocation(), 64u * 1024) << count;
    }
}

TEST_F(ItemManager, AnInterruptedCompactionIsFinishedOrUndone)
{
    {
        auto o = open(false, 256);
        add(*o.manager, 0x80000001u, 11, "k");
    }
    std::rename(hostPath("/Home/map.bin").c_str(), hostPath("/Home/map2.bin").c_str());
    {
        auto o = open(false, 256);
        expectFound(*o.manager, 0x80000001u, 11, "k");
        EXPECT_FALSE(exists("/Home/map2.bin"));
    }
    putHostBytes("/Home/map2.bin", "half a compaction");
    auto o = open(false, 256);
    expectFound(*o.manager, 0x80000001u, 11, "k");
    EXPECT_FALSE(exists("/Home/map2.bin"));
}

}  // namespace

namespace {

// Removes the items in turn with a deleted-id list of one: each removal after the first
// drops the record of the one before.
void removeInTurn(YxSyncMapItemManager& manager, uint32_t first, uint32_t last)
{
    for (uint32_t syncId = first; syncId <= last; ++syncId) {
        YxSyncMapItem* item = nullptr;
        ASSERT_EQ(manager.getItem(syncId, &item), yx::kOk) << syncId;
        item->setStateFlags(YxSyncMapItem::kDeleted);
        EXPECT_EQ(manager.itemRemoved(item), yx::kOk) << syncId;
        item->release();
    }
}

TEST_F(ItemManager, TheFileIsCompactedOnlyAboveTwentyPercentWaste)
{
    auto o = open(false, 256, 1);
    // 19 records of 100 bytes and one of 87: a 2,000-byte file.
    for (uint32_t i = 1; i <= 20; ++i)
        add(*o.manager, 0x80000000u + i, 100 + i, std::string(i == 20 ? 48 : 61, 'k'));
    ASSERT_EQ(o.manager->fileSize(), 2000u);
    removeInTurn(*o.manager, 0x80000001u, 0x80000005u);  // four records dropped: 400 bytes
    EXPECT_EQ(o.manager->wastedBytes(), 400u);
    EXPECT_EQ(mapLines().front(), "header 2 16 2000 400");
    removeInTurn(*o.manager, 0x80000006u, 0x80000006u);  // 500 bytes: compacted
    EXPECT_EQ(o.manager->fileSize(), 1500u);
    EXPECT_EQ(o.manager->wastedBytes(), 0u);
    const std::vector<std::string> lines = mapLines();
    EXPECT_EQ(lines.front(), "header 2 15 1500 0");
    EXPECT_EQ(lines.back(), "ok");
    EXPECT_EQ(indexJudged("/Home/idix.bin", false), "slots=256 occupied=15 deleted=0");
    EXPECT_EQ(indexJudged("/Home/nidix.bin", true), "slots=256 occupied=15 deleted=0");
    EXPECT_FALSE(exists("/Home/idix2.bin"));
    o = {};
    auto reopened = open(false, 256, 1);
    for (uint32_t i = 6; i <= 20; ++i)
        expectFound(*reopened.manager, 0x80000000u + i, 100 + i, std::string(i == 20 ? 48 : 61, 'k'));
    YxSyncMapItem* gone = nullptr;
    EXPECT_EQ(reopened.manager->getItem(0x80000003u, &gone), yx::kNotFound);
}

// The switches at a smaller scale than the service's (16 cached in place of 768): an add past
// the LRU goes incremental and builds both indexes; removals that leave half the LRU, all of
// it in memory, go back to full rewrites and the index files go.
TEST_F(ItemManager, TheModeFollowsWhetherTheMapFitsInMemory)
{
    auto o = open(true, 16, 1);
    for (uint32_t i = 1; i <= 16; ++i)
        add(*o.manager, 0x80000000u + i, 100 + i, "k");
    EXPECT_TRUE(o.manager->inFullRewriteMode());
    EXPECT_FALSE(exists("/Home/idix.bin"));
    add(*o.manager, 0x80000011u, 117, "k");
    EXPECT_FALSE(o.manager->inFullRewriteMode());
    EXPECT_EQ(indexJudged("/Home/idix.bin", false), "slots=256 occupied=17 deleted=0");
    EXPECT_EQ(indexJudged("/Home/nidix.bin", true), "slots=256 occupied=17 deleted=0");
    removeInTurn(*o.manager, 0x80000001u, 0x80000009u);  // eight dropped: 9 left
    EXPECT_FALSE(o.manager->inFullRewriteMode());
    removeInTurn(*o.manager, 0x8000000Au, 0x8000000Au);  // 8 left: half the LRU
    EXPECT_TRUE(o.manager->inFullRewriteMode());
    EXPECT_FALSE(exists("/Home/idix.bin"));
    EXPECT_FALSE(exists("/Home/nidix.bin"));
    EXPECT_EQ(mapLines().front(), "header 2 8 " + std::to_string(13 + 8 * 71) + " 0");
    o = {};
    auto reopened = open(true, 16, 1);
    EXPECT_TRUE(reopened.manager->inFullRewriteMode());
    for (uint32_t i = 10; i <= 17; ++i)
        expectFound(*reopened.manager, 0x80000000u + i, 100 + i, "k");
}

}  // namespace

namespace {

// Few records are left, but most of them only in the file: a rewrite from memory would lose
// them, so the map stays incremental.
TEST_F(ItemManager, RecordsOnlyInTheFileKeepTheMapIncremental)
{
    auto o = open(true, 16, 1);
    for (uint32_t i = 1; i <= 40; ++i)
        add(*o.manager, 0x80000000u + i, 100 + i, "k");
    for (uint32_t i = 1; i <= 16; ++i) {  // the survivors leave the LRU
        YxSyncMapItem* item = nullptr;
        ASSERT_EQ(o.manager->getItem(0x80000000u + i, &item), yx::kOk);
        item->release();
    }
    removeInTurn(*o.manager, 0x80000001u, 0x80000021u);  // 32 dropped: 8 left, 7 only in the file
    EXPECT_EQ(o.manager->recordCount(), 8u);
    EXPECT_FALSE(o.manager->inFullRewriteMode());
    o = {};
    auto reopened = open(true, 16, 1);
    for (uint32_t i = 34; i <= 40; ++i)
        expectFound(*reopened.manager, 0x80000000u + i, 100 + i, "k");
    EXPECT_EQ(mapLines().back(), "ok");
}

}  // namespace

namespace {

// The deleted-id list is written before the map: a cut between them leaves an item that is
// still live on the list. When newer removals push it off, it must stay in the map.
TEST_F(ItemManager, AnItemStillLiveIsNotDroppedWhenItsIdLeavesTheDeletedList)
{
    for (const bool fullRewrite : {false, true}) {
        SCOPED_TRACE(fullRewrite ? "full rewrite" : "incremental");
        wipeSyncMapFiles();
        auto o = open(fullRewrite, 64, 2);
        for (uint32_t i = 1; i <= 4; ++i)
            add(*o.manager, 0x80000000u + i, 100 + i, "k");
        uint32_t dropped = 0;
        ASSERT_EQ(o.data->itemDeleted(0x80000001u, &dropped), yx::kOk);  // its own change was cut
        for (uint32_t i = 2; i <= 4; ++i) {
            YxSyncMapItem* item = nullptr;
            ASSERT_EQ(o.manager->getItem(0x80000000u + i, &item), yx::kOk);
            item->setStateFlags(YxSyncMapItem::kDeleted);
            EXPECT_EQ(o.manager->itemRemoved(item), yx::kOk) << i;
            item->release();
        }
        o = {};
        auto reopened = open(fullRewrite, 64, 2);
        expectFound(*reopened.manager, 0x80000001u, 101, "k");
        YxSyncMapItem* gone = nullptr;
        EXPECT_EQ(reopened.manager->getItem(0x80000002u, &gone), yx::kNotFound);  // a tombstone pushed off
        expectFound(*reopened.manager, 0x80000004u, 104, "k");
        EXPECT_EQ(mapLines().back(), "ok");
    }
}

// The drop and the removal share one index batch each, ended by the batch's last write even
// when the removed item has no native id to index.
TEST_F(ItemManager, ARemovalDroppingATombstoneEndsBothIndexBatches)
{
    auto o = open(false, 64, 1);
    add(*o.manager, 0x80000001u, 101, "k");
    add(*o.manager, 0x80000002u, 0, "k");  // dissociated: no native id
    for (uint32_t syncId : {0x80000001u, 0x80000002u}) {
        YxSyncMapItem* item = nullptr;
        ASSERT_EQ(o.manager->getItem(syncId, &item), yx::kOk);
        auto* grown = new MapChangeKey(std::string(40, 'd'));  // past the record's room: it moves
        item->setChangeKey(grown);
        grown->release();
        item->setStateFlags(YxSyncMapItem::kDeleted);
        EXPECT_EQ(o.manager->itemRemoved(item), yx::kOk) << std::hex << syncId;
        item->release();
    }
    EXPECT_FALSE(exists("/Home/idix2.bin"));
    EXPECT_FALSE(exists("/Home/nidix2.bin"));
    o = {};
    auto reopened = open(false, 64, 1);
    YxSyncMapItem* item = nullptr;
    EXPECT_EQ(reopened.manager->getItem(0x80000001u, &item), yx::kNotFound);
    EXPECT_EQ(reopened.manager->getItem(MapNativeId(101), &item), yx::kNotFound);
    ASSERT_EQ(reopened.manager->getItem(0x80000002u, &item), yx::kOk);
    EXPECT_EQ(static_cast<MapChangeKey*>(item->changeKey())->bytes, std::string(40, 'd'));
    item->release();
    EXPECT_EQ(mapLines().back(), "ok");
}

// A removal that pushes off a tombstone held only in the file reads it back into the cache,
// which may evict the item being removed; the map, one record short already, must still look
// for that item in the file rather than take its cache for the whole map.
TEST_F(ItemManager, ARemovalWhoseTombstoneIsReadBackStillFindsTheRemovedItem)
{
    auto o = open(false, 8, 1);
    for (uint32_t i = 1; i <= 9; ++i)
        add(*o.manager, 0x80000000u + i, 100 + i, "k");
    const auto remove = [&](uint32_t syncId) {
        YxSyncMapItem* item = nullptr;
        EXPECT_EQ(o.manager->getItem(syncId, &item), yx::kOk);
        // The rest touched after it: the removed item is the cache's oldest, the tombstone gone.
        for (uint32_t i = 3; i <= 9; ++i) {
            YxSyncMapItem* touched = nullptr;
            EXPECT_EQ(o.manager->getItem(0x80000000u + i, &touched), yx::kOk);
            touched->release();
        }
        item->setStateFlags(YxSyncMapItem::kDeleted);
        EXPECT_EQ(o.manager->itemRemoved(item), yx::kOk) << std::hex << syncId;
        item->release();
    };
    remove(0x80000001u);
    remove(0x80000002u);  // drops 0x80000001 from the file
    o = {};
    auto reopened = open(false, 8, 1);
    YxSyncMapItem* item = nullptr;
    EXPECT_EQ(reopened.manager->getItem(0x80000001u, &item), yx::kNotFound);
    ASSERT_EQ(reopened.manager->getItem(0x80000002u, &item), yx::kOk);
    EXPECT_TRUE(item->isRemoved());
    item->release();
    for (uint32_t i = 3; i <= 9; ++i)
        expectFound(*reopened.manager, 0x80000000u + i, 100 + i, "k");
    EXPECT_EQ(mapLines().back(), "ok");
}

// Walks over the map: every item once in either mode, wherever it is held; what a change
// during a walk does; compactions and the switch to full rewrites wait for the last walk.
class ItemIterator : public ItemManager {
protected:
    struct Walk {
        explicit Walk(YxSyncMapItemManager& manager) : iterator(manager.iterateItems()) {}
        ~Walk()
        {
            if (iterator)
                iterator->release();
        }
        // The sync ids of the next n items (all when n is 0), with their change keys.
        std::map<uint32_t, std::string> next(size_t n = 0)
        {
            std::map<uint32_t, std::string> seen;
            void* got = nullptr;
            while ((n == 0 || seen.size() < n) && iterator->getNext(&got)) {
                auto* item = static_cast<YxSyncMapItem*>(got);
                const auto syncId = static_cast<uint32_t>(item->syncId());
                EXPECT_EQ(seen.count(syncId), 0u) << std::hex << syncId << " met twice";
                seen[syncId] = static_cast<MapChangeKey*>(item->changeKey())->bytes;
                item->release();
            }
            return seen;
        }
        YxSyncMapItemIterator* iterator;
    };

    static std::map<uint32_t, std::string> expected(uint32_t first, uint32_t last, const std::string& key = "k")
    {
        std::map<uint32_t, std::string> ids;
        for (uint32_t i = first; i <= last; ++i)
            ids[0x80000000u + i] = key;
        return ids;
    }
    static void setKey(YxSyncMapItemManager& manager, uint32_t syncId, const std::string& key)
    {
        YxSyncMapItem* item = nullptr;
        ASSERT_EQ(manager.getItem(syncId, &item), yx::kOk);
        MapChangeKey* changed = new MapChangeKey(key);
        item->setChangeKey(changed);
        changed->release();
        EXPECT_EQ(manager.itemModified(item), yx::kOk);
        item->release();
    }
};

TEST_F(ItemIterator, EveryItemIsMetOnceFromTheCachesTheFileOrTheSnapshot)
{
    struct Case {
        const char* name;
        bool fullRewrite;
        uint32_t capacity;
    } const cases[] = {
        {"incremental, most records only in the file", false, 8},
        {"incremental, every record cached", false, 256},
        {"full rewrite: a snapshot", true, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file : {"/Home/map.bin", "/Home/idix.bin", "/Home/nidix.bin", "/Home/add_data.bin"})
            engineFile(file)->deleteFile();
        auto o = open(c.fullRewrite, c.capacity);
        for (uint32_t i = 1; i <= 40; ++i)
            add(*o.manager, 0x80000000u + i, 100 + i, "k");
        setKey(*o.manager, 0x80000003u, std::string(50, 'g'));  // moves: a freed record to skip
        std::map<uint32_t, std::string> all = expected(1, 40);
        all[0x80000003u] = std::string(50, 'g');
        Walk walk(*o.manager);
        ASSERT_NE(walk.iterator, nullptr);
        EXPECT_EQ(o.manager->openIterators(), 1u);
        EXPECT_TRUE(walk.iterator->hasNext());
        EXPECT_TRUE(walk.iterator->hasNext());  // asking twice skips nothing
        EXPECT_EQ(walk.next(), all);
        EXPECT_FALSE(walk.iterator->hasNext());
        void* none = &none;
        EXPECT_FALSE(walk.iterator->getNext(&none));
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(walk.iterator->lastError(), yx::kOk);
        walk.iterator->reset();
        EXPECT_EQ(walk.next(5).size(), 5u);
        walk.iterator->reset();
        EXPECT_EQ(walk.next(), all);
        // remove is not the way out of the map
        walk.iterator->reset();
        ASSERT_TRUE(walk.iterator->hasNext());
        EXPECT_FALSE(walk.iterator->remove());
        EXPECT_EQ(o.manager->recordCount(), 40u);
    }
}

// A walk reads the file as it was when it began: the item just met, changed and moved to the
// end, is not met again; an item added is not met; a record dropped ahead of the walk is not
// met, though the walk had already read past it; an item changed in place ahead of it is met
// as it now is.
TEST_F(ItemIterator, ChangesDuringAWalkInTheFile)
{
    auto o = open(false, 4, 1);
    for (uint32_t i = 1; i <= 30; ++i)
        add(*o.manager, 0x80000000u + i, 100 + i, "k");
    Walk walk(*o.manager);
    std::map<uint32_t, std::string> seen = walk.next(1);
    ASSERT_EQ(seen.begin()->first, 0x80000001u);
    setKey(*o.manager, 0x80000001u, std::string(50, 'g'));
    add(*o.manager, 0x80000000u + 31, 131, "k");
    removeInTurn(*o.manager, 0x80000010u, 0x80000011u);  // the second drops the first's record
    setKey(*o.manager, 0x80000014u, "new");
    const std::map<uint32_t, std::string> rest = walk.next();
    std::map<uint32_t, std::string> want = expected(2, 30);
    want.erase(0x80000010u);
    want[0x80000014u] = "new";
    EXPECT_EQ(rest, want);
}

TEST_F(ItemIterator, ACompactionWaitsForTheLastWalk)
{
    auto o = open(false, 256, 1);
    for (uint32_t i = 1; i <= 10; ++i)
        add(*o.manager, 0x80000000u + i, 100 + i, "k");
    auto first = std::make_unique<Walk>(*o.manager);
    auto second = std::make_unique<Walk>(*o.manager);
    EXPECT_EQ(first->next(2).size(), 2u);
    removeInTurn(*o.manager, 0x80000001u, 0x80000005u);  // four of ten dropped: 40 % wasted
    EXPECT_EQ(o.manager->wastedBytes(), 4u * 71);
    const std::map<uint32_t, std::string> rest = first->next();
    EXPECT_EQ(rest, expected(5, 10));  // the walk stood on the third record, dropped since
    first.reset();
    EXPECT_EQ(o.manager->wastedBytes(), 4u * 71);  // one walk is still open
    second.reset();
    EXPECT_EQ(o.manager->wastedBytes(), 0u);
    EXPECT_EQ(o.manager->fileSize(), 13u + 6 * 71);
    EXPECT_EQ(mapLines().back(), "ok");
    EXPECT_EQ(o.manager->iteratorReleased(), yx::kFailed);  // none open
    for (uint32_t i = 5; i <= 10; ++i)
        expectFound(*o.manager, 0x80000000u + i, 100 + i, "k");
}

// The snapshot keeps what the map held when the walk began; removals during a walk keep
// the map incremental, and the next removal after it switches.
TEST_F(ItemIterator, ASnapshotWalkAndTheSwitchToFullRewrites)
{
    {
        auto o = open(true, 16, 1);
        for (uint32_t i = 1; i <= 5; ++i)
            add(*o.manager, 0x80000000u + i, 100 + i, "k");
        Walk walk(*o.manager);
        removeInTurn(*o.manager, 0x80000001u, 0x80000003u);
        EXPECT_EQ(walk.next(), expected(1, 5));
    }
    for (const char* file : {"/Home/map.bin", "/Home/idix.bin", "/Home/nidix.bin", "/Home/add_data.bin"})
        engineFile(file)->deleteFile();
    auto o = open(true, 16, 1);
    for (uint32_t i = 1; i <= 17; ++i)  // past the LRU: incremental
        add(*o.manager, 0x80000000u + i, 100 + i, "k");
    {
        Walk walk(*o.manager);
        removeInTurn(*o.manager, 0x80000001u, 0x8000000Au);  // 8 left: would switch
        EXPECT_FALSE(o.manager->inFullRewriteMode());
        EXPECT_EQ(walk.next(), expected(10, 17));
    }
    removeInTurn(*o.manager, 0x8000000Bu, 0x8000000Bu);
    EXPECT_TRUE(o.manager->inFullRewriteMode());
    for (uint32_t i = 11; i <= 17; ++i)
        expectFound(*o.manager, 0x80000000u + i, 100 + i, "k");
}

TEST_F(ItemIterator, ItemDataIsWhatTheFileHolds)
{
    auto o = open(false, 4);
    for (uint32_t i = 1; i <= 10; ++i)
        add(*o.manager, 0x80000000u + i, 100 + i, "k");
    setKey(*o.manager, 0x80000002u, std::string(50, 'g'));
    const std::vector<std::string> lines = mapLines();
    for (const uint32_t syncId : {0x80000001u, 0x80000002u, 0x80000009u}) {
        YxSyncMapItem* item = nullptr;
        ASSERT_EQ(o.manager->getItem(syncId, &item), yx::kOk);
        YxSyncItemIdentifier* native = nullptr;
        uint32_t size = 0, position = 0;
        ASSERT_EQ(o.manager->getItemData(item, &native, &size, &position), yx::kOk);
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(static_cast<MapNativeId*>(native)->value, 100 + (syncId & 0xFF));
        native->release();
        item->release();
        const std::string prefix =
            "valid " + std::to_string(position) + " " + std::to_string(size) + " " + std::to_string(syncId) + " ";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind(prefix, 0) == 0;
        })) << prefix;
    }
    YxSyncMapItem* stranger = makeItem(0x80000099u, 999, "k");
    YxSyncItemIdentifier* native = nullptr;
    uint32_t size = 0, position = 0;
    EXPECT_EQ(o.manager->getItemData(stranger, &native, &size, &position), yx::kNotFound);
    EXPECT_EQ(native, nullptr);
    stranger->release();
}

}  // namespace

namespace {

// A replacement takes the map's name only once its bytes are on storage: a full rewrite is
// the twin's write, its flush and the rename; a compaction adds to its drop the twin's write
// and flush, each new index's write and flush, and the rename.
TEST_F(ItemManager, AReplacementIsOnStorageBeforeItTakesTheMapsName)
{
    auto o = open(true, 4, 1);
    add(*o.manager, 0x80000001u, 101, "k");
    Kwd::Host::WriteFaults::Reset();
    add(*o.manager, 0x80000002u, 102, "k");
    EXPECT_EQ(Kwd::Host::WriteFaults::Steps(), 3);
    o = {};
    for (const char* file : {"/Home/map.bin", "/Home/idix.bin", "/Home/nidix.bin", "/Home/add_data.bin"})
        engineFile(file)->deleteFile();
    o = open(false, 256, 1);
    for (uint32_t i = 1; i <= 10; ++i)
        add(*o.manager, 0x80000000u + i, 100 + i, "k");
    removeInTurn(*o.manager, 0x80000001u, 0x80000002u);
    Kwd::Host::WriteFaults::Reset();
    removeInTurn(*o.manager, 0x80000003u, 0x80000003u);  // two of ten dropped: under 20 %
    const long drop = Kwd::Host::WriteFaults::Steps();
    EXPECT_GT(o.manager->wastedBytes(), 0u);
    Kwd::Host::WriteFaults::Reset();
    removeInTurn(*o.manager, 0x80000004u, 0x80000004u);  // three: compacted
    EXPECT_EQ(o.manager->wastedBytes(), 0u);
    EXPECT_EQ(Kwd::Host::WriteFaults::Steps() - drop, 7);
}

}  // namespace

namespace {

// The switches at the service's own scale, 768 cached: a map of 301 records loaded
// incremental goes to full rewrites on the drop that leaves 300, and the index files go; in
// full-rewrite mode the 769th item goes back to incremental and builds both indexes.
TEST_F(ItemManager, AtTheServicesScaleTheModeSwitchesBothWays)
{
    {
        auto o = open(false, 768, 1);
        for (uint32_t i = 1; i <= 301; ++i)
            add(*o.manager, 0x80000000u + i, 100 + i, "k");
    }
    auto o = open(true, 768, 1);
    ASSERT_FALSE(o.manager->inFullRewriteMode());
    removeInTurn(*o.manager, 0x80000001u, 0x80000002u);  // the second removal drops the first
    EXPECT_EQ(o.manager->recordCount(), 300u);
    EXPECT_TRUE(o.manager->inFullRewriteMode());
    EXPECT_FALSE(exists("/Home/idix.bin"));
    EXPECT_FALSE(exists("/Home/nidix.bin"));
    EXPECT_EQ(mapLines().front(), "header 2 300 " + std::to_string(13 + 300 * 71) + " 0");
    for (uint32_t i = 302; i <= 769; ++i)
        add(*o.manager, 0x80000000u + i, 100 + i, "k");
    EXPECT_EQ(o.manager->recordCount(), 768u);
    EXPECT_TRUE(o.manager->inFullRewriteMode());
    add(*o.manager, 0x80000000u + 770, 100 + 770, "k");  // the 769th
    EXPECT_FALSE(o.manager->inFullRewriteMode());
    EXPECT_EQ(indexJudged("/Home/idix.bin", false), "slots=2048 occupied=769 deleted=0");
    EXPECT_EQ(indexJudged("/Home/nidix.bin", true), "slots=2048 occupied=769 deleted=0");
    o = {};
    auto reopened = open(true, 768, 1);
    for (uint32_t i = 2; i <= 770; i += 17)
        expectFound(*reopened.manager, 0x80000000u + i, 100 + i, "k");
}

}  // namespace
