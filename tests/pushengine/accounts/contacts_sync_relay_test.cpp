// Two accounts' contacts services against the test relay's sync server (content 258): the
// servers' contacts reach the phone's address book through each service's transport content
// handler, the platform's contacts stores and the account tags; a person both servers hold is
// one entry tagged with both, and each server's delete takes its own tag, the last the entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine_on_relay.h"
#include "memory_address_book.h"
#include "social_db.h"
#include "yx/api/settings_api.h"
#include "yx/base/abstract_file.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_contacts_service.h"
#include "yx/platform/contacts_service_stores.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/records/contact.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

namespace yx::test {
namespace {

constexpr uint16_t kContacts = 258;
constexpr int32_t kCompleteObject = 0x100C06;
constexpr uint32_t kMergeDuplicates = 0x10000028, kSyncPhoneAdds = 0x1000002A;

// The contacts stores the platform makes, over one address book the accounts share.
class ContactsPlatform : public SyncPlatform {
public:
    YxResult createSyncServiceStores(YxClientAccount*, uint16_t, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** data, YxSyncServiceInfo** info) override
    {
        return createContactsServiceStores(making, database, data, info);
    }
    YxResult createServiceTxStore(YxClientAccount*, uint16_t, IYxTransactionalStore** store, const YxString&) override
    {
        return createYxMemTransactionalStore(store);
    }
    void removePlatformAccountDataFiles(YxClientAccount*) override {}
    void removePlatformContentDataFiles(YxClientAccount*, uint16_t) override {}
    YxDeviceAddressBook* getAddressBook(YxClientAccount*) override { return inUse; }
    YxResult startContactsResetTask(uint8_t, bool, bool) override { return yx::kUnsupported; }

    YxClientSyncService* making = nullptr;  // the service whose stores are being made
    MemoryBook book;
    YxDeviceAddressBook* inUse = &book;
};

nlohmann::json utf16(const std::string& ascii)
{
    static const char* digits = "0123456789abcdef";
    std::string hexed;
    for (unsigned char c : ascii) {
        hexed += digits[c >> 4];
        hexed += digits[c & 15];
        hexed += "00";
    }
    return {{"t", "str"}, {"v", hexed}};
}

// A contact field: its parameter map and its one value.
nlohmann::json field(nlohmann::json value)
{
    return {{"t", "list"}, {"v", {{{"t", "imap"}, {"v", nlohmann::json::array()}}, value}}};
}

// Person `n` as a server holds it: formatted and structured name, and an e-mail address.
nlohmann::json personRecord(int n, const std::string& mail)
{
    const std::string given = "Given" + std::to_string(n), family = "Family" + std::to_string(n);
    const nlohmann::json name{{"t", "imap"}, {"v", {{0, utf16(family)}, {1, utf16(given)}}}};
    return {{"t", "imap"},
            {"v",
             {{kCompleteObject, {{"t", "int"}, {"v", 1}}},
              {0, field(utf16(given + " " + family))},
              {1, field(name)},
              {5, field(utf16(mail))}}}};
}

std::string formattedNameOf(const YxContact& contact)
{
    const YxObject name = contact.getDefaultValue(0);
    return name.getType() == YX_TYPE_STRING ? narrowOf(YxString(name)) : "";
}

// The formatted name, or given and family name where the book keeps no formatted name.
std::string nameOf(const YxContact& contact)
{
    if (const std::string formatted = formattedNameOf(contact); !formatted.empty())
        return formatted;
    const YxObject name = contact.getDefaultValue(1);
    if (name.getType() != YX_TYPE_INT_ARRAY_MAP)
        return "";
    const YxIntArrayMap parts(name);
    const auto part = [&](int32_t key) {
        const YxObject text = parts.get(key);
        return text.getType() == YX_TYPE_STRING ? narrowOf(YxString(text)) : "";
    };
    return part(1) + " " + part(0);
}

class ContactsOnRelay : public EngineOnRelay {
public:
    struct Account {
        uint8_t id = 0;
        YxClientAccountImpl* account = nullptr;
        YxClientContactsService* service = nullptr;
    };

