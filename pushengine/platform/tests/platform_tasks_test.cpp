// The platform's tasks over the stores of the accounts' services: the contacts reset of an
// engine account (its three states), a message deleted on the phone (201), conversations built
// one message a run (202), and the attachment purge of every mail service.
#include <string>
#include <vector>

#include "memory_sync_database.h"
#include "platform_context_fixture.h"
#include "yx/sync/sync_stores.h"

using namespace yx::test;

namespace {

// The sync database, data store, map and content handler of one service, each writing down
// what it is asked. Item n is the database's identifier with native id n; the map files it in
// folder 1000 + n, all but item kUnfiled.
constexpr uint64_t kUnfiled = 99;

// An item's text form, as the tasks' data carries it.
YxString textOf(uint64_t id)
{
    const Held item(id);
    return item->serializeToString();
}

struct RecordingDatabase : MemoryDatabase {
    explicit RecordingDatabase(Calls& c) : heard(c) {}
    using MemoryDatabase::createItemIdentifier;
    Item* createItemIdentifier(int64_t id) override { return id == refusedContact ? nullptr : new TestId(id); }
    YxResult purgeAttachments() override
    {
        heard.push_back("purge(" + name + ")");
        return purgeResult;
    }
    YxResult processDeletedMessage(Item* item) override
    {
        heard.push_back("deleted(" + std::to_string(idOf(item)) + ")");
        return yx::kOk;
    }
    YxResult buildMessageConversation(Folder* folder, Item* item) override
    {
        heard.push_back("conversation(" + std::to_string(idOf(folder)) + "," + std::to_string(idOf(item)) + ")");
        return yx::kOk;
    }

    Calls& heard;
    std::string name;
    YxResult purgeResult = yx::kOk;
    int64_t refusedContact = -1;
};

struct RecordingMap : YxSyncMap {
    RecordingMap() : YxSyncMap(kYxSyncClientHandler, nullptr, nullptr, false, false) {}
    YxResult resetAll(bool) override { return yx::kOk; }
    YxSyncFolderIdentifier* getContainingFolder(YxSyncItemIdentifier* item) override
    {
        const uint64_t id = MemoryDatabase::idOf(item);
        return id == kUnfiled ? nullptr : new TestId(1000 + id);
    }
};

struct RecordingHandler : YxSyncContentHandler {
    explicit RecordingHandler(Calls& c) : heard(c) {}
    void reset() override {}
    YxResult beginSyncTransaction(int32_t hint) override
    {
        heard.push_back("begin(" + std::to_string(hint) + ")");
        return yx::kOk;
    }
    YxResult endSyncTransaction(bool flag) override
    {
        heard.push_back("end(" + std::to_string(flag) + ")");
        return yx::kOk;
    }
    // A contact offered again is an add: no folder, no earlier item, no data.
    YxResult itemChanged(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, YxSyncItemChangeKey* key,
                         YxSyncItemIdentifier* original, const YxSyncItemData& data, uint32_t flags) override
    {
        heard.push_back("changed(" + std::to_string(MemoryDatabase::idOf(item)) + "," + std::to_string(flags) + ")");
        EXPECT_TRUE(folder == nullptr && original == nullptr);
        EXPECT_NE(key, nullptr);
        EXPECT_TRUE(data.isNull() || data.getCount() == 0);
        return yx::kOk;
    }
    bool hasChanges(int32_t, int32_t state) override { return state == 1 ? pendingInState1 : pendingInState2; }

