#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kwd/host/telephony.h"
#include "kwd/result.h"

// The device's networks as a host steers them (tests, the simulator); apps see the changes
// through WifiManager and NetConnection events. The device starts as its profile says:
//   [wifi]
//   activated=1     ; Wi-Fi switched on
//   ssid=HomeAP     ; and joined to this access point
//   rssi=-50        ; whose signal has this strength in dBm
//   [network]
//   address=10.0.0.7  ; the device's own address on its connections (none: 127.0.0.1)
//   [dns]
//   relay.test=127.0.0.2      ; what Dns answers for a name (addresses, comma-separated;
//   v6only.test=::1           ; one with a colon is an IPv6 address); other names go to the
//                             ; host's resolver
// The cellular network's status is steered through kwd/host/telephony.h.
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
// Every started data connection stops (E_NETWORK_UNAVAILABLE) and its family 2 sockets close
// as after a reset.
void DropDataConnections();
// Starts of data connections after this call end in a started event carrying `r`; E_SUCCESS
// lets them start again.
void FailDataConnectionStarts(result r);

// Name answers beyond the profile's: `addresses` as in [dns] and `r` as the lookup's result
// (a failure such as E_DNS, or success with no address at all, as a broken resolver gives).
void SetDnsAnswer(const std::string& name, const std::string& addresses, result r = E_SUCCESS);
// While held, answers wait; releasing delivers them in order, or ends them all with
// E_OPERATION_CANCELED when `cancel` is set.
void HoldDnsAnswers();
void ReleaseDnsAnswers(bool cancel = false);
int HeldDnsAnswers();

// Each event selection of a socket, in order (the latest 10,000): which socket (numbered
// from 1 per process), the selected event bits, and its addresses at that moment
// ("a.b.c.d:port", empty when it has none).
struct SocketSelection {
    std::uint64_t socket;
    unsigned long events;
    std::string local;
    std::string peer;
};
std::vector<SocketSelection> SocketTrace();
void ClearSocketTrace();

}  // namespace Kwd::Host
