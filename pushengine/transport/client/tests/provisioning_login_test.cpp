// What an account asks of the relay's services and what the servers push, end to end on a
// registered link: the login's record and each answer's effect on the task and the account,
// refusals and silence, URL validation, the wipe, phone number, recovery and password fetch
// notifications.
#include <gtest/gtest.h>

#include "provisioning_fixture.h"
#include "yx/transport/unattended_delivery_manager.h"

namespace yx::test {
namespace {

constexpr const char* kConnectorKeyHex = "00112233445566778899aabbccddeeff";

class ProvisioningServices : public RelayRegistration {
protected:
    void SetUp() override
    {
        RelayRegistration::SetUp();
        ASSERT_NO_FATAL_FAILURE(registerWithAccount(kRegisteredInstance));
        const auto registered = relay.wait({{"kind", "registered"}});
        ASSERT_TRUE(registered.has_value());
        relayKey = (*registered)["key"].get<std::string>();
        // The account's traffic with the relay's services runs under the relay's key.
        ASSERT_TRUE(
            relay
                .require(
                    {{"op", "endpoint"}, {"instance", kRegisteredInstance}, {"key", relayKey}, {"chain", {32, 64, 97}}})
                .has_value());
        engine = relayAddress(kRelayNoc, kFirstDeviceHost, kRegisteredInstance);
        // The account shares a key with its connector, as after a key exchange.
        const unsigned char key[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                       0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
        YxObjectList chain;
        for (int16_t c : {32, 64, 97})
            chain.addShort(c);
        ui([&] {
            YxEndpointInfo info(YxTransportProfile(), chain, YxBlob(key, 16), YxBlob(), YxBlob());
            account->setEndpointInfo(YxTransportAddress(kRelayNoc, kConnectorHost, 0), &info);
        });
        ASSERT_TRUE(relay
                        .require({{"op", "endpoint"},
                                  {"peer", relayAddress(kRelayNoc, kConnectorHost, 0)},
                                  {"instance", kRegisteredInstance},
                                  {"key", kConnectorKeyHex},
                                  {"chain", {32, 64, 97}}})
                        .has_value());
    }
    // A task of the account that waits for its answer.
    uint32_t heldTask(uint32_t type)
    {
        uint32_t id = 0;
        ui([&] { id = account->addLocalAsyncTask(type, YxObject(), 0, false); });
        settle();
        return id;
    }
    struct Outcome {
        uint8_t state = 0;
        int32_t code = 0;
        YxResult result = 0;
    };
    Outcome outcome(uint32_t id)
    {
        Outcome o;
        ui([&] {
            if (const YxClientTask* t = context->getTask(id)) {
                o.state = t->state;
                if (!t->error.isNull()) {
                    o.code = t->error.getCode();
                    o.result = t->error.getResult();
                }
            }
        });
        return o;
    }
    uint8_t taskState(uint32_t id)
    {
        uint8_t s = 0;
        ui([&] {
            const YxClientTask* t = context->getTask(id);
            s = t ? t->state : 0;
        });
        return s;
    }
    // Logs in with the task as token; the relay's request event.
    nlohmann::json sendLogin(uint32_t task, std::size_t since)
    {
        const YxTransportAddress auth(kRelayNoc, kConnectorHost, 0);
        ui([&] {
            const YxString none{YxObject()};
            EXPECT_EQ(provisioning().sendLogin(kRegisteredInstance, YxClientProvisioningHandler::tokenOf(task), &auth,
                                               none, 3, YxString(u"user"), YxString(u"secret"), none, -1, -1, none,
                                               false, none, none, -1),
                      yx::kOk);
        });
        const auto request = relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 4}, {"command", 1}}, 5000, since);
        EXPECT_TRUE(request.has_value()) << relay.events(since).dump();
        return request.value_or(nlohmann::json());
    }
    void answer(const nlohmann::json& request, uint16_t content, uint16_t command, const nlohmann::json& record,
                const nlohmann::json& from = relayAddress(kRelayNoc, 1, 0))
    {
        ASSERT_TRUE(relay
                        .sendData({{"content", content},
                                   {"command", command},
                                   {"flags", 0x20},
                                   {"packet_id", request["packet_id"]},
                                   {"record", record},
                                   {"from", from},
                                   {"to", engine}})
                        .has_value());
        settle();
    }
    static nlohmann::json error(int code)
    {
        return {{"t", "error"}, {"code", code}, {"result", 0xC0010004u}, {"desc", nullptr}, {"nested", nullptr}};
    }
    static nlohmann::json imap(const nlohmann::json& entries) { return {{"t", "imap"}, {"v", entries}}; }

