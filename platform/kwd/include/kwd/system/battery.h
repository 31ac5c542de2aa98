#pragma once

#include "kwd/result.h"

// The device's battery as hosts set it (kwd/host/power.h): its level in percent and whether
// it is charging. The profile gives the start:
//   [battery]
//   level=80
//   charging=0
namespace Kwd::System {

class Battery {
public:
    static result GetCurrentLevelInPercentage(int& level);
    static result IsCharging(bool& charging);
};

class IChargingEventListener {
public:
    virtual ~IChargingEventListener() = default;
    virtual void OnChargingStateChanged(bool charging) = 0;
};

class PowerManager {
public:
    // The one listener of charging changes, told on the loop of the thread that set it; a
    // later call replaces it. E_INVALID_STATE on a thread without a loop.
    static result SetChargingEventListener(IChargingEventListener& listener);
};

}  // namespace Kwd::System
