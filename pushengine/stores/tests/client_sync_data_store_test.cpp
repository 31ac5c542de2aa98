// The data store: what it forwards to the content handler and what it keeps back (the
// server's changes under the guard, the all-items marker, kinds it does not know), the lock
// it forwards under, its delegation to the database, the delivery-failure notification as
// the relay's codec reads it, and the order in which store and database may go.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "log_lines.h"
#include "python_judge.h"
#include "store_fixture.h"
#include "wire_bytes.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/sync/sync_keys.h"
#include "yx/testing/failing_allocator.h"

namespace yx::test {
namespace {

std::string idText(const void* id)
{
    if (!id)
        return "-";
    if (yx::stores::isAllItemsMarker(id))
        return "all";
    return std::to_string(MemoryDatabase::idOf(static_cast<const YxSyncItemIdentifier*>(id)));
}

struct ChangeRecorder : YxSyncLocalChangeHandler {
    explicit ChangeRecorder(YxMutex* l) : lock(l) {}
    void note(const std::string& call) { calls.push_back(call + (lock && !lock->isHeld() ? " unlocked" : "")); }
    YxResult itemChanged(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, YxSyncItemChangeKey* key,
                         YxSyncItemIdentifier* original, const YxSyncItemData& data, uint32_t flags) override
    {
        note("itemChanged " + idText(folder) + " " + idText(item) + " key " + (key ? "yes" : "no") + " " +
             idText(original) + " data " + std::to_string(data.isNull() ? -1 : data.getCount()) + " " +
             std::to_string(flags));
        return yx::kOk;
    }
    YxResult folderChanged(YxSyncFolderIdentifier* parent, YxSyncFolderIdentifier* folder, YxSyncItemChangeKey*,
                           YxSyncFolderIdentifier* original, const YxFolder& data) override
    {
        note("folderChanged " + idText(parent) + " " + idText(folder) + " " + idText(original) + " " +
             (data.isNull() ? std::string("null") : utf8(data.getFolderName())));
        return yx::kOk;
    }
    YxResult itemDeleted(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item) override
    {
        note("itemDeleted " + idText(folder) + " " + idText(item));
        return yx::kOk;
    }
    YxResult folderDeleted(YxSyncFolderIdentifier* folder) override
    {
        note("folderDeleted " + idText(folder));
        return yx::kOk;
    }
    YxResult itemPruned(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, int32_t reason) override
    {
        note("itemPruned " + idText(folder) + " " + idText(item) + " " + std::to_string(reason));
        return yx::kOk;
    }
    YxResult folderPruned(YxSyncFolderIdentifier* folder, int32_t reason) override
    {
        note("folderPruned " + idText(folder) + " " + std::to_string(reason));
        return yx::kOk;
    }
    YxMutex* lock;
    std::vector<std::string> calls;
};

struct ServiceFixture : YxSyncDataStoreService {
    YxMutex* getGlobalLock() override { return withLock ? &lock : nullptr; }
    YxSyncLocalChangeHandler* getSyncContentHandler() override { return withHandler ? &handler : nullptr; }
    uint8_t getAccountId() const override { return 3; }
    uint16_t getServiceId() const override { return 0x100; }
    void handleClientNotification(int32_t id, const YxObject& data) override
    {
        notifications.push_back(id);
        notificationData.push_back(data);
    }
    YxMutex lock;
    bool withLock = true;
    bool withHandler = true;
    ChangeRecorder handler{&lock};
    std::vector<int32_t> notifications;
    std::vector<YxObject> notificationData;
};

// The database's view of the store's flag at each call, and answers set by the test.
struct GuardWatchingDatabase : MemoryDatabase {
    using MemoryDatabase::getItemList;
    void watch(const char* call)
    {
        seen.push_back(std::string(call) + (store && store->isForwardingChanges() ? " forwarding" : " guarded"));
    }
    YxResult addItem(Folder* f, const YxSyncItemData& d, Item** i, ChangeKey** k) override
    {
        watch("addItem");
        return MemoryDatabase::addItem(f, d, i, k);
    }
    YxResult updateItem(Folder* f, Item* i, const YxSyncItemData& d, Folder* n, Item** oi, ChangeKey** ok) override
    {
        watch("updateItem");
        if (throwing)
            throw std::runtime_error("the database gave up");
        return failing ? yx::kFailed : MemoryDatabase::updateItem(f, i, d, n, oi, ok);
    }
    YxResult deleteItem(Folder* f, Item* i) override
    {
        watch("deleteItem");
        return MemoryDatabase::deleteItem(f, i);
    }
    YxResult addFolder(Folder* parent, const YxFolder& folder, Folder**, ChangeKey**) override
    {
        watch("addFolder");
        Held made(9);
        return notifyHandlers(service, nullptr, parent, made, Yx_SYNC_OP_ADDED, nullptr, &folder);
    }
    YxResult updateFolder(Folder* folder, const YxFolder& data, Folder* parent, Folder**, ChangeKey**) override
    {
        watch("updateFolder");
        return notifyHandlers(service, nullptr, parent, folder, Yx_SYNC_OP_CHANGED, nullptr, &data);
    }
    YxResult deleteFolder(Folder* folder) override
    {
        watch("deleteFolder");
        return notifyHandlers(service, nullptr, folder, folder, Yx_SYNC_OP_DELETED, nullptr, nullptr);
    }
    bool hasItem(Folder* f, Item* i) override
    {
        watch("hasItem");
        return MemoryDatabase::hasItem(f, i);
    }
    YxResult resetData() override
    {
        watch("resetData");
        return MemoryDatabase::resetData();
    }
    YxResult prepareItem(Folder*, Item*, uint8_t op) override
    {
        watch("prepareItem");
        return op == 9 ? yx::kFailed : yx::kOk;
    }
    bool itemDataDeliveryNotification(Folder*, Item*, YxSyncItem&, YxResult) override
    {
        watch("itemDataDeliveryNotification");
        return deliveryAnswer;
    }
    YxClientSyncDataStore* store = nullptr;
    std::vector<std::string> seen;
    bool failing = false;
    bool throwing = false;
    bool deliveryAnswer = true;
};

class DataStore : public ::testing::Test {
protected:
    DataStore() : store(&database, &service) { database.store = &store; }
    std::vector<std::string> forwarded()
    {
        std::vector<std::string> calls;
        calls.swap(service.handler.calls);
        return calls;
    }
    YxSyncItemData named(const char16_t* name)
    {
        YxFolder data;
        data.setFolderName(YxString(name));
        return data;
    }
    GuardWatchingDatabase database;
    ServiceFixture service;
    YxClientSyncDataStore store;
    Held inbox{1}, archive{2};
};

using Calls = std::vector<std::string>;

TEST_F(DataStore, ForwardsAnApplicationsChangesAndNotTheServers)
{
    YxSyncItemData data;
    data.putInt(5, 1);
    YxSyncItemIdentifier* added = nullptr;
    // The server's add, change and delete come through the store, under its guard.
    ASSERT_EQ(store.addItem(inbox, data, &added, nullptr), yx::kOk);
    Held item(MemoryDatabase::idOf(added));
    added->release();
    ASSERT_EQ(store.updateItem(inbox, item, data, archive, nullptr, nullptr), yx::kOk);
    ASSERT_EQ(store.deleteItem(archive, item), yx::kOk);
    EXPECT_TRUE(forwarded().empty());
    EXPECT_EQ(database.seen, (Calls{"addItem guarded", "updateItem guarded", "deleteItem guarded"}));

    // The same made by an application, straight on the database, goes to the handler: an add
    // with empty data (the handler reads the item), a move to its new folder with the data.
    YxSyncItemIdentifier* again = nullptr;
    ASSERT_EQ(database.addItem(inbox, data, &again, nullptr), yx::kOk);
    Held second(MemoryDatabase::idOf(again));
    again->release();
    ASSERT_EQ(database.updateItem(inbox, second, data, archive, nullptr, nullptr), yx::kOk);
    ASSERT_EQ(database.deleteItem(archive, second), yx::kOk);
    EXPECT_EQ(forwarded(),
              (Calls{"itemChanged 1 1 key no - data 0 0", "itemChanged 2 1 key no - data 1 0", "itemDeleted 2 1"}));
    EXPECT_FALSE(service.lock.isHeld());
}

TEST_F(DataStore, ForwardsEachKindOfChangeItKnows)
{
    Held item(7), key(0);
    const YxSyncItemData folderData = named(u"Work");
    struct Row {
        const char* what;
        YxSyncItemIdentifier* item;
        uint8_t op;
        const YxSyncItemData* data;
        Calls expected;
    };
    const Row rows[] = {
        {"an item pruned", item, Yx_SYNC_OP_PRUNED, nullptr, {"itemPruned 2 7 0"}},
        {"a folder added", nullptr, Yx_SYNC_OP_ADDED, &folderData, {"folderChanged 1 2 - Work"}},
        {"a folder changed", nullptr, Yx_SYNC_OP_CHANGED, &folderData, {"folderChanged 1 2 - Work"}},
        {"a folder deleted", nullptr, Yx_SYNC_OP_DELETED, nullptr, {"folderDeleted 2"}},
        {"a folder pruned", nullptr, Yx_SYNC_OP_PRUNED, nullptr, {"folderPruned 2 0"}},
        {"a change without data", item, Yx_SYNC_OP_CHANGED, nullptr, {"itemChanged 2 7 key no - data 0 0"}},
        {"kind 4", item, 4, nullptr, {}},
        {"kind 5", item, 5, nullptr, {}},
        {"kind 0", item, 0, nullptr, {}},
        {"kind 7", item, 7, nullptr, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(database.notifyHandlers(nullptr, row.item, inbox, archive, row.op, nullptr, row.data), yx::kOk);
        EXPECT_EQ(forwarded(), row.expected) << row.what;
    }
}

TEST_F(DataStore, LogsEachChangeItConsidersAndNoneItKeepsBack)
{
    Held item(7);
    auto* lines = new LogLines("sdapi.store");
    database.notifyHandlers(nullptr, item, inbox, archive, Yx_SYNC_OP_CHANGED, nullptr, nullptr);
    database.notifyHandlers(nullptr, item, inbox, archive, 5, nullptr, nullptr);
    database.notifyHandlers(nullptr, yx::stores::allItemsItem(), inbox, archive, Yx_SYNC_OP_DELETED, nullptr, nullptr);
    {
        StReflectionGaurd guard(&store);
        database.notifyHandlers(nullptr, item, inbox, archive, Yx_SYNC_OP_DELETED, nullptr, nullptr);
    }
    EXPECT_EQ(lines->lines, (Calls{"onDataStoreChanged; changeType=2", "onDataStoreChanged; changeType=5"}));
    lines->detach();
}

TEST_F(DataStore, NeverForwardsTheAllItemsMarker)
{
    Held item(7);
    for (bool forward : {true, false}) {
        store.syncDatabaseChanges(forward);
        database.notifyHandlers(nullptr, yx::stores::allItemsItem(), yx::stores::allItemsFolder(),
                                yx::stores::allItemsFolder(), Yx_SYNC_OP_DELETED, nullptr, nullptr);
        database.notifyHandlers(nullptr, yx::stores::allItemsItem(), inbox, inbox, Yx_SYNC_OP_DELETED, nullptr,
                                nullptr);
        database.notifyHandlers(nullptr, item, inbox, yx::stores::allItemsFolder(), Yx_SYNC_OP_DELETED, nullptr,
                                nullptr);
    }
    store.syncDatabaseChanges(true);
    ASSERT_EQ(store.resetData(), yx::kOk);
    EXPECT_TRUE(forwarded().empty());
}

TEST_F(DataStore, ForwardsUnderTheGlobalLockOrNoneAndDropsWithoutAHandler)
{
    Held item(7);
    service.withLock = false;
    service.handler.lock = nullptr;
    database.notifyHandlers(nullptr, item, inbox, inbox, Yx_SYNC_OP_DELETED, nullptr, nullptr);
    EXPECT_EQ(forwarded(), (Calls{"itemDeleted 1 7"}));
    service.withHandler = false;
    EXPECT_EQ(database.notifyHandlers(nullptr, item, inbox, inbox, Yx_SYNC_OP_DELETED, nullptr, nullptr), yx::kOk);
    EXPECT_TRUE(forwarded().empty());

    GuardWatchingDatabase alone;
    YxClientSyncDataStore serviceless(&alone, nullptr);
    EXPECT_EQ(alone.notifyHandlers(nullptr, item, inbox, inbox, Yx_SYNC_OP_DELETED, nullptr, nullptr), yx::kOk);
    EXPECT_TRUE(forwarded().empty());
}

TEST_F(DataStore, GuardsNestAndEachRestoresWhatItFound)
{
    EXPECT_TRUE(store.isForwardingChanges());
    {
        StReflectionGaurd outer(&store);
        EXPECT_FALSE(store.isForwardingChanges());
        {
            StReflectionGaurd inner(&store);
            EXPECT_FALSE(store.isForwardingChanges());
        }
        EXPECT_FALSE(store.isForwardingChanges());
        // A server change inside an outer guard keeps it.
        Held item(1);
        store.updateItem(inbox, item, YxSyncItemData(), nullptr, nullptr, nullptr);
        EXPECT_FALSE(store.isForwardingChanges());
    }
    EXPECT_TRUE(store.isForwardingChanges());
    EXPECT_TRUE(store.syncDatabaseChanges(false));
    EXPECT_FALSE(store.syncDatabaseChanges(true));
    EXPECT_TRUE(forwarded().empty());

    // A failed server change still ends its guard.
    database.failing = true;
    Held item(1);
    EXPECT_EQ(store.updateItem(inbox, item, YxSyncItemData(), nullptr, nullptr, nullptr), yx::kFailed);
    EXPECT_TRUE(store.isForwardingChanges());
    // So does one the database abandons with a throw: the application's next change is sent.
    database.failing = false;
    database.throwing = true;
    EXPECT_THROW(store.updateItem(inbox, item, YxSyncItemData(), nullptr, nullptr, nullptr), std::runtime_error);
    EXPECT_TRUE(store.isForwardingChanges());
    database.notifyHandlers(nullptr, item, inbox, inbox, Yx_SYNC_OP_DELETED, nullptr, nullptr);
    EXPECT_EQ(forwarded(), (Calls{"itemDeleted 1 1"}));
}

TEST_F(DataStore, GuardsTheServersFolderChangesAndNotItsReads)
{
    YxFolder folder;
    folder.setFolderName(YxString(u"Work"));
    Held item(1);
    store.addFolder(inbox, folder, nullptr, nullptr);
    store.updateFolder(archive, folder, inbox, nullptr, nullptr);
    store.deleteFolder(archive);
    store.hasItem(inbox, item);
    store.prepareItem(inbox, item, Yx_SYNC_OP_CHANGED);
    EXPECT_EQ(database.seen, (Calls{"addFolder guarded", "updateFolder guarded", "deleteFolder guarded",
                                    "hasItem forwarding", "prepareItem forwarding"}));
    EXPECT_TRUE(forwarded().empty());
    // The same made by an application are forwarded.
    database.updateFolder(archive, folder, inbox, nullptr, nullptr);
    EXPECT_EQ(forwarded(), (Calls{"folderChanged 1 2 - Work"}));
}

TEST_F(DataStore, AnswersWithoutADatabaseWhereItMay)
{
    YxClientSyncDataStore empty;
    Held item(1);
    YxSyncItem syncItem;
    EXPECT_EQ(empty.getSyncDatabase(), nullptr);
    EXPECT_EQ(empty.getService(), nullptr);
    EXPECT_TRUE(empty.isForwardingChanges());
    EXPECT_EQ(empty.prepareItem(inbox, item, Yx_SYNC_OP_CHANGED), yx::kOk);
    EXPECT_EQ(empty.prepareForProcessingReceivedItem(syncItem), yx::kOk);
    EXPECT_TRUE(empty.isItemUpToDateForChange(inbox, item, nullptr, syncItem));
    empty.dataDeliveryPending(static_cast<YxSyncPackageType>(1), nullptr);
    empty.packageDataDeliveryNotification(static_cast<YxSyncPackageType>(1), nullptr, yx::kOk);
    EXPECT_TRUE(empty.itemDataDeliveryNotification(inbox, item, syncItem, 0xC0010004));
    EXPECT_FALSE(empty.itemDataDeliveryNotification(inbox, item, syncItem, 0xC0050006));
    EXPECT_FALSE(empty.issueItemDataDeliveryNotifications(inbox, item, syncItem, 0xC0010011));
    EXPECT_EQ(empty.getMinTimeBetweenMultipleUpdatesMs(), 0);
    // With a database these ask it.
    EXPECT_EQ(store.prepareItem(inbox, item, 9), yx::kFailed);
    database.deliveryAnswer = false;
    EXPECT_FALSE(store.itemDataDeliveryNotification(inbox, item, syncItem, yx::kOk));
}

TEST_F(DataStore, DelegatesReadsAndIdentifiersToItsDatabase)
{
    YxSyncItemData data;
    data.putInt(5, 9);
    database.items[4] = data;
    Held item(4), missing(5);
    YxSyncItemData read;
    EXPECT_EQ(store.getItem(inbox, item, read, YxSyncItemData()), yx::kOk);
    EXPECT_EQ(read.getInt(5, 0), 9);
    EXPECT_EQ(store.getItem(inbox, missing, read, YxSyncItemData()), yx::kNotFound);
    EXPECT_EQ(store.getItemSummary(inbox, item, read, YxSyncItemData()), yx::kOk);
    EXPECT_EQ(store.getItemForResolve(inbox, item, read, YxSyncItemData()), yx::kOk);
    EXPECT_TRUE(store.hasItem(inbox, item));
    EXPECT_EQ(store.findDuplicate(inbox, data, nullptr), yx::kNothingToDo);
    EXPECT_EQ(store.mergeEntries(data, data, read), yx::kUnsupported);
    EXPECT_EQ(store.pruneOldItems(), yx::kOk);
    EXPECT_EQ(store.processReceivedItemResponse(inbox, item, data, nullptr, nullptr), yx::kOk);
    EXPECT_EQ(store.getSpecialFolderIdentifier(1, nullptr), yx::kUnsupported);
    EXPECT_EQ(store.getSyncSpecialFolderIdentifier(inbox, nullptr), yx::kUnsupported);
    EXPECT_FALSE(store.hasFolder(inbox));
    YxFolder folder;
    EXPECT_EQ(store.getFolder(inbox, folder, YxFolder()), yx::kUnsupported);
    EXPECT_EQ(database.calls, (Calls{"response 4"}));
    YxSyncItemIdentifier* id = store.createItemIdentifier();
    YxSyncFolderIdentifier* folderId = store.createFolderIdentifier();
    YxSyncItemChangeKey* key = store.createItemChangeKey();
    EXPECT_NE(id, nullptr);
    EXPECT_NE(folderId, nullptr);
    EXPECT_NE(key, nullptr);
    id->release();
    folderId->release();
    key->release();
    // replaceItem is a guarded update in place; the second pair of outputs is untouched.
    YxSyncItemIdentifier* second = item;
    YxSyncItemChangeKey* secondKey = nullptr;
    EXPECT_EQ(store.replaceItem(inbox, item, data, nullptr, nullptr, &second, &secondKey), yx::kOk);
    EXPECT_EQ(second, item.id);
    EXPECT_EQ(secondKey, nullptr);
    EXPECT_EQ(database.seen.back(), "updateItem guarded");
    EXPECT_TRUE(forwarded().empty());
}

TEST_F(DataStore, ReportsAFailedDeliveryAsNotification42)
{
    YxSyncItem syncItem;
    Held item(0x1234);
    struct Row {
        const char* what;
        YxSyncFolderIdentifier* folder;
        YxSyncItemIdentifier* item;
        YxResult result;
        bool notified;
    };
    const Row rows[] = {
        {"a failed store write", inbox, item, 0xC0010004, true},
        {"without a folder", nullptr, item, 0xC0010005, true},
        {"without an item", inbox, nullptr, 0xC0060002, true},
        {"a temporary failure", inbox, item, 0xC0010011, false},
        {"not ready", inbox, item, 0xC001000C, false},
        {"a transport failure", inbox, item, 0xC0050006, false},
        {"another transport failure", inbox, item, 0xC005FF41, false},
        {"success", inbox, item, yx::kOk, false},
        {"an informational result", inbox, item, 0x00010002, false},
    };
    std::vector<std::string> maps;
    for (const Row& row : rows) {
        service.notifications.clear();
        database.deliveryAnswer = row.notified;
        EXPECT_EQ(store.issueItemDataDeliveryNotifications(row.folder, row.item, syncItem, row.result), row.notified)
            << row.what;
        ASSERT_EQ(service.notifications.size(), row.notified ? 1u : 0u) << row.what;
        if (row.notified) {
            EXPECT_EQ(service.notifications[0], 42) << row.what;
            maps.push_back(hexOf(service.notificationData.back()));
        }
    }
    const std::vector<std::string> views = askPython("notification_view.py", maps);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0],
              "0x10281B short 3; 0x10281C short 256; 0x100C19 str 0000000000000001; 0x100C01 str 0000000000001234; "
              "0x100C3F error 104 0xC0010004 item delivery failed");
    EXPECT_EQ(views[1],
              "0x10281B short 3; 0x10281C short 256; 0x100C01 str 0000000000001234; "
              "0x100C3F error 104 0xC0010005 item delivery failed");
    EXPECT_EQ(views[2],
              "0x10281B short 3; 0x10281C short 256; 0x100C19 str 0000000000000001; "
              "0x100C3F error 104 0xC0060002 item delivery failed");

