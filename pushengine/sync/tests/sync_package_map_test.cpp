// Packages over a sync map and a transaction log. Filling "updates" packages: 40 items or past 65,535 bytes make a
// package full, a change above 131,072 bytes leaves the log with its own failure, changes
// that stand for nothing any more are dropped, data is fetched from the store only when the
// change lacks it, and the remaining count and end of data say what is left. Every package
// written is judged by the relay's reading of the protocol. Receiving: the server's data store
// change count resets the map and the store, or marks a package outdated.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "port_fixture.h"
#include "python_judge.h"
#include "sync_map_fixture.h"
#include "sync_package_fixture.h"
#include "value_json.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_map_item.h"

using namespace yx::test;

namespace sync_package_map_tests {

// Items by native number: the size of their payload, or the failure their fetch gives.
struct LocalStore : YxSyncDataStore {
    YxResult addItem(Folder*, const YxSyncItemData&, Item**, ChangeKey**) override { return yx::kUnsupported; }
    bool hasItem(Folder*, Item* item) override { return sizes.count(valueOf(item)) != 0; }
    YxResult getItem(Folder*, Item* item, YxSyncItemData& data, const YxSyncItemData&) override
    {
        asked.push_back(valueOf(item));
        const uint64_t value = valueOf(item);
        if (failures.count(value))
            return failures[value];
        if (!sizes.count(value))
            return yx::kNotFound;
        if (withoutData.count(value))
            return yx::kOk;
        data = YxSyncItemData();
        data.setCompleteObject();
        data.put(0x7001, YxBlob(sizes[value]));
        return yx::kOk;
    }
    YxResult prepareItem(Folder*, Item* item, uint8_t op) override
    {
        prepared.push_back(std::to_string(valueOf(item)) + ":" + std::to_string(op));
        return yx::kOk;
    }
    YxResult updateItem(Folder*, Item*, const YxSyncItemData&, Folder*, Item**, ChangeKey**) override
    {
        return yx::kUnsupported;
    }
    YxResult deleteItem(Folder*, Item*) override { return yx::kUnsupported; }
    YxResult processReceivedItemResponse(Folder*, Item*, const YxSyncItemData&, Item**, ChangeKey**) override
    {
        return yx::kUnsupported;
    }
    YxResult resetData() override
    {
        ++resets;
        return yx::kOk;
    }
    static uint64_t valueOf(Item* item) { return item ? static_cast<MapNativeId*>(item)->value : 0; }

    std::map<uint64_t, uint32_t> sizes;
    std::map<uint64_t, YxResult> failures;
    std::set<uint64_t> withoutData;
    std::vector<uint64_t> asked;
    std::vector<std::string> prepared;
    int resets = 0;
};

class SyncPackageWithMap : public PortTest {
public:
    SyncPackageWithMap() : held(&info, &store, false), map(held.map.get()), log(held.log.get())
    {
        handler.map = map;
        handler.log = log;
        handler.store = &store;
    }

    // A local add of an item of that many bytes, logged without data as the store reports it.
    int32_t addLocal(uint32_t bytes, uint64_t value = 0)
    {
        int32_t syncId = 0;
        EXPECT_EQ(map->getNextSyncId(&syncId), yx::kOk);
        value = value ? value : next++;
        auto* native = new MapNativeId(value);
        auto* key = new PrefixedKey("k");
        EXPECT_EQ(map->itemAdded(0, syncId, native, key, 101), yx::kOk);
        native->release();
        key->release();
        store.sizes[value] = bytes;
        EXPECT_EQ(log->logChange(0, changeItem(syncId, YX_SYNC_UPDATE_ADD)), yx::kOk);
        return syncId;
    }

