// What the servers push to an account on a registered link, end to end: a wipe, the phone
// number, a full data recovery and a password fetch, each from the account's connector or
// from elsewhere; and the connector's key renewal with its validation.
#include <gtest/gtest.h>

#include <atomic>

#include "provisioning_fixture.h"

namespace yx::test {
namespace {

std::string hexOf(const YxBlob& blob) { return hex(blob); }

YxBlob blobFromHex(const std::string& text)
{
    YxBlob blob(static_cast<uint32_t>(text.size() / 2));
    for (size_t i = 0; i < text.size() / 2; ++i)
        blob.getData()[i] = static_cast<unsigned char>(std::stoi(text.substr(2 * i, 2), nullptr, 16));
    return blob;
}

nlohmann::json field(const nlohmann::json& record, int key)
{
    for (const auto& entry : record["v"])
        if (entry[0].get<int>() == key)
            return entry[1];
    return nullptr;
}

class ServerNotifications : public RelayRegistration {
protected:
    void SetUp() override
    {
        RelayRegistration::SetUp();
        ASSERT_NO_FATAL_FAILURE(registerWithAccount(kRegisteredInstance));
        useConnectorKey(connectorKey(), {32, 64, 97});
        engine = relayAddress(kRelayNoc, kFirstDeviceHost, kRegisteredInstance);
    }
    static YxBlob connectorKey()
    {
        const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        return YxBlob(key, 16);
    }
    // The account and the relay's connector share the key under the chain.
    void useConnectorKey(const YxBlob& key, const std::vector<int16_t>& codecs, const YxBlob& publicKey = YxBlob())
    {
        YxObjectList chain;
        for (int16_t c : codecs)
            chain.addShort(c);
        ui([&] {
            YxEndpointInfo info(YxTransportProfile(), chain, key, publicKey, YxBlob());
            account->setEndpointInfo(connector, &info);
            account->hasAddress = true;
        });
        ASSERT_TRUE(relay
                        .require({{"op", "endpoint"},
                                  {"peer", relayAddress(kRelayNoc, kConnectorHost, 0)},
                                  {"instance", kRegisteredInstance},
                                  {"key", hexOf(key)},
                                  {"chain", codecs}})
                        .has_value());
    }
    // A notification the relay's servers build and push to the account (or to "to").
    std::optional<uint16_t> notify(nlohmann::json request)
    {
        request["op"] = "notify";
        if (!request.contains("to"))
            request["to"] = engine;
        const auto answer = relay.require(request);
        settle();
        settle();
        if (!answer)
            return std::nullopt;
        return (*answer)["packet_id"].get<uint16_t>();
    }
    bool notified(int id)
    {
        bool found = false;
        ui([&] {
            for (const std::string& e : observer.events)
                found |= e == "notification(" + std::to_string(id) + ")";
        });
        return found;
    }
    // The engine's answers to the relay's packet: "ack", "nack <reason>" or nothing.
    std::vector<std::string> answersTo(uint16_t packetId, std::size_t since)
    {
        std::vector<std::string> answers;
        for (const auto& e : relay.events(since)) {
            if (e["dir"] != "in")
                continue;
            if (e["kind"] == "ack" && std::count(e["ids"].begin(), e["ids"].end(), packetId))
                answers.push_back("ack");
            if (e["kind"] == "nack")
                for (const auto& n : e["entries"])
                    if (n["packet_id"] == packetId)
                        answers.push_back("nack " + std::to_string(n["reason"].get<int>()));
        }
        return answers;
    }

