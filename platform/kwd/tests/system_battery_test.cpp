#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kwd/app.h"
#include "kwd/base.h"
#include "kwd/host/app_run.h"
#include "kwd/host/power.h"
#include "kwd/system.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::App;
using namespace Kwd::System;

namespace {

class SystemBattery : public testing::Test {
protected:
    SystemBattery() : host("[battery]\nlevel=80\ncharging=0\n", "battery") {}
    kwdhost::Host host;
};

struct Charging : IChargingEventListener {
    void OnChargingStateChanged(bool charging) override
    {
        states.push_back(charging);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<bool> states;
    std::vector<std::thread::id> threads;
};

// An application that notes the battery levels it is told of.
std::vector<BatteryLevel> levelsSeen;

class BatteryApp : public Application {
public:
    static Application* Create() { return new BatteryApp(); }
    bool OnAppInitializing(AppRegistry&) override { return true; }
    bool OnAppTerminating(AppRegistry&, bool) override { return true; }
    void OnBatteryLevelChanged(BatteryLevel level) override { levelsSeen.push_back(level); }
};

}  // namespace

TEST_F(SystemBattery, TheBatteryStartsAsTheProfileSaysAndTellsTheChargingListener)
{
    int level = 0;
    bool charging = true;
    EXPECT_EQ(Battery::GetCurrentLevelInPercentage(level), E_SUCCESS);
    EXPECT_EQ(Battery::IsCharging(charging), E_SUCCESS);
    EXPECT_EQ(level, 80);
    EXPECT_FALSE(charging);

    Charging listener;
    EXPECT_EQ(PowerManager::SetChargingEventListener(listener), E_INVALID_STATE);  // no loop here
    std::thread::id ui;
    host.Call([&] {
        ui = std::this_thread::get_id();
        ASSERT_EQ(PowerManager::SetChargingEventListener(listener), E_SUCCESS);
    });
    Host::SetBattery(79, true);
    Host::SetBattery(150, true);  // no change of charging
    Host::SetBattery(-5, false);
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(listener.states, (std::vector<bool>{true, false}));
    EXPECT_EQ(listener.threads, (std::vector<std::thread::id>{ui, ui}));
    EXPECT_EQ(Battery::GetCurrentLevelInPercentage(level), E_SUCCESS);
    EXPECT_EQ(level, 0);
}

TEST_F(SystemBattery, TheRunningApplicationHearsOfEachNewBand)
{
    levelsSeen.clear();
    std::thread app([] {
        Base::Collection::ArrayList args;
        Application::Execute(BatteryApp::Create, &args);
    });
    ASSERT_TRUE(host.WaitFor([] { return Host::IsAppRunning(); }));
    for (int percent : {85, 96, 100, 50, 29, 20, 14, 4, 0, 31}) {
        Host::SetBattery(percent, false);
    }
    ASSERT_TRUE(host.RunUntilIdle());
    Host::RequestTerminate(false);
    app.join();
    EXPECT_EQ(levelsSeen, (std::vector<BatteryLevel>{BATTERY_FULL, BATTERY_HIGH, BATTERY_LOW, BATTERY_CRITICAL,
                                                     BATTERY_EMPTY, BATTERY_HIGH}));
}