    struct Filled {
        YxResult result;
        bool more;
        std::vector<int32_t> ids;
        std::string judged;
    };
    Filled fill()
    {
        YxSyncPackage package(&handler, YX_SYNC_PACKAGE_UPDATES, YX_SYNC_CALL_DATA, map->getDataStoreChangeCount());
        Filled filled;
        filled.more = false;
        filled.result = package.prepareForSend(filled.more);
        for (uint32_t i = 0; i < package.getItemList().getSize(); ++i)
            filled.ids.push_back(YxSyncItem(package.getItemList().getAt(i)).getId());
        const Bytes bytes = wireOf(package);
        filled.judged = askPython(kPackageJudge, {hexOf(bytes.data(), bytes.size())}).at(0);
        return filled;
    }
    // A full refresh from the server (an add of 0x100, a delete of 0x101) under that data store
    // change count, received and processed whole by the handler.
    std::unique_ptr<YxSyncPackage> receiveRefresh(uint32_t count, YxObjectList& results)
    {
        YxIntArrayMap received(YxObject{});
        {
            PackageHandler plain;
            YxSyncPackage built(&plain, YX_SYNC_PACKAGE_FULL_ITEM_REFRESH, YX_SYNC_CALL_DATA, count);
            built.addItem(changeItem(0x100, YX_SYNC_UPDATE_ADD));
            built.addItem(changeItem(0x101, YX_SYNC_UPDATE_DELETE));
            bool more = false;
            built.prepareForSend(more);
            YxResult read = 1;
            received = YxIntArrayMap(parse(wireOf(built), &read));
        }
        auto package = receivedFrom(serialize(received), &handler);
        results = processWhole(*package, &handler);
        return package;
    }
    uint32_t pending() const { return log->getChangeCount(0, YX_SYNC_ITEM_STATE_PENDING); }
    uint32_t sent() const { return log->getChangeCount(0, YX_SYNC_ITEM_STATE_SENT); }

    PrefixedKeyInfo info;
    LocalStore store;
    MapAndLog held;
    YxSyncMap* map;
    YxSyncTxLog* log;
    PackageHandler handler;
    uint64_t next = 1;
};

}  // namespace sync_package_map_tests

using namespace sync_package_map_tests;

TEST_F(SyncPackageWithMap, NothingPendingEndsTheDataUnlessATransactionIsOpen)
{
    struct Case {
        bool open;
        int32_t estimate;
        const char* judged;
    };
    const Case cases[] = {
        {false, 0, "ok 1 2 2 0 0 0 0 0"}, {true, 0, "ok 1 2 0 0 0 0 1 0"}, {true, 7, "ok 1 2 0 0 0 0 7 0"}};
    for (const Case& c : cases) {
        handler.openTransactions = c.open;
        handler.estimate = c.estimate;
        const Filled filled = fill();
        EXPECT_EQ(filled.result, yx::kOk);
        EXPECT_FALSE(filled.more);
        EXPECT_EQ(filled.judged, c.judged);
    }
}

TEST_F(SyncPackageWithMap, NinetyFiveAddsLeaveAsFortyFortyAndFifteenWithTheirRemainingCounts)
{
    for (int i = 0; i < 95; ++i)
        addLocal(50);
    const struct {
        size_t items;
        bool more;
        const char* judged;
    } expected[] = {
        {40, true, "ok 1 2 0 0 0 0 55 40"}, {40, true, "ok 1 2 0 0 0 0 15 40"}, {15, false, "ok 1 2 2 0 0 0 0 15"}};
    for (const auto& e : expected) {
        const Filled filled = fill();
        EXPECT_EQ(filled.result, yx::kOk);
        EXPECT_EQ(filled.ids.size(), e.items);
        EXPECT_EQ(filled.more, e.more);
        EXPECT_EQ(filled.judged, e.judged);
    }
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(sent(), 95u);
}

TEST_F(SyncPackageWithMap, TheFortiethItemFillsThePackageEvenWithNothingLeft)
{
    for (int i = 0; i < 40; ++i)
        addLocal(10);
    const Filled filled = fill();
    EXPECT_TRUE(filled.more);
    EXPECT_EQ(filled.judged, "ok 1 2 0 0 0 0 1 40") << "at least 1 remains while more is said";
    const Filled after = fill();
    EXPECT_FALSE(after.more);
    EXPECT_EQ(after.judged, "ok 1 2 2 0 0 0 0 0");
}

TEST_F(SyncPackageWithMap, APackageStopsOnceItPasses65535Bytes)
{
    for (int i = 0; i < 30; ++i)
        addLocal(3000);
    const Filled first = fill();
    EXPECT_TRUE(first.more);
    // Each item takes a little over 3,000 bytes: the 22nd carries the package past the limit.
    EXPECT_EQ(first.ids.size(), 22u);
    EXPECT_EQ(first.judged, "ok 1 2 0 0 0 0 8 22") << "no violation of the size rule";
    const Filled second = fill();
    EXPECT_EQ(second.ids.size(), 8u);
    EXPECT_FALSE(second.more);
}

