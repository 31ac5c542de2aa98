#pragma once

#include "kwd/web/web.h"
#include "shell/gostra_detail_form_base.h"
#include "shell/gostra_yes_no_popup.h"

// Form 1059: the Shetab card registration page of the payment service in a web control.
// The outcome is read from the addresses the page navigates to, and only from those of the
// registration page's own scheme and host: "Status=AUTHORIZED" registered, "Status=FAIL"
// failed, shown once the page has loaded.
class GostraShetabRegisterForm : public GostraDetailFormBase,
                                 public Kwd::Web::Controls::ILoadingListener,
                                 public Kwd::Web::Controls::IWebDownloadListener {
public:
    static constexpr GostraReturnValueId kRegistered = 7077;
    static constexpr GostraReturnValueId kFailed = 7078;
    static constexpr GostraReturnValueId kAbandoned = 7079;

    GostraShetabRegisterForm();
    result OnInitializing() override;
    result Load() override { return E_SUCCESS; }
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    bool OnHttpAuthenticationRequestedN(const Kwd::Base::String& host, const Kwd::Base::String& realm) override;
    void OnHttpAuthenticationCanceled() override;
    void OnLoadingStarted() override;
    void OnLoadingCanceled() override;
    void OnLoadingErrorOccurred(Kwd::Web::Controls::LoadingErrorType error, const Kwd::Base::String& reason) override;
    void OnLoadingCompleted() override;
    void OnEstimatedProgress(int progress) override;
    void OnPageTitleReceived(const Kwd::Base::String& title) override;
    bool OnLoadingRequested(const Kwd::Base::String& url, Kwd::Web::Controls::WebNavigationType type) override;
    Kwd::Web::Controls::DecisionPolicy OnWebDataReceived(const Kwd::Base::String& mime,
                                                         const Kwd::Base::String& header) override;
    void OnWebChunkedDataReceived(Kwd::Base::ByteBuffer& chunk) override;
    void OnWebDataDownloadCompleted() override;
    void OnWebDownloadFailed(Kwd::Web::Controls::LoadingErrorType error) override;

    Kwd::Web::Controls::Web* WebControl() const { return web_; }

private:
    Kwd::Web::Controls::Web* web_ = nullptr;
    Kwd::Base::String page_;
    bool registrationSucceeded_ = false;
    bool registrationFailed_ = false;
};

// The outcome marker of a navigated address (the text after its last "Status="), counted
// only when the address has the registration page's scheme and host; empty otherwise.
Kwd::Base::String GostraShetabOutcome(const Kwd::Base::String& url, const Kwd::Base::String& page);

// Popup 2020: whether to register a Shetab card (yes 7073, no 7074).
class GostraShetabCardRegisterPopup : public GostraYesNoPopup {
public:
    void HandleButtonAction(int actionId) override;
};

// Popup 2021: whether to remove the registered Shetab card (yes 7073, no 7074).
class GostraShetabCardDeregisterPopup : public GostraYesNoPopup {
public:
    void HandleButtonAction(int actionId) override;
};
