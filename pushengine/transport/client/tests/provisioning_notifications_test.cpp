// What the servers push to an account on a registered link, end to end: a wipe, the phone
// number, a full data recovery and a password fetch, each from the account's connector or
// from elsewhere; and the connector's key renewal with its validation.
#include <gtest/gtest.h>

#include <cstdio>

#include "provisioning_fixture.h"

namespace yx::test {
namespace {

constexpr uint8_t kInstance = 2;
constexpr uint32_t kConnectorHost = 0x40000010;

std::string hexOf(const YxBlob& blob) { return hex(blob); }

nlohmann::json blobJson(const YxBlob& blob) { return {{"t", "blob"}, {"v", hexOf(blob)}}; }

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
        ASSERT_NO_FATAL_FAILURE(registerWithAccount(kInstance));
        useConnectorKey(connectorKey(), {32, 64, 97});
        engine = relayAddress(kRelayNoc, kFirstDeviceHost, kInstance);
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
                                  {"instance", kInstance},
                                  {"key", hexOf(key)},
                                  {"chain", codecs}})
                        .has_value());
    }
    std::optional<uint16_t> push(uint16_t content, uint16_t command, const nlohmann::json& entries, int flags = 1,
                                 uint32_t fromHost = kConnectorHost, uint8_t instance = kInstance)
    {
        auto id = relay.sendData({{"content", content},
                                  {"command", command},
                                  {"flags", flags},
                                  {"record", {{"t", "imap"}, {"v", entries}}},
                                  {"from", relayAddress(kRelayNoc, fromHost, 0)},
                                  {"to", relayAddress(kRelayNoc, kFirstDeviceHost, instance)}});
        settle();
        settle();
        return id;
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
                              {"instance", kInstance},
                              {"key", hexOf(connectorKey())},
                              {"chain", {32, 64, 97}}})
                    .has_value());
    std::size_t since = relay.eventCount();
    auto id = push(3, 4, nlohmann::json::array(), 1, 0x40000099);
    ASSERT_TRUE(id.has_value());
    EXPECT_FALSE(notified(10)) << "a wipe from elsewhere does nothing";
    EXPECT_EQ(answersTo(*id, since), std::vector<std::string>{"ack"});
    since = relay.eventCount();
    id = push(3, 4, nlohmann::json::array());
    EXPECT_TRUE(notified(10));
    EXPECT_EQ(answersTo(*id, since), std::vector<std::string>{"ack"});
}

TEST_F(ServerNotifications, APhoneNumberIsStoredAndTold)
{
    const nlohmann::json number = {{"t", "str"}, {"v", "2b0034003900310037003000"}};  // "+4917" as UTF-16LE
    ASSERT_TRUE(push(3, 8, {{26, number}}).has_value());
    EXPECT_NE(storedConfig(Yx_CFG_PHONE_NUM).find("2b0034003900310037003000"), std::string::npos)
        << storedConfig(Yx_CFG_PHONE_NUM);
    EXPECT_TRUE(notified(22));
}

TEST_F(ServerNotifications, AFullDataRecoveryQueuesItsTaskUnacknowledgedOrIsRefusedWithoutAnAccount)
{
    std::size_t since = relay.eventCount();
    auto id = push(3, 13, {{5, {{"t", "int"}, {"v", 1}}}});
    ASSERT_TRUE(id.has_value());
    bool queued = false;
    ui([&] {
        for (const auto& [type, request] : account->ranTasks)
            queued |= type == YxClientProvisioningHandler::kTaskFullDataRecovery;
    });
    EXPECT_TRUE(queued);
    EXPECT_TRUE(answersTo(*id, since).empty()) << "the task acknowledges when it is done";
    since = relay.eventCount();
    id = push(3, 13, nlohmann::json::array(), 1, kConnectorHost, 9);
    EXPECT_EQ(answersTo(*id, since), std::vector<std::string>{"nack 18"});
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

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
                                      {"instance", kInstance},
                                      {"key", hexOf(connectorKey())},
                                      {"chain", row.chain}})
                            .has_value());
        }
        const std::size_t since = relay.eventCount();
        ASSERT_TRUE(push(4, 5, nlohmann::json::array(), 0x10, row.host).has_value());
        const auto answer = relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 4}, {"command", 6}},
                                       row.answered ? 5000 : 500, since);
        EXPECT_EQ(answer.has_value(), row.answered);
        if (answer) {
            EXPECT_TRUE((*answer)["encrypted"].get<bool>());
            EXPECT_EQ(field((*answer)["record"], 15)["v"], "730074006f00720065006400") << "the stored password";
        }
    }
}

