// Received changes applied through the data store and the sync map, one item each: the relay's
// server adds landing as its store holds them, unknown
// deletes, obsolete and conflicting changes, duplicates merged, "Consumed" pruning silently,
// and a folder delete that walks deep trees and parent cycles without recursing or looping.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>

#include "port_fixture.h"
#include "python_judge.h"
#include "receiving_store.h"
#include "sync_package_fixture.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_map_item.h"

using namespace yx::test;

namespace sync_received_tests {

constexpr int32_t kPayload = ReceivingStore::kPayload;

using NativeFolder = NumberedFolder<-1>;
using FolderAwareInfo = FolderReadingInfo<NativeFolder>;

// The real received-change steps over a real map; local changes are only recorded.
struct ReceivingHandler : YxSyncContentHandler {
    void reset() override {}
    YxSyncHandlerType getHandlerType() const override { return role; }
    YxSyncMap* getSyncMap() override { return map; }
    YxSyncTxLog* getTransactionLog() override { return log; }
    YxSyncDataStore* getDataStore() override { return store; }
    const YxSyncServiceContentInfo* getContentInfo() const override { return &content; }
    YxResult itemChanged(YxSyncFolderIdentifier*, YxSyncItemIdentifier* item, YxSyncItemChangeKey*,
                         YxSyncItemIdentifier*, const YxSyncItemData& data, uint32_t flags) override
    {
        local.push_back("changed " + std::to_string(ReceivingStore::valueOf(item)) + " flags " + std::to_string(flags) +
                        " merged " + std::to_string(data.getInt(0x7002, 0)));
        return yx::kOk;
    }
    YxResult itemDeleted(YxSyncFolderIdentifier*, YxSyncItemIdentifier* item) override
    {
        local.push_back("deleted " + std::to_string(ReceivingStore::valueOf(item)));
        return deleteAnswer;
    }
    YxResult itemPruned(YxSyncFolderIdentifier*, YxSyncItemIdentifier* item, int32_t) override
    {
        local.push_back("pruned " + std::to_string(ReceivingStore::valueOf(item)));
        return yx::kOk;
    }

    YxSyncHandlerType role = kYxSyncClientHandler;
    YxSyncMap* map = nullptr;
    YxSyncTxLog* log = nullptr;
    YxSyncDataStore* store = nullptr;
    AcceptingContent content;
    std::vector<std::string> local;
    YxResult deleteAnswer = yx::kNotFound;  // a duplicate has no sync entry of its own
};

class ReceivedChanges : public PortTest {
public:
    ReceivedChanges() : held(&info, &store, true), map(held.map.get()), log(held.log.get())
    {
        handler.map = map;
        handler.log = log;
        handler.store = &store;
    }

    static YxSyncItem received(int32_t id, uint32_t update, uint16_t rc, uint16_t rlc, int32_t payload = -1,
                               uint32_t flags = 0, int32_t parent = 0, uint16_t dataType = 101)
    {
        YxSyncItem item(parent, id, rc, rlc, dataType);
        item.setUpdateType(update);
        if (flags)
            item.setUpdateFlags(flags);
        if (payload >= 0) {
            YxSyncItemData data;
            data.setCompleteObject();
            data.putInt(kPayload, payload);
            item.setItemData(data);
        }
        return item;
    }
    YxSyncItemResult apply(const YxSyncItem& item)
    {
        return YxSyncItemResult(handler.processReceivedItem(nullptr, item));
    }
    // "lc rc flags native" of the entry, or "none".
    std::string entryOf(int32_t id)
    {
        YxSyncMapItem* entry = map->getItem(id);
        if (!entry)
            return "none";
        const std::string text =
            std::to_string(entry->localChangeCount()) + " " + std::to_string(entry->remoteChangeCount()) + " " +
            std::to_string(entry->stateFlags()) + " " + std::to_string(ReceivingStore::valueOf(entry->nativeId()));
        entry->release();
        return text;
    }
    int32_t payloadOf(uint64_t value)
    {
        return store.items.count(value) ? store.items[value].getInt(kPayload, -1) : -9;
    }

    FolderAwareInfo info;
    ReceivingStore store;
    MapAndLog held;
    YxSyncMap* map;
    YxSyncTxLog* log;
    ReceivingHandler handler;
};

}  // namespace sync_received_tests

