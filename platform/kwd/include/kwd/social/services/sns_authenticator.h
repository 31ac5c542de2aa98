#pragma once

#include <memory>

#include "kwd/base/string.h"

namespace Kwd::Internal {
class AnswerQueue;
}

namespace Kwd::Social::Services {

// Hears how a sign-in that SnsAuthenticator::Authenticate showed ended.
class ISnsAuthenticatorListener {
public:
    virtual ~ISnsAuthenticatorListener() = default;
    // `authenticated` is false when the user left the sign-in unfinished (E_SUCCESS) or it
    // failed (`r`).
    virtual void OnSnsAuthenticated(const Base::String& serviceProvider, bool authenticated, result r) = 0;
};

// The device's stored sign-ins to SNS providers ("facebook", "twitter", ...): what the SNS
// gateway's calls go out with.
class SnsAuthenticator : public Base::Object {
public:
    ~SnsAuthenticator() override;
    // E_INVALID_STATE when constructed before.
    result Construct();
    // Shows the user the provider's sign-in for the app of the consumer key and secret; the
    // device keeps a sign-in the user completes. The listener hears the end on a later turn
    // of this thread's loop, never after the authenticator is gone. E_INVALID_STATE before
    // Construct or on a thread without a loop, E_INVALID_ARG for an empty provider, key or
    // secret.
    result Authenticate(const Base::String& serviceProvider, const Base::String& consumerKey,
                        const Base::String& consumerSecret, ISnsAuthenticatorListener& listener);
    // Forgets the sign-in to the provider, for every app of the device and later runs: the
    // gateway reports the user signed out of it. A provider without one is already forgotten
    // (E_SUCCESS). E_INVALID_STATE before Construct, E_INVALID_ARG for an empty provider or
    // one the device cannot name, the failure a host injected or that of keeping the change
    // (the sign-in is then kept).
    result RemoveAuthResult(const Base::String& serviceProvider);

private:
    bool constructed_ = false;
    std::shared_ptr<Internal::AnswerQueue> answers_;
};

}  // namespace Kwd::Social::Services
