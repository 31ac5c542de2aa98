#include "kwd/net/wifi_manager.h"

#include "radio.h"
#include "runtime/event_loop.h"

namespace Kwd::Net::Wifi {

namespace {

using Kwd::Internal::RadioChange;

void Tell(IWifiManagerEventListener& listener, const Kwd::Internal::RadioEvent& event)
{
    switch (event.change) {
        case RadioChange::WifiActivated: listener.OnWifiActivated(E_SUCCESS); break;
        case RadioChange::WifiDeactivated: listener.OnWifiDeactivated(E_SUCCESS); break;
        case RadioChange::WifiConnected: listener.OnWifiConnected(Base::String(event.ssid.c_str()), E_SUCCESS); break;
        case RadioChange::WifiDisconnected: listener.OnWifiDisconnected(); break;
        case RadioChange::WifiRssiChanged: listener.OnWifiRssiChanged(event.rssi); break;
        default: break;  // packet data is the connections' business
    }
}

}  // namespace

WifiManager::WifiManager() = default;

WifiManager::~WifiManager()
{
    if (watch_ != 0) {
        Kwd::Internal::Unwatch(watch_);
    }
}

result WifiManager::Construct(IWifiManagerEventListener& listener)
{
    Kwd::Internal::EventLoop* loop = Kwd::Internal::EventLoop::Current();
    if (listener_ != nullptr || loop == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    listener_ = &listener;
    std::weak_ptr<int> alive = alive_;
    watch_ = Kwd::Internal::Watch(loop->shared_from_this(), [this, alive](const Kwd::Internal::RadioEvent& event) {
        if (!alive.expired()) {
            Tell(*listener_, event);
        }
    });
    return E_SUCCESS;
}

bool WifiManager::IsActivated() const { return Kwd::Internal::CurrentWifi().activated; }

bool WifiManager::IsConnected() const { return Kwd::Internal::CurrentWifi().connected; }

}  // namespace Kwd::Net::Wifi