    // A store without a service tells no one.
    GuardWatchingDatabase alone;
    YxClientSyncDataStore serviceless(&alone, nullptr);
    alone.store = &serviceless;
    EXPECT_TRUE(serviceless.issueItemDataDeliveryNotifications(inbox, item, syncItem, 0xC0010004));
    EXPECT_EQ(alone.seen, (Calls{"itemDataDeliveryNotification forwarding"}));
}

TEST_F(DataStore, ShortOfMemoryTheNotificationIsWholeOrNone)
{
    YxSyncItem syncItem;
    Held item(0x1234);
    std::vector<YxObject> maps;
    int withoutOne = 0;
    // One allocation fails at a time, the later ones succeed: the map itself is still made.
    runWithEachAllocationFailingAlone([&] {
        service.notifications.clear();
        service.notificationData.clear();
        EXPECT_TRUE(store.issueItemDataDeliveryNotifications(inbox, item, syncItem, 0xC0010004));
        if (service.notifications.empty())
            ++withoutOne;
        for (const YxObject& data : service.notificationData)
            maps.push_back(data);
    });
    EXPECT_GT(withoutOne, 0);
    ASSERT_FALSE(maps.empty());
    std::vector<std::string> lines;
    for (const YxObject& map : maps)
        lines.push_back(hexOf(map));
    for (const std::string& view : askPython("notification_view.py", lines))
        EXPECT_EQ(view,
                  "0x10281B short 3; 0x10281C short 256; 0x100C19 str 0000000000000001; 0x100C01 str "
                  "0000000000001234; 0x100C3F error 104 0xC0010004 item delivery failed");
}

TEST(DataStoreLifetime, ShortOfMemoryARegistrationIsWholeOrNone)
{
    ServiceFixture service;
    Held inbox(1), item(2);
    GuardWatchingDatabase database;
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            auto* store = new YxClientSyncDataStore(&database, &service);
            const bool registered = database.getNotificationHandlerCount() == 1;
            yx::testing::allowAllocations();
            if (registered) {
                database.notifyHandlers(nullptr, item, inbox, inbox, Yx_SYNC_OP_DELETED, nullptr, nullptr);
                EXPECT_EQ(service.handler.calls, (std::vector<std::string>{"itemDeleted 1 2"}));
                service.handler.calls.clear();
            }
            delete store;
            EXPECT_EQ(database.getNotificationHandlerCount(), 0);
            EXPECT_EQ(database.notifyHandlers(nullptr, item, inbox, inbox, Yx_SYNC_OP_DELETED, nullptr, nullptr),
                      yx::kOk);
            EXPECT_TRUE(service.handler.calls.empty());
        },
        [](bool) {});
}