// The connector renews its key: the device answers with its keys and a token, and takes the
// new key only when the connector returns the token under it.
class KeyRenewal : public ServerNotifications {
protected:
    void SetUp() override
    {
        ServerNotifications::SetUp();
        ui([&] {
            ASSERT_TRUE(security.generateCurve25519KeyPair(longTerm));
            ASSERT_TRUE(security.generateCurve25519KeyPair(ephemeral));
        });
    }
    // Sends a request of content 3 from the connector; the device's response record.
    std::optional<nlohmann::json> ask(uint16_t command, const nlohmann::json& entries, bool plainAnswer = true)
    {
        const std::size_t since = relay.eventCount();
        if (!push(3, command, entries, 0x10).has_value())
            return std::nullopt;
        const auto answer =
            relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 3}, {"command", command + 1}}, 5000, since);
        if (!answer)
            return std::nullopt;
        EXPECT_EQ((*answer)["encrypted"].get<bool>(), !plainAnswer);
        return (*answer)["record"];
    }
    nlohmann::json renewal()
    {
        YxBlob profile;
        ui([&] {
            YxTransportProfile connectorProfile(yx::profile::kConnector, YxString(u"c"), YxString(u"1"),
                                                YxTransportProfile::getAllCodecs());
            profile = provisioning().encryptProfile(connectorProfile);
        });
        return {{6, blobJson(longTerm[1])}, {7, blobJson(ephemeral[1])}, {19, blobJson(profile)}};
    }
    // The key the relay's connector derives (in Python, from the protocol text alone) with
    // the device's public keys, the requester's address first; the connector's public keys
    // the relay computes must be the ones the test sent.
    YxBlob keyTheConnectorDerives(const YxBlob& devicePublic, const YxBlob& deviceEphemeral,
                                  const YxTransportAddress& requester, const YxTransportAddress& responder)
    {
        auto address = [](const YxTransportAddress& a) {
            char text[32];
            std::snprintf(text, sizeof text, "%x:%x:%x", static_cast<unsigned>(a.getNOCId()),
                          static_cast<unsigned>(a.getHostId()), static_cast<unsigned>(a.getInstanceId()));
            return std::string(text);
        };
        const auto outcome = vorn::tools::run_command(
            "cd '" + std::string(YX_RELAY_DIR) + "' && python3 -m yxrelay.yxprov connector-key " + hexOf(longTerm[0]) +
            " " + hexOf(ephemeral[0]) + " " + hexOf(devicePublic) + " " + hexOf(deviceEphemeral) + " " +
            address(requester) + " " + address(responder));
        EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
        const nlohmann::json judged = nlohmann::json::parse(outcome.out, nullptr, false);
        if (!judged.is_object() || !judged["key"].is_string()) {
            ADD_FAILURE() << "no key agreed: " << outcome.out;
            return YxBlob();
        }
        EXPECT_EQ(judged["static_public"], hexOf(longTerm[1]));
        EXPECT_EQ(judged["ephemeral_public"], hexOf(ephemeral[1]));
        return blobFromHex(judged["key"].get<std::string>());
    }
    // The key of the device's answer to the connector's registration.
    YxBlob agreedKey(const nlohmann::json& answer)
    {
        return keyTheConnectorDerives(blobFromHex(field(answer, 6)["v"]), blobFromHex(field(answer, 7)["v"]), connector,
                                      YxTransportAddress(kRelayNoc, kFirstDeviceHost, kInstance));
    }
    std::string accountKey()
    {
        std::string key;
        ui([&] { key = account->endpoint ? hexOf(account->endpoint->getKey()) : ""; });
        return key;
    }

    YxSecurityUtils security;
    YxBlob longTerm[2], ephemeral[2];
};

