#pragma once

#include "kwd/ui/controls/animation.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/events.h"
#include "shell/gostra_view_base.h"

// The base of every full-screen store form: the platform form joined with the view base,
// with header and footer, action routing, the two nesting busy indicators, the default
// reactions to closed popups and upper forms, the store login flow and the default error
// handling.
// Where a package is installed.
enum eInstallLocation { INSTALL_LOCATION_PHONE = 0, INSTALL_LOCATION_CARD = 1 };

class GostraFormBase : public Kwd::Ui::Controls::Form,
                       public GostraViewBase,
                       public Kwd::Ui::IActionEventListener,
                       public Kwd::Ui::Controls::IFormBackEventListener {
public:
    GostraFormBase() = default;
    ~GostraFormBase() override = default;

    virtual void SetFormId(GostraFormId id) { formId_ = id; }
    virtual GostraFormId FormId() const { return formId_; }
    result Create() override;
    result Load() override;
    void Redraw() override { RequestRedraw(true); }
    virtual void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue);
    virtual void OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue);
    result Clean() override;
    virtual result Logout();
    virtual void OnKwdLoginSucceeded();
    virtual void OnKwdLoginFailed() { SetShowProcessing(false); }
    virtual void RefreshSignInOutState() {}
    virtual void RefreshFlexibleButtonText(const Kwd::Base::String&) {}
    virtual void GoToFeaturedInitialPage() {}
    virtual result CreateHeader();
    virtual result CreateFooter();
    virtual result CreateHeaderItem() { return E_SUCCESS; }
    virtual result CreateFooterItem() { return E_SUCCESS; }
    virtual result CreateCustomBar() { return E_SUCCESS; }
    virtual result RefreshHeaderItem(bool removeAll);
    virtual result RefreshFooterItem(bool removeAll);
    virtual result CreateSoftkey() { return E_SUCCESS; }
    virtual result CreateRetrievingLabel();
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    virtual void HandleTabAction(int actionId);
    virtual void HandleSoftkeyAction(int) {}
    virtual void HandleButtonAction(int actionId);
    result SetShowRetrieving(bool show) override;
    result SetShowProcessing(bool show) override;
    void CleanControls() override;
    virtual Kwd::Graphics::Rectangle ClientRect() const;
    virtual result SendSmartEnableReqeust(bool enable);
    virtual result Login();
    virtual result SendLoginRequest();
    virtual result SendLogoutRequest();
    result FillForm(CGostraRespSpecBase* response) override;
    result FillFormError(CGostraRespSpecBase* response) override;
    result FillError(CGostraRespErrorBase* error) override;
    virtual result FillLoginForm(CGostraRespSpecBase* response);
    virtual result FillLogoutForm(CGostraRespSpecBase* response);
    virtual result FillPaymentSaveForm(CGostraRespSpecBase* response);
    virtual result KwdLogin();
    virtual result KwdLogout();
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;

    // Before a download: the checks and the questions to the user; E_SUCCESS when it may go.
    virtual result CheckSizeAndSpace(long long contentSize, long long installSize,
                                     EGostraXmlContentTypeAttr contentType, bool skipCountCheck);
    virtual result CheckSpaceAvailable(EGostraXmlContentTypeAttr contentType, bool& available);
    virtual result CheckSizeAvailable(eInstallLocation location, long long contentSize, long long installSize,
                                      bool& available);
    virtual result CheckSizeLimitation(long long contentSize, bool& over);
    virtual result PostProcessCheckSizeAndSpace();
    // The answer to the install-location question: yes moves installs to the other storage
    // (true: the download may go on), no says there is no room.
    bool AnswerInstallLocation(GostraReturnValueId returnValue);
    virtual result SendDownloadUriRequest(const Kwd::Base::String& productId, const Kwd::Base::String& orderId,
                                          bool showProcessing);
    virtual result SendDownloadUriExRequest(const Kwd::Base::String& productId, bool update, bool showProcessing);
    // Hands one download to the agent; the product name is not used here.
    virtual result SendDownloadRequest(const Kwd::Base::String& downloadUri, double contentSize, double installSize,
                                       const Kwd::Base::String& productId, const Kwd::Base::String& productName,
                                       const Kwd::Base::String& guid, const Kwd::Base::String& orderId,
                                       const Kwd::Base::String& iconUrl, const Kwd::Base::String& iconPath,
                                       int loadType, EGostraXmlContentTypeAttr contentType,
                                       const Kwd::Base::String& version);

    result SetHeaderTitle(const Kwd::Base::String& title);
    int RetrievingCount() const { return retrievingCount_; }
    int ProcessingCount() const { return processingCount_; }
    Kwd::Ui::Controls::Animation* WaitAnimation() const { return waitAnimation_; }

protected:
    GostraFormId formId_ = -1;
    unsigned long formStyle_ = 0;
    int headerStyle_ = 0;
    int footerStyle_ = 0;
    bool backButton_ = true;

private:
    result AccountSequence(CGostraRespSpecBase* response);
    // The size-limit question: E_SUCCESS when the user answers Yes.
    result AskOverSizeLimit();
    result SignInTimedOut();

    int retrievingCount_ = 0;
    int processingCount_ = 0;
    Kwd::Ui::Controls::Animation* waitAnimation_ = nullptr;
    long long lastContentSize_ = 0;
};

// The file name of a product's package: its GUID made safe for a file name, with the
// extension of its content type (".oap", ".wgt" or none).
Kwd::Base::String GostraPackageNameOf(const Kwd::Base::String& guid, EGostraXmlContentTypeAttr contentType);

// True for the phone models that sign in to the store with the platform account itself.
bool GostraIsSpecialModel();