TEST(DataStoreLifetime, EitherOfStoreAndDatabaseMayGoFirst)
{
    ServiceFixture service;
    Held inbox(1), item(2);
    {
        GuardWatchingDatabase database;
        {
            YxClientSyncDataStore store(&database, &service);
            EXPECT_EQ(database.getNotificationHandlerCount(), 1);
        }
        // The store went first: the database holds no pointer to it and notifies no one.
        EXPECT_EQ(database.getNotificationHandlerCount(), 0);
        EXPECT_EQ(database.notifyHandlers(nullptr, item, inbox, inbox, Yx_SYNC_OP_DELETED, nullptr, nullptr), yx::kOk);
    }
    auto* database = new GuardWatchingDatabase;
    YxClientSyncDataStore store(database, &service);
    delete database;  // the store leaves it untouched when it goes
    EXPECT_TRUE(service.handler.calls.empty());
    // Nor does it reach the database afterwards: it answers as a store that never had one.
    EXPECT_EQ(store.getSyncDatabase(), nullptr);
    EXPECT_FALSE(store.hasItem(inbox, item));
    EXPECT_EQ(store.updateItem(inbox, item, YxSyncItemData(), nullptr, nullptr, nullptr), yx::kInvalidState);
    EXPECT_TRUE(store.isForwardingChanges());
}

