#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "account_tags.h"
#include "book_heard.h"
#include "core_fixture.h"
#include "port_fixture.h"
#include "yx/core/account_services.h"
#include "yx/core/device_address_book_meta_data_store.h"

namespace {

using yx::test::accounts;
using yx::test::tagged;

struct ContactsService : YxClientAccountService {
    bool isInitialized() override { return true; }
    bool isPreparingForPause() override { return false; }
    YxTransportContentHandler* getContentHandler() override { return nullptr; }
};

// A platform book reduced to the contacts it has; all else is the base's.
struct ListedBook : YxDeviceAddressBook {
    using YxDeviceAddressBook::updateContact;
    using YxDeviceAddressBook::YxDeviceAddressBook;
    bool hasContact(int64_t id) override { return contacts.count(id) != 0; }
    YxResult getContactsList(uint32_t sortKey, bool, const YxCondition* condition, uint32_t, int32_t count,
                             YxObjectList& ids) override
    {
        EXPECT_EQ(sortKey, 1u);
        EXPECT_EQ(condition, nullptr);
        EXPECT_EQ(count, -1);
        for (int64_t id : contacts)
            ids.addLong(id);
        return listResult;
    }
    YxResult getContact(int64_t id, const YxContact&, YxContact&) override
    {
        read.push_back(id);
        return yx::kOk;
    }
    YxResult updateContact(int64_t id, const YxContact&) override
    {
        updated.push_back(id);
        return yx::kOk;
    }
    YxDeviceAddressBookMetaDataStore* createMetaDataStore() override
    {
        return noStore ? nullptr : YxDeviceAddressBook::createMetaDataStore();
    }
    std::set<int64_t> contacts;
    YxResult listResult = yx::kOk;
    std::vector<int64_t> read, updated;
    bool noStore = false;
};

class DeviceAddressBook : public yx::test::PortTest {
protected:
    DeviceAddressBook()
    {
        context.dataFolder = u"/Home/";
        EXPECT_EQ(book.initialize(), yx::kOk);
        book.addAddressBookListener(&first);
        book.addAddressBookListener(&second);
    }
    YxDeviceAddressBookMetaDataStore& store() { return *book.getMetaDataStore(); }

