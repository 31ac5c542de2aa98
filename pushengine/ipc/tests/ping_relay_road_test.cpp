// The road a ping application sees, against the test relay: the first Register creates the
// ping account, registers it with the directory's connector and registers the pair at the
// relay's ping server; a ping the relay sends for the pair reaches every connection as
// "Event.Ping"; the last Unregister removes the pair at the server and then the ping account.
#include <algorithm>
#include <string>
#include <vector>

#include "account_road.h"
#include "relay_ipc_fixture.h"
#include "wire_bytes.h"
#include "yx/api/account_api.h"
#include "yx/client_accounts/ping_service.h"
#include "yx/ipc/application_adapter.h"
#include "yx/ipc/event_adapter.h"
#include "yx/ipc/ping_adapter.h"

namespace yx::test {
namespace {

constexpr uint8_t kPingAccount = YxDeviceIPCPingAdapter::kPingAccount;

class PingOverRelay : public AdaptersOverRelay {
protected:
    std::vector<YxDeviceIPCAdapter*> makeAdapters(YxClientContext* engine) override
    {
        return {new YxDeviceIPCPingAdapter(engine), new YxDeviceIPCEventAdapter(engine),
                new YxDeviceIPCApplicationAdapter(engine)};
    }
    void SetUp() override
    {
        AdaptersOverRelay::SetUp();
        if (HasFatalFailure())
            return;
        other = connectAgain();
        const json connector = relayMap({{10, {{"t", "short"}, {"v", 6}}},
                                         {38, relayText("ping-conn")},
                                         {16, {{"t", "int"}, {"v", kRelayNoc}}},
                                         {17, {{"t", "int"}, {"v", kConnectorHost}}}});
        ASSERT_TRUE(relay.require({{"op", "directory"}, {"mode", "answer"}, {"connectors", {connector}}}).has_value());
        ASSERT_TRUE(relay.require({{"op", "connector"}, {"mode", "answer"}}).has_value());
        ASSERT_TRUE(relay.require({{"op", "ping-server"}, {"mode", "answer"}}).has_value());
    }
    // Its requests wait the longer for the relay's ping server.
    json await(const std::string& cmd, const json& args) { return AdaptersOverRelay::await(cmd, args, 300); }
    json registrations()
    {
        return relay.require({{"op", "ping-server"}}).value_or(json()).value("registrations", json::array());
    }

    int other = 0;
};

TEST_F(PingOverRelay, ARegistrationMakesThePingAccountCarriesPingsAndGoesWithItsAccount)
{
    const json registered = await("Ping.Register", list({str("sns"), str("alice"), null(), null(), null()}));
    ASSERT_EQ(code(registered), 0) << registered.dump() << relay.events(0).dump().substr(0, 2000);
    EXPECT_EQ(registrations(), json::array({json::array({"sns", "alice"})}));
    uint8_t status = 0;
    for (int round = 0; round < 300 && status != 3; ++round) {
        settle();
        ui([&] {
            YxClientAccountImpl* account = YxAccountGetById(context.get(), kPingAccount, false);
            ASSERT_NE(account, nullptr);
            status = account->getAccountStatus();
        });
    }
    EXPECT_EQ(status, 3) << "registered with its connector and logged in";
    const json listed = client().ask(conn, "Application.GetAccounts", list({null(), null()}))["data"];
    EXPECT_TRUE(listed.value("v", json::array()).empty()) << "the ping account is never listed";

    const size_t before = client().order({{"op", "packets"}, {"conn", other}})["packets"].size();
    const json packages = {{"t", "list"},
                           {"v",
                            {relayMap({{0x11900C, relayText("sns")}, {0x11900D, relayText("alice")}}),
                             relayMap({{0x11900C, relayText("sns")}, {0x11900D, relayText("mallory")}})}}};
    ASSERT_TRUE(relay
                    .require({{"op", "data"},
                              {"content", 4},
                              {"command", 3},
                              {"record", relayMap({{0x119000, packages}})},
                              {"from", relayAddress(kRelayNoc, kConnectorHost, 0)},
                              {"to", relayAddress(kRelayNoc, kFirstDeviceHost, kPingAccount)}})
                    .has_value());
    for (const int each : {conn, other}) {
        SCOPED_TRACE(each);
        json heard;
        for (int round = 0; round < 200 && !heard.is_object(); ++round) {
            settle();
            heard = client().waitFor(each, {{"cmd", "Event.Ping"}}, each == other ? before : 0, 20);
        }
        ASSERT_TRUE(heard.is_object()) << [&] {
            std::string shown;
            for (const json& event : relay.events(0))
                if (event.value("content", -1) == 4 || event.value("kind", "") == "nack" ||
                    event.value("kind", "") == "violation")
                    shown += event.dump().substr(0, 600) + "\n";
            return shown;
        }();
        const json carried = valueAt(heard["data"], 0x119000).value("v", json::array());
        ASSERT_EQ(carried.size(), 1u) << "only the registered pair: " << heard.dump();
        EXPECT_EQ(valueAt(carried[0], 0x11900D), str("alice"));
    }

    const json unregistered = await("Ping.Unregister", list({str("sns"), str("alice"), null(), null()}));
    ASSERT_EQ(code(unregistered), 0) << unregistered.dump();
    bool gone = false;
    for (int round = 0; round < 300 && !gone; ++round) {
        settle();
        ui([&] { gone = YxAccountGetById(context.get(), kPingAccount, false) == nullptr; });
    }
    EXPECT_TRUE(registrations().empty()) << "the server dropped the pair";
    EXPECT_TRUE(gone) << "the ping account went with its last registration";
    // The relay takes every (4, 3) of instance 252 for an unregistration, the removed account's
    // logout (an empty record) too; that is the only unit it may find wanting.
    const json events = relay.events(0);
    for (const json& violation : relay.violations()) {
        const auto unit = std::find_if(events.begin(), events.end(),
                                       [&](const json& event) { return event.value("seq", -1) == violation["unit"]; });
        ASSERT_NE(unit, events.end()) << violation.dump();
        EXPECT_EQ((*unit).value("command_name", ""), "Logout") << violation.dump();
        EXPECT_EQ((*unit)["record"], json({{"t", "imap"}, {"v", json::array()}})) << violation.dump();
    }
}

}  // namespace
}  // namespace yx::test
