// The road a contacts application sees against the test relay, with the IPC client as the
// judge: a search of every account whose two directories answer 3 and 2 contacts (the answer
// comes once, with the 5 ids in sorted order; the cache pages and refines between the two
// answers), a search refused for an expired password, the details of six found contacts (the
// sixth pushes the first out) and a found contact saved twice with duplicates checked.
#include <string>
#include <vector>

#include "contacts_platform.h"
#include "relay_ipc_fixture.h"
#include "yx/api/contacts_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/contact_search_service.h"
#include "yx/ipc/contacts_adapter.h"
#include "yx/platform/qxv_address_book.h"

namespace yx::test {
namespace {

using Search = YxClientContactSearchService;
constexpr long long kSyncId = 0x100C01, kEmail = 0x102005, kSearchAccount = 0x1020CC;
constexpr long long kIdList = 0x1020C8, kInfo = 0x1020D0;
constexpr long long kPasswordRequired = 0xC0010013, kDuplicate = 0xC001001E;

class ContactsOverRelay : public AdaptersOverRelay {
protected:
    std::vector<YxDeviceIPCAdapter*> makeAdapters(YxClientContext* engine) override
    {
        return {new YxDeviceIPCContactsAdapter(engine)};
    }
    void SetUp() override
    {
        AdaptersOverRelay::SetUp();
        if (HasFatalFailure())
            return;
        first = addSearchingAccount(u"first@acme.test");
        second = addSearchingAccount(u"second@acme.test");
        ASSERT_TRUE(first && second);
        startLocalAddressBook();
        // Each account's directory: three and two people named Lee, and three others both
        // directories list.
        json contacts = json::array();
        for (const auto& [id, mail, account] :
             std::vector<std::tuple<std::string, std::string, int>>{{"a1", "kim.lee@a.test", first},
                                                                    {"a2", "ann.leeds@a.test", first},
                                                                    {"a3", "bo.leek@a.test", first},
                                                                    {"b1", "cy.lee@b.test", second},
                                                                    {"b2", "al.lees@b.test", second}})
            contacts.push_back({{"id", id}, {"name", mail}, {"email", mail}, {"account", account}});
        for (const std::string& id : {"x1", "x2", "x3"})
            contacts.push_back(
                {{"id", id}, {"name", "Other " + id}, {"given", "Other"}, {"family", id}, {"email", id + "@x.test"}});
        ASSERT_TRUE(relay.require({{"op", "gal"}, {"mode", "answer"}, {"contacts", contacts}}).has_value());
    }
    void TearDown() override
    {
        EXPECT_TRUE(relay.violations().empty()) << relay.violations().dump(1);
        // The book's account goes while its stores' platform is still here.
        ui([&] {
            if (local)
                context->dropAccount(local);
            ctx().syncPlatform = nullptr;
        });
        AdaptersOverRelay::TearDown();
    }
    // An account whose contact search service runs over the relay's link.
    uint8_t addSearchingAccount(const char16_t* address)
    {
        uint8_t id = 0;
        ui([&] {
            id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"), YxString(address), 7);
            auto* account = new YxClientAccountImpl(context.get(), id);
            context->adoptAccount(account);
            account->setEndpointAddress(YxTransportAddress(kRelayNoc, kConnectorHost, id));
            account->setAccountConnectionUp(true, false, 0);
            account->setAccountStatus(3, 0);
            EXPECT_EQ(account->setServiceState(Search::kServiceId, 1), yx::kOk);
        });
        settle();
        settle();
        return id;
    }
    // The phone's own address book over the platform's book, where found contacts are saved.
    void startLocalAddressBook()
    {
        ui([&] {
            ASSERT_EQ(platformBook.addressBook().Construct(), E_SUCCESS);
            platform.service = YxDeviceIPCContactsAdapter::kLocalAddressBookService;
            platform.platformBook = &platformBook;
            ctx().syncPlatform = &platform;
            local = new YxClientAccountImpl(context.get(), YxClientConfig::kLocalAccount);
            context->adoptAccount(local);
            EXPECT_EQ(local->setServiceState(YxDeviceIPCContactsAdapter::kLocalAddressBookService, 1), yx::kOk);
        });
        bool ready = false;
        for (int i = 0; i < 20 && !ready; ++i) {
            settle();
            ui([&] { ready = YxContactsGetLocalAddressBookService(context.get()) != nullptr; });
        }
        ASSERT_TRUE(ready);
    }
    int send(const std::string& cmd, const json& args, int& id)
    {
        id = ++lastId_;
        return client().order({{"op", "send"},
                               {"conn", conn},
                               {"cmd", "Contacts." + cmd},
                               {"data", args},
                               {"id", id},
                               {"token", 3}})["sent"];
    }
    json await(const std::string& cmd, const json& args)
    {
        int id = 0;
        const int since = send(cmd, args, id);
        return answerOf(id, since);
    }
    // Runs the engine until the directory was asked n times in all.
    bool askedTimes(size_t n)
    {
        for (int round = 0; round < 200; ++round) {
            if (gal().value("asked", json::array()).size() >= n)
                return true;
            settle();
        }
        return false;
    }
    json gal(const json& extra = json::object())
    {
        json request = {{"op", "gal"}};
        request.update(extra);
        return relay.require(request).value_or(json());
    }
    static std::vector<std::string> idsOf(const json& list)
    {
        std::vector<std::string> ids;
        for (const json& item : list.value("v", json::array()))
            ids.push_back(item.value("v", ""));
        return ids;
    }

