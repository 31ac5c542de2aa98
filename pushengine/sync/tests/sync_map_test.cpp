// The sync map over kwdhost's files, judged by the Python readers of map.bin and add_data.bin:
// ids handed out in blocks and never twice, tombstones of the latest removals, which changes
// count, the folder lookups, the server role's chains, identities, passes, the dump and reset,
// and a failed write that leaves the map as it was.
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kwd/host/read_faults.h"
#include "kwd/host/write_faults.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "log_lines.h"
#include "port_fixture.h"
#include "python_judge.h"
#include "cut_sweep.h"
#include "sync_map_fixture.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_map_item.h"

using namespace yx::test;

namespace sync_map_tests {

constexpr int32_t kFirst = static_cast<int32_t>(YxSyncMap::kClientFirstId);

using FolderId = NumberedFolder<256>;
using PrefixedInfo = FolderReadingInfo<FolderId>;

// Special folders 1 to 7, as the mail store has them.
struct FolderStore : YxSyncDataStore {
    YxResult addItem(Folder*, const YxSyncItemData&, Item**, ChangeKey**) override { return yx::kUnsupported; }
    bool hasItem(Folder*, Item*) override { return false; }
    YxResult getItem(Folder*, Item*, YxSyncItemData&, const YxSyncItemData&) override { return yx::kUnsupported; }
    YxResult updateItem(Folder*, Item*, const YxSyncItemData&, Folder*, Item**, ChangeKey**) override
    {
        return yx::kUnsupported;
    }
    YxResult deleteItem(Folder*, Item*) override { return yx::kUnsupported; }
    YxResult processReceivedItemResponse(Folder*, Item*, const YxSyncItemData&, Item**, ChangeKey**) override
    {
        return yx::kUnsupported;
    }
    YxResult resetData() override { return yx::kUnsupported; }
    YxResult getSpecialFolderIdentifier(int32_t type, Folder** out) override
    {
        if (type < 1 || type > 7)
            return yx::kNotFound;
        *out = new FolderId(static_cast<uint64_t>(type));
        return yx::kOk;
    }
    YxResult getSyncSpecialFolderIdentifier(Folder* folder, int32_t* type) override
    {
        *type = static_cast<int32_t>(static_cast<FolderId*>(folder)->value);
        return yx::kOk;
    }
};

struct Releaser {
    void operator()(YxRefObject* object) const
    {
        if (object)
            object->release();
    }
};
template <typename T>
using Held = std::unique_ptr<T, Releaser>;

Held<MapNativeId> native(uint64_t value) { return Held<MapNativeId>(new MapNativeId(value)); }
Held<PrefixedKey> key(const std::string& bytes) { return Held<PrefixedKey>(new PrefixedKey(bytes)); }
std::string keyOf(const YxSyncItemChangeKey* changeKey)
{
    return changeKey ? static_cast<const MapChangeKey*>(changeKey)->bytes : "(none)";
}

class SyncMap : public PortTest {
protected:
    std::unique_ptr<YxSyncMap> open(YxSyncHandlerType role = kYxSyncClientHandler, bool passes = false,
                                    bool fullRewrite = false, uint32_t cacheSize = 256)
    {
        auto map = std::make_unique<YxSyncMap>(role, &info, &store, role == kYxSyncServerHandler, passes);
        EXPECT_EQ(map->initialize(YxString(u"/Home/"), fullRewrite, cacheSize, false), yx::kOk);
        return map;
    }
    void eraseFiles()
    {
        for (const char* file : {"/Home/map.bin", "/Home/idix.bin", "/Home/nidix.bin", "/Home/add_data.bin",
                                 "/Home/journal.bin", "/Home/journal_tmp.bin"})
            engineFile(file)->deleteFile();
    }
    static void remotelyAdd(YxSyncMap& map, int32_t syncId, uint64_t nativeValue, const std::string& changeKey,
                            int32_t parent = 0, uint16_t remoteCount = 1)
    {
        EXPECT_EQ(map.itemRemotelyAdded(parent, syncId, native(nativeValue).get(), key(changeKey).get(), 3, remoteCount,
                                        false),
                  yx::kOk)
            << syncId;
    }
    std::string addData()
    {
        return runPython("sync/tests/judges/add_data_judge.py read '" + hostPath("/Home/add_data.bin") + "'").at(0);
    }
    void seedAddData(const std::string& fields)
    {
        EXPECT_EQ(
            runPython("sync/tests/judges/add_data_judge.py write '" + hostPath("/Home/add_data.bin") + "' " + fields)
                .at(0),
            "written");
    }
    std::vector<std::string> mapLines()
    {
        return runPython("sync/tests/judges/map_judge.py '" + hostPath("/Home/map.bin") + "'");
    }
    static int32_t nextId(YxSyncMap& map)
    {
        int32_t id = 0;
        EXPECT_EQ(map.getNextSyncId(&id), yx::kOk);
        return id;
    }
    // "lcc rcc flags parent key" of the item, or "none".
    static std::string stateOf(YxSyncMap& map, int32_t syncId)
    {
        Held<YxSyncMapItem> item(map.getItem(syncId));
        if (!item)
            return "none";
        return std::to_string(item->localChangeCount()) + " " + std::to_string(item->remoteChangeCount()) + " " +
               std::to_string(item->stateFlags()) + " " + std::to_string(item->parentSyncId()) + " " +
               keyOf(item->changeKey());
    }

