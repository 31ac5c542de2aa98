#include "kwd/system/info.h"

#include <sys/statvfs.h>

#include <algorithm>

#include "kwd/base/numbers.h"
#include "kwd/host/device.h"

namespace Kwd::System {

namespace {

result ProfileText(const char* section, const Base::String& key, Base::String& value)
{
    std::optional<std::string> text = Host::Device::Profile(section, key.ToUtf8());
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

}  // namespace

result SystemInfo::GetValue(const Base::String& key, Base::String& value) { return ProfileText("system", key, value); }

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
    return Kwd::E_OBJ_NOT_FOUND;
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

}  // namespace Kwd::System
