#pragma once

// The device's battery as a host steers it. A change of charging reaches the charging
// listener (PowerManager); a level that moves into another band (Application's BatteryLevel:
// full from 95 %, high from 30 %, low from 15 %, critical from 5 %, else empty) reaches the
// running application's OnBatteryLevelChanged.
namespace Kwd::Host {

// `percent` is kept within 0 to 100.
void SetBattery(int percent, bool charging);

}  // namespace Kwd::Host
