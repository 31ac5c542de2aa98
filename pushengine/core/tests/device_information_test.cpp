// The device information's base: battery thresholds with and without smart power
// management, coverage lost and regained, registered networks and their profiles, polling,
// the SIM's codes, and when the engine counts as provisioned.
#include <gtest/gtest.h>

#include <map>

#include "core_fixture.h"
#include "yx/base/scalars.h"
#include "yx/core/device_information.h"

namespace yx::test {
namespace {

// The base with the platform's thresholds (disconnect at 15 %) and scripted readings.
class ScriptedDevice : public YxDeviceInformation {
public:
    YxResult initializeDeviceObservers() override
    {
        observersStarted = true;
        return yx::kOk;
    }
    YxInformationMode getDeviceInformationMode(YxInformationKey key) override { return modes[key]; }
    uint32_t getDeviceInformation(YxInformationKey key) override { return readings[key]; }
    int32_t getMinBatteryLevelDisconnect() override { return 15; }

    std::map<YxInformationKey, YxInformationMode> modes;
    std::map<YxInformationKey, uint32_t> readings;
    bool observersStarted = false;
};

class DeviceInformation : public CoreTest {
protected:
    DeviceInformation()
    {
        initialize();
        ui([&] {
            device.initializeDeviceInformation(context->connection(), &context->connection()->settings);
            context->calls.clear();
        });
    }
    void provision()
    {
        ui([&] {
            ASSERT_NE(context->getConfig()->createAccount(YxString(u"mail"), 1, YxString(u"u"), YxString(u"e"), -1), 0);
        });
    }
    std::vector<std::string> battery(uint8_t from, uint8_t to)
    {
        ui([&] {
            device.processBatteryLevelChanged(from);
            context->calls.clear();
            device.processBatteryLevelChanged(to);
        });
        return context->calls;
    }

