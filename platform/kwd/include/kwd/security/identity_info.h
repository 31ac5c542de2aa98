#pragma once

#include "kwd/base/string.h"

namespace Kwd::Security::Identity {

// What the device knows of its user's platform account and of itself.
enum IdentityProperty {
    IDENTITY_USER_ID = 0,
    IDENTITY_LOGIN_ID = 1,  // the account's e-mail address
    IDENTITY_USER_NAME = 2,
    IDENTITY_PASSWORD = 3,
    IDENTITY_DEVICE_ID = 4,
};

// The values come from the profile's [identity] section (user_id, login_id, user_name,
// password, device_id). The password is handed to the app that asks and never logged.
class IdentityInfo {
public:
    // E_INVALID_ARG for a property outside 0 to 4, E_OBJ_NOT_FOUND when the device has no such
    // value (no account signed in).
    static result GetValue(int property, Base::String& value);
};

}  // namespace Kwd::Security::Identity
