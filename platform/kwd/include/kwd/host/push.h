#pragma once

#include <string>

#include "kwd/result.h"

// The device's push service as a host steers it.
namespace Kwd::Host {

// A message for app `appId`: it reaches the app's push event listener while one listens in
// this process, else it waits in the app's unread list. E_OBJ_NOT_FOUND when the app is not
// registered (the message is dropped), or the failure of keeping it.
result InjectPush(const std::string& appId, const std::string& text);
// Registration requests after this call end with `r` (E_SUCCESS: they succeed again).
void FailPushRegistrations(result r);

}  // namespace Kwd::Host