using namespace sync_received_tests;

TEST_F(ReceivedChanges, AnAddLandsInTheStoreAndTheMapAndObsoleteOrUnknownChangesChangeNothing)
{
    EXPECT_EQ(apply(received(4097, YX_SYNC_UPDATE_DELETE, 1, 0)).getResult(), yx::kOk) << "an unknown id";
    EXPECT_EQ(entryOf(4097), "none");
    EXPECT_EQ(apply(received(4097, YX_SYNC_UPDATE_ADD, 1, 0, 5)).getResult(), yx::kOk);
    EXPECT_EQ(payloadOf(1000), 5);
    const std::string added = entryOf(4097);
    EXPECT_NE(added, "none");
    EXPECT_EQ(added.substr(0, 4), "0 1 ");
    struct Case {
        const char* name;
        YxSyncItem item;
        YxResult result;
    };
    const Case cases[] = {
        {"rc equal to lrc", received(4097, YX_SYNC_UPDATE_CHANGE, 1, 0, 6), yx::sync::kOldSyncUpdate},
        {"rc below lrc", received(4097, YX_SYNC_UPDATE_CHANGE, 0, 0, 6), yx::sync::kOldSyncUpdate},
        {"an add of a new id without data", received(4098, YX_SYNC_UPDATE_ADD, 1, 0), yx::sync::kInvalidSyncUpdate},
        {"a change of a new id", received(4099, YX_SYNC_UPDATE_CHANGE, 1, 0, 1), yx::sync::kInvalidSyncUpdate},
        {"rlc above lc", received(4097, YX_SYNC_UPDATE_CHANGE, 2, 3, 6), yx::sync::kInvalidSyncUpdate},
        {"an unknown operation", received(4097, 9, 2, 0, 6), yx::sync::kInvalidSyncUpdate},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(apply(c.item).getResult(), c.result) << c.name;
        EXPECT_EQ(payloadOf(1000), 5) << c.name;
    }
    EXPECT_EQ(entryOf(4097), added);
    EXPECT_EQ(apply(received(4097, YX_SYNC_UPDATE_CHANGE, 2, 0, 7)).getResult(), yx::kOk);
    EXPECT_EQ(payloadOf(1000), 7);
    EXPECT_EQ(entryOf(4097).substr(0, 4), "0 2 ");
}

// A delete whose item the store no longer holds (it took the delete before a cut kept the map
// from recording it) still ends the entry; the server's resend is not refused for ever.
TEST_F(ReceivedChanges, ADeleteOfAnItemTheStoreNoLongerHoldsEndsItsEntry)
{
    ASSERT_EQ(apply(received(4097, YX_SYNC_UPDATE_ADD, 1, 0, 5)).getResult(), yx::kOk);
    store.items.erase(1000);
    EXPECT_EQ(apply(received(4097, YX_SYNC_UPDATE_DELETE, 2, 0)).getResult(), yx::kOk);
    YxSyncMapItem* entry = map->getItem(4097);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isDeleted());
    entry->release();
}

TEST_F(ReceivedChanges, InTheClientRoleAChangeCrossingALocalOneIsLeftToTheServerButADeletePasses)
{
    ASSERT_EQ(apply(received(4097, YX_SYNC_UPDATE_ADD, 1, 0, 5)).getResult(), yx::kOk);
    auto* native = new MapNativeId(1000);
    auto* key = new PrefixedKey("local");
    ASSERT_EQ(map->itemChanged(0, 4097, native, key, false, false), yx::kOk);
    native->release();
    key->release();
    const YxSyncItemResult conflict = apply(received(4097, YX_SYNC_UPDATE_CHANGE, 2, 0, 8));
    EXPECT_EQ(conflict.getResult(), yx::sync::kSyncConflictDetected);
    const YxSyncItem remote = conflict.getRemoteItem();
    EXPECT_EQ(remote.getLocalChangeCount(), 1) << "the device's count";
    EXPECT_EQ(remote.getRemoteChangeCount(), 2) << "the server's count";
    EXPECT_EQ(payloadOf(1000), 5) << "the server's change is not applied";
    EXPECT_EQ(apply(received(4097, YX_SYNC_UPDATE_DELETE, 3, 0)).getResult(), yx::kOk);
    EXPECT_EQ(store.items.count(1000), 0u);
    EXPECT_EQ(apply(received(4097, YX_SYNC_UPDATE_CHANGE, 4, 1, 9)).getResult(), 0x00010004u)
        << "obsolete once removed: Consumed";
}