TEST_F(KeyRenewal, ATokenReturnedUnderTheNewKeySwitchesToIt)
{
    const auto answer = ask(9, renewal());
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(field(*answer, 1).is_null()) << answer->dump();
    const YxBlob token = blobFromHex(field(*answer, 72)["v"]);
    ASSERT_EQ(token.getSize(), 256u);
    const YxBlob key = agreedKey(*answer);
    EXPECT_EQ(accountKey(), hexOf(connectorKey())) << "not before the validation";
    YxBlob sealed;
    ui([&] { sealed = security.encryptAES(key, token); });
    const auto validated = ask(11, {{72, blobJson(sealed)}});
    ASSERT_TRUE(validated.has_value());
    EXPECT_TRUE(field(*validated, 1).is_null()) << validated->dump();
    EXPECT_EQ(field(*validated, 72)["v"], hexOf(token));
    EXPECT_EQ(accountKey(), hexOf(key));
}

// Every logger at its finest level through a password fetch, a renewal and its validation:
// no line holds a key, the token or the password.
TEST_F(KeyRenewal, NoKeyTokenOrPasswordIsEverLogged)
{
    YxBlob key, token;
    const std::vector<std::string> lines = loggedWhile([&] {
        const std::size_t since = relay.eventCount();
        ASSERT_TRUE(push(4, 5, nlohmann::json::array(), 0x10).has_value());
        ASSERT_TRUE(relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 4}, {"command", 6}}, 5000, since));
        const auto answer = ask(9, renewal());
        ASSERT_TRUE(answer.has_value());
        token = blobFromHex(field(*answer, 72)["v"]);
        key = agreedKey(*answer);
        YxBlob sealed;
        ui([&] { sealed = security.encryptAES(key, token); });
        ASSERT_TRUE(ask(11, {{72, blobJson(sealed)}}).has_value());
    });
    expectNothingSecretIn(lines, {key, connectorKey(), token, longTerm[0], ephemeral[0]},
                          {"stored"});  // the account's password
}

