#pragma once

#include "kwd/base/string.h"

namespace Kwd::System {

// Accessories whose state apps follow.
enum DeviceType {
    DEVICE_TYPE_BLUETOOTH_HEADSET = 0,
    DEVICE_TYPE_WIRED_HEADSET = 4,
    DEVICE_TYPE_WIRED_HEADPHONE = 5,
};

class IDeviceEventListener {
public:
    virtual ~IDeviceEventListener() = default;
    // `state` as the accessory tells it: "Play", "Forward", "Removed", ...
    virtual void OnDeviceStateChanged(DeviceType deviceType, const Base::String& state) = 0;
};

// A listener hears of its device type on the loop of the thread that added it, until removed.
class DeviceManager {
public:
    // E_INVALID_STATE on a thread without a loop, E_OBJ_ALREADY_EXIST when already added.
    static result AddDeviceEventListener(DeviceType deviceType, IDeviceEventListener& listener);
    static result RemoveDeviceEventListener(DeviceType deviceType, IDeviceEventListener& listener);
    static result RemoveAllDeviceEventListeners();
};

}  // namespace Kwd::System