    Calls& heard;
    bool pendingInState1 = false, pendingInState2 = false;
};

struct RecordingSync {
    explicit RecordingSync(Calls& c) : calls(c), database(c), handler(c) {}
    Calls& calls;
    RecordingDatabase database;
    // The engine's own data store over the database.
    YxClientSyncDataStore dataStore{&database, nullptr};
    RecordingMap map;
    RecordingHandler handler;
};

// The stores of each account's service come from the test; which of them a service lacks too.
struct SyncedProcessor : ClockedProcessor {
    using ClockedProcessor::ClockedProcessor;
    bool getServiceSyncStores(uint8_t account, uint16_t service, YxServiceSyncStores& stores) override
    {
        stores = YxServiceSyncStores();
        if (!sync || !hasService[account][service])
            return false;
        stores.database = withDatabase ? &sync->database : nullptr;
        stores.dataStore = withDataStore ? &sync->dataStore : nullptr;
        stores.contentHandler = withHandler ? &sync->handler : nullptr;
        stores.syncMap = &sync->map;
        return true;
    }
    YxResult holdServerUpdates(uint8_t account, bool hold) override
    {
        sync->calls.push_back("hold(" + std::to_string(account) + "," + std::to_string(hold) + ")");
        return yx::kOk;
    }
    RecordingSync* sync = nullptr;
    std::map<uint8_t, std::map<uint16_t, bool>> hasService;
    bool withDatabase = true, withDataStore = true, withHandler = true;
};

class PlatformTasks : public PlatformContext {
protected:
    explicit PlatformTasks(const std::string& strings = "")
    {
        putHostBytes("/Home/res/strings-en_US.lan", "[common_strings]\ngeneral.relay_host=relay.res.test\n" + strings);
        make();
    }
    void SetUp() override
    {
        ASSERT_EQ(start(), yx::kOk);
        host.Call([&] {
            context->addAccount(3);
            context->addAccount(7);
            processor = std::make_unique<SyncedProcessor>(context.get());
            processor->sync = &sync;
            processor->hasService[3][258] = processor->hasService[3][256] = true;
            RecordingBook& book = context->book();
            book.allContacts = {1, 2, 3};
            book.tagged = {{1, {3}}, {2, {3, 7}}, {4, {3}}};
            context->calls.clear();
        });
    }
    void TearDown() override
    {
        host.Call([&] { processor.reset(); });
    }
    // One run of the engine account's reset.
    void run(YxCommonClientContactsResetTaskData& data)
    {
        host.Call([&] { processor->processRemoteContactsDataResetTask(data); });
    }
    static YxCommonClientContactsResetTaskData requested(uint8_t account, bool deleteData, bool startSync)
    {
        YxCommonClientContactsResetTaskData data;
        data.setState(account, Yx_CONTACTS_RESET_REQUESTED);
        data.setDeleteData(account, deleteData);
        data.setStartSyncWhenFinished(account, startSync);
        return data;
    }

