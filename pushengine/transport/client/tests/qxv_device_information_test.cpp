// The platform's device information on kwdhost's device: battery readings and the thresholds
// they cross, the network flags and registered network from the cellular status and Wi-Fi,
// coverage lost by platform event while connected, calls, the SIM and the identities with
// the debug file in front; and, on a live link to the test relay, Wi-Fi joining while the
// link runs on packet data.
#include <gtest/gtest.h>

#include "kwd/host/network.h"
#include "kwd/host/power.h"
#include "kwd/host/telephony.h"
#include "relay_fixture.h"
#include "yx/platform/qxv_device_information.h"
#include "yx/port/qxv_debug_config.h"

namespace yx::test {
namespace {

constexpr const char* kDeviceProfile =
    "[storage]\nHome=200000\n[battery]\nlevel=80\n[telephony]\nimei=356938035643809\n"
    "[sim]\nmcc=450\nmnc=5\nimsi=450051234567890\niccid=8982050000000000001\n[system]\nPhoneNumber=+821055501234\n"
    "[appcontrol-standins]\nkwd.appcontrol.CALL=Succeeded\nkwd.appcontrol.MESSAGE=Succeeded\n"
    "kwd.appcontrol.BROWSER=Succeeded\n";

// The app-control log's lines without the asking app's id.
std::vector<std::string> startedApps(const kwdhost::Host& host)
{
    std::vector<std::string> lines = host.DeviceLog("appcontrol");
    for (std::string& line : lines)
        line.erase(0, line.find('\t') + 1);
    return lines;
}

using PhoneAction = YxResult (YxQXVDeviceInformation::*)(const char16_t*);
constexpr PhoneAction kPhoneActions[] = {&YxQXVDeviceInformation::makeVoiceCall, &YxQXVDeviceInformation::sendSMS,
                                         &YxQXVDeviceInformation::showInBrowser};

const std::vector<std::string> kReschedule = {"updateReconnectWaitTime(1)", "scheduleNextConnectionTransition"};

class QXVDeviceInformation : public CoreTest {
protected:
    QXVDeviceInformation() : CoreTest(kDeviceProfile)
    {
        initialize();
        ui([&] {
            wifi = std::make_unique<Kwd::Net::Wifi::WifiManager>();
            device = std::make_unique<YxQXVDeviceInformation>(wifi.get(), nullptr);
            device->initializeDeviceInformation(context->connection(), &context->connection()->settings);
            ASSERT_EQ(device->initializeDeviceObservers(), yx::kOk);
            ASSERT_NE(context->getConfig()->createAccount(YxString(u"mail"), 1, YxString(u"u"), YxString(u"e"), -1), 0);
            context->calls.clear();
        });
    }
    ~QXVDeviceInformation() override
    {
        ui([&] {
            device.reset();
            wifi.reset();
            YxQXVDebugConfig::destroyDebugConfig();
        });
    }
    uint32_t reading(YxInformationKey key)
    {
        uint32_t value = 0;
        ui([&] { value = device->getDeviceInformation(key); });
        return value;
    }
    // The calls of the connection manager that rescheduling or ending the link makes.
    std::vector<std::string> connectionCalls()
    {
        std::vector<std::string> found;
        ui([&] {
            for (const std::string& c : context->calls)
                if (c.rfind("updateReconnectWaitTime", 0) == 0 || c == "scheduleNextConnectionTransition" ||
                    c.rfind("terminateConnection", 0) == 0)
                    found.push_back(c);
            context->calls.clear();
        });
        return found;
    }

