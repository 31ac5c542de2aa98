#include "engine/gostra_sns_manager.h"

#include "engine/gostra_configuration.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/io/directory.h"

using Kwd::Base::String;

namespace {

constexpr const wchar_t* kProviders[] = {L"facebook", L"twitter"};

result RemoveCookies()
{
    // A browser that never kept cookies leaves nothing to remove.
    result r = Kwd::Io::Directory::Remove(String(GostraSnsManager::kCookieFolder), true);
    return r == Kwd::E_FILE_NOT_FOUND ? E_SUCCESS : r;
}

}  // namespace

GostraSnsManager::GostraSnsManager(ISnsManagerObserver* observer) : observer_(observer) {}

GostraSnsManager::~GostraSnsManager() = default;

result GostraSnsManager::Construct()
{
    auto authenticator = std::make_unique<Kwd::Social::Services::SnsAuthenticator>();
    auto gateway = std::make_unique<Kwd::Social::Services::SnsGateway>();
    result r = authenticator->Construct();
    if (!IsFailed(r)) {
        r = gateway->Construct(*this);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraSns] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    authenticator_ = std::move(authenticator);
    gateway_ = std::move(gateway);
    return E_SUCCESS;
}

result GostraSnsManager::RemoveAuthResult()
{
    if (!authenticator_) {
        GostraLog("[GostraSns] Failed: null");
        return E_FAILURE;
    }
    result first = RemoveCookies();
    if (IsFailed(first)) {
        GostraLog("[GostraSns] Cookies stay: %s", Kwd::GetErrorMessage(first));
    }
    for (const wchar_t* provider : kProviders) {
        result r = authenticator_->RemoveAuthResult(String(provider));
        if (IsFailed(r)) {
            GostraLog("[GostraSns] Sign-in to %s stays: %s", String(provider).ToUtf8().c_str(),
                      Kwd::GetErrorMessage(r));
            first = IsFailed(first) ? first : r;
        }
    }
    return first;
}

result GostraSnsManager::Authenticate(SnsProviderID provider)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (!authenticator_ || config == nullptr) {
        GostraLog("[GostraSns] Failed: null");
        return E_FAILURE;
    }
    if (provider != SNS_PROVIDER_FACEBOOK && provider != SNS_PROVIDER_TWITTER) {
        return Kwd::E_INVALID_ARG;
    }
    const String key = config->GetSnsConsumerKey(provider == SNS_PROVIDER_TWITTER);
    const String secret = config->GetSnsConsumerSecret(provider == SNS_PROVIDER_TWITTER);
    if (key.IsEmpty() || secret.IsEmpty()) {
        GostraLog("[GostraSns] No consumer key for %s in the settings", String(kProviders[provider]).ToUtf8().c_str());
        return Kwd::E_INVALID_STATE;
    }
    // A fresh sign-in: the browser must not carry the last one's session into it.
    if (result r = RemoveCookies(); IsFailed(r)) {
        GostraLog("[GostraSns] Cookies stay: %s", Kwd::GetErrorMessage(r));
    }
    result r = authenticator_->Authenticate(String(kProviders[provider]), key, secret, *this);
    if (IsFailed(r)) {
        GostraLog("[GostraSns] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

void GostraSnsManager::OnSnsAuthenticated(const String& serviceProvider, bool authenticated, result r)
{
    SnsProviderID provider =
        serviceProvider == String(kProviders[SNS_PROVIDER_TWITTER]) ? SNS_PROVIDER_TWITTER : SNS_PROVIDER_FACEBOOK;
    if (observer_ != nullptr) {
        observer_->NotifySnsManagerAuthenticated(r, authenticated, provider);
    }
}