TEST_F(ReceivedChanges, DuplicateAddsMergeIntoOneItemThatGoesBack)
{
    store.items[7] = YxIntArrayMap();
    store.items[7].putInt(kPayload, 42);
    store.items[7].putInt(0x7002, 1);
    const YxSyncItemResult result = apply(received(
        4097, YX_SYNC_UPDATE_ADD, 1, 0, 42, YX_SYNC_UPDATE_FLAG_FIND_DUPLICATE | YX_SYNC_UPDATE_FLAG_MERGE_DUPLICATE));
    EXPECT_EQ(result.getResult(), yx::kOk);
    EXPECT_EQ(store.items.size(), 1u) << "one item, not two";
    EXPECT_EQ(entryOf(4097).substr(entryOf(4097).rfind(' ') + 1), "7") << "mapped to the local item";
    EXPECT_EQ(handler.local, (std::vector<std::string>{"deleted 7", "changed 7 flags 1 merged 101"}));
}

// An add without flag bit 0 meeting an equal item: one no map entry holds can only be the half of
// an earlier try of this add that a cut kept from the map, and is taken over without echoing it
// back; a mapped one is an item of its own and is neither withdrawn nor changed.
TEST_F(ReceivedChanges, AnAddTakesOverOnlyAnUnmappedCopyOfItself)
{
    struct Case {
        const char* name;
        int32_t heldPayload;
        bool heldMapped;
        bool takenOver;
    };
    const Case cases[] = {
        {"an unmapped copy is taken over", 42, false, true},
        {"a mapped copy is left alone", 42, true, false},
        {"an unmapped other item is left alone", 43, false, false},
    };
    int32_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t id = 4097 + at, heldId = 5000 + at;
        const uint64_t heldNative = 7 + static_cast<uint64_t>(at++);
        store.items.clear();
        handler.local.clear();
        store.items[heldNative] = YxIntArrayMap();
        store.items[heldNative].putInt(kPayload, c.heldPayload);
        std::string heldEntry = "none";
        if (c.heldMapped) {
            auto* native = new MapNativeId(heldNative);
            auto* key = new PrefixedKey("heldNative");
            ASSERT_EQ(map->itemRemotelyAdded(0, heldId, native, key, 101, 1, false), yx::kOk);
            native->release();
            key->release();
            heldEntry = entryOf(heldId);
        }
        EXPECT_EQ(apply(received(id, YX_SYNC_UPDATE_ADD, 1, 0, 42)).getResult(), yx::kOk);
        EXPECT_EQ(store.items.size(), c.takenOver ? 1u : 2u) << "no second copy, and no item lost";
        const std::string entry = entryOf(id);
        const uint64_t mapped = std::stoull(entry.substr(entry.rfind(' ') + 1));
        EXPECT_EQ(mapped == heldNative, c.takenOver);
        EXPECT_EQ(payloadOf(mapped), 42);
        EXPECT_EQ(payloadOf(heldNative), c.heldPayload);
        EXPECT_EQ(handler.local, c.takenOver ? std::vector<std::string>{"deleted " + std::to_string(heldNative)}
                                             : std::vector<std::string>{})
            << "nothing echoed back, nothing withdrawn from the server";
        EXPECT_EQ(entryOf(heldId), heldEntry) << "a mapped copy's entry is untouched";
    }
}

