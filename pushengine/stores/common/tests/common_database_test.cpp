// The common database's own answers: identifiers by number, special folders, change keys
// that never repeat (through the sync map's own comparison, across restarts), merging, the
// observer's registration and the reaction to a finished sync.
#include <gtest/gtest.h>

#include <set>

#include "common_database_fixture.h"
#include "tools_common/run_command.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_map_item.h"

using namespace yx::test;

namespace {

class CommonDatabase : public CommonDatabaseTest {
protected:
    static uint32_t keyValue(YxSyncItemChangeKey* key)
    {
        return static_cast<YxCommonClientSyncItemChangeKey*>(key)->getValue();
    }
    static std::vector<uint32_t> takeKeys(RecordDatabase& database, int count)
    {
        std::vector<uint32_t> values;
        for (int i = 0; i < count; ++i) {
            Ref<YxSyncItemChangeKey> key(database.createItemChangeKey());
            EXPECT_NE(key.get(), nullptr) << i;
            values.push_back(key.get() ? keyValue(key.get()) : 0);
        }
        return values;
    }
};

TEST_F(CommonDatabase, IdentifiersCarryTheNumberTheyWereMadeWith)
{
    auto database = openDatabase();
    Ref<YxSyncItemIdentifier> zero(database->createItemIdentifier());
    Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(0x123456789LL));
    Ref<YxSyncFolderIdentifier> folder(database->createFolderIdentifier(-5));
    Ref<YxSyncFolderIdentifier> root(database->createFolderIdentifier());
    EXPECT_EQ(static_cast<YxCommonClientSyncItemIdentifier*>(zero.get())->getId(), 0);
    EXPECT_EQ(static_cast<YxCommonClientSyncItemIdentifier*>(item.get())->getId(), 0x123456789LL);
    EXPECT_EQ(static_cast<YxCommonClientSyncFolderIdentifier*>(folder.get())->getId(), -5);
    EXPECT_EQ(static_cast<YxCommonClientSyncFolderIdentifier*>(root.get())->getId(), 0);
    EXPECT_EQ(item->getRefCount(), 1) << "the caller holds the one reference";
}

TEST_F(CommonDatabase, SpecialFoldersAreTheirNumbers)
{
    auto database = openDatabase();
    for (int32_t type : {0, 1, 5, 7, 256, -1}) {
        YxSyncFolderIdentifier* folder = nullptr;
        ASSERT_EQ(database->getSpecialFolderIdentifier(type, &folder), yx::kOk);
        Ref<YxSyncFolderIdentifier> held(folder);
        EXPECT_EQ(static_cast<YxCommonClientSyncFolderIdentifier*>(folder)->getId(), int64_t(type))
            << "sign-extended: " << type;
        int32_t back = 99;
        EXPECT_EQ(database->getSyncSpecialFolderIdentifier(folder, &back), yx::kOk);
        EXPECT_EQ(back, type);
    }
    const YxCommonClientSyncFolderIdentifier wide((int64_t(9) << 32) | 4);
    int32_t low = 0;
    EXPECT_EQ(database->getSyncSpecialFolderIdentifier(const_cast<YxCommonClientSyncFolderIdentifier*>(&wide), &low),
              yx::kOk);
    EXPECT_EQ(low, 4) << "the low 32 bits";
}

