// The account end to end against the test relay: created in the configuration, registered
// with the relay's connector (task 301), logged in (302), its stored password judged in
// Python under the key the connector agreed, after a restart and a renewal; the relogins the
// relay asks for, STATUS pings and the connector's account status; the password never in a
// log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "kwd/host/write_faults.h"
#include "log_lines.h"
#include "account_road.h"
#include "provisioning_fixture.h"
#include "python_judge.h"
#include "sync_platform_fixture.h"
#include "yx/base/error_string.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/transport/endpoint_info.h"

namespace yx::test {
namespace {

// The road: keys 4, 20, 5, 6, 7 from the creation; 301 agrees a key with the connector
// (status 2); 302 logs in (status 3, the relay's instance 1); the stored password decrypts
// in Python under the agreed key, after a restart and, after a renewal, under the new key.
TEST_F(AccountRoad, RegistrationAndLoginLeaveAPasswordThatDecryptsUnderTheAgreedKey)
{
    ui([&] {
        const YxArrayMap created = context->getConfig()->getAccount(id);
        for (const int key : {4, 20, 5, 6, 7})
            EXPECT_FALSE(created.get(YxInteger(key)).isNull()) << key;
    });
    EXPECT_EQ(status(), Yx_ACCOUNT_NEW);
    const std::string agreed = registerWithConnector();
    EXPECT_EQ(status(), Yx_ACCOUNT_REGISTERED);
    EXPECT_EQ(endpointKey(), agreed);
    storePassword();
    relayAccount("answer");
    logIn();
    EXPECT_EQ(status(), Yx_ACCOUNT_ACTIVE);
    EXPECT_EQ(connectorInstance(), 1) << "the relay's first account";
    auto fields = judged();
    EXPECT_EQ(fields["key"], agreed);
    EXPECT_EQ(fields["password"], hexOfText(kPassword));
    EXPECT_EQ(fields["status"], "3");

    restartAccount();
    EXPECT_EQ(status(), Yx_ACCOUNT_ACTIVE);
    EXPECT_EQ(connectorInstance(), 1);
    EXPECT_EQ(endpointKey(), agreed) << "the connector's key read back after the restart";
    std::string restored;
    ui([&] {
        const YxString p = account().record().getStoredPassword();
        YxResult r = yx::kOk;
        restored = p.isNull() ? "" : std::string(p.getNonUnicodeChars(YxStringEncoding::UTF8, &r).data());
    });
    EXPECT_EQ(restored, kPassword);

    // The connector renews the key: the password follows it.
    const std::size_t since = relay.eventCount();
    ASSERT_TRUE(relay.require({{"op", "renew"}, {"to", engine}, {"from", relayAddress(kRelayNoc, kConnectorHost, 0)}})
                    .has_value());
    const auto renewed = awaitRelay({{"kind", "renewed"}}, since);
    ASSERT_TRUE(renewed.has_value()) << relay.events(since).dump();
    settle();
    fields = judged();
    EXPECT_EQ(connectorInstance(), 1) << "a renewal keeps the login's instance";
    EXPECT_NE(fields["key"], agreed);
    EXPECT_EQ(fields["key"], endpointKey());
    EXPECT_EQ(fields["password"], hexOfText(kPassword));
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// Two accounts of one connector register at the same time: each answer is matched to its own
// account's exchange, and each agrees its own key, the one the relay's connector holds for it.
TEST_F(AccountRoad, TwoAccountsOfOneConnectorRegisteringAtOnceEachAgreeTheirOwnKey)
{
    YxClientAccountImpl* first = real;
    openAccount();
    YxClientAccountImpl* second = real;
    ASSERT_TRUE(relay.require({{"op", "connector"}, {"mode", "answer"}}).has_value());
    const std::size_t since = relay.eventCount();
    ui([&] {
        for (YxClientAccountImpl* account : {first, second})
            EXPECT_NE(account->registerAccount(YxString(kPassword, -1, YxStringEncoding::UTF8)),
                      YxClientTaskProcessor::kNoTask);
    });
    std::map<int, std::string> relayKeys;  // by the device's instance, the account's id
    waitUntil([&] {
        for (const nlohmann::json& e : relay.events(since))
            if (e.value("kind", "") == "connector-registered" && e.value("by", "") == "device")
                relayKeys[e["instance"].get<int>()] = e["key"].get<std::string>();
        return relayKeys.size() == 2;
    });
    ASSERT_EQ(relayKeys.size(), 2u) << relay.events(since).dump();
    for (YxClientAccountImpl* account : {first, second}) {
        real = account;
        waitUntil([&] { return !live(Yx_TASK_REGISTER_WITH_CONNECTOR); });
        uint8_t accountId = 0;
        ui([&] { accountId = account->getAccountId(); });
        SCOPED_TRACE(accountId);
        EXPECT_EQ(status(), Yx_ACCOUNT_REGISTERED);
        EXPECT_EQ(endpointKey(), relayKeys[accountId]);
    }
    EXPECT_NE(relayKeys.begin()->second, relayKeys.rbegin()->second);
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// An active account, registered and logged in once.
class AccountRelogin : public AccountRoad {
protected:
    void SetUp() override
    {
        AccountRoad::SetUp();
        ASSERT_FALSE(registerWithConnector().empty());
        storePassword();
        becomeActive();
    }
    void becomeActive()
    {
        relayAccount("answer");
        logIn();
        ASSERT_EQ(status(), Yx_ACCOUNT_ACTIVE);
        ASSERT_EQ(connectorInstance(), 1);
    }
    int32_t statusReason()
    {
        int32_t reason = -1;
        ui([&] { reason = account().record().getStatusReason(); });
        return reason;
    }
    bool allowsSelfSigned()
    {
        bool allowed = false;
        ui([&] { allowed = account().record().getAllowSelfSignedCertificate(); });
        return allowed;
    }
    // The relay's authentication service pushes a relogin-required notification.
    void reloginNotification(bool silent, int error)
    {
        nlohmann::json request{{"op", "notify"}, {"kind", "relogin"}, {"silent", silent}, {"to", engine}};
        if (error)
            request["error"] = error;
        ASSERT_TRUE(relay.require(request).has_value());
        settle();
        settle();
    }
    // Whether a login reached the relay since then.
    bool loginSent(std::size_t since) { return relay.wait({{"kind", "login"}}, 200, since).has_value(); }
};

// What each relogin the relay asks for leaves: 25 needs the user (the instance starts afresh
// at 0), 71 logs in again silently, 510 withdraws self-signed certificates.
TEST_F(AccountRelogin, EachReloginRequestLeavesTheAccountItsWay)
{
    const struct {
        const char* name;
        int nack;  // else a notification
        bool silent;
        int error;
        uint8_t status;
        bool logsIn;
    } rows[] = {
        {"NACK 25", 25, false, 0, Yx_ACCOUNT_LOGIN_REQUIRED, false},
        {"NACK 71", 71, true, 0, Yx_ACCOUNT_ACTIVE, true},
        {"notification, silent", 0, true, 0, Yx_ACCOUNT_ACTIVE, true},
        {"notification, not silent", 0, false, 0, Yx_ACCOUNT_LOGIN_REQUIRED, false},
        {"notification, silent, error 510", 0, true, 510, Yx_ACCOUNT_LOGIN_REQUIRED, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] { account().setAllowSelfSignedCertificate(true); });
        relayAccount("answer");
        const std::size_t since = relay.eventCount();
        if (row.nack)
            nackFromConnector(static_cast<uint8_t>(row.nack));
        else
            reloginNotification(row.silent, row.error);
        if (row.logsIn) {
            ASSERT_TRUE(awaitRelay({{"dir", "out"}, {"kind", "data"}, {"content", 4}, {"command", 2}}, since));
        }
        waitUntil([&] { return !live(Yx_TASK_ACCOUNT_LOGIN); });
        EXPECT_EQ(loginSent(since), row.logsIn);
        EXPECT_EQ(status(), row.status);
        EXPECT_EQ(connectorInstance(), row.logsIn ? 1 : 0) << "a relogin starts from instance 0";
        EXPECT_EQ(allowsSelfSigned(), row.error != 510);
        if (!row.logsIn) {
            EXPECT_EQ(statusReason(), row.error);
        }
        if (status() != Yx_ACCOUNT_ACTIVE)
            becomeActive();
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// A failed login costs the account its status only when the credentials no longer hold and
// the login was the engine's own or the account was active; then the contact searches
// waiting end with the error, and a login that succeeds sends them again.
TEST_F(AccountRelogin, OnlyACredentialErrorOfASilentOrActiveLoginRequiresTheUser)
{
    ui([&] { ASSERT_EQ(account().setServiceState(0x105, 1), yx::kOk); });
    settle();
    LogLines& log = *new LogLines("sdapi");
    const std::string searches = "Contact searches of account " + std::to_string(id);
    const auto searchLines = [&] {
        std::vector<std::string> seen;
        ui([&] {
            for (const std::string& line : log.lines)
                if (line.rfind(searches, 0) == 0)
                    seen.push_back(line);
            log.lines.clear();
        });
        return seen;
    };
    const struct {
        int error;
        bool silent;
        uint8_t before;
        uint8_t after;
    } rows[] = {
        {300, true, Yx_ACCOUNT_ACTIVE, Yx_ACCOUNT_LOGIN_REQUIRED},
        {301, true, Yx_ACCOUNT_ACTIVE, Yx_ACCOUNT_LOGIN_REQUIRED},
        {305, false, Yx_ACCOUNT_ACTIVE, Yx_ACCOUNT_LOGIN_REQUIRED},
        {311, true, Yx_ACCOUNT_REGISTERED, Yx_ACCOUNT_LOGIN_REQUIRED},
        {300, false, Yx_ACCOUNT_REGISTERED, Yx_ACCOUNT_REGISTERED},
        {302, true, Yx_ACCOUNT_ACTIVE, Yx_ACCOUNT_ACTIVE},
        {104, false, Yx_ACCOUNT_ACTIVE, Yx_ACCOUNT_ACTIVE},
        {0, true, Yx_ACCOUNT_ACTIVE, Yx_ACCOUNT_ACTIVE},
        {65535, true, Yx_ACCOUNT_ACTIVE, Yx_ACCOUNT_ACTIVE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("error " + std::to_string(row.error) + (row.silent ? ", silent" : ""));
        ui([&] { account().setAccountStatus(row.before, 0); });
        relayAccount("error", row.error);
        searchLines();
        logIn(row.silent);
        EXPECT_EQ(status(), row.after);
        if (row.after != row.before) {
            EXPECT_EQ(statusReason(), row.error);
            EXPECT_EQ(searchLines(),
                      (std::vector<std::string>{searches + " cancelled: error " + std::to_string(row.error) + ", " +
                                                getYxErrorString(YxClientAccountImpl::kPasswordRequired).c_str()}));
        } else {
            EXPECT_EQ(searchLines(), std::vector<std::string>());
        }
    }
    // A login that succeeds sends the client's supported properties (setting 12) too,
    // unless the user had to log in again.
    const auto propertiesSent = [&](uint8_t before, bool sent) {
        SCOPED_TRACE("status before the login " + std::to_string(before));
        YxIntArrayMap properties;
        properties.putBoolean(8, before == Yx_ACCOUNT_ACTIVE);
        ui([&] {
            YxClientConfig* config = context->getConfig();
            config->setValue(Yx_CFG_SUPPORTED_PROPERTIES, properties);
            ASSERT_EQ(config->commit(), yx::kOk);
            account().setAccountStatus(before, 0);
        });
        relayAccount("answer");
        logIn();
        ui([&] {
            const YxObject latest =
                account().getSettingsMediator()->getGlobalSettingsMediator()->getLatestValue(0, 12, nullptr, nullptr);
            EXPECT_EQ(latest.equals(properties), sent);
        });
    };
    propertiesSent(Yx_ACCOUNT_ACTIVE, true);
    EXPECT_EQ(searchLines(), (std::vector<std::string>{searches + " sent again"}));
    propertiesSent(Yx_ACCOUNT_LOGIN_REQUIRED, false);
    EXPECT_EQ(searchLines(), (std::vector<std::string>{searches + " sent again"})) << "whatever the status before";
    ui([&] { log.detach(); });
}

// Removed while connected: the logout reaches the relay, the record and the account's
// sealing key go.
TEST_F(AccountRelogin, ARemovedAccountLogsOutThroughTheRelayAndLeavesNothingBehind)
{
    const std::size_t since = relay.eventCount();
    ui([&] { EXPECT_NE(context->removeAccount(real), YxClientTaskProcessor::kNoTask); });
    const auto logout = awaitRelay({{"dir", "in"}, {"kind", "data"}, {"content", 4}, {"command", 3}}, since);
    ASSERT_TRUE(logout.has_value()) << relay.events(since).dump();
    EXPECT_EQ((*logout)["to"]["host"], kConnectorHost);
    real = nullptr;
    bool listed = true, recorded = true;
    ui([&] {
        listed = context->getAccountById(id, true) != nullptr;
        recorded = context->getConfig()->hasAccount(id);
    });
    EXPECT_FALSE(listed);
    EXPECT_FALSE(recorded);
    ui([&] {
        YxResult r = yx::kOk;
        const YxNarrowString name =
            YxClientAccountRecord::sealingSecretName(id).getNonUnicodeChars(YxStringEncoding::ISO88591, &r);
        EXPECT_EQ(ctx().protectedStorage.getSecret(name.data()).getSize(), 0u) << "no sealing key left";
    });
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// A login whose writes fail at any step: the status in memory is the one the file holds
// (Python reads it), and the run without a failure ends active.
TEST_F(AccountRelogin, ALoginWithAFailedWriteAtAnyStepKeepsTheStatusTheFileHolds)
{
    relayAccount("answer");
    long steps = 1;
    for (long step = 1; step <= steps; ++step) {
        SCOPED_TRACE("write " + std::to_string(step) + " fails");
        ASSERT_LT(step, 60);
        ui([&] { account().setAccountStatus(Yx_ACCOUNT_REGISTERED, 0); });
        ui([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
        });
        logIn();
        ui([&] {
            steps = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::Reset();
        });
        EXPECT_EQ(judged().at("status"), std::to_string(status())) << "memory as the file";
    }
    ui([&] { Kwd::Host::WriteFaults::Reset(); });
    ui([&] { account().setAccountStatus(Yx_ACCOUNT_REGISTERED, 0); });
    logIn();
    EXPECT_EQ(status(), Yx_ACCOUNT_ACTIVE);
    EXPECT_EQ(judged().at("status"), "3");
}

// The engine's own login never doubles one that waits; one from the user replaces it.
TEST_F(AccountRelogin, ASilentLoginWhileOneWaitsStartsNothing)
{
    relayAccount("hold");
    uint32_t first = 0, second = 0, third = 0;
    ui([&] {
        first = account().loginAccount(true);
        second = account().loginAccount(true);
    });
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, YxClientTaskProcessor::kNoTask);
    EXPECT_EQ(second, 0u);
    ui([&] { third = account().loginAccount(false); });
    EXPECT_NE(third, 0u);
    EXPECT_NE(third, first);
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

constexpr int kStatusPausedFlag = 0x20;
constexpr int kStatusDataAvailableFlag = 0x10;

class AccountConnectivity : public AccountRelogin {
protected:
    // The STATUS the account's ping sends to its connector, as the relay received it.
    std::optional<nlohmann::json> ping(bool forced, std::size_t since)
    {
        uint32_t task = 0;
        ui([&] { task = account().pingEndpoint(forced); });
        EXPECT_NE(task, 0u);
        return awaitRelay({{"dir", "in"}, {"kind", "status"}}, since);
    }
    int notifications(int kind)
    {
        int n = 0;
        ui([&] {
            n = static_cast<int>(
                std::count(observer.events.begin(), observer.events.end(), call("notification", kind)));
        });
        return n;
    }
    bool storedFlag(YxCfgAccountKey key)
    {
        bool value = false;
        ui([&] {
            const YxObject stored = context->getConfig()->getValue(id, key);
            value = stored.getType() == YX_TYPE_BOOLEAN && YxBoolean(stored).getValue();
        });
        return value;
    }
    YxOnlineState onlineState()
    {
        YxOnlineState s = Yx_ONLINE_STATE_UNKNOWN;
        ui([&] { s = account().getOnlineState(); });
        return s;
    }
};

// A ping is a STATUS the connector's answer completes; it tells the connector of a pause
// (key 52, kept across a restart) and of the account being outside its push window.
TEST_F(AccountConnectivity, APingCarriesThePauseAndTheConnectorsAnswerCompletesIt)
{
    std::size_t since = relay.eventCount();
    auto status = ping(false, since);
    ASSERT_TRUE(status.has_value()) << relay.events(since).dump();
    const bool inWindow = onlineState() == Yx_ONLINE_STATE_IN_PUSH_WINDOW;
    EXPECT_EQ(((*status)["flags"].get<int>() & kStatusPausedFlag) != 0, !inWindow);
    ASSERT_TRUE(awaitRelay({{"dir", "out"}, {"kind", "status"}}, since));
    waitUntil([&] { return !live(Yx_TASK_PING_CONNECTOR); });
    EXPECT_FALSE(live(Yx_TASK_PING_CONNECTOR)) << "the answer completed the ping";

    // Paused: stored, and the STATUS the pause sends says so.
    since = relay.eventCount();
    ui([&] { EXPECT_EQ(account().pause(), yx::kOk); });
    EXPECT_TRUE(storedFlag(Yx_CFG_ACCOUNT_PAUSED));
    status = awaitRelay({{"dir", "in"}, {"kind", "status"}}, since);
    ASSERT_TRUE(status.has_value());
    EXPECT_NE((*status)["flags"].get<int>() & kStatusPausedFlag, 0);
    waitUntil([&] { return !live(Yx_TASK_PING_CONNECTOR); });
    restartAccount();
    EXPECT_EQ(onlineState(), Yx_ONLINE_STATE_PAUSED) << "key 52 brings the pause back";
    ui([&] { EXPECT_EQ(account().resume(), yx::kOk); });
    EXPECT_FALSE(storedFlag(Yx_CFG_ACCOUNT_PAUSED));
    EXPECT_NE(onlineState(), Yx_ONLINE_STATE_PAUSED);
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// A STATUS nobody answers: the ping times out, the observers hear of it, and the account
// pings again while connected.
TEST_F(AccountConnectivity, AnUnansweredPingIsReportedAndRepeated)
{
    ASSERT_TRUE(relay.require({{"op", "drop"}, {"dir", "in"}, {"count", 1}}).has_value());
    const std::size_t since = relay.eventCount();
    const int before = notifications(Yx_NOTIFY_ACCOUNT_STATUS_CHANGED);
    ui([&] { EXPECT_NE(account().pingEndpoint(false), 0u); });
    settle();
    for (int i = 0; i < 30 && notifications(Yx_NOTIFY_ACCOUNT_STATUS_CHANGED) == before; ++i)
        advance(10000);
    EXPECT_EQ(notifications(Yx_NOTIFY_ACCOUNT_STATUS_CHANGED), before + 1);
    waitUntil([&] { return !live(Yx_TASK_PING_CONNECTOR); });
    // The timed-out ping, then the new one, which the connector answers.
    std::vector<std::string> pings;
    ui([&] {
        for (const std::string& e : observer.events)
            if (e.rfind("completion(303,", 0) == 0)
                pings.push_back(e);
    });
    EXPECT_EQ(pings, (std::vector<std::string>{call("completion", 303, 7), call("completion", 303, 5)}));
    int statuses = 0;
    for (const auto& e : relay.events(since))
        statuses += e.value("dir", "") == "in" && e.value("kind", "") == "status";
    EXPECT_EQ(statuses, 2) << "the dropped STATUS and the second one";
}

// The connector's account status: task 307, notification 3 when data waits, and the
// pending profile update sent; one that fails stays pending in key 13.
TEST_F(AccountConnectivity, AnAccountStatusPacketSendsThePendingProfileUpdate)
{
    const std::size_t since = relay.eventCount();
    const int before = notifications(Yx_NOTIFY_DATA_AVAILABLE_CHANGED);
    ASSERT_TRUE(relay
                    .require({{"op", "status"},
                              {"flags", kStatusDataAvailableFlag},
                              {"from", relayAddress(kRelayNoc, kConnectorHost, 1)},
                              {"to", engine}})
                    .has_value());
    const auto update = awaitRelay({{"dir", "in"}, {"kind", "data"}, {"content", 3}, {"command", 3}}, since);
    ASSERT_TRUE(update.has_value()) << relay.events(since).dump();
    waitUntil([&] { return !live(Yx_TASK_SEND_ACCOUNT_PROFILE_UPDATE); });
    EXPECT_EQ(notifications(Yx_NOTIFY_DATA_AVAILABLE_CHANGED), before + 1);
    bool available = false;
    ui([&] { available = account().isDataAvailable(); });
    EXPECT_TRUE(available);
    EXPECT_FALSE(storedFlag(Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING)) << "acknowledged: sent";

    // Pending again and refused by the link: still pending.
    ui([&] {
        context->getConfig()->setValue(id, Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING, YxBoolean(true));
        ASSERT_EQ(context->getConfig()->commit(), yx::kOk);
    });
    nackFromConnector(19);
    waitUntil([&] { return !live(Yx_TASK_SEND_ACCOUNT_PROFILE_UPDATE); });
    EXPECT_TRUE(storedFlag(Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING));
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// Each way the connector's key exchange can fail leaves the account new, with no key and no
// password stored; each way a first login fails leaves it registered.
TEST_F(AccountRoad, ARefusedOrSilentRegistrationOrLoginLeavesTheAccountWhereItWas)
{
    const struct {
        const char* name;
        const char* mode;
        bool nack;      // the link refuses the request
        long waitMs;    // virtual time to let pass
        uint8_t state;  // of task 301
    } registrations[] = {
        {"refused by the link", "hold", true, 0, Yx_TASK_STATE_FAILED},
        {"only a stale answer", "stale", false, 61000, Yx_TASK_STATE_TIMED_OUT},
        {"never answered", "hold", false, 61000, Yx_TASK_STATE_TIMED_OUT},
    };
    for (const auto& row : registrations) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(relay.require({{"op", "connector"}, {"mode", row.mode}}).has_value());
        const std::size_t since = relay.eventCount();
        uint32_t task = 0;
        ui([&] { task = account().registerAccount(YxString(kPassword, -1, YxStringEncoding::UTF8)); });
        const auto request = awaitRelay({{"dir", "in"}, {"kind", "data"}, {"content", 3}, {"command", 1}}, since);
        ASSERT_TRUE(request.has_value());
        if (row.nack) {
            ASSERT_TRUE(relay
                            .require({{"op", "nack"},
                                      {"entries", {{{"packet_id", (*request)["packet_id"]}, {"reason", 19}}}},
                                      {"from", relayAddress(kRelayNoc, kConnectorHost, 0)},
                                      {"to", engine}})
                            .has_value());
        }
        uint8_t ended = 0;
        ui([&] {
            context->addClientObserver(&observer);
            observer.events.clear();
        });
        for (int i = 0; i < 100 && !ended; ++i) {
            advance(row.waitMs ? 1000 : 200);
            ui([&] {
                for (const std::string& e : observer.events)
                    for (uint8_t s : {Yx_TASK_STATE_FAILED, Yx_TASK_STATE_TIMED_OUT})
                        if (e == call("completion", 301, s))
                            ended = s;
            });
        }
        EXPECT_EQ(ended, row.state);
        EXPECT_EQ(status(), Yx_ACCOUNT_NEW);
        EXPECT_EQ(endpointKey(), "");
        const auto fields = judged();
        EXPECT_EQ(fields.at("key"), "null");
        EXPECT_EQ(fields.at("password"), "null");
        ui([&] { context->cancelTask(task); });
        settle();
    }
    // Registered, then a login refused or never answered.
    ASSERT_FALSE(registerWithConnector().empty());
    ASSERT_EQ(status(), Yx_ACCOUNT_REGISTERED);
    storePassword();
    ASSERT_TRUE(relay.require({{"op", "account"}, {"user", "user"}, {"password", "another"}}).has_value());
    ASSERT_TRUE(relay.require({{"op", "login"}, {"mode", "answer"}}).has_value());
    logIn();
    EXPECT_EQ(status(), Yx_ACCOUNT_REGISTERED) << "a refused first login";
    EXPECT_EQ(connectorInstance(), 0);
    ASSERT_TRUE(relay.require({{"op", "login"}, {"mode", "hold"}}).has_value());
    ui([&] { account().loginAccount(false); });
    for (int i = 0; i < 200 && live(Yx_TASK_ACCOUNT_LOGIN); ++i)
        advance(1000);
    EXPECT_FALSE(live(Yx_TASK_ACCOUNT_LOGIN)) << "the login's 180 s ran out";
    EXPECT_EQ(status(), Yx_ACCOUNT_REGISTERED);
    EXPECT_EQ(judged().at("password"), hexOfText(kPassword)) << "the stored password stays";
}

// Neither the typed nor the stored password, nor the agreed key, reaches any log line of the
// registration and the login.
TEST_F(AccountRoad, ThePasswordNeverReachesTheLog)
{
    std::string agreed;
    const auto lines = loggedWhile([&] {
        agreed = registerWithConnector();
        storePassword();
        relayAccount("answer");
        logIn();
    });
    ASSERT_EQ(status(), Yx_ACCOUNT_ACTIVE);
    YxBlob key;
    ui([&] { key = account().record().getEncryptionKey(); });
    expectNothingSecretIn(lines, {key}, {kPassword, hexOfText(kPassword), "p\xC3\xA4ss"});
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// The context's requests to the relay's directory: each reaches it as its command and its
// task completes by the answer, or fails by the directory's error.
TEST_F(AccountRoad, TheContextsRequestsReachTheDirectoryAndComplete)
{
    ASSERT_TRUE(
        relay.require({{"op", "directory"}, {"mode", "answer"}, {"services", {{"mail", {kRelayNoc, kConnectorHost}}}}})
            .has_value());
    const struct {
        const char* name;
        uint32_t type;
        int command;
        std::function<uint32_t()> send;
    } rows[] = {
        {"connectors", 14, 1, [&] { return context->getAvailableConnectors(true, YxObjectList()); }},
        {"lookup", 15, 3, [&] { return context->lookupConnector(3, YxString(u"mail")); }},
        {"ISP server", 19, 17, [&] { return context->sendNewIspServer(YxIntArrayMap()); }},
        {"marketing mail", 20, 15, [&] { return context->sendMarketingMail(YxString(u"a@b.test")); }},
        {"URL", 28, 23, [&] { return context->validateURL(-1, YxString(u"https://mail.acme.test")); }},
    };
    for (const char* mode : {"answer", "error"}) {
        ASSERT_TRUE(relay.require({{"op", "directory"}, {"mode", mode}, {"error", 300}}).has_value());
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + mode);
            const std::size_t since = relay.eventCount();
            uint32_t task = 0;
            ui([&] { task = row.send(); });
            ASSERT_GE(task, 100u);
            ASSERT_TRUE(awaitRelay({{"dir", "in"}, {"kind", "data"}, {"content", 2}, {"command", row.command}}, since))
                << relay.events(since).dump();
            ASSERT_TRUE(
                awaitRelay({{"dir", "out"}, {"kind", "data"}, {"content", 2}, {"command", row.command + 1}}, since));
            bool ended = false;
            for (int i = 0; i < 50 && !ended; ++i) {
                settle();
                ui([&] {
                    ended = std::find(
                                observer.events.begin(), observer.events.end(),
                                call("completion", row.type,
                                     std::string(mode) == "answer" ? Yx_TASK_STATE_COMPLETED : Yx_TASK_STATE_FAILED)) !=
                            observer.events.end();
                });
            }
            EXPECT_TRUE(ended);
            ui([&] { observer.events.clear(); });
        }
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// ---- the settings exchange with the connector (content 255) ----

// The user enables a service: the request goes to the connector, the service starts only
// when the connector confirms it, with tasks 501, 305, 308 and notifications 11 and 12.
TEST_F(SettingsExchange, AServiceStartsWhenTheConnectorConfirmsIt)
{
    const std::size_t since = relay.eventCount();
    ui([&] {
        observer.events.clear();
        EXPECT_EQ(account().activateService(kInstantMessaging), yx::kOk);
    });
    const nlohmann::json request = nextFromDevice(since, kRequestFlag);
    ASSERT_FALSE(request.is_null()) << relay.events(since).dump();
    EXPECT_EQ(decoded(request["object"].get<std::string>()), (std::vector<std::string>{"state 283 1", "end"}));
    EXPECT_EQ(serviceState(kInstantMessaging), 0) << "not before the connector says so";

    fromConnector(kResponseFlag, {{"states", {{kInstantMessaging, 1}}}}, request["packet_id"].get<int>());
    settle();
    EXPECT_EQ(serviceState(kInstantMessaging), 1);
    ui([&] { EXPECT_NE(account().getActiveServiceById(kInstantMessaging), nullptr); });
    const auto seen = notices();
    for (const std::string& expected : {call("completion", 501, 5), call("completion", 305, 5),
                                        call("completion", 308, 5), call("notification", 11), call("notification", 12)})
        EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
    ui([&] { EXPECT_TRUE(account().getSettingsMediator()->getOutgoingQueue().empty()); });
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The connector's own request: each value is applied and answered with flag 0x20, a
// confidential one keeps 0x80 and never reaches the log; a state it asks for is applied.
TEST_F(SettingsExchange, TheConnectorsRequestIsAppliedAndAnswered)
{
    LogLines& log = *new LogLines(YxLogger::getRootLogger());
    const std::size_t since = relay.eventCount();
    const nlohmann::json secret{{"t", "str"}, {"v", "680075006e007400650072003200"}};  // "hunter2"
    fromConnector(kRequestFlag, {{"states", {{kInstantMessaging, 1}}},
                                 {"values", {{0, 0, 14, {{"t", "short"}, {"v", 3}}, 0}, {256, 7, 3, secret, 0x80}}}});
    const nlohmann::json answer = nextFromDevice(since, kResponseFlag);
    const std::vector<std::string> lines = log.lines;
    log.detach();
    ASSERT_FALSE(answer.is_null()) << relay.events(since).dump();
    EXPECT_EQ(
        decoded(answer["object"].get<std::string>()),
        (std::vector<std::string>{"state 283 1", "value 0 0 14 Short(3) 0x20", "value 256 7 3 'hunter2' 0xa0", "end"}));
    EXPECT_EQ(serviceState(kInstantMessaging), 1);
    ui([&] {
        EXPECT_EQ(YxShort(account().readSettingFromGlobalMediator(14, nullptr)).getValue(), 3);
        EXPECT_EQ(narrow(account().getEmail()), "user@acme.test") << "the record's e-mail first";
    });
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

// The settings the connector sets reach the context and the applications (the exclusive flag,
// the log level); a global setting the context changes goes to the connector, once.
TEST_F(SettingsExchange, SettingsFeedTheContextAndTheContextsReachTheConnector)
{
    ui([&] { observer.events.clear(); });
    fromConnector(
        kRequestFlag,
        {{"values", {{0, 0, 0, {{"t", "bool"}, {"v", true}}, 0}, {0, 0, 14, {{"t", "short"}, {"v", 4}}, 0}}}});
    const auto seen = notices();
    EXPECT_NE(std::find(seen.begin(), seen.end(), call("notification", 15)), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), call("notification", 23)), seen.end());
    ui([&] {
        EXPECT_TRUE(account().record().isExclusive());
        int16_t level = 0;
        bool forced = false, isDefault = false;
        EXPECT_EQ(context->getLogLevel(level, forced, isDefault), yx::kOk);
        EXPECT_EQ(level, 4);
    });

    std::size_t since = relay.eventCount();
    ui([&] { EXPECT_EQ(context->setAllowLogTransfer(true, false, false, 0), yx::kOk); });
    const nlohmann::json request = nextFromDevice(since, kRequestFlag);
    ASSERT_FALSE(request.is_null()) << relay.events(since).dump();
    EXPECT_EQ(decoded(request["object"].get<std::string>()), (std::vector<std::string>{"value 0 0 8 True 0x0", "end"}));
    fromConnector(kResponseFlag, {{"values", {{0, 0, 8, {{"t", "bool"}, {"v", true}}, 0x20}}}},
                  request["packet_id"].get<int>());
    since = relay.eventCount();
    ui([&] { account().globalSettingChanged(8, 0, YxBoolean(true), false, false); });
    settle();
    EXPECT_TRUE(nextFromDevice(since, kRequestFlag, 10).is_null()) << "held already: nothing sent";
}

// An account of scope 1 follows the server's push settings: they make its home profile and
// the global one; a profile the user sets goes back to the server as push settings.
TEST_F(SettingsExchange, PushSettingsMakeTheConnectionProfilesAndGoBack)
{
    ui([&] { ASSERT_EQ(account().record().setScope(1), yx::kOk); });
    const nlohmann::json yes{{"t", "bool"}, {"v", true}}, no{{"t", "bool"}, {"v", false}};
    fromConnector(kRequestFlag, {{"values", {{0, 0, 24, yes, 0}, {0, 0, 23, no, 0}, {0, 0, 1, yes, 0}}}});
    ui([&] {
        const YxConnectionProfile global = context->getGlobalConnectionProfile(16);
        ASSERT_FALSE(global.isNull());
        EXPECT_EQ(global.getMode(true, false, nullptr), Yx_CONNECTION_MODE_ALWAYS_ON) << "weekday window: push";
        EXPECT_EQ(global.getMode(true, true, nullptr), Yx_CONNECTION_MODE_ALWAYS_ON) << "weekday night: nights";
        EXPECT_EQ(global.getMode(false, false, nullptr), Yx_CONNECTION_MODE_ON_DEMAND) << "weekend: no";
        EXPECT_EQ(global.getMode(false, true, nullptr), Yx_CONNECTION_MODE_ON_DEMAND) << "weekend night: both";
        const YxConnectionProfile own = account().getConnectionProfile(16);
        EXPECT_EQ(own.getMode(true, true, nullptr), Yx_CONNECTION_MODE_ALWAYS_ON);
    });

    const std::size_t since = relay.eventCount();
    ui([&] {
        YxConnectionProfile profile = account().getConnectionProfile(16);
        profile.setMode(true, false, Yx_CONNECTION_MODE_ON_DEMAND, false);
        EXPECT_EQ(account().getConnectionProfile(16).getMode(true, false, nullptr), Yx_CONNECTION_MODE_ALWAYS_ON)
            << "a copy: the stored profile changes only when set";
        EXPECT_EQ(account().setConnectionProfile(16, profile, true), yx::kOk);
    });
    const nlohmann::json request = nextFromDevice(since, kRequestFlag);
    ASSERT_FALSE(request.is_null()) << relay.events(since).dump();
    const auto lines = decoded(request["object"].get<std::string>());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "value 0 0 1 False 0x0"), lines.end()) << "push at home: off";
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "value 0 0 24 True 0x0"), lines.end()) << "unchanged stays";
}

// The account advertises its available services once per change of the list; the
// connector's advertisement becomes the account's available remote services.
TEST_F(SettingsExchange, ServicesAreAdvertisedOncePerChange)
{
    std::size_t since = relay.eventCount();
    ui([&] {
        YxIntArrayMap available;
        available.put(256, YxIntArrayMap());
        available.put(283, YxIntArrayMap());
        ASSERT_TRUE(context->getConfig()->setAvailableServices(id, available));
        ASSERT_TRUE(context->getConfig()->activateService(id, 283));
        ASSERT_EQ(context->getConfig()->commit(), yx::kOk);
        EXPECT_EQ(account().advertiseServicesIfNecessary(), yx::kOk);
        EXPECT_EQ(account().advertiseServicesIfNecessary(), YxClientAccountImpl::kNothingToDo) << "unchanged";
    });
    const nlohmann::json request = nextFromDevice(since, kRequestFlag);
    ASSERT_FALSE(request.is_null()) << relay.events(since).dump();
    EXPECT_EQ(decoded(request["object"].get<std::string>()),
              (std::vector<std::string>{"advertised 256 0", "advertised 283 1", "end"}));
    fromConnector(kResponseFlag, nlohmann::json::object(), request["packet_id"].get<int>());
    restartAccount();
    ui([&] { EXPECT_EQ(account().advertiseServicesIfNecessary(), YxClientAccountImpl::kNothingToDo) << "stored"; });

    fromConnector(kRequestFlag, {{"advertised", {{256, 1}, {258, 1}}}});
    ui([&] {
        const YxObjectList remote = context->getConfig()->getAvailableRemoteServices(id);
        ASSERT_EQ(remote.getType(), YX_TYPE_LIST);
        EXPECT_EQ(remote.getSize(), 2u);
    });
}

// The connector asks for a full data recovery: every setting goes again with the recovery
// flag, every available service's state with it, and the request is acknowledged once sent.
// The synchronising services' exchange is reset first: every one (one per run), or the one
// the connector names; a name of no synchronising service fails the recovery, sending
// nothing.
TEST_F(SettingsExchange, AFullDataRecoverySendsEverySettingAndAcknowledges)
{
    StoresPlatform platform;
    ui([&] { ctx().syncPlatform = &platform; });
    CountingHandler mail, contacts;
    for (const auto& entry : {std::pair{0x100, &mail}, std::pair{0x102, &contacts}}) {
        const uint16_t serviceId = static_cast<uint16_t>(entry.first);
        CountingHandler* handler = entry.second;
        ui([&] { ASSERT_EQ(account().setServiceState(serviceId, 1), yx::kOk); });
        settle();
        settle();
        ui([&] {
            auto* sync = dynamic_cast<YxClientSyncService*>(account().getActiveServiceById(serviceId));
            ASSERT_NE(sync, nullptr);
            sync->setSyncContentHandler(handler);
        });
    }
    fromConnector(kRequestFlag, {{"values", {{0, 0, 14, {{"t", "short"}, {"v", 2}}, 0}}}});
    const struct {
        const char* name;
        int content;  // -1: none named
        int mailResets, contactsResets;
        bool sends;
        const char* type = "short";  // of the content id
    } rows[] = {
        {"every service", -1, 1, 1, true},
        {"the contacts", 0x102, 0, 1, true},
        {"a service that does not synchronise", 0x11B, 0, 0, false},
        {"no such service", 0x1FF, 0, 0, false},
        {"the contacts named by an id of the wrong type", 0x102, 0, 0, false, "int"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        mail.resets = contacts.resets = 0;
        const std::size_t since = relay.eventCount();
        nlohmann::json notify{{"op", "notify"}, {"kind", "recovery"}, {"to", engine}};
        if (row.content >= 0)
            notify["record"] = {{"t", "imap"}, {"v", {{76, {{"t", row.type}, {"v", row.content}}}}}};
        ASSERT_TRUE(relay.require(notify).has_value());
        // The first recovery's request stays unanswered: later ones queue behind it.
        const bool first = &row == &rows[0];
        const nlohmann::json request = nextFromDevice(since, kRequestFlag, first ? 100 : 10);
        EXPECT_EQ(mail.resets, row.mailResets);
        EXPECT_EQ(contacts.resets, row.contactsResets);
        EXPECT_EQ(request.is_null(), !first) << relay.events(since).dump();
        if (first && !request.is_null()) {
            const auto lines = decoded(request["object"].get<std::string>());
            EXPECT_NE(std::find(lines.begin(), lines.end(), "value 0 0 16 True 0x0"), lines.end());
            EXPECT_NE(std::find(lines.begin(), lines.end(), "value 0 0 14 Short(2) 0x0"), lines.end());
        }
        if (row.sends) {
            ui([&] { EXPECT_FALSE(account().getSettingsMediator()->getOutgoingQueue().empty()); });
        }
        if (row.sends && !first)
            advance(61000);
        waitUntil([&] { return !live(Yx_TASK_FULL_DATA_RECOVERY); });
        EXPECT_FALSE(live(Yx_TASK_FULL_DATA_RECOVERY));
        // Refused when it fails, and when its settings wait behind the unanswered first
        // request for longer than the recovery's 60 s.
        EXPECT_TRUE(awaitRelay({{"dir", "in"}, {"kind", first ? "ack" : "nack"}}, since).has_value())
            << relay.events(since).dump();
    }
    for (const uint16_t serviceId : {uint16_t{0x100}, uint16_t{0x102}})
        ui([&] {
            dynamic_cast<YxClientSyncService*>(account().getActiveServiceById(serviceId))
                ->setSyncContentHandler(nullptr);
        });
    ui([&] {
        ctx().dropAccount(real);
        ctx().syncPlatform = nullptr;
    });
    real = nullptr;
}

// The connector NACKs the request: it stays queued and goes again 2 s later.
TEST_F(SettingsExchange, ANackedRequestIsSentAgainAfterTheBackOff)
{
    std::size_t since = relay.eventCount();
    ui([&] { EXPECT_EQ(account().activateService(kInstantMessaging), yx::kOk); });
    const nlohmann::json first = nextFromDevice(since, kRequestFlag);
    ASSERT_FALSE(first.is_null());
    ASSERT_TRUE(relay
                    .require({{"op", "nack"},
                              {"entries", {{{"packet_id", first["packet_id"]}, {"reason", 7}}}},
                              {"from", connectorAddress()},
                              {"to", engine}})
                    .has_value());
    settle();
    settle();
    since = relay.eventCount();
    ui([&] {
        EXPECT_EQ(account().getSettingsMediator()->getOutgoingQueue().size(), 1u);
        EXPECT_EQ(account().getSettingsMediator()->getRetryDelay(), 4000u) << "2 s now, 4 s next";
        EXPECT_NE(account().getTaskByType(Yx_TASK_RESUME_SETTINGS_SENDING, Yx_TASK_STATE_PENDING), nullptr);
    });
    advance(2100);
    const nlohmann::json again = nextFromDevice(since, kRequestFlag);
    ASSERT_FALSE(again.is_null()) << "sent again after 2 s";
    EXPECT_EQ(decoded(again["object"].get<std::string>()), (std::vector<std::string>{"state 283 1", "end"}));
    fromConnector(kResponseFlag, {{"states", {{kInstantMessaging, 1}}}}, again["packet_id"].get<int>());
    EXPECT_EQ(serviceState(kInstantMessaging), 1);
}

// A NACK that means the connector is away leaves the request queued with no retry of its
// own: only the connector coming back (the account's endpoint up again) sends it.
TEST_F(SettingsExchange, ARequestTheAbsentConnectorRefusedGoesWhenItIsBack)
{
    std::size_t since = relay.eventCount();
    ui([&] { EXPECT_EQ(account().activateService(kInstantMessaging), yx::kOk); });
    const nlohmann::json first = nextFromDevice(since, kRequestFlag);
    ASSERT_FALSE(first.is_null());
    ASSERT_TRUE(relay
                    .require({{"op", "nack"},
                              {"entries", {{{"packet_id", first["packet_id"]}, {"reason", 24}}}},
                              {"from", connectorAddress()},
                              {"to", engine}})
                    .has_value());
    settle();
    settle();
    since = relay.eventCount();
    advance(10000);
    EXPECT_TRUE(nextFromDevice(since, kRequestFlag, 10).is_null()) << "no back-off retry for an absent connector";
    ui([&] {
        EXPECT_EQ(account().getSettingsMediator()->getOutgoingQueue().size(), 1u);
        EXPECT_TRUE(account().hasPendingData(false)) << "the queued request counts as pending data";
        account().setAccountConnectionUp(false, false, 24);
    });
    settle();
    EXPECT_TRUE(nextFromDevice(since, kRequestFlag, 10).is_null()) << "nothing while it is down";
    ui([&] { account().setAccountConnectionUp(true, false, 240); });
    const nlohmann::json again = nextFromDevice(since, kRequestFlag);
    ASSERT_FALSE(again.is_null()) << "sent once the connector is back";
    EXPECT_EQ(decoded(again["object"].get<std::string>()), (std::vector<std::string>{"state 283 1", "end"}));
    fromConnector(kResponseFlag, {{"states", {{kInstantMessaging, 1}}}}, again["packet_id"].get<int>());
    EXPECT_EQ(serviceState(kInstantMessaging), 1);
    ui([&] { EXPECT_FALSE(account().hasPendingData(false)); });
}

// Hostile or unanswered: a request that does not read draws no answer and changes nothing;
// a request the connector never answers outlives a restart and goes again.
TEST_F(SettingsExchange, AnUnansweredRequestOutlivesARestartAndHostileOnesChangeNothing)
{
    std::size_t since = relay.eventCount();
    for (const char* hostile : {"", "01", "000000ffff011b01", "0000000001011b"}) {
        nlohmann::json request{{"op", "data"},          {"content", 255},    {"command", 0},
                               {"flags", kRequestFlag}, {"object", hostile}, {"from", connectorAddress()},
                               {"to", engine}};
        ASSERT_TRUE(relay.require(request).has_value());
        settle();
    }
    settle();
    EXPECT_TRUE(relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 255}}, 200, since) == std::nullopt)
        << "no answer to what does not read";
    EXPECT_EQ(serviceState(kInstantMessaging), 0);

    ui([&] { EXPECT_EQ(account().activateService(kInstantMessaging), yx::kOk); });
    ASSERT_FALSE(nextFromDevice(since, kRequestFlag).is_null());
    restartAccount();
    since = relay.eventCount();
    ui([&] { ASSERT_EQ(account().getSettingsMediator()->getOutgoingQueue().size(), 1u); });
    advance(1000);
    const nlohmann::json again = nextFromDevice(since, kRequestFlag);
    ASSERT_FALSE(again.is_null()) << "sent again after the restart";
    EXPECT_EQ(decoded(again["object"].get<std::string>()), (std::vector<std::string>{"state 283 1", "end"}));
}

}  // namespace
}  // namespace yx::test
