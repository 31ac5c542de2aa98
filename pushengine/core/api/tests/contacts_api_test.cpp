// The contacts device API over a real account's contacts service whose stores are the contacts
// database and data store over a book in memory: display names, the surname search, lookups,
// categories refused without the connector's feature, and clears: one that fails part-way, and one
// through an account's service over a book other accounts and the user share.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "api_fixture.h"
#include "common_database_fixture.h"
#include "contacts_platform.h"
#include "contact_entries.h"
#include "memory_address_book.h"
#include "yx/accounts/account_settings_mediator.h"
#include "yx/accounts/client_settings_mediator.h"
#include "yx/api/contacts_api.h"
#include "yx/base/scalars.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/sync/sync_map.h"
#include "yx/stores/common_client_contacts_sync_data_store.h"
#include "yx/stores/common_client_contacts_sync_database.h"
#include "yx/stores/common_client_sync_identifiers.h"

namespace yx::test {
namespace {

YxString wide(const std::string& s) { return YxString(s.c_str(), -1, YxStringEncoding::UTF8); }

YxContact person(const char* prefix, const char* given, const char* family)
{
    YxContact contact;
    YxIntArrayMap name;
    if (prefix)
        name.put(3, wide(prefix));
    if (given)
        name.put(1, wide(given));
    if (family)
        name.put(0, wide(family));
    contact.forceDefaultValue(1, name);
    return contact;
}

class ContactsApi : public ApiTest {
protected:
    void SetUp() override
    {
        ui([&] { ctx().syncPlatform = &contactsPlatform; });
        service = activate(account(), kContacts);
        ASSERT_NE(service, nullptr);
        ASSERT_NE(dynamic_cast<YxCommonClientContactsSyncDatabase*>(service->getSyncDatabase()), nullptr);
    }
    void TearDown() override
    {
        ui([&] {
            for (YxClientAccountImpl* owner : accounts)
                ctx().dropAccount(owner);
            accounts.clear();
            ctx().syncPlatform = &platform;
        });
    }
    int64_t add(const YxContact& contact)
    {
        YxSyncItemIdentifier* id = nullptr;
        ui([&] { EXPECT_EQ(YxContactsCreateContact(service, contact, &id), yx::kOk); });
        const int64_t number = yx::stores::numberOf(id);
        if (id)
            id->release();
        return number;
    }
    MemoryBook& book() { return contactsPlatform.book; }