    void SetUp() override
    {
        EngineOnRelay::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            context->syncPlatform = &platform;
            context->dataFolder = u"/Home/";
            context->perAccountFolders = true;
            // The phone's default, which the platform's resources give.
            ASSERT_EQ(YxSettingsSetValue(context.get(), 0, 0, kMergeDuplicates, YxBoolean(true), true), yx::kOk);
            if (overThePlatformBook) {
                platformBook = std::make_unique<YxQXVAddressBook>(context.get(), nullptr);
                ASSERT_EQ(platformBook->initialize(), yx::kOk);
                platform.inUse = platformBook.get();
            }
        });
        for (int i = 0; i < 2; ++i) {
            accounts[i] = startAccount(i);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(relay.require({{"op", "sync"}, {"content", kContacts}, {"instance", accounts[i].id}}))
                << "account " << i;
        }
    }
    void TearDown() override
    {
        ui([&] {
            for (Account& a : accounts)
                if (a.service) {
                    mux->setContentHandler(a.id, kContacts, nullptr);
                    delete a.service;
                    a.service = nullptr;
                }
            platformBook.reset();
            context->syncPlatform = nullptr;
        });
        EngineOnRelay::TearDown();
    }
    // The account with its contacts service made and initialised as the account's start does.
    Account startAccount(int index)
    {
        Account made;
        ui([&] {
            const std::string user = "user" + std::to_string(index);
            made.id =
                context->getConfig()->createAccount(YxString(u"acme"), 3, text(user), text(user + "@acme.test"), 7);
            ASSERT_NE(made.id, 0);
            context->getConfig()->setServiceState(made.id, kContacts, 1, yx::kOk);
            made.account = new YxClientAccountImpl(context.get(), made.id);
            context->adoptAccount(made.account);
            made.account->setEndpointAddress(peerOf(made.id));
            made.account->record().setAccountStatus(YxClientAccount::kStatusActive, 0);
            made.account->setEndpointStatus(Yx_ENDPOINT_STATUS_UP, 0);
            YxClientService* service = nullptr;
            ASSERT_EQ(YxClientAccountImpl::createService(made.account, kContacts, &service), yx::kOk);
            made.service = dynamic_cast<YxClientContactsService*>(service);
            ASSERT_NE(made.service, nullptr);
            // The account's and the service's folders, as the platform's context makes them.
            for (const char* folder : {"", "s258/"})
                makeFolder(context->getDataFilePath(made.id, text(folder)));
            platform.making = made.service;
            ASSERT_EQ(YxClientAccountImpl::initService(made.service), yx::kOk);
            platform.making = nullptr;
            mux->setContentHandler(made.id, kContacts, made.service->getContentHandler());
        });
        return made;
    }
    static void makeFolder(const YxString& path)
    {
        std::string name = narrowOf(path);
        while (name.size() > 1 && name.back() == '/')
            name.pop_back();
        YxAbstractFile* folder = YxAbstractFile::instantiate(text(name));
        const yx::FileReleaser releaser{folder};
        if (folder && !folder->exists())
            folder->createDir();
    }
    static YxTransportAddress peerOf(uint8_t id) { return YxTransportAddress(0x1A2B3C, 0x40000030 + id, 0); }
    static YxString text(const std::string& s) { return YxString(s.c_str(), -1, YxStringEncoding::UTF8); }
    // The account's server sends these changes; the number of packages.
    std::size_t serverSends(const Account& a, const nlohmann::json& changes)
    {
        const auto answer =
            relay.require({{"op", "sync"},
                           {"content", kContacts},
                           {"instance", a.id},
                           {"send", {{"kind", "updates"}, {"changes", changes}}},
                           {"from", relayAddress(peerOf(a.id))},
                           {"to", relayAddress(YxTransportAddress(kDevice.getNOCId(), kDevice.getHostId(), a.id))}});
        EXPECT_TRUE(answer.has_value());
        return answer ? (*answer)["packet_ids"].size() : 0;
    }
    // The results packages each account's server has had from the engine.
    std::map<int, std::size_t> answeredPackages()
    {
        std::map<int, std::size_t> counts;
        const auto report = relay.require({{"op", "sync"}, {"content", kContacts}, {"instance", accounts[0].id}});
        if (report)
            for (const auto& got : (*report)["received"])
                if (got["content"] == kContacts && got["type"] == 5)
                    ++counts[got["instance"].get<int>()];
        return counts;
    }
    // Runs the engine until each server has had that many results packages in all and no
    // service holds a package queued.
    void untilAnswered(const std::map<int, std::size_t>& wanted)
    {
        const bool done = waitFor([&] {
            settle();
            std::map<int, std::size_t> counts = answeredPackages();
            for (const auto& [instance, count] : wanted)
                if (counts[instance] < count)
                    return false;
            int32_t queued = 0;
            ui([&] {
                for (const Account& a : accounts)
                    queued += a.service ? a.service->getQueuedPackageCount() : 0;
            });
            return queued == 0;
        });
        ASSERT_TRUE(done) << "the servers' packages were not all answered";
    }
    // What each server was answered, per item: every answer a success.
    void expectAllAnsweredWithSuccess(const Account& a, std::size_t items)
    {
        const auto report = relay.require({{"op", "sync"}, {"content", kContacts}, {"instance", a.id}});
        ASSERT_TRUE(report.has_value());
        std::size_t answered = 0;
        for (const auto& got : (*report)["received"])
            for (const auto& result : got["instance"] == a.id ? got["items"] : nlohmann::json::array()) {
                ++answered;
                EXPECT_EQ(result[1], 0) << got.dump();
            }
        EXPECT_EQ(answered, items) << "account " << int{a.id};
    }
    // The engine's packages of its own changes (not results) the servers have had since then.
    std::size_t changesSent(std::size_t since)
    {
        std::size_t sent = 0;
        for (const auto& e : relay.events(since))
            sent += e.value("kind", "") == "sync" && e.value("content", 0) == kContacts && e.value("type", 0) != 5;
        return sent;
    }
    // What the account's server holds, as the relay reports it.
    std::string serverStore(const Account& a)
    {
        const auto report = relay.require({{"op", "sync"}, {"content", kContacts}, {"instance", a.id}});
        return report ? (*report)["items"].dump() : std::string();
    }
    // Both servers, each with its persons, and the book once they are all answered.
    void initialSync(const std::vector<std::vector<int>>& persons)
    {
        std::size_t packages = 0;
        for (int s = 0; s < 2; ++s) {
            nlohmann::json adds = nlohmann::json::array();
            for (int n : persons[s])
                adds.push_back({{"op", "add"}, {"data", personRecord(n, "p" + std::to_string(n) + "@acme.test")}});
            packages = serverSends(accounts[s], adds);
        }
        untilAnswered({{accounts[0].id, packages}, {accounts[1].id, packages}});
    }
    // The book's entries by name, with their tags, read through the book in use.
    std::map<std::string, std::set<uint8_t>> bookByName()
    {
        std::map<std::string, std::set<uint8_t>> entries;
        ui([&] {
            YxObjectList ids;
            ASSERT_EQ(platform.inUse->getContactsList(ids), yx::kOk);
            for (uint32_t i = 0; i < ids.getSize(); ++i) {
                const int64_t id = YxLong(ids.getAt(i)).getValue();
                YxContact contact;
                ASSERT_EQ(platform.inUse->getContact(id, YxContact(), contact), yx::kOk);
                const std::string name = nameOf(contact);
                EXPECT_EQ(entries.count(name), 0u) << name << " twice in the book";
                entries[name] = tagsOf(id);
            }
        });
        return entries;
    }
    // On the ui thread.
    std::set<uint8_t> tagsOf(int64_t id)
    {
        std::set<uint8_t> tags;
        const YxIntArrayMap map = platform.inUse->getAccountTagMap(id);
        for (int32_t i = 0; !map.isNull() && i < map.getCount(); ++i)
            tags.insert(static_cast<uint8_t>(map.getKeyAt(i)));
        return tags;
    }
    int64_t bookIdOf(const std::string& name)
    {
        int64_t found = -1;
        ui([&] {
            YxObjectList ids;
            ASSERT_EQ(platform.inUse->getContactsList(ids), yx::kOk);
            for (uint32_t i = 0; i < ids.getSize(); ++i) {
                const int64_t id = YxLong(ids.getAt(i)).getValue();
                YxContact contact;
                if (yx::succeeded(platform.inUse->getContact(id, YxContact(), contact)) && nameOf(contact) == name)
                    found = id;
            }
        });
        return found;
    }
    void expectTwoServersLandOnce();

