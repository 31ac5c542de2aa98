#include "radio.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "kwd/host/device.h"
#include "runtime/event_loop.h"

namespace Kwd::Internal {

namespace {

struct Watcher {
    std::weak_ptr<EventLoop> loop;
    RadioWatcher tell;
};

struct Radio {
    std::string device;  // the device folder the state was read for
    WifiState wifi;
    result startFailure = E_SUCCESS;
    std::map<std::uint64_t, Watcher> watchers;
    std::uint64_t nextId = 1;
};

std::mutex radioMutex;
Radio radio;

constexpr const char* kDefaultRssi = "-50";

bool ProfileFlag(const char* key) { return Host::Device::Profile("wifi", key).value_or("0") == "1"; }

// A newly opened device starts from its profile.
void Refresh()
{
    std::string device = Host::Device::Folder();
    if (device == radio.device) {
        return;
    }
    radio.device = device;
    radio.startFailure = E_SUCCESS;
    radio.wifi.ssid = Host::Device::Profile("wifi", "ssid").value_or("");
    radio.wifi.connected = !radio.wifi.ssid.empty();
    radio.wifi.activated = radio.wifi.connected || ProfileFlag("activated");
    radio.wifi.rssi = std::strtol(Host::Device::Profile("wifi", "rssi").value_or(kDefaultRssi).c_str(), nullptr, 10);
}

void Broadcast(const std::vector<RadioEvent>& events)
{
    for (const auto& [id, watcher] : radio.watchers) {
        if (auto loop = watcher.loop.lock()) {
            for (const RadioEvent& event : events) {
                loop->Post([tell = watcher.tell, event] { tell(event); });
            }
        }
    }
}

}  // namespace

WifiState CurrentWifi()
{
    std::lock_guard<std::mutex> lock(radioMutex);
    Refresh();
    return radio.wifi;
}

void SetWifi(const WifiState& wanted)
{
    std::lock_guard<std::mutex> lock(radioMutex);
    Refresh();
    WifiState& now = radio.wifi;
    std::vector<RadioEvent> changes;
    bool leaves = now.connected && (!wanted.connected || wanted.ssid != now.ssid);
    if (leaves) {
        changes.push_back({RadioChange::WifiDisconnected, now.ssid});
    }
    if (now.activated != wanted.activated) {
        changes.push_back({wanted.activated ? RadioChange::WifiActivated : RadioChange::WifiDeactivated, ""});
    }
    bool joins = wanted.connected && (leaves || !now.connected);
    if (joins) {
        changes.push_back({RadioChange::WifiConnected, wanted.ssid});
    }
    // The strength is heard of only while an access point is joined, and not for the join itself.
    if (wanted.connected && !joins && wanted.rssi != now.rssi) {
        changes.push_back({RadioChange::WifiRssiChanged, wanted.ssid, wanted.rssi});
    }
    now = wanted;
    Broadcast(changes);
}

void SetDataSuspended(bool suspended)
{
    std::lock_guard<std::mutex> lock(radioMutex);
    Broadcast({{suspended ? RadioChange::DataSuspended : RadioChange::DataResumed, ""}});
}

void DropData()
{
    std::lock_guard<std::mutex> lock(radioMutex);
    Broadcast({{RadioChange::DataDropped, ""}});
}

result StartFailure()
{
    std::lock_guard<std::mutex> lock(radioMutex);
    Refresh();
    return radio.startFailure;
}

void SetStartFailure(result r)
{
    std::lock_guard<std::mutex> lock(radioMutex);
    Refresh();
    radio.startFailure = r;
}

std::string DeviceAddress() { return Host::Device::Profile("network", "address").value_or("127.0.0.1"); }

std::uint64_t Watch(std::weak_ptr<EventLoop> loop, RadioWatcher tell)
{
    std::lock_guard<std::mutex> lock(radioMutex);
    std::uint64_t id = radio.nextId++;
    radio.watchers[id] = Watcher{std::move(loop), std::move(tell)};
    return id;
}

void Unwatch(std::uint64_t id)
{
    std::lock_guard<std::mutex> lock(radioMutex);
    radio.watchers.erase(id);
}

}  // namespace Kwd::Internal
