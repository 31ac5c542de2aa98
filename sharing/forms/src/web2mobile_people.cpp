#include <algorithm>

#include "app/marlo/util.h"
#include "buddies/buddy_recommendation.h"
#include "content/http_post.h"
#include "forms/web2mobile.h"
#include "kwd/app/notification_manager.h"
#include "kwd/locales/locale.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;

namespace {

constexpr int kBuddyListRetries = 2;
constexpr const wchar_t* kFacebook = L"facebook";

// Events of the managers that the application hands to the form on screen as they are.
bool ForwardedAsItIs(RequestId id)
{
    static const RequestId forwarded[] = {
        USER_EVENT_BUDDY_LIST_PROGRESSING,
        USER_EVENT_RECEIVED_REQUESTS_PROGRESSING,
        USER_EVENT_RECEIVED_REQUESTS_FAILED,
        USER_EVENT_DELETE_BUDDY_PROGRESSING,
        USER_EVENT_DELETE_BUDDY_DONE,
        USER_EVENT_DELETE_BUDDY_FAILED,
        USER_EVENT_BUDDY_PROFILE_PROGRESSING,
        USER_EVENT_BUDDY_PROFILE_DONE,
        USER_EVENT_BUDDY_PROFILE_FAILED,
        USER_EVENT_BUDDY_PROFILES_PROGRESSING,
        USER_EVENT_BUDDY_PROFILES_DONE,
        USER_EVENT_BUDDY_PROFILES_FAILED,
        USER_EVENT_BUDDY_PHOTOS_PROGRESSING,
        USER_EVENT_BUDDY_PHOTOS_DONE,
        USER_EVENT_REQUESTER_PROFILES_PROGRESSING,
        USER_EVENT_REQUESTER_PROFILES_DONE,
        USER_EVENT_REQUESTER_PROFILES_FAILED,
        USER_EVENT_MEMBER_PHOTOS_PROGRESSING,
        USER_EVENT_MEMBER_PHOTOS_DONE,
        USER_EVENT_LOAD_PROFILE_PROGRESSING,
        USER_EVENT_LOAD_PROFILE_FAILED,
        USER_EVENT_UPDATE_PROFILE_PROGRESSING,
        USER_EVENT_UPDATE_PROFILE_FAILED,
        USER_EVENT_UPDATE_PROFILE_DONE,
        USER_EVENT_LOAD_SEARCHABLE_PROGRESSING,
        USER_EVENT_LOAD_SEARCHABLE_FAILED,
        USER_EVENT_LOAD_SEARCHABLE_DONE,
        USER_EVENT_UPDATE_SEARCHABLE_PROGRESSING,
        USER_EVENT_UPDATE_SEARCHABLE_FAILED,
        USER_EVENT_UPDATE_SEARCHABLE_DONE,
        USER_EVENT_FACEBOOK_SIGN_IN_RUNNING,
        USER_EVENT_FACEBOOK_SIGN_OUT_FAILED,
    };
    return std::find(std::begin(forwarded), std::end(forwarded), id) != std::end(forwarded);
}

// The Host header's "host[:port]" of a root address: never the user and password that the
// address may carry before its "@".
String HostFieldOf(const String& root)
{
    const std::string text = root.ToUtf8();
    const std::size_t scheme = text.find("//");
    if (scheme == std::string::npos) {
        return String();
    }
    std::string authority = text.substr(scheme + 2);
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
        authority.erase(0, at + 1);
    }
    return String(authority.c_str());
}

}  // namespace

BuddyManager* Web2Mobile::RunningBuddyManager() { return GetRunning() ? GetRunning()->GetBuddyManager() : nullptr; }

void Web2Mobile::PostToFormOnScreen(RequestId id)
{
    if (Web2Mobile* app = GetRunning()) {
        app->SendUserEventToActiveForm(id, nullptr);
    }
}

String Web2Mobile::GetBuddyRecommendationUrl(const String& serviceUrl)
{
    return serviceUrl.IsEmpty() ? String() : serviceUrl + String(L"/buddy/list");
}

bool Web2Mobile::IsKoreanLocaleNow()
{
    Kwd::Locales::LocaleManager locales;
    if (IsFailed(locales.Construct())) {
        return false;
    }
    const String language = locales.GetSystemLocale().GetLanguageCodeString();
    return language == String(L"kor") || language == String(L"ko");
}

String Web2Mobile::OwnUserId() const
{
    String id;
    GetTarvineAccountUserId(id);
    return id;
}

const std::vector<std::unique_ptr<UserInfo>>* Web2Mobile::PhoneBookContacts()
{
    return phoneBook_ ? &phoneBook_->GetContactBuddyList() : nullptr;
}

const std::vector<std::unique_ptr<UserInfo>>* Web2Mobile::FacebookContacts()
{
    return facebookImporter_ ? &facebookImporter_->GetFacebookBuddyList() : nullptr;
}

