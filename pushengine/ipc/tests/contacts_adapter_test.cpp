// The adapter "Contacts" over real sockets, judged by the IPC client: which store a source id
// names, contact keys on the way in and out, id lists, the recent contacts' order, reload and
// updates while busy, the type-ahead search over the platform's own book, and the searches of
// the accounts' directories, whose tasks the test answers as the servers would.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mail_ipc_fixture.h"
#include "yx/client_accounts/contact_search_service.h"
#include "yx/ipc/contacts_remote_search.h"
#include "yx/records/contact_search.h"
#include "yx/stores/common_client_recent_contacts_sync_database.h"

namespace yx::test::contacts {

using Search = YxClientContactSearchService;
constexpr uint16_t kRecentContacts = 279;
constexpr long long kDuplicate = 0xC001001E, kPasswordRequired = 0xC0010013;
constexpr long long kName = 0x102028, kFormatted = 0x102001, kEmail = 0x102005, kSyncId = 0x100C01;

json boolean(bool v) { return {{"t", "bool"}, {"v", v}}; }
json blob(const std::string& bytes)
{
    std::string hex;
    for (const unsigned char c : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return {{"t", "blob"}, {"v", hex}};
}
// One value of a contact field: its empty parameter map and the value.
json field(const json& value) { return list({intMap({}), value}); }
json nameOf(const std::string& given, const std::string& family)
{
    return field(intMap({{0, str(family)}, {1, str(given)}}));
}
// A contact map in IPC keys.
json person(const std::string& given, const std::string& family, const std::string& mail = "")
{
    std::vector<std::pair<long long, json>> entries = {{kName, nameOf(given, family)},
                                                       {kFormatted, field(str(given + " " + family))}};
    if (!mail.empty())
        entries.push_back({kEmail, field(str(mail))});
    return intMap(entries);
}

// The recent contacts' store of the internal account beside the mail fixture's stores.
class RecentContactsPlatform : public MailAndContactsPlatform {
public:
    YxResult createSyncServiceStores(YxClientAccount* account, uint16_t id, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** data, YxSyncServiceInfo** info) override
    {
        if (id != kRecentContacts)
            return MailAndContactsPlatform::createSyncServiceStores(account, id, database, data, info);
        recentLinks = std::make_unique<Links>(contacts.book, account->getAccountId(), id);
        auto* made = new YxCommonClientRecentContactsSyncDatabase(recentLinks.get(), recentLinks.get());
        *database = made;
        *data = new YxClientSyncDataStore(made, nullptr);
        *info = new YxCommonClientSyncServiceInfo(*data, id, dynamic_cast<YxClientContext*>(account->getContext()));
        return yx::kOk;
    }
    // The store's own database file in the test's folder.
    struct Links : ContactsPlatform::Links {
        using ContactsPlatform::Links::Links;
        YxString getServiceDataFilePath(uint8_t, uint16_t, const YxString& name) override
        {
            return YxString(u"/Home/c/").append(name);
        }
    };
    std::unique_ptr<Links> recentLinks;
};

class ContactsAdapter : public MailIPCTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(host.HostPath("/Home/c"));
        ui([&] {
            auto recent = std::make_unique<RecentContactsPlatform>();
            context->syncPlatform = recent.get();
            platform = std::move(recent);
        });
        startServers(false);
        conn = connect(context->xml, "xml");
    }
    json contacts(const std::string& cmd, const std::vector<json>& args)
    {
        return ask(conn, "Contacts." + cmd, list(args));
    }
    int send(int id, const std::string& cmd, const std::vector<json>& args)
    {
        return client().order({{"op", "send"},
                               {"conn", conn},
                               {"cmd", "Contacts." + cmd},
                               {"data", list(args)},
                               {"id", id},
                               {"token", 1}})["sent"];
    }
    json answerOf(int id, int since) { return laterAnswer(conn, id, since); }
    // The recent contacts' service, its internal account made with the address book.
    void startRecentContacts()
    {
        ui([&] { EXPECT_EQ(accountOf(YxClientConfig::kLocalAccount)->setServiceState(kRecentContacts, 1), yx::kOk); });
        bool ready = false;
        for (int i = 0; i < 20 && !ready; ++i) {
            ASSERT_TRUE(host.Advance(200));
            ui([&] { ready = YxContactsGetRecentContactsService(context.get()) != nullptr; });
        }
        ASSERT_TRUE(ready);
    }
    std::string create(int source, const json& contact)
    {
        const json answer = contacts("CreateContact", {shortOf(source), contact, null()});
        EXPECT_EQ(code(answer), 0) << answer.dump();
        return answer["data"].value("v", "");
    }
    // The account's contact search service, started.
    Search* searchOf(uint8_t id)
    {
        startService(id, Search::kServiceId);
        ui([&] { accountOf(id)->setAccountStatus(3, 0); });
        Search* service = nullptr;
        ui([&] { service = dynamic_cast<Search*>(accountOf(id)->getActiveServiceById(Search::kServiceId)); });
        return service;
    }
    // The service's newest unfinished task of the type.
    uint32_t taskOf(Search* service, uint32_t type, uint32_t after = 0)
    {
        uint32_t id = 0;
        EXPECT_TRUE(host.WaitFor([&] {
            ui([&] {
                for (int32_t i = 0; i < service->getLocalTaskCount(); ++i) {
                    const YxClientTask* task = service->getLocalTaskAt(i);
                    if (task->type == type && !task->isDone() && task->id > after)
                        id = task->id;
                }
            });
            return id != 0;
        }));
        return id;
    }
    // A directory's contact: its name, mail and server id.
    struct Found {
        std::string given, family, mail, id;
    };
    static YxContactEx contactOf(const Found& found)
    {
        YxContactEx contact;
        YxIntArrayMap name;
        name.put(0, YxString(text(found.family)));
        name.put(1, YxString(text(found.given)));
        YxContactValueList names;
        names.add(YxContactParameterMap(), name);
        contact.setValueList(1, names);
        YxContactValueList mails;
        mails.add(YxContactParameterMap(), YxString(text(found.mail)));
        mails.add(YxContactParameterMap(), YxString(u""));
        contact.setValueList(5, mails);
        contact.setContactId(
            YxBlob(reinterpret_cast<const unsigned char*>(found.id.data()), static_cast<uint32_t>(found.id.size())));
        return contact;
    }
    // The server's answer to a search task.
    void answerSearch(Search* service, uint32_t task, const std::vector<Found>& found)
    {
        ui([&] {
            YxObjectList list;
            for (const Found& f : found)
                list.add(contactOf(f));
            YxGALResponse response;
            response.setResultList(list);
            response.setResultCount(static_cast<int32_t>(found.size()));
            service->finishTask(service->getTask(task), Yx_TASK_STATE_COMPLETED, response, YxError());
        });
    }
    void answerDetails(Search* service, uint32_t task, const Found& found)
    {
        ui([&] {
            YxObjectList list;
            list.add(contactOf(found));
            YxContactDetailsResponse response;
            response.setResultList(list);
            service->finishTask(service->getTask(task), Yx_TASK_STATE_COMPLETED, response, YxError());
        });
    }
    int conn = 0;
};

