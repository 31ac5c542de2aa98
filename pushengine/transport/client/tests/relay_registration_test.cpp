// The relay registration end to end against the test relay: a fresh relay's challenge and
// the key-agreement registration, the challenge answer on the stored key after both restart,
// and each refusal with the connect task's reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "provisioning_fixture.h"

namespace yx::test {
namespace {

TEST_F(RelayRegistration, AFreshRelaysChallengeIsAnsweredByARegistrationThatAgreesOneKey)
{
    connect();
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    const auto registration = relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 1}, {"command", 4}});
    ASSERT_TRUE(registration.has_value());
    const auto registered = relay.wait({{"kind", "registered"}});
    ASSERT_TRUE(registered.has_value());
    // The request's keys: the public keys, the encrypted profile and the encrypted challenge.
    const nlohmann::json& keys = (*registration)["record"]["v"];
    std::vector<int> present;
    for (const auto& entry : keys)
        present.push_back(entry[0].get<int>());
    EXPECT_EQ(present, (std::vector<int>{6, 7, 19, 3}));
    YxEndpointInfo* info = nullptr;
    YxTransportAddress local, directory;
    ui([&] {
        YxResult r = yx::kOk;
        info = transport().getTransportSettings()->getEndpointInfo(0, nullptr, &r);
        local = *transport().getTransportSettings()->getLocalAddress();
        directory = *provisioning().getProvisioningAddress();
    });
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(hex(info->getKey()), (*registered)["key"].get<std::string>()) << "both hold one key";
    std::vector<int> chain;
    for (uint32_t i = 0; i < info->getCodecChain().getSize(); ++i)
        chain.push_back(info->getCodecChain().getShortAt(i, -1));
    EXPECT_EQ(chain, (std::vector<int>{32, 64, 97}));
    info->release();
    EXPECT_EQ(local.getNOCId(), kRelayNoc);
    EXPECT_EQ(local.getHostId(), kFirstDeviceHost);
    EXPECT_EQ(directory.getNOCId(), kRelayNoc) << "the challenge's source replaced the provisional NOC id";
    const auto stored = judgeSecrets();
    EXPECT_EQ(stored.at("relay.2"), (*registered)["key"].get<std::string>()) << "kept encrypted, read back by Python";
    EXPECT_EQ(stored.at("clear_relay"), "false");
    EXPECT_EQ(stored.at("local_address"), std::to_string((uint64_t{kRelayNoc} << 8) << 32 | kFirstDeviceHost));
    bool notified = false;
    for (const std::string& e : observer.events)
        notified |= e == "notification(24)";
    EXPECT_TRUE(notified) << "relay information changed";
    // The link runs under the key: a DATA the relay encodes under it is read and answered.
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// A predefined service registers with the encrypted challenge and its profile only; the
// relay's answer gives it the engine key, and its link runs under that key.
TEST_F(RelayRegistration, APredefinedServiceRegistersUnderTheEngineKey)
{
    const YxTransportProfile profile(yx::profile::kPredefinedService, YxString(u"Vorn"), YxString(u"1.0"),
                                     YxTransportProfile::getAllCodecs());
    ui([&] { context->getConfig()->setValue(Yx_CFG_DEV_PROF, profile); });
    connect();
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    const auto registration = relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 1}, {"command", 6}});
    ASSERT_TRUE(registration.has_value()) << relay.events().dump();
    std::vector<int> present;
    for (const auto& entry : (*registration)["record"]["v"])
        present.push_back(entry[0].get<int>());
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, (std::vector<int>{3, 19}));
    const auto registered = relay.wait({{"kind", "registered"}});
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ((*registered)["key"], installationValues()["engine_key"]);
    std::string key;
    ui([&] {
        YxResult r = yx::kOk;
        if (YxEndpointInfo* info = transport().getTransportSettings()->getEndpointInfo(0, nullptr, &r)) {
            key = hex(info->getKey());
            info->release();
        }
    });
    EXPECT_EQ(key, installationValues()["engine_key"]);
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// Every logger at its finest level through a registration and, after a restart, the
// challenge answer: neither the device's private key nor the relay key is ever logged.
// Only the relay key's fingerprint is logged, and it is the one the relay's Python computes.
TEST_F(RelayRegistration, NeitherTheDevicesPrivateKeyNorTheRelayKeyIsLogged)
{
    std::string relayKey;
    std::vector<std::string> lines = loggedWhile([&] {
        connect();
        ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
        const auto registered = relay.wait({{"kind", "registered"}});
        ASSERT_TRUE(registered.has_value());
        relayKey = (*registered)["key"].get<std::string>();
        ASSERT_NO_FATAL_FAILURE(endLink());
        ASSERT_NO_FATAL_FAILURE(restartRelay());
        connect();
        ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    });
    ASSERT_TRUE(relay.wait({{"kind", "challenge-answer"}, {"ok", true}}).has_value());
    expectNothingSecretIn(lines, {}, {});
    const auto judged = vorn::tools::run_command(
        "cd '" + std::string(YX_RELAY_DIR) +
        "' && python3 -c 'import sys; from yxrelay import yxcodecs as c; "
        "v = c.load_installation(sys.argv[1]); print(c.key_fingerprint(bytes.fromhex(sys.argv[2]), "
        "v[\"fingerprint_label\"]).hex())' '" +
        YX_INSTALLATION_INI + "' " + relayKey);
    ASSERT_EQ(judged.exit_code, 0) << judged.out;
    // Once at each challenge answered under the stored key: a task that needs the link may
    // bring it up again on its own before the restart, and answer the old relay's challenge.
    std::vector<std::string> fingerprints;
    std::size_t answers = 0;
    const std::string prefix = "Fingerprint of the current relay key: ";
    for (const std::string& line : lines) {
        if (const auto at = line.find(prefix); at != std::string::npos)
            fingerprints.push_back(line.substr(at + prefix.size()));
        answers += line.find("Sending an unauthenticated challenge response") != std::string::npos;
    }
    ASSERT_GE(answers, 1u);
    EXPECT_EQ(fingerprints.size(), answers) << "logged at each challenge answered under the stored key";
    const std::string expected = judged.out.substr(0, judged.out.find('\n'));
    for (std::string logged : fingerprints) {
        for (char& c : logged)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(logged.substr(0, expected.size()), expected);
        EXPECT_EQ(logged.size(), 64u);
    }
}