    YxTransportMultiplexer& mux() { return *transport().getMultiplexer(); }
    std::string relayKey;
    nlohmann::json engine;
};

TEST_F(ProvisioningServices, ALoginWithoutOptionalValuesSendsOnlyItsFourKeys)
{
    const uint32_t task = heldTask(Yx_TASK_ACCOUNT_LOGIN);
    const nlohmann::json request = sendLogin(task, relay.eventCount());
    std::vector<int> keys;
    for (const auto& entry : request["record"]["v"])
        keys.push_back(entry[0].get<int>());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int>{10, 15, 20, 0x101011}));
    EXPECT_TRUE(request["encrypted"].get<bool>()) << "a password never goes in the clear";
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The relay's authentication service answers each login by its account and switch.
TEST_F(ProvisioningServices, EachLoginAnswerEndsTheTaskItsWayAndOnlySuccessOrRedirectMovesTheAccount)
{
    const struct {
        const char* name;
        const char* password;  // the account's at the relay; the engine sends "secret"
        const char* mode;
        int error;
        uint8_t state;
        bool moves;
    } rows[] = {
        {"success", "secret", "answer", 0, Yx_TASK_STATE_COMPLETED, true},
        {"redirect", "secret", "error", 308, Yx_TASK_STATE_PENDING, true},
        {"timed out", "secret", "error", 105, Yx_TASK_STATE_TIMED_OUT, false},
        {"refused: a wrong password", "other", "answer", 0, Yx_TASK_STATE_FAILED, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            account->hasAddress = false;
            account->typedPassword = YxString(u"typed");
            account->exclusive = false;
        });
        ASSERT_TRUE(relay
                        .require({{"op", "account"},
                                  {"user", "user"},
                                  {"password", row.password},
                                  {"services", {1}},
                                  {"exclusive", true}})
                        .has_value());
        ASSERT_TRUE(relay.require({{"op", "login"}, {"mode", row.mode}, {"error", row.error}}).has_value());
        const uint32_t task = heldTask(Yx_TASK_ACCOUNT_LOGIN);
        const std::size_t since = relay.eventCount();
        sendLogin(task, since);
        ASSERT_TRUE(relay.wait({{"kind", "login"}, {"held", false}}, 5000, since).has_value());
        ASSERT_TRUE(relay.wait({{"dir", "out"}, {"kind", "data"}, {"content", 4}, {"command", 2}}, 5000, since));
        settle();
        if (row.state == Yx_TASK_STATE_PENDING) {
            // Run again towards the new address: the held task waits once more.
            EXPECT_NE(taskState(task), Yx_TASK_STATE_FAILED);
        } else {
            EXPECT_EQ(taskState(task), row.state);
        }
        bool moved = false;
        YxTransportAddress address;
        std::string password;
        bool exclusive = false;
        ui([&] {
            moved = account->hasAddress;
            address = account->endpointAddress;
            password = std::string(account->typedPassword.length(), '*');
            exclusive = account->exclusive;
        });
        EXPECT_EQ(moved, row.moves);
        if (row.moves) {
            EXPECT_EQ(address.getHostId(), 0x40000010u) << "where the login went";
            EXPECT_EQ(address.getInstanceId(), 1) << "the relay's first account";
        }
        const bool success = row.state == Yx_TASK_STATE_COMPLETED;
        EXPECT_EQ(password.empty(), success) << "a success forgets the typed password";
        EXPECT_EQ(exclusive, success);
        ui([&] { context->cancelTask(task); });
        settle();
    }
    ASSERT_TRUE(relay.require({{"op", "login"}, {"mode", "hold"}}).has_value());
    EXPECT_EQ(relay.violations(), nlohmann::json::array()) << "the relay judged each login record";
}