    uint8_t first = 0, second = 0;
    YxClientAccountImpl* local = nullptr;
    ContactsPlatform platform;
    YxQXVAddressBook platformBook{nullptr, nullptr};

private:
    int lastId_ = 9000;
};

TEST_F(ContactsOverRelay, TwoDirectoriesAnswerOnceWithEveryIdSortedAndTheCachePagesBetween)
{
    ASSERT_FALSE(gal({{"mode", "late"}}).is_null());
    int search = 0;
    const int since = send("RemoteSearchAll", list({str(" lee "), null()}), search);
    ASSERT_TRUE(askedTimes(2)) << relay.events(0).dump().substr(0, 2000);
    EXPECT_EQ(gal()["asked"][0]["text"], "lee") << "the text trimmed";

    ASSERT_FALSE(gal({{"release", 1}}).is_null());
    json between;
    for (int round = 0; round < 200; ++round) {
        settle();
        between = client().ask(conn, "Contacts.GetRemoteSearchAllContactSummaries", list({null(), null()}));
        if (between["data"].value("v", json::array()).size() == 3)
            break;
    }
    ASSERT_EQ(between["data"]["v"].size(), 3u) << between.dump();
    EXPECT_EQ(valueAt(between["data"]["v"][0], kSearchAccount), shortOf(first));
    // ann.leeds, bo.leek, kim.lee: the first account's ids are 1 to 3 in the order they came.
    std::vector<std::string> paged;
    for (const json& contact : between["data"]["v"])
        paged.push_back(valueAt(contact, kSyncId).value("v", ""));
    EXPECT_EQ(paged, (std::vector<std::string>{"2", "3", "1"}));
    EXPECT_FALSE(client().waitFor(conn, {{"id", search}}, since, 100).is_object()) << "one answer, at the end";

    ASSERT_FALSE(gal({{"release", true}}).is_null());
    const json done = answerOf(search, since);
    ASSERT_EQ(code(done), 0) << done.dump();
    EXPECT_EQ(idsOf(valueAt(done["data"], kIdList)), (std::vector<std::string>{"5", "2", "3", "4", "1"}));
    const json infos = valueAt(done["data"], kInfo).value("v", json::array());
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(valueAt(infos[1], 0x1020CE), num("int", 2)) << "the second account's count";

    struct Row {
        std::string text;
        std::vector<std::string> ids;
    };
    const Row refines[] = {{"LEEK", {"3"}}, {" lee", {"5", "2", "3", "4", "1"}}, {"zz", {}}, {"b.test", {"5", "4"}}};
    for (const Row& row : refines) {
        SCOPED_TRACE(row.text);
        const json refined = client().ask(conn, "Contacts.RefineRemoteSearchAllResults", list({str(row.text)}));
        ASSERT_EQ(code(refined), 0) << refined.dump();
        EXPECT_EQ(idsOf(refined["data"]), row.ids);
    }
    const json paged2 = client().ask(conn, "Contacts.GetRemoteSearchAllContactSummaries",
                                     list({intMap({{kEmail, null()}}), strings({"4"})}));
    ASSERT_EQ(paged2["data"]["v"].size(), 1u);
    EXPECT_EQ(valueAt(paged2["data"]["v"][0], kSearchAccount), shortOf(second));
    EXPECT_NE(paged2.dump().find("cy.lee@b.test"), std::string::npos);
}

TEST_F(ContactsOverRelay, ASearchOnAnExpiredPasswordIsRefusedBeforeTheDirectoryIsAsked)
{
    ui([&] { dynamic_cast<YxClientAccountImpl*>(context->getAccountById(second, false))->setAccountStatus(4, 0); });
    const json refused = client().ask(conn, "Contacts.RemoteSearch", list({shortOf(second), str("lee")}));
    EXPECT_EQ(code(refused), 101);
    EXPECT_EQ(resultOf(refused).value("result", 0LL), kPasswordRequired);
    EXPECT_EQ(resultOf(refused).value("desc", ""), "password error.");
    EXPECT_TRUE(gal()["asked"].empty());

    const json one = await("RemoteSearch", list({shortOf(first), str("lee")}));
    ASSERT_EQ(code(one), 0) << one.dump();
    EXPECT_EQ(valueAt(one["data"], 0x1020D2)["v"].size(), 3u);
}

TEST_F(ContactsOverRelay, TheSixthFetchedContactPushesTheFirstOutAndASavedOneIsADuplicateNextTime)
{
    const std::vector<std::string> ids = {"a1", "a2", "a3", "x1", "x2", "x3"};
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        const json got = await("GetRemoteContact", list({shortOf(first), str(base64Of(ids[i])), null()}));
        ASSERT_EQ(code(got), 0) << got.dump();
        EXPECT_EQ(valueAt(got["data"], kSearchAccount), shortOf(first));
        ASSERT_TRUE(askedTimes(i + 1));
    }
    const json cached = client().ask(conn, "Contacts.GetRemoteContact",
                                     list({shortOf(first), str(base64Of("a2")), intMap({{kEmail, null()}})}));
    ASSERT_EQ(code(cached), 0);
    EXPECT_NE(cached.dump().find("ann.leeds@a.test"), std::string::npos);
    EXPECT_EQ(gal()["asked"].size(), 6u) << "a2 came from memory";
    const json again = await("GetRemoteContact", list({shortOf(first), str(base64Of("a1")), null()}));
    ASSERT_EQ(code(again), 0);
    EXPECT_EQ(gal()["asked"].size(), 7u) << "a1 was pushed out and asked for again";
    EXPECT_EQ(gal()["asked"][6]["ids"], json::array({"a1"}));

    const json saved =
        await("AddRemoteContact", list({shortOf(first), str(base64Of("x3")), {{"t", "bool"}, {"v", true}}}));
    ASSERT_EQ(code(saved), 0) << saved.dump();
    EXPECT_EQ(saved["data"].value("t", ""), "string");
    const json duplicate =
        await("AddRemoteContact", list({shortOf(first), str(base64Of("x3")), {{"t", "bool"}, {"v", true}}}));
    EXPECT_EQ(code(duplicate), 101);
    EXPECT_EQ(resultOf(duplicate).value("result", 0LL), kDuplicate);
    EXPECT_EQ(resultOf(duplicate).value("desc", ""), "duplicate contact found");
}

}  // namespace
}  // namespace yx::test