    ContactsPlatform contactsPlatform;
    YxClientSyncService* service = nullptr;
};

TEST(ContactDisplayName, FormattedNameElseTheNamePartsInOrder)
{
    struct Case {
        YxContact contact;
        const char* shown;
    };
    YxContact formatted = person("Dr", "Kim", "Lee");
    formatted.forceDefaultValue(0, YxString(u"Kim Lee (work)"));
    const Case cases[] = {
        {formatted, "Kim Lee (work)"},
        {person("Dr", "Kim", "Lee"), "Dr Kim Lee"},
        {person(nullptr, nullptr, "Lee"), "Lee"},
        {person(nullptr, "Kim", nullptr), "Kim"},
        {person("Dr", nullptr, "Lee"), "Dr Lee"},
        {YxContact(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(YxContactsGetContactDisplayName(c.contact)), c.shown);
}

TEST_F(ContactsApi, TheSurnameSearchIgnoresCaseAndTakesTheLastOfTheList)
{
    add(person(nullptr, "Ann", "lee"));
    add(person(nullptr, "Zed", "LEE"));
    add(person(nullptr, "Bob", "Other"));
    ui([&] {
        // The match nearest the end of the list by family name.
        const YxSyncItemIdentifierList all = YxContactsGetContactList(service, YxObject(), YxObject());
        ASSERT_EQ(all.size(), 3);
        int64_t last = -1;
        for (int32_t i = all.size() - 1; i >= 0 && last == -1; --i)
            if (utf8(YxString(
                         YxIntArrayMap(book().contacts[yx::stores::numberOf(all.get(i))].getDefaultValue(1)).get(0)))
                    .find("ther") == std::string::npos)
                last = yx::stores::numberOf(all.get(i));
        YxContact found;
        YxSyncItemIdentifier* id = nullptr;
        ASSERT_EQ(YxContactsGetContact(service, YxString(u"Lee"), found, &id), yx::kOk);
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(yx::stores::numberOf(id), last);
        id->release();
        id = nullptr;
        YxContact none;
        EXPECT_EQ(YxContactsGetContact(service, YxString(u"Nobody"), none, nullptr), yx::kNotFound);
        EXPECT_TRUE(none.isNull() || none.getCount() == 0);
        // A contact without data that another app left in the book is passed, not taken for
        // the answer: success comes only with a contact.
        for (int i = 0; i < 3; ++i)
            book().phoneAdd(YxContact());
        YxContact after;
        ASSERT_EQ(YxContactsGetContact(service, YxString(u"lee"), after, &id), yx::kOk);
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(yx::stores::numberOf(id), last);
        id->release();
        id = nullptr;
        EXPECT_EQ(YxContactsGetContact(service, YxString(u"Nobody"), after, &id), yx::kNotFound);
        EXPECT_EQ(id, nullptr);
    });
}

// The service's stores over the platform's book, whose searches answer the lookups.
class ContactsApiOnThePlatformBook : public ContactsApi {
protected:
    void SetUp() override
    {
        ui([&] { ASSERT_EQ(platformBook.addressBook().Construct(), E_SUCCESS); });
        contactsPlatform.platformBook = &platformBook;
        ContactsApi::SetUp();
    }
    // The given name of a contact read back; empty for a contact without data.
    static std::string givenNameOf(const YxContact& contact)
    {
        const YxObject name = contact.isNull() ? YxObject() : contact.getDefaultValue(1);
        const YxObject given = name.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(name).get(1) : YxObject();
        return given.getType() == YX_TYPE_STRING ? utf8(YxString(given)) : std::string();
    }

    YxQXVAddressBook platformBook{nullptr, nullptr};
};

// The lookups by e-mail address (any of a contact's first three) and by phone number: the
// first match, or a contact without data.
TEST_F(ContactsApiOnThePlatformBook, LookupsFindTheContactByAnyOfItsAddressesOrItsNumber)
{
    using yx::test::contact_entries::typed;
    YxContact kim = person(nullptr, "Kim", "Lee");
    YxContactValueList kimMails = kim.accessValueList(5);
    kimMails.add(typed({u"HOME"}), wide("kim@home.test"));
    kimMails.add(typed({u"WORK"}), wide("kim@work.test"));
    kimMails.add(typed({}), wide("kim@club.test"));
    kim.accessValueList(4).add(typed({u"CELL"}), wide("+4930111"));
    YxContact ann = person(nullptr, "Ann", "Bo");
    ann.accessValueList(5).add(typed({u"HOME"}), wide("ann@home.test"));
    ann.accessValueList(4).add(typed({u"VOICE"}), wide("+4930222"));
    add(kim);
    add(ann);
    struct Row {
        const char* email;
        const char* number;
        const char* found;
    };
    const Row rows[] = {
        {"kim@home.test", "+4930111", "Kim"}, {"kim@work.test", nullptr, "Kim"}, {"kim@club.test", nullptr, "Kim"},
        {"ann@home.test", "+4930222", "Ann"}, {"nobody@x.test", "+4930999", ""},
    };
    ui([&] {
        for (const Row& row : rows) {
            EXPECT_EQ(givenNameOf(YxContactsLookupContactByEmail(service, wide(row.email))), row.found) << row.email;
            if (row.number)
                EXPECT_EQ(givenNameOf(YxContactsLookupContactByPhoneNumber(service, wide(row.number))), row.found)
                    << row.number;
        }
    });
}

TEST_F(ContactsApi, ACategoryNeedsTheConnectorsFeature)
{
    ui([&] {
        YxContact category = person(nullptr, nullptr, "Friends");
        YxSyncItemIdentifier* id = nullptr;
        EXPECT_EQ(YxContactsCreateCategory(service, category, &id), yx::kUnsupported);
        EXPECT_EQ(id, nullptr);
        EXPECT_TRUE(book().contacts.empty());
        EXPECT_FALSE(category.containsKey(YxCommonClientContactsSyncDatabase::kIsCategoryKey));
        // The connector's features name it only in its own spelling; then it is stored as one.
        YxSettingsMediator* settings = service->getAccount()->getSettingsMediator()->getSettingsMediator(kContacts);
        ASSERT_NE(settings, nullptr);
        for (const char16_t* spelling : {u"Sync_Categories", u"sync_categories"}) {
            YxObjectList features;
            features.add(YxString(u"sync_contacts"));
            features.add(YxString(spelling));
            settings->setLocalValue(0, Yx_CONTACT_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES, features, false);
            const bool exact = spelling[0] == u's';
            EXPECT_EQ(YxContactsCreateCategory(service, category, &id), exact ? yx::kOk : yx::kUnsupported);
            EXPECT_EQ(book().contacts.size(), exact ? 1u : 0u);
        }
        ASSERT_NE(id, nullptr);
        EXPECT_TRUE(book().isCategory(yx::stores::numberOf(id)));
        EXPECT_TRUE(book().contacts[yx::stores::numberOf(id)].getBoolean(
            YxCommonClientContactsSyncDatabase::kIsCategoryKey, false));
        id->release();
    });
}

// Calls an application makes with what it should not: no service, no identifier, a contact
// or surname without data. Each answers as a missing thing, and the book is left as it was.
void probeArgumentChecks(YxClientService* service, int64_t stored)
{
    const YxContact none(YxObject{});
    YxContact noCategory(YxObject{});
    YxContact found;
    YxSyncItemIdentifier* id = nullptr;
    for (YxClientService* s : {static_cast<YxClientService*>(nullptr), service}) {
        SCOPED_TRACE(s ? "the service" : "no service");
        EXPECT_TRUE(YxContactsGetContact(s, nullptr, none).isNull() ||
                    YxContactsGetContact(s, nullptr, none).getCount() == 0);
        EXPECT_TRUE(yx::failed(YxContactsUpdateContact(s, nullptr, none)));
        EXPECT_TRUE(yx::failed(YxContactsDeleteContact(s, nullptr)));
        EXPECT_TRUE(yx::failed(YxContactsUpdateCategory(s, nullptr, none)));
        EXPECT_TRUE(yx::failed(YxContactsDeleteCategory(s, nullptr)));
        YxContactsGetCategory(s, nullptr, none);
        EXPECT_TRUE(yx::failed(YxContactsCreateCategory(s, noCategory, nullptr)));
        if (!s)
            EXPECT_TRUE(yx::failed(YxContactsCreateContact(s, none, &id)));
        EXPECT_EQ(id, nullptr);
        EXPECT_TRUE(yx::failed(YxContactsFindDuplicate(s, none, &id)));
        EXPECT_EQ(id, nullptr);
        EXPECT_TRUE(yx::failed(YxContactsGetContact(s, YxString(YxObject{}), found, &id)));
        EXPECT_EQ(id, nullptr);
        YxContactsLookupContactByEmail(s, YxString(YxObject{}));
        YxContactsLookupContactByPhoneNumber(s, YxString(YxObject{}));
        YxContactsGetByPhoneNumber(s, YxString(YxObject{}));
        YxContactsGetContactList(s, 0, true, nullptr, 0, -1);
        YxContactsGetCategoryList(s);
        EXPECT_FALSE(YxContactsConnectorExtraFeatureSupported(s, YxString(YxObject{})));
        EXPECT_TRUE(yx::failed(YxContactsGetUpdates(s)) || s);
        if (!s)
            EXPECT_TRUE(yx::failed(YxContactsClearContacts(s)));
    }
    // An identifier of the book's that is there stays there.
    Ref<YxSyncItemIdentifier> kept(new YxCommonClientSyncItemIdentifier(stored));
    EXPECT_FALSE(YxContactsGetContact(service, kept.get(), none).isNull());
}

TEST_F(ContactsApi, CallsWithoutArgumentsTouchNothing)
{
    const int64_t stored = add(person(nullptr, "Kim", "Lee"));
    ui([&] { probeArgumentChecks(service, stored); });
    EXPECT_EQ(book().contacts.size(), 1u);
}

TEST_F(ContactsApiOnThePlatformBook, CallsWithoutArgumentsTouchNothing)
{
    const int64_t stored = add(person(nullptr, "Kim", "Lee"));
    ui([&] { probeArgumentChecks(service, stored); });
}

// A clear whose second deletion fails: the others go, and with them their sync map entries
// and account tags; the failed one keeps both.
TEST_F(ContactsApi, AClearThatFailsPartWayLeavesNothingNamingTheDeleted)
{
    const int64_t ids[] = {add(person(nullptr, "A", "Aa")), add(person(nullptr, "B", "Bb")),
                           add(person(nullptr, "C", "Cc"))};
    ui([&] {
        // The map the contacts content handler keeps, made here for the service.
        std::filesystem::create_directories(hostPath("/Home/c"));
        CommonServiceInfo mapInfo;
        YxSyncMap owned(kYxSyncClientHandler, &mapInfo, service->getDataStore(), false, false);
        ASSERT_EQ(owned.initialize(YxString(u"/Home/c/"), true, 16, false), yx::kOk);
        service->setSyncMap(&owned);
        YxSyncMap* map = &owned;
        int32_t syncId = 1;
        for (int64_t id : ids) {
            YxIntArrayMap tags;
            tags.putBoolean(service->getAccount()->getAccountId(), true);
            book().setAccountTagMap(id, tags);
            auto* native = new YxCommonClientSyncItemIdentifier(id);
            auto* key = new YxCommonClientSyncItemChangeKey(1);
            EXPECT_EQ(
                map->itemRemotelyAdded(0, syncId++, native, key, YxCommonClientSyncItemIdentifier::kDataType, 1, false),
                yx::kOk);
            key->release();
            native->release();
        }
        book().refusedRemovals.insert(ids[1]);
        EXPECT_EQ(YxContactsClearContacts(service), 0x00030002);
        for (int64_t id : ids) {
            const bool kept = id == ids[1];
            auto* native = new YxCommonClientSyncItemIdentifier(id);
            EXPECT_EQ(book().hasContact(id), kept) << id;
            EXPECT_EQ(map->isMapped(native), kept) << id;
            native->release();
            EXPECT_EQ(book().tags.count(id) != 0 && !book().tags[id].empty(), kept) << id;
        }
        service->setSyncMap(nullptr);
    });
}

// A clear through one account's service over a book other accounts and the user share: it
// takes what the account alone holds, leaves a shared contact to the others, and no server
// hears of a delete.
TEST_F(ContactsApi, AClearThroughOneAccountTakesOnlyWhatThatAccountHolds)
{
    const uint8_t mine = service->getAccount()->getAccountId();
    const uint8_t other = mine + 1;
    struct Row {
        const char* whose;
        std::set<uint8_t> tags;
        bool stays;
        std::set<uint8_t> tagsAfter;
    };
    const Row rows[] = {
        {"this account's only", {mine}, false, {}},
        {"shared with another account", {mine, other}, true, {other}},
        {"the user's own", {}, true, {}},
        {"another account's only", {other}, true, {other}},
    };
    ui([&] {
        // The other account's stores over the same book, listening to it as the platform's do.
        ContactsPlatform::Links otherLinks(book(), other);
        YxCommonClientContactsSyncDatabase otherDatabase(&otherLinks, &otherLinks, &otherLinks);
        ASSERT_EQ(otherDatabase.initialize(YxString(u"contacts")), yx::kOk);
        YxCommonClientContactsSyncDataStore otherStore(&otherDatabase, &otherLinks);
        std::vector<int64_t> ids;
        for (const Row& row : rows) {
            ids.push_back(book().phoneAdd(person(nullptr, "Kim", row.whose)));
            book().tags[ids.back()] = row.tags;
        }
        EXPECT_EQ(YxContactsClearContacts(service), yx::kOk);
        for (size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(rows[i].whose);
            EXPECT_EQ(book().hasContact(ids[i]), rows[i].stays);
            const std::set<uint8_t> tags = book().tags.count(ids[i]) ? book().tags[ids[i]] : std::set<uint8_t>();
            EXPECT_EQ(tags, rows[i].tagsAfter);
        }
        EXPECT_TRUE(otherLinks.server.deleted.empty());
        EXPECT_TRUE(contactsPlatform.links->server.deleted.empty());
    });
}

}  // namespace
}  // namespace yx::test