    // Runs each row on an item of its own, added by the peer with key "a" and remote count 1,
    // then checks that the map reopened holds what each row left.
    template <typename Row, size_t N, typename Body>
    void onItemsOfTheirOwn(const Row (&rows)[N], Body body)
    {
        std::vector<std::string> left;
        {
            auto map = open();
            for (size_t i = 0; i < N; ++i) {
                SCOPED_TRACE(rows[i].name);
                const int32_t syncId = kFirst + static_cast<int32_t>(i);
                remotelyAdd(*map, syncId, 100 + i, "a");
                body(*map, rows[i], syncId);
                left.push_back(stateOf(*map, syncId));
            }
        }
        auto map = open();
        for (size_t i = 0; i < N; ++i)
            EXPECT_EQ(stateOf(*map, kFirst + static_cast<int32_t>(i)), left[i]) << rows[i].name;
    }

    PrefixedInfo info;
    FolderStore store;
};

TEST_F(SyncMap, IdsComeInBlocksOfEightAndAWrappedIdStillMappedIsSkipped)
{
    {
        auto map = open();
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(nextId(*map), kFirst + i);
        EXPECT_EQ(addData(), "version 2 limit 2147483656 capacity 256 used 0 ids - count 0 txlimit 0");
        remotelyAdd(*map, kFirst, 1, "a");
        remotelyAdd(*map, kFirst + 1, 2, "a");
        EXPECT_EQ(map->itemDeleted(kFirst + 1), yx::kOk);  // a tombstone is still mapped
    }
    {
        auto map = open();
        EXPECT_EQ(nextId(*map), kFirst + 8);
    }
    seedAddData("2 0xFFFFFFF8 256 0 -");
    auto map = open();
    for (uint32_t id = 0xFFFFFFF8u; id != 0; ++id)
        EXPECT_EQ(static_cast<uint32_t>(nextId(*map)), id);
    EXPECT_EQ(nextId(*map), kFirst + 2);
    eraseFiles();
    auto server = open(kYxSyncServerHandler);
    EXPECT_EQ(nextId(*server), 0x1001);
}

TEST_F(SyncMap, The257thRemovalDropsTheOldestTombstone)
{
    {
        auto map = open();
        for (int32_t i = 0; i < 257; ++i)
            remotelyAdd(*map, kFirst + i, 100 + static_cast<uint64_t>(i), "a");
        for (int32_t i = 0; i < 256; ++i)
            ASSERT_EQ(map->itemDeleted(kFirst + i), yx::kOk) << i;
        EXPECT_TRUE(map->hasItem(kFirst));
        ASSERT_EQ(map->itemDeleted(kFirst + 256), yx::kOk);
        EXPECT_FALSE(map->hasItem(kFirst));
        EXPECT_FALSE(map->isMapped(native(100).get()));
        // the dropped record stays in the file as waste
        EXPECT_EQ(mapLines().front(), "header 2 256 " + std::to_string(13 + 257 * (31 + 8 + 32)) + " 71");
    }
    auto map = open();
    EXPECT_FALSE(map->hasItem(kFirst));
    for (int32_t i = 1; i <= 256; ++i) {
        Held<YxSyncMapItem> item(map->getItem(kFirst + i));
        ASSERT_TRUE(item) << i;
        EXPECT_TRUE(item->isDeleted());
    }
}

// Each row starts from an item added by the peer with key "a" and remote count 1 (flags 1),
// pruned first where the row says so (remote count 2, flags 0x11, empty key).
TEST_F(SyncMap, ALatestKeyAndCountChangeNothingAndAForcedLocalChangeCounts)
{
    struct Row {
        const char* name;
        bool pruneFirst;
        bool local;
        int32_t parent;
        const char* key;
        bool force;
        bool noCount;
        uint16_t remoteCount;
        const char* after;  // "lcc rcc flags parent key"
    } const rows[] = {
        {"remote, same key and count", false, false, 0, "a", false, false, 1, "0 1 1 0 a"},
        {"remote, same key, newer count", false, false, 0, "a", false, false, 2, "0 2 3 0 a"},
        {"local, same key", false, true, 0, "a", false, false, 0, "0 1 1 0 a"},
        {"local, same key, forced", false, true, 0, "a", true, false, 0, "1 1 3 0 a"},
        {"local, other key", false, true, 0, "b", false, false, 0, "1 1 3 0 b"},
        {"local, same key, other parent", false, true, 5, "a", false, false, 0, "1 1 3 5 a"},
        {"local, other key, not counted", false, true, 0, "b", false, true, 0, "0 1 3 0 b"},
        {"pruned, local change", true, true, 0, "b", false, false, 0, "1 2 19 0 b"},
        {"pruned, forced local change", true, true, 0, "b", true, false, 0, "1 2 3 0 b"},
        {"pruned, remote change", true, false, 0, "b", false, false, 3, "0 3 3 0 b"},
    };
    onItemsOfTheirOwn(rows, [](YxSyncMap& map, const Row& row, int32_t syncId) {
        if (row.pruneFirst) {
            ASSERT_EQ(map.itemRemotelyPruned(syncId, 2), yx::kOk);
        }
        const std::string before = stateOf(map, syncId);
        Kwd::Host::WriteFaults::Reset();
        const YxResult result =
            row.local ? map.itemChanged(row.parent, syncId, nullptr, key(row.key).get(), row.force, row.noCount)
                      : map.itemRemotelyChanged(row.parent, syncId, nullptr, key(row.key).get(), row.remoteCount);
        EXPECT_EQ(result, yx::kOk);
        EXPECT_EQ(stateOf(map, syncId), row.after);
        if (before == row.after) {
            EXPECT_EQ(Kwd::Host::WriteFaults::Steps(), 0) << "nothing changed, yet something was written";
        }
    });
}

TEST_F(SyncMap, FolderLookupsGoToTheStoreForSpecialFoldersAndToTheMapForOthers)
{
    auto map = open();
    const int32_t folder = kFirst, inFolder = kFirst + 1, inInbox = kFirst + 2, atRoot = kFirst + 3, lost = kFirst + 4,
                  unnamed = kFirst + 5;
    Held<FolderId> mapped(new FolderId(5000));
    ASSERT_EQ(map->itemRemotelyAdded(0, folder, mapped.get(), key("f").get(), 1, 1, false), yx::kOk);
    remotelyAdd(*map, inFolder, 77, "a", folder);
    remotelyAdd(*map, inInbox, 78, "a", 1);
    remotelyAdd(*map, atRoot, 79, "a", 0);
    remotelyAdd(*map, lost, 80, "a", kFirst + 99);
    ASSERT_EQ(map->itemRemotelyAdded(0, unnamed, nullptr, key("a").get(), 3, 1, false), yx::kOk);

    struct ToNative {
        int32_t syncFolderId;
        YxResult result;
        int64_t folder;  // -1: null
    } const toNative[] = {
        {0, yx::kOk, -1},
        {1, yx::kOk, 1},
        {200, yx::kNotFound, -1},
        {folder, yx::kOk, 5000},
        {inFolder, yx::kNotFound, -1},  // an item's identifier is no folder's
        {kFirst + 99, yx::kNotFound, -1},
    };
    for (const ToNative& row : toNative) {
        YxSyncFolderIdentifier* got = reinterpret_cast<YxSyncFolderIdentifier*>(&map);
        EXPECT_EQ(map->getNativeFolderIdFromSyncFolderId(row.syncFolderId, &got), row.result) << row.syncFolderId;
        Held<YxSyncFolderIdentifier> held(got);
        EXPECT_EQ(got ? static_cast<int64_t>(static_cast<FolderId*>(got)->value) : -1, row.folder) << row.syncFolderId;
    }

    struct ToSync {
        YxSyncItemIdentifier* id;
        YxResult result;
        int32_t syncId;
    };
    Held<FolderId> inbox(new FolderId(1)), stranger(new FolderId(6000));
    Held<MapNativeId> item77 = native(77), item999 = native(999);
    const ToSync toSync[] = {
        {nullptr, yx::kNotFound, 0},        {inbox.get(), yx::kOk, 1},         {mapped.get(), yx::kOk, folder},
        {stranger.get(), yx::kNotFound, 0}, {item77.get(), yx::kOk, inFolder}, {item999.get(), yx::kNotFound, 0},
    };
    for (const ToSync& row : toSync) {
        int32_t got = -1;
        EXPECT_EQ(map->getSyncIdFromNativeId(row.id, &got), row.result) << row.syncId;
        EXPECT_EQ(got, row.syncId);
    }
    int32_t none = -1;
    EXPECT_EQ(map->getSyncFolderIdFromNativeFolderId(nullptr, &none), yx::kOk);
    EXPECT_EQ(none, 0);

    YxSyncItemIdentifier* id = nullptr;
    EXPECT_EQ(map->getNativeIdFromSyncId(inFolder, &id), yx::kOk);
    EXPECT_EQ(static_cast<MapNativeId*>(id)->value, 77u);
    id->release();
    EXPECT_EQ(map->getNativeIdFromSyncId(unnamed, &id), yx::kNotFound);
    EXPECT_EQ(map->getNativeIdFromSyncId(kFirst + 50, &id), yx::kNotFound);
    EXPECT_EQ(id, nullptr);

    Held<YxSyncFolderIdentifier> parent(map->getContainingFolder(native(77).get()));
    ASSERT_TRUE(parent);
    EXPECT_EQ(static_cast<FolderId*>(parent.get())->value, 5000u);
    parent.reset(map->getContainingFolder(native(78).get()));
    ASSERT_TRUE(parent);
    EXPECT_EQ(static_cast<FolderId*>(parent.get())->value, 1u);
    EXPECT_EQ(map->getContainingFolder(native(79).get()), nullptr);
    EXPECT_EQ(map->getContainingFolder(native(999).get()), nullptr);
    LogLines& lines = *new LogLines("Sync");
    EXPECT_EQ(map->getContainingFolder(native(80).get()), nullptr);
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.lines[0], "Failed to get native identifier of folder " + std::to_string(kFirst + 99) + " (item " +
                                  std::to_string(lost) + ")");
    lines.detach();
}

