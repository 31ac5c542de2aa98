#pragma once

#include "kwd/base/string.h"

namespace Kwd::System {

// Named values of the device, from the device profile's [system] section ("ModelName",
// "PlatformVersion", ...). E_OBJ_NOT_FOUND for a name the device has not, E_INVALID_FORMAT for
// a value that is not of the type asked for.
class SystemInfo {
public:
    static result GetValue(const Base::String& key, Base::String& value);
    static result GetValue(const Base::String& key, int& value);
    static result GetValue(const Base::String& key, long long& value);
    static result GetValue(const Base::String& key, bool& value);
    // The phone's IMEI, from the profile's [telephony] imei; E_OBJ_NOT_FOUND when it has none.
    static result GetImei(Base::String& imei);
};

// Values that change while the device runs: "AvailableInternalStorage" (the app's home),
// "AvailableMediaStorage" and "AvailableExternalStorage" (the memory card), in bytes: the
// root's quota less what its files take, or the host's free space when it has no quota;
// "AllocatedMemory" (what the app's process holds) and "AvailableMemory", in bytes; and any
// value the profile's [runtime] section sets ("LevelofDebugging4Kwd", say). A value too big
// for an int answers E_OUT_OF_RANGE there.
class RuntimeInfo {
public:
    static result GetValue(const Base::String& key, long long& value);
    static result GetValue(const Base::String& key, int& value);
};

// The user's settings, from the profile's [settings] section and as the user changes them
// (Host::SetSetting).
class SettingInfo {
public:
    static result GetValue(const Base::String& key, Base::String& value);
    static result GetValue(const Base::String& key, int& value);
    static result GetValue(const Base::String& key, bool& value);
    // The media volume ("MediaSoundVolume", 9 unless the profile says otherwise), from 0 to the
    // system value "MaxMediaSoundVolume" (15 unless the profile says otherwise):
    // E_INVALID_ARG for another category, E_OUT_OF_RANGE beyond those bounds. The running
    // application hears of the change as of any setting.
    static result SetVolume(const Base::String& soundCategory, int level);
    // Where new applications are installed: 0 the phone's own storage, 1 the memory card
    // (setting "AppInstallLocation": "Internal" or "External"); E_INVALID_ARG otherwise.
    static result SetAppInstallLocation(int location);
};

// The running application hears of a changed setting when it implements this.
class ISettingEventListener {
public:
    virtual ~ISettingEventListener() = default;
    virtual void OnSettingChanged(Base::String& key) = 0;
};

}  // namespace Kwd::System
