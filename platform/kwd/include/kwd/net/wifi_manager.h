#pragma once

#include <cstdint>
#include <memory>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"

namespace Kwd::Net::Wifi {

class IWifiManagerEventListener {
public:
    virtual ~IWifiManagerEventListener() = default;
    virtual void OnWifiActivated(result r) = 0;
    virtual void OnWifiDeactivated(result r) = 0;
    // `ssid` names the access point joined.
    virtual void OnWifiConnected(const Base::String& ssid, result r) = 0;
    virtual void OnWifiDisconnected() = 0;
    // Not called here: the host's Wi-Fi has no signal strength and no scans.
    virtual void OnWifiRssiChanged(long rssi) = 0;
    virtual void OnWifiScanCompletedN(const Base::Collection::IList* pWifiBssInfoList, result r) = 0;
};

// The device's Wi-Fi: whether it is switched on and joined to an access point, and the
// changes of both, told on the loop of the thread that constructed the manager.
class WifiManager : public Base::Object {
public:
    WifiManager();
    ~WifiManager() override;
    WifiManager(const WifiManager&) = delete;
    WifiManager& operator=(const WifiManager&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without an event loop.
    result Construct(IWifiManagerEventListener& listener);
    bool IsActivated() const;
    bool IsConnected() const;

private:
    IWifiManagerEventListener* listener_ = nullptr;
    std::uint64_t watch_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kwd::Net::Wifi
