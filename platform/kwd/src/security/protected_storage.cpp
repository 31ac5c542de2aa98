#include "kwd/security/protected_storage.h"

#include <optional>
#include <string>

#include "host/device_state.h"
#include "kwd/host/device.h"

namespace Kwd::Security {

namespace {

// In the device folder, beside the app folders and the logs, never inside a root.
constexpr const char* kStorageFile = "protected-storage";

}  // namespace

result ProtectedStorage::Construct()
{
    if (constructed_ || !Host::Device::IsOpen()) {
        return Kwd::E_INVALID_STATE;
    }
    constructed_ = true;
    return E_SUCCESS;
}

result ProtectedStorage::GetValue(const Base::String& name, Base::String& value) const
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    std::optional<std::string> kept = Internal::ReadDeviceState(kStorageFile, Host::Device::AppId(), name.ToUtf8());
    if (!kept) {
        return Kwd::E_KEY_NOT_FOUND;
    }
    value = Base::String(kept->c_str());
    return E_SUCCESS;
}

result ProtectedStorage::SetValue(const Base::String& name, const Base::String& value)
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    return Internal::WriteDeviceState(kStorageFile, Host::Device::AppId(), name.ToUtf8(), value.ToUtf8(), true);
}

result ProtectedStorage::RemoveValue(const Base::String& name)
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    std::string key = name.ToUtf8();
    if (!Internal::ReadDeviceState(kStorageFile, Host::Device::AppId(), key)) {
        return Kwd::E_KEY_NOT_FOUND;
    }
    return Internal::WriteDeviceState(kStorageFile, Host::Device::AppId(), key, std::nullopt, true);
}

}  // namespace Kwd::Security
