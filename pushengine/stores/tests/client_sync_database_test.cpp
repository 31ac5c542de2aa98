// The sync database's base: paging, what a query reads, the handlers it tells, the text
// search it builds, and the defaults every store inherits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "memory_file.h"
#include "store_fixture.h"
#include "yx/base/scalars.h"
#include "yx/stores/data_store_notification_handler.h"
#include "yx/sync/sync_keys.h"
#include "yx/testing/failing_allocator.h"

namespace yx::test {
namespace {

class TenItems : public ::testing::Test {
protected:
    TenItems()
    {
        for (int32_t i = 1; i <= 10; ++i) {
            YxSyncItemData data;
            data.putInt(Yx_KEY_SYNC_ID, i);
            data.putInt(10, 100 - i);
            database.items[static_cast<uint64_t>(i)] = data;
        }
    }
    MemoryDatabase database;
    Held folder{1};
};

TEST_F(TenItems, PagesWithoutReadingWhenNothingFiltersOrSorts)
{
    struct Row {
        int32_t start, limit;
        std::vector<uint64_t> expected;
    };
    const Row rows[] = {
        {2, 3, {3, 4, 5}},
        {2, 0, {3, 4, 5, 6, 7, 8, 9, 10}},
        {2, -1, {3, 4, 5, 6, 7, 8, 9, 10}},
        {0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {-3, 2, {1, 2}},
        {8, 5, {9, 10}},
        {10, 1, {}},
        {12, 0, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(idsOf(database.getItemList(folder, 0, true, nullptr, row.start, row.limit)), row.expected)
            << "start " << row.start << " limit " << row.limit;
    EXPECT_EQ(database.reads, 0);
}

TEST_F(TenItems, SortsByTheKeyAndDropsWhatCannotBeRead)
{
    database.unreadable = {4, 7};
    EXPECT_EQ(idsOf(database.getItemList(folder, 10, true, nullptr, 0, 3)), (std::vector<uint64_t>{10, 9, 8}));
    EXPECT_EQ(idsOf(database.getItemList(folder, 10, false, nullptr, 1, 3)), (std::vector<uint64_t>{2, 3, 5}));
    YxCondition even[2];
    even[0].path = YxKeyPath(10u);
    even[0].comparison = YxComparisonOperator(Yx_COMPARE_LESS);
    even[0].value = YxInteger(95);
    even[0].logicalOperator = Yx_LOGICAL_AND;
    even[1].path = YxKeyPath(static_cast<uint32_t>(Yx_KEY_SYNC_ID));
    even[1].comparison = YxComparisonOperator(Yx_COMPARE_NOT_EQUAL);
    even[1].value = YxInteger(8);
    // 4 and 7 cannot be read. Without a sort key every value is null and each survivor goes
    // first, ahead of the equal ones before it: the folder's order reversed.
    EXPECT_EQ(idsOf(database.getItemList(folder, 0, true, even, 0, 0)), (std::vector<uint64_t>{10, 9, 6}));
    // The sort-values form answers as the paged one.
    YxObjectList values;
    EXPECT_EQ(idsOf(database.getItemList(folder, 0, &values, true, even, 1, 1)), (std::vector<uint64_t>{9}));
    EXPECT_EQ(values.getSize(), 0u);
}

TEST_F(TenItems, ShortOfMemoryAQueryFindsNothingRatherThanAPart)
{
    YxCondition all[1];
    all[0].path = YxKeyPath(10u);
    all[0].comparison = YxComparisonOperator(Yx_COMPARE_GREATER);
    all[0].value = YxInteger(0);
    YxSyncItemIdentifierList list = database.getItemList(folder);
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            const std::vector<uint64_t> found =
                idsOf(database.applySearchConditions(list, folder, 10, true, all, 0, 0));
            EXPECT_TRUE(found.empty() || found == (std::vector<uint64_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
        },
        [](bool) {});
}

// Records the calls it hears, answering what the test sets.
struct RecordingHandler : YxDataStoreNotificationHandler {
    RecordingHandler(std::vector<std::string>& l, std::string n, YxResult a = yx::kOk)
        : log(l), name(std::move(n)), answer(a)
    {}
    YxResult onDataStoreChanged(YxClientSyncService*, YxSyncItemIdentifier* item, YxSyncFolderIdentifier*,
                                YxSyncFolderIdentifier*, uint8_t op, YxSyncItemChangeKey*,
                                const YxSyncItemData*) override
    {
        log.push_back(name + " " + std::to_string(op) + " " + std::to_string(MemoryDatabase::idOf(item)));
        return answer;
    }
    std::vector<std::string>& log;
    std::string name;
    YxResult answer;
};

TEST(NotificationHandlers, AreToldInOrderUntilOneFails)
{
    std::vector<std::string> log;
    MemoryDatabase database;
    Held item(5);
    EXPECT_EQ(database.notifyHandlers(nullptr, item, nullptr, nullptr, Yx_SYNC_OP_CHANGED, nullptr, nullptr), yx::kOk);
    RecordingHandler first(log, "first"), failing(log, "failing", yx::kFailed), last(log, "last");
    database.addNotificationHandler(&first);
    database.addNotificationHandler(&first);
    database.addNotificationHandler(&failing);
    database.addNotificationHandler(&last);
    EXPECT_EQ(database.getNotificationHandlerCount(), 3);
    EXPECT_EQ(database.notifyHandlers(nullptr, item, nullptr, nullptr, Yx_SYNC_OP_CHANGED, nullptr, nullptr),
              yx::kFailed);
    EXPECT_EQ(log, (std::vector<std::string>{"first 2 5", "failing 2 5"}));

    log.clear();
    database.removeNotificationHandler(&failing);
    database.removeNotificationHandler(&failing);
    EXPECT_EQ(database.notifyHandlers(nullptr, item, nullptr, nullptr, Yx_SYNC_OP_PRUNED, nullptr, nullptr), yx::kOk);
    EXPECT_EQ(log, (std::vector<std::string>{"first 6 5", "last 6 5"}));

    // An informational answer ends the round too: only success goes on.
    last.answer = yx::kNothingToDo;
    RecordingHandler after(log, "after");
    database.addNotificationHandler(&after);
    log.clear();
    EXPECT_EQ(database.notifyHandlers(nullptr, item, nullptr, nullptr, Yx_SYNC_OP_ADDED, nullptr, nullptr),
              yx::kNothingToDo);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1 5", "last 1 5"}));

    database.removeAllNotificationHandlers();
    EXPECT_EQ(database.getNotificationHandlerCount(), 0);
}

TEST(NotificationHandlers, LeaveTheirDatabasesAndTheDatabasesThem)
{
    std::vector<std::string> log;
    auto* kept = new MemoryDatabase;
    {
        auto* going = new MemoryDatabase;
        RecordingHandler handler(log, "h");
        EXPECT_EQ(handler.registerWithDatabase(kept), yx::kOk);
        EXPECT_EQ(handler.registerWithDatabase(kept), yx::kOk);
        EXPECT_EQ(handler.registerWithDatabase(going), yx::kOk);
        EXPECT_EQ(kept->getNotificationHandlerCount(), 1);
        // The database goes first: it takes itself out of the handler's list.
        delete going;
        handler.unregisterWithDatabase(kept);
        EXPECT_EQ(kept->getNotificationHandlerCount(), 0);
        handler.registerWithDatabase(kept);
    }
    // The handler went: the database holds no pointer to it.
    EXPECT_EQ(kept->getNotificationHandlerCount(), 0);
    Held item(1);
    EXPECT_EQ(kept->notifyHandlers(nullptr, item, nullptr, nullptr, Yx_SYNC_OP_ADDED, nullptr, nullptr), yx::kOk);
    EXPECT_TRUE(log.empty());
    delete kept;
}

TEST(NotificationHandlers, ADroppedHandlerForgetsItsDatabase)
{
    std::vector<std::string> log;
    for (bool all : {false, true}) {
        auto* database = new MemoryDatabase;
        auto* handler = new RecordingHandler(log, "h");
        ASSERT_EQ(handler->registerWithDatabase(database), yx::kOk);
        if (all)
            database->removeAllNotificationHandlers();
        else
            database->removeNotificationHandler(handler);
        EXPECT_EQ(database->getNotificationHandlerCount(), 0);
        delete database;
        delete handler;  // reaches no database that is gone
    }
    EXPECT_TRUE(log.empty());
}

// Keeps the tree the text search hands to the multi-folder form.
struct SearchingDatabase : MemoryDatabase {
    using MemoryDatabase::getItemList;
    YxResult getItemList(uint8_t account, const IdList&, IdList&, IdList&, YxObjectList&, const YxKeyPath& sortPath,
                         bool ascending, YxObjectTestCondition* condition) override
    {
        seenAccount = account;
        seenSort = sortPath;
        seenAscending = ascending;
        if (condition)
            condition->addRef();
        if (seen)
            seen->release();
        seen = condition;
        return yx::kOk;
    }
    ~SearchingDatabase() override
    {
        if (seen)
            seen->release();
    }
    YxObjectTestCondition* seen = nullptr;
    uint8_t seenAccount = 0;
    YxKeyPath seenSort;
    bool seenAscending = false;
};

YxIntArrayMap person(const char16_t* first, const char16_t* last, int32_t age)
{
    YxIntArrayMap map;
    map.put(1, YxString(first));
    map.put(2, YxString(last));
    map.putInt(3, age);
    return map;
}

TEST(TextSearch, ANDsTheCallersConditionWithAnyPathStartingWithTheText)
{
    SearchingDatabase database;
    YxSyncItemIdentifierList folders, ids, outFolders;
    YxObjectList accounts;
    YxKeyPathList paths;
    EXPECT_EQ(database.getItemList(2, folders, YxString(u"an"), paths, ids, outFolders, accounts, YxKeyPath(1u), true,
                                   nullptr),
              yx::kInvalidParameter);
    EXPECT_EQ(database.seen, nullptr);

    paths.add(YxKeyPath(1u));
    paths.add(YxKeyPath(2u));
    auto* adults = new YxObjectComparison(YxKeyPath(3u), YxInteger(18), Yx_COMPARE_GREATER_OR_EQUAL);
    auto* caller = new YxObjectTestCondition(Yx_LOGICAL_AND, adults);
    adults->release();
    ASSERT_EQ(database.getItemList(2, folders, YxString(u"an"), paths, ids, outFolders, accounts, YxKeyPath(2u), false,
                                   caller),
              yx::kOk);
    ASSERT_NE(database.seen, nullptr);
    EXPECT_EQ(database.seenAccount, 2);
    EXPECT_TRUE(database.seenSort == YxKeyPath(2u));
    EXPECT_FALSE(database.seenAscending);
    YxObjectTestCondition* all = database.seen;
    EXPECT_EQ(all->getLogicalOperator(), Yx_LOGICAL_AND);
    ASSERT_EQ(all->getExpressionCount(), 2);
    EXPECT_EQ(all->getExpressionAt(0), caller);
    auto* any = static_cast<YxObjectTestCondition*>(all->getExpressionAt(1));
    EXPECT_EQ(any->getLogicalOperator(), Yx_LOGICAL_OR);
    ASSERT_EQ(any->getExpressionCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        auto* leaf = static_cast<YxObjectComparison*>(any->getExpressionAt(i));
        EXPECT_TRUE(leaf->getKeyPath() == *paths.getAt(i));
        EXPECT_EQ(leaf->getOperator().getType(), Yx_COMPARE_PREFIX);
    }
    EXPECT_TRUE(all->eval(person(u"Anna", u"Berg", 30)));
    EXPECT_TRUE(all->eval(person(u"Bo", u"ANDERS", 40)));
    EXPECT_FALSE(all->eval(person(u"Bo", u"Berg", 40)));
    EXPECT_FALSE(all->eval(person(u"Anna", u"Berg", 12)));
    caller->release();

    // No text: only the caller's condition (here none) under the AND.
    database.getItemList(2, folders, YxString(), YxKeyPathList(), ids, outFolders, accounts, YxKeyPath(), true,
                         nullptr);
    ASSERT_NE(database.seen, nullptr);
    EXPECT_EQ(database.seen->getExpressionCount(), 0);
    EXPECT_TRUE(database.seen->eval(person(u"x", u"y", 1)));
    database.getItemList(2, folders, YxString(u""), paths, ids, outFolders, accounts, YxKeyPath(), true, nullptr);
    ASSERT_NE(database.seen, nullptr);
    EXPECT_EQ(database.seen->getExpressionCount(), 0);
}

TEST(TextSearch, ShortOfMemoryAnswersOutOfMemoryOrSearchesWhole)
{
    SearchingDatabase database;
    YxSyncItemIdentifierList folders, ids, outFolders;
    YxObjectList accounts;
    YxKeyPathList paths;
    paths.add(YxKeyPath(1u));
    paths.add(YxKeyPath(2u));
    const YxString text(u"an");
    const YxKeyPath sort(1u);
    const YxIntArrayMap byFirst = person(u"Anna", u"Berg", 1), byLast = person(u"Bo", u"Andersson", 1),
                        neither = person(u"Bo", u"Berg", 1);
    auto search = [&] {
        if (database.seen)
            database.seen->release();
        database.seen = nullptr;
        const YxResult r =
            database.getItemList(1, folders, text, paths, ids, outFolders, accounts, sort, true, nullptr);
        ASSERT_TRUE(r == yx::kOk || r == yx::kOutOfMemory) << std::hex << r;
        if (r == yx::kOutOfMemory) {
            EXPECT_EQ(database.seen, nullptr);
            return;
        }
        ASSERT_NE(database.seen, nullptr);
        EXPECT_TRUE(database.seen->eval(byFirst));
        EXPECT_TRUE(database.seen->eval(byLast));
        EXPECT_FALSE(database.seen->eval(neither));
    };
    yx::testing::runOutOfMemoryAtEachStep(search, [](bool) {});
    runWithEachAllocationFailingAlone(search);
}

// Marks what happened to the file a store was given.
struct WatchedFile : MemoryFile {
    WatchedFile(bool& m, bool& g) : MemoryFile(std::make_shared<std::vector<unsigned char>>()), marked(m), gone(g) {}
    ~WatchedFile() override { gone = true; }
    void markForDeletion() override { marked = true; }
    bool& marked;
    bool& gone;
};

TEST(Defaults, AnswerWhatAStoreThatSupportsNothingAnswers)
{
    MemoryDatabase db;
    Held f(1), i(2);
    YxSyncItemIdentifierList list;
    YxObjectList objects;
    YxKeyPath path;
    YxSyncItemData data;
    YxFolder folder;
    YxString text;
    YxBlob blob;
    int32_t n = 0, m = 0;
    YxStringEncoding::Type encoding = YxStringEncoding::UTF8;
    YxSyncFolderIdentifier* outFolder = nullptr;
    YxSyncItemIdentifier* outItem = nullptr;
    YxSyncItemChangeKey* outKey = nullptr;
    YxInputStream* stream = nullptr;
    const YxSyncItem syncItem;

    struct Row {
        const char* what;
        YxResult answer, expected;
    };
    const Row rows[] = {
        {"initialize", db.initialize(YxString(u"x")), yx::kOk},
        {"account list form", db.getItemList(list, objects, 1, f, 0, nullptr, true, nullptr, 0, 0), yx::kUnsupported},
        {"multi-folder list form", db.getItemList(list, list, objects, objects, list, 0, true, nullptr, nullptr, 0, 0),
         yx::kUnsupported},
        {"multi-folder test form", db.getItemList(1, list, list, list, objects, path, true, nullptr), yx::kUnsupported},
        {"getItemSummaries", db.getItemSummaries(list, YxIntArrayMap(), objects, nullptr, nullptr, path, true, nullptr),
         yx::kUnsupported},
        {"getCountBySender", db.getCountBySender(n, m, objects, list, YxIntArrayMap()), yx::kUnsupported},
        {"getSenderList", db.getSenderList(objects, list, objects), yx::kUnsupported},
        {"prepareItem", db.prepareItem(f, i, Yx_SYNC_OP_CHANGED), yx::kOk},
        {"findDuplicate", db.findDuplicate(f, data, &outItem), yx::kNothingToDo},
        {"mergeEntries", db.mergeEntries(data, data, data), yx::kUnsupported},
        {"pruneOldItems", db.pruneOldItems(), yx::kOk},
        {"pruneItem", db.pruneItem(f, i), yx::kUnsupported},
        {"getSpecialFolderIdentifier", db.getSpecialFolderIdentifier(1, &outFolder), yx::kUnsupported},
        {"getSyncSpecialFolderIdentifier", db.getSyncSpecialFolderIdentifier(f, &n), yx::kUnsupported},
        {"addFolder", db.addFolder(f, folder, &outFolder, &outKey), yx::kUnsupported},
        {"getFolder", db.getFolder(f, folder, folder), yx::kUnsupported},
        {"updateFolder", db.updateFolder(f, folder, f, &outFolder, &outKey), yx::kUnsupported},
        {"deleteFolder", db.deleteFolder(f), yx::kUnsupported},
        {"prepareForProcessingReceivedItem", db.prepareForProcessingReceivedItem(syncItem), yx::kOk},
        {"getAttachmentInfo", db.getAttachmentInfo(f, i, text, 0, 0, text, n), yx::kUnsupported},
        {"getAttachmentData", db.getAttachmentData(f, i, text, 0, 0, 0, 0, blob, n), yx::kUnsupported},
        {"getAttachmentDataStream", db.getAttachmentDataStream(f, i, YxSyncAttachment(), &stream), yx::kUnsupported},
        {"attachmentDownloadCancelled", db.attachmentDownloadCancelled(f, i, text, 0, 0, YxObject()), yx::kUnsupported},
        {"attachmentDownloadFailed", db.attachmentDownloadFailed(f, i, text, 0, 0, YxObject(), yx::kFailed),
         yx::kUnsupported},
        {"getBodyData", db.getBodyData(f, i, text, 0, 0, blob, n), yx::kUnsupported},
        {"getBodyInfo", db.getBodyInfo(f, i, encoding, n), yx::kUnsupported},
        {"setBody", db.setBody(f, i, nullptr, encoding, 0, YxObject()), yx::kUnsupported},
        {"bodyDownloadCancelled", db.bodyDownloadCancelled(f, i, YxObject()), yx::kUnsupported},
        {"bodyDownloadFailed", db.bodyDownloadFailed(f, i, YxObject(), yx::kFailed), yx::kUnsupported},
        {"prepareForDownload", db.prepareForDownload(i, YxSyncAttachment(), YxObject()), yx::kOk},
        {"sendLogFilesEx", db.sendLogFilesEx(text, text, text), yx::kUnsupported},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.answer, row.expected) << row.what;
    EXPECT_FALSE(db.hasFolder(f));
    EXPECT_TRUE(db.isItemUpToDateForChange(f, i, nullptr, syncItem));
    EXPECT_EQ(db.getFolderList(f).size(), 0);
    EXPECT_EQ(db.getItemList(f, 0x100C01, YxString(u"x")).size(), 0);
    EXPECT_TRUE(db.calls.empty());
    EXPECT_EQ(outFolder, nullptr);
    EXPECT_EQ(outItem, nullptr);

    // A summary is the item itself.
    db.items[2] = YxSyncItemData(person(u"a", u"b", 1));
    EXPECT_EQ(db.getItemSummary(f, i, data, YxSyncItemData()), yx::kOk);
    EXPECT_EQ(data.getInt(3, 0), 1);

    // The list-info forms empty what they are given and fail.
    list.add(i);
    objects.addInt(1);
    n = 7;
    EXPECT_EQ(db.getItemListInfo(f, &objects, &list, path, nullptr, nullptr, true, 0, 0, &n, 0), yx::kFailed);
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(objects.getSize(), 0u);
    EXPECT_EQ(n, 0);
    n = 7;
    EXPECT_EQ(db.getItemListInfo(3u, nullptr, nullptr, path, nullptr, nullptr, true, 0, 0, &n, 0), yx::kFailed);
    EXPECT_EQ(n, 0);

    // A file given to a store that keeps none is marked for deletion and closed.
    bool marked = false, gone = false;
    EXPECT_EQ(db.setAttachmentData(f, i, text, 0, 0, new WatchedFile(marked, gone), text, YxObject()),
              yx::kUnsupported);
    EXPECT_TRUE(marked);
    EXPECT_TRUE(gone);
}

TEST(Defaults, ADeliveryIsFinishedUnlessItsFailureIsRetryable)
{
    struct Row {
        YxResult result;
        bool finished;
    };
    const Row rows[] = {
        {0x00000000, true},  {0xC0050006, false}, {0xC0050001, false}, {0x40050002, false},
        {0xC0010011, false}, {0xC001000C, false}, {0xC0010004, true},  {0xC0010005, true},
        {0xC0060001, true},  {0x00050001, true},  {0x00010002, true},  {0xC0150005, true},
    };
    MemoryDatabase db;
    Held f(1), i(2);
    YxSyncItem item;
    for (const Row& row : rows)
        EXPECT_EQ(db.itemDataDeliveryNotification(f, i, item, row.result), row.finished) << std::hex << row.result;
}

}  // namespace
}  // namespace yx::test