    ScriptedDevice device;
};

const std::vector<std::string> kReschedule = {"updateReconnectWaitTime(1)", "scheduleNextConnectionTransition"};

TEST_F(DeviceInformation, BatteryChangesRescheduleOnlyAcrossAThreshold)
{
    provision();
    const struct {
        uint8_t from, to;
        bool reschedules;
    } rows[] = {
        {35, 25, false}, {25, 31, true},  {29, 30, true}, {30, 31, false}, {16, 15, true},
        {15, 10, false}, {20, 20, false}, {40, 5, true},  {5, 100, true},  {31, 29, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << int(row.from) << " -> " << int(row.to));
        EXPECT_EQ(battery(row.from, row.to), row.reschedules ? kReschedule : std::vector<std::string>{});
        ui([&] { EXPECT_EQ(device.getBatteryLevel(), row.to); });
    }
}

TEST_F(DeviceInformation, AnUnprovisionedEngineIsNotRescheduled) { EXPECT_TRUE(battery(25, 31).empty()); }

TEST_F(DeviceInformation, WithoutSmartPowerOrWithRequirementsTheLevelReadsAsTheReconnectLevel)
{
    provision();
    ui([&] { context->getConfig()->setValue(Yx_CFG_SMART_POWER_MGMT, YxBoolean(false)); });
    EXPECT_TRUE(battery(50, 5).empty());
    ui([&] {
        EXPECT_EQ(device.getBatteryLevel(), 30);
        EXPECT_FALSE(device.isBatteryBad());
        EXPECT_TRUE(device.isBatteryGood());
        context->getConfig()->setValue(Yx_CFG_SMART_POWER_MGMT, YxBoolean(true));
        context->connection()->connectionRequirements = 1;
    });
    EXPECT_TRUE(battery(50, 5).empty());
    ui([&] { EXPECT_EQ(device.getBatteryLevel(), 30); });
}

TEST_F(DeviceInformation, BadGoodAndTheOldLevel)
{
    ui([&] {
        device.processBatteryLevelChanged(15);
        EXPECT_TRUE(device.isBatteryBad());
        EXPECT_FALSE(device.isBatteryGood());
        device.processBatteryLevelChanged(20);
        EXPECT_FALSE(device.isBatteryBad());
        EXPECT_FALSE(device.isBatteryGood()) << "between the thresholds: neither";
        EXPECT_TRUE(device.wasOldBatteryBad());
        device.resetOldBatteryBad();
        EXPECT_FALSE(device.wasOldBatteryBad());
    });
}

TEST_F(DeviceInformation, CoverageLostWhileConnectedEndsTheLink)
{
    provision();
    ui([&] {
        device.processNetworkCoverageChanged(false, 0);
        EXPECT_TRUE(context->calls.empty()) << "disconnected: nothing to end";
        context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED;
        device.processNetworkCoverageChanged(false, 0);
        EXPECT_EQ(context->calls, std::vector<std::string>{"terminateConnection(17)"});
        EXPECT_FALSE(device.hasNetworkCoverage());
    });
}

TEST_F(DeviceInformation, CoverageRegainedOrChangedReschedulesWhenTheBatteryAllows)
{
    provision();
    ui([&] {
        device.processNetworkCoverageChanged(true, 0);
        EXPECT_TRUE(context->calls.empty()) << "no change";
        device.processNetworkCoverageChanged(true, 3);
        EXPECT_EQ(context->calls, kReschedule) << "the detail changed";
        context->calls.clear();
        device.processNetworkCoverageChanged(false, 0);
        device.processNetworkCoverageChanged(true, 1);
        EXPECT_EQ(context->calls, kReschedule) << "regained";
        context->calls.clear();
        device.processBatteryLevelChanged(20);
        context->calls.clear();
        device.processNetworkCoverageChanged(true, 2);
        EXPECT_TRUE(context->calls.empty()) << "the battery is not good enough";
        EXPECT_EQ(device.getNetworkCoverageDetail(), 2u);
    });
}

TEST_F(DeviceInformation, RegisteredNetworksSetTheProfileTypeAndReschedule)
{
    const struct {
        YxRegisteredNetwork network;
        int32_t profileType;
    } rows[] = {{Yx_REGISTERED_NETWORK_ROAMING, 17}, {Yx_REGISTERED_NETWORK_WIFI, 18},
                {Yx_REGISTERED_NETWORK_OTHER, 19},   {Yx_REGISTERED_NETWORK_NONE, 16},
                {Yx_REGISTERED_NETWORK_HOME, 16},    {static_cast<YxRegisteredNetwork>(7), 16}};
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.network));
        ui([&] {
            context->calls.clear();
            device.processRegisteredNetworkChanged(row.network);
            EXPECT_EQ(context->connection()->settings.getCurrentProfileType(), row.profileType);
            EXPECT_EQ(context->calls, kReschedule);
            context->calls.clear();
            device.processRegisteredNetworkChanged(row.network);
            EXPECT_TRUE(context->calls.empty()) << "unchanged";
        });
    }
}

TEST_F(DeviceInformation, PollsReadProcessAndQueueTheNextPoll)
{
    device.readings = {{Yx_INFORMATION_BATTERY_LEVEL, 10},
                       {Yx_INFORMATION_NETWORK_COVERAGE, Yx_NETWORK_DATA_SERVICE},
                       {Yx_INFORMATION_REGISTERED_NETWORK, Yx_REGISTERED_NETWORK_ROAMING}};
    ui([&] {
        device.pollBattery();
        device.pollNetworkCoverage();
        device.pollRegisteredNetwork();
        EXPECT_EQ(device.getBatteryLevel(), 10);
        EXPECT_EQ(device.getNetworkCoverageDetail(), uint32_t{Yx_NETWORK_DATA_SERVICE});
        EXPECT_EQ(device.getRegisteredNetwork(), Yx_REGISTERED_NETWORK_ROAMING);
    });
    EXPECT_EQ(delaysOf(Yx_TASK_CONN_MAN_BATTERY_POLL), std::vector<uint32_t>{600000});
    EXPECT_EQ(delaysOf(Yx_TASK_CONN_MAN_NETWORK_COVERAGE_POLL), std::vector<uint32_t>{30000});
    EXPECT_EQ(delaysOf(Yx_TASK_CONN_MAN_REGISTERED_NETWORK_POLL), std::vector<uint32_t>{30000});
}