TEST_F(ContactsAdapter, SourceIdsNameTheirStoresAndOnlyTheLowByteCounts)
{
    startLocalAddressBook();
    startRecentContacts();
    const uint8_t id = addAccount(false, 3);
    startService(id, kContactsService);
    struct Row {
        int source;
        int code;
    };
    const Row rows[] = {{0x0100 | id, 0}, {0x7F00 | id, 0}, {-1, 0}, {-2, 0}, {id + 1, 302}, {0x0100 | (id + 1), 302}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        const json answer = contacts("GetContactList", {shortOf(row.source)});
        EXPECT_EQ(code(answer), row.code) << answer.dump();
        if (row.code != 0)
            EXPECT_EQ(resultOf(answer).value("desc", ""), "no such account or service");
    }
    const json bad = contacts("GetByPhoneNumber", {shortOf(id + 1), str("123")});
    EXPECT_EQ(code(bad), 101);
    EXPECT_EQ(result(bad), kBadParameter);
    EXPECT_EQ(resultOf(bad).value("desc", ""), "bad source id");
}

TEST_F(ContactsAdapter, ContactKeysReachTheStoreAsFieldKindsAndComeBackWithTheirSyncId)
{
    YxClientSyncService* book = startLocalAddressBook();
    const std::string idText = create(-1, person("Anna", "Smith", "anna@acme.test"));
    ASSERT_FALSE(idText.empty());
    ui([&] {
        YxSyncItemIdentifier* item = context->contacts->stringToSyncId(book, text(idText), 101);
        ASSERT_NE(item, nullptr);
        const YxContact stored = YxContactsGetContact(book, item, YxContact(YxObject()));
        item->release();
        EXPECT_TRUE(stored.containsKey(1)) << "cont_name is field kind 1";
        EXPECT_FALSE(stored.containsKey(static_cast<int32_t>(kName)));
        EXPECT_TRUE(stored.containsKey(5));
    });
    const json got = contacts("GetContact", {shortOf(-1), str(idText), null()});
    ASSERT_EQ(code(got), 0) << got.dump();
    EXPECT_EQ(valueAt(got["data"], kSyncId), str(idText));
    EXPECT_FALSE(valueAt(got["data"], kName).is_null()) << "kind 1 goes out as cont_name";
    EXPECT_TRUE(valueAt(got["data"], 1).is_null());

    const json filtered = contacts("GetContact", {shortOf(-1), str(idText), intMap({{kEmail, null()}})});
    ASSERT_EQ(code(filtered), 0);
    EXPECT_FALSE(valueAt(filtered["data"], kEmail).is_null());

    const json missing = contacts("GetContact", {shortOf(-1), str("not an id"), null()});
    EXPECT_EQ(code(missing), 101);
    EXPECT_EQ(resultOf(missing).value("desc", ""), "the specified contactId not exist");

    // A duplicate is refused only when asked to look for one.
    EXPECT_EQ(code(contacts("CreateContact", {shortOf(-1), person("Anna", "Smith", "anna@acme.test"), null()})), 0);
    const json refused =
        contacts("CreateContact", {shortOf(-1), person("Anna", "Smith", "anna@acme.test"), boolean(true)});
    EXPECT_EQ(code(refused), 101);
    EXPECT_EQ(result(refused), kDuplicate);
}