    yx::test::TestContext context;
    ListedBook book{&context};
    std::vector<std::string> log;
    yx::test::BookHeard first{log, "first"}, second{log, "second"};
};

TEST_F(DeviceAddressBook, EachChangeKindReachesTheListenersInOrder)
{
    struct Row {
        int32_t kind;
        std::vector<std::string> heard;
    };
    const Row rows[] = {
        {0, {"first added 9", "second added 9"}},
        {1, {"first updated 9", "second updated 9"}},
        {2, {"first removed 9", "second removed 9"}},
        {3, {}},
        {-1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        log.clear();
        book.onContactChanged(row.kind, 9, YxContact());
        EXPECT_EQ(log, row.heard);
    }
    log.clear();
    book.onAllContactsRemoved(7, true);
    EXPECT_EQ(log, (std::vector<std::string>{"first allRemoved 7 1", "second allRemoved 7 1"}));

    // Added twice, heard twice; removed, not heard at all.
    book.addAddressBookListener(&first);
    log.clear();
    book.onContactChanged(2, 4, YxContact());
    EXPECT_EQ(log, (std::vector<std::string>{"first removed 4", "second removed 4", "first removed 4"}));
    book.removeAddressBookListener(&first);
    log.clear();
    book.onContactChanged(2, 4, YxContact());
    EXPECT_EQ(log, (std::vector<std::string>{"second removed 4"}));
}

TEST_F(DeviceAddressBook, AnUpdateDropsTheTagsOfAccountsThatNoLongerSyncContacts)
{
    ContactsService service;
    for (uint8_t id : {4, 6, 8})
        context.addAccount(id);
    static_cast<yx::test::FakeAccount*>(context.getAccountById(6, false))->services[258] = &service;
    book.contacts = {1, 2};
    ASSERT_EQ(store().setAccountTagMap(1, tagged({4, 6, 8})), yx::kOk);
    ASSERT_EQ(store().setAccountTagMap(2, tagged({8, 9})), yx::kOk);
    ASSERT_EQ(store().setAccountTagMap(3, tagged({6})), yx::kOk);

    book.onContactChanged(1, 1, YxContact());
    // The first account is never examined.
    EXPECT_EQ(accounts(store().getAccountTagMap(1)), (std::vector<int>{4, 6}));
    EXPECT_EQ(book.touchContact(2), yx::kOk);
    EXPECT_EQ(accounts(store().getAccountTagMap(2)), (std::vector<int>{8}));
    // A contact the platform no longer has loses its entry.
    EXPECT_EQ(book.touchContact(3), yx::kOk);
    EXPECT_FALSE(store().getAccountTagMap(3).hasAnyAccount());
    EXPECT_EQ(store().tagTable().getCount(), 2);

    book.onContactChanged(2, 1, YxContact());
    EXPECT_FALSE(store().getAccountTagMap(1).hasAnyAccount());
    book.onContactChanged(0, 2, YxContact());  // an addition leaves the tags alone
    EXPECT_EQ(accounts(store().getAccountTagMap(2)), (std::vector<int>{8}));
}

// Stored data may repeat an id (an older engine's or a damaged file's): removing it drops
// every copy, and the walk goes on within what is left.
TEST_F(DeviceAddressBook, TouchingStoredTagsThatRepeatAnAccountStaysWithinThem)
{
    ContactsService service;
    for (uint8_t id : {4, 6, 8})
        context.addAccount(id);
    static_cast<yx::test::FakeAccount*>(context.getAccountById(6, false))->services[258] = &service;
    book.contacts = {1};
    const unsigned char repeated[] = {6, 4, 8, 4};
    ASSERT_EQ(store().setAccountTagMap(1, YxContactAccountTagMap(YxBlob(repeated, sizeof(repeated)))), yx::kOk);
    EXPECT_EQ(book.touchContact(1), yx::kOk);
    EXPECT_EQ(accounts(store().getAccountTagMap(1)), std::vector<int>{6});
}

TEST_F(DeviceAddressBook, AllContactsUpdatedReportsEachContactThenTheWhole)
{
    book.contacts = {3, 5};
    book.onAllContactsUpdated();
    EXPECT_EQ(log, (std::vector<std::string>{"first updated 3", "second updated 3", "first updated 5",
                                             "second updated 5", "first allUpdated", "second allUpdated"}));
    log.clear();
    book.listResult = yx::kFailed;
    book.onAllContactsUpdated();
    EXPECT_EQ(log, (std::vector<std::string>{"first allUpdated", "second allUpdated"}));
}

TEST_F(DeviceAddressBook, TheOptionalOperationsAnswerAsABookWithoutThem)
{
    YxContact out;
    YxObjectList ids;
    int64_t newId = -1;
    EXPECT_EQ(book.removeAllContacts(7), yx::kUnsupported);
    EXPECT_EQ(book.removeAllData(7), yx::kUnsupported);
    EXPECT_EQ(book.getCategoryList(7, ids), yx::kUnsupported);
    EXPECT_EQ(book.getCategory(1, YxContact(), out), yx::kUnsupported);
    EXPECT_EQ(book.addCategory(YxContact(), 7, &newId), yx::kUnsupported);
    EXPECT_EQ(book.updateCategory(1, YxContact()), yx::kUnsupported);
    EXPECT_EQ(book.removeCategory(1), yx::kUnsupported);
    EXPECT_EQ(book.removeAllCategories(7), yx::kUnsupported);
    EXPECT_FALSE(book.isCategory(1));
    EXPECT_EQ(book.mapFields(out), yx::kOk);
    EXPECT_TRUE(book.getContactsUpSyncCapabilities().isNull());
    EXPECT_EQ(newId, -1);

    EXPECT_EQ(book.getUpdatedContact(5, YxContact(), out), yx::kOk);
    EXPECT_EQ(book.read, std::vector<int64_t>{5});
    EXPECT_EQ(book.updateContact(6, YxContact(), 7), yx::kOk);
    EXPECT_EQ(book.updated, std::vector<int64_t>{6});

    ASSERT_EQ(store().setAccountTagMap(5, tagged({4})), yx::kOk);
    EXPECT_EQ(book.removeContact(5), yx::kOk);
    EXPECT_FALSE(store().getAccountTagMap(5).hasAnyAccount());
}

TEST_F(DeviceAddressBook, WithoutAStoreInitializeRunsOutOfMemoryAndTouchingIsHarmless)
{
    ListedBook bare{&context};
    bare.noStore = true;
    EXPECT_EQ(bare.initialize(), yx::kOutOfMemory);
    EXPECT_EQ(bare.getMetaDataStore(), nullptr);
    EXPECT_EQ(bare.touchContact(1), yx::kOk);
    EXPECT_EQ(bare.removeContact(1), yx::kOk);
    bare.onContactChanged(2, 1, YxContact());
    ListedBook noContext;
    EXPECT_EQ(noContext.initialize(), yx::kInvalidParameter);
}

}  // namespace
