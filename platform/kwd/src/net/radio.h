#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The device's radios as hosts steer them: its Wi-Fi (from the profile's [wifi] section at
// first, then as hosts set it) and the suspension of packet data. Wi-Fi managers and started
// connections watch them and hear of each change on their own loops.
namespace Kwd::Internal {

struct WifiState {
    bool activated = false;
    bool connected = false;
    std::string ssid;
};

enum class RadioChange { WifiActivated, WifiDeactivated, WifiConnected, WifiDisconnected, DataSuspended, DataResumed };

WifiState CurrentWifi();
void SetWifi(const WifiState& wanted);
void SetDataSuspended(bool suspended);

// `tell` runs on `loop` for each change after the call; it checks for itself that its owner
// still exists. Unwatch stops further posts.
using RadioWatcher = std::function<void(RadioChange change, const std::string& ssid)>;
class EventLoop;
std::uint64_t Watch(std::weak_ptr<EventLoop> loop, RadioWatcher tell);
void Unwatch(std::uint64_t id);

}  // namespace Kwd::Internal
