#include "kwd/social/services/profile_service.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "social/services/social_state.h"

namespace Kwd::Social::Services {

namespace {

using Host::SocialPerson;
using Host::SocialService;
using Internal::ErrorCodeOf;
using Internal::ErrorMessageOf;
using Internal::SocialState;

constexpr int kKeptProfiles = PROFILE_TYPE_BASIC | PROFILE_TYPE_CONTACT;
constexpr int kAllProfiles = kKeptProfiles | PROFILE_TYPE_PERSONAL | PROFILE_TYPE_SOCIAL | PROFILE_TYPE_CUSTOM;
constexpr int kMobilePhone = 2;

BasicProfile* BasicOf(const SocialPerson& person)
{
    auto* basic = new BasicProfile();
    basic->SetValue(BASIC_PROFILE_NAME, person.name.c_str());
    basic->SetValue(BASIC_PROFILE_PHOTO_URL, person.photoUrl.c_str());
    return basic;
}

ContactProfile* ContactOf(const SocialPerson& person)
{
    auto* contact = new ContactProfile();
    if (!person.phoneNumber.empty()) {
        contact->PhoneNumbers().emplace_back(kMobilePhone, person.phoneNumber.c_str());
    }
    if (!person.email.empty()) {
        contact->Emails().emplace_back(person.email.c_str());
    }
    return contact;
}

// Hands `person`'s asked-for profiles to `tell`, or nulls with the failure.
template <typename Tell>
void TellProfiles(const std::optional<SocialPerson>& person, int mask, result r, Tell tell)
{
    bool given = !IsFailed(r) && person;
    tell(given && (mask & PROFILE_TYPE_BASIC) ? BasicOf(*person) : nullptr,
         given && (mask & PROFILE_TYPE_CONTACT) ? ContactOf(*person) : nullptr, r);
}

std::optional<SocialPerson> Find(const SocialState& state, const std::string& userId)
{
    if (state.me.userId == userId) {
        return state.me;
    }
    for (const auto* people : {&state.buddies, &state.members}) {
        for (const SocialPerson& p : *people) {
            if (p.userId == userId) {
                return p;
            }
        }
    }
    return std::nullopt;
}

void Update(SocialPerson& me, const BasicProfile& basic)
{
    me.name = basic.GetValue(BASIC_PROFILE_NAME).ToUtf8();
    me.photoUrl = basic.GetValue(BASIC_PROFILE_PHOTO_URL).ToUtf8();
}

void Update(SocialPerson& me, const ContactProfile& contact)
{
    me.phoneNumber = contact.GetPhoneNumbers().empty() ? "" : contact.GetPhoneNumbers()[0].GetPhoneNumber().ToUtf8();
    me.email = contact.GetEmails().empty() ? "" : contact.GetEmails()[0].ToUtf8();
}

}  // namespace

Base::String BasicProfile::GetValue(int valueId) const
{
    return valueId >= 0 && valueId < BASIC_PROFILE_VALUE_COUNT ? values_[valueId] : Base::String();
}

result BasicProfile::SetValue(int valueId, const Base::String& value)
{
    if (valueId < 0 || valueId >= BASIC_PROFILE_VALUE_COUNT) {
        return Kwd::E_INVALID_ARG;
    }
    values_[valueId] = value;
    return E_SUCCESS;
}

struct ProfileService::Link {
    std::shared_ptr<Internal::AnswerQueue> answers;
    IProfileServiceListener* listener = nullptr;

    // The kept profile is made only when the answer is delivered, so none leaks when the
    // service goes first.
    void UpdatedLater(RequestId id, ProfileType type, std::function<Base::Object*()> kept, result r)
    {
        answers->Later([this, id, type, kept, r] {
            listener->OnMyProfileUpdated(id, type, IsFailed(r) ? nullptr : kept(), r, ErrorCodeOf(r),
                                         ErrorMessageOf(r));
        });
    }
};

ProfileService::ProfileService() = default;

ProfileService::~ProfileService() { Internal::CloseLink(link_); }

result ProfileService::Construct(IProfileServiceListener& listener) { return Internal::ConstructLink(link_, listener); }

result ProfileService::GetMyProfile(int profileMask, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if ((profileMask & kAllProfiles) == 0) {
        return Kwd::E_INVALID_ARG;
    }
    reqId = Internal::AnswerQueue::NextRequest();
    result outcome = Internal::SocialFailure(SocialService::Profile);
    SocialPerson me = Host::MyProfile();
    link_->answers->Later([link = link_.get(), id = reqId, me, profileMask, outcome] {
        TellProfiles(me, profileMask, outcome, [&](BasicProfile* basic, ContactProfile* contact, result r) {
            link->listener->OnMyProfileReceived(id, basic, nullptr, contact, nullptr, nullptr, r, ErrorCodeOf(r),
                                                ErrorMessageOf(r));
        });
    });
    return E_SUCCESS;
}

result ProfileService::UpdateMyProfiles(RequestId& reqId, const BasicProfile* basic, const PersonalProfile* personal,
                                        const ContactProfile* contact, const SocialProfile* social,
                                        const CustomProfile* custom)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if (!basic && !personal && !contact && !social && !custom) {
        return Kwd::E_INVALID_ARG;
    }
    reqId = Internal::AnswerQueue::NextRequest();
    result outcome = Internal::TheSocialState().With([&](SocialState& state) {
        result r = state.FailureOf(SocialService::Profile);
        if (!IsFailed(r)) {
            if (basic) {
                Update(state.me, *basic);
            }
            if (contact) {
                Update(state.me, *contact);
            }
        }
        return r;
    });
    SocialPerson me = Host::MyProfile();
    if (basic) {
        link_->UpdatedLater(
            reqId, PROFILE_TYPE_BASIC, [me] { return BasicOf(me); }, outcome);
    }
    if (contact) {
        link_->UpdatedLater(
            reqId, PROFILE_TYPE_CONTACT, [me] { return ContactOf(me); }, outcome);
    }
    const std::pair<const Base::Object*, ProfileType> unkept[] = {
        {personal, PROFILE_TYPE_PERSONAL}, {social, PROFILE_TYPE_SOCIAL}, {custom, PROFILE_TYPE_CUSTOM}};
    for (const auto& [profile, type] : unkept) {
        if (profile) {
            link_->UpdatedLater(
                reqId, type, [] { return nullptr; }, Kwd::E_UNSUPPORTED_OPERATION);
        }
    }
    return E_SUCCESS;
}

result ProfileService::GetProfile(const Base::String& userId, int profileMask, RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    if ((profileMask & kAllProfiles) == 0 || userId.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    reqId = Internal::AnswerQueue::NextRequest();
    std::optional<SocialPerson> person;
    result outcome = Internal::TheSocialState().With([&](SocialState& state) {
        person = Find(state, userId.ToUtf8());
        result r = state.FailureOf(SocialService::Profile);
        return IsFailed(r) || person ? r : Kwd::E_OBJ_NOT_FOUND;
    });
    link_->answers->Later([link = link_.get(), id = reqId, person, profileMask, outcome] {
        TellProfiles(person, profileMask, outcome, [&](BasicProfile* basic, ContactProfile* contact, result r) {
            link->listener->OnProfileReceived(id, basic, nullptr, contact, nullptr, nullptr, r, ErrorCodeOf(r),
                                              ErrorMessageOf(r));
        });
    });
    return E_SUCCESS;
}

}  // namespace Kwd::Social::Services
