#include "kwd/social/services/sns_gateway.h"

#include <string>
#include <vector>

#include "host/device_log.h"
#include "kwd/base/collection/array_list.h"
#include "social/services/social_state.h"

namespace Kwd::Social::Services {

namespace {

using Host::SocialService;
using Internal::ErrorCodeOf;
using Internal::ErrorMessageOf;

SnsProfile* ProfileOf(const std::string& provider, const Host::SocialPerson& person)
{
    auto* profile = new SnsProfile(provider.c_str(), person.userId.c_str(), person.name.c_str());
    if (!person.email.empty()) {
        profile->AddEmailAddress(person.email.c_str());
    }
    if (!person.phoneNumber.empty()) {
        profile->AddPhoneNumber(person.phoneNumber.c_str());
    }
    if (!person.photoUrl.empty()) {
        profile->AddPhotoUrl(person.photoUrl.c_str());
    }
    return profile;
}

std::string Joined(const std::vector<Base::String>& texts)
{
    std::string joined;
    for (const Base::String& text : texts) {
        joined += (joined.empty() ? "" : " ") + text.ToUtf8();
    }
    return joined;
}

// A provider without a stored sign-in (none scripted, or removed since) is one the user is
// not signed in to.
result SignedInOutcome(const std::string& provider)
{
    if (result r = Internal::SocialFailure(SocialService::SnsGateway); IsFailed(r)) {
        return r;
    }
    return Internal::SnsSignedInNow(provider) ? E_SUCCESS : Kwd::E_INVALID_STATE;
}

}  // namespace

result SnsPagingParam::Construct(int itemsPerPage)
{
    if (itemsPerPage < 1) {
        return Kwd::E_INVALID_ARG;
    }
    itemsPerPage_ = itemsPerPage;
    page_ = 1;
    hasNext_ = false;
    return E_SUCCESS;
}

result SnsPagingParam::Next()
{
    if (itemsPerPage_ == 0) {
        return Kwd::E_INVALID_STATE;
    }
    if (!hasNext_) {
        return Kwd::E_OUT_OF_RANGE;
    }
    ++page_;
    hasNext_ = false;
    return E_SUCCESS;
}

struct SnsGateway::Link {
    std::shared_ptr<Internal::AnswerQueue> answers;
    ISnsGatewayListener* listener = nullptr;
    ISnsPeopleListener* peopleListener = nullptr;
    ISnsPostListener* postListener = nullptr;
};

SnsGateway::SnsGateway() = default;

SnsGateway::~SnsGateway() { Internal::CloseLink(link_); }

result SnsGateway::Construct(ISnsGatewayListener& listener) { return Internal::ConstructLink(link_, listener); }

void SnsGateway::SetSnsPeopleListener(ISnsPeopleListener* listener)
{
    if (link_) {
        link_->peopleListener = listener;
    }
}

void SnsGateway::SetSnsPostListener(ISnsPostListener* listener)
{
    if (link_) {
        link_->postListener = listener;
    }
}

result SnsGateway::GetLoggedInStatus(const Base::String& serviceProvider, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if (serviceProvider.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    reqId = Internal::AnswerQueue::NextRequest();
    result outcome = SignedInOutcome(serviceProvider.ToUtf8());
    bool loggedIn = outcome == E_SUCCESS;
    if (outcome == Kwd::E_INVALID_STATE) {
        outcome = E_SUCCESS;
    }
    link_->answers->Later([link = link_, id = reqId, serviceProvider, loggedIn, outcome] {
        link->listener->OnSnsLoggedInStatusReceived(id, serviceProvider, loggedIn, outcome, ErrorCodeOf(outcome),
                                                    ErrorMessageOf(outcome));
    });
    return E_SUCCESS;
}

result SnsGateway::GetBuddies(const Base::String& serviceProvider, const SnsPagingParam& pagingParam, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if (serviceProvider.IsEmpty() || pagingParam.GetItemsPerPage() < 1) {
        return Kwd::E_INVALID_ARG;
    }
    reqId = Internal::AnswerQueue::NextRequest();
    std::string provider = serviceProvider.ToUtf8();
    result outcome = SignedInOutcome(provider);
    std::vector<Host::SocialPerson> friends =
        Internal::TheSocialState().With([&](Internal::SocialState& state) { return state.snsFriends[provider]; });
    link_->answers->Later([link = link_, id = reqId, provider, friends, paging = pagingParam, outcome]() mutable {
        if (link->peopleListener == nullptr) {
            return;
        }
        Base::Collection::ArrayList* profiles = nullptr;
        bool hasNext = false;
        if (!IsFailed(outcome)) {
            profiles = new Base::Collection::ArrayList();
            Internal::Page page = Internal::PageOf(friends.size(), paging.GetPageNo(), paging.GetItemsPerPage());
            for (std::size_t i = page.first; i < page.end; ++i) {
                profiles->Add(ProfileOf(provider, friends[i]));
            }
            hasNext = page.hasNext;
        }
        paging.SetHasNextPage(hasNext);
        link->peopleListener->OnMySnsBuddiesReceivedN(id, profiles, hasNext, paging, outcome, ErrorCodeOf(outcome),
                                                      ErrorMessageOf(outcome));
    });
    return E_SUCCESS;
}

result SnsGateway::PublishPost(const Base::String& serviceProvider, const SnsPostInfo& post, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if (serviceProvider.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    reqId = Internal::AnswerQueue::NextRequest();
    std::string provider = serviceProvider.ToUtf8();
    result outcome = SignedInOutcome(provider);
    std::string postId;
    if (!IsFailed(outcome)) {
        unsigned long number =
            Internal::TheSocialState().With([](Internal::SocialState& state) { return ++state.posts; });
        postId = "post-" + std::to_string(number);
    }
    Internal::AppendDeviceLog("sns", {"post", provider, postId, post.GetTarget().ToUtf8(), post.GetMessage().ToUtf8(),
                                      post.GetTitle().ToUtf8(), post.GetTitleUrl().ToUtf8(), post.GetSummary().ToUtf8(),
                                      post.GetLinkText().ToUtf8(), post.GetLinkUrl().ToUtf8(), Joined(post.GetImages()),
                                      Joined(post.GetFlashes()), GetErrorMessage(outcome)});
    link_->answers->Later([link = link_, id = reqId, postId, outcome] {
        if (link->postListener != nullptr) {
            link->postListener->OnSnsPostPublished(id, postId.c_str(), outcome, ErrorCodeOf(outcome),
                                                   ErrorMessageOf(outcome));
        }
    });
    return E_SUCCESS;
}

result SnsGateway::SignIn(const Base::String& serviceProvider, const Base::String& loginId,
                          const Base::String& password)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if (serviceProvider.IsEmpty() || loginId.IsEmpty() || password.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    const std::string provider = serviceProvider.ToUtf8();
    if (result r = Internal::SocialFailure(SocialService::SnsGateway); IsFailed(r)) {
        return r;
    }
    const bool known = Internal::TheSocialState().With([&](Internal::SocialState& state) {
        auto it = state.snsAccounts.find(provider);
        return it != state.snsAccounts.end() && it->second.first == loginId.ToUtf8() &&
               it->second.second == password.ToUtf8();
    });
    Internal::AppendDeviceLog("sns", {"signin", provider, known ? "accepted" : "refused"});
    return known ? Internal::StoreSnsSignIn(provider, true) : Kwd::E_ILLEGAL_ACCESS;
}

result SnsGateway::SignOut(const Base::String& serviceProvider)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if (serviceProvider.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    if (result r = Internal::SocialFailure(SocialService::SnsGateway); IsFailed(r)) {
        return r;
    }
    Internal::AppendDeviceLog("sns", {"signout", serviceProvider.ToUtf8()});
    return Internal::StoreSnsSignIn(serviceProvider.ToUtf8(), false);
}

}  // namespace Kwd::Social::Services