// In the server role every local change waits in the item's chain until the peer acknowledges
// it; an acknowledgement applies the newest entry it covers, and the chain's end stores the
// item and lets it go from the explicit cache.
TEST_F(SyncMap, ServerRoleChainsCompleteAndRelease)
{
    const int32_t id = 0x2000;
    {
        auto map = open(kYxSyncServerHandler);
        ASSERT_EQ(map->itemAdded(0, id, native(1).get(), key("a").get(), 3), yx::kOk);
        ASSERT_EQ(map->itemChanged(0, id, nullptr, key("b").get(), false, false), yx::kOk);
        ASSERT_EQ(map->itemChanged(0, id, nullptr, key("c").get(), false, false), yx::kOk);
        Held<YxSyncMapItem> item(map->getItem(id));
        ASSERT_TRUE(item);
        EXPECT_EQ(keyOf(item->changeKey()), "");
        EXPECT_EQ(keyOf(item->getLatestChangeKey()), "c");
        EXPECT_TRUE(item->isAdded());
        EXPECT_EQ(map->pendingChangeComplete(id, 1, 0), yx::kOk);
        EXPECT_EQ(keyOf(item->changeKey()), "b");
        EXPECT_TRUE(item->hasPendingChanges());
        EXPECT_EQ(map->pendingChangeComplete(id, 0, 0), yx::kNotFound);  // older than the chain
        EXPECT_EQ(map->pendingChangeComplete(id, 2, 0), yx::kOk);
        EXPECT_FALSE(item->hasPendingChanges());
        EXPECT_EQ(map->pendingChangeComplete(id, 2, 0), yx::kNotFound);  // nothing left
        EXPECT_EQ(map->removePendingChanges(id), yx::kNothingToDo);
    }
    {
        auto map = open(kYxSyncServerHandler);
        EXPECT_EQ(stateOf(*map, id), "2 0 3 0 c");
        // A removal waits in the chain too: no tombstone until it is acknowledged.
        ASSERT_EQ(map->itemDeleted(id), yx::kOk);
        EXPECT_EQ(addData(), "version 2 limit 4097 capacity 256 used 0 ids - count 0 txlimit 0");
        EXPECT_EQ(map->pendingChangeComplete(id, 3, 0), yx::kOk);
        EXPECT_EQ(addData(), "version 2 limit 4097 capacity 256 used 1 ids 8192 count 0 txlimit 0");
        Held<YxSyncMapItem> item(map->getItem(id));
        EXPECT_TRUE(item->isDeleted());
        EXPECT_FALSE(item->hasPendingChanges());

        // Dropping acknowledged entries applies nothing.
        const int32_t other = 0x2001;
        ASSERT_EQ(map->itemAdded(0, other, native(2).get(), key("a").get(), 3), yx::kOk);
        ASSERT_EQ(map->itemChanged(0, other, nullptr, key("b").get(), false, false), yx::kOk);
        EXPECT_EQ(map->removePendingChange(other, 0, 0), yx::kOk);
        Held<YxSyncMapItem> second(map->getItem(other));
        EXPECT_EQ(keyOf(second->changeKey()), "");
        EXPECT_EQ(keyOf(second->getLatestChangeKey()), "b");
        EXPECT_EQ(map->removePendingChanges(other), yx::kOk);
        EXPECT_FALSE(second->hasPendingChanges());
        EXPECT_EQ(map->removePendingChanges(other), yx::kNothingToDo);

        EXPECT_EQ(map->resetAll(true), yx::kOk);
        EXPECT_EQ(map->getDataStoreChangeCount(), 1u);  // a server's reset is a change of its store
        EXPECT_FALSE(map->hasItem(id));
    }
    eraseFiles();
    auto client = open();
    remotelyAdd(*client, kFirst, 1, "a");
    ASSERT_EQ(client->itemChanged(0, kFirst, nullptr, key("b").get(), false, false), yx::kOk);
    EXPECT_EQ(stateOf(*client, kFirst), "1 1 3 0 b");  // in place: no chain
    EXPECT_EQ(client->removePendingChange(kFirst, 1, 1), yx::kOk);
    EXPECT_EQ(client->removePendingChanges(kFirst), yx::kOk);
}