    // A setting of the phone's (0x10000028, 0x1000002A).
    void setPhoneSetting(uint32_t key, bool on)
    {
        ui([&] { ASSERT_EQ(YxSettingsSetValue(context.get(), 0, 0, key, YxBoolean(on), true), yx::kOk); });
    }

    ContactsPlatform platform;
    bool overThePlatformBook = false;  // the platform's own book on kwdhost, not the memory one
    std::unique_ptr<YxQXVAddressBook> platformBook;
    Account accounts[2];
};

// The initial synchronisation: the first server holds persons 0 to 299, the second 200 to
// 499 (the whole on request through VORN_EVERY_CASE; 50 + 50 sharing 20 in CI). The book
// holds each person once, tagged with the accounts whose servers hold it; a shared person's
// delete from one server takes only that tag, from the other the entry.
TEST_F(ContactsOnRelay, TwoServersContactsLandOnceEachWithTheirAccountsTags) { expectTwoServersLandOnce(); }

void ContactsOnRelay::expectTwoServersLandOnce()
{
    const bool every = std::getenv("VORN_EVERY_CASE") != nullptr;
    const int perServer = every ? 300 : 50, shared = every ? 100 : 20;
    std::map<std::string, std::set<uint8_t>> expected;
    std::vector<nlohmann::json> sends(2, nlohmann::json::array());
    for (int s = 0; s < 2; ++s) {
        const int first = s * (perServer - shared);
        for (int n = first; n < first + perServer; ++n) {
            // A shared person is one record on both servers; one name with other data is
            // another person, who keeps an entry of its own (the stores' tests).
            sends[s].push_back({{"op", "add"}, {"data", personRecord(n, "p" + std::to_string(n) + "@acme.test")}});
            expected["Given" + std::to_string(n) + " Family" + std::to_string(n)].insert(accounts[s].id);
        }
    }
    // The second server starts while the first one's packages are still being applied.
    const std::size_t packages = serverSends(accounts[0], sends[0]);
    ASSERT_EQ(serverSends(accounts[1], sends[1]), packages);
    untilAnswered({{accounts[0].id, packages}, {accounts[1].id, packages}});
    const auto stored = bookByName();
    for (const auto& [name, tags] : expected) {
        const auto found = stored.find(name);
        EXPECT_TRUE(found != stored.end() && found->second == tags) << name << " not stored with its tags";
    }
    EXPECT_EQ(stored.size(), expected.size());
    for (const Account& a : accounts)
        expectAllAnsweredWithSuccess(a, static_cast<std::size_t>(perServer));

    // A shared person: the first server's delete leaves it to the second, whose delete ends it.
    const int sharedPerson = perServer - shared;
    const std::string name = "Given" + std::to_string(sharedPerson) + " Family" + std::to_string(sharedPerson);
    const int64_t entry = bookIdOf(name);
    ASSERT_NE(entry, -1);
    const auto serverIdOf = [&](int s) { return 4097 + (s == 0 ? sharedPerson : 0); };
    serverSends(accounts[0], {{{"op", "delete"}, {"id", serverIdOf(0)}}});
    untilAnswered({{accounts[0].id, packages + 1}});
    ui([&] {
        EXPECT_TRUE(platform.inUse->hasContact(entry));
        EXPECT_EQ(tagsOf(entry), std::set<uint8_t>{accounts[1].id});
    });
    serverSends(accounts[1], {{{"op", "delete"}, {"id", serverIdOf(1)}}});
    untilAnswered({{accounts[1].id, packages + 1}});
    ui([&] { EXPECT_FALSE(platform.inUse->hasContact(entry)); });
    // Nothing the engine wrote went back to a server, the merges into shared entries included.
    EXPECT_EQ(changesSent(0), 0u);
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// A server add equal by name to a contact the same account already has updates that entry;
// with merging off the same add makes a second entry of the name.
TEST_F(ContactsOnRelay, AnAddEqualByNameUpdatesTheAccountsEntryUnlessMergingIsOff)
{
    const struct {
        bool merge;
        int person;
        std::vector<std::string> mails;  // of the entries of that name, in the book
    } rows[] = {{true, 7, {"again@acme.test"}}, {false, 8, {"again@acme.test", "first@acme.test"}}};
    const Account& a = accounts[0];
    std::size_t answered = answeredPackages()[a.id];
    for (const auto& row : rows) {
        SCOPED_TRACE(row.merge);
        setPhoneSetting(kMergeDuplicates, row.merge);
        for (const char* mail : {"first@acme.test", "again@acme.test"}) {
            answered += serverSends(a, {{{"op", "add"}, {"data", personRecord(row.person, mail)}}});
            untilAnswered({{a.id, answered}});
        }
        const std::string name = "Given" + std::to_string(row.person) + " Family" + std::to_string(row.person);
        std::vector<std::string> mails;
        ui([&] {
            for (auto& [id, contact] : platform.book.contacts)
                if (formattedNameOf(contact) == name) {
                    const YxObject mail = contact.getDefaultValue(5);
                    mails.push_back(mail.getType() == YX_TYPE_STRING ? narrowOf(YxString(mail)) : "");
                    EXPECT_EQ(platform.book.tags[id], std::set<uint8_t>{a.id});
                }
        });
        std::sort(mails.begin(), mails.end());
        EXPECT_EQ(mails, row.mails);
    }
    expectAllAnsweredWithSuccess(a, 4);
    EXPECT_EQ(changesSent(0), 0u);
}

// The phone's changes: an edit of a person both servers hold reaches both stores; a person
// added on the phone reaches none while phone adds are off and it carries no tag.
TEST_F(ContactsOnRelay, APhoneEditOfASharedPersonReachesBothServers)
{
    initialSync({{0, 1, 2}, {2, 3, 4}});
    const std::size_t mark = relay.events(0).size();
    const int64_t shared = bookIdOf("Given2 Family2");
    ASSERT_NE(shared, -1);
    const std::string note = "met at the fair";
    ui([&] {
        YxContact edited(platform.book.contacts[shared].clone());
        edited.forceDefaultValue(14, text(note));
        ASSERT_EQ(platform.book.updateContact(shared, edited), yx::kOk);
        YxContact stranger;
        stranger.forceDefaultValue(0, text("Only Phone"));
        platform.book.phoneAdd(stranger);
    });
    const std::string noteOnTheWire = utf16(note)["v"];
    const std::string strangerOnTheWire = utf16("Only Phone")["v"];
    const bool reached = waitFor([&] {
        settle();
        return serverStore(accounts[0]).find(noteOnTheWire) != std::string::npos &&
               serverStore(accounts[1]).find(noteOnTheWire) != std::string::npos;
    });
    EXPECT_TRUE(reached) << "the edit did not reach both servers";
    for (int i = 0; i < 10; ++i)
        settle();
    for (const Account& a : accounts) {
        const std::string store = serverStore(a);
        EXPECT_EQ(store.find(strangerOnTheWire), std::string::npos) << "account " << int{a.id};
        // Each server holds its own persons only.
        EXPECT_EQ(store.find(utf16("Given0 Family0")["v"].get<std::string>()) != std::string::npos,
                  a.id == accounts[0].id);
    }
    EXPECT_EQ(changesSent(mark), 2u) << "one change package to each server";

    // With phone adds on, a person added on the phone goes to every account, tagged with each.
    int64_t added = -1;
    ui([&] {
        ASSERT_EQ(YxSettingsSetValue(context.get(), 0, 0, kSyncPhoneAdds, YxBoolean(true), true), yx::kOk);
        YxContact newcomer;
        newcomer.forceDefaultValue(0, text("New Comer"));
        added = platform.book.phoneAdd(newcomer);
    });
    const std::string newcomerOnTheWire = utf16("New Comer")["v"];
    EXPECT_TRUE(waitFor([&] {
        settle();
        return serverStore(accounts[0]).find(newcomerOnTheWire) != std::string::npos &&
               serverStore(accounts[1]).find(newcomerOnTheWire) != std::string::npos;
    })) << "the phone's add did not reach both servers";
    ui([&] { EXPECT_EQ(platform.book.tags[added], (std::set<uint8_t>{accounts[0].id, accounts[1].id})); });
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The road over the platform's own address book on kwdhost, changed by another app there
// (the test's own platform book): social.db, read with sqlite3, holds what the servers sent;
// an edit reaches the servers whose tags the contact carries, an add only with phone adds on
// (then every account, and it is shared by both); what the engine itself wrote reaches none.
class ContactsOnRelayOverThePlatformBook : public ContactsOnRelay {
public:
    ContactsOnRelayOverThePlatformBook() { overThePlatformBook = true; }
    std::string sqlite(const std::string& sql) { return socialDb(host.DeviceFolder(), sql); }
    // Whether each server's store holds the text, once the engine has run until they hold it
    // as expected and a while longer.
    std::pair<bool, bool> heldBy(const std::string& ascii, std::pair<bool, bool> expected)
    {
        const std::string wire = utf16(ascii)["v"];
        const auto holds = [&] {
            return std::make_pair(serverStore(accounts[0]).find(wire) != std::string::npos,
                                  serverStore(accounts[1]).find(wire) != std::string::npos);
        };
        waitFor([&] {
            settle();
            return holds() == expected;
        });
        for (int i = 0; i < 10; ++i)
            settle();
        return holds();
    }
    // Another app's write to the platform book: a contact's nick name, or a new contact.
    static void editNickName(int64_t id, const char16_t* nick)
    {
        Kwd::Social::Addressbook another;
        ASSERT_EQ(another.Construct(), E_SUCCESS);
        std::unique_ptr<Kwd::Social::Contact> theirs(another.GetContactN(id));
        ASSERT_NE(theirs, nullptr);
        ASSERT_EQ(theirs->SetValue(Kwd::Social::CONTACT_PROPERTY_ID_NICK_NAME, Kwd::Base::String(nick)), E_SUCCESS);
        ASSERT_EQ(another.UpdateContact(*theirs), E_SUCCESS);
    }
    static int64_t addNamed(const char16_t* first)
    {
        Kwd::Social::Addressbook another;
        EXPECT_EQ(another.Construct(), E_SUCCESS);
        Kwd::Social::Contact added;
        EXPECT_EQ(added.SetValue(Kwd::Social::CONTACT_PROPERTY_ID_FIRST_NAME, Kwd::Base::String(first)), E_SUCCESS);
        EXPECT_EQ(another.AddContact(added), E_SUCCESS);
        return added.GetRecordId();
    }
    int64_t idOfFirstName(const std::string& first)
    {
        const std::string id = sqlite("SELECT id FROM contacts WHERE first_name = '" + first + "'");
        return id.empty() ? -1 : std::stoll(id);
    }
};

// The road over social.db: each person once (counted with sqlite3), shared persons too.
TEST_F(ContactsOnRelayOverThePlatformBook, TwoServersContactsLandOnceEachWithTheirAccountsTags)
{
    expectTwoServersLandOnce();
    EXPECT_EQ(sqlite("SELECT first_name, last_name FROM contacts GROUP BY first_name, last_name HAVING COUNT(*) > 1"),
              "");
}

TEST_F(ContactsOnRelayOverThePlatformBook, AnotherAppsChangesReachOnlyTheServersTheyShould)
{
    initialSync({{0, 1}, {3}});
    EXPECT_EQ(sqlite("SELECT first_name, last_name FROM contacts ORDER BY last_name"),
              "Given0|Family0\nGiven1|Family1\nGiven3|Family3\n");
    EXPECT_EQ(changesSent(0), 0u) << "the servers' own contacts went back";

    // An edit of the first server's person reaches that server alone; a new contact without
    // a tag, with phone adds off, reaches none.
    std::size_t mark = relay.events(0).size();
    editNickName(idOfFirstName("Given1"), u"Edited One");
    addNamed(u"Stranger");
    EXPECT_EQ(heldBy("Edited One", {true, false}), std::make_pair(true, false));
    EXPECT_EQ(heldBy("Stranger", {false, false}), std::make_pair(false, false));
    EXPECT_EQ(changesSent(mark), 1u);

    // With phone adds on another app's new contact goes to both; edited later, with phone adds
    // off again, it reaches both as a contact the two accounts share.
    setPhoneSetting(kSyncPhoneAdds, true);
    const int64_t newcomer = addNamed(u"Newcomer");
    EXPECT_EQ(heldBy("Newcomer", {true, true}), std::make_pair(true, true));
    setPhoneSetting(kSyncPhoneAdds, false);
    mark = relay.events(0).size();
    editNickName(newcomer, u"Shared Edit");
    EXPECT_EQ(heldBy("Shared Edit", {true, true}), std::make_pair(true, true));
    EXPECT_EQ(changesSent(mark), 2u) << "one change package to each server";

    // A server's change, which the engine writes into the book, reaches no server.
    mark = relay.events(0).size();
    const std::size_t answered = answeredPackages()[accounts[0].id];
    const std::size_t sent =
        serverSends(accounts[0], {{{"op", "change"}, {"id", 4097}, {"data", personRecord(0, "changed@acme.test")}}});
    untilAnswered({{accounts[0].id, answered + sent}});
    for (int i = 0; i < 10; ++i)
        settle();
    EXPECT_EQ(sqlite("SELECT c.first_name FROM contacts c JOIN contact_values v ON v.contact = c.id "
                     "WHERE v.kind = 1 AND v.value = 'changed@acme.test'"),
              "Given0\n");
    EXPECT_EQ(changesSent(mark), 0u) << "the engine's own write went back to a server";
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The context keeps a service's delivery observer past the service: a report that comes after
// the service went reaches nothing.
TEST_F(ContactsOnRelay, AReportAfterTheServiceWentReachesNothing)
{
    ui([&] {
        YxContactsTransportDeliveryObserver* observer = accounts[0].service->getDeliveryObserver();
        ASSERT_NE(observer, nullptr);
        mux->setContentHandler(accounts[0].id, kContacts, nullptr);
        delete accounts[0].service;
        accounts[0].service = nullptr;
        const YxTransportAddress peer = peerOf(accounts[0].id);
        observer->sendSucceeded(&peer, nullptr);
        observer->sendFailed(&peer, nullptr, 1);
        observer->sendTimedOut(&peer, nullptr);
    });
}

}  // namespace
}  // namespace yx::test
