#include "radio.h"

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
    std::map<std::uint64_t, Watcher> watchers;
    std::uint64_t nextId = 1;
};

std::mutex radioMutex;
Radio radio;

bool ProfileFlag(const char* key) { return Host::Device::Profile("wifi", key).value_or("0") == "1"; }

// A newly opened device starts from its profile.
void Refresh()
{
    std::string device = Host::Device::Folder();
    if (device == radio.device) {
        return;
    }
    radio.device = device;
    radio.wifi.ssid = Host::Device::Profile("wifi", "ssid").value_or("");
    radio.wifi.connected = !radio.wifi.ssid.empty();
    radio.wifi.activated = radio.wifi.connected || ProfileFlag("activated");
}

void Broadcast(const std::vector<std::pair<RadioChange, std::string>>& changes)
{
    for (const auto& [id, watcher] : radio.watchers) {
        if (auto loop = watcher.loop.lock()) {
            for (const auto& [change, ssid] : changes) {
                loop->Post([tell = watcher.tell, change = change, ssid = ssid] { tell(change, ssid); });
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
    std::vector<std::pair<RadioChange, std::string>> changes;
    bool leaves = now.connected && (!wanted.connected || wanted.ssid != now.ssid);
    if (leaves) {
        changes.emplace_back(RadioChange::WifiDisconnected, now.ssid);
    }
    if (now.activated != wanted.activated) {
        changes.emplace_back(wanted.activated ? RadioChange::WifiActivated : RadioChange::WifiDeactivated, "");
    }
    if (wanted.connected && (leaves || !now.connected)) {
        changes.emplace_back(RadioChange::WifiConnected, wanted.ssid);
    }
    now = wanted;
    Broadcast(changes);
}

void SetDataSuspended(bool suspended)
{
    std::lock_guard<std::mutex> lock(radioMutex);
    Broadcast({{suspended ? RadioChange::DataSuspended : RadioChange::DataResumed, ""}});
}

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