TEST_F(SyncMap, ReassociationAndDissociationFollowTheItemAndItsChain)
{
    {
        auto map = open(kYxSyncServerHandler);
        ASSERT_EQ(map->itemAdded(0, 0x2000, native(1).get(), key("a").get(), 3), yx::kOk);
        remotelyAdd(*map, 0x2001, 2, "a");
        ASSERT_EQ(map->reassociateItem(native(1).get(), native(9).get()), yx::kOk);
        EXPECT_FALSE(map->isMapped(native(1).get()));
        int32_t syncId = 0;
        EXPECT_EQ(map->getSyncIdFromNativeId(native(9).get(), &syncId), yx::kOk);
        EXPECT_EQ(syncId, 0x2000);
        Held<YxSyncMapItem> item(map->getItem(0x2000));
        EXPECT_EQ(static_cast<MapNativeId*>(item->nextPendingChange()->nativeId())->value, 9u);
        ASSERT_EQ(map->dissociateItem(native(2).get()), yx::kOk);
        EXPECT_EQ(map->reassociateItem(native(2).get(), native(3).get()), yx::kNotFound);
    }
    auto map = open(kYxSyncServerHandler);
    EXPECT_TRUE(map->isMapped(native(9).get()));
    YxSyncItemIdentifier* id = nullptr;
    EXPECT_EQ(map->getNativeIdFromSyncId(0x2001, &id), yx::kNotFound);
    EXPECT_TRUE(map->hasItem(0x2001));
}

