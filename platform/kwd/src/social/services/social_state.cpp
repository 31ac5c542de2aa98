#include "social/services/social_state.h"

#include "host/device_state.h"
#include "io/ini_document.h"

#include <algorithm>

namespace Kwd::Internal {

PerDevice<SocialState>& TheSocialState()
{
    static PerDevice<SocialState> state;
    return state;
}

namespace {

constexpr const char* kSignInFile = "sns.ini";
constexpr const char* kSignIns = "signins";

}  // namespace

bool SnsSignedInNow(const std::string& provider)
{
    if (std::optional<std::string> kept = ReadDeviceState(kSignInFile, kSignIns, provider)) {
        return *kept == "1";
    }
    return Host::Device::Profile("sns", provider).value_or("") == "1";
}

result StoreSnsSignIn(const std::string& provider, bool signedIn)
{
    // What holds already is not written again: forgetting what was never kept cannot fail.
    if (Io::IniDocument::FitsName(provider) && SnsSignedInNow(provider) == signedIn) {
        return E_SUCCESS;
    }
    return WriteDeviceState(kSignInFile, kSignIns, provider, std::string(signedIn ? "1" : "0"));
}

result SocialFailure(Host::SocialService service)
{
    return TheSocialState().With([&](SocialState& state) { return state.FailureOf(service); });
}

Page PageOf(std::size_t count, int pageNo, int perPage)
{
    std::size_t per = static_cast<std::size_t>(perPage);
    std::size_t first = std::min(count, static_cast<std::size_t>(pageNo - 1) * per);
    std::size_t end = std::min(count, first + per);
    return Page{first, end, static_cast<int>((count + per - 1) / per), end < count};
}

Base::String ErrorCodeOf(result r) { return IsFailed(r) ? Base::String(GetErrorMessage(r)) : Base::String(); }

Base::String ErrorMessageOf(result r)
{
    switch (r) {
        case E_SUCCESS: return Base::String();
        case E_SNS_NETWORK_ERROR: return Base::String("The network could not reach the service.");
        case E_SNS_SERVER_ERROR: return Base::String("The service could not answer.");
        default: return Base::String("The service refused the request.");
    }
}

}  // namespace Kwd::Internal

namespace Kwd::Host {

using Internal::SocialState;
using Internal::TheSocialState;

void FailSocialCalls(SocialService service, result r)
{
    TheSocialState().With([&](SocialState& state) { state.FailureOf(service) = r; });
}

void SetSnsBuddies(const std::string& serviceProvider, const std::vector<SocialPerson>& friends)
{
    TheSocialState().With([&](SocialState& state) { state.snsFriends[serviceProvider] = friends; });
    Internal::StoreSnsSignIn(serviceProvider, true);
}

void SetSnsSignedIn(const std::string& serviceProvider, bool signedIn)
{
    Internal::StoreSnsSignIn(serviceProvider, signedIn);
}

bool SnsSignedIn(const std::string& serviceProvider) { return Internal::SnsSignedInNow(serviceProvider); }

void SetSnsAccount(const std::string& serviceProvider, const std::string& loginId, const std::string& password)
{
    TheSocialState().With([&](SocialState& state) { state.snsAccounts[serviceProvider] = {loginId, password}; });
}

void SetBuddies(const std::vector<SocialPerson>& buddies)
{
    TheSocialState().With([&](SocialState& state) { state.buddies = buddies; });
}

void SetSocialMembers(const std::vector<SocialPerson>& members)
{
    TheSocialState().With([&](SocialState& state) { state.members = members; });
}

void SetMyProfile(const SocialPerson& me)
{
    TheSocialState().With([&](SocialState& state) { state.me = me; });
}

SocialPerson MyProfile()
{
    return TheSocialState().With([](SocialState& state) { return state.me; });
}

void SetProfileExposureLevel(int level)
{
    TheSocialState().With([&](SocialState& state) { state.exposureLevel = level; });
}

int ProfileExposureLevel()
{
    return TheSocialState().With([](SocialState& state) { return state.exposureLevel; });
}

void SetReceivedBuddyRequests(const std::vector<SocialPerson>& requesters)
{
    TheSocialState().With([&](SocialState& state) { state.receivedRequests = requesters; });
}

std::vector<std::string> SentBuddyRequests()
{
    return TheSocialState().With([](SocialState& state) { return state.sentRequests; });
}

}  // namespace Kwd::Host
