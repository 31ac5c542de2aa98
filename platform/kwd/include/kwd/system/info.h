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
};

// Values that change while the device runs: "AvailableInternalStorage" (the app's home),
// "AvailableMediaStorage" and "AvailableExternalStorage" (the memory card), in bytes: the
// root's quota less what its files take, or the host's free space when it has no quota.
class RuntimeInfo {
public:
    static result GetValue(const Base::String& key, long long& value);
};

// The user's settings, from the profile's [settings] section.
class SettingInfo {
public:
    static result GetValue(const Base::String& key, Base::String& value);
    static result GetValue(const Base::String& key, int& value);
    static result GetValue(const Base::String& key, bool& value);
};

}  // namespace Kwd::System