void Web2Mobile::SetSignInRequestedFacebookIdPwd(const String& id, const String& password)
{
    std::lock_guard<std::mutex> hold(signInLock_);
    facebookId_ = id;
    facebookPassword_ = password;
}

result Web2Mobile::GetSignInRequestedFacebookIdPwd(String& id, String& password) const
{
    std::lock_guard<std::mutex> hold(signInLock_);
    id = facebookId_;
    password = facebookPassword_;
    return E_SUCCESS;
}

void Web2Mobile::CreatePeopleManagers(Kwd::App::AppRegistry& registry, const ShareService& service)
{
    auto sink = [this](RequestId id, Kwd::Base::Collection::IList* args) { SendUserEventToActiveForm(id, args); };
    facebookImporter_ = std::make_unique<FacebookContactImporter>(sink);
    facebookImporter_->SetSnsGateway(gateway_.get());
    buddies_ = std::make_unique<BuddyManager>(*this);
    // The sharing service's address is the installation's (none built in), kept protected
    // when it carries a credential.
    const String serviceUrl = secrets_.Read(registry, L"SHARING_SERVICE_URL", UrlCarriesCredential);
    ServiceHeaderValues values;
    values.authorization = service.authorization;
    values.appId = GetAppId();
    values.host = HostFieldOf(HttpPost::RootOf(serviceUrl.ToUtf8()));
    values.userAgent = L"Vexel/1.0";
    values.deviceId = service.deviceId;
    values.deviceType = L"phone";
    values.platformType = L"kwd";
    values.serviceType = L"vexel";
    HttpFields fields;
    FillHttpHeader(values, fields);
    buddies_->GetBuddyServiceAdapter().GetHttpCommandManager().SetTarget(GetBuddyRecommendationUrl(serviceUrl), fields);
    profile_ = std::make_unique<VexelProfileManager>(*this);
    worker_ = std::make_unique<VexelJobWorker>(*this);
    if (IsFailed(worker_->ConstructAndStart())) {
        worker_.reset();
    }
    StartFacebookSignInFromStore();
}

void Web2Mobile::StartFacebookSignInFromStore()
{
    if (profile_ && profile_->HasFacebookAccountInfoInReg()) {
        SendUserEvent(USER_EVENT_FACEBOOK_SIGN_IN, nullptr);
    }
}

bool Web2Mobile::SendUserEventToWorker(RequestId id)
{
    return worker_ && !IsFailed(worker_->SendUserEvent(id, nullptr));
}

result Web2Mobile::SignInFacebookBlocking(const String& id, const String& password)
{
    return gateway_ ? gateway_->SignIn(kFacebook, id, password) : Kwd::E_INVALID_STATE;
}

result Web2Mobile::SignOutFacebookBlocking() { return gateway_ ? gateway_->SignOut(kFacebook) : Kwd::E_INVALID_STATE; }

void Web2Mobile::OnFacebookSignedIn()
{
    signedInFacebook_ = true;
    String id;
    String password;
    GetSignInRequestedFacebookIdPwd(id, password);
    if (profile_ && !id.IsEmpty() && !password.IsEmpty()) {
        profile_->SetFacebookAccountToReg(id, password);
    }
}

void Web2Mobile::OnFacebookSignedOut()
{
    if (profile_) {
        profile_->ClearFacebookAccountFromReg();
    }
    if (buddies_) {
        buddies_->DelFacebookBuddiesFromDB();
        buddies_->GetBuddyServiceAdapter().RemoveBuddyRecommendationList();
    }
    if (facebookImporter_) {
        facebookImporter_->Clear();
        facebookImporter_->SetDirtyFacebookBuddyList(true);
    }
    SetSignInRequestedFacebookIdPwd(String(), String());
    signedInFacebook_ = false;
}

