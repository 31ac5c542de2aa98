// The contacts database and data store over an address book shared by two accounts: server
// adds merge by name and tag, server deletes take only their account's tag (and nothing when
// the tags could not be read), and the phone's changes reach the accounts whose tags the
// contact carries, never the account whose server change the book is writing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common_database_fixture.h"
#include "memory_address_book.h"
#include "yx/base/scalars.h"
#include "yx/core/account_services.h"
#include "yx/stores/common_client_contacts_sync_data_store.h"
#include "yx/stores/common_client_contacts_sync_database.h"

using namespace yx::test;

namespace {

YxContact person(const std::string& given, const std::string& family, const std::string& note = "")
{
    YxContact contact;
    YxIntArrayMap name;
    name.put(1, text(given));
    name.put(0, text(family));
    contact.forceDefaultValue(1, name);
    contact.forceDefaultValue(0, text(given + " " + family));
    if (!note.empty())
        contact.forceDefaultValue(14, text(note));
    return contact;
}

std::string noteOf(const YxContact& contact)
{
    const YxObject note = contact.getDefaultValue(14);
    return note.getType() == YX_TYPE_STRING ? narrowText(YxString(note)) : "";
}

struct Heard : YxSyncLocalChangeHandler {
    YxResult itemChanged(YxSyncFolderIdentifier*, YxSyncItemIdentifier* item, YxSyncItemChangeKey*,
                         YxSyncItemIdentifier*, const YxSyncItemData&, uint32_t) override
    {
        changes.push_back("changed " + std::to_string(yx::stores::numberOf(item)));
        return yx::kOk;
    }
    YxResult folderChanged(YxSyncFolderIdentifier*, YxSyncFolderIdentifier*, YxSyncItemChangeKey*,
                           YxSyncFolderIdentifier*, const YxFolder&) override
    {
        return yx::kOk;
    }
    YxResult itemDeleted(YxSyncFolderIdentifier*, YxSyncItemIdentifier* item) override
    {
        changes.push_back("deleted " + std::to_string(yx::stores::numberOf(item)));
        return yx::kOk;
    }
    YxResult folderDeleted(YxSyncFolderIdentifier*) override { return yx::kOk; }
    YxResult itemPruned(YxSyncFolderIdentifier*, YxSyncItemIdentifier*, int32_t) override { return yx::kOk; }
    YxResult folderPruned(YxSyncFolderIdentifier*, int32_t) override { return yx::kOk; }
    std::vector<std::string> changes;
};

// One account's contacts service as its stores see it.
struct Account : YxSyncDataStoreService, YxContactsSyncStoreServices {
    Account(HostContext& context, MemoryBook& book, uint8_t id) : book(book)
    {
        service.account = id;
        service.service = 258;
        database = std::make_unique<YxCommonClientContactsSyncDatabase>(&context, &service, this);
        database->initialize(YxString(u"contacts"));
        store = std::make_unique<YxCommonClientContactsSyncDataStore>(database.get(), this);
    }
    ~Account() override
    {
        store.reset();
        database.reset();
    }
    YxMutex* getGlobalLock() override { return nullptr; }
    YxSyncLocalChangeHandler* getSyncContentHandler() override { return &heard; }
    uint8_t getAccountId() const override { return service.account; }
    uint16_t getServiceId() const override { return 258; }
    void handleClientNotification(int32_t, const YxObject&) override {}
    YxDeviceAddressBook* getAddressBook() override { return &book; }
    bool getContactsSetting(uint32_t key) override
    {
        return key == kMergeDuplicatesOnClient ? mergeDuplicates : syncPhoneAdds;
    }
    YxResult startContactsResetTask(uint8_t account, bool deleteData, bool startSync) override
    {
        resets.push_back({account, deleteData, startSync});
        return yx::kOk;
    }

    // A server add or delete through the store, as the sync engine makes them.
    int64_t serverAdd(const YxContact& contact)
    {
        YxSyncItemIdentifier* item = nullptr;
        EXPECT_EQ(store->addItem(nullptr, contact, &item, nullptr), yx::kOk);
        const int64_t id = item ? yx::stores::numberOf(item) : -1;
        if (item)
            item->release();
        return id;
    }
    YxResult serverDelete(int64_t id)
    {
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        return store->deleteItem(nullptr, item.get());
    }

