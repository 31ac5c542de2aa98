#include "kwd/system/battery.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "app/app_events.h"
#include "kwd/host/device.h"
#include "kwd/host/power.h"
#include "runtime/event_loop.h"

namespace Kwd::System {

namespace {

struct BatteryState {
    std::string device;  // the device folder the state was read for
    int level = 100;
    bool charging = false;
    IChargingEventListener* listener = nullptr;
    std::weak_ptr<Internal::EventLoop> listenerLoop;
};

std::mutex batteryMutex;
BatteryState battery;

// A newly opened device starts from its profile.
void Refresh()
{
    std::string device = Host::Device::Folder();
    if (device == battery.device) {
        return;
    }
    battery.device = device;
    battery.level = std::clamp(std::atoi(Host::Device::Profile("battery", "level").value_or("100").c_str()), 0, 100);
    battery.charging = Host::Device::Profile("battery", "charging").value_or("0") == "1";
}

App::BatteryLevel Band(int percent)
{
    if (percent >= 95) {
        return App::BATTERY_FULL;
    }
    if (percent >= 30) {
        return App::BATTERY_HIGH;
    }
    if (percent >= 15) {
        return App::BATTERY_LOW;
    }
    return percent >= 5 ? App::BATTERY_CRITICAL : App::BATTERY_EMPTY;
}

}  // namespace

result Battery::GetCurrentLevelInPercentage(int& level)
{
    std::lock_guard<std::mutex> lock(batteryMutex);
    Refresh();
    level = battery.level;
    return E_SUCCESS;
}

result Battery::IsCharging(bool& charging)
{
    std::lock_guard<std::mutex> lock(batteryMutex);
    Refresh();
    charging = battery.charging;
    return E_SUCCESS;
}

result PowerManager::SetChargingEventListener(IChargingEventListener& listener)
{
    Internal::EventLoop* loop = Internal::EventLoop::Current();
    if (loop == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    std::lock_guard<std::mutex> lock(batteryMutex);
    battery.listener = &listener;
    battery.listenerLoop = loop->weak_from_this();
    return E_SUCCESS;
}

}  // namespace Kwd::System

namespace Kwd::Host {

void SetBattery(int percent, bool charging)
{
    using namespace Kwd::System;
    std::lock_guard<std::mutex> lock(batteryMutex);
    Refresh();
    percent = std::clamp(percent, 0, 100);
    if (Band(percent) != Band(battery.level)) {
        Kwd::Internal::DeliverToApplication(
            [level = Band(percent)](App::Application& app) { app.OnBatteryLevelChanged(level); });
    }
    if (charging != battery.charging && battery.listener != nullptr) {
        if (auto loop = battery.listenerLoop.lock()) {
            loop->Post([listener = battery.listener, charging] { listener->OnChargingStateChanged(charging); });
        }
    }
    battery.level = percent;
    battery.charging = charging;
}

}  // namespace Kwd::Host