TEST_F(SyncPackageWithMap, AChangeAbove131072BytesLeavesTheLogWithItsOwnFailure)
{
    const int32_t small = addLocal(100);
    const int32_t large = addLocal(140000);
    const int32_t after = addLocal(100);
    const Filled first = fill();
    EXPECT_EQ(first.result, yx::sync::kSyncItemTooLarge);
    EXPECT_TRUE(first.more);
    EXPECT_EQ(first.ids, std::vector<int32_t>{small});
    YxSyncItem change(YxObject{});
    EXPECT_EQ(log->getMostRecentChange(0, large, &change), yx::kNotFound) << "the change is gone for good";
    const Filled second = fill();
    EXPECT_EQ(second.result, yx::kOk);
    EXPECT_EQ(second.ids, std::vector<int32_t>{after});
}

TEST_F(SyncPackageWithMap, ChangesThatStandForNothingAreDroppedAndAFailedFetchStopsFilling)
{
    struct Case {
        const char* name;
        std::function<void(SyncPackageWithMap&, int32_t, uint64_t)> before;
        YxResult result;
        bool stays;  // pending in the log afterwards
    };
    const Case cases[] = {
        {"deleted from the map",
         [](SyncPackageWithMap& t, int32_t id, uint64_t) { EXPECT_EQ(t.map->itemDeleted(id), yx::kOk); }, yx::kOk,
         false},
        {"gone from the store", [](SyncPackageWithMap& t, int32_t, uint64_t v) { t.store.sizes.erase(v); }, yx::kOk,
         false},
        {"without data in the store", [](SyncPackageWithMap& t, int32_t, uint64_t v) { t.store.withoutData.insert(v); },
         yx::kOk, false},
        {"a fetch that fails", [](SyncPackageWithMap& t, int32_t, uint64_t v) { t.store.failures[v] = yx::kFailed; },
         yx::kFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t value = next;
        const int32_t id = addLocal(20);
        const int32_t other = addLocal(20);
        c.before(*this, id, value);
        const Filled filled = fill();
        EXPECT_EQ(filled.result, c.result);
        YxSyncItem change(YxObject{});
        EXPECT_EQ(log->getMostRecentChange(0, id, &change) == yx::kOk, c.stays);
        if (c.stays) {
            EXPECT_TRUE(filled.ids.empty());
            EXPECT_EQ(log->getState(0, change), YX_SYNC_ITEM_STATE_PENDING);
            store.failures.clear();
        } else {
            EXPECT_EQ(filled.ids, std::vector<int32_t>{other});
        }
        fill();  // what stayed leaves now
        EXPECT_EQ(pending(), 0u);
    }
    // A change of an id the map never knew.
    EXPECT_EQ(log->logChange(0, changeItem(0x7FFF0000, YX_SYNC_UPDATE_ADD)), yx::kOk);
    EXPECT_TRUE(fill().ids.empty());
    EXPECT_EQ(pending(), 0u);
}

TEST_F(SyncPackageWithMap, DataIsFetchedOnlyWhenTheChangeLacksIt)
{
    struct Case {
        const char* name;
        uint32_t update;
        int data;  // 0 none, 1 partial, 2 complete
        bool fetched;
    };
    const Case cases[] = {{"an add without data", YX_SYNC_UPDATE_ADD, 0, true},
                          {"an add with partial data", YX_SYNC_UPDATE_ADD, 1, true},
                          {"an add with complete data", YX_SYNC_UPDATE_ADD, 2, false},
                          {"a change with partial data", YX_SYNC_UPDATE_CHANGE, 1, false},
                          {"a change without data", YX_SYNC_UPDATE_CHANGE, 0, true},
                          {"a delete", YX_SYNC_UPDATE_DELETE, 0, false},
                          {"a prune", YX_SYNC_UPDATE_PRUNE, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t id = addLocal(30);
        YxSyncItem logged(YxObject{});
        ASSERT_EQ(log->getMostRecentChange(0, id, &logged), yx::kOk);
        ASSERT_EQ(log->removeChange(0, logged), yx::kOk);
        YxSyncItem change = changeItem(id, c.update);
        if (c.data) {
            YxSyncItemData data;
            if (c.data == 2)
                data.setCompleteObject();
            data.setRequestId(4);
            change.setItemData(data);
        }
        ASSERT_EQ(log->logChange(0, change), yx::kOk);
        store.asked.clear();
        store.prepared.clear();
        const Filled filled = fill();
        EXPECT_EQ(filled.ids, std::vector<int32_t>{id});
        EXPECT_EQ(!store.asked.empty(), c.fetched);
        if (c.fetched) {
            EXPECT_EQ(store.prepared,
                      std::vector<std::string>{std::to_string(next - 1) + ":" + std::to_string(c.update)});
        }
        EXPECT_EQ(filled.judged.find('|'), std::string::npos) << filled.judged;
    }
}

TEST_F(SyncPackageWithMap, TheServersStoreChangeCountResetsTheDeviceOrOutdatesThePackage)
{
    struct Case {
        const char* name;
        YxSyncHandlerType role;
        uint32_t stored;
        uint32_t received;
        bool reset;
        bool applied;
    };
    const Case cases[] = {{"the same count", kYxSyncClientHandler, 5, 5, false, true},
                          {"a higher count", kYxSyncClientHandler, 5, 9, true, true},
                          {"3 then 5", kYxSyncClientHandler, 3, 5, true, true},
                          {"count 0", kYxSyncClientHandler, 5, 0, true, true},
                          {"a first count over a map that never heard one", kYxSyncClientHandler, 0, 1, false, true},
                          {"a lower count", kYxSyncClientHandler, 5, 3, false, false},
                          {"a lower count in the server role", kYxSyncServerHandler, 5, 3, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(map->setDataStoreChangeCount(c.stored), yx::kOk);
        const int32_t local = addLocal(10);
        handler.role = c.role;
        handler.calls.clear();
        handler.answer = [](const YxSyncItem&) { return YxObject(YxSyncItemResult(yx::sync::kOldSyncUpdate)); };
        store.resets = 0;
        YxObjectList results;
        const auto package = receiveRefresh(c.received, results);
        ASSERT_EQ(results.getSize(), 2u);
        for (uint32_t i = 0; i < 2; ++i)
            EXPECT_EQ(YxSyncItemResult(results.getAt(i)).getResult(), c.applied ? yx::sync::kOldSyncUpdate : yx::kOk)
                << "an outdated package is answered with success, item by item";
        EXPECT_EQ(handler.calls.size(), c.applied ? 5u : 2u) << "announced, begin, two items, end";
        EXPECT_EQ(package->isOutdated(), !c.applied);
        EXPECT_EQ(store.resets, c.reset ? 1 : 0);
        EXPECT_EQ(map->getDataStoreChangeCount(), c.reset || c.stored == 0 ? c.received : c.stored);
        YxSyncMapItem* entry = map->getItem(local);
        EXPECT_EQ(entry == nullptr, c.reset) << "a reset empties the map";
        if (entry)
            entry->release();
        if (c.stored == 0) {
            const Filled filled = fill();
            EXPECT_EQ(filled.result, yx::kOk);
            EXPECT_NE(std::find(filled.ids.begin(), filled.ids.end(), local), filled.ids.end())
                << "the add made before the first count is still sent";
            EXPECT_EQ(filled.judged.find('|'), std::string::npos) << filled.judged;
        }
    }
}

// A server whose store counts from 0 fills the device while the device's count stays 0; when
// that store is replaced (count 1), what it sent is stale and goes, the device's own adds with
// it, as after any replacement. Only a map holding nothing from the server keeps its adds.
TEST_F(SyncPackageWithMap, AStoreReplacedAfterTheServerCountedFromZeroStillResetsTheDevice)
{
    ASSERT_EQ(map->getDataStoreChangeCount(), 0u);
    handler.answer = [](const YxSyncItem&) { return YxObject(YxSyncItemResult(yx::kOk)); };
    auto* native = new MapNativeId(900);
    auto* key = new PrefixedKey("k");
    const int32_t fromServer = static_cast<int32_t>(YxSyncMap::kServerFirstId) + 4;
    ASSERT_EQ(map->itemAdded(0, fromServer, native, key, 101), yx::kOk);
    native->release();
    key->release();
    const int32_t local = addLocal(10);
    YxObjectList results;
    receiveRefresh(0, results);
    EXPECT_EQ(store.resets, 0) << "the count the device holds";
    receiveRefresh(1, results);
    EXPECT_EQ(store.resets, 1);
    EXPECT_EQ(map->getDataStoreChangeCount(), 1u);
    for (const int32_t syncId : {fromServer, local}) {
        YxSyncMapItem* entry = map->getItem(syncId);
        EXPECT_EQ(entry, nullptr) << std::hex << syncId;
        if (entry)
            entry->release();
    }
}
