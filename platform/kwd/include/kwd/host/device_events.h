#pragma once

#include <string>

#include "kwd/system/device_manager.h"

// What happens to the device around the running app, as a host makes it happen. Each event
// reaches its listeners on their own loops.
namespace Kwd::Host {

// The screen going on or off (it starts on); the running application hears of a change when
// it is a System::IScreenEventListener.
void SetScreenOn(bool on);
// A system setting changed by the user: SettingInfo answers `value` for `key` from now on, and
// the running application hears of the change, if it is one, when it is a
// System::ISettingEventListener.
void SetSetting(const std::string& key, const std::string& value);
// An accessory's state, told to the listeners of its type (DeviceManager).
void SendDeviceEvent(System::DeviceType deviceType, const std::string& state);

}  // namespace Kwd::Host
