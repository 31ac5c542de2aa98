// A connector built on the library against the test relay as directory and device: its
// directory requests answered and their callbacks, a device's login answered, a relogin
// pushed with the trigger flag, and a key renewal the relay's device takes or refuses.
#include <gtest/gtest.h>

#include <memory>

#include "connector_doubles.h"
#include "relay_link.h"

namespace yx::test {
namespace {

using namespace yx::provisioning;

const YxTransportAddress kDirectoryAddress(0x1A2B3C, 1, 0);
const YxTransportAddress kRelayDevice(0x1A2B3C, 0x80000200, 1);

YxString text(const char* ascii) { return YxString(ascii, -1, YxStringEncoding::UTF8); }

class ConnectorOnRelay : public Installed, public RelayLink {
public:
    void SetUp() override
    {
        RelayLink::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            connectorSettings.local = kDevice;
            connector = std::make_unique<TestConnector>(mux.get(), &connectorSettings, kDirectoryAddress.getNOCId());
        });
        shareEndpoint({}, Bytes());
    }
    void TearDown() override
    {
        ui([&] { connector.reset(); });
        RelayLink::TearDown();
    }
    // Waits for `count` callbacks; their lines.
    std::vector<std::string> outcomes(size_t count)
    {
        waitFor([&] {
            size_t n = 0;
            ui([&] { n = connector->outcomes.size(); });
            return n >= count;
        });
        std::vector<std::string> seen;
        ui([&] { seen = connector->outcomes; });
        return seen;
    }

    ConnectorSettings connectorSettings;
    std::unique_ptr<TestConnector> connector;
};

TEST_F(ConnectorOnRelay, TheDirectoryAnswersRegistrationStagedAccountsAndRecovery)
{
    const YxString none{YxObject()};
    ui([&] {
        ASSERT_EQ(
            connector->sendRegisterConnectorWithConnectorId(0, tokenOf(1), 3, text("conn"), text("a"), text("c@x"),
                                                            text("+491"), text("b"), text("d"), text("pw"), none),
            yx::kOk);
    });
    ASSERT_EQ(outcomes(1).at(0), "registerConnector:1:0:1:https://connector.test/");
    ui([&] {
        connector->sendAddStagedAccount(0, tokenOf(2), text("ann"), text("+492"));
        connector->sendAddStagedAccount(0, tokenOf(3), text("bob"), text("+493"));
    });
    outcomes(3);
    ui([&] { connector->sendUpdateStagedAccount(0, tokenOf(4), text("ann2"), text("+492"), true); });
    outcomes(4);
    ui([&] { connector->sendDeleteStagedAccount(0, tokenOf(5), text("+493")); });
    outcomes(5);
    ui([&] { connector->sendUpdateAccount(0, tokenOf(6), 0x1A2B3C, 0x80000200, 1, text("ann"), none, none, {}, {}); });
    outcomes(6);
    ui([&] { connector->sendDeleteAccount(0, tokenOf(7), 0x1A2B3C, 0x80000200, 1); });
    outcomes(7);
    ui([&] { connector->sendRecoverClientList(0, tokenOf(8), YxObjectList(), YxArrayMap()); });
    ui([&] { connector->sendUnregisterConnector(0, tokenOf(9)); });
    EXPECT_EQ(outcomes(9), (std::vector<std::string>{
                               "registerConnector:1:0:1:https://connector.test/", "addStaged:2:0:staged",
                               "addStaged:3:0:staged", "updateStaged:4:0:updated", "deleteStaged:5:0",
                               "updateAccount:6:0", "deleteAccount:7:0", "recover:8:0:1", "unregisterConnector:9:0"}));
    relay.require({{"op", "directory"}, {"mode", "error"}, {"error", 321}});
    ui([&] { connector->sendAddStagedAccount(0, tokenOf(10), text("eve"), text("+494")); });
    EXPECT_EQ(outcomes(10).back(), "addStaged:10:321") << "an error: the text is empty";
}

TEST_F(ConnectorOnRelay, ADeviceLoginIsAnsweredAndARelogginIsPushedWithTheTrigger)
{
    YxIntArrayMap login;
    login.put(kUsername, text("ann"));
    login.put(kPassword, text("pw"));
    login.putShort(kScope, 3);
    ASSERT_TRUE(relay.sendData({{"content", kAuthenticate},
                                {"command", kLogin},
                                {"flags", 0x010},
                                {"object", hexOf(TypedObject(login).bytes())},
                                {"from", relayAddress(kRelayDevice)},
                                {"to", relayAddress(kDevice)}}));
    const auto status = relay.wait({{"kind", "data"}, {"dir", "in"}, {"content", 4}, {"command", 2}});
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["to"]["host"], kRelayDevice.getHostId()) << "to the device that logged in";
    EXPECT_EQ((*status)["flags"].get<int>() & 0x020, 0x020);
    ui([&] {
        ASSERT_EQ(connectorSettings.logins.size(), 1u);
        EXPECT_EQ(connectorSettings.logins[0].username, "ann");
    });

    ui([&] {
        EXPECT_EQ(connector->sendReloginRequired(0, nullptr, nullptr, &kRelayDevice, true, YxError()), yx::kOk);
    });
    const auto relogin = relay.wait({{"kind", "data"}, {"dir", "in"}, {"content", 4}, {"command", 4}});
    ASSERT_TRUE(relogin);
    EXPECT_EQ((*relogin)["flags"].get<int>() & 0x040, 0x040) << "with the trigger flag";
}

TEST_F(ConnectorOnRelay, ARenewalEndsWithBothSidesOnTheNewKeyAndAWrongTokenKeepsTheOld)
{
    ui([&] { ASSERT_EQ(connector->sendRenewEncryptionKey(0, tokenOf(1), &kRelayDevice), yx::kOk); });
    const auto validated = relay.wait({{"kind", "device-validation"}});
    ASSERT_TRUE(validated);
    EXPECT_TRUE((*validated)["ok"].get<bool>());
    ASSERT_EQ(outcomes(1).at(0), "renew:1:0");
    std::string engineKey;
    ui([&] {
        YxResult found = yx::kOk;
        YxEndpointInfo* info = connectorSettings.getEndpointInfo(0, &kRelayDevice, &found);
        ASSERT_NE(info, nullptr);
        engineKey = hexOf(Bytes(reinterpret_cast<const char*>(info->getKey().getData()), info->getKey().getSize()));
        info->release();
    });
    EXPECT_EQ(engineKey, (*validated)["key"].get<std::string>()) << "both sides hold the same new key";

    relay.require({{"op", "device"}, {"mode", "wrong-token"}});
    const std::size_t since = relay.eventCount();
    ui([&] { ASSERT_EQ(connector->sendRenewEncryptionKey(0, tokenOf(2), &kRelayDevice), yx::kOk); });
    const auto refused = relay.wait({{"kind", "device-validation"}}, 5000, since);
    ASSERT_TRUE(refused);
    EXPECT_FALSE((*refused)["ok"].get<bool>());
    EXPECT_EQ(outcomes(2).at(1), "renew:2:315");
    ui([&] {
        YxResult found = yx::kOk;
        YxEndpointInfo* info = connectorSettings.getEndpointInfo(0, &kRelayDevice, &found);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(hexOf(Bytes(reinterpret_cast<const char*>(info->getKey().getData()), info->getKey().getSize())),
                  engineKey)
            << "the old key stays";
        info->release();
    });
}

}  // namespace
}  // namespace yx::test