    Calls calls;
    RecordingSync sync{calls};
    std::unique_ptr<SyncedProcessor> processor;
};

class PhoneAdditionsSent : public PlatformTasks {
protected:
    PhoneAdditionsSent()
        : PlatformTasks("settings.contacts.sync_adds_from_client=1\nsettings.contacts.merge_duplicates_on_server=1\n")
    {}
};

// Start sync on, phone additions off: the contacts the account tags are offered again, each
// tagged with it; the reset ends only once the server took every change.
TEST_F(PlatformTasks, AnEngineAccountsResetOffersItsContactsAgain)
{
    YxCommonClientContactsResetTaskData data = requested(3, false, true);
    run(data);
    EXPECT_EQ(calls, (Calls{"begin(-1)"}));
    EXPECT_EQ(data.getState(3), Yx_CONTACTS_RESET_IN_PROGRESS);
    calls.clear();
    run(data);
    EXPECT_EQ(calls, (Calls{"changed(1,0)", "changed(2,0)", "changed(4,0)", "end(0)"}));
    EXPECT_EQ(data.getState(3), Yx_CONTACTS_RESET_FINISHED);
    calls.clear();
    for (bool* pending : {&sync.handler.pendingInState1, &sync.handler.pendingInState2}) {
        *pending = true;
        run(data);
        EXPECT_TRUE(calls.empty()) << "changes still in the log: the next run looks again";
        EXPECT_TRUE(data.isResetPendingForAccount(3));
        *pending = false;
    }
    run(data);
    EXPECT_EQ(calls, (Calls{"hold(3,0)"}));
    EXPECT_FALSE(data.isResetPendingForAccount(3));
    host.Call([&] { EXPECT_EQ(context->book().dumps, 2); });
}

// With phone additions on, every contact of the book goes, and each is merged on the server;
// one not yet tagged with the account gets its tag.
TEST_F(PhoneAdditionsSent, EveryContactOfTheBookIsOfferedAndTagged)
{
    YxCommonClientContactsResetTaskData data = requested(3, false, true);
    run(data);
    run(data);
    EXPECT_EQ(calls, (Calls{"begin(-1)", "changed(1,4)", "changed(2,4)", "changed(3,4)", "end(0)"}));
    host.Call([&] { EXPECT_EQ(context->book().tagged[3], (std::set<uint8_t>{3})); });
}

// Only a sync that keeps the data offers the whole book; otherwise the reset works on the
// contacts the account tags.
TEST_F(PhoneAdditionsSent, OnlyASyncThatKeepsTheDataTakesTheWholeBook)
{
    struct Case {
        bool deleteData;
        bool startSync;
        std::vector<int64_t> ids;
    } const cases[] = {
        {false, true, {1, 2, 3}},
        {true, true, {1, 2, 4}},
        {false, false, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        YxCommonClientContactsResetTaskData data = requested(3, c.deleteData, c.startSync);
        run(data);
        const YxObjectList list = data.getContactIdList(3);
        std::vector<int64_t> ids;
        for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i)
            ids.push_back(list.getLongAt(i, 0));
        EXPECT_EQ(ids, c.ids) << c.deleteData << c.startSync;
    }
}

TEST_F(PhoneAdditionsSent, AContactListThatCannotBeReadIsAnEmptyReset)
{
    host.Call([&] { context->book().listResult = yx::kFileError; });
    YxCommonClientContactsResetTaskData data = requested(3, false, true);
    run(data);
    const YxObjectList ids = data.getContactIdList(3);
    ASSERT_FALSE(ids.isNull());
    EXPECT_EQ(ids.getSize(), 0u);
    run(data);
    EXPECT_EQ(calls, (Calls{"begin(-1)", "end(0)"}));
}

// Without a sync the account's tag goes; a contact nobody else tags is deleted with its data,
// or kept as the phone's own; one another account tags stays as it is.
TEST_F(PlatformTasks, WithoutASyncTheAccountLetsGoOfItsContacts)
{
    struct Case {
        bool deleteData;
        std::vector<int64_t> removed;
        std::map<int64_t, std::set<uint8_t>> tagged;
    } const cases[] = {
        {true, {1, 4}, {{2, {3, 7}}}},
        {false, {}, {{1, {254}}, {2, {3, 7}}, {4, {254}}}},
    };
    for (const Case& c : cases) {
        host.Call([&] {
            context->book().removed.clear();
            context->book().tagged = {{1, {3}}, {2, {3, 7}}, {4, {3}}};
        });
        YxCommonClientContactsResetTaskData data = requested(3, c.deleteData, false);
        run(data);
        run(data);
        run(data);
        EXPECT_TRUE(calls.empty()) << "no sync transaction without a sync";
        EXPECT_FALSE(data.isResetPendingForAccount(3));
        host.Call([&] {
            EXPECT_EQ(context->book().removed, c.removed) << c.deleteData;
            EXPECT_EQ(context->book().tagged, c.tagged) << c.deleteData;
        });
    }
}

// A service without its database or content handler offers nothing and still ends.
TEST_F(PlatformTasks, AServiceMissingItsStoresOffersNothing)
{
    for (bool* missing : {&processor->withDatabase, &processor->withHandler}) {
        *missing = false;
        YxCommonClientContactsResetTaskData data = requested(3, false, true);
        run(data);
        run(data);
        run(data);
        EXPECT_FALSE(data.isResetPendingForAccount(3));
        for (const std::string& call : calls)
            EXPECT_EQ(call.rfind("changed", 0), std::string::npos) << call;
        calls.clear();
        *missing = true;
    }
}

// A contact the database can make no identifier for is not offered (a null item would reach
// the content handler); the others still are.
TEST_F(PlatformTasks, AContactWithoutAnIdentifierIsNotOffered)
{
    sync.database.refusedContact = 2;
    YxCommonClientContactsResetTaskData data = requested(3, false, true);
    run(data);
    run(data);
    EXPECT_EQ(calls, (Calls{"begin(-1)", "changed(1,0)", "changed(4,0)", "end(0)"}));
}

TEST_F(PlatformTasks, AnEngineAccountsRunStopsOnceItsTimeIsUp)
{
    host.Call([&] {
        context->book().touchMillis = 150;
        context->book().tagged = {{1, {3}}, {2, {3}}, {4, {3}}};
    });
    YxCommonClientContactsResetTaskData data = requested(3, false, false);
    run(data);
    run(data);
    host.Call([&] { EXPECT_EQ(context->book().tagged[4], (std::set<uint8_t>{3})) << "past 200 ms after the second"; });
    EXPECT_EQ(data.getState(3), Yx_CONTACTS_RESET_IN_PROGRESS);
    EXPECT_EQ(data.getContactIdList(3).getSize(), 1u);
}

// Through the timer: the engine account's reset runs to its end in tasks of its own.
TEST_F(PlatformTasks, AnEngineAccountsResetRunsToItsEndThroughTheTimer)
{
    host.Call([&] { EXPECT_EQ(processor->startContactsResetTask(3, false, true), yx::kOk); });
    for (int slice = 0; slice < 4; ++slice)
        ASSERT_TRUE(host.Advance(2000));
    EXPECT_EQ(calls, (Calls{"begin(-1)", "changed(1,0)", "changed(2,0)", "changed(4,0)", "end(0)", "hold(3,0)"}));
    host.Call([&] {
        const YxClientTask* task = processor->getTaskByType(200, Yx_TASK_STATE_NONE);
        EXPECT_TRUE(task == nullptr || task->isDone());
    });
}

// Asking a reset while the heap refuses one allocation, or every one from then on, at each
// step: "Out of memory" and no request for the account, or the whole request as asked. Half
// a request would run with defaults nobody asked for. Once with the task still to be made,
// once with it there.
TEST_F(PlatformTasks, AResetAskedShortOfMemoryIsWholeOrNone)
{
    for (const bool taskThere : {false, true})
        for (const bool alone : {true, false})
            for (int64_t step = 0;; ++step) {
                const std::string why = std::string(taskThere ? "task there" : "no task") + ", allocation " +
                                        std::to_string(step) + (alone ? " refused alone" : " refused on");
                bool refusedOne = false;
                host.Call([&] {
                    ClockedProcessor asker(context.get());
                    if (taskThere) {
                        ASSERT_EQ(asker.startContactsResetTask(7, false, false), yx::kOk);
                    }
                    yx::testing::resetAllocationCount();
                    alone ? yx::testing::failOneAllocation(step) : yx::testing::failAllocationsFrom(step);
                    const YxResult asked = asker.startContactsResetTask(3, true, true);
                    refusedOne = yx::testing::allocationCount() > step;
                    yx::testing::allowAllocations();
                    const YxClientTask* task = asker.getTaskByType(200, Yx_TASK_STATE_NONE);
                    const YxCommonClientContactsResetTaskData data(task ? task->getTaskRequestData() : YxObject());
                    if (yx::failed(asked)) {
                        EXPECT_EQ(asked, yx::kOutOfMemory) << why;
                        EXPECT_FALSE(data.isResetPendingForAccount(3)) << why;
                    } else {
                        ASSERT_NE(task, nullptr) << why;
                        EXPECT_EQ(data.getState(3), Yx_CONTACTS_RESET_REQUESTED) << why;
                        EXPECT_TRUE(data.getDeleteData(3)) << why;
                        EXPECT_TRUE(data.getStartSyncWhenFinished(3)) << why;
                    }
                    if (taskThere) {
                        EXPECT_TRUE(data.isResetPendingForAccount(7)) << "the other account's request stays" << why;
                    }
                });
                if (!refusedOne)
                    break;
            }
}

// 201: the message is dropped from the mail database when the account has a mail service with
// a data store and its item id reads; the task ends whatever happened.
TEST_F(PlatformTasks, AMessageDeletedOnThePhoneLeavesTheDatabase)
{
    struct Case {
        const char* why;
        YxObject data;
        bool withDataStore;
        Calls expected;
    } const cases[] = {
        {"deleted", YxCommonClientMessageSoftDeleteTaskData(3, textOf(0x11)), true, {"deleted(17)"}},
        {"a text of odd length", YxCommonClientMessageSoftDeleteTaskData(3, YxString(u"bad")), true, {}},
        {"a text not hexadecimal", YxCommonClientMessageSoftDeleteTaskData(3, YxString(u"00000000000000G1")), true, {}},
        {"a text shorter than the store's ids",
         YxCommonClientMessageSoftDeleteTaskData(3, YxString(u"0011")),
         true,
         {}},
        {"no mail service", YxCommonClientMessageSoftDeleteTaskData(7, textOf(0x11)), true, {}},
        {"no such account", YxCommonClientMessageSoftDeleteTaskData(9, textOf(0x11)), true, {}},
        {"no data store", YxCommonClientMessageSoftDeleteTaskData(3, textOf(0x11)), false, {}},
        {"no data", YxObject(), true, {}},
        {"empty data", YxIntArrayMap(), true, {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        processor->withDataStore = c.withDataStore;
        host.Call([&] {
            const uint32_t id =
                processor->addLocalAsyncTask(YxCommonClientTaskProcessor::kDeletedMessageTask, c.data, 600000, false);
            ASSERT_NE(processor->getLocalAsyncTask(id), nullptr);
            processor->processTask(processor->getLocalAsyncTask(id));
            EXPECT_EQ(processor->getLocalAsyncTask(id), nullptr) << c.why << ": the task ended";
        });
        EXPECT_EQ(calls, c.expected) << c.why;
    }
}

// 202: one message a run, 200 ms apart; one whose id does not read or whose folder the map does
// not know is skipped; the run after the last ends the task.
TEST_F(PlatformTasks, ConversationsAreBuiltOneMessageARun)
{
    YxObjectList ids;
    ids.add(textOf(1));
    ids.add(YxString(u"bad"));
    ids.add(textOf(kUnfiled));
    ids.add(textOf(2));
    uint32_t id = 0;
    host.Call([&] {
        id = processor->addLocalAsyncTask(YxCommonClientTaskProcessor::kBuildConversationTask,
                                          YxCommonClientBuildMessageConversationTaskData(3, ids), 0, false);
    });
    ASSERT_TRUE(host.Advance(100));
    EXPECT_EQ(calls, (Calls{"conversation(1001,1)"}));
    ASSERT_TRUE(host.Advance(50));
    EXPECT_EQ(calls.size(), 1u) << "the next one not before 200 ms";
    ASSERT_TRUE(host.Advance(800));
    EXPECT_EQ(calls, (Calls{"conversation(1001,1)", "conversation(1002,2)"}));
    host.Call([&] {
        const YxClientTask* task = processor->getTask(id);
        EXPECT_TRUE(task == nullptr || task->isDone());
    });
}

TEST_F(PlatformTasks, ConversationsWithoutTheirStoresEndAtOnce)
{
    host.Call([&] {
        for (uint8_t account : {uint8_t{7}, uint8_t{9}}) {
            YxCommonClientBuildMessageConversationTaskData data(account, YxObjectList());
            data.getItemIds().add(textOf(1));
            EXPECT_EQ(processor->buildMessageConversations(data), yx::kOk) << int{account};
        }
        YxCommonClientBuildMessageConversationTaskData empty(3, YxObjectList());
        EXPECT_EQ(processor->buildMessageConversations(empty), yx::kOk);
        YxCommonClientBuildMessageConversationTaskData none{YxIntArrayMap()};
        EXPECT_EQ(processor->buildMessageConversations(none), yx::kOk);
    });
    EXPECT_TRUE(calls.empty());
}

// Every account but one being removed (status 5) has its mail attachments purged; the first
// failure stops the walk and is the result.
TEST_F(PlatformTasks, TheAttachmentCacheOfEveryMailServiceIsPurged)
{
    RecordingDatabase mail3(calls), mail7(calls), mail8(calls);
    mail3.name = "3";
    mail7.name = "7";
    mail8.name = "8";
    host.Call([&] {
        context->addAccount(8);
        context->addAccount(9);  // no mail service
        context->mailDatabases = {{3, &mail3}, {7, &mail7}, {8, &mail8}};
        EXPECT_EQ(context->clearAttachmentCache(false), yx::kOk);
        EXPECT_EQ(calls, (Calls{"purge(3)", "purge(7)", "purge(8)"}));
        calls.clear();
        static_cast<FakeAccount*>(context->getAccountById(7, true))->status = 5;
        EXPECT_EQ(context->clearAttachmentCache(false), yx::kOk);
        EXPECT_EQ(calls, (Calls{"purge(3)", "purge(8)"})) << "an account being removed is left alone";
        calls.clear();
        mail3.purgeResult = yx::kFileError;
        EXPECT_EQ(context->clearAttachmentCache(true), yx::kFileError);
        EXPECT_EQ(calls, (Calls{"purge(3)"}));
        context->mailDatabases.clear();
    });
}

}  // namespace