TEST_F(ReceivedChanges, ItemDataThatWasAskedForReachesTheStoreAndTheMap)
{
    ASSERT_EQ(apply(received(4097, YX_SYNC_UPDATE_ADD, 1, 0, 5)).getResult(), yx::kOk);
    EXPECT_EQ(apply(received(4097, YX_SYNC_UPDATE_RESPONSE, 2, 0, 6)).getResult(), yx::kOk);
    EXPECT_EQ(payloadOf(1000), 6);
    EXPECT_EQ(entryOf(4097).substr(0, 4), "0 2 ");
    EXPECT_EQ(apply(received(4200, YX_SYNC_UPDATE_RESPONSE, 1, 0, 6)).getResult(), yx::kFailed) << "not in the map";
    ASSERT_EQ(map->dissociateItem(std::unique_ptr<MapNativeId, void (*)(MapNativeId*)>(
                                      new MapNativeId(1000), [](MapNativeId* id) { id->release(); })
                                      .get()),
              yx::kOk);
    EXPECT_EQ(apply(received(4097, YX_SYNC_UPDATE_RESPONSE, 3, 0, 7)).getResult(), yx::kNotFound)
        << "dissociated on the device";
}

TEST_F(ReceivedChanges, AStoreNotReadyStopsThePackageAtItsItemUntilItIs)
{
    const std::vector<std::string> lines = runPython("sync/tests/judges/sync_server_judge.py adds 3 40");
    ASSERT_EQ(lines.size(), 2u);
    auto package = receivedFrom(fromHex(lines[0]), &handler);
    YxObjectList results(YxObject{});
    YxResult result = 1;
    ASSERT_TRUE(package->processReceivedData(&handler, result, results, true));
    EXPECT_EQ(result, yx::kOk);
    store.notReadyFor = 2;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_TRUE(package->processReceivedData(&handler, result, results, true));
        EXPECT_EQ(result, yx::sync::kTemporaryFailure);
        EXPECT_EQ(package->getCurrentItemIndex(), 1u) << "the same item is tried again";
    }
    EXPECT_EQ(store.items.size(), 1u);
    EXPECT_TRUE(package->processReceivedData(&handler, result, results, true));
    EXPECT_FALSE(package->processReceivedData(&handler, result, results, true));
    ASSERT_EQ(results.getSize(), 3u);
    EXPECT_EQ(store.items.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(YxSyncItemResult(results.getAt(i)).getResult(), yx::kOk);
}

TEST_F(ReceivedChanges, ACheckForUpdatesIsPassedToTheDataStore)
{
    PackageHandler plain;
    YxSyncPackage built(&plain, YX_SYNC_PACKAGE_CHECK_FOR_UPDATES, YX_SYNC_CALL_DATA, 0);
    bool more = false;
    ASSERT_EQ(built.prepareForSend(more), yx::kOk);
    auto package = receivedFrom(wireOf(built), &handler);
    processWhole(*package, &handler);
    EXPECT_EQ(store.checks, 1);
}

TEST_F(ReceivedChanges, AConsumedAddIsPrunedSilently)
{
    store.addAnswer = 0x00010004;
    EXPECT_EQ(apply(received(4097, YX_SYNC_UPDATE_ADD, 1, 0, 5)).getResult(), 0x00010004u);
    YxSyncMapItem* entry = map->getItem(4097);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isPruned());
    entry->release();
    store.addAnswer = yx::kFailed;
    EXPECT_EQ(apply(received(4098, YX_SYNC_UPDATE_ADD, 1, 0, 5)).getResult(), yx::kFailed);
    EXPECT_EQ(entryOf(4098), "none") << "a failed add leaves no mapping";
}

TEST_F(ReceivedChanges, WhatAPassDidNotTouchIsFoundAndPrunedOrDeletedAsLocalChanges)
{
    auto* native = new NativeFolder(5000);
    auto* key = new PrefixedKey("f");
    ASSERT_EQ(map->itemRemotelyAdded(0, 5000, native, key, 1, 1, false), yx::kOk);
    key->release();
    for (int32_t id : {5100, 5101, 5102})
        ASSERT_EQ(apply(received(id, YX_SYNC_UPDATE_ADD, 1, 0, id, 0, 5000)).getResult(), yx::kOk);
    EXPECT_FALSE(handler.hasItemMissingFromDataStore());
    map->beginProcessingPass();
    ASSERT_EQ(apply(received(5100, YX_SYNC_UPDATE_CHANGE, 2, 0, 1, 0, 5000)).getResult(), yx::kOk);
    EXPECT_TRUE(handler.hasUnprocessedItems(native));
    EXPECT_EQ(handler.pruneUnprocessedItems(native), yx::kOk);
    handler.deleteAnswer = yx::kOk;
    EXPECT_EQ(handler.deleteUnprocessedItems(native), yx::kOk);
    handler.deleteAnswer = yx::kFailed;
    EXPECT_EQ(handler.deleteUnprocessedItems(native), yx::kFailed) << "the first failure ends the walk";
    EXPECT_EQ(handler.local,
              (std::vector<std::string>{"pruned 1001", "pruned 1002", "deleted 1001", "deleted 1002", "deleted 1001"}));
    for (int32_t id : {5101, 5102})
        ASSERT_EQ(apply(received(id, YX_SYNC_UPDATE_CHANGE, 2, 0, 1, 0, 5000)).getResult(), yx::kOk);
    EXPECT_FALSE(handler.hasUnprocessedItems(native)) << "every item of the folder touched";
    store.items.erase(1001);
    EXPECT_TRUE(handler.hasItemMissingFromDataStore()) << "an item gone from the store";
    store.items[1001] = YxIntArrayMap();
    store.goneFolders.insert(5000);
    EXPECT_TRUE(handler.hasItemMissingFromDataStore()) << "a folder gone from the store";
    native->release();
}