TEST_F(SyncMap, APassRemembersWhatItTouched)
{
    for (const bool tracking : {true, false}) {
        SCOPED_TRACE(tracking ? "tracking" : "not tracking");
        eraseFiles();
        auto map = open(kYxSyncClientHandler, tracking);
        remotelyAdd(*map, kFirst, 1, "a");
        remotelyAdd(*map, kFirst + 1, 2, "a");
        map->beginProcessingPass();
        EXPECT_EQ(map->currentProcessingPass(), tracking ? 1u : 0u);
        EXPECT_FALSE(map->shouldIgnoreLocalUpdateForItem(kFirst));
        ASSERT_EQ(map->itemRemotelyChanged(0, kFirst, nullptr, key("b").get(), 2), yx::kOk);
        EXPECT_EQ(map->shouldIgnoreLocalUpdateForItem(kFirst), tracking);
        EXPECT_FALSE(map->shouldIgnoreLocalUpdateForItem(kFirst + 1));
        Held<YxSyncMapItem> item(map->getItem(kFirst));
        EXPECT_EQ(map->getLastProcessingId(item.get()), tracking ? 1u : 0u);
        map->beginProcessingPass();
        EXPECT_FALSE(map->shouldIgnoreLocalUpdateForItem(kFirst));
        EXPECT_EQ(map->getLastProcessingId(item.get()), 0u);
    }
}

TEST_F(SyncMap, TheDumpShowsEveryItemAndAResetLeavesFreshFiles)
{
    auto map = open();
    remotelyAdd(*map, kFirst, 11, "a");
    ASSERT_EQ(map->itemRemotelyAdded(3, kFirst + 1, nullptr, key("a").get(), 3, 1, true), yx::kOk);
    ASSERT_EQ(map->setDataStoreChangeCount(5), yx::kOk);
    LogLines& lines = *new LogLines("Sync");
    EXPECT_EQ(map->dumpContents(), yx::kOk);
    EXPECT_EQ(
        lines.lines,
        (std::vector<std::string>{
            "Dumping sync map contents:",
            "sync id: " + std::to_string(kFirst) + ", state flags: 1, parent sync id: 0, native id: 000000000000000B",
            "sync id: " + std::to_string(kFirst + 1) + ", state flags: 33, parent sync id: 3, native id: NULL",
        }));
    lines.detach();
    EXPECT_EQ(addData(), "version 2 limit 2147483648 capacity 256 used 0 ids - count 5 txlimit 0");
    EXPECT_EQ(map->resetAll(true), yx::kOk);
    EXPECT_FALSE(map->hasItem(kFirst));
    EXPECT_EQ(hostBytes("/Home/map.bin"), std::string("\x02\0\0\0\0\0\0\0\x0d\0\0\0\0", 13));
    // the store's change count is the store's, not the map's: it stays
    EXPECT_EQ(addData(), "version 2 limit 2147483648 capacity 256 used 0 ids - count 5 txlimit 0");
    EXPECT_EQ(map->getDataStoreChangeCount(), 5u);
    EXPECT_EQ(nextId(*map), kFirst);
    remotelyAdd(*map, kFirst, 11, "a");  // the map works on after the reset
    map.reset();
    EXPECT_EQ(open()->hasItem(kFirst), true);
}

}  // namespace sync_map_tests