TEST_F(ContactsAdapter, IdListsWithNumbersAreRefusedWholeAndDeletedIdsAreSkipped)
{
    startLocalAddressBook();
    const std::string anna = create(-1, person("Anna", "Smith"));
    const std::string bob = create(-1, person("Bob", "Jones"));
    const std::string cy = create(-1, person("Cy", "Young"));
    ASSERT_EQ(code(contacts("DeleteContact", {shortOf(-1), str(bob)})), 0);

    const json mixed = contacts("GetContactSummaries", {shortOf(-1), null(), list({str(anna), num("int", 7)})});
    EXPECT_EQ(code(mixed), 101);
    EXPECT_EQ(resultOf(mixed).value("desc", ""), "id list must contain strings");
    EXPECT_TRUE(mixed["data"].is_null() || mixed["data"].value("t", "") == "null") << mixed.dump();

    const json some = contacts("GetContactSummaries", {shortOf(-1), null(), strings({anna, bob, cy})});
    ASSERT_EQ(code(some), 0) << some.dump();
    ASSERT_EQ(some["data"]["v"].size(), 2u);
    EXPECT_EQ(valueAt(some["data"]["v"][0], kSyncId), str(anna));
    EXPECT_EQ(valueAt(some["data"]["v"][1], kSyncId), str(cy));

    const json again = contacts("DeleteContact", {shortOf(-1), str(bob)});
    EXPECT_EQ(code(again), 101);
    EXPECT_EQ(resultOf(again).value("desc", ""), "the specified contactId not exist");
}

