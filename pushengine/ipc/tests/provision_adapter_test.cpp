// The adapter "Provision" over real sockets, judged by the IPC client, beside real accounts:
// refusals that start nothing, the duplicate-account rule, one account's chain of tasks and
// several accounts all or nothing (each task ended here as the server would end it), the
// services listed, switched on with their defaults, paused, off, passwords and removals.
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "log_lines.h"
#include "mail_ipc_fixture.h"
#include "offered_services.h"
#include "yx/accounts/account_settings_mediator.h"
#include "yx/accounts/client_task.h"
#include "yx/api/account_api.h"
#include "yx/api/settings_api.h"

namespace yx::test {
namespace {

constexpr long long kPasswordRequired = 0xC0010013;
constexpr long long kAccountExists = 0xC001001B;
constexpr int kEntryResult = 0x10700F;
constexpr int kEntryAccount = 0x10281B;
const std::string kMustBeStored =
    "cannot activate service; password must be stored locally; see Provision.AddAccount, "
    "Provision.AddAccount.AddAccountEx or Provision.UpdatePassword";

json boolean(bool v) { return {{"t", "bool"}, {"v", v}}; }

// A connector as a client sends it: small keys 1 to 1023 in the provisioning group.
using Fields = std::map<long long, json>;
json connector(const Fields& fields)
{
    std::vector<std::pair<long long, json>> entries;
    for (const auto& [key, value] : fields)
        entries.emplace_back(key >= 1 && key <= 1023 ? 0x100800 + key : key, value);
    return intMap(entries);
}

// An instant-messaging login: registered at once, without a server step before.
Fields imLogin(const std::string& user = "amy@im.test")
{
    return {{10, shortOf(5)}, {20, str(user)}, {15, str("s3cret-pw")}, {38, str("im-conn")}, {49, str("acme")}};
}

// What a mail server's settings look like beside a mail connector (scope 2).
json mailServers(int outgoingPort = 587, const std::string& incoming = "imap.acme.test")
{
    return intMap({{0x101005, str(incoming)},
                   {0x101006, str("smtp.acme.test")},
                   {0x10100E, shortOf(993)},
                   {0x10100F, shortOf(outgoingPort)},
                   {0x10100A, boolean(true)}});
}

class ProvisionAdapter : public MailIPCTest {
protected:
    ProvisionAdapter() : MailIPCTest(true) {}
    void SetUp() override
    {
        startServers(false);
        conn = connect(context->xml, "xml");
        ui([&] {
            YxClientContext* engine = context.get();
            context->accountMaker = [engine](uint8_t id) -> YxClientAccount* {
                return new YxClientAccountImpl(engine, id);
            };
            context->provision->setAliasDomains(YxString(u"alias-a.test"), YxString(u"alias-b.test"));
        });
    }
    json call(const std::string& cmd, const std::vector<json>& args)
    {
        return ask(conn, "Provision." + cmd, list(args));
    }
    // A request whose answer comes later; its id.
    int send(const std::string& cmd, const std::vector<json>& args)
    {
        const int id = ++lastId_;
        sentAt_[id] = client().order({{"op", "send"},
                                      {"conn", conn},
                                      {"cmd", "Provision." + cmd},
                                      {"data", list(args)},
                                      {"id", id},
                                      {"token", 7}})["sent"];
        return id;
    }
    json answerOf(int id, int timeoutMillis = 5000)
    {
        return client().waitFor(conn, {{"id", id}}, sentAt_[id], timeoutMillis);
    }
    // An answer that never came reads as code -2.
    static int code(const json& answer) { return answer.is_object() ? MailIPCTest::code(answer).get<int>() : -2; }
    static long long result(const json& answer) { return answer.is_object() ? MailIPCTest::result(answer) : -2; }
    static std::string description(const json& answer)
    {
        return answer.is_object() ? resultOf(answer).value("desc", "") : "<no answer>";
    }
    static json entriesOf(const json& answer)
    {
        return answer.is_object() ? answer["data"].value("v", json::array()) : json::array();
    }
    static int entryCode(const json& entry)
    {
        const json result = valueAt(entry, kEntryResult);
        return result.is_object() ? result["v"].value("code", -1) : -1;
    }
    // The services the account is offered, as its connector's login status lists them.
    void offer(uint8_t id, const std::vector<int16_t>& services)
    {
        ui([&] { offerServices(*context->getConfig(), id, services); });
    }