    YxTransportAddress connector{kRelayNoc, kConnectorHost, 0};
    nlohmann::json engine;
};

TEST_F(ServerNotifications, AWipeCountsOnlyFromTheAccountsConnector)
{
    // Another endpoint the device shares the account's key with reaches it under that key.
    ASSERT_TRUE(relay
                    .require({{"op", "endpoint"},
                              {"peer", relayAddress(kRelayNoc, 0x40000099, 0)},
                              {"instance", kRegisteredInstance},
                              {"key", hexOf(connectorKey())},
                              {"chain", {32, 64, 97}}})
                    .has_value());
    const struct {
        const char* name;
        uint32_t host;
        bool wipes;
    } rows[] = {{"from elsewhere", 0x40000099, false}, {"from its connector", kConnectorHost, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t since = relay.eventCount();
        const auto id = notify({{"kind", "wipe"}, {"host", row.host}});
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(notified(10), row.wipes);
        EXPECT_EQ(answersTo(*id, since), std::vector<std::string>{"ack"});
    }
}

// A number without error is stored; one that carries no number, an empty one or an error
// keeps the number stored before. Each is told to the observers, and lets the device reach
// its connectors; the endpoints are pinged unless it carries a failure.
TEST_F(ServerNotifications, APhoneNumberIsStoredAndTold)
{
    const std::string first = "2b003400390031003700", second = "2b003400390031003800";  // UTF-16LE
    const struct {
        const char* name;
        nlohmann::json request;
        const std::string& stored;
        bool pings;
    } rows[] = {
        {"a number", {{"kind", "msisdn"}, {"number", "+4917"}}, first, true},
        {"no number", {{"kind", "msisdn"}}, first, true},
        {"an empty number", {{"kind", "msisdn"}, {"number", ""}}, first, true},
        {"an error", {{"kind", "msisdn"}, {"number", "+4918"}, {"error", 500}}, first, false},
        {"another number", {{"kind", "msisdn"}, {"number", "+4918"}}, second, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            observer.events.clear();
            context->calls.clear();
            context->setMSISDNValidationConnectionToConnectorsAllowed(false);
        });
        ASSERT_TRUE(notify(row.request).has_value());
        EXPECT_NE(storedConfig(Yx_CFG_PHONE_NUM).find(row.stored), std::string::npos) << storedConfig(Yx_CFG_PHONE_NUM);
        EXPECT_TRUE(notified(22));
        ui([&] {
            EXPECT_TRUE(context->getMSISDNValidationConnectionToConnectorsAllowed());
            EXPECT_EQ(std::count(context->calls.begin(), context->calls.end(), "pingAllEndpoints"), row.pings ? 1 : 0);
        });
    }
}

TEST_F(ServerNotifications, AFullDataRecoveryQueuesItsTaskUnacknowledgedOrIsRefusedWithoutAnAccount)
{
    std::size_t since = relay.eventCount();
    auto id = notify({{"kind", "recovery"}, {"record", {{"t", "imap"}, {"v", {{5, {{"t", "int"}, {"v", 1}}}}}}}});
    ASSERT_TRUE(id.has_value());
    bool queued = false;
    ui([&] {
        for (const auto& [type, request] : account->ranTasks)
            queued |= type == YxClientProvisioningHandler::kTaskFullDataRecovery;
    });
    EXPECT_TRUE(queued);
    EXPECT_TRUE(answersTo(*id, since).empty()) << "the task acknowledges when it is done";
    since = relay.eventCount();
    id = notify({{"kind", "recovery"}, {"to", relayAddress(kRelayNoc, kFirstDeviceHost, 9)}});
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(answersTo(*id, since), std::vector<std::string>{"nack 18"});
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// A relogin the relay's server asks for sends the account to log in afresh (instance 0);
// one for an instance without account does nothing. Both are acknowledged.
TEST_F(ServerNotifications, AReloginSendsOnlyItsAccountToLogInAfresh)
{
    ui([&] {
        account->endpointAddress = YxTransportAddress(kRelayNoc, kConnectorHost, 1);
        context->calls.clear();
    });
    const struct {
        const char* name;
        uint8_t instance;
        bool relogs;
    } rows[] = {{"no account", 9, false}, {"its account", kRegisteredInstance, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t since = relay.eventCount();
        const auto id = notify({{"kind", "relogin"},
                                {"silent", true},
                                {"error", 5},
                                {"to", relayAddress(kRelayNoc, kFirstDeviceHost, row.instance)}});
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(answersTo(*id, since), std::vector<std::string>{"ack"});
        YxTransportAddress address;
        bool cancelled = false;
        ui([&] {
            address = account->endpointAddress;
            for (const std::string& c : context->calls)
                cancelled |= c.rfind("cancelUploads", 0) == 0;
        });
        EXPECT_EQ(address.getInstanceId(), row.relogs ? 0 : 1);
        EXPECT_EQ(address.getHostId(), kConnectorHost);
        EXPECT_EQ(cancelled, row.relogs);
    }
}

// The relay's server asks for the password; the relay judges that the answer is encrypted.
TEST_F(ServerNotifications, APasswordGoesOnlyToTheAccountsConnectorUnderEncryption)
{
    const struct {
        const char* name;
        uint32_t host;
        std::vector<int16_t> chain;
        bool answered;
    } rows[] = {
        {"its connector, encrypted", kConnectorHost, {32, 64, 97}, true},
        {"another host", 0x40000099, {32, 64, 97}, false},
        {"its connector, no encryption", kConnectorHost, {32, 97}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        useConnectorKey(connectorKey(), row.chain);
        if (row.host != kConnectorHost) {
            ASSERT_TRUE(relay
                            .require({{"op", "endpoint"},
                                      {"peer", relayAddress(kRelayNoc, row.host, 0)},
                                      {"instance", kRegisteredInstance},
                                      {"key", hexOf(connectorKey())},
                                      {"chain", row.chain}})
                            .has_value());
        }
        const std::size_t since = relay.eventCount();
        ASSERT_TRUE(notify({{"kind", "fetch-password"}, {"host", row.host}}).has_value());
        const auto answer = awaitRelay({{"kind", "password"}}, since, row.answered ? 100 : 10);
        EXPECT_EQ(answer.has_value(), row.answered);
        if (answer) {
            EXPECT_TRUE((*answer)["encrypted"].get<bool>());
            EXPECT_EQ((*answer)["password"], "stored");
        }
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The relay's connector renews its key, registers with the device, answers the device's
// registration and updates its profile; the keys both sides derive are the relay's own.
class KeyRenewal : public ServerNotifications {
protected:
    std::string accountKey()
    {
        std::string key;
        ui([&] { key = account->endpoint ? hexOf(account->endpoint->getKey()) : ""; });
        return key;
    }
    std::vector<int16_t> accountChain()
    {
        std::vector<int16_t> chain;
        ui([&] {
            if (account->endpoint)
                for (uint32_t i = 0; i < account->endpoint->getCodecChain().getSize(); ++i)
                    chain.push_back(account->endpoint->getCodecChain().getShortAt(i, 0));
        });
        return chain;
    }
    // A control request of the relay's connector towards the account; settles after it.
    void connectorOp(nlohmann::json request)
    {
        if (!request.contains("to"))
            request["to"] = engine;
        ASSERT_TRUE(relay.require(request).has_value()) << request.dump();
        settle();
        settle();
    }
    std::optional<nlohmann::json> waitFor(const char* kind, std::size_t since, int timeoutMs = 5000)
    {
        return awaitRelay({{"kind", kind}}, since, timeoutMs / 50);
    }
    // The device's answer (3, command) to the connector, as the relay received it.
    std::optional<nlohmann::json> deviceAnswer(uint16_t command, std::size_t since)
    {
        return awaitRelay({{"dir", "in"}, {"kind", "data"}, {"content", 3}, {"command", command}}, since);
    }
    // The account's next DATA to its connector decodes at the relay under the key and chain
    // the relay's connector holds now.
    void expectTheNextDataDecodes()
    {
        const std::size_t since = relay.eventCount();
        ui([&] { EXPECT_EQ(provisioning().sendLogout(kRegisteredInstance, nullptr, nullptr, &connector), yx::kOk); });
        const auto logout = awaitRelay({{"dir", "in"}, {"kind", "data"}, {"content", 4}, {"command", 3}}, since);
        ASSERT_TRUE(logout.has_value());
        EXPECT_TRUE((*logout)["encrypted"].get<bool>());
        EXPECT_EQ(relay.violations(since), nlohmann::json::array()) << "decoded under the relay's key";
    }
    uint32_t heldTask()
    {
        uint32_t id = 0;
        ui([&] { id = account->addLocalAsyncTask(400, YxObject(), 0, false); });
        settle();
        return id;
    }
    std::pair<uint8_t, int32_t> outcome(uint32_t id)
    {
        std::pair<uint8_t, int32_t> o{0, 0};
        ui([&] {
            if (const YxClientTask* t = context->getTask(id))
                o = {t->state, t->error.isNull() ? 0 : t->error.getCode()};
        });
        return o;
    }
};

TEST_F(KeyRenewal, ATokenReturnedUnderTheNewKeySwitchesToIt)
{
    // Answered but not validated: the device keeps its key.
    std::size_t since = relay.eventCount();
    connectorOp({{"op", "renew"}, {"token", "hold"}});
    auto answer = deviceAnswer(10, since);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE((*answer)["encrypted"].get<bool>()) << "a renewal is answered in the clear";
    EXPECT_TRUE(field((*answer)["record"], 1).is_null()) << answer->dump();
    EXPECT_EQ(field((*answer)["record"], 72)["v"].get<std::string>().size(), 512u) << "256 random bytes";
    EXPECT_EQ(accountKey(), hexOf(connectorKey())) << "not before the validation";
    // Validated: both hold the key the relay's connector derived.
    since = relay.eventCount();
    connectorOp({{"op", "renew"}});
    const auto renewed = waitFor("renewed", since);
    ASSERT_TRUE(renewed.has_value());
    ASSERT_TRUE((*renewed)["ok"].get<bool>()) << renewed->dump();
    EXPECT_EQ(accountKey(), (*renewed)["key"]);
    expectTheNextDataDecodes();
}

// Every logger at its finest level through a password fetch, a renewal and its validation:
// no line holds a key, the token or the password.
TEST_F(KeyRenewal, NoKeyTokenOrPasswordIsEverLogged)
{
    YxBlob key, token;
    const std::vector<std::string> lines = loggedWhile([&] {
        const std::size_t since = relay.eventCount();
        ASSERT_TRUE(notify({{"kind", "fetch-password"}}).has_value());
        ASSERT_TRUE(waitFor("password", since).has_value());
        connectorOp({{"op", "renew"}});
        const auto renewed = waitFor("renewed", since);
        ASSERT_TRUE(renewed.has_value() && (*renewed)["ok"].get<bool>());
        key = blobFromHex((*renewed)["key"].get<std::string>());
        token = blobFromHex(field((*deviceAnswer(10, since))["record"], 72)["v"].get<std::string>());
    });
    expectNothingSecretIn(lines, {key, connectorKey(), token}, {"stored"});  // the account's password
}

TEST_F(KeyRenewal, EachBrokenRenewalIsAnsweredWithItsErrorAndKeepsTheKey)
{
    const struct {
        const char* name;
        nlohmann::json request;
        const char* answeredBy;  // the event that carries the device's error
        int code;
        std::string publicKey;  // the one the device holds for its connector
    } rows[] = {
        {"a validation before any renewal", {{"op", "validate"}}, "renewed", 400, ""},
        {"a token under the old key", {{"op", "renew"}, {"token", "old"}}, "renewed", 101, ""},
        {"no token", {{"op", "renew"}, {"token", "none"}}, "renewed", 101, ""},
        {"a changed public key", {{"op", "renew"}}, "renewal-answer", 315, std::string(64, 'a')},
        {"an instance the device holds nothing for",
         {{"op", "renew"}, {"to", relayAddress(kRelayNoc, kFirstDeviceHost, 9)}},
         "renewal-answer",
         315,
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        useConnectorKey(connectorKey(), {32, 64, 97}, row.publicKey.empty() ? YxBlob() : blobFromHex(row.publicKey));
        const std::size_t since = relay.eventCount();
        connectorOp(row.request);
        const auto answered = waitFor(row.answeredBy, since);
        ASSERT_TRUE(answered.has_value()) << relay.events(since).dump();
        EXPECT_EQ((*answered)["error"], row.code);
        if (std::string(row.answeredBy) == "renewal-answer") {
            EXPECT_TRUE((*answered)["token"].is_null()) << "no token for a stranger";
        }
        EXPECT_EQ(accountKey(), hexOf(connectorKey()));
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

std::atomic<bool> randomFails{false};
bool switchableSource(unsigned char* buffer, unsigned long length)
{
    return !randomFails && seededSource(buffer, length);
}

// The platform's random source fails just as the renewal draws its token (the generator's
// reseed falls there): the answer is error 100 without token, nothing is left pending, and
// the next renewal, with the source back, switches keys.
TEST_F(KeyRenewal, ARandomSourceFailingAtTheTokenSendsNoneAndKeepsNothingPending)
{
    YxSecurityUtils::setRandomSource(switchableSource);
    ui([&] {
        YxSecurityUtils* utils = transport().getTransportSettings()->getSecurityUtils();
        // A reseed that fails, then a fresh seed: the generator stands at its first block.
        randomFails = true;
        int draws = 0;
        while (!utils->getRandomData(16 * 4096).isNull())
            ASSERT_LT(++draws, 30);
        randomFails = false;
        ASSERT_FALSE(utils->getRandomData(16).isNull());
        // Ten blocks before the next reseed: the key pair's two come out, the token's sixteen do not.
        ASSERT_FALSE(utils->getRandomData(16 * 99990).isNull());
        randomFails = true;
    });
    std::size_t since = relay.eventCount();
    connectorOp({{"op", "renew"}});
    const auto answer = waitFor("renewal-answer", since);
    randomFails = false;
    ASSERT_TRUE(answer.has_value()) << relay.events(since).dump();
    EXPECT_EQ((*answer)["error"], 100);
    EXPECT_TRUE((*answer)["token"].is_null());
    EXPECT_EQ(accountKey(), hexOf(connectorKey()));
    since = relay.eventCount();
    connectorOp({{"op", "validate"}});
    const auto validated = waitFor("renewed", since);
    ASSERT_TRUE(validated.has_value());
    EXPECT_EQ((*validated)["error"], 400) << "nothing pending";
    since = relay.eventCount();
    connectorOp({{"op", "renew"}});
    const auto renewed = waitFor("renewed", since);
    ASSERT_TRUE(renewed.has_value());
    EXPECT_TRUE((*renewed)["ok"].get<bool>()) << renewed->dump();
    EXPECT_EQ(accountKey(), (*renewed)["key"]);
    YxSecurityUtils::setRandomSource(seededSource);
}

// The device starts the key exchange with the relay's connector: request ids count from 0,
// attempts alternate encrypted and plain, a stale answer is dropped and leaves the exchange
// able to agree on its own answer, a repeated answer (encrypted or plain) changes nothing once
// agreed and is dropped quietly, a plain answer under a stranger's public key is refused with
// 315, and one without key 7 agrees.
TEST_F(KeyRenewal, AnEndpointRegistrationAgreesTheKeyTheConnectorDerives)
{
    const struct {
        const char* name;
        const char* mode;  // the connector's
        bool ephemeral;
        bool nack;  // the link refuses the request
        bool encrypted;
        int requestId;
        uint8_t state;
        int code;
    } steps[] = {
        {"refused", "hold", true, true, true, 0, Yx_TASK_STATE_FAILED, 104},
        {"refused again", "hold", true, true, false, 1, Yx_TASK_STATE_FAILED, 104},
        {"a stale answer", "stale", true, false, true, 2, Yx_TASK_STATE_IN_PROGRESS, 0},
        {"agreed", "answer", true, false, false, 3, Yx_TASK_STATE_COMPLETED, 0},
        // attempt 4 is held; its answer comes late, just before attempt 5's
        {"a late answer, then the right one", "late-first", true, false, false, 5, Yx_TASK_STATE_COMPLETED, 0},
        {"the right answer twice", "twice", true, false, true, 6, Yx_TASK_STATE_COMPLETED, 0},
        {"refused once agreed", "hold", true, true, true, 7, Yx_TASK_STATE_FAILED, 104},
        {"a stranger's public key, plain", "impostor", true, false, false, 8, Yx_TASK_STATE_FAILED, 315},
        {"agreed without key 7", "answer", false, false, true, 9, Yx_TASK_STATE_COMPLETED, 0},
        {"refused after agreeing", "hold", true, true, true, 10, Yx_TASK_STATE_FAILED, 104},
        // the copy comes plain, so it reaches the exchange, which has ended
        {"the right answer twice, plain", "twice", true, false, false, 11, Yx_TASK_STATE_COMPLETED, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string keyBefore = accountKey();
        const uint32_t task = heldTask();
        if (std::string(step.mode) == "late-first") {
            ASSERT_TRUE(relay.require({{"op", "connector"}, {"mode", "hold"}}).has_value());
            const std::size_t before = relay.eventCount();
            ui([&] {
                provisioning().sendRegisterEndpoint(kRegisteredInstance, YxClientProvisioningHandler::tokenOf(task),
                                                    &connector);
            });
            ASSERT_TRUE(awaitRelay({{"kind", "connector-refused"}, {"why", "held"}}, before));
        }
        ASSERT_TRUE(
            relay.require({{"op", "connector"}, {"mode", step.mode}, {"ephemeral", step.ephemeral}}).has_value());
        const std::size_t since = relay.eventCount();
        const std::vector<std::string> lines = loggedWhile([&] {
            ui([&] {
                EXPECT_EQ(provisioning().sendRegisterEndpoint(kRegisteredInstance,
                                                              YxClientProvisioningHandler::tokenOf(task), &connector),
                          yx::kOk);
            });
            const auto request = deviceAnswer(1, since);
            ASSERT_TRUE(request.has_value());
            EXPECT_EQ(field((*request)["record"], 73)["v"], step.requestId);
            EXPECT_EQ((*request)["encrypted"].get<bool>(), step.encrypted);
            if (step.nack) {
                ASSERT_TRUE(relay
                                .require({{"op", "nack"},
                                          {"entries", {{{"packet_id", (*request)["packet_id"]}, {"reason", 19}}}},
                                          {"from", relayAddress(kRelayNoc, kConnectorHost, 0)},
                                          {"to", engine}})
                                .has_value());
            }
            if (YxClientTask::isFinal(step.state))
                waitUntil([&] { return YxClientTask::isFinal(outcome(task).first); });
            else
                ASSERT_TRUE(awaitRelay({{"dir", "out"}, {"kind", "data"}, {"content", 3}, {"command", 2}}, since));
            settle();
        });
        // An answer to no exchange in flight (a copy of one agreed, a late one) is dropped
        // quietly: it neither mourns a key nor reaches a task already final.
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("Private key not found"), std::string::npos) << line;
        const auto [state, code] = outcome(task);
        EXPECT_EQ(state, step.state);
        EXPECT_EQ(code, step.code);
        if (step.state == Yx_TASK_STATE_COMPLETED) {
            const auto registered = awaitRelay({{"kind", "connector-registered"}, {"by", "device"}}, since);
            ASSERT_TRUE(registered.has_value());
            EXPECT_EQ(accountKey(), (*registered)["key"]);
            expectTheNextDataDecodes();
        } else {
            EXPECT_EQ(accountKey(), keyBefore);
        }
        ui([&] { context->cancelTask(task); });
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The relay's connector starts the exchange: the device answers in kind, under the key the
// connector still holds, and keeps the new key with the old one as its previous key.
TEST_F(KeyRenewal, AConnectorsRegistrationIsAnsweredInKindUnderTheOldKey)
{
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "encrypted");
        const std::string old = accountKey();
        const std::size_t since = relay.eventCount();
        connectorOp({{"op", "connector-register"}, {"request_id", 41}, {"plain", plain}});
        const auto answer = deviceAnswer(2, since);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ((*answer)["encrypted"].get<bool>(), !plain);
        EXPECT_TRUE(field((*answer)["record"], 1).is_null()) << answer->dump();
        EXPECT_EQ(field((*answer)["record"], 73)["v"], 41);
        const auto registered = awaitRelay({{"kind", "connector-registered"}, {"by", "connector"}}, since);
        ASSERT_TRUE(registered.has_value());
        EXPECT_EQ(accountKey(), (*registered)["key"]);
        std::string previous;
        ui([&] { previous = account->endpoint ? hexOf(account->endpoint->getPreviousKey()) : ""; });
        EXPECT_EQ(previous, old);
        expectTheNextDataDecodes();
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The connector's keys live in the relay's state folder: restarted on it, the relay's
// connector still reads the account's DATA under the key they agreed before.
TEST_F(KeyRenewal, ARestartedRelaysConnectorKeepsTheAgreedKey)
{
    const std::size_t since = relay.eventCount();
    connectorOp({{"op", "connector-register"}});
    const auto registered = awaitRelay({{"kind", "connector-registered"}}, since);
    ASSERT_TRUE(registered.has_value());
    ASSERT_EQ(accountKey(), (*registered)["key"]);
    ASSERT_NO_FATAL_FAILURE(endLink());
    ASSERT_NO_FATAL_FAILURE(restartRelay());
    connect();
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    expectTheNextDataDecodes();
    const auto logout = relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 4}, {"command", 3}});
    ASSERT_TRUE(logout.has_value());
    EXPECT_FALSE((*logout)["record"].is_null()) << "decoded under the stored key";
}

TEST_F(KeyRenewal, AConnectorsProfileUpdateSetsTheChainBothSidesUse)
{
    const std::size_t since = relay.eventCount();
    connectorOp({{"op", "update-profile"}, {"codecs", {32, 64, 96}}, {"device_codecs", {32, 64, 96, 97}}});
    EXPECT_TRUE(awaitRelay({{"dir", "in"}, {"kind", "ack"}}, since).has_value());
    EXPECT_EQ(accountChain(), (std::vector<int16_t>{32, 64, 96}));
    expectTheNextDataDecodes();
    // The device's own update reaches the connector readable, with the codecs it lists.
    const std::size_t own = relay.eventCount();
    ui([&] {
        const YxTransportProfile profile(yx::profile::kDevice, YxString(u"Vorn"), YxString(u"1.1"),
                                         YxTransportProfile::getAllCodecs());
        YxProvisioningContentHandler& handler = provisioning();
        EXPECT_EQ(handler.sendUpdateProfile(kRegisteredInstance, nullptr, nullptr, &connector, profile), yx::kOk);
    });
    const auto update = awaitRelay({{"kind", "profile-update"}}, own);
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ((*update)["codecs"], (std::vector<int>{32, 64, 97, 96}));
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

}  // namespace
}  // namespace yx::test
