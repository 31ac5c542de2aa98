#include "kwd/system/info.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <map>
#include <mutex>

#include "app/app_events.h"
#include "kwd/base/numbers.h"
#include "kwd/host/device.h"
#include "kwd/host/device_events.h"

namespace Kwd::System {

namespace {

// The settings the user changed since the device was opened.
struct ChangedSettings {
    std::string device;
    std::map<std::string, std::string> values;
};

std::mutex settingsMutex;
ChangedSettings changed;

constexpr int kDefaultMediaVolume = 9;
constexpr int kDefaultMaxMediaVolume = 15;

// A value of the profile's `section`; for the settings, a value the user changed comes first.
std::optional<std::string> ValueOf(const std::string& section, const std::string& key)
{
    if (section == "settings") {
        std::lock_guard<std::mutex> lock(settingsMutex);
        auto it = changed.values.find(key);
        if (changed.device == Host::Device::Folder() && it != changed.values.end()) {
            return it->second;
        }
    }
    if (std::optional<std::string> profiled = Host::Device::Profile(section, key)) {
        return profiled;
    }
    // Values every phone has, as they stand when the profile says nothing.
    if (section == "settings" && key == "MediaSoundVolume") {
        return std::to_string(kDefaultMediaVolume);
    }
    if (section == "system" && key == "MaxMediaSoundVolume") {
        return std::to_string(kDefaultMaxMediaVolume);
    }
    return std::nullopt;
}

result ProfileText(const char* section, const Base::String& key, Base::String& value)
{
    std::optional<std::string> text = ValueOf(section, key.ToUtf8());
    if (!text) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    value = Base::String(text->c_str());
    return E_SUCCESS;
}

template <typename T, typename Parse>
result ProfileNumber(const char* section, const Base::String& key, T& value, Parse parse)
{
    Base::String text;
    result r = ProfileText(section, key, text);
    return IsFailed(r) ? r : parse(text, value);
}

result AvailableBytes(Host::Root root, const Base::String& anyPathInRoot, long long& value)
{
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(anyPathInRoot, false, resolved);
    if (IsFailed(r)) {
        return r;
    }
    long long quota = Host::Device::Quota(root);
    if (quota >= 0) {
        value = std::max(0LL, quota - Host::Device::UsedBytes(resolved.rootFolder));
        return E_SUCCESS;
    }
    struct statvfs volume {};
    if (statvfs(resolved.rootFolder.c_str(), &volume) != 0) {
        return Kwd::E_SYSTEM;
    }
    value = static_cast<long long>(volume.f_bavail) * static_cast<long long>(volume.f_frsize);
    return E_SUCCESS;
}

// What the process holds (its resident pages) and what the host has free.
long long MemoryBytes(bool allocated)
{
    long long page = ::sysconf(_SC_PAGESIZE);
    if (!allocated) {
        return static_cast<long long>(::sysconf(_SC_AVPHYS_PAGES)) * page;
    }
    long long size = 0;
    long long resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> size >> resident;
    return resident * page;
}

}  // namespace

result SystemInfo::GetValue(const Base::String& key, Base::String& value) { return ProfileText("system", key, value); }

result SystemInfo::GetImei(Base::String& imei) { return ProfileText("telephony", Base::String("imei"), imei); }

result SystemInfo::GetValue(const Base::String& key, int& value)
{
    return ProfileNumber("system", key, value, [](const auto& t, int& v) { return Base::Integer::Parse(t, v); });
}

result SystemInfo::GetValue(const Base::String& key, long long& value)
{
    return ProfileNumber("system", key, value, [](const auto& t, long long& v) { return Base::LongLong::Parse(t, v); });
}

result SystemInfo::GetValue(const Base::String& key, bool& value)
{
    return ProfileNumber("system", key, value, [](const auto& t, bool& v) { return Base::Boolean::Parse(t, v); });
}

result RuntimeInfo::GetValue(const Base::String& key, long long& value)
{
    if (key == Base::String(L"AvailableInternalStorage")) {
        return AvailableBytes(Host::Root::Home, Base::String(L"/Home"), value);
    }
    if (key == Base::String(L"AvailableMediaStorage")) {
        return AvailableBytes(Host::Root::Media, Base::String(L"/Media"), value);
    }
    if (key == Base::String(L"AvailableExternalStorage")) {
        return AvailableBytes(Host::Root::Storagecard, Base::String(L"/Storagecard"), value);
    }
    if (key == Base::String(L"AllocatedMemory") || key == Base::String(L"AvailableMemory")) {
        value = MemoryBytes(key == Base::String(L"AllocatedMemory"));
        return E_SUCCESS;
    }
    return ProfileNumber("runtime", key, value,
                         [](const auto& t, long long& v) { return Base::LongLong::Parse(t, v); });
}

result RuntimeInfo::GetValue(const Base::String& key, int& value)
{
    long long wide = 0;
    result r = GetValue(key, wide);
    if (IsFailed(r)) {
        return r;
    }
    if (wide < INT_MIN || wide > INT_MAX) {
        return Kwd::E_OUT_OF_RANGE;
    }
    value = static_cast<int>(wide);
    return E_SUCCESS;
}

result SettingInfo::GetValue(const Base::String& key, Base::String& value)
{
    return ProfileText("settings", key, value);
}

result SettingInfo::GetValue(const Base::String& key, int& value)
{
    return ProfileNumber("settings", key, value, [](const auto& t, int& v) { return Base::Integer::Parse(t, v); });
}

result SettingInfo::GetValue(const Base::String& key, bool& value)
{
    return ProfileNumber("settings", key, value, [](const auto& t, bool& v) { return Base::Boolean::Parse(t, v); });
}

result SettingInfo::SetVolume(const Base::String& soundCategory, int level)
{
    if (soundCategory != Base::String(L"MediaSoundVolume")) {
        return Kwd::E_INVALID_ARG;
    }
    int largest = kDefaultMaxMediaVolume;
    SystemInfo::GetValue(Base::String(L"MaxMediaSoundVolume"), largest);
    if (level < 0 || level > largest) {
        return Kwd::E_OUT_OF_RANGE;
    }
    Host::SetSetting(soundCategory.ToUtf8(), std::to_string(level));
    return E_SUCCESS;
}

result SettingInfo::SetAppInstallLocation(int location)
{
    if (location != 0 && location != 1) {
        return Kwd::E_INVALID_ARG;
    }
    Host::SetSetting("AppInstallLocation", location == 0 ? "Internal" : "External");
    return E_SUCCESS;
}

}  // namespace Kwd::System

namespace Kwd::Host {

void SetSetting(const std::string& key, const std::string& value)
{
    if (System::ValueOf("settings", key) == value) {
        return;  // nothing changed
    }
    {
        std::lock_guard<std::mutex> lock(System::settingsMutex);
        std::string device = Device::Folder();
        if (System::changed.device != device) {
            System::changed = {device, {}};
        }
        System::changed.values[key] = value;
    }
    Internal::DeliverToApplication([key](App::Application& app) {
        if (auto* listener = dynamic_cast<System::ISettingEventListener*>(&app)) {
            Base::String name(key.c_str());
            listener->OnSettingChanged(name);
        }
    });
}

}  // namespace Kwd::Host