TEST_F(ContactsAdapter, CategoriesAreMadeListedReadAndDeleted)
{
    startLocalAddressBook();
    const json made = contacts("CreateCategory", {shortOf(-1), intMap({{kFormatted, field(str("Friends"))}})});
    ASSERT_EQ(code(made), 0) << made.dump();
    const std::string category = made["data"].value("v", "");
    EXPECT_EQ(texts(contacts("GetCategoryList", {shortOf(-1)})["data"]), std::vector<std::string>{category});
    EXPECT_TRUE(texts(contacts("GetContactList", {shortOf(-1)})["data"]).empty()) << "a category is no contact";
    const json read = contacts("GetCategory", {shortOf(-1), str(category), null()});
    ASSERT_EQ(code(read), 0) << read.dump();
    EXPECT_EQ(valueAt(read["data"], kSyncId), str(category));
    const json summaries = contacts("GetCategorySummaries", {shortOf(-1), null(), list({str(category), shortOf(3)})});
    ASSERT_EQ(code(summaries), 0) << "an element that is no id is skipped: " << summaries.dump();
    EXPECT_EQ(summaries["data"]["v"].size(), 1u);
    ASSERT_EQ(code(contacts("DeleteCategory", {shortOf(-1), str(category)})), 0);
    EXPECT_TRUE(texts(contacts("GetCategoryList", {shortOf(-1)})["data"]).empty());
    const json gone = contacts("GetCategory", {shortOf(-1), str(category), null()});
    EXPECT_EQ(code(gone), 101);
    EXPECT_EQ(resultOf(gone).value("desc", ""), "failed to load category");
    EXPECT_EQ(code(contacts("CreateCategory", {shortOf(77), intMap({})})), 302);
}

// The book numbers categories apart from contacts: the first category shares the first
// contact's id, and a deleted category's id stays a contact's. A call of one kind must never
// read, change or delete a record of the other.
TEST_F(ContactsAdapter, CategoryAndContactCallsReachOnlyTheirOwnKind)
{
    startLocalAddressBook();
    const std::string anna = create(-1, person("Anna", "Smith"));
    const std::string bob = create(-1, person("Bob", "Jones"));
    const std::string cy = create(-1, person("Cy", "Young"));
    const auto category = [&](const std::string& name) {
        const json made = contacts("CreateCategory", {shortOf(-1), intMap({{kFormatted, field(str(name))}})});
        EXPECT_EQ(code(made), 0) << made.dump();
        return made["data"].value("v", "");
    };
    const std::string friends = category("Friends"), work = category("Work");
    ASSERT_EQ(friends, anna) << "the fixture needs a category and a contact of one id";
    ASSERT_EQ(work, bob);
    ASSERT_EQ(code(contacts("DeleteCategory", {shortOf(-1), str(work)})), 0);

    // What a read answers, without the request's own numbers.
    const auto read = [&](const char* cmd, const std::string& id) {
        const json answer = contacts(cmd, {shortOf(-1), str(id), null()});
        return json{{"code", code(answer)}, {"data", answer["data"]}};
    };
    const auto stored = [&] {
        return std::vector<json>{read("GetContact", anna), read("GetContact", bob), read("GetContact", cy),
                                 read("GetCategory", friends)};
    };
    const std::vector<json> before = stored();
    for (const json& record : before)
        ASSERT_EQ(record["code"], 0) << record.dump();
    EXPECT_FALSE(valueAt(before[0]["data"], kName).is_null()) << "GetContact on the shared id reads the contact";
    EXPECT_TRUE(valueAt(before[3]["data"], kName).is_null()) << "GetCategory on the shared id reads the category";

    const json renamed = intMap({{kFormatted, field(str("Renamed"))}});
    struct Row {
        const char* on;
        const char* cmd;
        std::string id;
        std::vector<json> rest;
    };
    const Row rows[] = {
        {"a contact id", "GetCategory", cy, {null()}},
        {"a contact id", "UpdateCategory", cy, {renamed}},
        {"a contact id", "DeleteCategory", cy, {}},
        {"a deleted category id", "GetCategory", work, {null()}},
        {"a deleted category id", "UpdateCategory", work, {renamed}},
        {"a deleted category id", "DeleteCategory", work, {}},
        {"a deleted category id, again", "DeleteCategory", work, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.cmd) + " on " + row.on);
        std::vector<json> args{shortOf(-1), str(row.id)};
        args.insert(args.end(), row.rest.begin(), row.rest.end());
        const json answer = contacts(row.cmd, args);
        EXPECT_EQ(code(answer), 101) << answer.dump();
        EXPECT_EQ(stored(), before) << "the contact of that id is left as it was";
    }

    // Contact calls on the shared id reach the contact and leave the category.
    ASSERT_EQ(code(contacts("UpdateContact", {shortOf(-1), str(friends), renamed})), 0);
    EXPECT_EQ(read("GetCategory", friends), before[3]);
    EXPECT_NE(read("GetContact", anna), before[0]);
    ASSERT_EQ(code(contacts("DeleteContact", {shortOf(-1), str(friends)})), 0);
    EXPECT_EQ(read("GetCategory", friends), before[3]);
    std::vector<std::string> left = texts(contacts("GetContactList", {shortOf(-1)})["data"]);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{bob, cy}));

    // Now the id is a category's alone: contact calls find nothing there.
    for (const char* cmd : {"GetContact", "UpdateContact", "DeleteContact"}) {
        SCOPED_TRACE(cmd);
        const std::string name(cmd);
        std::vector<json> args{shortOf(-1), str(friends)};
        if (name != "DeleteContact")
            args.push_back(name == "UpdateContact" ? renamed : null());
        const json answer = contacts(cmd, args);
        EXPECT_EQ(code(answer), 101) << answer.dump();
        EXPECT_EQ(read("GetCategory", friends), before[3]);
    }
    EXPECT_EQ(texts(contacts("GetCategoryList", {shortOf(-1)})["data"]), std::vector<std::string>{friends});
}