TEST_F(ProvisioningServices, ARefusedOrUnansweredRequestFailsWith104Or105)
{
    const uint32_t refused = heldTask(Yx_TASK_ACCOUNT_LOGIN);
    const nlohmann::json request = sendLogin(refused, relay.eventCount());
    ASSERT_TRUE(relay
                    .require({{"op", "nack"},
                              {"entries", {{{"packet_id", request["packet_id"]}, {"reason", 19}}}},
                              {"from", relayAddress(kRelayNoc, kConnectorHost, 0)},
                              {"to", engine}})
                    .has_value());
    settle();
    const Outcome failed = outcome(refused);
    EXPECT_EQ(failed.state, Yx_TASK_STATE_FAILED);
    EXPECT_EQ(failed.code, 104);
    EXPECT_EQ(failed.result, 0xC005FF00u | 19);
    // Silence: the delivery times out, seen by the context's check every 45 s.
    const uint32_t silent = heldTask(Yx_TASK_ACCOUNT_LOGIN);
    sendLogin(silent, relay.eventCount());
    for (int i = 0; i < 15; ++i) {
        advance(10000);
        settle();
    }
    const Outcome timedOut = outcome(silent);
    EXPECT_EQ(timedOut.state, Yx_TASK_STATE_TIMED_OUT);
    EXPECT_EQ(timedOut.code, 105);
}

// The relay's directory validates each URL as the test set it.
TEST_F(ProvisioningServices, AValidatedUrlThatIsEmptyFailsWithCode100)
{
    ASSERT_TRUE(relay.require({{"op", "directory"}, {"urls", {{"https://e/", ""}, {"https://n/", nullptr}}}}));
    const struct {
        const char* name;
        const char16_t* url;
        const char* mode;
        uint8_t state;
        int code;
    } rows[] = {
        {"a URL", u"https://x/", "answer", Yx_TASK_STATE_COMPLETED, 0},
        {"empty", u"https://e/", "answer", Yx_TASK_STATE_FAILED, 100},
        {"none", u"https://n/", "answer", Yx_TASK_STATE_FAILED, 100},
        {"an error", u"https://x/", "error", Yx_TASK_STATE_FAILED, 310},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(relay.require({{"op", "directory"}, {"mode", row.mode}, {"error", 310}}));
        const uint32_t task = heldTask(400);
        const std::size_t since = relay.eventCount();
        ui([&] {
            EXPECT_EQ(provisioning().sendValidateURL(kRegisteredInstance, YxClientProvisioningHandler::tokenOf(task),
                                                     YxString(row.url), 2),
                      yx::kOk);
        });
        ASSERT_TRUE(relay.wait({{"dir", "out"}, {"kind", "data"}, {"content", 2}, {"command", 24}}, 5000, since));
        settle();
        const Outcome done = outcome(task);
        EXPECT_EQ(done.state, row.state);
        EXPECT_EQ(done.code, row.code);
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array()) << "the relay judged each request's keys";
}