namespace sync_map_tests {

// A change whose write fails leaves the item as it was, in memory as on storage; otherwise the
// caller's retry of the same change would find "nothing to do" and report success for a change
// that was never stored.
TEST_F(SyncMap, AFailedWriteLeavesTheItemAsItWasSoARetryIsStored)
{
    using Change = YxResult (*)(YxSyncMap&, int32_t);
    struct Row {
        const char* name;
        Change change;
    } const rows[] = {
        {"remote change",
         [](YxSyncMap& m, int32_t id) { return m.itemRemotelyChanged(0, id, nullptr, key("b").get(), 2); }},
        {"local change",
         [](YxSyncMap& m, int32_t id) { return m.itemChanged(0, id, nullptr, key("b").get(), false, false); }},
        {"forced local change",
         [](YxSyncMap& m, int32_t id) { return m.itemChanged(0, id, nullptr, key("a").get(), true, false); }},
        {"remote add over the item",
         [](YxSyncMap& m, int32_t id) {
             return m.itemRemotelyAdded(4, id, native(900).get(), key("b").get(), 3, 2, false);
         }},
        {"local delete", [](YxSyncMap& m, int32_t id) { return m.itemDeleted(id); }},
        {"remote prune", [](YxSyncMap& m, int32_t id) { return m.itemRemotelyPruned(id, 2); }},
    };
    onItemsOfTheirOwn(rows, [](YxSyncMap& map, const Row& row, int32_t syncId) {
        const std::string before = stateOf(map, syncId);
        Kwd::Host::WriteFaults::FailAt(1);
        EXPECT_NE(row.change(map, syncId), yx::kOk);
        Kwd::Host::WriteFaults::Reset();
        EXPECT_EQ(stateOf(map, syncId), before);
        EXPECT_EQ(row.change(map, syncId), yx::kOk);
        EXPECT_NE(stateOf(map, syncId), before);
    });
}

// In the server role the failed change's chain entry goes too, and the item leaves the
// explicit cache it entered for the chain.
TEST_F(SyncMap, AFailedWriteInTheServerRoleLeavesNoChainEntry)
{
    auto map = open(kYxSyncServerHandler);
    remotelyAdd(*map, 0x2000, 1, "a");
    Kwd::Host::WriteFaults::FailAt(1);
    EXPECT_NE(map->itemChanged(0, 0x2000, nullptr, key("b").get(), false, false), yx::kOk);
    Kwd::Host::WriteFaults::Reset();
    Held<YxSyncMapItem> item(map->getItem(0x2000));
    EXPECT_FALSE(item->hasPendingChanges());
    EXPECT_EQ(item->localChangeCount(), 0u);
    YxDynamicBufferOutputStream dump(256);
    ASSERT_EQ(map->dumpCaches(&dump, "\n"), yx::kOk);
    const std::string text(reinterpret_cast<const char*>(dump.getBuffer()), dump.getLength());
    EXPECT_NE(text.find("cache:\nDumping sync map cache, # items: 0"), std::string::npos) << text;
}

}  // namespace sync_map_tests

namespace sync_map_tests {

// A removal acknowledged while later changes still wait, then those: the id is filed among the
// tombstones once, not again at the chain's end (a second place would push another item's
// tombstone out early).
TEST_F(SyncMap, AnAcknowledgedRemovalIsFiledAmongTheTombstonesOnce)
{
    const int32_t id = 0x2000;
    {
        auto map = open(kYxSyncServerHandler);
        ASSERT_EQ(map->itemAdded(0, id, native(1).get(), key("a").get(), 3), yx::kOk);
        ASSERT_EQ(map->itemDeleted(id), yx::kOk);
        ASSERT_EQ(map->itemChanged(0, id, nullptr, key("c").get(), false, false), yx::kOk);
        EXPECT_EQ(map->pendingChangeComplete(id, 1, 0), yx::kOk);
        EXPECT_EQ(addData(), "version 2 limit 4097 capacity 256 used 1 ids 8192 count 0 txlimit 0");
        EXPECT_EQ(map->pendingChangeComplete(id, 2, 0), yx::kOk);
        EXPECT_EQ(addData(), "version 2 limit 4097 capacity 256 used 1 ids 8192 count 0 txlimit 0");
    }
    auto map = open(kYxSyncServerHandler);
    EXPECT_EQ(stateOf(*map, id), "2 0 7 0 c");
}

}  // namespace sync_map_tests

