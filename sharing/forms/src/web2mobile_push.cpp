#include "forms/web2mobile.h"
#include "kwd/log.h"
#include "kwd/security/identity_info.h"

namespace Vexel {

using Kwd::Base::String;
using Kwd::Security::Identity::IdentityInfo;

namespace {

// A token this short is not one the push service handed out yet.
constexpr int kShortestPushToken = 11;
constexpr int kNotificationChangeRetries = 2;

String IdentityValue(int property)
{
    String value;
    if (IsFailed(IdentityInfo::GetValue(property, value))) {
        value = L"";
    }
    return value;
}

}  // namespace

void Web2Mobile::GetTarvineAccountLoginId(String& out)
{
    out = IdentityValue(Kwd::Security::Identity::IDENTITY_LOGIN_ID);
}

void Web2Mobile::GetTarvineAccountUserId(String& out)
{
    out = IdentityValue(Kwd::Security::Identity::IDENTITY_USER_ID);
}

ShareService Web2Mobile::ReadShareService(Kwd::App::AppRegistry& registry)
{
    // The content service's address and its authorization are the installation's settings
    // (empty when unset: every share then fails plainly), kept protected when they hold a
    // credential; the service knows the phone by the platform's device id.
    ShareService service;
    service.contentPushUrl = secrets_.Read(registry, L"CONTENT_PUSH_URL", UrlCarriesCredential);
    service.authorization = secrets_.Read(registry, L"SERVICE_AUTHORIZATION", IsAnySecret);
    service.deviceId = IdentityValue(Kwd::Security::Identity::IDENTITY_DEVICE_ID);
    service.mapServiceUrl = String(links_.mapServiceUrl.c_str());
    return service;
}

void Web2Mobile::SendUserEventToSettingsForm(RequestId id)
{
    if (formMain_ && formMain_->GetCurrentFormType() == FORM_TYPE_SETTINGS) {
        SendUserEventToActiveForm(id, nullptr);
    }
}

void Web2Mobile::StartPushRegistration()
{
    if (pushRegistering_) {
        return;
    }
    RequestId request = 0;
    if (!pushManager_ || IsFailed(pushManager_->RegisterPushService(request))) {
        changePossible_ = false;
        SendUserEvent(USER_EVENT_PUSH_REGISTER_FAILED, nullptr);
        return;
    }
    pushRegistering_ = true;
    SendUserEvent(USER_EVENT_PUSH_REGISTERING, nullptr);
}

void Web2Mobile::OnHandleRequestNotificationChange()
{
    if (!signedInTarvine_) {
        SendUserEvent(USER_EVENT_SIGN_IN_PLATFORM, nullptr);
        return;
    }
    if (pushToken_.GetLength() < kShortestPushToken) {
        SendUserEvent(USER_EVENT_REGISTER_PUSH, nullptr);
        return;
    }
    if (changeRunning_) {
        return;
    }
    if (changeRetries_ == 0) {
        // The settings form wrote the new value before asking: the former one is its opposite,
        // whatever the user turns while the change and its retries run.
        int setting = 0;
        GetNotificationFromReg(setting);
        settingBeforeChange_ = setting > 0 ? 0 : 1;
    }
    // The device's push service takes no alert setting: the change registers the device
    // again and the setting stays in the registry, where the service's messages are judged.
    if (!pushManager_ || IsFailed(pushManager_->RegisterPushService(changeRequest_))) {
        OnNotificationChangeFailed();
        return;
    }
    changeRunning_ = true;
    SendUserEvent(USER_EVENT_NOTIFICATION_CHANGING, nullptr);
}

void Web2Mobile::OnNotificationChangeFailed()
{
    if (changeRetries_ < kNotificationChangeRetries) {
        ++changeRetries_;
        SendUserEvent(USER_EVENT_NOTIFICATION_CHANGE, nullptr);
        return;
    }
    changeRetries_ = 0;
    SetNotificationToReg(settingBeforeChange_);
    SendUserEvent(USER_EVENT_NOTIFICATION_CHANGE_FAILED, nullptr);
    if (formMain_) {
        formMain_->MsgBox(L"IDS_VEXL_BODY_NOTIFICATIONS_ABB", L"IDS_VEXL_POP_CONNECTION_FAILED_TRY_LATER",
                          Kwd::Ui::Controls::MSGBOX_STYLE_OK, 0);
    }
}

void Web2Mobile::OnPushServiceRegistered(RequestId reqId, const String& registrationId, Kwd::result r, const String&,
                                         const String&)
{
    const bool registered = !IsFailed(r) && !registrationId.IsEmpty();
    if (registered) {
        pushToken_ = registrationId;
    }
    if (changeRunning_ && reqId == changeRequest_) {
        changeRunning_ = false;
        if (registered) {
            changeRetries_ = 0;
            SendUserEvent(USER_EVENT_NOTIFICATION_CHANGED, nullptr);
        } else {
            AppLogException("The notification change failed: %s.", Kwd::GetErrorMessage(r));
            OnNotificationChangeFailed();
        }
        return;
    }
    pushRegistering_ = false;
    changePossible_ = registered;
    if (!registered) {
        AppLogException("The push registration failed: %s.", Kwd::GetErrorMessage(r));
    }
    SendUserEvent(registered ? USER_EVENT_PUSH_REGISTERED : USER_EVENT_PUSH_REGISTER_FAILED, nullptr);
}

}  // namespace Vexel