TEST_F(ContactsAdapter, TheSortChoicePastTheTableIsHeldToItsType)
{
    startLocalAddressBook();
    create(-1, person("Anna", "Zed"));
    create(-1, person("Zoe", "Abel"));
    struct Row {
        json choice;
        int code;
        std::string first;
    };
    const Row rows[] = {{shortOf(0), 0, "Anna"},
                        {shortOf(1), 0, "Zoe"},
                        {null(), 0, "Anna"},
                        {str("1"), 101, ""},
                        {num("int", 1), 101, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.choice.dump());
        const json answer = contacts("GetContactList", {shortOf(-1), row.choice});
        ASSERT_EQ(code(answer), row.code) << answer.dump();
        if (row.code != 0) {
            EXPECT_EQ(result(answer), kBadParameter);
            continue;
        }
        const json first = contacts("GetContact", {shortOf(-1), answer["data"]["v"][0], null()});
        EXPECT_NE(first.dump().find(row.first), std::string::npos) << first.dump();
    }
}

TEST_F(ContactsAdapter, RecentContactsComeMostRecentlyUsedFirst)
{
    startLocalAddressBook();
    startRecentContacts();
    const std::string older = create(-2, person("Old", "Timer"));
    host.Advance(1000);
    const std::string newer = create(-2, person("New", "Comer"));
    for (const json& choice : {null(), shortOf(1)}) {
        const json answer = contacts("GetContactList", {shortOf(-2), choice});
        ASSERT_EQ(code(answer), 0) << answer.dump();
        EXPECT_EQ(texts(answer["data"]), (std::vector<std::string>{newer, older}));
    }
    const json summaries = contacts("GetContactSummaries", {shortOf(-2), null(), null()});
    ASSERT_EQ(summaries["data"]["v"].size(), 2u);
    EXPECT_EQ(valueAt(summaries["data"]["v"][0], kSyncId), str(newer));
}

TEST_F(ContactsAdapter, ReloadAndGetUpdatesRefuseWhileTheirServiceIsBusy)
{
    const uint8_t id = addAccount(false, 3);
    startService(id, kContactsService);
    YxClientService* service = nullptr;
    ui([&] {
        service = accountOf(id)->getActiveServiceById(kContactsService);
        // An inbound sync packet waiting far ahead.
        service->addLocalAsyncTask(504, YxObject(), 3600000, false);
    });
    const json busy = contacts("Reload", {shortOf(id)});
    EXPECT_EQ(code(busy), 100);
    EXPECT_EQ(result(busy), 0xC0030006LL);

    send(1, "GetUpdates", {shortOf(id)});
    const json second = contacts("GetUpdates", {shortOf(id)});
    EXPECT_EQ(code(second), 101);
    EXPECT_EQ(result(second), kFailedResult);
    EXPECT_EQ(resultOf(second).value("desc", ""), "GetUpdates already in progress so ignoring new request");
}

