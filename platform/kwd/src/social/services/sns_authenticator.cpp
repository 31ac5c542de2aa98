#include "kwd/social/services/sns_authenticator.h"

#include "social/services/social_state.h"

namespace Kwd::Social::Services {

result SnsAuthenticator::Construct()
{
    if (constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    constructed_ = true;
    return E_SUCCESS;
}

result SnsAuthenticator::RemoveAuthResult(const Base::String& serviceProvider)
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    if (serviceProvider.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    if (result r = Internal::SocialFailure(Host::SocialService::SnsAuthenticator); IsFailed(r)) {
        return r;
    }
    return Internal::StoreSnsSignIn(serviceProvider.ToUtf8(), false);
}

}  // namespace Kwd::Social::Services