// Each directory request reaches the relay's directory, is judged there, and its answer
// ends the task that asked.
TEST_F(ProvisioningServices, EachDirectoryAnswerEndsTheTaskThatAsked)
{
    ASSERT_TRUE(relay.require({{"op", "directory"},
                               {"services", {{"mail", {kRelayNoc, 0x40000011}}}},
                               {"details", {{"19", 4711}}},
                               {"connectors", {{{"t", "short"}, {"v", 3}}}}}));
    using Send = std::function<YxResult(void*)>;
    auto& p = provisioning();
    const struct {
        const char* name;
        uint16_t command;
        Send send;
        uint8_t state;
        int code;
        std::function<void(const YxObject&)> check;
    } rows[] = {
        {"a service found", 3,
         [&](void* t) { return p.sendLookupService(kRegisteredInstance, t, 2, YxString(u"mail")); },
         Yx_TASK_STATE_COMPLETED, 0,
         [](const YxObject& r) {
             EXPECT_EQ(static_cast<uint32_t>(YxIntArrayMap(r).getInt(0x102815, 0)), 0x40000011u);
         }},
        {"a service unknown", 3,
         [&](void* t) { return p.sendLookupService(kRegisteredInstance, t, 2, YxString(u"fax")); },
         Yx_TASK_STATE_FAILED, 404, nullptr},
        {"the connectors", 1,
         [&](void* t) {
             return p.sendGetAvailableConnectors(kRegisteredInstance, t, YxObjectList(), YxObjectList(), true);
         },
         Yx_TASK_STATE_COMPLETED, 0, nullptr},
        {"a NACK code's details", 29,
         [&](void* t) { return p.sendGetNackCodeDetails(kRegisteredInstance, t, kRelayNoc, 1, 0, 19); },
         Yx_TASK_STATE_COMPLETED, 0,
         [](const YxObject& r) {
             ASSERT_FALSE(r.isNull());
             EXPECT_EQ(YxInteger(r).getValue(), 4711);
         }},
        {"a marketing mail", 15,
         [&](void* t) { return p.sendMarketingMail(kRegisteredInstance, t, YxString(u"a@b.test")); },
         Yx_TASK_STATE_COMPLETED, 0, nullptr},
        {"an ISP server", 17,
         [&](void* t) {
             YxIntArrayMap settings;
             settings.put(0x101005, YxString(u"imap.test"));
             return p.sendAddIspServer(kRegisteredInstance, t, nullptr, settings);
         },
         Yx_TASK_STATE_COMPLETED, 0, nullptr},
        {"brand settings", 33,
         [&](void* t) { return p.sendGetInstanceBrandSettings(kRegisteredInstance, t, YxString(u"vorn")); },
         Yx_TASK_STATE_COMPLETED, 0, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const uint32_t task = heldTask(400);
        const std::size_t since = relay.eventCount();
        ui([&] { EXPECT_EQ(row.send(YxClientProvisioningHandler::tokenOf(task)), yx::kOk); });
        const auto heard = relay.wait({{"kind", "directory"}, {"command", row.command}}, 5000, since);
        ASSERT_TRUE(heard.has_value());
        EXPECT_FALSE((*heard)["held"].get<bool>());
        ASSERT_TRUE(
            relay.wait({{"dir", "out"}, {"kind", "data"}, {"content", 2}, {"command", row.command + 1}}, 5000, since));
        waitUntil([&] { return YxClientTask::isFinal(taskState(task)); });
        const Outcome done = outcome(task);
        EXPECT_EQ(done.state, row.state);
        EXPECT_EQ(done.code, row.code);
        if (row.check) {
            YxObject response;
            ui([&] {
                if (const YxClientTask* t = context->getTask(task))
                    response = t->getTaskResponseData();
            });
            row.check(response);
        }
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array()) << "the relay judged each request's keys";
}

// With a delivery manager installed, a logout nobody waits for is kept in a file until the
// relay acknowledges it, and sent again after the delivery time-out.
TEST_F(ProvisioningServices, ALogoutWithoutObserverGoesThroughADeliveryFileUntilAcknowledged)
{
    std::unique_ptr<YxUnattendedDeliveryManager> udm;
    ui([&] {
        udm = std::make_unique<YxUnattendedDeliveryManager>(transport().getMultiplexer(), YxString(u"/Home/udm"));
        ASSERT_EQ(udm->initialize(), yx::kOk);
        provisioning().setUnattendedDeliveryManager(udm.get());
    });
    auto files = [&] {
        std::size_t n = 0;
        if (std::filesystem::exists(hostPath("/Home/udm")))
            for (const auto& e : std::filesystem::directory_iterator(hostPath("/Home/udm")))
                n += e.path().extension() == ".udm";
        return n;
    };
    const YxTransportAddress connector(kRelayNoc, kConnectorHost, 0);
    ASSERT_TRUE(relay.require({{"op", "switch"}, {"ack", "never"}}).has_value());
    std::size_t since = relay.eventCount();
    ui([&] { EXPECT_EQ(provisioning().sendLogout(kRegisteredInstance, nullptr, nullptr, &connector), yx::kOk); });
    EXPECT_EQ(files(), 1u) << "kept before it is sent";
    ui([&] { udm->sendPendingData(); });
    const nlohmann::json logout = {{"dir", "in"}, {"kind", "data"}, {"content", 4}, {"command", 3}};
    ASSERT_TRUE(relay.wait(logout, 5000, since).has_value());
    // Unanswered: the delivery times out and the next round sends it again.
    // The context's check runs every 45 s: the 120 s time-out is seen at the third.
    for (int i = 0; i < 15; ++i) {
        advance(10000);
        settle();
        if (i == 10) {
            since = relay.eventCount();
            ui([&] { udm->sendPendingData(); });
            EXPECT_FALSE(relay.wait(logout, 200, since).has_value()) << "not again before its time-out";
        }
    }
    ASSERT_TRUE(relay.require({{"op", "switch"}, {"ack", "ack"}}).has_value());
    since = relay.eventCount();
    ui([&] { udm->sendPendingData(); });
    EXPECT_TRUE(relay.wait(logout, 5000, since).has_value()) << "sent again after the time-out";
    waitUntil([&] { return files() == 0; });
    EXPECT_EQ(files(), 0u) << "deleted once acknowledged";
    ui([&] {
        provisioning().setUnattendedDeliveryManager(nullptr);
        transport().getMultiplexer()->abandonDeliveries(udm.get());
        udm.reset();
    });
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

}  // namespace
}  // namespace yx::test
