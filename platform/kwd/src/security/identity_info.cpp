#include "kwd/security/identity_info.h"

#include <optional>
#include <string>

#include "kwd/host/device.h"

namespace Kwd::Security::Identity {

result IdentityInfo::GetValue(int property, Base::String& value)
{
    static const char* const kKeys[] = {"user_id", "login_id", "user_name", "password", "device_id"};
    if (property < IDENTITY_USER_ID || property > IDENTITY_DEVICE_ID) {
        return Kwd::E_INVALID_ARG;
    }
    std::optional<std::string> text = Host::Device::Profile("identity", kKeys[property]);
    if (!text) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    value = Base::String(text->c_str());
    return E_SUCCESS;
}

}  // namespace Kwd::Security::Identity