    std::unique_ptr<Kwd::Net::Wifi::WifiManager> wifi;
    std::unique_ptr<YxQXVDeviceInformation> device;
};

TEST_F(QXVDeviceInformation, BatteryReadingsRaiseTheLowBandAndTreatChargingAsFull)
{
    const struct {
        int level;
        bool charging;
        uint32_t reads;
    } rows[] = {
        {18, false, 24}, {16, false, 22}, {20, false, 26}, {21, false, 21},
        {15, false, 15}, {0, false, 0},   {18, true, 100}, {100, false, 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.level) + (row.charging ? " charging" : ""));
        ui([&] { Kwd::Host::SetBattery(row.level, row.charging); });
        EXPECT_EQ(reading(Yx_INFORMATION_BATTERY_LEVEL), row.reads);
    }
}

TEST_F(QXVDeviceInformation, ABatteryEventReschedulesOnlyAcrossAThreshold)
{
    const struct {
        int level;
        std::vector<std::string> calls;
    } steps[] = {
        {35, {}},          {25, {}},  // above the disconnect level of 15 and below reconnecting: nothing
        {31, kReschedule},            // up across the reconnect level of 30
        {18, {}},                     // reads 24
        {14, kReschedule},            // down across the disconnect level
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.level);
        // A level of 0 in the event makes the device read the platform afresh.
        ui([&] {
            Kwd::Host::SetBattery(step.level, false);
            device->onBatteryLevelChanged(0);
        });
        EXPECT_EQ(connectionCalls(), step.calls);
    }
    ui([&] { EXPECT_EQ(device->getBatteryLevel(), 14); });
}

TEST_F(QXVDeviceInformation, TheCellularStatusAndWifiGiveFlagsAndTheRegisteredNetwork)
{
    const struct {
        const char* name;
        bool call;
        bool data;
        bool roaming;
        const char* ssid;
        Kwd::result failure;
        uint32_t flags;
        uint32_t registered;
    } rows[] = {
        {"home", true, true, false, "", Kwd::E_SUCCESS, 3, 1},
        {"roaming", true, true, true, "", Kwd::E_SUCCESS, 3, 2},
        {"calls only", true, false, false, "", Kwd::E_SUCCESS, 2, 0},
        {"data only", false, true, false, "", Kwd::E_SUCCESS, 1, 0},
        {"nothing", false, false, false, "", Kwd::E_SUCCESS, 0, 0},
        {"wifi", false, false, false, "HomeAP", Kwd::E_SUCCESS, 4, 3},
        {"wifi and home", true, true, false, "HomeAP", Kwd::E_SUCCESS, 7, 3},
        {"status unreadable", true, true, false, "", Kwd::E_SYSTEM, 0, 0},
        {"status unreadable, wifi", true, true, false, "HomeAP", Kwd::E_SYSTEM, 4, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            Kwd::Host::SetCallServiceAvailable(row.call);
            Kwd::Host::SetDataServiceAvailable(row.data);
            Kwd::Host::SetRoaming(row.roaming);
            Kwd::Host::SetWifiAccessPoint(row.ssid);
            Kwd::Host::FailNetworkStatus(row.failure);
        });
        settle();
        EXPECT_EQ(reading(Yx_INFORMATION_NETWORK_COVERAGE), row.flags);
        EXPECT_EQ(reading(Yx_INFORMATION_REGISTERED_NETWORK), row.registered);
    }
}

TEST_F(QXVDeviceInformation, CoverageLostByPlatformEventEndsAConnectedLinkWithSeventeen)
{
    for (uint8_t state : {Yx_CONNECTION_STATE_CONNECTED, Yx_CONNECTION_STATE_DISCONNECTED}) {
        SCOPED_TRACE(int{state});
        ui([&] {
            Kwd::Host::SetCallServiceAvailable(true);
            Kwd::Host::SetDataServiceAvailable(true);
        });
        settle();
        ui([&] {
            context->connection()->connectionState = state;
            context->calls.clear();
            Kwd::Host::SetCallServiceAvailable(false);
            Kwd::Host::SetDataServiceAvailable(false);
        });
        settle();
        const std::vector<std::string> calls = connectionCalls();
        const bool ended = std::find(calls.begin(), calls.end(), "terminateConnection(17)") != calls.end();
        EXPECT_EQ(ended, state == Yx_CONNECTION_STATE_CONNECTED) << ::testing::PrintToString(calls);
        ui([&] { EXPECT_FALSE(device->hasNetworkCoverage()); });
    }
}