// A store that has no database (never given one, or it went first) refuses what only the
// database could answer with a clear result, reaching nothing.
TEST(DataStoreLifetime, WithoutADatabaseEveryOperationRefusesOrAnswersItsDefault)
{
    YxClientSyncDataStore store;
    Held inbox(1), item(2);
    YxSyncItemData data;
    YxFolder folder;
    YxSyncItemIdentifier* outItem = item;
    YxSyncFolderIdentifier* outFolder = inbox;
    YxSyncItemChangeKey* outKey = nullptr;
    int32_t type = 5;
    constexpr YxResult kRefused = yx::kInvalidState;
    EXPECT_EQ(store.addItem(inbox, data, &outItem, &outKey), kRefused);
    EXPECT_EQ(store.getItem(inbox, item, data, YxSyncItemData()), kRefused);
    EXPECT_EQ(store.getItemSummary(inbox, item, data, YxSyncItemData()), kRefused);
    EXPECT_EQ(store.getItemForResolve(inbox, item, data, YxSyncItemData()), kRefused);
    EXPECT_EQ(store.updateItem(inbox, item, data, nullptr, &outItem, &outKey), kRefused);
    EXPECT_EQ(store.replaceItem(inbox, item, data, &outItem, &outKey, nullptr, nullptr), kRefused);
    EXPECT_EQ(store.deleteItem(inbox, item), kRefused);
    EXPECT_EQ(store.findDuplicate(inbox, data, &outItem), kRefused);
    EXPECT_EQ(store.mergeEntries(data, data, data), kRefused);
    EXPECT_EQ(store.pruneOldItems(), kRefused);
    EXPECT_EQ(store.processReceivedItemResponse(inbox, item, data, &outItem, &outKey), kRefused);
    EXPECT_EQ(store.resetData(), kRefused);
    EXPECT_EQ(store.getSpecialFolderIdentifier(1, &outFolder), kRefused);
    EXPECT_EQ(store.getSyncSpecialFolderIdentifier(inbox, &type), kRefused);
    EXPECT_EQ(store.addFolder(inbox, folder, &outFolder, &outKey), kRefused);
    EXPECT_EQ(store.getFolder(inbox, folder, YxFolder()), kRefused);
    EXPECT_EQ(store.updateFolder(inbox, folder, nullptr, &outFolder, &outKey), kRefused);
    EXPECT_EQ(store.deleteFolder(inbox), kRefused);
    EXPECT_FALSE(store.hasItem(inbox, item));
    EXPECT_FALSE(store.hasFolder(inbox));
    EXPECT_EQ(store.createItemIdentifier(), nullptr);
    EXPECT_EQ(store.createFolderIdentifier(), nullptr);
    EXPECT_EQ(store.createItemChangeKey(), nullptr);
    // The outputs are left as they were, and every guard has ended.
    EXPECT_EQ(outItem, item.id);
    EXPECT_EQ(outFolder, inbox.id);
    EXPECT_EQ(outKey, nullptr);
    EXPECT_EQ(type, 5);
    EXPECT_TRUE(store.isForwardingChanges());
}

