#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kwd/app.h"
#include "kwd/base.h"
#include "kwd/host/app_run.h"
#include "kwd/host/device_events.h"
#include "kwd/system.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::App;
using namespace Kwd::System;

namespace {

class SystemEvents : public testing::Test {
protected:
    SystemEvents() : host("[settings]\nUsbMode=None\n[runtime]\nLevelofDebugging4Kwd=2\nHuge=9999999999\n", "events") {}
    kwdhost::Host host;
};

// What the application heard, and on which thread.
std::vector<std::string> heardWhat;
std::vector<std::thread::id> heardOn;

// An application that follows the screen and the settings, as apps do by deriving from the
// listeners; the platform tells the application object itself.
class WatchingApp : public Application, public IScreenEventListener, public ISettingEventListener {
public:
    static Application* Create() { return new WatchingApp(); }
    bool OnAppInitializing(AppRegistry&) override { return true; }
    bool OnAppTerminating(AppRegistry&, bool) override { return true; }
    void OnScreenOn() override { Note("screen on"); }
    void OnScreenOff() override { Note("screen off"); }
    void OnSettingChanged(Base::String& key) override
    {
        Base::String value;
        SettingInfo::GetValue(key, value);
        Note("setting " + key.ToUtf8() + "=" + value.ToUtf8());
    }
    static void Note(const std::string& what)
    {
        heardWhat.push_back(what);
        heardOn.push_back(std::this_thread::get_id());
    }
};

struct Accessories : IDeviceEventListener {
    void OnDeviceStateChanged(DeviceType type, const Base::String& state) override
    {
        seen.push_back(std::to_string(type) + " " + state.ToUtf8());
    }
    std::vector<std::string> seen;
};

}  // namespace

TEST_F(SystemEvents, TheApplicationHearsOfTheScreenAndOfChangedSettingsOnItsUiThread)
{
    heardWhat.clear();
    heardOn.clear();
    std::thread::id ui;
    std::thread app([&ui] {
        ui = std::this_thread::get_id();
        Base::Collection::ArrayList args;
        Application::Execute(WatchingApp::Create, &args);
    });
    ASSERT_TRUE(host.WaitFor([] { return Host::IsAppRunning(); }));
    Host::SetScreenOn(true);  // it starts on: no change
    Host::SetScreenOn(false);
    Host::SetScreenOn(false);
    Host::SetSetting("UsbMode", "None");  // as the profile has it: no change
    Host::SetSetting("UsbMode", "MassStorage");
    Host::SetSetting("UsbMode", "MassStorage");
    Host::SetScreenOn(true);
    ASSERT_TRUE(host.RunUntilIdle());
    Host::RequestTerminate(false);
    app.join();
    EXPECT_EQ(heardWhat, (std::vector<std::string>{"screen off", "setting UsbMode=MassStorage", "screen on"}));
    EXPECT_EQ(heardOn, std::vector<std::thread::id>(heardWhat.size(), ui));

    Base::String value;
    EXPECT_EQ(SettingInfo::GetValue(Base::String(L"UsbMode"), value), E_SUCCESS);
    EXPECT_EQ(value, Base::String(L"MassStorage"));
    EXPECT_EQ(SettingInfo::GetValue(Base::String(L"NoSuchSetting"), value), E_OBJ_NOT_FOUND);
}

TEST_F(SystemEvents, AccessoryEventsReachTheListenersOfTheirTypeUntilRemoved)
{
    Accessories bluetooth;
    Accessories wired;
    EXPECT_EQ(DeviceManager::AddDeviceEventListener(DEVICE_TYPE_BLUETOOTH_HEADSET, bluetooth), E_INVALID_STATE);
    host.Call([&] {
        EXPECT_EQ(DeviceManager::AddDeviceEventListener(DEVICE_TYPE_BLUETOOTH_HEADSET, bluetooth), E_SUCCESS);
        EXPECT_EQ(DeviceManager::AddDeviceEventListener(DEVICE_TYPE_BLUETOOTH_HEADSET, bluetooth), E_OBJ_ALREADY_EXIST);
        EXPECT_EQ(DeviceManager::AddDeviceEventListener(DEVICE_TYPE_WIRED_HEADSET, wired), E_SUCCESS);
        EXPECT_EQ(DeviceManager::AddDeviceEventListener(DEVICE_TYPE_WIRED_HEADPHONE, wired), E_SUCCESS);
    });
    Host::SendDeviceEvent(DEVICE_TYPE_BLUETOOTH_HEADSET, "Play");
    Host::SendDeviceEvent(DEVICE_TYPE_WIRED_HEADPHONE, "Removed");
    Host::SendDeviceEvent(DEVICE_TYPE_BLUETOOTH_HEADSET, "FastForward");
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(bluetooth.seen, (std::vector<std::string>{"0 Play", "0 FastForward"}));
    EXPECT_EQ(wired.seen, (std::vector<std::string>{"5 Removed"}));

    // An event already on its way is not told to a listener removed before its turn.
    host.Call([&] {
        Host::SendDeviceEvent(DEVICE_TYPE_WIRED_HEADSET, "Removed");
        EXPECT_EQ(DeviceManager::RemoveDeviceEventListener(DEVICE_TYPE_WIRED_HEADSET, wired), E_SUCCESS);
        EXPECT_EQ(DeviceManager::RemoveDeviceEventListener(DEVICE_TYPE_WIRED_HEADSET, wired), E_OBJ_NOT_FOUND);
    });
    host.Call([&] { EXPECT_EQ(DeviceManager::RemoveAllDeviceEventListeners(), E_SUCCESS); });
    Host::SendDeviceEvent(DEVICE_TYPE_BLUETOOTH_HEADSET, "Stop");
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(bluetooth.seen.size(), 2u);
    EXPECT_EQ(wired.seen.size(), 1u);
}

TEST_F(SystemEvents, RuntimeValuesComeFromTheHostAndTheProfile)
{
    int level = -1;
    EXPECT_EQ(RuntimeInfo::GetValue(Base::String(L"LevelofDebugging4Kwd"), level), E_SUCCESS);
    EXPECT_EQ(level, 2);
    int narrow = 7;
    EXPECT_EQ(RuntimeInfo::GetValue(Base::String(L"Huge"), narrow), E_OUT_OF_RANGE);
    EXPECT_EQ(narrow, 7);
    long long wide = 0;
    EXPECT_EQ(RuntimeInfo::GetValue(Base::String(L"Huge"), wide), E_SUCCESS);
    EXPECT_EQ(wide, 9999999999LL);
    for (const wchar_t* key : {L"AllocatedMemory", L"AvailableMemory"}) {
        long long bytes = 0;
        EXPECT_EQ(RuntimeInfo::GetValue(Base::String(key), bytes), E_SUCCESS);
        EXPECT_GT(bytes, 0);
    }
    EXPECT_EQ(RuntimeInfo::GetValue(Base::String(L"NoSuchValue"), level), E_OBJ_NOT_FOUND);
}
