#include "buddies/profile_manager.h"

#include <memory>

#include "kwd/security/protected_storage.h"

namespace Vexel {

using Kwd::E_FAILURE;
using Kwd::result;
using Kwd::Base::String;
using namespace Kwd::Social::Services;

namespace {

constexpr int kProfileMask = PROFILE_TYPE_BASIC | PROFILE_TYPE_CONTACT;
constexpr int kPhoneNumberType = 2;
const String kNoAccount(L"-");

String TrimmedValue(String text)
{
    text.Trim();
    return text;
}

// The platform's phone-number check: digits, with "+", "#", "*", blanks, "-" and brackets.
bool AcceptedPhoneNumber(const String& number)
{
    int digits = 0;
    for (int i = 0; i < number.GetLength(); ++i) {
        const wchar_t c = number[i];
        if (c >= L'0' && c <= L'9') {
            ++digits;
        } else if (c != L'+' && c != L'#' && c != L'*' && c != L' ' && c != L'-' && c != L'(' && c != L')') {
            return false;
        }
    }
    return digits > 0;
}

}  // namespace

VexelProfileManager::VexelProfileManager(IBuddyApp& app) : app_(app)
{
    servicesUp_ = !IsFailed(privacy_.Construct(*this)) && !IsFailed(profiles_.Construct(*this));
    privacy_.UseAllUserInfoTypes();
}

bool VexelProfileManager::IsProgressingLoadOrUpdateMyProfileRelated() const
{
    return IsProgressingLoadMyProfile() || IsProgressingUpdateMyProfile() || IsProgressingLoadSearchable() ||
           IsProgressingUpdateSearchable();
}

result VexelProfileManager::LoadMyProfile()
{
    if (IsProgressingLoadMyProfile()) {
        app_.PostToApplication(USER_EVENT_LOAD_PROFILE_PROGRESSING);
        return E_SUCCESS;
    }
    if (!servicesUp_ || IsFailed(profiles_.GetMyProfile(kProfileMask, loadProfile_))) {
        profileLoadNeeded_ = true;
        loadProfile_ = -1;
        app_.PostToApplication(USER_EVENT_LOAD_PROFILE_FAILED);
        return E_FAILURE;
    }
    app_.PostToApplication(USER_EVENT_LOAD_PROFILE_PROGRESSING);
    return E_SUCCESS;
}

void VexelProfileManager::OnMyProfileReceived(RequestId reqId, BasicProfile* basic, PersonalProfile* personal,
                                              ContactProfile* contact, SocialProfile* social, CustomProfile* custom,
                                              result r, const String&, const String&)
{
    std::unique_ptr<BasicProfile> basicOwned(basic);
    std::unique_ptr<ContactProfile> contactOwned(contact);
    delete personal;
    delete social;
    delete custom;
    if (reqId != loadProfile_) {
        return;
    }
    loadProfile_ = -1;
    if (IsFailed(r)) {
        profileLoadNeeded_ = true;
        if (app_.IsDebugMode()) {
            app_.WriteDebugLog(
                L"VexelProfileManager::OnMyProfileReceived", L"OnMyProfileReceived failed",
                String(L"Error:") + String(GetErrorMessage(r)) + String(L", userId;") + app_.OwnUserId());
        }
        app_.PostToApplication(USER_EVENT_LOAD_PROFILE_FAILED);
        return;
    }
    if (basic) {
        basic_ = *basic;
    }
    if (contact) {
        contact_ = *contact;
    }
    profileLoadNeeded_ = false;
    app_.PostToApplication(USER_EVENT_LOAD_PROFILE_DONE);
}

result VexelProfileManager::UpdateMyProfile()
{
    if (IsProgressingUpdateMyProfile()) {
        app_.PostToApplication(USER_EVENT_UPDATE_PROFILE_PROGRESSING);
        return E_SUCCESS;
    }
    basicUpdate_.reset();
    contactUpdate_.reset();
    if (!servicesUp_ ||
        IsFailed(profiles_.UpdateMyProfiles(updateProfile_, &basic_, nullptr, &contact_, nullptr, nullptr))) {
        profileLoadNeeded_ = true;
        basicUpdate_ = E_FAILURE;
        contactUpdate_ = E_FAILURE;
        updateProfile_ = -1;
        app_.PostToApplication(USER_EVENT_UPDATE_PROFILE_FAILED);
        return E_FAILURE;
    }
    app_.PostToApplication(USER_EVENT_UPDATE_PROFILE_PROGRESSING);
    return E_SUCCESS;
}

void VexelProfileManager::OnMyProfileUpdated(RequestId reqId, ProfileType type, Kwd::Base::Object* profile, result r,
                                             const String&, const String&)
{
    std::unique_ptr<Kwd::Base::Object> owned(profile);
    if (reqId != updateProfile_) {
        return;
    }
    if (type == PROFILE_TYPE_BASIC) {
        basicUpdate_ = r;
        if (const auto* kept = dynamic_cast<const BasicProfile*>(profile)) {
            basic_ = *kept;
        }
    } else if (type == PROFILE_TYPE_CONTACT) {
        contactUpdate_ = r;
        if (const auto* kept = dynamic_cast<const ContactProfile*>(profile)) {
            contact_ = *kept;
        }
    }
    FinishUpdateWhenBothCame();
}

void VexelProfileManager::FinishUpdateWhenBothCame()
{
    if (!basicUpdate_ || !contactUpdate_) {
        return;
    }
    updateProfile_ = -1;
    const bool succeeded = *basicUpdate_ == E_SUCCESS && *contactUpdate_ == E_SUCCESS;
    profileLoadNeeded_ = !succeeded;
    app_.PostToApplication(succeeded ? USER_EVENT_UPDATE_PROFILE_DONE : USER_EVENT_UPDATE_PROFILE_FAILED);
}

void VexelProfileManager::OnProfileReceived(RequestId, BasicProfile* basic, PersonalProfile* personal,
                                            ContactProfile* contact, SocialProfile* social, CustomProfile* custom,
                                            result, const String&, const String&)
{
    delete basic;
    delete personal;
    delete contact;
    delete social;
    delete custom;
}

result VexelProfileManager::LoadSearchable()
{
    if (IsProgressingLoadSearchable()) {
        app_.PostToApplication(USER_EVENT_LOAD_SEARCHABLE_PROGRESSING);
        return E_SUCCESS;
    }
    if (!servicesUp_ || IsFailed(privacy_.GetProfilesExposureLevel(loadExposure_))) {
        exposureLoadNeeded_ = true;
        loadExposure_ = -1;
        app_.PostToApplication(USER_EVENT_LOAD_SEARCHABLE_FAILED);
        return E_FAILURE;
    }
    app_.PostToApplication(USER_EVENT_LOAD_SEARCHABLE_PROGRESSING);
    return E_SUCCESS;
}

void VexelProfileManager::OnProfileExposureLevelReceived(RequestId reqId, ProfileExposureLevel level, result r,
                                                         const String&, const String&)
{
    if (reqId != loadExposure_) {
        return;
    }
    loadExposure_ = -1;
    if (IsFailed(r)) {
        exposureLoadNeeded_ = true;
        app_.PostToApplication(USER_EVENT_LOAD_SEARCHABLE_FAILED);
        return;
    }
    if (level == PROFILE_EXPOSURE_LEVEL_HIDDEN || level == PROFILE_EXPOSURE_LEVEL_SEARCHABLE) {
        level_ = level;
    }
    exposureLoadNeeded_ = false;
    app_.PostToApplication(USER_EVENT_LOAD_SEARCHABLE_DONE);
}

result VexelProfileManager::UpdateSearchable()
{
    if (IsProgressingUpdateSearchable()) {
        app_.PostToApplication(USER_EVENT_UPDATE_SEARCHABLE_PROGRESSING);
        return E_SUCCESS;
    }
    if (!servicesUp_ || IsFailed(privacy_.SetProfilesExposureLevel(level_, updateExposure_))) {
        exposureLoadNeeded_ = true;
        updateExposure_ = -1;
        app_.PostToApplication(USER_EVENT_UPDATE_SEARCHABLE_FAILED);
        return E_FAILURE;
    }
    app_.PostToApplication(USER_EVENT_UPDATE_SEARCHABLE_PROGRESSING);
    return E_SUCCESS;
}

void VexelProfileManager::OnProfileExposureLevelUpdated(RequestId reqId, result r, const String&, const String&)
{
    if (reqId != updateExposure_) {
        return;
    }
    updateExposure_ = -1;
    exposureLoadNeeded_ = IsFailed(r);
    app_.PostToApplication(IsFailed(r) ? USER_EVENT_UPDATE_SEARCHABLE_FAILED : USER_EVENT_UPDATE_SEARCHABLE_DONE);
}

result VexelProfileManager::SetSearchable(bool searchable)
{
    if (!servicesUp_) {
        return E_FAILURE;
    }
    level_ = searchable ? PROFILE_EXPOSURE_LEVEL_SEARCHABLE : PROFILE_EXPOSURE_LEVEL_HIDDEN;
    return E_SUCCESS;
}

void VexelProfileManager::GetMyUserName(String& out) const
{
    out = TrimmedValue(basic_.GetValue(BASIC_PROFILE_NAME));
    if (out == String(L"N/A N/A")) {
        out.Clear();
    }
}

result VexelProfileManager::SetMyUserName(const String& name)
{
    return servicesUp_ ? basic_.SetValue(BASIC_PROFILE_NAME, name) : E_FAILURE;
}

void VexelProfileManager::GetMyProfilePhotoUrl(String& out) const
{
    out = TrimmedValue(basic_.GetValue(BASIC_PROFILE_PHOTO_URL));
}

result VexelProfileManager::SetMyProfilePhotoUrl(const String& url)
{
    return basic_.SetValue(BASIC_PROFILE_PHOTO_URL, url);
}

String VexelProfileManager::GetMyPhoneNumber() const
{
    const auto& phones = contact_.GetPhoneNumbers();
    return phones.empty() ? String() : phones.front().GetPhoneNumber();
}

result VexelProfileManager::SetMyPhoneNumber(String number)
{
    number.Trim();
    auto& phones = contact_.PhoneNumbers();
    if (number.IsEmpty()) {
        if (!phones.empty()) {
            phones.erase(phones.begin());
        }
        return E_SUCCESS;
    }
    if (!AcceptedPhoneNumber(number)) {
        return Kwd::E_INVALID_ARG;
    }
    const Kwd::Social::PhoneNumber phone(kPhoneNumberType, number);
    if (phones.empty()) {
        phones.push_back(phone);
    } else {
        phones.front() = phone;
    }
    return E_SUCCESS;
}

String VexelProfileManager::GetMyEmail() const
{
    const auto& emails = contact_.GetEmails();
    return emails.empty() ? String() : emails.front();
}

result VexelProfileManager::SetMyEmail(String address)
{
    address.Trim();
    auto& emails = contact_.Emails();
    if (!emails.empty()) {
        emails.front() = address;
        return E_SUCCESS;
    }
    if (address.IsEmpty()) {
        return E_FAILURE;
    }
    emails.push_back(address);
    return E_SUCCESS;
}

// ---------------------------------------------------------------------------------------
// The Facebook account

result VexelProfileManager::GetFacebookAccountFromReg(String& id, String& password)
{
    Kwd::Security::ProtectedStorage storage;
    if (IsFailed(storage.Construct())) {
        return E_FAILURE;
    }
    for (auto [name, value] : {std::pair{kFacebookIdEntry, &id}, std::pair{kFacebookPasswordEntry, &password}}) {
        const result r = storage.GetValue(name, *value);
        if (r == Kwd::E_KEY_NOT_FOUND) {
            *value = kNoAccount;
            if (IsFailed(storage.SetValue(name, kNoAccount))) {
                return E_FAILURE;
            }
        } else if (IsFailed(r)) {
            return E_FAILURE;
        }
    }
    return E_SUCCESS;
}

result VexelProfileManager::SetFacebookAccountToReg(const String& id, const String& password)
{
    Kwd::Security::ProtectedStorage storage;
    if (IsFailed(storage.Construct())) {
        return E_FAILURE;
    }
    String formerId;
    String formerPassword;
    const bool hadId = !IsFailed(storage.GetValue(kFacebookIdEntry, formerId));
    const bool hadPassword = !IsFailed(storage.GetValue(kFacebookPasswordEntry, formerPassword));
    // Never an id stored beside another account's password, not even after a cut: the
    // password is "-" (no account) while the id changes.
    if (IsFailed(storage.SetValue(kFacebookPasswordEntry, kNoAccount))) {
        return E_FAILURE;
    }
    if (IsFailed(storage.SetValue(kFacebookIdEntry, id)) ||
        IsFailed(storage.SetValue(kFacebookPasswordEntry, password))) {
        auto putBack = [&storage](const String& name, bool had, const String& value) {
            if (had) {
                storage.SetValue(name, value);
            } else {
                storage.RemoveValue(name);
            }
        };
        putBack(kFacebookIdEntry, hadId, formerId);
        putBack(kFacebookPasswordEntry, hadPassword, formerPassword);
        return E_FAILURE;
    }
    return E_SUCCESS;
}

bool VexelProfileManager::HasFacebookAccountInfoInReg()
{
    String id;
    String password;
    if (IsFailed(GetFacebookAccountFromReg(id, password))) {
        return false;
    }
    auto present = [](const String& v) { return !v.IsEmpty() && v != kNoAccount; };
    return present(id) && present(password);
}

result VexelProfileManager::ClearFacebookAccountFromReg()
{
    Kwd::Security::ProtectedStorage storage;
    if (IsFailed(storage.Construct())) {
        return E_FAILURE;
    }
    // The password goes first: a failure between leaves no password behind.
    if (IsFailed(storage.SetValue(kFacebookPasswordEntry, kNoAccount)) ||
        IsFailed(storage.SetValue(kFacebookIdEntry, kNoAccount))) {
        return E_FAILURE;
    }
    return E_SUCCESS;
}

}  // namespace Vexel
