#pragma once

#include <memory>

#include "kwd/social/services/sns_authenticator.h"
#include "kwd/social/services/sns_gateway.h"
#include "protocol/gostra_protocol_types.h"

// Who hears of sign-ins to an SNS provider.
class ISnsManagerObserver {
public:
    virtual ~ISnsManagerObserver() = default;
};

// The store's hold on the phone's SNS sign-ins ("facebook", "twitter") and the browser's
// cookies that went with them.
class GostraSnsManager : public Kwd::Social::Services::ISnsGatewayListener {
public:
    static constexpr const wchar_t* kCookieFolder = L"/Home/_WebPrivateData/Cookie";

    explicit GostraSnsManager(ISnsManagerObserver* observer = nullptr);
    ~GostraSnsManager() override;
    // Makes the platform's authenticator and gateway; the gateway needs the caller's loop.
    result Construct();
    // Forgets the stored sign-ins: the cookie folder (none is no error), then each provider's
    // authentication result. Every one is tried; the first failure is returned.
    result RemoveAuthResult();

    void OnSnsLoggedInStatusReceived(RequestId, const Kwd::Base::String&, bool, result, const Kwd::Base::String&,
                                     const Kwd::Base::String&) override
    {}

private:
    [[maybe_unused]] ISnsManagerObserver* observer_;
    std::unique_ptr<Kwd::Social::Services::SnsAuthenticator> authenticator_;
    std::unique_ptr<Kwd::Social::Services::SnsGateway> gateway_;
};