TEST_F(RelayRegistration, BothRestartedOnTheirStateTheChallengeIsAnsweredUnderTheStoredKey)
{
    connect();
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    ASSERT_NO_FATAL_FAILURE(endLink());
    ASSERT_NO_FATAL_FAILURE(restartRelay());
    connect();
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    const auto answer = relay.wait({{"kind", "challenge-answer"}});
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE((*answer)["ok"].get<bool>()) << answer->dump();
    const nlohmann::json events = relay.events();
    int registrations = 0, responses = 0;
    for (const auto& e : events)
        if (e["dir"] == "in" && e["kind"] == "data" && e.value("content", 0) == 1) {
            registrations += e.value("command", 0) == 4;
            responses += e.value("command", 0) == 2;
        }
    EXPECT_EQ(registrations, 0) << "no second registration";
    EXPECT_EQ(responses, 1);
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The engine brings the link up again on its own (a task needs it) to the relay it knows,
// and that relay restarts on another port while the link waits for its challenge or has just
// answered it: given the new port, the engine ends on the restarted relay, answering its
// challenge under the stored key, with no second registration.
TEST_F(RelayRegistration, ARelayRestartedUnderTheEnginesOwnReconnectIsAnsweredUnderTheStoredKey)
{
    connect();
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    ASSERT_TRUE(relay.wait({{"kind", "registered"}}).has_value());
    ASSERT_NO_FATAL_FAILURE(endLink());
    const std::size_t since = relay.eventCount();
    queue(Yx_TASK_SEND_PROFILE_UPDATE);
    ASSERT_TRUE(awaitRelay({{"kind", "connect"}}, since).has_value()) << "the engine came back on its own";
    ASSERT_NO_FATAL_FAILURE(restartRelay());
    connect();
    const auto answer = awaitRelay({{"kind", "challenge-answer"}}, 0, 500);
    ASSERT_TRUE(answer.has_value()) << relay.events().dump();
    EXPECT_TRUE((*answer)["ok"].get<bool>()) << answer->dump();
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_CONNECTED; });
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    for (const auto& e : relay.events())
        EXPECT_FALSE(e["dir"] == "in" && e["kind"] == "data" && e.value("content", 0) == 1 &&
                     e.value("command", 0) == 4)
            << "no second registration: " << e.dump();
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

