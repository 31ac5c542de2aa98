#pragma once

#include <map>
#include <memory>

#include "engine/gostra_config_replacement.h"
#include "engine/gostra_emergency_upgrade.h"
#include "engine/gostra_eng_interface.h"
#include "engine/gostra_user_event.h"
#include "kwd/app/app_control.h"
#include "kwd/app/package_manager.h"
#include "kwd/base/collection/templates.h"
#include "kwd/ui/controls/frame.h"
#include "shell/gostra_auto_login.h"
#include "shell/gostra_notification_popup_manager.h"
#include "shell/gostra_view_ids.h"
#include "shell/gostra_view_param.h"

class GostraFormBase;
class GostraPopupBase;

inline constexpr RequestId GOSTRA_EVENT_SWITCH_FORM = static_cast<RequestId>(0xDEADCB05u);
inline constexpr RequestId GOSTRA_EVENT_REMOVE_FORM = static_cast<RequestId>(0xDEADCB06u);
// Our own: a finished configuration replacement may be deleted.
inline constexpr RequestId GOSTRA_EVENT_REPLACEMENT_DONE = static_cast<RequestId>(0xDEADCB07u);

// The store's navigation: the stack of forms (the frame's controls, newest on top), the one
// open popup, the tab items and the forms that hear request results; and the road of every
// request to the engine and back.
class GostraViewManager : public IGostraEngInterfaceCb,
                          public IGostraEngInterfaceProgressObserver,
                          public Kwd::App::IPackageEventListener,
                          public CGostraUserEventObserver,
                          public Kwd::App::IAppControlEventListener,
                          public IGostraConfigReplacementObserver {
public:
    static GostraViewManager* Instance();
    // The singleton if it exists, without creating it.
    static GostraViewManager* Existing();
    static void RemoveInstance();
    ~GostraViewManager() override;
    result Construct();

    result StackForm(GostraFormId id, const GostraViewParam* param);
    // Puts a form made and created elsewhere (one without a factory id) on top; the frame
    // takes it, or it is deleted on failure.
    result StackCreatedForm(GostraFormBase* form);
    result SwitchForm(GostraFormId id, const GostraViewParam* param);
    result RemoveForm(bool reload);
    result RemoveFormForAllRemove(bool reload);
    result RemoveAllForms(int keep);
    result HandleSwitchForm(GostraFormBase* oldForm, GostraFormBase* newForm);
    result HandleRemoveForm(GostraFormId id, bool reload, GostraReturnValueId value, GostraFormBase* form);
    GostraFormBase* CurrentForm() const;
    int FormCount() const;
    bool ContainsFormInStack(GostraFormId id) const;
    GostraFormId GetUpperFormId() const;
    GostraFormBase* LowerForm(const GostraFormBase* form) const;
    result AttachToFormCbList(GostraFormBase* form);
    result DetachFromCbList(GostraFormBase* form);
    void RefreshCurrentView();
    void PrintFormStack() const;
    void Suicide();

    result OpenPopup(GostraPopupId id, const GostraViewParam* param);
    result ClosePopup(GostraPopupId id);
    GostraPopupBase* CurrentPopup() const { return popup_; }
    result OpenErrorMessageBox(int errorCode, const Kwd::Base::String& message);

    result AddTabItem(const Kwd::Base::String& text, GostraFormId id);
    result GetTabItemAt(int index, Kwd::Base::String& text, GostraFormId& id) const;
    int TabCount() const;

    void HandleUserEvent(RequestId id, Kwd::Base::Collection::IList* args) override;

    // Requests.
    CGostraEngInterface* EngInterface() const { return engine_.get(); }
    result CreateEngInterface();
    result SendRequest(EGostraInterfaceType type, CGostraReqBase* request);
    result CancelRequest(int tId);
    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    result RequestBdPendingJobs() { return engine_ ? engine_->RequestBdPendingJobs() : E_FAILURE; }
    void ReportPendingJobs(Kwd::Base::Collection::ArrayList* jobs) override;
    void ReportAppDownloadProgress(EGostraProgressType type, Kwd::Base::String& productId, int value) override;

    // Application downloads in flight, by transaction id.
    void AddProductIdByTransactionId(int tId, const Kwd::Base::String& productId);
    void RemoveProductIdByTransactionId(int tId);
    void RemoveAllProductIdByTransactionId();
    Kwd::Base::String ProductIdByTransactionId(int tId) const;
    int TransactionIdByProductId(const Kwd::Base::String& productId) const;
    bool ContainsProductIdByTransactionId(const Kwd::Base::String& productId) const;
    int ScaledProgress(const Kwd::Base::String& productId) const;
    CGostraReqAppBase::ERequestStatus RequestStatus(const Kwd::Base::String& productId) const;
    // The room the downloads in flight will take, and the largest content size among them.
    result GetTotalAndMaxContentSize(long long& total, long long& max) const;
    result RemoveShareIconFile(int tId);
    // For tests: a download's sizes as the table holds them.
    void SetDownloadSizes(int tId, double contentSize, double installSize);

    // Installing the download agent's new package.
    result InstallVODuvur();
    result EmergencyInstallVODuvur();
    void OnPackageInstallCompleted(const Kwd::App::AppId& appId, Kwd::App::PackageType type,
                                   Kwd::App::PackageErrorType error) override;
    void OnPackageInstalling(const Kwd::App::AppId&, Kwd::App::PackageType, int) override {}
    bool IsInitialRequestSucceeded() const { return initialRequestSucceeded_; }
    // The agent package this run's upgrade waits for, of `bytes` bytes: only then does a
    // package-ready event install anything.
    void ExpectAgentPackage(long long bytes);
    bool AgentPackageExpected() const { return agentPackageBytes_ >= 0; }
    void SetStartRequestsSent(bool sent) { startRequestsSent_ = sent; }
    bool InitialRequestSucceeded() const { return readyToUse_; }

    // Start-up check, self-upgrade and sign-in.
    bool ReadyToUse() const { return readyToUse_; }
    void SetReadyToUse(bool ready);
    // The automatic sign-in, once it was needed (null before).
    GostraAutoLogin* AutoLogin() const { return autoLogin_.get(); }
    result SendCheckAppUpgradeRequest();
    result FillCheckAppUpgradeForm(CGostraRespSpecBase* response);
    result SelfUpdate(bool restart);
    // The upgrade's outcome comes as progress of kind 2: its completion says nothing.
    void FillUpgrade(CGostraRespBase*) {}
    result SendUpgradeRequest(const Kwd::Base::String& gostraUrl, double gostraSize, const Kwd::Base::String& bdUrl,
                              double bdSize);
    result DisclaimerUpdate();
    result CheckNextNotification();
    result GoPromotionPage();
    // Keeps a copy of a promotion banner list answer (the last one given).
    result SetPromotionBannerList(CGostraRespSpecBase* response);
    const CGostraRespSpecBase* PromotionBannerList() const { return promotionBanners_.get(); }
    GostraNotificationPopupManager* NotificationQueue() const { return notifications_.get(); }
    result StartKwdLoginControl(const Kwd::Base::String& operationId);
    void OnAppControlCompleted(const Kwd::Base::String& appControlId, const Kwd::Base::String& operationId,
                               const Kwd::Base::Collection::IList* results) override;
    bool NavigationLocked() const { return locked_; }
    void NotifyReplacementResult(bool replaced) override;

private:
    // The agent downloads and installs the new store and agent; the upgrade form follows.
    result UpgradeThroughAgent();
    // Creates the automatic sign-in once and signs in with it.
    result StartAutoLogin();
    GostraViewManager() = default;
    result CreateForm(GostraFormId id, const GostraViewParam* param, GostraFormBase*& form);
    result OpenNotice(const wchar_t* textId, GostraReturnValueId type);
    result SendGetNotificationRequest();
    // Shows the platform's caution box until it times out, then ends the store.
    void ShutDownWith(const wchar_t* text);
    GostraFormBase* FormAt(int index) const;
    // One download of the table.
    struct Download {
        Kwd::Base::String productId;
        CGostraReqAppBase::ERequestStatus status = 0;
        int progress = 0;
        double contentSize = 0;
        double installSize = 0;
        Kwd::Base::String iconFile = Kwd::Base::String(L"dummy");
    };
    const Download* DownloadOf(const Kwd::Base::String& productId) const;
    result InstallAgentPackage(const wchar_t* packagePath);
    // Whether a package-ready event may install the package at `path`.
    bool AgentPackageReady(const wchar_t* path) const;
    void NotifyProgressViews(EGostraProgressType type, Kwd::Base::String& productId, int value);
    bool InFrame(const GostraFormBase* form) const;
    // The form in the frame at this address, or null.
    GostraFormBase* FormInFrame(const Kwd::Base::Object* object) const;
    // The form at this address that a switch or removal on its way took off the callbacks, or null.
    GostraFormBase* LeavingFormInFrame(const Kwd::Base::Object* object) const;

    Kwd::Ui::Controls::Frame* frame_ = nullptr;
    Kwd::Base::Collection::ArrayListT<GostraFormBase*> callbacks_;
    GostraPopupBase* popup_ = nullptr;
    Kwd::Base::Collection::ArrayListT<Kwd::Base::String> tabNames_;
    Kwd::Base::Collection::ArrayListT<GostraFormId> tabIds_;
    std::unique_ptr<CGostraEngInterface> engine_;
    std::map<int, Download> downloads_;
    std::unique_ptr<Kwd::App::PackageManager> packageManager_;
    std::unique_ptr<CGostraEmergencyUpgrade> emergencyUpgrade_;
    bool initialRequestSucceeded_ = false;
    long long agentPackageBytes_ = -1;
    // Created on first need and kept; it listens to the engine, so it goes first.
    std::unique_ptr<GostraAutoLogin> autoLogin_;
    std::unique_ptr<CGostraRespSpecBase> upgradeResponse_;
    std::unique_ptr<CGostraRespSpecBase> promotionBanners_;
    std::unique_ptr<GostraNotificationPopupManager> notifications_;
    std::unique_ptr<CGostraConfigReplacement> replacement_;
    std::unique_ptr<CGostraConfigReplacement> finishedReplacement_;
    bool locked_ = false;
    bool readyToUse_ = false;
    bool checkUpgradeSent_ = false;
    bool startRequestsSent_ = false;
    int notificationType_ = 0;
};
