#include "kwd/host/network.h"

#include "net/radio.h"

namespace Kwd::Host {

void SetWifiActivated(bool activated)
{
    Internal::WifiState wifi = Internal::CurrentWifi();
    wifi.activated = activated;
    if (!activated) {
        wifi.connected = false;
        wifi.ssid.clear();
    }
    Internal::SetWifi(wifi);
}

void SetWifiAccessPoint(const std::string& ssid)
{
    Internal::WifiState wifi = Internal::CurrentWifi();
    wifi.connected = !ssid.empty();
    wifi.ssid = ssid;
    wifi.activated = wifi.activated || wifi.connected;
    Internal::SetWifi(wifi);
}

void SetWifiRssi(long dbm)
{
    Internal::WifiState wifi = Internal::CurrentWifi();
    wifi.rssi = dbm;
    Internal::SetWifi(wifi);
}

void SetDataConnectionsSuspended(bool suspended) { Internal::SetDataSuspended(suspended); }

void DropDataConnections()
{
    Internal::DropData();
    Internal::DropConnectionSockets();
}

void FailDataConnectionStarts(result r) { Internal::SetStartFailure(r); }

}  // namespace Kwd::Host