TEST_F(KeyRenewal, EachBrokenRenewalIsAnsweredWithItsErrorAndKeepsTheKey)
{
    // A validation before any renewal.
    auto answer = ask(11, {{72, blobJson(connectorKey())}});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(field(*answer, 1)["code"], 400);
    // A token under another key.
    answer = ask(9, renewal());
    ASSERT_TRUE(answer.has_value());
    YxBlob sealed;
    ui([&] { sealed = security.encryptAES(connectorKey(), blobFromHex(field(*answer, 72)["v"])); });
    answer = ask(11, {{72, blobJson(sealed)}});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(field(*answer, 1)["code"], 101);
    EXPECT_TRUE(field(*answer, 72).is_null());
    EXPECT_EQ(accountKey(), hexOf(connectorKey()));
    // A changed public key.
    useConnectorKey(connectorKey(), {32, 64, 97}, blobFromHex(std::string(64, 'a')));
    answer = ask(9, renewal());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(field(*answer, 1)["code"], 315);
    EXPECT_TRUE(field(*answer, 72).is_null()) << "no token for a stranger";
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The device starts the key exchange with a connector: request ids count from 0, attempts
// alternate encrypted and plain, a stale answer is dropped, and an answer the test computes as
// the connector would gives the account the key both derive.
TEST_F(KeyRenewal, AnEndpointRegistrationAgreesTheKeyTheConnectorDerives)
{
    auto registerOnce = [&](uint32_t task, std::size_t since) {
        ui([&] {
            EXPECT_EQ(
                provisioning().sendRegisterEndpoint(kInstance, YxClientProvisioningHandler::tokenOf(task), &connector),
                yx::kOk);
        });
        const auto request = relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 3}, {"command", 1}}, 5000, since);
        EXPECT_TRUE(request.has_value());
        return request.value_or(nlohmann::json());
    };
    auto heldTask = [&] {
        uint32_t id = 0;
        ui([&] { id = account->addLocalAsyncTask(400, YxObject(), 0, false); });
        settle();
        return id;
    };
    auto taskState = [&](uint32_t id) {
        uint8_t s = 0;
        ui([&] {
            const YxClientTask* t = context->getTask(id);
            s = t ? t->state : 0;
        });
        return s;
    };
    // Two attempts the connector refuses: ids 0 and 1, the first encrypted, the second plain.
    std::vector<nlohmann::json> attempts;
    for (int i = 0; i < 2; ++i) {
        const uint32_t task = heldTask();
        attempts.push_back(registerOnce(task, relay.eventCount()));
        ASSERT_TRUE(relay
                        .require({{"op", "nack"},
                                  {"entries", {{{"packet_id", attempts.back()["packet_id"]}, {"reason", 19}}}},
                                  {"from", relayAddress(kRelayNoc, kConnectorHost, 0)},
                                  {"to", relayAddress(kRelayNoc, kFirstDeviceHost, kInstance)}})
                        .has_value());
        settle();
        EXPECT_EQ(taskState(task), Yx_TASK_STATE_FAILED);
    }
    EXPECT_EQ(field(attempts[0]["record"], 73)["v"], 0);
    EXPECT_EQ(field(attempts[1]["record"], 73)["v"], 1);
    EXPECT_TRUE(attempts[0]["encrypted"].get<bool>());
    EXPECT_FALSE(attempts[1]["encrypted"].get<bool>()) << "the next attempt flips encryption";
    // The third: a stale id is dropped, the right one agrees the key.
    const uint32_t task = heldTask();
    const nlohmann::json request = registerOnce(task, relay.eventCount());
    EXPECT_EQ(field(request["record"], 73)["v"], 2);
    const YxBlob devicePublic = blobFromHex(field(request["record"], 6)["v"]);
    nlohmann::json answer = renewal();
    auto respond = [&](int id) {
        nlohmann::json entries = answer;
        entries.push_back({73, {{"t", "int"}, {"v", id}}});
        ASSERT_TRUE(relay
                        .sendData({{"content", 3},
                                   {"command", 2},
                                   {"flags", 0x20},
                                   {"packet_id", request["packet_id"]},
                                   {"record", {{"t", "imap"}, {"v", entries}}},
                                   {"from", relayAddress(kRelayNoc, kConnectorHost, 0)},
                                   {"to", relayAddress(kRelayNoc, kFirstDeviceHost, kInstance)}})
                        .has_value());
        settle();
    };
    respond(1);
    EXPECT_EQ(taskState(task), Yx_TASK_STATE_IN_PROGRESS) << "a stale answer is dropped";
    EXPECT_EQ(accountKey(), hexOf(connectorKey()));
    // The multiplexer took the packet id with the stale answer: the right one follows as a
    // new request of the device's and is answered in turn.
    const uint32_t next = heldTask();
    const nlohmann::json again = registerOnce(next, relay.eventCount());
    const YxBlob ephemeralAgain = blobFromHex(field(again["record"], 7)["v"]);
    ASSERT_TRUE(relay
                    .sendData({{"content", 3},
                               {"command", 2},
                               {"flags", 0x20},
                               {"packet_id", again["packet_id"]},
                               {"record",
                                {{"t", "imap"},
                                 {"v",
                                  [&] {
                                      nlohmann::json e = answer;
                                      e.push_back({73, field(again["record"], 73)});
                                      return e;
                                  }()}}},
                               {"from", relayAddress(kRelayNoc, kConnectorHost, 0)},
                               {"to", relayAddress(kRelayNoc, kFirstDeviceHost, kInstance)}})
                    .has_value());
    settle();
    EXPECT_EQ(taskState(next), Yx_TASK_STATE_COMPLETED);
    const YxBlob key = keyTheConnectorDerives(devicePublic, ephemeralAgain,
                                              YxTransportAddress(kRelayNoc, kFirstDeviceHost, kInstance), connector);
    EXPECT_EQ(accountKey(), hexOf(key));
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The connector starts the exchange: the device answers in kind, under the key the connector
// still holds, and keeps the new key with the old one as its previous key.
TEST_F(KeyRenewal, AConnectorsRegistrationIsAnsweredInKindUnderTheOldKey)
{
    nlohmann::json entries = renewal();
    entries.push_back({73, {{"t", "int"}, {"v", 41}}});
    const auto answer = ask(1, entries, /*plainAnswer=*/false);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(field(*answer, 1).is_null()) << answer->dump();
    EXPECT_EQ(field(*answer, 73)["v"], 41);
    const YxBlob key = agreedKey(*answer);
    EXPECT_EQ(accountKey(), hexOf(key));
    std::string previous;
    ui([&] { previous = account->endpoint ? hexOf(account->endpoint->getPreviousKey()) : ""; });
    EXPECT_EQ(previous, hexOf(connectorKey()));
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

}  // namespace
}  // namespace yx::test
