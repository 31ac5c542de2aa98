#pragma once

#include <memory>
#include <vector>

#include "kwd/base/string.h"
#include "kwd/social/addressbook.h"

namespace Kwd::Social::Services {

// Which profiles a call concerns; a mask ORs them.
enum ProfileType {
    PROFILE_TYPE_BASIC = 1,
    PROFILE_TYPE_PERSONAL = 2,
    PROFILE_TYPE_CONTACT = 4,
    PROFILE_TYPE_SOCIAL = 8,
    PROFILE_TYPE_CUSTOM = 16
};

enum BasicProfileValue { BASIC_PROFILE_NAME = 0, BASIC_PROFILE_PHOTO_URL = 7, BASIC_PROFILE_VALUE_COUNT = 8 };

class BasicProfile : public Base::Object {
public:
    // Empty for a value outside the profile.
    Base::String GetValue(int valueId) const;
    // E_INVALID_ARG for a value outside the profile.
    result SetValue(int valueId, const Base::String& value);

private:
    Base::String values_[BASIC_PROFILE_VALUE_COUNT];
};

class ContactProfile : public Base::Object {
public:
    const std::vector<PhoneNumber>& GetPhoneNumbers() const { return phones_; }
    const std::vector<Base::String>& GetEmails() const { return emails_; }
    std::vector<PhoneNumber>& PhoneNumbers() { return phones_; }
    std::vector<Base::String>& Emails() { return emails_; }

private:
    std::vector<PhoneNumber> phones_;
    std::vector<Base::String> emails_;
};

// Profiles the device's service keeps nothing in: calls answer them as absent (null).
class PersonalProfile : public Base::Object {};
class SocialProfile : public Base::Object {};
class CustomProfile : public Base::Object {};

// Answers come on a later turn of the loop of the thread that constructed the service. The
// profiles handed over are the listener's to delete; those not asked for are null.
class IProfileServiceListener {
public:
    virtual ~IProfileServiceListener() = default;
    virtual void OnMyProfileReceived(RequestId reqId, BasicProfile* basic, PersonalProfile* personal,
                                     ContactProfile* contact, SocialProfile* social, CustomProfile* custom, result r,
                                     const Base::String& errorCode, const Base::String& errorMsg) = 0;
    // Once per profile type the update named; `profile` is the kept profile of that type.
    virtual void OnMyProfileUpdated(RequestId reqId, ProfileType type, Base::Object* profile, result r,
                                    const Base::String& errorCode, const Base::String& errorMsg) = 0;
    virtual void OnProfileReceived(RequestId reqId, BasicProfile* basic, PersonalProfile* personal,
                                   ContactProfile* contact, SocialProfile* social, CustomProfile* custom, result r,
                                   const Base::String& errorCode, const Base::String& errorMsg) = 0;
};

// The user's own profile and other members' on the device's social service.
class ProfileService : public Base::Object {
public:
    ProfileService();
    ~ProfileService() override;
    ProfileService(const ProfileService&) = delete;
    ProfileService& operator=(const ProfileService&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without a loop.
    result Construct(IProfileServiceListener& listener);
    // Each call gives its request id in `reqId` and answers in the listener. E_INVALID_STATE
    // before Construct; E_INVALID_ARG for a mask naming no profile or an empty user id.
    result GetMyProfile(int profileMask, RequestId& reqId);
    // Only the basic and contact profiles are kept; others given answer E_UNSUPPORTED_OPERATION.
    result UpdateMyProfiles(RequestId& reqId, const BasicProfile* basic, const PersonalProfile* personal,
                            const ContactProfile* contact, const SocialProfile* social, const CustomProfile* custom);
    // Answers E_OBJ_NOT_FOUND for someone the service does not know.
    result GetProfile(const Base::String& userId, int profileMask, RequestId& reqId);

private:
    struct Link;
    std::shared_ptr<Link> link_;
};

}  // namespace Kwd::Social::Services