    MemoryBook& book;
    HostService service;
    Heard heard;
    bool mergeDuplicates = true;
    bool syncPhoneAdds = false;
    struct Reset {
        uint8_t account;
        bool deleteData, startSync;
    };
    std::vector<Reset> resets;
    std::unique_ptr<YxCommonClientContactsSyncDatabase> database;
    std::unique_ptr<YxCommonClientContactsSyncDataStore> store;
};

class ContactsStore : public CommonDatabaseTest {
protected:
    std::set<uint8_t> tagsOf(int64_t id) { return book.tags.count(id) ? book.tags[id] : std::set<uint8_t>(); }

    MemoryBook book;
    Account first{platform, book, 3};
    Account second{platform, book, 4};
};

TEST_F(ContactsStore, ASharedContactGoesWithItsLastTag)
{
    // The second account's add of a person the first brought is the same entry, tagged with
    // both: the phone's book shows each person once.
    std::vector<int64_t> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(first.serverAdd(person("Given" + std::to_string(i), "Family")));
    for (int i = 6; i < 10; ++i)
        EXPECT_EQ(second.serverAdd(person("Given" + std::to_string(i), "Family")), ids[i]);
    EXPECT_EQ(tagsOf(second.serverAdd(person("Other", "Family"))), std::set<uint8_t>{4});
    EXPECT_EQ(book.contacts.size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(tagsOf(ids[i]), i < 6 ? std::set<uint8_t>{3} : (std::set<uint8_t>{3, 4})) << i;
    // The book told no account of the engine's writes: a server's change is none of the
    // other servers' business, though the entry is theirs too.
    EXPECT_TRUE(first.heard.changes.empty());
    EXPECT_TRUE(second.heard.changes.empty());
    // A server delete takes its account's tag; the last one takes the contact.
    ASSERT_EQ(second.serverDelete(ids[7]), yx::kOk);
    EXPECT_EQ(tagsOf(ids[7]), std::set<uint8_t>{3});
    ASSERT_EQ(first.serverDelete(ids[7]), yx::kOk);
    EXPECT_FALSE(book.hasContact(ids[7]));

    // Shared through the phone: both accounts take the phone's adds.
    first.syncPhoneAdds = second.syncPhoneAdds = true;
    const int64_t shared = book.phoneAdd(person("Kim", "Lee"));
    ASSERT_EQ(tagsOf(shared), (std::set<uint8_t>{3, 4}));
    ASSERT_EQ(first.serverDelete(shared), yx::kOk);
    EXPECT_TRUE(book.hasContact(shared));
    EXPECT_EQ(tagsOf(shared), std::set<uint8_t>{4});
    ASSERT_EQ(second.serverDelete(shared), yx::kOk);
    EXPECT_FALSE(book.hasContact(shared));
}

TEST_F(ContactsStore, AnotherAccountsAddJoinsOnlyAnEntryThatAlreadyHoldsIt)
{
    // What the phone holds under a name, and the second account's server add of that name.
    struct Case {
        const char* what;
        std::function<int64_t()> existing;
        YxContact added;
        bool joins;
    };
    const auto byFirst = [this](YxContact contact) { return [this, contact] { return first.serverAdd(contact); }; };
    const auto byHand = [this](YxContact contact, std::set<uint8_t> tags) {
        return [this, contact, tags] {
            const int64_t id = book.phoneAdd(contact);
            book.tags[id] = tags;
            return id;
        };
    };
    const Case cases[] = {
        {"the same person", byFirst(person("Ann", "Bo", "n")), person("Ann", "Bo", "n"), true},
        {"a copy with fewer fields", byFirst(person("Al", "Bo", "n")), person("Al", "Bo"), true},
        {"another person of the name", byFirst(person("Cy", "Dee", "first's")), person("Cy", "Dee", "second's"), false},
        {"a record with a field more", byFirst(person("Di", "Dee")), person("Di", "Dee", "second's"), false},
        {"the name in other case", byFirst(person("Eve", "Fu")), person("eve", "FU"), false},
        {"the name with a blank more", byFirst(person("Gil", "Ho")), person("Gil ", "Ho"), false},
        {"the user's own contact", byHand(person("Ida", "Jo"), {}), person("Ida", "Jo"), false},
        {"the user's own, local tag", byHand(person("Kai", "Jo"), {254}), person("Kai", "Jo"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t id = c.existing();
        const YxContact before(book.contacts[id].clone());
        const std::set<uint8_t> tagsBefore = tagsOf(id);
        const int64_t added = second.serverAdd(c.added);
        EXPECT_EQ(added == id, c.joins);
        EXPECT_TRUE(book.contacts[id].equals(before));
        std::set<uint8_t> joined = tagsBefore;
        if (c.joins)
            joined.insert(4);
        EXPECT_EQ(tagsOf(id), joined);
        // The second server's delete takes its own entry or tag, never what was there.
        ASSERT_EQ(second.serverDelete(added), yx::kOk);
        ASSERT_TRUE(book.hasContact(id));
        EXPECT_TRUE(book.contacts[id].equals(before));
        EXPECT_EQ(tagsOf(id), tagsBefore);
    }
    EXPECT_TRUE(first.heard.changes.empty());
}

TEST_F(ContactsStore, AServerAddOfTheSameNameUpdatesUnlessMergingIsOff)
{
    const int64_t id = first.serverAdd(person("Kim", "Lee", "first"));
    EXPECT_EQ(first.serverAdd(person("Kim", "Lee", "second")), id);
    EXPECT_EQ(book.contacts.size(), 1u);
    EXPECT_EQ(noteOf(book.contacts[id]), "second");
    // Case is the name's own: "kim" is another person to the exact comparison.
    first.mergeDuplicates = false;
    const int64_t other = first.serverAdd(person("Kim", "Lee", "third"));
    EXPECT_NE(other, id);
    EXPECT_EQ(book.contacts.size(), 2u);
    EXPECT_EQ(tagsOf(other), std::set<uint8_t>{3});
}

TEST_F(ContactsStore, ADeleteKeepsAContactWhoseTagsCouldNotBeRead)
{
    const int64_t id = first.serverAdd(person("Kim", "Lee"));
    book.tagsUnreadable = true;
    EXPECT_EQ(first.serverDelete(id), yx::kFailed);
    book.tagsUnreadable = false;
    EXPECT_TRUE(book.hasContact(id));
    EXPECT_EQ(tagsOf(id), std::set<uint8_t>{3});
    // A book that refuses the removal keeps the contact its account's.
    book.refusedRemovals.insert(id);
    EXPECT_TRUE(yx::failed(first.serverDelete(id)));
    book.refusedRemovals.clear();
    EXPECT_TRUE(book.hasContact(id));
    EXPECT_EQ(tagsOf(id), std::set<uint8_t>{3});
    // Nor does an account take a contact its tags never named.
    const int64_t theirs = second.serverAdd(person("Ann", "Bo"));
    EXPECT_EQ(first.serverDelete(theirs), yx::kOk);
    EXPECT_TRUE(book.hasContact(theirs));
    // An id the book does not know.
    EXPECT_EQ(second.serverDelete(theirs), yx::kOk);
    Ref<YxSyncItemIdentifier> ghost(first.database->createItemIdentifier(9999));
    EXPECT_EQ(first.database->deleteItem(nullptr, ghost.get()), yx::kNotFound);
}

TEST_F(ContactsStore, ThePhonesChangesReachTheAccountsTheirTagsName)
{
    // Phone adds off: an untagged contact goes nowhere.
    const int64_t mine = book.phoneAdd(person("Kim", "Lee"));
    EXPECT_TRUE(first.heard.changes.empty());
    EXPECT_TRUE(tagsOf(mine).empty());
    // One that comes with the second account's tag goes to that account alone.
    book.tags[book.next] = {4};
    const int64_t theirs = book.phoneAdd(person("Tag", "Ged"));
    EXPECT_TRUE(first.heard.changes.empty());
    EXPECT_EQ(second.heard.changes, std::vector<std::string>{"changed " + std::to_string(theirs)});
    EXPECT_EQ(tagsOf(theirs), std::set<uint8_t>{4});
    second.heard.changes.clear();
    // On for the first account only: it alone hears, and tags the contact.
    first.syncPhoneAdds = true;
    const int64_t added = book.phoneAdd(person("Ann", "Bo"));
    EXPECT_EQ(first.heard.changes, std::vector<std::string>{"changed " + std::to_string(added)});
    EXPECT_TRUE(second.heard.changes.empty());
    EXPECT_EQ(tagsOf(added), std::set<uint8_t>{3});

    // A change to a contact both accounts share reaches both; one the second account lacks,
    // only the first.
    first.heard.changes.clear();
    const int64_t shared = first.serverAdd(person("Cy", "Dee"));
    book.setAccountTagMap(shared, [] {
        YxIntArrayMap both;
        both.putBoolean(3, true);
        both.putBoolean(4, true);
        return both;
    }());
    EXPECT_TRUE(first.heard.changes.empty() && second.heard.changes.empty());
    book.updateContact(shared, person("Cy", "Dee", "edited on the phone"));
    const std::vector<std::string> once{"changed " + std::to_string(shared)};
    EXPECT_EQ(first.heard.changes, once);
    EXPECT_EQ(second.heard.changes, once);
    book.updateContact(added, person("Ann", "Bo", "x"));
    EXPECT_EQ(second.heard.changes, once);
    book.removeContact(shared);
    EXPECT_EQ(first.heard.changes.back(), "deleted " + std::to_string(shared));
    EXPECT_EQ(second.heard.changes.back(), "deleted " + std::to_string(shared));
}

TEST_F(ContactsStore, CategoriesListsResetsAndNotifications)
{
    YxContact group = person("Group", "One");
    group.putBoolean(YxCommonClientContactsSyncDatabase::kIsCategoryKey, true);
    first.serverAdd(group);
    first.serverAdd(person("Kim", "Lee"));
    YxCondition condition;
    condition.path = YxKeyPath(YxCommonClientContactsSyncDatabase::kIsCategoryKey);
    condition.value = YxBoolean(true);
    EXPECT_EQ(first.database->getItemList(nullptr, 0, true, &condition, 0, -1).size(), 1);
    EXPECT_EQ(first.database->getItemList(nullptr, 0, true, nullptr, 0, -1).size(), 2);

    ASSERT_EQ(first.database->resetData(), yx::kOk);
    ASSERT_EQ(first.resets.size(), 1u);
    EXPECT_EQ(first.resets[0].account, 3);
    EXPECT_TRUE(first.resets[0].deleteData && first.resets[0].startSync);
    first.store->onAllContactsUpdated();
    ASSERT_EQ(first.resets.size(), 2u);
    EXPECT_EQ(first.resets[1].account, 254);
    EXPECT_FALSE(first.resets[1].deleteData || first.resets[1].startSync);
    EXPECT_EQ(first.store->getMinTimeBetweenMultipleUpdatesMs(), 100);
}

// A book that numbers its categories apart from its contacts, as the phone's does: the first
// category and the first contact share an id.
struct ApartCategoriesBook : MemoryBook {
    bool isCategory(int64_t id) override { return groups.count(id) != 0; }
    YxResult addCategory(const YxContact& category, uint8_t, int64_t* id) override
    {
        *id = nextGroup++;
        groups[*id] = YxContact(category.clone());
        return yx::kOk;
    }
    YxResult getCategory(int64_t id, const YxContact&, YxContact& out) override
    {
        if (!groups.count(id))
            return yx::kNotFound;
        out = YxContact(groups[id].clone());
        return yx::kOk;
    }
    YxResult removeCategory(int64_t id) override { return groups.erase(id) ? yx::kOk : yx::kInvalidParameter; }

    std::map<int64_t, YxContact> groups;
    int64_t nextGroup = 1;
};

class ApartCategories : public CommonDatabaseTest {
protected:
    ApartCategoriesBook book;
    Account first{platform, book, 3};
};

TEST_F(ApartCategories, AServerDeleteTakesTheContactNotTheCategoryOfItsId)
{
    YxContact group = person("Group", "One");
    group.putBoolean(YxCommonClientContactsSyncDatabase::kIsCategoryKey, true);
    const int64_t category = first.serverAdd(group);
    const int64_t contact = first.serverAdd(person("Kim", "Lee"));
    ASSERT_EQ(category, contact) << "the fixture needs a category and a contact of one id";
    ASSERT_EQ(first.serverDelete(contact), yx::kOk);
    EXPECT_FALSE(book.hasContact(contact));
    EXPECT_TRUE(book.isCategory(category)) << "the category of the contact's id stays";
}

}  // namespace