TEST_F(QXVDeviceInformation, AVoiceCallInProgressIsAnActiveCall)
{
    const struct {
        Kwd::Telephony::CallType type;
        Kwd::Telephony::CallStatus status;
        bool active;
    } rows[] = {
        {Kwd::Telephony::TYPE_VOICE, Kwd::Telephony::CALL_STATUS_COMMUNICATING, true},
        {Kwd::Telephony::TYPE_VOICE, Kwd::Telephony::CALL_STATUS_RINGING, false},
        {Kwd::Telephony::TYPE_VOICE, Kwd::Telephony::CALL_STATUS_IDLE, false},
        {Kwd::Telephony::TYPE_VIDEO, Kwd::Telephony::CALL_STATUS_COMMUNICATING, false},
    };
    for (const auto& row : rows) {
        ui([&] {
            Kwd::Host::SetCall(row.type, row.status);
            EXPECT_EQ(device->isPhoneCallActive(), row.active) << row.type << " " << row.status;
        });
    }
}

TEST_F(QXVDeviceInformation, IdentitiesComeFromThePlatformUnlessTheDebugFileGivesThem)
{
    ui([&] {
        EXPECT_EQ(narrow(device->getSerialNumber()), "356938035643809");
        EXPECT_EQ(narrow(device->getMobileNumber()), "+821055501234");
        EXPECT_EQ(narrow(device->getSubscriberId()), "450051234567890");
        YxSimInfo sim;
        ASSERT_TRUE(device->getSimInfo(sim));
        EXPECT_EQ(narrow(sim.getIccId()), "8982050000000000001");
        EXPECT_EQ(narrow(sim.getMcc()), "450");
        EXPECT_EQ(narrow(sim.getMnc()), "05");
        YxQXVDebugConfig::destroyDebugConfig();
    });
    putHostBytes("/Home/yxdebug.ini", "[device]\nimei=111\nmsisdn=222\nimsi=333\nmcc=262\nmnc=7\n");
    ui([&] {
        EXPECT_EQ(narrow(device->getSerialNumber()), "111");
        EXPECT_EQ(narrow(device->getMobileNumber()), "222");
        EXPECT_EQ(narrow(device->getSubscriberId()), "333");
        YxSimInfo sim;
        ASSERT_TRUE(device->getSimInfo(sim));
        EXPECT_EQ(narrow(sim.getMcc()), "262");
        EXPECT_EQ(narrow(sim.getMnc()), "07");
        bool have = false;
        EXPECT_EQ(device->haveTimeZone(have), yx::kOk);
        EXPECT_TRUE(have);
    });
}

// A call, a message and a web page open in the phone's apps, as the device's log shows; an
// empty or missing text opens the app without it.
TEST_F(QXVDeviceInformation, CallsMessagesAndPagesOpenInThePhonesApps)
{
    const struct {
        PhoneAction action;
        const char16_t* text;
        std::string started;
    } rows[] = {
        {kPhoneActions[0], u"+821055501234",
         "kwd.appcontrol.CALL\tkwd.appcontrol.operation.CALL\ttel:+821055501234\ttype:voice"},
        {kPhoneActions[0], u"", "kwd.appcontrol.CALL\tkwd.appcontrol.operation.CALL\ttype:voice"},
        {kPhoneActions[1], u"5551234",
         "kwd.appcontrol.MESSAGE\tkwd.appcontrol.operation.COMPOSE\ttype:SMS\tto:5551234"},
        {kPhoneActions[1], u"", "kwd.appcontrol.MESSAGE\tkwd.appcontrol.operation.COMPOSE\ttype:SMS"},
        {kPhoneActions[2], u"http://example.com/a?b=1",
         "kwd.appcontrol.BROWSER\tkwd.appcontrol.operation.VIEW\turl:http://example.com/a?b=1"},
        {kPhoneActions[2], nullptr, "kwd.appcontrol.BROWSER\tkwd.appcontrol.operation.VIEW"},
    };
    std::vector<std::string> expected;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.started);
        ui([&] { EXPECT_EQ(((*device).*row.action)(row.text), yx::kOk); });
        expected.push_back(row.started);
        EXPECT_EQ(startedApps(host), expected);
    }
}

class QXVDeviceWithoutApps : public CoreTest {
protected:
    // The call app's provider is not installed; no stand-in serves the others.
    QXVDeviceWithoutApps() : CoreTest("[storage]\nHome=200000\n[appcontrol-providers]\nkwd.appcontrol.CALL=dialer\n") {}
};

