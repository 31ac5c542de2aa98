#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kwd/result.h"

// The device's radios as hosts steer them: its Wi-Fi (from the profile's [wifi] section at
// first, then as hosts set it) and the suspension of packet data. Wi-Fi managers and started
// connections watch them and hear of each change on their own loops.
namespace Kwd::Internal {

struct WifiState {
    bool activated = false;
    bool connected = false;
    std::string ssid;
    long rssi = 0;  // dBm of the joined access point
};

enum class RadioChange {
    WifiActivated,
    WifiDeactivated,
    WifiConnected,
    WifiDisconnected,
    WifiRssiChanged,
    DataSuspended,
    DataResumed,
    DataDropped  // every started connection goes, whatever its bearer
};

struct RadioEvent {
    RadioChange change;
    std::string ssid;  // the access point joined or left
    long rssi = 0;     // the new strength
};

WifiState CurrentWifi();
void SetWifi(const WifiState& wanted);
void SetDataSuspended(bool suspended);
void DropData();
// Shuts every family 2 socket (socket.cpp).
void DropConnectionSockets();
// What the next connection starts report (E_SUCCESS: they start).
result StartFailure();
void SetStartFailure(result r);
// The device's own address on its networks: the profile's [network] address, else loopback,
// the only address of this host the device's peers surely reach.
std::string DeviceAddress();

// `tell` runs on `loop` for each change after the call; it checks for itself that its owner
// still exists. Unwatch stops further posts.
using RadioWatcher = std::function<void(const RadioEvent& event)>;
class EventLoop;
std::uint64_t Watch(std::weak_ptr<EventLoop> loop, RadioWatcher tell);
void Unwatch(std::uint64_t id);

}  // namespace Kwd::Internal