namespace sync_map_tests {

// The same at every write step of each change. The item manager answers a failed step with a
// failure even where the change reached storage (an index that could not follow), so the map
// promises this much: after a failure the item is as it was or as the change leaves it, in
// memory and after a restart alike once a retry is made, and no id takes two places among the
// tombstones.
TEST_F(SyncMap, AFailureAtAnyStepOfAChangeLeavesTheItemBeforeOrAfterIt)
{
    using Change = YxResult (*)(YxSyncMap&, int32_t);
    const std::pair<const char*, Change> changes[] = {
        {"remote change",
         [](YxSyncMap& m, int32_t id) { return m.itemRemotelyChanged(0, id, nullptr, key("b").get(), 2); }},
        {"grown local change",
         [](YxSyncMap& m, int32_t id) {
             return m.itemChanged(0, id, nullptr, key(std::string(60, 'g')).get(), false, false);
         }},
        {"local delete", [](YxSyncMap& m, int32_t id) { return m.itemDeleted(id); }},
        {"remote prune", [](YxSyncMap& m, int32_t id) { return m.itemRemotelyPruned(id, 2); }},
    };
    // What each change leaves, run clean on a map of its own.
    std::vector<std::string> afters;
    {
        auto clean = open();
        int32_t syncId = kFirst;
        for (const auto& change : changes) {
            remotelyAdd(*clean, syncId, 1, "a");
            ASSERT_EQ(change.second(*clean, syncId), yx::kOk);
            afters.push_back(stateOf(*clean, syncId++));
        }
    }
    eraseFiles();
    std::vector<std::pair<int32_t, std::string>> stored;
    {
        auto map = open();
        int32_t syncId = kFirst;
        size_t kind = 0;
        for (const auto& [name, change] : changes) {
            const std::string before = "0 1 1 0 a";  // as remotelyAdd leaves it
            const std::string after = afters[kind++];
            for (long step = 1;; ++step, ++syncId) {
                SCOPED_TRACE(std::string(name) + ", step " + std::to_string(step));
                remotelyAdd(*map, syncId, 100 + static_cast<uint64_t>(syncId - kFirst), "a");
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::FailAt(step);
                const YxResult result = change(*map, syncId);
                const bool reached = Kwd::Host::WriteFaults::Steps() >= step;
                Kwd::Host::WriteFaults::Reset();
                if (!reached) {
                    EXPECT_EQ(result, yx::kOk);
                    EXPECT_EQ(stateOf(*map, syncId), after);
                    stored.emplace_back(syncId, after);
                    ++syncId;
                    break;
                }
                // A success despite the failed step is a batch's apply, done again from its journal.
                // A batch left half applied takes no change until a start has replayed it.
                if (engineFile("/Home/journal.bin")->exists()) {
                    map.reset();
                    map = open();
                }
                const std::string left = stateOf(*map, syncId);
                EXPECT_TRUE(left == (result == yx::kOk ? after : left)) << left;
                EXPECT_TRUE(left == before || left == after) << left;
                if (left == before) {
                    ASSERT_EQ(change(*map, syncId), yx::kOk);
                }
                EXPECT_EQ(stateOf(*map, syncId), after);
                stored.emplace_back(syncId, after);
            }
        }
    }
    const std::string tombstones = addData();
    auto map = open();
    for (const auto& [syncId, state] : stored)
        EXPECT_EQ(stateOf(*map, syncId), state) << std::hex << syncId;
    std::istringstream fields(tombstones.substr(tombstones.find(" ids ") + 5));
    std::string ids;
    fields >> ids;
    std::set<std::string> distinct;
    std::istringstream list(ids);
    for (std::string id; std::getline(list, id, ',');)
        EXPECT_TRUE(distinct.insert(id).second) << id << " twice in " << ids;
}

}  // namespace sync_map_tests