TEST_F(CommonDatabase, ChangeKeysCountFromOneAndNeverRepeatAfterARestart)
{
    std::set<uint32_t> seen;
    for (int lifetime = 0; lifetime < 4; ++lifetime) {
        auto database = openDatabase();
        // Some lifetimes cross a reserved block's end, some stop short of it.
        const std::vector<uint32_t> values =
            takeKeys(*database, lifetime == 1 ? int(YxChangeKeyCounter::kReservedValues) + 3 : 5);
        if (lifetime == 0) {
            EXPECT_EQ(values, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
        }
        for (size_t i = 1; i < values.size(); ++i)
            EXPECT_EQ(values[i], values[i - 1] + 1) << "in creation order";
        for (uint32_t v : values)
            EXPECT_TRUE(seen.insert(v).second) << "key " << v << " came round again in lifetime " << lifetime;
    }
}

// The counter's file, as Python's struct reads it: the first value not yet handed out and
// its complement, each a big-endian 32-bit integer.
TEST_F(CommonDatabase, TheCounterIsStoredAsBigEndianValueAndComplement)
{
    const auto stored = [&] {
        const auto judged = vorn::tools::run_command(
            "python3 -c \"import struct, sys; v, c = struct.unpack('>II', open(sys.argv[1], 'rb').read());"
            " print(v if c == v ^ 0xFFFFFFFF else 'bad')\" '" +
            hostPath("/Home/yx/a3/s256/changekeys.bin") + "'");
        EXPECT_EQ(judged.exit_code, 0);
        return judged.out;
    };
    const uint32_t block = YxChangeKeyCounter::kReservedValues;
    takeKeys(*openDatabase(), 3);
    EXPECT_EQ(stored(), std::to_string(1 + block) + "\n") << "the first block reserved";
    const std::vector<uint32_t> next = takeKeys(*openDatabase(), int(block) + 1);
    EXPECT_EQ(next.front(), 1 + block) << "a restart goes on past the block";
    EXPECT_EQ(stored(), std::to_string(1 + 3 * block) + "\n") << "two more blocks reserved";
}

TEST_F(CommonDatabase, AnUnreadableCounterHandsOutNoKey)
{
    takeKeys(*openDatabase(), 2);
    const std::string counter = "/Home/yx/a3/s256/changekeys.bin";
    for (const std::string& bytes :
         {std::string("\0\0\0\x41\0\0\0\0", 8), std::string("\0\0", 2), std::string("\0\0\0\0\xff\xff\xff\xff", 8)}) {
        putHostBytes(counter, bytes);
        auto database = openDatabase();
        EXPECT_EQ(database->createItemChangeKey(), nullptr) << "a guessed start could repeat a key the map holds";
    }
}

TEST_F(CommonDatabase, WithoutAServiceKeysLiveInMemory)
{
    RecordDatabase database(&platform, nullptr);
    EXPECT_EQ(takeKeys(database, 3), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_FALSE(engineFile("/Home/yx")->exists()) << "nothing written for a database of no service";
}

// The sync map drops a local change whose key equals the one it holds as no change: a key
// handed out again after a restart would lose the change.
TEST_F(CommonDatabase, ANewChangeAfterARestartIsNotTakenForNoChange)
{
    constexpr int32_t kSyncId = 0x1001;
    const auto openMap = [&] {
        auto map = std::make_unique<YxSyncMap>(kYxSyncClientHandler, &serviceInfo, nullptr, false, false);
        EXPECT_EQ(map->initialize(YxString(u"/Home/map/"), false, 256, false), yx::kOk);
        return map;
    };
    engineFile("/Home/map")->createDir();
    Ref<YxSyncItemIdentifier> item(new YxCommonClientSyncItemIdentifier(77));
    {
        auto database = openDatabase();
        Ref<YxSyncItemChangeKey> first(database->createItemChangeKey());
        ASSERT_NE(first.get(), nullptr);
        auto map = openMap();
        ASSERT_EQ(map->itemRemotelyAdded(0, kSyncId, item.get(), first.get(), 101, 1, false), yx::kOk);
    }
    auto database = openDatabase();
    Ref<YxSyncItemChangeKey> next(database->createItemChangeKey());
    ASSERT_NE(next.get(), nullptr);
    auto map = openMap();
    ASSERT_EQ(map->itemChanged(0, kSyncId, item.get(), next.get(), false, false), yx::kOk);
    YxSyncMapItem* mapped = map->getItem(kSyncId);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->localChangeCount(), 1) << "the change was dropped as no change";
    EXPECT_TRUE(mapped->getLatestChangeKey()->equals(next.get()));
    mapped->release();
    // And the database answers the map's sync id for the item.
    syncService.map = map.get();
    int32_t syncId = 0;
    EXPECT_EQ(database->getSyncItemIdentifier(item.get(), &syncId), yx::kOk);
    EXPECT_EQ(syncId, kSyncId);
    syncService.map = nullptr;
    EXPECT_EQ(database->getSyncItemIdentifier(item.get(), &syncId), yx::kInvalidState);
}

TEST_F(CommonDatabase, RegistersAsTheContextsObserverForItsLifetime)
{
    {
        auto database = openDatabase();
        EXPECT_EQ(platform.observers, (std::set<YxClientObserver*>{database.get()}));
    }
    EXPECT_TRUE(platform.observers.empty());
}

TEST_F(CommonDatabase, OnlyItsOwnServicesFinishedSyncCallsOnSyncComplete)
{
    auto database = openDatabase();
    const auto notification = [](int16_t account, int16_t service) {
        YxIntArrayMap map;
        map.putShort(Yx_KEY_ACCOUNT_ID, account);
        map.putShort(Yx_KEY_CLIENT_SERVICE_ID, service);
        return map;
    };
    const struct {
        int32_t id;
        YxObject data;
        bool completes;
        const char* why;
    } cases[] = {
        {7, notification(3, 256), true, "its account and service"},
        {7, notification(3 + 256, 256), true, "the account compared as 8 bits"},
        {7, notification(4, 256), false, "another account"},
        {7, notification(3, 257), false, "another service"},
        {6, notification(3, 256), false, "another notification"},
        {7, YxObject(), false, "no data"},
        {7, YxString(u"x"), false, "data that is no map"},
        {7, YxIntArrayMap(), false, "a map without the keys"},
    };
    for (const auto& c : cases) {
        database->syncsCompleted = 0;
        database->handleClientNotification(c.id, c.data);
        EXPECT_EQ(database->syncsCompleted, c.completes ? 1 : 0) << c.why;
    }
    serviceInfo.content.contentId = 0xFFFF;
    database->syncsCompleted = 0;
    database->handleClientNotification(7, notification(3, -1));
    EXPECT_EQ(database->syncsCompleted, 1) << "the service compared as unsigned 16 bits";
    serviceInfo.withContent = false;
    database->syncsCompleted = 0;
    database->handleClientNotification(7, notification(3, -1));
    EXPECT_EQ(database->syncsCompleted, 0) << "no content information, nothing to compare";
}

TEST_F(CommonDatabase, MergingAppliesTheUpdateToACopyOfTheOld)
{
    auto database = openDatabase();
    YxSyncItemData old;
    old.putInt(1, 10);
    YxSyncItemData update;
    update.putInt(2, 20);
    YxSyncItemData merged;
    ASSERT_EQ(database->mergeEntries(old, update, merged), yx::kOk);
    EXPECT_EQ(merged.getCount(), old.clone().getCount()) << "the base record takes nothing of an update";
    EXPECT_EQ(merged.getInt(1, 0), 10);
    merged.putInt(3, 30);
    EXPECT_FALSE(old.containsKey(3)) << "a copy, not the old record itself";
    const YxSyncItemData none{YxObject()};
    const YxSyncItemData fromNone = database->mergeSyncItems(none, update);
    EXPECT_EQ(fromNone.getInt(2, 0), 20) << "no old record: the update itself";
}

TEST_F(CommonDatabase, AReceivedResponseUpdatesTheItemInItsFolder)
{
    auto database = openDatabase();
    YxSyncItemData data;
    data.putInt(1, 1);
    YxSyncItemIdentifier* added = nullptr;
    ASSERT_EQ(database->addItem(nullptr, data, &added, nullptr), yx::kOk);
    Ref<YxSyncItemIdentifier> item(added);
    YxSyncItemData response;
    response.putInt(1, 2);
    YxSyncItemIdentifier* out = nullptr;
    YxSyncItemChangeKey* key = nullptr;
    ASSERT_EQ(database->processReceivedItemResponse(nullptr, item.get(), response, &out, &key), yx::kOk);
    Ref<YxSyncItemIdentifier> outHeld(out);
    Ref<YxSyncItemChangeKey> keyHeld(key);
    EXPECT_EQ(database->records[1].getInt(1, 0), 2);
    EXPECT_NE(key, nullptr);
    EXPECT_EQ(database->initialize(YxString(u"x")), yx::kOk);
}

}  // namespace