// Only the operations a content handler needs are its own; the rest answer the defaults.
struct BareStore : YxSyncDataStore {
    YxResult addItem(Folder*, const YxSyncItemData&, Item**, ChangeKey**) override { return yx::kOk; }
    bool hasItem(Folder*, Item*) override { return false; }
    YxResult getItem(Folder*, Item*, YxSyncItemData&, const YxSyncItemData&) override { return 0x00010005; }
    YxResult updateItem(Folder*, Item*, const YxSyncItemData&, Folder* newFolder, Item**, ChangeKey**) override
    {
        updatedTo = newFolder;
        ++updates;
        return 0x00010006;
    }
    YxResult deleteItem(Folder*, Item*) override { return yx::kOk; }
    YxResult processReceivedItemResponse(Folder*, Item*, const YxSyncItemData&, Item**, ChangeKey**) override
    {
        return yx::kOk;
    }
    YxResult resetData() override { return yx::kOk; }
    Folder* updatedTo = reinterpret_cast<Folder*>(1);
    int updates = 0;
};

TEST(SyncDataStore, AnswersItsDefaults)
{
    BareStore store;
    Held f(1), i(2);
    YxSyncItemData data;
    YxFolder folder;
    YxSyncItem syncItem;
    struct Row {
        const char* what;
        YxResult answer, expected;
    };
    const Row rows[] = {
        {"getItemSummary", store.getItemSummary(f, i, data, data), yx::kUnsupported},
        {"prepareItem", store.prepareItem(f, i, 2), yx::kOk},
        {"getItemForResolve", store.getItemForResolve(f, i, data, data), 0x00010005},
        {"replaceItem", store.replaceItem(f, i, data, nullptr, nullptr, nullptr, nullptr), 0x00010006},
        {"findDuplicate", store.findDuplicate(f, data, nullptr), yx::kNothingToDo},
        {"mergeEntries", store.mergeEntries(data, data, data), yx::kUnsupported},
        {"pruneOldItems", store.pruneOldItems(), yx::kOk},
        {"refreshAllRequested", store.refreshAllRequested(), yx::kUnsupported},
        {"checkForUpdatesRequested", store.checkForUpdatesRequested(), yx::kNothingToDo},
        {"getSpecialFolderIdentifier", store.getSpecialFolderIdentifier(1, nullptr), yx::kUnsupported},
        {"getSyncSpecialFolderIdentifier", store.getSyncSpecialFolderIdentifier(f, nullptr), yx::kUnsupported},
        {"addFolder", store.addFolder(f, folder, nullptr, nullptr), yx::kUnsupported},
        {"getFolder", store.getFolder(f, folder, folder), yx::kUnsupported},
        {"updateFolder", store.updateFolder(f, folder, f, nullptr, nullptr), yx::kUnsupported},
        {"deleteFolder", store.deleteFolder(f), yx::kUnsupported},
        {"purgeFolderContents", store.purgeFolderContents(f), yx::kUnsupported},
        {"prepareForProcessingReceivedItem", store.prepareForProcessingReceivedItem(syncItem), yx::kOk},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.answer, row.expected) << row.what;
    EXPECT_EQ(store.updates, 1);
    EXPECT_EQ(store.updatedTo, nullptr);  // replaceItem moves nothing
    EXPECT_FALSE(store.hasFolder(f));
    EXPECT_TRUE(store.isItemUpToDateForChange(f, i, nullptr, syncItem));
    EXPECT_TRUE(store.issueItemDataDeliveryNotifications(f, i, syncItem, 0xC0010004));
    EXPECT_FALSE(store.issueItemDataDeliveryNotifications(f, i, syncItem, 0xC0050006));
    EXPECT_FALSE(store.itemDataDeliveryNotification(f, i, syncItem, 0xC001000C));
    store.dataDeliveryPending(static_cast<YxSyncPackageType>(1), nullptr);
    store.packageDataDeliveryNotification(static_cast<YxSyncPackageType>(1), nullptr, yx::kOk);
    store.remotePurgeFolderContentsCompleted(f, yx::kOk);
}

}  // namespace
}  // namespace yx::test