TEST_F(RelayRegistration, EachRefusalFailsTheConnectWithItsReasonAndPausesOnlyForAnInvalidOne)
{
    const struct {
        const char* name;
        nlohmann::json switches;
        bool registered;  // the refusal meets a registered device's challenge answer
        int pauseReason;  // 0: not paused, the link ends with 12 and is retried
    } rows[] = {
        {"challenge invalid", {{"challenge", "invalid"}}, true, Yx_PAUSE_REASON_REGISTRATION_FAILED},
        {"challenge invalid, refused",
         {{"challenge", "invalid"}, {"error", 508}},
         true,
         Yx_PAUSE_REASON_REGISTRATION_REFUSED},
        {"registration invalid", {{"registration", "invalid"}}, false, Yx_PAUSE_REASON_REGISTRATION_FAILED},
        {"registration error 100", {{"registration", "error"}, {"error", 100}}, false, 0},
        {"registration error 106", {{"registration", "error"}, {"error", 106}}, false, 0},
        {"registration error 507",
         {{"registration", "error"}, {"error", 507}},
         false,
         Yx_PAUSE_REASON_REGISTRATION_REFUSED},
        {"registration error 300",
         {{"registration", "error"}, {"error", 300}},
         false,
         Yx_PAUSE_REASON_REGISTRATION_FAILED},
    };
    // The row before leaves a retry waiting out its back-off. The loop turns the clock while it
    // waits on real sockets, so that retry may start against the old relay as it stops; a
    // connect asked for then joins it and ends with its socket error, never meeting this row's
    // refusal. Each row holds the engine paused while its relay restarts, and lifts the pause
    // with the new relay set.
    const auto resumeOnRelay = [&] {
        ui([&] {
            manager().setConnectionInfo(YxString(u"relay.test"), relay.relayPort());
            context->setPaused(false, 0, 0);
        });
        connect();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            context->setPaused(true, Yx_PAUSE_REASON_USER, 0);
            transport().getTransportSettings()->setRelayInfo(nullptr, nullptr);
        });
        const auto down = [&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED && !hasLive(Yx_TASK_CONNECT); };
        waitUntil(down);
        ASSERT_TRUE(down()) << "the pause ended the link and its connect";
        ASSERT_NO_FATAL_FAILURE(restartRelay(true));
        if (row.registered) {
            resumeOnRelay();
            ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
            ASSERT_NO_FATAL_FAILURE(endLink());
        }
        nlohmann::json request = row.switches;
        request["op"] = "switch";
        ASSERT_TRUE(relay.require(request).has_value());
        observer.events.clear();
        resumeOnRelay();
        waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED; });
        EXPECT_EQ(state(), Yx_CONNECTION_STATE_DISCONNECTED);
        // A pause ends the link with its own reason.
        EXPECT_EQ(lastReason(), row.pauseReason ? YxClientContext::kReasonPaused : 12);
        bool paused = false;
        int32_t pauseReason = 0;
        uint32_t wait = 0;
        ui([&] {
            paused = context->isPaused();
            pauseReason = context->getPauseReason();
            wait = manager().reconnectWaitMillis;
        });
        EXPECT_EQ(paused, row.pauseReason != 0);
        if (row.pauseReason)
            EXPECT_EQ(pauseReason, row.pauseReason);
        else
            EXPECT_GT(wait, 0u) << "a retry waits out the back-off";
        EXPECT_EQ(relay.violations(), nlohmann::json::array());
        endRequestTasks();
    }
}