// Without its app an action starts nothing and answers Unsupported.
TEST_F(QXVDeviceWithoutApps, AnActionWithoutItsAppIsUnsupported)
{
    ui([&] {
        YxQXVDeviceInformation device(nullptr, nullptr);
        for (const PhoneAction action : kPhoneActions)
            EXPECT_EQ((device.*action)(u"5551234"), yx::kUnsupported);
    });
    EXPECT_TRUE(startedApps(host).empty());
}

class QXVDeviceWithoutCard : public CoreTest {
protected:
    QXVDeviceWithoutCard() : CoreTest("[storage]\nHome=200000\n") {}
};

TEST_F(QXVDeviceWithoutCard, IdentitiesAreEmptyAndTheSimUnread)
{
    ui([&] {
        YxQXVDeviceInformation device(nullptr, nullptr);
        EXPECT_EQ(device.getSerialNumber().length(), 0u);
        EXPECT_EQ(device.getMobileNumber().length(), 0u);
        EXPECT_EQ(device.getSubscriberId().length(), 0u);
        YxSimInfo sim;
        EXPECT_FALSE(device.getSimInfo(sim));
        // Without observers the network cannot be read: no flags, no network.
        EXPECT_EQ(device.getDeviceInformation(Yx_INFORMATION_NETWORK_COVERAGE), 0u);
        EXPECT_EQ(device.getDeviceInformation(Yx_INFORMATION_REGISTERED_NETWORK), 0u);
        YxQXVDebugConfig::destroyDebugConfig();
    });
}

class QXVDeviceWithUnreadableCodes : public CoreTest {
protected:
    QXVDeviceWithUnreadableCodes() : CoreTest("[storage]\nHome=200000\n[sim]\nmcc=450\nmnc=x5\niccid=89\n") {}
};

TEST_F(QXVDeviceWithUnreadableCodes, ACodeTheCardDoesNotHoldIsNoSim)
{
    ui([&] {
        YxQXVDeviceInformation device(nullptr, nullptr);
        YxSimInfo sim;
        EXPECT_FALSE(device.getSimInfo(sim)) << "not a network code of \"-1\"";
        EXPECT_EQ(sim.getMnc().length(), 0u);
        YxQXVDebugConfig::destroyDebugConfig();
    });
}

// On a live link to the relay over packet data: the relay at 127.0.0.2, which the device
// reaches over its data connection (127.0.0.1 would be a local socket with no bearer).
class QXVDeviceOnTheRelayLink : public RelayTest {
protected:
    void SetUp() override
    {
        RelayOptions options;
        options.host = "127.0.0.2";
        std::string error;
        ASSERT_TRUE(relay.start(options, &error)) << error;
        ui([&] { Kwd::Host::SetDnsAnswer("relay.test", "127.0.0.2"); });
    }
    void TearDown() override
    {
        ui([&] {
            device.reset();
            wifi.reset();
        });
    }
    void watch()
    {
        ui([&] {
            wifi = std::make_unique<Kwd::Net::Wifi::WifiManager>();
            device = std::make_unique<YxQXVDeviceInformation>(wifi.get(), ctx().netManager.get());
            device->initializeDeviceInformation(&manager(), manager().getConnectionSettings());
            ASSERT_EQ(device->initializeDeviceObservers(), yx::kOk);
        });
    }
    std::unique_ptr<Kwd::Net::Wifi::WifiManager> wifi;
    std::unique_ptr<YxQXVDeviceInformation> device;
};

TEST_F(QXVDeviceOnTheRelayLink, WifiJoinedWhileOnPacketDataDropsTheLink)
{
    ASSERT_NO_FATAL_FAILURE(bringLinkUp());
    watch();
    // A cellular change keeps a link on packet data.
    ui([&] { Kwd::Host::SetCallServiceAvailable(false); });
    settle();
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    observer.events.clear();
    ui([&] { Kwd::Host::SetWifiAccessPoint("HomeAP"); });
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED; });
    const std::vector<std::string> events = connectionEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "connection(6,17)");
}

}  // namespace
}  // namespace yx::test
