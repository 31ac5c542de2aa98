#pragma once

#include <string>
#include <vector>

#include "kwd/result.h"

// The device's Bluetooth as a host sets it: off, with no paired device, until a host says.
namespace Kwd::Host {

struct BluetoothPeer {
    std::string name;
    std::string address;         // "00:11:22:33:44:55"
    unsigned long services = 0;  // service bits (0x1000: object push)
};

void SetBluetooth(bool activated, const std::vector<BluetoothPeer>& paired);
// Object pushes after this call are answered `r` by the receiving device (E_SUCCESS: accepted).
void DeclineObjectPushes(result r);

}  // namespace Kwd::Host