// ---- the type-ahead search ----

class LocalSearch : public ContactsAdapter {
protected:
    json search(int source, const std::string& text, const json& order, const json& all)
    {
        return contacts("LocalSearch", {shortOf(source), str(text), order, all});
    }
};

TEST_F(LocalSearch, OneWordMergesTheNameAndMailListsAlphabetically)
{
    startLocalAddressBook();
    const std::string anna = create(-1, person("Anna", "Smith", "anna@acme.test"));
    const std::string smita = create(-1, person("Smita", "Rao", "rao@acme.test"));
    create(-1, person("Bob", "Jones", "bob@acme.test"));
    struct Row {
        json all;
        std::vector<std::string> ids;
    };
    const Row rows[] = {
        {boolean(false), {smita, anna}},
        // Smita Rao again: the display-name list holds her too ("Smita Rao" before "Smith").
        {boolean(true), {smita, smita, anna}},
        {null(), {smita, smita, anna}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.all.dump());
        const json answer = search(-1, "  smi ", null(), row.all);
        ASSERT_EQ(code(answer), 0) << answer.dump();
        EXPECT_EQ(texts(answer["data"]), row.ids);
    }
}

TEST_F(LocalSearch, TwoWordsPairAGivenNameWithAFamilyName)
{
    startLocalAddressBook();
    const std::string john = create(-1, person("John", "Smith"));
    const std::string smith = create(-1, person("Smith", "John"));
    const std::string spaced = create(-1, person("John", " Smith"));
    struct Row {
        std::string text;
        std::vector<std::string> ids;
    };
    const Row rows[] = {
        {"John Smith", {john}},
        {"Smith John", {smith}},
        {"John  Smith", {spaced}},
        {"jo sm", {john}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const json answer = search(-1, row.text, null(), boolean(false));
        ASSERT_EQ(code(answer), 0) << answer.dump();
        EXPECT_EQ(texts(answer["data"]), row.ids);
    }
}

TEST_F(LocalSearch, RecentContactsAreSearchedByDisplayNameAndABadSourceIsNamed)
{
    startLocalAddressBook();
    startRecentContacts();
    const std::string recent = create(-2, person("Smita", "Rao", "rao@acme.test"));
    const json answer = search(-2, "smi", null(), boolean(false));
    ASSERT_EQ(code(answer), 0) << answer.dump();
    EXPECT_EQ(texts(answer["data"]), std::vector<std::string>{recent});
    const json none = search(-2, "rao", null(), boolean(false));
    EXPECT_EQ(texts(none["data"]), std::vector<std::string>{recent}) << "found by its mail, not its family name";

    const json bad = search(77, "smi", null(), null());
    EXPECT_EQ(code(bad), 101);
    EXPECT_EQ(result(bad), kBadParameter);
    EXPECT_EQ(resultOf(bad).value("desc", ""), "bad source id");
}

// ---- the directories ----

class RemoteSearch : public ContactsAdapter {};

TEST_F(RemoteSearch, TwoDirectoriesGiveOneSortedAnswerAndTheCachePagesBetween)
{
    const uint8_t first = addAccount(false, 3);
    const uint8_t second = addAccount(false, 3);
    Search* a = searchOf(first);
    Search* b = searchOf(second);
    ASSERT_TRUE(a && b);
    const int since = send(1, "RemoteSearchAll", {str(" le "), null()});
    const uint32_t ta = taskOf(a, Search::kSearchTask);
    const uint32_t tb = taskOf(b, Search::kSearchTask);
    ASSERT_TRUE(ta && tb);
    answerSearch(
        a, ta,
        {{"Zed", "Lee", "zl@a.test", "a1"}, {"Alec", "Moss", "am@a.test", "a2"}, {"Lena", "Ng", "ln@a.test", "a3"}});
    host.Advance(200);
    EXPECT_FALSE(waitFor(conn, {{"id", 1}}, since, 200).is_object()) << "answered once, at the end";
    const json between = contacts("GetRemoteSearchAllContactSummaries", {null(), null()});
    ASSERT_EQ(code(between), 0);
    ASSERT_EQ(between["data"]["v"].size(), 3u);
    std::vector<std::string> order;
    for (const json& c : between["data"]["v"])
        order.push_back(valueAt(c, kSyncId).value("v", ""));
    EXPECT_EQ(order, (std::vector<std::string>{"2", "1", "3"})) << "Alec, Lee (Zed by the matched name), Lena";

    answerSearch(b, tb, {{"Bo", "Lee", "bl@b.test", "b1"}, {"Lex", "Ax", "lx@b.test", "b2"}});
    const json done = answerOf(1, since);
    ASSERT_TRUE(done.is_object());
    EXPECT_EQ(code(done), 0);
    EXPECT_EQ(texts(valueAt(done["data"], 0x1020C8)), (std::vector<std::string>{"2", "4", "1", "3", "5"}))
        << "Lee of the later batch before the cached Lee";
    EXPECT_EQ(valueAt(done["data"], 0x1020D0)["v"].size(), 2u);

    struct Row {
        json ids;
        int code;
        std::string desc;
    };
    const Row rows[] = {{strings({"5", "1"}), 0, ""},
                        {list({str("1"), shortOf(2)}), 101, "id 1 is not a string"},
                        {strings({"1", "2", "9"}), 101, "id 2 not found"}};
    for (const Row& row : rows) {
        const json answer = contacts("GetRemoteSearchAllContactSummaries", {intMap({{kEmail, null()}}), row.ids});
        EXPECT_EQ(code(answer), row.code) << answer.dump();
        if (row.code)
            EXPECT_EQ(resultOf(answer).value("desc", ""), row.desc);
        else
            EXPECT_EQ(valueAt(answer["data"]["v"][0], 0x1020CC), shortOf(second));
    }
    EXPECT_EQ(texts(contacts("RefineRemoteSearchAllResults", {str(" LEN ")})["data"]), std::vector<std::string>{"3"});
    EXPECT_TRUE(texts(contacts("RefineRemoteSearchAllResults", {str("qq")})["data"]).empty());
}

TEST_F(RemoteSearch, AnExpiredPasswordAndNoPreviousSearchAreRefused)
{
    const json none = contacts("GetRemoteSearchAllContactSummaries", {null(), null()});
    EXPECT_EQ(code(none), 101);
    EXPECT_EQ(resultOf(none).value("desc", ""), "no previous search to get summaries from");

    const uint8_t id = addAccount(false, 3);
    ASSERT_NE(searchOf(id), nullptr);
    ui([&] { accountOf(id)->setAccountStatus(4, 0); });
    const json expired = contacts("RemoteSearch", {shortOf(id), str("lee")});
    EXPECT_EQ(code(expired), 101);
    EXPECT_EQ(result(expired), kPasswordRequired);
    EXPECT_EQ(resultOf(expired).value("desc", ""), "password error.");

    // No account can search: answered at once.
    const json all = contacts("RemoteSearchAll", {str("lee"), null()});
    EXPECT_EQ(code(all), 0);
    EXPECT_TRUE(texts(valueAt(all["data"], 0x1020C8)).empty());
}

TEST_F(RemoteSearch, TheSixthFetchedContactEvictsTheFirstAndWholeIdsAreCompared)
{
    startLocalAddressBook();
    const uint8_t id = addAccount(false, 3);
    Search* service = searchOf(id);
    ASSERT_NE(service, nullptr);
    // "ab" is a prefix of "abc": each is a contact of its own.
    const std::vector<Found> found = {{"A", "One", "1@d.test", "ab"},  {"B", "Two", "2@d.test", "abc"},
                                      {"C", "Three", "3@d.test", "c"}, {"D", "Four", "4@d.test", "d"},
                                      {"E", "Five", "5@d.test", "e"},  {"F", "Six", "6@d.test", "f"}};
    uint32_t last = 0;
    int request = 10;
    for (const Found& f : found) {
        const int since = send(++request, "GetRemoteContact", {shortOf(id), str(base64Of(f.id)), null()});
        last = taskOf(service, Search::kDetailsTask, last);
        ASSERT_NE(last, 0u);
        answerDetails(service, last, f);
        const json got = answerOf(request, since);
        ASSERT_EQ(code(got), 0) << got.dump();
        EXPECT_NE(got.dump().find(f.mail), std::string::npos);
    }
    // Cached: "abc" answers at once with its own record, never the prefix's.
    const json cached = contacts("GetRemoteContact", {shortOf(id), str(base64Of("abc")), intMap({{kEmail, null()}})});
    ASSERT_EQ(code(cached), 0);
    EXPECT_NE(cached.dump().find("2@d.test"), std::string::npos);
    EXPECT_EQ(valueAt(cached["data"], 0x1020CC), shortOf(id));
    EXPECT_TRUE(valueAt(cached["data"], kName).is_null()) << "only the template's fields";
    // Evicted: "ab" is asked of the server again.
    const int since = send(30, "GetRemoteContact", {shortOf(id), str(base64Of("ab")), null()});
    EXPECT_NE(taskOf(service, Search::kDetailsTask, last), 0u);
    (void)since;

    const json empty = contacts("GetRemoteContact", {shortOf(id), str(""), null()});
    EXPECT_EQ(resultOf(empty).value("desc", ""), "contact id is empty.");
    const json noService = contacts("GetRemoteContact", {shortOf(id + 1), str("YQ=="), null()});
    EXPECT_EQ(resultOf(noService).value("desc", ""), "Service or account is not found.");
}

TEST_F(RemoteSearch, AddRemoteContactWithCheckDuplicatesFindsTheDuplicate)
{
    startLocalAddressBook();
    const uint8_t id = addAccount(false, 3);
    Search* service = searchOf(id);
    ASSERT_NE(service, nullptr);
    const Found kim{"Kim", "Lee", "kim@d.test", "kim"};
    const int since = send(40, "AddRemoteContact", {shortOf(id), str(base64Of("kim")), boolean(true)});
    const uint32_t task = taskOf(service, Search::kDetailsTask);
    answerDetails(service, task, kim);
    const json added = answerOf(40, since);
    ASSERT_EQ(code(added), 0) << added.dump();
    EXPECT_EQ(added["data"].value("t", ""), "string") << "the new contact's id";

    const json again = contacts("AddRemoteContact", {shortOf(id), str(base64Of("kim")), boolean(true)});
    EXPECT_EQ(code(again), 101);
    EXPECT_EQ(result(again), kDuplicate);
    EXPECT_EQ(resultOf(again).value("desc", ""), "duplicate contact found");
}

// The cache's bound and its sort, on records alone.
TEST(RemoteSearchCache, BatchesAreSortedWithoutRecursionAndTheCacheStaysBounded)
{
    using Cache = YxDeviceIPCContactsRemoteSearchSearchResultCache;
    Cache cache;
    cache.searchText = YxString(u"x");
    int32_t next = 0;
    for (int batchNo = 0; batchNo < 12; ++batchNo) {
        std::vector<Cache::Contact> batch;
        // Already sorted, the worst case of a last-element quicksort.
        for (int i = 0; i < 100; ++i) {
            Cache::Contact contact;
            YxContactValueList mails;
            char16_t text[8] = {u'x', static_cast<char16_t>(u'a' + batchNo), static_cast<char16_t>(u'a' + i / 26),
                                static_cast<char16_t>(u'a' + i % 26), 0};
            mails.add(YxContactParameterMap(), YxString(text));
            contact.setValueList(5, mails);
            contact.setSearchResultId(++next);
            contact.computeMatchedFields(cache.searchText);
            batch.push_back(contact);
        }
        cache.writeCachedContacts(std::move(batch), 0);
    }
    ASSERT_EQ(cache.contacts.size(), Cache::kMaxCachedContacts);
    for (size_t i = 1; i < cache.contacts.size(); ++i)
        ASSERT_FALSE(Cache::Contact::comesBefore(cache.contacts[i], cache.contacts[i - 1], 0)) << i;
}

}  // namespace yx::test::contacts
