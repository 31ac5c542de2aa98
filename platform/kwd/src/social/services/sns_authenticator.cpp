#include "kwd/social/services/sns_authenticator.h"

#include "social/services/social_state.h"

namespace Kwd::Social::Services {

SnsAuthenticator::~SnsAuthenticator()
{
    if (answers_) {
        answers_->Close();
    }
}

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

result SnsAuthenticator::Authenticate(const Base::String& serviceProvider, const Base::String& consumerKey,
                                      const Base::String& consumerSecret, ISnsAuthenticatorListener& listener)
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    if (serviceProvider.IsEmpty() || consumerKey.IsEmpty() || consumerSecret.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    if (!answers_) {
        answers_ = Internal::AnswerQueue::OnThisThread();
        if (!answers_) {
            return Kwd::E_INVALID_STATE;
        }
    }
    // The user of this device signs in when the host gave the provider an account.
    const std::string provider = serviceProvider.ToUtf8();
    result outcome = Internal::SocialFailure(Host::SocialService::SnsAuthenticator);
    bool authenticated = false;
    const bool hasAccount = Internal::TheSocialState().With(
        [&](const Internal::SocialState& state) { return state.snsAccounts.count(provider) != 0; });
    if (!IsFailed(outcome) && hasAccount) {
        outcome = Internal::StoreSnsSignIn(provider, true);
        authenticated = !IsFailed(outcome);
    }
    answers_->Later([&listener, serviceProvider, authenticated, outcome] {
        listener.OnSnsAuthenticated(serviceProvider, authenticated, outcome);
    });
    return E_SUCCESS;
}

}  // namespace Kwd::Social::Services
