#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/facebook.h"
#include "app/phone_book_importer.h"
#include "app/protected_settings.h"
#include "buddies/buddy_app.h"
#include "buddies/buddy_manager.h"
#include "buddies/job_worker.h"
#include "buddies/profile_manager.h"
#include "content/web2mobile_content_manager.h"
#include "forms/form_main.h"
#include "forms/viewer_texts.h"
#include "kwd/app/application.h"
#include "kwd/app/push_manager.h"
#include "kwd/graphics/font.h"
#include "kwd/ui/controls/frame.h"

namespace Vexel {

enum ApplicationUserEvent : RequestId {
    USER_EVENT_SIGN_IN_PLATFORM = USER_EVENT_ASK_PLATFORM_SIGN_IN,
    USER_EVENT_REGISTER_PUSH = 9710,
    USER_EVENT_PUSH_REGISTERING = 9711,
    USER_EVENT_PUSH_REGISTER_FAILED = 9712,
    USER_EVENT_PUSH_REGISTERED = 9713,
    USER_EVENT_NOTIFICATION_CHANGE = 9962,
    USER_EVENT_NOTIFICATION_CHANGING = 9963,
    USER_EVENT_NOTIFICATION_CHANGE_FAILED = 9964,
    USER_EVENT_NOTIFICATION_CHANGED = 9965,
    // The application's own: hands the oldest queued form event to the form on screen.
    USER_EVENT_DELIVER_TO_FORM = 0x5E0001,
    // The application's own: FormMain deletes the forms it replaced.
    USER_EVENT_REMOVE_RETIRED_FORMS = 0x5E0002,
};

// The sharing app: it creates the content manager, the importers and the main form, and
// hands the managers' events to the form on screen.
class Web2Mobile : public Kwd::App::Application,
                   public Kwd::Social::Services::ISnsGatewayListener,
                   public Kwd::App::IPushManagerListener,
                   public Kwd::App::IPushEventListener,
                   public IBuddyApp,
                   public IFacebookAccountHost {
public:
    static Kwd::App::Application* CreateInstance();
    // The running application, or null.
    static Web2Mobile* GetRunning();
    static FormMain* GetFormMain();
    static const ViewerLinks& Links();
    static std::string AppIdText();

    ~Web2Mobile() override;
    bool OnAppInitializing(Kwd::App::AppRegistry& registry) override;
    bool OnAppTerminating(Kwd::App::AppRegistry& registry, bool forced) override;
    void OnUserEventReceivedN(RequestId id, Kwd::Base::Collection::IList* args) override;
    // Started to serve an app control: the content box comes at once (no splash).
    void OnAppControlOperationRequestedN(const Kwd::Base::String& appControlId, const Kwd::Base::String& operationId,
                                         const Kwd::Base::Collection::IList* data) override;

    // Posts the event to the form FormMain shows, on a later turn; dropped when there is none.
    void SendUserEventToActiveForm(RequestId id, Kwd::Base::Collection::IList* args);

    Web2MobileContentManager* GetContentManager() { return contents_.get(); }
    PhoneBookContactImporter* GetPhoneBookImporter() { return phoneBook_.get(); }
    FacebookPublisher* GetFacebookPublisher() { return publisher_.get(); }
    // The SNS gateway, or null when it could not be made.
    Kwd::Social::Services::SnsGateway* GetSnsGateway() { return gateway_.get(); }
    void OnSnsLoggedInStatusReceived(RequestId, const Kwd::Base::String&, bool, Kwd::result, const Kwd::Base::String&,
                                     const Kwd::Base::String&) override
    {}

    bool IsSignedInTarvineAccount() const override { return signedInTarvine_; }
    // The platform account's login id and user id (empty when no account is signed in).
    static void GetTarvineAccountLoginId(Kwd::Base::String& out);
    static void GetTarvineAccountUserId(Kwd::Base::String& out);
    // Whether the platform account opens the app for the first time (its registry value
    // "<login id>:LASTLOGINDATE" is "-" or empty; made as "-" when missing); E_INVALID_STATE
    // without a platform account. SetOnceLaunched stores the date and time there.
    Kwd::result IsFirstLaunching(bool& out);
    Kwd::result SetOnceLaunched();
    // The SIM's phone number; empty when the SIM cannot be read.
    static void GetDevicePhoneNumber(Kwd::Base::String& out);

    // Push registration (9710 starts it; 9711, 9712, 9713 tell the settings form) and the
    // notification change (9962; 9963, then 9965 or, after two retries, 9964).
    void OnHandleRequestNotificationChange();
    bool IsNotificationChangePossible() const { return changePossible_; }
    bool IsProgressingPushRegistering() const { return pushRegistering_; }
    bool IsProgressingNotificationChange() const { return changeRunning_; }
    // The registration id the device's push service gave (empty until one came).
    const Kwd::Base::String& GetPushToken() const { return pushToken_; }
    void OnPushServiceRegistered(RequestId reqId, const Kwd::Base::String& registrationId, Kwd::result r,
                                 const Kwd::Base::String& errorCode, const Kwd::Base::String& errorMsg) override;
    void OnPushServiceUnregistered(RequestId, Kwd::result, const Kwd::Base::String&, const Kwd::Base::String&) override
    {}
    void OnPushMessageReceived(const Kwd::App::PushMessage&) override {}
    // The flags the job worker sets and the forms read: atomic, since the worker runs on
    // its own thread. The signed-in flag is changed on the UI thread only.
    bool IsSignedInFacebook() const override { return signedInFacebook_; }
    void SetSignedInFacebook(bool signedIn) { signedInFacebook_ = signedIn; }
    bool IsDebugMode() const override { return debugMode_; }
    void SetDebugMode(bool on) { debugMode_ = on; }
    bool IsProgressingFacebookSignIn() const { return progressingSignIn_; }
    void SetIsProgressingFacebookSignIn(bool on) override { progressingSignIn_ = on; }
    bool IsProgressingFacebookSignOut() const { return progressingSignOut_; }
    void SetIsProgressingFacebookSignOut(bool on) override { progressingSignOut_ = on; }
    const Kwd::Base::String& GetFriendRequesterUserIdFromPushMsg() const { return requesterId_; }
    void SetFriendRequesterUserIdFromPushMsg(const Kwd::Base::String& userId) { requesterId_ = userId; }
    // The pending sign-in's account, in memory only, under a lock (the worker reads it).
    void SetSignInRequestedFacebookIdPwd(const Kwd::Base::String& id, const Kwd::Base::String& password);
    Kwd::result GetSignInRequestedFacebookIdPwd(Kwd::Base::String& id, Kwd::Base::String& password) const override;

    BuddyManager* GetBuddyManager() { return buddies_.get(); }
    // The running application's buddy manager (null: none), and a post to the form on
    // screen (nothing without a running application): what the forms share.
    static BuddyManager* RunningBuddyManager();
    static void PostToFormOnScreen(RequestId id);
    VexelProfileManager* GetProfileManager() { return profile_.get(); }
    FacebookContactImporter* GetFacebookImporter() { return facebookImporter_.get(); }
    // Posts to the job worker (9936 sign in, 9940 sign out); false without a worker.
    bool SendUserEventToWorker(RequestId id);
    static bool IsKoreanLocaleNow();
    // "SHARING_SERVICE_URL" and "/buddy/list".
    static Kwd::Base::String GetBuddyRecommendationUrl(const Kwd::Base::String& serviceUrl);

    // IBuddyApp and IFacebookAccountHost.
    void PostToApplication(RequestId id) override { SendUserEvent(id, nullptr); }
    void PostToActiveForm(RequestId id) override { SendUserEventToActiveForm(id, nullptr); }
    bool IsKoreanLocale() const override { return IsKoreanLocaleNow(); }
    void WriteDebugLog(const Kwd::Base::String& function, const Kwd::Base::String& tag,
                       const Kwd::Base::String& message) override
    {
        WriteToLogFile(tag, message, function);
    }
    Kwd::Base::String OwnUserId() const override;
    Kwd::Base::String RequesterFromPushMessage() const override { return requesterId_; }
    void SetRequesterFromPushMessage(const Kwd::Base::String& userId) override { requesterId_ = userId; }
    const std::vector<std::unique_ptr<UserInfo>>* PhoneBookContacts() override;
    const std::vector<std::unique_ptr<UserInfo>>* FacebookContacts() override;
    Kwd::result SignInFacebookBlocking(const Kwd::Base::String& id, const Kwd::Base::String& password) override;
    Kwd::result SignOutFacebookBlocking() override;

    // The registry value "NOTIFICATION" (created as 1 when missing); true when above 0.
    bool GetNotificationFromReg(int& out);
    Kwd::result SetNotificationToReg(int on);
    // One line "[date time]  tag  message  detail" in "/Home/log/vexellog.txt", in debug mode only.
    Kwd::result WriteToLogFile(const Kwd::Base::String& tag, const Kwd::Base::String& message,
                               const Kwd::Base::String& detail);

    // Lines `text` takes at `width` in a font of `fontSize` and `style`: "WORD" wraps between
    // the words (blanks, commas and full stops), "CHARACTER" anywhere; 0 for another mode.
    static int GetLines(const Kwd::Base::String& mode, const Kwd::Base::String& text, int fontSize, int width,
                        Kwd::Graphics::FontStyle style);
    static bool ValidateEmailAddress(const Kwd::Base::String& address);
    // `out`: the digits, "+", "#" and "*" of `number`; true when that differs from it.
    static bool ValidatePhoneNumber(const Kwd::Base::String& number, Kwd::Base::String& out);

protected:
    Web2Mobile() = default;

private:
    FormCommon* CreateForm(int type, const wchar_t* text, int arg);
    void ReadLinks(Kwd::App::AppRegistry& registry);
    ShareService ReadShareService(Kwd::App::AppRegistry& registry);
    void StartPushRegistration();
    void OnNotificationChangeFailed();
    // Push and notification events reach the settings form only while it is on screen.
    void SendUserEventToSettingsForm(RequestId id);
    void CreatePeopleManagers(Kwd::App::AppRegistry& registry, const ShareService& service);
    // The buddy, profile and Facebook events; false for another id.
    bool OnPeopleEvent(RequestId id);
    void OnHandleRequestGetBuddyList();
    void OnHandleRequestLoadMyProfile();
    void OnHandleRequestUpdateMyProfile();
    void OnHandleRequestLoadSearchable();
    void OnHandleRequestUpdateSearchable();
    void StartProfileOperation(Kwd::result (VexelProfileManager::*start)(), RequestId failure);
    void StartFacebookSignInFromStore();
    void OnFacebookSignedIn();
    void OnFacebookSignedOut();

    std::unique_ptr<Web2MobileContentManager> contents_;
    std::unique_ptr<PhoneBookContactImporter> phoneBook_;
    std::unique_ptr<Kwd::Social::Services::SnsGateway> gateway_;
    std::unique_ptr<FacebookPublisher> publisher_;
    std::unique_ptr<Kwd::App::PushManager> pushManager_;
    Kwd::Ui::Controls::Frame* frame_ = nullptr;
    FormMain* formMain_ = nullptr;  // the frame's
    std::deque<std::pair<RequestId, Kwd::Base::Collection::IList*>> formEvents_;
    ViewerLinks links_;
    ProtectedSettings secrets_;
    std::unique_ptr<FacebookContactImporter> facebookImporter_;
    std::unique_ptr<BuddyManager> buddies_;
    std::unique_ptr<VexelProfileManager> profile_;
    std::unique_ptr<VexelJobWorker> worker_;
    int buddyListRetries_ = 0;
    bool signedInTarvine_ = false;
    std::atomic<bool> signedInFacebook_{false};
    std::atomic<bool> debugMode_{false};
    std::atomic<bool> progressingSignIn_{false};
    std::atomic<bool> progressingSignOut_{false};
    mutable std::mutex signInLock_;
    Kwd::Base::String requesterId_;
    Kwd::Base::String pushToken_;
    bool pushRegistering_ = false;
    bool changePossible_ = false;
    bool changeRunning_ = false;
    int changeRetries_ = 0;
    int settingBeforeChange_ = 1;  // "NOTIFICATION" before the running change
    RequestId changeRequest_ = 0;
    Kwd::Base::String facebookId_;
    Kwd::Base::String facebookPassword_;
};

// The app's entry: runs Web2Mobile on this thread until it ends.
int VexelKwdMain(int argc, char** argv);

}  // namespace Vexel
