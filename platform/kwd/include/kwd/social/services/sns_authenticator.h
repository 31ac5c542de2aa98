#pragma once

#include "kwd/base/string.h"

namespace Kwd::Social::Services {

// The device's stored sign-ins to SNS providers ("facebook", "twitter", ...): what the SNS
// gateway's calls go out with.
class SnsAuthenticator : public Base::Object {
public:
    // E_INVALID_STATE when constructed before.
    result Construct();
    // Forgets the sign-in to the provider, for every app of the device and later runs: the
    // gateway reports the user signed out of it. A provider without one is already forgotten
    // (E_SUCCESS). E_INVALID_STATE before Construct, E_INVALID_ARG for an empty provider or
    // one the device cannot name, the failure a host injected or that of keeping the change
    // (the sign-in is then kept).
    result RemoveAuthResult(const Base::String& serviceProvider);

private:
    bool constructed_ = false;
};

}  // namespace Kwd::Social::Services
