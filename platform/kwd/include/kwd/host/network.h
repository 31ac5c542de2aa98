#pragma once

#include <string>

// The device's networks as a host steers them (tests, the simulator); apps see the changes
// through WifiManager and NetConnection events. The device starts as its profile says:
//   [wifi]
//   activated=1     ; Wi-Fi switched on
//   ssid=HomeAP     ; and joined to this access point
//   rssi=-50        ; whose signal has this strength in dBm
//   [network]
//   address=10.0.0.7  ; the device's own address on its connections (none: 127.0.0.1)
namespace Kwd::Host {

// Switching Wi-Fi off leaves its access point first.
void SetWifiActivated(bool activated);
// Joins the access point `ssid`, switching Wi-Fi on first, or with an empty one leaves it;
// connections on the Wi-Fi account stop when it goes.
void SetWifiAccessPoint(const std::string& ssid);
// A new signal strength of the joined access point, in dBm; Wi-Fi managers hear of it while
// an access point is joined.
void SetWifiRssi(long dbm);
// Suspends (as a voice call does) or resumes the started packet-data connections.
void SetDataConnectionsSuspended(bool suspended);

}  // namespace Kwd::Host
