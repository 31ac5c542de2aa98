#include "engine/gostra_sns_manager.h"

#include "engine/gostra_log.h"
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