namespace sync_map_tests {

// A start whose journal replay fails answers "Persistence corrupted", and the journal stays as
// the only copy of its batch; the reset the caller answers with throws both away and starts a
// fresh map at once, though the journal would refuse the fresh map's first batch.
TEST_F(SyncMap, AResetAfterAFailedReplayStartsAfresh)
{
    bool whole = false;
    for (long step = 1; !whole; ++step) {
        ASSERT_LT(step, 20) << "no cut left a whole journal";
        eraseFiles();
        open()->itemRemotelyAdded(0, kFirst, native(11).get(), key("a").get(), 3, 1, false);
        cutAt(step, [&] {
            auto map = open();
            return map->itemRemotelyChanged(0, kFirst, nullptr, key(std::string(80, 'b')).get(), 2) == yx::kOk;
        });
        whole = engineFile("/Home/journal.bin")->exists() && !engineFile("/Home/journal_tmp.bin")->exists();
    }
    YxSyncMap map(kYxSyncClientHandler, &info, &store, false, false);
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::FailAt(1);  // the replay's first write
    EXPECT_EQ(map.initialize(YxString(u"/Home/"), false, 256, false), yx::kPersistenceCorrupted);
    Kwd::Host::WriteFaults::Reset();
    ASSERT_EQ(map.resetAll(true), yx::kOk);
    remotelyAdd(map, kFirst + 1, 12, "d");
    auto reopened = open();
    EXPECT_FALSE(reopened->hasItem(kFirst));
    EXPECT_EQ(stateOf(*reopened, kFirst + 1), "0 1 1 0 d");
}

// A prune in place is stored twice (as a removal, then as a modification): a failure of either
// store answers with the truth, a failure only while the prune is not stored, in the session
// and after a restart alike.
TEST_F(SyncMap, APruneReportsFailureOnlyWhenItIsNotStored)
{
    using Prune = YxResult (*)(YxSyncMap&, int32_t);
    const struct {
        const char* name;
        bool fullRewrite;
        Prune prune;
    } cases[] = {
        {"remote prune", false, [](YxSyncMap& m, int32_t id) { return m.itemRemotelyPruned(id, 2); }},
        {"silent local prune", false, [](YxSyncMap& m, int32_t id) { return m.itemPruned(id, true); }},
        {"remote prune, full rewrites", true, [](YxSyncMap& m, int32_t id) { return m.itemRemotelyPruned(id, 2); }},
    };
    for (const auto& c : cases) {
        std::string after;
        {
            eraseFiles();
            auto clean = open(kYxSyncClientHandler, false, c.fullRewrite);
            remotelyAdd(*clean, kFirst, 7, "a");
            ASSERT_EQ(c.prune(*clean, kFirst), yx::kOk) << c.name;
            after = stateOf(*clean, kFirst);
        }
        ASSERT_NE(after.find(" 17 "), std::string::npos) << c.name << ": " << after;  // added, pruned
        for (long step = 1;; ++step) {
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step));
            eraseFiles();
            std::string inSession;
            bool reached = false, lostRename = false;
            {
                auto map = open(kYxSyncClientHandler, false, c.fullRewrite);
                remotelyAdd(*map, kFirst, 7, "a");
                const std::string before = stateOf(*map, kFirst);
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::FailAt(step);
                const YxResult result = c.prune(*map, kFirst);
                reached = Kwd::Host::WriteFaults::Steps() >= step;
                Kwd::Host::WriteFaults::Reset();
                inSession = stateOf(*map, kFirst);
                if (!reached) {
                    EXPECT_EQ(inSession, after);
                }
                EXPECT_EQ(result == yx::kOk, inSession != before) << std::hex << result << " " << inSession;
                // A full rewrite whose twin lost its rename is finished by the next start.
                lostRename = !engineFile("/Home/map.bin")->exists();
            }
            auto map = open(kYxSyncClientHandler, false, c.fullRewrite);
            EXPECT_EQ(stateOf(*map, kFirst), lostRename ? after : inSession);
            if (!reached)
                break;
        }
    }
}

// A change whose batch is on storage but was applied only in part, and whose journal could not
// be read to apply it again at once, stops the map's changes until the next start replays it;
// a reset, which throws the map away, starts afresh at once.
TEST_F(SyncMap, AResetAfterABatchLeftHalfAppliedStartsAfresh)
{
    bool halfApplied = false;
    for (long attempt = 0; !halfApplied; ++attempt) {
        const long step = 1 + attempt / 8, read = 1 + attempt % 8;
        ASSERT_LT(step, 20) << "no step of the change left its journal for a replay";
        eraseFiles();
        auto map = open();
        remotelyAdd(*map, kFirst, 11, "a");
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        Kwd::Host::ReadFaults::Reset();
        Kwd::Host::ReadFaults::FailAt(read);
        const YxResult changed = map->itemRemotelyChanged(0, kFirst, nullptr, key(std::string(80, 'b')).get(), 2);
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::ReadFaults::Reset();
        halfApplied = changed != yx::kOk && engineFile("/Home/journal.bin")->exists();
        if (!halfApplied)
            continue;
        EXPECT_EQ(map->itemRemotelyChanged(0, kFirst, nullptr, key("c").get(), 3), yx::kInvalidState);
        ASSERT_EQ(map->resetAll(true), yx::kOk) << "step " << step;
        remotelyAdd(*map, kFirst + 1, 12, "d");
        map.reset();
        auto reopened = open();
        EXPECT_FALSE(reopened->hasItem(kFirst)) << "step " << step;
        EXPECT_EQ(stateOf(*reopened, kFirst + 1), "0 1 1 0 d") << "step " << step;
    }
}

}  // namespace sync_map_tests