TEST_F(DeviceInformation, StartingPollsOrDeliversEachValueByItsMode)
{
    device.modes = {{Yx_INFORMATION_BATTERY_LEVEL, Yx_INFORMATION_MODE_POLLED},
                    {Yx_INFORMATION_NETWORK_COVERAGE, Yx_INFORMATION_MODE_EVENTS},
                    {Yx_INFORMATION_REGISTERED_NETWORK, Yx_INFORMATION_MODE_NONE}};
    device.readings = {{Yx_INFORMATION_BATTERY_LEVEL, 44},
                       {Yx_INFORMATION_NETWORK_COVERAGE, 0},
                       {Yx_INFORMATION_REGISTERED_NETWORK, Yx_REGISTERED_NETWORK_WIFI}};
    ui([&] {
        device.startObservers();
        EXPECT_TRUE(device.observersStarted);
        EXPECT_EQ(device.getBatteryLevel(), 44);
        EXPECT_FALSE(device.hasNetworkCoverage());
        EXPECT_EQ(device.getRegisteredNetwork(), Yx_REGISTERED_NETWORK_HOME) << "not read";
    });
    EXPECT_EQ(delaysOf(Yx_TASK_CONN_MAN_BATTERY_POLL).size(), 1u);
    EXPECT_TRUE(delaysOf(Yx_TASK_CONN_MAN_NETWORK_COVERAGE_POLL).empty());
}

TEST_F(DeviceInformation, ABatteryEventOfZeroIsReadAgain)
{
    device.readings[Yx_INFORMATION_BATTERY_LEVEL] = 77;
    ui([&] {
        device.onBatteryLevelChanged(0);
        EXPECT_EQ(device.getBatteryLevel(), 77);
        device.onBatteryLevelChanged(12);
        EXPECT_EQ(device.getBatteryLevel(), 12);
    });
}

TEST(SimInfo, CodesAreDecimalTextWithTwoDigitNetworkCodes)
{
    const struct {
        int32_t mcc, mnc;
        const char16_t* mccText;
        const char16_t* mncText;
    } rows[] = {{262, 5, u"262", u"05"},  {310, 0, u"310", u"00"},    {262, 9, u"262", u"09"},
                {262, 10, u"262", u"10"}, {310, 260, u"310", u"260"}, {1, 99, u"1", u"99"}};
    for (const auto& row : rows) {
        const YxSimInfo info(YxString(u"8949"), row.mcc, row.mnc);
        EXPECT_EQ(std::u16string(info.getMcc().c_str()), row.mccText);
        EXPECT_EQ(std::u16string(info.getMnc().c_str()), row.mncText);
        EXPECT_EQ(std::u16string(info.getIccId().c_str()), u"8949");
    }
}

TEST_F(DeviceInformation, ProvisionedMeansAUserAccountOrPingRegistrations)
{
    bool provisioned = true;
    ui([&] { provisioned = YxIsProvisioned(context.get()); });
    EXPECT_FALSE(provisioned) << "only the local account";
    ui([&] {
        YxClientConfig* config = context->getConfig();
        ASSERT_EQ(config->createAccount(YxString(), YxClientConfig::kSystemScope, YxString(), YxString(), -1),
                  YxClientConfig::kSystemAccount);
        EXPECT_FALSE(YxIsProvisioned(context.get())) << "local and system, no pings";
        YxObjectList pings;
        pings.add(YxInteger(1));
        ASSERT_TRUE(config->setPingRegisterInfoList(pings));
        EXPECT_TRUE(YxIsProvisioned(context.get())) << "local and system with pings";
        config->deleteAccount(YxClientConfig::kLocalAccount);
        EXPECT_TRUE(YxIsProvisioned(context.get())) << "the system account alone, with pings";
        ASSERT_TRUE(config->setPingRegisterInfoList(YxObjectList()));
        EXPECT_FALSE(YxIsProvisioned(context.get())) << "the system account alone, no pings";
    });
    provision();
    ui([&] { EXPECT_TRUE(YxIsProvisioned(context.get())) << "a user's account"; });
    EXPECT_FALSE(YxIsProvisioned(nullptr));
}

}  // namespace
}  // namespace yx::test