    unsigned short accountCount()
    {
        unsigned short n = 0;
        ui([&] { n = YxAccountGetCount(context.get()); });
        return n;
    }
    // The id of the account of the user, 0 when there is none. A request sent returns before
    // the engine read it: the account may come a moment later.
    uint8_t accountOfUser(const std::string& user)
    {
        uint8_t id = 0;
        for (int tries = 0; tries < 500 && id == 0; ++tries) {
            if (tries > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ui([&] {
                for (unsigned short i = 0; i < YxAccountGetCount(context.get()); ++i) {
                    YxClientAccountImpl* account = YxAccountGetByIndex(context.get(), i, true);
                    if (account && utf8(account->record().getUsername()) == user)
                        id = account->getAccountId();
                }
            });
        }
        return id;
    }
    uint8_t statusOf(uint8_t id)
    {
        uint8_t status = 0;
        ui([&] {
            if (YxClientAccountImpl* account = YxAccountGetById(context.get(), id, true))
                status = account->getAccountStatus();
        });
        return status;
    }
    // Whether the account holds an unfinished task of the type.
    bool waiting(uint8_t id, uint32_t type)
    {
        bool found = false;
        ui([&] {
            YxClientAccountImpl* account = YxAccountGetById(context.get(), id, true);
            const YxClientTask* task = account ? account->getTaskByType(type, Yx_TASK_STATE_NONE) : nullptr;
            found = task && !YxClientTask::isFinal(task->state) && task->state != Yx_TASK_STATE_CANCELLING;
        });
        return found;
    }
    // The account's unfinished task of the type ended as the server would end it.
    void finish(uint8_t id, uint32_t type, uint8_t state, const YxError& error = YxError())
    {
        for (int tries = 0; tries < 500 && !waiting(id, type); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(waiting(id, type)) << "account " << int{id} << " waits for no task " << type;
        ui([&] {
            YxClientAccountImpl* account = YxAccountGetById(context.get(), id, true);
            YxClientTask* task = account->getTaskByType(type, Yx_TASK_STATE_NONE);
            EXPECT_TRUE(account->finishTask(task, state, YxObject(), error));
        });
        // A task waiting for its connection's retry ends at that retry.
        for (int i = 0; i < 60 && present(id, type); ++i)
            ASSERT_TRUE(host.Advance(500));
        EXPECT_FALSE(present(id, type)) << "the task of type " << type << " never ended";
    }
    bool present(uint8_t id, uint32_t type)
    {
        bool found = false;
        ui([&] {
            YxClientAccountImpl* account = YxAccountGetById(context.get(), id, true);
            found = account && account->getTaskByType(type, Yx_TASK_STATE_NONE);
        });
        return found;
    }
    // The account's registration ended as the connector's answer ends it: with the
    // connector's key, under which a saved password is sealed.
    void registered(uint8_t id)
    {
        finish(id, Yx_TASK_REGISTER_WITH_CONNECTOR, Yx_TASK_STATE_COMPLETED);
        ui([&] {
            YxClientAccountImpl* account = YxAccountGetById(context.get(), id, true);
            const YxTransportAddress address(0x1A2B3C, 0x40000010, id);
            const YxEndpointInfo info = connectorEndpointInfo();
            account->setEndpointInfo(address, &info);
        });
    }
    // The context's unfinished task of the type ended with the answer, as its server's answer
    // ends it; false when there was none.
    bool endContextTask(uint32_t type, const YxObject& response, uint8_t state = Yx_TASK_STATE_COMPLETED,
                        const YxError& error = YxError())
    {
        bool ended = false;
        // The request that starts the task may still be on its way.
        for (int tries = 0; tries < 500 && !ended; ++tries) {
            if (tries > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ui([&] {
                YxClientTask* task = context->getTaskByType(type, Yx_TASK_STATE_NONE);
                if (!task || !context->finishTask(task, state, response, error))
                    return;
                ended = true;
                context->processTask(task);
            });
        }
        EXPECT_TRUE(host.Advance(100));
        return ended;
    }
    // The user's account registered and logged in.
    void registerAndLogIn(const std::string& user)
    {
        const uint8_t id = accountOfUser(user);
        ASSERT_NE(id, 0) << user;
        registered(id);
        finish(id, Yx_TASK_ACCOUNT_LOGIN, Yx_TASK_STATE_COMPLETED);
    }
    // An account already on the device, as loading the configuration makes it.
    uint8_t existing(int32_t scope, const std::string& connectorId, const std::string& user, const std::string& email,
                     const std::string& brand, int32_t serverId = -1, const std::string& url = "")
    {
        uint8_t id = 0;
        ui([&] {
            id = context->getConfig()->createAccount(text(connectorId), static_cast<uint16_t>(scope), text(user),
                                                     email.empty() ? YxString(YxObject()) : text(email), serverId);
            auto* account = new YxClientAccountImpl(context.get(), id);
            context->adoptAccount(account);
            account->record().setAccountBrandId(text(brand));
            if (!url.empty())
                account->record().setOWAUrl(text(url));
        });
        return id;
    }
    // Every account gone, as the engine's end takes them.
    void dropAllAccounts()
    {
        ui([&] {
            while (YxClientAccount* account = context->getAccountByIndex(0, true, true)) {
                const uint8_t id = account->getAccountId();
                context->dropAccount(account);
                context->getConfig()->deleteAccount(id);
            }
        });
        accounts.clear();
    }
    // No key 121 to 129 anywhere in a packet written to the client so far.
    void expectNoTemporaryKeys()
    {
        const std::string all = client().packets(conn).dump();
        for (int key = 121; key <= 129; ++key)
            EXPECT_EQ(all.find("\"key\":" + std::to_string(key) + ","), std::string::npos) << key;
    }

    int conn = 0;

private:
    int lastId_ = 5000;
    std::map<int, int> sentAt_;
};

// ---- one account ----

struct Refusal {
    const char* name;
    Fields fields;
    json savePassword;
    long long result;
    std::string description;
};

TEST_F(ProvisionAdapter, AnIncompleteConnectorIsRefusedAtOnceAndNothingStarts)
{
    const auto without = [](Fields fields, long long key) {
        fields.erase(key);
        return fields;
    };
    const auto with = [](Fields fields, long long key, const json& value) {
        fields[key] = value;
        return fields;
    };
    Fields mail = with(with(imLogin(), 10, shortOf(2)), 49, str("imap"));
    const std::string empty = "connectorID, username and password cannot be empty";
    const Refusal rows[] = {
        {"no connector id", without(imLogin(), 38), null(), kBadParameter, empty},
        {"an empty password", with(imLogin(), 15, str("")), null(), kBadParameter, empty},
        {"no user name", without(imLogin(), 20), null(), kBadParameter, empty},
        {"no brand", without(imLogin(), 49), null(), kBadParameter, "brandId cannot be missing or have a zero length"},
        {"an empty brand", with(imLogin(), 49, str("")), null(), kBadParameter,
         "brandId cannot be missing or have a zero length"},
        {"msn, save password null", with(imLogin(), 49, str("msn")), null(), kPasswordRequired, kMustBeStored},
        {"msn, save password false", with(imLogin(), 49, str("msn")), boolean(false), kPasswordRequired, kMustBeStored},
        {"outgoing port 0", with(mail, 0x101015, mailServers(0)), null(), kBadParameter,
         "Inbound/Outbound server/port cannot be empty"},
        {"no incoming server", with(mail, 0x101015, mailServers(587, "")), null(), kBadParameter,
         "Inbound/Outbound server/port cannot be empty"},
        {"web mail without a URL", with(imLogin(), 10, shortOf(3)), null(), kBadParameter,
         "URL must be specified for OWA account"},
    };
    for (const Refusal& row : rows) {
        SCOPED_TRACE(row.name);
        const json answer = call("AddAccount", {connector(row.fields), row.savePassword});
        EXPECT_EQ(code(answer), 101);
        EXPECT_EQ(result(answer), row.result);
        if (row.result == kPasswordRequired)
            EXPECT_EQ(description(answer).rfind(row.description + " [Err = ", 0), 0u) << description(answer);
        else
            EXPECT_EQ(description(answer), row.description);
        EXPECT_EQ(accountCount(), 0);
    }
    // The same "msn" connector with its password saved goes on to register.
    const int id = send("AddAccount", {connector(with(imLogin(), 49, str("msn"))), boolean(true)});
    EXPECT_TRUE(answerOf(id, 300).is_null()) << "pending until the account logged in";
    EXPECT_NE(accountOfUser("amy@im.test"), 0);
}

TEST_F(ProvisionAdapter, AnAccountIsCreatedRegisteredAndLoggedInAndItsIdAnswered)
{
    Fields fields = imLogin();
    fields[12] = str("amy@mail.test");
    fields[74] = str("Amy's chat");
    fields[16] = num("int", 0x1A2B3C);
    fields[17] = num("int", 0x40000010);
    const int id = send("AddAccount", {connector(fields), boolean(true)});
    const uint8_t account = accountOfUser("amy@im.test");
    ASSERT_NE(account, 0);
    ui([&] {
        YxClientAccountImpl* made = YxAccountGetById(context.get(), account, true);
        EXPECT_EQ(utf8(made->record().getEmailValue()), "amy@mail.test") << "the address is the account's";
        EXPECT_EQ(utf8(made->record().getAccountDisplayName()), "Amy's chat");
        EXPECT_EQ(utf8(made->record().getAccountBrandId()), "acme");
        EXPECT_FALSE(YxAccountIsPasswordLocallyStored(made)) << "stored only once logged in";
        const YxTransportAddress* address = made->getEndpointAddress();
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->getNOCId(), 0x1A2B3Cu);
        EXPECT_EQ(address->getHostId(), 0x40000010u);
        const YxIntArrayMap services = context->getConfig()->getAvailableServices(account);
        std::vector<int32_t> offered;
        for (int32_t i = 0; i < services.getCount(); ++i)
            offered.push_back(services.getKeyAt(i));
        EXPECT_EQ(offered, (std::vector<int32_t>{256, 257, 258, 261, 273, 127, 281, 283}));
    });
    registered(account);
    EXPECT_TRUE(answerOf(id, 200).is_null()) << "registered, not yet logged in";
    finish(account, Yx_TASK_ACCOUNT_LOGIN, Yx_TASK_STATE_COMPLETED);
    const json answer = answerOf(id);
    EXPECT_EQ(code(answer), 0);
    EXPECT_EQ(result(answer), 0);
    EXPECT_EQ(answer["data"], shortOf(account));
    ui([&] {
        YxClientAccountImpl* made = YxAccountGetById(context.get(), account, true);
        EXPECT_TRUE(YxAccountIsPasswordLocallyStored(made));
        EXPECT_EQ(utf8(YxAccountGetPassword(made)), "s3cret-pw");
    });
}

TEST_F(ProvisionAdapter, AFailedRegistrationOrLoginRemovesTheAccountAndAnswersTheStepsError)
{
    for (const uint32_t failing : {Yx_TASK_REGISTER_WITH_CONNECTOR, Yx_TASK_ACCOUNT_LOGIN}) {
        SCOPED_TRACE(failing);
        const int id = send("AddAccount", {connector(imLogin()), boolean(true)});
        const uint8_t account = accountOfUser("amy@im.test");
        ASSERT_NE(account, 0);
        if (failing == Yx_TASK_ACCOUNT_LOGIN)
            finish(account, Yx_TASK_REGISTER_WITH_CONNECTOR, Yx_TASK_STATE_COMPLETED);
        finish(account, failing, Yx_TASK_STATE_FAILED, YxError(308, 0xC0050001, YxString(u"login refused")));
        const json answer = answerOf(id);
        EXPECT_EQ(code(answer), 308);
        EXPECT_EQ(description(answer), "login refused");
        EXPECT_EQ(statusOf(account), 5) << "being removed";
        dropAllAccounts();
    }
}

TEST_F(ProvisionAdapter, ADisplayNameThePlatformRefusesCreatesNoAccount)
{
    ui([&] {
        context->nameCheck = [](const YxString& name) {
            return utf8(name) == "Amy's chat" ? yx::kInvalidParameter : yx::kOk;
        };
    });
    Fields fields = imLogin();
    fields[74] = str("Amy's chat");
    const json refused = call("AddAccount", {connector(fields), boolean(true)});
    EXPECT_EQ(code(refused), 400);
    EXPECT_EQ(result(refused), kBadParameter) << "the platform's own result";
    EXPECT_EQ(description(refused), "account validation failed");
    EXPECT_EQ(accountCount(), 0);
}

// The user's mail servers go to the directory completed with the account's own values; only
// a brand other than "pop" has its SMTP login filled in from the account's.
TEST_F(ProvisionAdapter, MailServersAreCompletedAsTheirBrandAsks)
{
    for (const char* brand : {"imap", "pop"}) {
        SCOPED_TRACE(brand);
        Fields fields = imLogin();
        fields[10] = shortOf(2);
        fields[12] = str("amy@acme.test");
        fields[49] = str(brand);
        fields[0x101015] = mailServers();
        const int id = send("AddAccount", {connector(fields), boolean(true)});
        EXPECT_TRUE(answerOf(id, 200).is_null());
        ui([&] {
            const YxClientTask* server = context->getTaskByType(Yx_TASK_SEND_NEW_ISP_SERVER, Yx_TASK_STATE_NONE);
            ASSERT_NE(server, nullptr);
            const YxIntArrayMap settings(server->requestData);
            const bool pop = std::string(brand) == "pop";
            EXPECT_EQ(settings.getShort(0x101003, -1), pop ? 0 : 1);
            EXPECT_EQ(utf8(settings.getString(0x101004)), "amy@acme.test");
            EXPECT_EQ(utf8(settings.getString(0x10100D)), "amy@im.test");
            EXPECT_EQ(settings.get(0x10100B).getType(), YX_TYPE_BOOLEAN) << "the SSL flags as booleans";
            EXPECT_EQ(settings.get(0x10100C).getType(), YX_TYPE_BOOLEAN);
            EXPECT_EQ(settings.containsKey(0x101009), !pop) << "the SMTP user";
            EXPECT_EQ(settings.containsKey(0x101010), !pop) << "the NTLM flag";
            context->cancelTask(server->id);
        });
        ASSERT_TRUE(host.Advance(100));
        answerOf(id);
    }
}

TEST_F(ProvisionAdapter, PasswordsNeverReachTheLogNorTheObservers)
{
    const int observer = connect(context->observer, "binary");
    ASSERT_TRUE(ask(observer, "Event.GetFilter", list()).is_object());
    LogLines* lines = nullptr;
    ui([&] { lines = new LogLines(YxLogger::getRootLogger()); });
    Fields fields = imLogin();
    fields[10] = shortOf(2);
    fields[0x101015] = mailServers();
    const int id = send("AddAccount", {connector(fields), boolean(true)});
    EXPECT_TRUE(answerOf(id, 300).is_null());
    EXPECT_EQ(code(call("UpdatePassword", {shortOf(1), str("n3w-secret"), boolean(true), boolean(false)})), 302);
    // An account that goes the whole way: created, registered, logged in, its password saved.
    const int chat = send("AddAccount", {connector(imLogin("bob@im.test")), boolean(true)});
    registerAndLogIn("bob@im.test");
    EXPECT_EQ(code(answerOf(chat)), 0);
    std::string logged;
    ui([&] {
        for (const std::string& line : lines->lines)
            logged += line + "\n";
        lines->detach();
        const YxClientTask* server = context->getTaskByType(Yx_TASK_SEND_NEW_ISP_SERVER, Yx_TASK_STATE_NONE);
        ASSERT_NE(server, nullptr) << "the mail servers go to the directory first";
        const YxIntArrayMap settings(server->requestData);
        EXPECT_EQ(utf8(settings.getString(0x101007)), "s3cret-pw");
        EXPECT_EQ(utf8(settings.getString(0x101009)), "amy@im.test") << "SMTP authentication without a user";
        EXPECT_EQ(utf8(settings.getString(0x101008)), "s3cret-pw");
    });
    EXPECT_EQ(logged.find("s3cret"), std::string::npos) << logged;
    EXPECT_NE(logged.find(">> CREATE ACCOUNT: conn id: im-conn scp: 5 user: bob@im.test"), std::string::npos)
        << "the account's creation is logged, without its password";
    const std::string observed = client().packets(observer).dump();
    EXPECT_EQ(observed.find("s3cret"), std::string::npos) << observed;
    EXPECT_EQ(observed.find("n3w-secret"), std::string::npos) << observed;
    EXPECT_NE(observed.find("*****"), std::string::npos);
}

// The lookup's own HTTP step is the context's: without an HTTP stack it fails, and its failure
// is the answer.
TEST_F(ProvisionAdapter, TheIspLookupIsAnsweredWhenItsTaskEndsAndNoOneSeesItsPassword)
{
    const int observer = connect(context->observer, "binary");
    ASSERT_TRUE(ask(observer, "Event.GetFilter", list()).is_object());
    const int id = send("LookupIspConfiguration", {str("amy@acme.test"), str("amy"), str("l00kup-secret")});
    EXPECT_TRUE(answerOf(id, 200).is_null()) << "pending on the lookup";
    ASSERT_TRUE(endContextTask(Yx_TASK_LOOKUP_ISP_CONFIGURATION, YxIntArrayMap()));
    const json answer = answerOf(id);
    ASSERT_TRUE(answer.is_object()) << "one final answer";
    EXPECT_EQ(code(answer), 100);
    ASSERT_TRUE(host.Advance(100));
    const std::string observed = client().packets(observer).dump();
    EXPECT_EQ(observed.find("l00kup-secret"), std::string::npos) << observed;
    EXPECT_NE(observed.find("amy@acme.test"), std::string::npos) << "the rest of the request is seen";
}

// ---- the duplicate-account rule ----

struct Existing {
    int32_t scope;
    std::string connectorId, user, email, brand;
    int32_t serverId;
    std::string url;
};

struct DuplicateRow {
    const char* name;
    Existing old;
    Fields fresh;
    bool duplicate;
};

Fields login(int scope, const std::string& user, const std::string& brand, const Fields& more = {})
{
    Fields fields = {{10, shortOf(scope)},
                     {20, str(user)},
                     {15, str("pw")},
                     {38, str("conn-a")},
                     {49, str(brand)},
                     // A known server: scopes 0 and 1 register at once.
                     {34, num("int", 7)}};
    for (const auto& [key, value] : more)
        fields[key] = value;
    return fields;
}

TEST_F(ProvisionAdapter, TheDuplicateRuleFollowsEachScopeAndBrand)
{
    const DuplicateRow rows[] = {
        {"scope 1: any other user", {1, "conn-a", "bob", "", "acme", 7, ""}, login(1, "amy", "acme"), true},
        {"scope 0: the local part in other letters, another domain",
         {0, "conn-a", "Amy@one.test", "", "acme", 7, ""},
         login(0, "amy@two.test", "acme"),
         true},
        {"scope 0: another connector", {0, "conn-b", "amy", "", "acme", 7, ""}, login(0, "amy", "acme"), false},
        {"scope 2: both addresses, equal in other letters",
         {2, "c", "x", "Amy@Mail.test", "acme", -1, ""},
         login(2, "y", "other", {{12, str("amy@mail.test")}}),
         true},
        {"scope 2: both addresses, different, same user and brand",
         {2, "c", "amy", "a@mail.test", "acme", -1, ""},
         login(2, "amy", "acme", {{12, str("b@mail.test")}}),
         false},
        {"scope 2 msn: same local part, other domains",
         {2, "c", "amy@one.test", "", "msn", -1, ""},
         login(2, "amy@two.test", "msn"),
         false},
        {"scope 2 msn: the same full name",
         {2, "c", "AMY@one.test", "", "MSN", -1, ""},
         login(2, "amy@one.test", "msn"),
         true},
        {"scope 2 cox: other servers",
         {2, "c", "amy", "", "cox", 3, ""},
         login(2, "amy", "cox", {{0x10082E, list({intMap({{0x100822, num("int", 4)}})})}}),
         false},
        {"scope 2 cox: the same server",
         {2, "c", "amy", "", "cox", 4, ""},
         login(2, "amy", "cox", {{0x10082E, list({intMap({{0x100822, num("int", 4)}})})}}),
         true},
        {"scope 2 yahoo: alias domain A against another",
         {2, "c", "amy@main.test", "", "yahoo", -1, ""},
         login(2, "amy@alias-a.test", "yahoo"),
         false},
        {"scope 2 yahoo: two domains neither alias",
         {2, "c", "amy@one.test", "", "yahoo", -1, ""},
         login(2, "amy@two.test", "yahoo"),
         true},
        {"scope 2 imap: the address against the user name",
         {2, "c", "amy@mail.test", "", "acme", -1, ""},
         login(2, "other", "imap", {{12, str("AMY@mail.test")}}),
         true},
        {"scope 2: a user name starting with @ is compared whole",
         {2, "c", "@amy", "", "acme", -1, ""},
         login(2, "@bob", "acme"),
         false},
        {"scope 3: the same URL",
         {3, "c", "amy@a.test", "", "acme", -1, "https://owa.test/"},
         login(3, "AMY@b.test", "acme", {{24, str("HTTPS://owa.test/")}}),
         true},
        {"scope 4: never",
         {4, "conn-a", "amy", "amy@mail.test", "acme", 7, ""},
         login(4, "amy", "acme", {{12, str("amy@mail.test")}}),
         false},
        {"scope 5: same brand, local part",
         {5, "c", "amy@one.test", "", "acme", -1, ""},
         login(5, "AMY@two.test", "acme"),
         true},
        {"another scope: never compared", {5, "c", "amy", "", "acme", -1, ""}, login(3, "amy", "acme"), false},
    };
    for (const DuplicateRow& row : rows) {
        SCOPED_TRACE(row.name);
        existing(row.old.scope, row.old.connectorId, row.old.user, row.old.email, row.old.brand, row.old.serverId,
                 row.old.url);
        Fields fresh = row.fresh;
        // No server step: the mail and web-mail scopes register as soon as they can.
        if (fresh.at(10) == shortOf(3) && !fresh.count(24))
            fresh[24] = str("https://other.test/");
        const int id = send("AddAccount", {connector(fresh), boolean(true)});
        if (fresh.at(10) == shortOf(3)) {
            // The URL is validated first: its task answers with the URL.
            YxIntArrayMap validated;
            ui([&] { validated.put(24, text(fresh.at(24)["v"].get<std::string>())); });
            ASSERT_TRUE(endContextTask(Yx_TASK_VALIDATE_URL, validated));
        }
        const json answer = answerOf(id, row.duplicate ? 5000 : 300);
        if (row.duplicate) {
            EXPECT_EQ(code(answer), 400) << client().packets(conn).dump();
            EXPECT_EQ(result(answer), kAccountExists);
            EXPECT_EQ(description(answer), "account already exists");
            EXPECT_EQ(accountCount(), 1) << "nothing created";
        } else {
            EXPECT_TRUE(answer.is_null()) << answer.dump();
            EXPECT_EQ(accountCount(), 2) << "created and registering";
        }
        dropAllAccounts();
    }
}

// ---- several accounts ----

json account(const Fields& fields, bool save = true) { return list({connector(fields), boolean(save)}); }

TEST_F(ProvisionAdapter, SeveralAccountsWithoutAllOrNothingReportEachOutcome)
{
    const int id = send("AddAccountEx",
                        {boolean(false), list({account(imLogin("amy@im.test")), account(imLogin("bob@im.test"))})});
    registerAndLogIn("amy@im.test");
    EXPECT_TRUE(answerOf(id, 200).is_null()) << "one account is still under way";
    const uint8_t bob = accountOfUser("bob@im.test");
    finish(bob, Yx_TASK_REGISTER_WITH_CONNECTOR, Yx_TASK_STATE_FAILED, YxError(300, 0xC0050002, YxString(u"no")));
    const json answer = answerOf(id);
    EXPECT_EQ(code(answer), 0);
    EXPECT_EQ(result(answer), 0);
    const json entries = entriesOf(answer);
    ASSERT_EQ(entries.size(), 2u) << answer.dump();
    EXPECT_EQ(valueAt(entries[0], 0x100814), str("amy@im.test"));
    EXPECT_EQ(valueAt(entries[0], 0x10080A), shortOf(5));
    EXPECT_EQ(entryCode(entries[0]), 0);
    EXPECT_EQ(valueAt(entries[0], kEntryAccount), shortOf(accountOfUser("amy@im.test")));
    EXPECT_EQ(entryCode(entries[1]), 300);
    EXPECT_TRUE(valueAt(entries[1], kEntryAccount).is_null());
    EXPECT_EQ(statusOf(bob), 5) << "the failed registration removed its account";
    EXPECT_NE(statusOf(accountOfUser("amy@im.test")), 5);
    expectNoTemporaryKeys();
}

TEST_F(ProvisionAdapter, AllOrNothingRemovesTheAccountMadeWhenALaterOneFails)
{
    const int id =
        send("AddAccountEx", {boolean(true), list({account(imLogin("amy@im.test")), account(imLogin("bob@im.test"))})});
    registerAndLogIn("amy@im.test");
    const uint8_t amy = accountOfUser("amy@im.test");
    const uint8_t bob = accountOfUser("bob@im.test");
    registered(bob);
    finish(bob, Yx_TASK_ACCOUNT_LOGIN, Yx_TASK_STATE_TIMED_OUT);
    const json answer = answerOf(id);
    EXPECT_EQ(code(answer), 109);
    EXPECT_EQ(result(answer), kFailedResult);
    EXPECT_EQ(description(answer), "one or more accounts failed to provision");
    const json entries = entriesOf(answer);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entryCode(entries[0]), 0) << "its own outcome is kept";
    EXPECT_EQ(valueAt(entries[0], kEntryAccount), shortOf(amy));
    EXPECT_EQ(entryCode(entries[1]), 105);
    EXPECT_EQ(statusOf(amy), 5) << "the account made is removed again";
    EXPECT_EQ(statusOf(bob), 5);
    expectNoTemporaryKeys();
}

TEST_F(ProvisionAdapter, AllOrNothingCancelsTheAccountsStillUnderWayAtTheFirstFailure)
{
    const int id =
        send("AddAccountEx", {boolean(true), list({account(imLogin("amy@im.test")), account(imLogin("bob@im.test"))})});
    const uint8_t amy = accountOfUser("amy@im.test");
    const uint8_t bob = accountOfUser("bob@im.test");
    finish(amy, Yx_TASK_REGISTER_WITH_CONNECTOR, Yx_TASK_STATE_FAILED, YxError(300, 0xC0050002, YxString(u"no")));
    const json answer = answerOf(id);
    EXPECT_EQ(code(answer), 109) << "answered without waiting for the other";
    const json entries = entriesOf(answer);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entryCode(entries[0]), 300);
    EXPECT_TRUE(valueAt(entries[1], kEntryResult).is_null()) << "the cancelled one has no outcome yet";
    EXPECT_FALSE(waiting(bob, Yx_TASK_REGISTER_WITH_CONNECTOR)) << "its registration is cancelled";
    ASSERT_TRUE(host.Advance(200));
    EXPECT_EQ(statusOf(bob), 5) << "the cancelled registration removes its account";
    expectNoTemporaryKeys();
}

TEST_F(ProvisionAdapter, AccountsRefusedAtOnceAreAnsweredAtOnce)
{
    Fields noPassword = imLogin("bob@im.test");
    noPassword[15] = str("");
    for (const bool allOrNothing : {true, false}) {
        SCOPED_TRACE(allOrNothing);
        const json answer =
            call("AddAccountEx", {boolean(allOrNothing), list({account(noPassword), list({str("not a connector")})})});
        EXPECT_EQ(code(answer), allOrNothing ? 109 : 0);
        if (allOrNothing)
            EXPECT_EQ(description(answer).rfind("one or more accounts failed to provision [Err = ", 0), 0u);
        const json entries = entriesOf(answer);
        ASSERT_EQ(entries.size(), 2u);
        for (const json& entry : entries)
            EXPECT_EQ(entryCode(entry), 101) << entry.dump();
        EXPECT_EQ(accountCount(), 0);
    }
    expectNoTemporaryKeys();
}

TEST_F(ProvisionAdapter, AMasterWaitsABoundedTimeAndAnswersWhatEachAccountReached)
{
    // Bob's registration never ends: it waits for its link for ever.
    ui([&] { context->maxTaskDelays = INT32_MAX; });
    for (const bool allOrNothing : {false, true}) {
        SCOPED_TRACE(allOrNothing);
        const int id = send("AddAccountEx", {boolean(allOrNothing),
                                             list({account(imLogin("amy@im.test")), account(imLogin("bob@im.test"))})});
        const uint8_t amy = accountOfUser("amy@im.test");
        const uint8_t bob = accountOfUser("bob@im.test");
        registerAndLogIn("amy@im.test");
        EXPECT_TRUE(answerOf(id, 100).is_null()) << "waits for Bob";
        ASSERT_TRUE(host.Advance(YxDeviceIPCProvisionAdapter::kMasterTaskPatienceMillis));
        const json answer = answerOf(id);
        EXPECT_EQ(code(answer), allOrNothing ? 109 : 0);
        const json entries = entriesOf(answer);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entryCode(entries[0]), 0);
        EXPECT_EQ(entryCode(entries[1]), 105);
        EXPECT_EQ(valueAt(entries[1], kEntryResult)["v"].value("result", 0LL) & 0xFFFFFFFF, 0xC001000E);
        EXPECT_FALSE(waiting(bob, Yx_TASK_REGISTER_WITH_CONNECTOR)) << "the late one is cancelled";
        EXPECT_EQ(statusOf(amy) == 5, allOrNothing) << "all or nothing takes the account made back";
        dropAllAccounts();
    }
    expectNoTemporaryKeys();
}

// ---- services ----

TEST_F(ProvisionAdapter, ActivationSeedsEachServicesSettingsAndKeepsWhatIsSet)
{
    const uint8_t id = addAccount(false, 2);
    offer(id, {256, 258, 283});
    ui([&] {
        auto* mail = accountOf(id)->getSettingsMediator()->getSettingsMediator(256);
        for (const auto& [key, value] : std::vector<std::pair<uint32_t, int32_t>>{{1, 11}, {2, 22}, {4, 44}})
            mail->setLocalValue(0, key, YxInteger(value), true);
        mail->setLocalValue(0, 8, YxObjectList(), false);
    });
    EXPECT_EQ(code(call("ActivateService", {shortOf(id), shortOf(256)})), 0);
    EXPECT_EQ(code(call("ActivateService", {shortOf(id), shortOf(258)})), 0);
    EXPECT_EQ(code(call("ActivateService", {shortOf(id), shortOf(283)})), 0) << "no defaults: straight on";
    ui([&] {
        auto* mediator = accountOf(id)->getSettingsMediator();
        auto* mail = mediator->getSettingsMediator(256);
        const auto latest = [](YxSettingsMediator* m, uint32_t key) {
            return m->getLatestValue(0, key, nullptr, nullptr);
        };
        const auto flag = [&](YxSettingsMediator* m, uint32_t key) {
            const YxObject value = latest(m, key);
            return value.getType() == YX_TYPE_BOOLEAN ? json(YxBoolean(value).getValue()) : json("not a boolean");
        };
        const auto number = [&](YxSettingsMediator* m, uint32_t key) {
            const YxObject value = latest(m, key);
            return value.getType() == YX_TYPE_INTEGER ? YxInteger(value).getValue() : -1;
        };
        EXPECT_EQ(number(mail, 1), 11);
        EXPECT_EQ(number(mail, 2), 22);
        EXPECT_EQ(number(mail, 4), 44);
        EXPECT_EQ(latest(mail, 8).getType(), YX_TYPE_LIST) << "rewritten from the platform's types";
        EXPECT_TRUE(YxMailClientExtraFeatureSupported(accountOf(id), YxString(u"id-fields")));
        auto* contacts = mediator->getSettingsMediator(258);
        EXPECT_EQ(flag(contacts, 2), json(false));
        EXPECT_EQ(number(contacts, 1), 20);
        EXPECT_EQ(latest(contacts, 10).getType(), YX_TYPE_LIST);
        EXPECT_EQ(YxObjectList(latest(contacts, 10)).getSize(), 0u);
        EXPECT_EQ(flag(contacts, 8), json(false));
        EXPECT_EQ(latest(contacts, 6).getType(), YX_TYPE_LIST);
        EXPECT_EQ(latest(contacts, 3).getType(), YX_TYPE_INT_ARRAY_MAP) << "the platform's capabilities";
        EXPECT_EQ(flag(contacts, 4), json(true));
        for (const uint16_t service : {256, 258, 283})
            EXPECT_TRUE(YxServiceIsInPossibleEnabledState(accountOf(id), service)) << service;
    });
}

TEST_F(ProvisionAdapter, ActivationRefusesWhatItCannotSwitchOn)
{
    const uint8_t id = addAccount(false, 2);
    const uint8_t other = addAccount(false, 2);
    offer(id, {256, 258});
    offer(other, {256, 258});
    ui([&] {
        accountOf(id)->record().setAccountBrandId(YxString(u"msn"));
        accountOf(id)->record().setInMemoryPassword(YxString(u"pw"));
        context->exclusive.insert(256);
    });
    const json unknown = call("ActivateService", {shortOf(99), shortOf(256)});
    EXPECT_EQ(code(unknown), 302);
    EXPECT_EQ(description(unknown), "no such account");
    const json unavailable = call("ActivateService", {shortOf(id), shortOf(281)});
    EXPECT_EQ(code(unavailable), 322);
    EXPECT_EQ(description(unavailable), "no such service");
    const json inMemory = call("ActivateService", {shortOf(id), shortOf(258)});
    EXPECT_EQ(result(inMemory), kPasswordRequired);
    EXPECT_EQ(description(inMemory).rfind(kMustBeStored + " [Err = ", 0), 0u);
    EXPECT_EQ(code(call("UpdatePassword", {shortOf(id), str("pw"), boolean(true), boolean(false)})), 0);
    EXPECT_EQ(code(call("ActivateService", {shortOf(id), shortOf(258)})), 0) << "stored now";
    EXPECT_EQ(code(call("ActivateService", {shortOf(other), shortOf(258)})), 0) << "not exclusive: both";
    EXPECT_EQ(code(call("ActivateService", {shortOf(id), shortOf(256)})), 0);
    const json exclusive = call("ActivateService", {shortOf(other), shortOf(256)});
    EXPECT_EQ(code(exclusive), 205);
    EXPECT_EQ(result(exclusive), 0xC0010017);
    EXPECT_EQ(description(exclusive), "service is exclusive");
}

TEST_F(ProvisionAdapter, ServicesAreListedPausedAndSwitchedOff)
{
    const uint8_t id = addAccount(true, 2);
    offer(id, {256, 258});
    const json listed = call("GetServices", {shortOf(id + 256)});
    ASSERT_EQ(code(listed), 0) << "only the low byte counts";
    const json mail = valueAt(listed["data"], 256);
    EXPECT_EQ(valueAt(mail, 0x10283C), boolean(true));
    EXPECT_EQ(valueAt(mail, 0x10283D), str("Mail"));
    EXPECT_EQ(valueAt(valueAt(listed["data"], 258), 0x10283C), boolean(false));
    const json none = call("GetServices", {shortOf(77)});
    EXPECT_EQ(code(none), 302);
    EXPECT_EQ(description(none), "no such account");

    const json notActive = call("PauseService", {shortOf(id), shortOf(258)});
    EXPECT_EQ(code(notActive), 101);
    EXPECT_EQ(description(notActive), "there is no active service for the specified content id");
    EXPECT_EQ(code(call("PauseService", {shortOf(id), shortOf(256)})), 0);
    // The ping account (scope 6, always 252) never pauses, whatever it runs.
    const uint8_t ping = addAccount(true, YxClientConfig::kSystemScope);
    ASSERT_EQ(ping, YxClientConfig::kSystemAccount);
    const json pinged = call("PauseService", {shortOf(ping), shortOf(256)});
    EXPECT_EQ(code(pinged), 101);
    EXPECT_EQ(result(pinged), kFailedResult);
    EXPECT_EQ(description(pinged), "ping service doesn't support pause");
    EXPECT_EQ(code(call("DeactivateService", {shortOf(id), shortOf(258), null()})), 101);
    EXPECT_EQ(code(call("DeactivateService", {shortOf(77), shortOf(256), null()})), 302);
    EXPECT_EQ(code(call("DeactivateService", {shortOf(id), shortOf(256), boolean(false)})), 0);
}

TEST_F(ProvisionAdapter, RemovalTakesOnlyAccountIdsOneTo126)
{
    const struct {
        int id;
        int byte;
    } invalid[] = {{0, 0}, {127, 127}, {255, 255}, {256, 0}, {-1, 255}};
    for (const auto& row : invalid) {
        SCOPED_TRACE(row.id);
        const json answer = call("RemoveAccount", {shortOf(row.id)});
        EXPECT_EQ(code(answer), 101);
        EXPECT_EQ(result(answer), kBadParameter);
        EXPECT_EQ(description(answer).rfind("invalid account id " + std::to_string(row.byte) + " [Err = ", 0), 0u)
            << description(answer);
    }
    EXPECT_EQ(code(call("RemoveAccount", {shortOf(42)})), 302);
    const uint8_t id = addAccount(false, 2);
    ui([&] { accountOf(id)->record().setAccountStatus(5, 0); });
    const json again = call("RemoveAccount", {shortOf(id)});
    EXPECT_EQ(code(again), 0) << "already being removed: at once";
    EXPECT_EQ(result(again), 0);
}

TEST_F(ProvisionAdapter, APasswordIsStoredAndTheAccountRegisteredAgainUnlessTheClientSaysNot)
{
    const uint8_t id = addAccount(false, 5);
    const json stored = call("UpdatePassword", {shortOf(id), str("first"), boolean(true), boolean(false)});
    EXPECT_EQ(code(stored), 0);
    EXPECT_FALSE(waiting(id, Yx_TASK_REGISTER_WITH_CONNECTOR));
    ui([&] { EXPECT_EQ(utf8(YxAccountGetPassword(accountOf(id))), "first"); });
    const int again = send("UpdatePassword", {shortOf(id), str("second"), boolean(false), null()});
    EXPECT_TRUE(answerOf(again, 200).is_null());
    finish(id, Yx_TASK_REGISTER_WITH_CONNECTOR, Yx_TASK_STATE_COMPLETED);
    finish(id, Yx_TASK_ACCOUNT_LOGIN, Yx_TASK_STATE_COMPLETED);
    const json answer = answerOf(again);
    EXPECT_EQ(code(answer), 0);
    EXPECT_EQ(answer["data"], shortOf(id));
    ui([&] { EXPECT_FALSE(YxAccountIsPasswordLocallyStored(accountOf(id))) << "not saved when asked not to"; });
    EXPECT_EQ(code(call("UpdatePassword", {shortOf(99), str("x"), null(), null()})), 302);
}

// ---- connectors ----

TEST_F(ProvisionAdapter, TheConnectorListReachesTheClientInWireKeysAndStaysSmallInTheEngine)
{
    const json stop = call("GetAvailableConnectors", {list({num("int", 6019)}), null()});
    EXPECT_EQ(code(stop), 6019);
    EXPECT_EQ(description(stop), "There are no Druvan instances available for this user/device");

    const int id = send("GetAvailableConnectors", {list({shortOf(2)}), boolean(true)});
    YxObject response;
    ui([&] {
        YxIntArrayMap server;
        server.putInt(34, 7);
        YxObjectList servers;
        servers.add(server);
        YxIntArrayMap one;
        one.putShort(10, 2);
        one.put(38, YxString(u"conn-a"));
        one.put(46, servers);
        YxObjectList connectors;
        connectors.add(one);
        YxIntArrayMap answer;
        answer.put(36, connectors);
        response = answer;
    });
    ASSERT_TRUE(endContextTask(Yx_TASK_GET_CONNECTORS, response))
        << "no account, no directory lookup, no validation: the list at once";
    const json answer = answerOf(id);
    EXPECT_EQ(code(answer), 0);
    const json connectors = valueAt(answer["data"], 0x100824)["v"];
    ASSERT_EQ(connectors.size(), 1u) << answer.dump();
    EXPECT_EQ(valueAt(connectors[0], 0x10080A), shortOf(2));
    EXPECT_EQ(valueAt(connectors[0], 0x100826), str("conn-a"));
    EXPECT_EQ(valueAt(valueAt(connectors[0], 0x10082E)["v"][0], 0x100822), num("int", 7));
    ui([&] {
        const YxIntArrayMap kept(response);
        EXPECT_TRUE(kept.containsKey(36));
        const YxIntArrayMap first(kept.getList(36).getAt(0));
        EXPECT_TRUE(first.containsKey(38));
        EXPECT_TRUE(YxIntArrayMap(first.getList(46).getAt(0)).containsKey(34));
    });
}

// Without accounts the connector list waits for a phone-number validation when the device has
// a method for one, or for the global directory when setting 25 asks for it.
TEST_F(ProvisionAdapter, TheConnectorListWaitsForTheDirectoryOrThePhoneNumberWhenTheyApply)
{
    ui([&] { context->validationMethod = Yx_MSISDN_VALIDATION_HTTP; });
    const json unstarted = call("GetAvailableConnectors", {list({shortOf(2)}), null()});
    EXPECT_EQ(code(unstarted), 100) << "the validation the context was asked for never became a task";
    EXPECT_EQ(result(unstarted), kFailedResult);
    EXPECT_EQ(description(unstarted), "failed to start task");

    // The engine's own validation runs; without an HTTP stack it fails with its code 2099.
    for (const bool blocksUsage : {false, true}) {
        SCOPED_TRACE(blocksUsage);
        ui([&] {
            context->realMsisdnSteps = true;
            context->setMSISDNValidationParameters(blocksUsage, false, Yx_MSISDN_VALIDATION_HTTP, 0, 0, YxString(),
                                                   YxString(), YxString());
        });
        const int id = send("GetAvailableConnectors", {list({shortOf(2)}), null()});
        EXPECT_TRUE(answerOf(id, 200).is_null()) << "waits for the validation";
        ASSERT_TRUE(endContextTask(Yx_TASK_SEND_MSISDN_VALIDATION, YxIntArrayMap()));
        if (blocksUsage) {
            EXPECT_EQ(code(answerOf(id)), 2099) << "a failed validation that blocks usage is the answer";
            continue;
        }
        ASSERT_TRUE(endContextTask(Yx_TASK_GET_CONNECTORS, YxIntArrayMap())) << "the list after the validation";
        EXPECT_EQ(code(answerOf(id)), 0);
    }

    ui([&] {
        context->validationMethod = Yx_MSISDN_VALIDATION_NONE;
        EXPECT_EQ(YxSettingsSetValue(context.get(), 0, 0, 25, YxBoolean(true), true), yx::kOk);
    });
    const int id = send("GetAvailableConnectors", {list({shortOf(2)}), boolean(true)});
    EXPECT_TRUE(answerOf(id, 200).is_null());
    ui([&] {
        EXPECT_NE(context->getTaskByType(Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP, Yx_TASK_STATE_NONE), nullptr);
        EXPECT_EQ(context->getTaskByType(Yx_TASK_GET_CONNECTORS, Yx_TASK_STATE_NONE), nullptr) << "not before it";
    });
    // A lookup that fails, or ends without the directory's reply, is the answer; no list
    // is asked for. (A reply is an HTTP exchange, which this context has no stack for.)
    ASSERT_TRUE(endContextTask(Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP, YxIntArrayMap()));
    const json unanswered = answerOf(id);
    ASSERT_TRUE(unanswered.is_object());
    EXPECT_EQ(code(unanswered), 100);
    EXPECT_EQ(description(unanswered), "gsd lookup resulted in null response");
    ui([&] { EXPECT_EQ(context->getTaskByType(Yx_TASK_GET_CONNECTORS, Yx_TASK_STATE_NONE), nullptr); });
    for (const uint8_t state : {Yx_TASK_STATE_FAILED, Yx_TASK_STATE_CANCELLED}) {
        SCOPED_TRACE(int{state});
        const int failing = send("GetAvailableConnectors", {list({shortOf(2)}), null()});
        ASSERT_TRUE(endContextTask(Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP, YxIntArrayMap(), state,
                                   YxError(100, static_cast<YxResult>(kFailedResult), YxString(u"unreachable"))));
        const json failed = answerOf(failing);
        ASSERT_TRUE(failed.is_object());
        EXPECT_EQ(code(failed), 100);
        EXPECT_EQ(description(failed), "unreachable");
        ui([&] { EXPECT_EQ(context->getTaskByType(Yx_TASK_GET_CONNECTORS, Yx_TASK_STATE_NONE), nullptr); });
    }
}

}  // namespace
}  // namespace yx::test
