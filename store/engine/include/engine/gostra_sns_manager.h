#pragma once

#include <memory>

#include "kwd/social/services/sns_authenticator.h"
#include "kwd/social/services/sns_gateway.h"
#include "protocol/gostra_protocol_types.h"

enum SnsProviderID : int { SNS_PROVIDER_FACEBOOK = 0, SNS_PROVIDER_TWITTER = 1 };

// Who hears of sign-ins to an SNS provider.
class ISnsManagerObserver {
public:
    virtual ~ISnsManagerObserver() = default;
    // The end of Authenticate: `authenticated` false when the user left it or it failed (`r`).
    virtual void NotifySnsManagerAuthenticated(result r, bool authenticated, SnsProviderID provider) {}
};

// The store's hold on the phone's SNS sign-ins ("facebook", "twitter") and the browser's
// cookies that went with them.
class GostraSnsManager : public Kwd::Social::Services::ISnsGatewayListener,
                         public Kwd::Social::Services::ISnsAuthenticatorListener {
public:
    static constexpr const wchar_t* kCookieFolder = L"/Home/_WebPrivateData/Cookie";

    explicit GostraSnsManager(ISnsManagerObserver* observer = nullptr);
    ~GostraSnsManager() override;
    // Makes the platform's authenticator and gateway; the gateway needs the caller's loop.
    result Construct();
    // Forgets the stored sign-ins: the cookie folder (none is no error), then each provider's
    // authentication result. Every one is tried; the first failure is returned.
    result RemoveAuthResult();
    // Signs the user in to the provider afresh (its cookies cleared first) for the store's
    // app of the provider, whose consumer key and secret are installation settings; the
    // observer hears the end. E_INVALID_ARG for another provider, E_INVALID_STATE when the
    // settings lack the provider's key or secret.
    result Authenticate(SnsProviderID provider);

    void OnSnsAuthenticated(const Kwd::Base::String& serviceProvider, bool authenticated, result r) override;

    void OnSnsLoggedInStatusReceived(RequestId, const Kwd::Base::String&, bool, result, const Kwd::Base::String&,
                                     const Kwd::Base::String&) override
    {}

private:
    ISnsManagerObserver* observer_;
    std::unique_ptr<Kwd::Social::Services::SnsAuthenticator> authenticator_;
    std::unique_ptr<Kwd::Social::Services::SnsGateway> gateway_;
};