bool Web2Mobile::OnPeopleEvent(RequestId id)
{
    if (ForwardedAsItIs(id)) {
        SendUserEventToActiveForm(id, nullptr);
        return true;
    }
    switch (id) {
        case USER_EVENT_GET_BUDDY_LIST: OnHandleRequestGetBuddyList(); return true;
        case USER_EVENT_BUDDY_LIST_FAILED:
            if (buddyListRetries_ < kBuddyListRetries) {
                ++buddyListRetries_;
                SendUserEvent(USER_EVENT_GET_BUDDY_LIST, nullptr);
            } else {
                buddyListRetries_ = 0;
                SendUserEventToActiveForm(id, nullptr);
            }
            return true;
        case USER_EVENT_BUDDY_LIST_DONE:
            buddyListRetries_ = 0;
            SendUserEventToActiveForm(id, nullptr);
            SendUserEvent(USER_EVENT_GET_BUDDY_PROFILES, nullptr);
            return true;
        case USER_EVENT_GET_BUDDY_PROFILES:
            if (buddies_) {
                buddies_->RequestBuddyProfiles();
            }
            return true;
        case USER_EVENT_GET_RECEIVED_REQUESTS:
            if (buddies_) {
                buddies_->SetDirtyReceivedBuddyRequestList(true);
                buddies_->RequestReceivedBuddyRequestList();
            } else {
                SendUserEventToActiveForm(USER_EVENT_RECEIVED_REQUESTS_FAILED, nullptr);
            }
            return true;
        case USER_EVENT_RECEIVED_REQUESTS_DONE:
            SendUserEventToActiveForm(id, nullptr);
            SendUserEvent(USER_EVENT_GET_REQUESTER_PROFILES, nullptr);
            return true;
        case USER_EVENT_GET_REQUESTER_PROFILES:
            if (buddies_) {
                buddies_->RequestBuddyRequesterProfiles();
            }
            return true;
        case USER_EVENT_GET_MEMBER_PHOTOS:
            if (buddies_) {
                buddies_->RequestDownloadKwdMemberPhotoUrls();
            }
            return true;
        case USER_EVENT_DELETE_BUDDY_REQUEST:
            if (buddies_) {
                buddies_->RequestDeleteBuddy();
            } else {
                SendUserEventToActiveForm(USER_EVENT_DELETE_BUDDY_FAILED, nullptr);
            }
            return true;
        case USER_EVENT_RESPOND:
            if (buddies_) {
                buddies_->RequestRespondToBuddyRequest();
            } else {
                SendUserEventToActiveForm(USER_EVENT_RESPOND_FAILED, nullptr);
            }
            return true;
        case USER_EVENT_NEW_BUDDY_REQUEST_ALARM: {
            Kwd::App::NotificationManager notifications;
            if (!IsFailed(notifications.Construct())) {
                notifications.Notify(Marlo::Util::GetStringRes(L"IDS_WGT_BODY_NEW"));
            }
            return true;
        }
        case USER_EVENT_LOAD_PROFILE: OnHandleRequestLoadMyProfile(); return true;
        case USER_EVENT_LOAD_PROFILE_DONE:
            SendUserEventToActiveForm(id, nullptr);
            if (profile_ && profile_->IsSearchableLoadNeeded()) {
                SendUserEvent(USER_EVENT_LOAD_SEARCHABLE, nullptr);
            }
            return true;
        case USER_EVENT_UPDATE_PROFILE: OnHandleRequestUpdateMyProfile(); return true;
        case USER_EVENT_LOAD_SEARCHABLE: OnHandleRequestLoadSearchable(); return true;
        case USER_EVENT_UPDATE_SEARCHABLE: OnHandleRequestUpdateSearchable(); return true;
        case USER_EVENT_FACEBOOK_SIGN_IN:
            // The start's sign-in with the kept account; a form's own goes to the worker directly.
            if (!signedInFacebook_ && profile_ && profile_->HasFacebookAccountInfoInReg()) {
                String kept;
                String password;
                profile_->GetFacebookAccountFromReg(kept, password);
                SetSignInRequestedFacebookIdPwd(kept, password);
                SendUserEventToWorker(USER_EVENT_FACEBOOK_SIGN_IN);
            }
            return true;
        case USER_EVENT_FACEBOOK_SIGNED_IN:
            OnFacebookSignedIn();
            SendUserEventToActiveForm(id, nullptr);
            return true;
        case USER_EVENT_FACEBOOK_SIGN_IN_FAILED:
            signedInFacebook_ = false;
            SendUserEventToActiveForm(id, nullptr);
            return true;
        case USER_EVENT_FACEBOOK_SIGNED_OUT:
            OnFacebookSignedOut();
            SendUserEventToActiveForm(id, nullptr);
            return true;
        default: return false;
    }
}

void Web2Mobile::OnHandleRequestGetBuddyList()
{
    if (buddies_) {
        buddies_->SetDirtyBuddyList(true);
        buddies_->RequestBuddyList();
    } else {
        SendUserEventToActiveForm(USER_EVENT_BUDDY_LIST_FAILED, nullptr);
    }
}

void Web2Mobile::StartProfileOperation(Kwd::result (VexelProfileManager::*start)(), RequestId failure)
{
    // Without a profile manager the form hears of the failure as of any other.
    if (!profile_) {
        SendUserEventToActiveForm(failure, nullptr);
    } else {
        (profile_.get()->*start)();
    }
}

void Web2Mobile::OnHandleRequestLoadMyProfile()
{
    StartProfileOperation(&VexelProfileManager::LoadMyProfile, USER_EVENT_LOAD_PROFILE_FAILED);
}

void Web2Mobile::OnHandleRequestUpdateMyProfile()
{
    StartProfileOperation(&VexelProfileManager::UpdateMyProfile, USER_EVENT_UPDATE_PROFILE_FAILED);
}

void Web2Mobile::OnHandleRequestLoadSearchable()
{
    StartProfileOperation(&VexelProfileManager::LoadSearchable, USER_EVENT_LOAD_SEARCHABLE_FAILED);
}

void Web2Mobile::OnHandleRequestUpdateSearchable()
{
    StartProfileOperation(&VexelProfileManager::UpdateSearchable, USER_EVENT_UPDATE_SEARCHABLE_FAILED);
}

}  // namespace Vexel
