#pragma once

#include <optional>

#include "buddies/buddy_app.h"
#include "buddies/buddy_events.h"
#include "kwd/social/services/privacy_manager.h"
#include "kwd/social/services/profile_service.h"

namespace Vexel {

// The user's own profile (name, photo URL, first phone number and e-mail), whether others
// find the user by search, and the Facebook account, which lives only in the platform's
// protected storage ("FACEBOOK_ID", "FACEBOOK_PWD"; "-" when none).
class VexelProfileManager : public Kwd::Social::Services::IProfileServiceListener,
                            public Kwd::Social::Services::IPrivacyManagerListener {
public:
    static constexpr const wchar_t* kFacebookIdEntry = L"FACEBOOK_ID";
    static constexpr const wchar_t* kFacebookPasswordEntry = L"FACEBOOK_PWD";

    explicit VexelProfileManager(IBuddyApp& app);

    Kwd::result LoadMyProfile();
    Kwd::result UpdateMyProfile();
    Kwd::result LoadSearchable();
    Kwd::result UpdateSearchable();
    bool IsProgressingLoadMyProfile() const { return loadProfile_ != -1; }
    bool IsProgressingUpdateMyProfile() const { return updateProfile_ != -1; }
    bool IsProgressingLoadSearchable() const { return loadExposure_ != -1; }
    bool IsProgressingUpdateSearchable() const { return updateExposure_ != -1; }
    bool IsProgressingLoadOrUpdateMyProfileRelated() const;
    bool IsMyProfileLoadNeeded() const { return profileLoadNeeded_; }
    void SetMyProfileLoadNeeded(bool needed) { profileLoadNeeded_ = needed; }
    bool IsSearchableLoadNeeded() const { return exposureLoadNeeded_; }
    void SetSearchableLoadNeeded(bool needed) { exposureLoadNeeded_ = needed; }

    bool GetSearchable() const { return level_ == Kwd::Social::Services::PROFILE_EXPOSURE_LEVEL_SEARCHABLE; }
    Kwd::result SetSearchable(bool searchable);
    void GetMyUserName(Kwd::Base::String& out) const;
    Kwd::result SetMyUserName(const Kwd::Base::String& name);
    void GetMyProfilePhotoUrl(Kwd::Base::String& out) const;
    Kwd::result SetMyProfilePhotoUrl(const Kwd::Base::String& url);
    Kwd::Base::String GetMyPhoneNumber() const;
    Kwd::result SetMyPhoneNumber(Kwd::Base::String number);
    Kwd::Base::String GetMyEmail() const;
    Kwd::result SetMyEmail(Kwd::Base::String address);

    // The Facebook account in protected storage; missing entries are made holding "-".
    Kwd::result GetFacebookAccountFromReg(Kwd::Base::String& id, Kwd::Base::String& password);
    // Both entries or neither: a failed second write puts the first back.
    Kwd::result SetFacebookAccountToReg(const Kwd::Base::String& id, const Kwd::Base::String& password);
    bool HasFacebookAccountInfoInReg();
    Kwd::result ClearFacebookAccountFromReg();

    void OnMyProfileReceived(RequestId reqId, Kwd::Social::Services::BasicProfile* basic,
                             Kwd::Social::Services::PersonalProfile* personal,
                             Kwd::Social::Services::ContactProfile* contact,
                             Kwd::Social::Services::SocialProfile* social, Kwd::Social::Services::CustomProfile* custom,
                             Kwd::result r, const Kwd::Base::String& errorCode,
                             const Kwd::Base::String& errorMsg) override;
    void OnMyProfileUpdated(RequestId reqId, Kwd::Social::Services::ProfileType type, Kwd::Base::Object* profile,
                            Kwd::result r, const Kwd::Base::String& errorCode,
                            const Kwd::Base::String& errorMsg) override;
    void OnProfileReceived(RequestId, Kwd::Social::Services::BasicProfile* basic,
                           Kwd::Social::Services::PersonalProfile* personal,
                           Kwd::Social::Services::ContactProfile* contact, Kwd::Social::Services::SocialProfile* social,
                           Kwd::Social::Services::CustomProfile* custom, Kwd::result, const Kwd::Base::String&,
                           const Kwd::Base::String&) override;
    void OnProfileExposureLevelReceived(RequestId reqId, Kwd::Social::Services::ProfileExposureLevel level,
                                        Kwd::result r, const Kwd::Base::String& errorCode,
                                        const Kwd::Base::String& errorMsg) override;
    void OnProfileExposureLevelUpdated(RequestId reqId, Kwd::result r, const Kwd::Base::String& errorCode,
                                       const Kwd::Base::String& errorMsg) override;

private:
    void FinishUpdateWhenBothCame();

    IBuddyApp& app_;
    Kwd::Social::Services::PrivacyManager privacy_;
    Kwd::Social::Services::ProfileService profiles_;
    bool servicesUp_ = false;
    Kwd::Social::Services::BasicProfile basic_;
    Kwd::Social::Services::ContactProfile contact_;
    Kwd::Social::Services::ProfileExposureLevel level_ = Kwd::Social::Services::PROFILE_EXPOSURE_LEVEL_HIDDEN;
    // The results of the running update's two answers; empty while one is awaited.
    std::optional<Kwd::result> basicUpdate_;
    std::optional<Kwd::result> contactUpdate_;
    RequestId loadProfile_ = -1;
    RequestId updateProfile_ = -1;
    RequestId loadExposure_ = -1;
    RequestId updateExposure_ = -1;
    bool profileLoadNeeded_ = true;
    bool exposureLoadNeeded_ = true;
};

}  // namespace Vexel