// A registration answer broken at each field: the connect fails and pauses, and the device
// keeps no relay key it could be made to share with anyone.
TEST_F(RelayRegistration, AnAnswerBrokenAtAnyFieldAgreesNoKey)
{
    const nlohmann::json zeros = {{"t", "blob"}, {"v", std::string(64, '0')}};
    const struct {
        const char* name;
        nlohmann::json tamper;
    } rows[] = {
        {"no public key", {{"6", nullptr}}},
        {"a public key of 31 bytes", {{"6", {{"t", "blob"}, {"v", std::string(62, 'a')}}}}},
        {"a public key of low order", {{"6", zeros}}},
        {"an ephemeral key of low order", {{"7", zeros}}},
        {"a public key of another type", {{"6", {{"t", "int"}, {"v", 6}}}}},
        {"no profile", {{"19", nullptr}}},
        {"a profile that does not decrypt", {{"19", {{"t", "blob"}, {"v", std::string(96, 'c')}}}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            context->setPaused(false, 0, 0);
            transport().getTransportSettings()->setRelayInfo(nullptr, nullptr);
        });
        ASSERT_TRUE(relay.require({{"op", "switch"}, {"registration", "accept"}, {"tamper", row.tamper}}).has_value());
        const std::size_t since = relay.eventCount();
        observer.events.clear();
        connect();
        ASSERT_TRUE(relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 1}, {"command", 4}}, 5000, since))
            << "the device registered";
        waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED; });
        EXPECT_EQ(state(), Yx_CONNECTION_STATE_DISCONNECTED);
        bool paused = false;
        YxEndpointInfo* info = nullptr;
        ui([&] {
            paused = context->isPaused();
            YxResult r = yx::kOk;
            info = transport().getTransportSettings()->getEndpointInfo(0, nullptr, &r);
        });
        EXPECT_TRUE(paused) << "a broken answer is no retry";
        EXPECT_TRUE(info == nullptr || info->getKey().isNull()) << "no key agreed";
        if (info)
            info->release();
        EXPECT_EQ(relay.violations(since), nlohmann::json::array());
        endRequestTasks();
    }
}

TEST_F(RelayRegistration, AChallengeFromAnotherHostIsIgnoredAndOneWithoutBytesFailsWith102)
{
    challenge_ = "none";
    ASSERT_NO_FATAL_FAILURE(restartRelay());
    connectTo(u"relay.test", relay.relayPort());
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTING_LAST);
    ASSERT_TRUE(relay.wait({{"kind", "connect"}}).has_value());
    const nlohmann::json challenge = {{"t", "imap"}, {"v", {{2, {{"t", "blob"}, {"v", std::string(64, 'a')}}}}}};
    const nlohmann::json unregistered = relayAddress(15, 0, 0);
    ASSERT_TRUE(relay
                    .sendData({{"content", 1},
                               {"command", 1},
                               {"chain", nlohmann::json::array()},
                               {"record", challenge},
                               {"from", relayAddress(kRelayNoc, 5, 0)},
                               {"to", unregistered}})
                    .has_value());
    const std::size_t since = relay.eventCount() - 1;
    waitUntil([start = std::chrono::steady_clock::now()] {
        return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(500);
    });
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTING_LAST) << "the connect still waits";
    EXPECT_TRUE(hasLive(Yx_TASK_CONNECT));
    for (const auto& e : relay.events(since))
        EXPECT_NE(e["dir"], "in") << "nothing answers a challenge from host 5: " << e.dump();
    ASSERT_TRUE(relay
                    .sendData({{"content", 1},
                               {"command", 1},
                               {"chain", nlohmann::json::array()},
                               {"record", {{"t", "imap"}, {"v", nlohmann::json::array()}}},
                               {"to", unregistered}})
                    .has_value());
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED; });
    EXPECT_EQ(lastReason(), YxClientContext::kReasonPaused) << "error 102 is no retry";
    bool paused = false;
    ui([&] { paused = context->isPaused(); });
    EXPECT_TRUE(paused);
    for (const auto& e : relay.events(since))
        EXPECT_FALSE(e["dir"] == "in" && e["kind"] == "data") << "nothing sent: " << e.dump();
}

}  // namespace
}  // namespace yx::test