TEST_F(ReceivedChanges, AFolderDeleteMarksItsWholeTreeOnceEvenThroughAParentCycle)
{
    auto folder = [&](int32_t id, int32_t parent) {
        auto* native = new NativeFolder(static_cast<uint64_t>(id));
        auto* key = new PrefixedKey("f");
        EXPECT_EQ(map->itemRemotelyAdded(parent, id, native, key, 1, 1, false), yx::kOk);
        native->release();
        key->release();
    };
    // A chain 5000 <- 5001 <- 5002, and two folders that name each other as parent.
    folder(5000, 0);
    folder(5001, 5000);
    folder(5002, 5001);
    folder(5003, 5004);
    folder(5004, 5003);
    for (int32_t parent : {5000, 5001, 5002, 5003, 5004})
        ASSERT_EQ(apply(received(parent + 100, YX_SYNC_UPDATE_ADD, 1, 0, parent, 0, parent)).getResult(), yx::kOk)
            << parent;
    struct Case {
        int32_t folder;
        std::vector<int32_t> marked;
    };
    const Case cases[] = {{5000, {5001, 5002, 5100, 5101, 5102}}, {5003, {5004, 5103, 5104}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(apply(received(c.folder, YX_SYNC_UPDATE_DELETE, 2, 0, -1, 0, 0, 1)).getResult(), yx::kOk);
        for (int32_t id : c.marked) {
            YxSyncMapItem* entry = map->getItem(id);
            ASSERT_NE(entry, nullptr) << id;
            EXPECT_TRUE(entry->isDeleted()) << id;
            EXPECT_EQ(entry->localChangeCount(), 1) << id << " marked once";
            entry->release();
        }
    }
    EXPECT_EQ(store.foldersDeleted, 2);
}

TEST_F(ReceivedChanges, TheServersHundredAddsInPackagesOf40LandEqualToItsStore)
{
    const std::vector<std::string> lines = runPython("sync/tests/judges/sync_server_judge.py adds 100 40");
    ASSERT_EQ(lines.size(), 4u);
    std::vector<size_t> sizes;
    for (size_t i = 0; i < 3; ++i) {
        auto package = receivedFrom(fromHex(lines[i]), &handler);
        const YxObjectList results = processWhole(*package, &handler);
        sizes.push_back(results.getSize());
        for (uint32_t k = 0; k < results.getSize(); ++k)
            EXPECT_EQ(YxSyncItemResult(results.getAt(k)).getResult(), yx::kOk);
        EXPECT_EQ((package->getFlags() & YX_SYNC_PACKAGE_FLAG_END_OF_DATA) != 0, i == 2) << "end of data last";
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{40, 40, 20}));
    std::string stored = "store ";
    for (int32_t id = 4097; id < 4197; ++id) {
        YxSyncMapItem* entry = map->getItem(id);
        ASSERT_NE(entry, nullptr) << id;
        stored += (id > 4097 ? "," : "") + std::to_string(id) + "=" +
                  std::to_string(payloadOf(ReceivingStore::valueOf(entry->nativeId())));
        entry->release();
    }
    EXPECT_EQ(stored, lines[3]);
    EXPECT_EQ(store.items.size(), 100u);
}
