#include "kwd/social/services/privacy_manager.h"

#include "social/services/social_state.h"

namespace Kwd::Social::Services {

namespace {

using Host::SocialService;
using Internal::ErrorCodeOf;
using Internal::ErrorMessageOf;

}  // namespace

struct PrivacyManager::Link {
    std::shared_ptr<Internal::AnswerQueue> answers;
    IPrivacyManagerListener* listener = nullptr;
    bool usesUserInfo = false;

    // The injected failure, or E_INVALID_STATE while the app has not declared its use.
    result Outcome() const
    {
        return usesUserInfo ? Internal::SocialFailure(SocialService::Privacy) : Kwd::E_INVALID_STATE;
    }
};

PrivacyManager::PrivacyManager() = default;

PrivacyManager::~PrivacyManager() { Internal::CloseLink(link_); }

result PrivacyManager::Construct(IPrivacyManagerListener& listener) { return Internal::ConstructLink(link_, listener); }

result PrivacyManager::UseAllUserInfoTypes()
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    link_->usesUserInfo = true;
    return E_SUCCESS;
}

result PrivacyManager::GetProfilesExposureLevel(RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    reqId = Internal::AnswerQueue::NextRequest();
    result outcome = link_->Outcome();
    auto level = static_cast<ProfileExposureLevel>(Host::ProfileExposureLevel());
    link_->answers->Later([link = link_.get(), id = reqId, level, outcome] {
        link->listener->OnProfileExposureLevelReceived(id, level, outcome, ErrorCodeOf(outcome),
                                                       ErrorMessageOf(outcome));
    });
    return E_SUCCESS;
}

result PrivacyManager::SetProfilesExposureLevel(ProfileExposureLevel level, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if (level != PROFILE_EXPOSURE_LEVEL_HIDDEN && level != PROFILE_EXPOSURE_LEVEL_SEARCHABLE) {
        return Kwd::E_INVALID_ARG;
    }
    reqId = Internal::AnswerQueue::NextRequest();
    result outcome = link_->Outcome();
    if (!IsFailed(outcome)) {
        Host::SetProfileExposureLevel(level);
    }
    link_->answers->Later([link = link_.get(), id = reqId, outcome] {
        link->listener->OnProfileExposureLevelUpdated(id, outcome, ErrorCodeOf(outcome), ErrorMessageOf(outcome));
    });
    return E_SUCCESS;
}

}  // namespace Kwd::Social::Services
