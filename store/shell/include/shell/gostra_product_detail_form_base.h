#pragma once

#include <memory>

#include "kwd/app/app_control.h"
#include "kwd/app/package_manager.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/panel.h"
#include "kwd/ui/controls/progress.h"
#include "kwd/ui/events.h"
#include "protocol/gostra_resp.h"
#include "shell/gostra_age_authority_checker.h"
#include "shell/gostra_detail_form_base.h"

// Action ids of the product detail's buttons.
inline constexpr int GOSTRA_ACTION_GET = 4001;
inline constexpr int GOSTRA_ACTION_CANCEL_DOWNLOAD = 4004;
inline constexpr int GOSTRA_ACTION_OPEN = 4005;
inline constexpr int GOSTRA_ACTION_APPLY = 4006;
inline constexpr int GOSTRA_ACTION_BUNDLES = 4015;
inline constexpr int GOSTRA_ACTION_COMMENTS = 4016;
inline constexpr int GOSTRA_ACTION_RECOMMENDED = 4017;
inline constexpr int GOSTRA_ACTION_PROBLEM_REPORT = 4018;
inline constexpr int GOSTRA_ACTION_PRODUCT_ICON = 4019;

// The base of the forms that show one product: its header, the download button with the
// progress panel of its transaction, the buttons to comments, recommendations, package items
// and problem report, and the get flow (age check, size and space check, sign-in, then the
// download-address request). Derived forms say which product, its prices and the download
// button's title and action, and fill the detail.
class GostraProductDetailFormBase : public GostraScrollableDetailFormBase,
                                    public Kwd::App::IPackageEventListener,
                                    public Kwd::Ui::ITouchEventListener,
                                    public Kwd::App::IAppControlEventListener,
                                    public IGostraAgeAuthorityCheckerObserver {
public:
    GostraProductDetailFormBase();
    ~GostraProductDetailFormBase() override = default;

    void ReportAppDownloadProgress(EGostraProgressType type, Kwd::Base::String& productId, int percent) override;
    void Refresh() override;
    void OnPackageInstallCompleted(const Kwd::App::AppId&, Kwd::App::PackageType, Kwd::App::PackageErrorType) override
    {}
    void OnPackageInstalling(const Kwd::App::AppId&, Kwd::App::PackageType, int) override {}
    virtual result CreateDownloadButton();
    virtual Kwd::Ui::Controls::Button* FindButtonByImageIndex(int index) const;
    // The formatted old and current price; an old price under 2 characters means none.
    virtual result GetPriceString(Kwd::Base::String& oldPrice, Kwd::Base::String& price) = 0;
    virtual Kwd::Base::String ProductId() const = 0;
    virtual Kwd::Base::String OrderId() const = 0;
    result FillImage(CGostraRespImgBase* response) override;
    result FillDownload(CGostraRespAppBase* response) override;
    virtual result CreateProductDetailHeader();
    virtual result CreateProgress();
    virtual result CreateBundlesButton();
    virtual result CreateCommentsButton();
    virtual result CreateRecommendedButton();
    virtual result CreateProblemReportButton();
    virtual result FillDetailForm(CGostraRespSpecBase* response) = 0;
    virtual result GetInstalledUpdatedFlagOf(const CGostraRespSpecProductDetailBase* detail, bool& installed,
                                             bool& update);
    // The download button's title and action id; -1 disables the button.
    virtual result GetDownloadButtonTitleAndActionId(Kwd::Base::String& title, int& actionId) = 0;
    virtual Kwd::Base::String PriceString() const;
    virtual result SendReraRuzPurchaseRequest(bool showProcessing);
    virtual result PostProcessCheckSizeAvailable();
    // Of the touches only the release does something: on the seller's name.
    void OnTouchReleased(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& position,
                         const Kwd::Ui::TouchEventInfo& info) override;
    void OnTouchPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchLongPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                            const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchMoved(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override {}
    void OnTouchDoublePressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                              const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusIn(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusOut(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    virtual void RefreshDownloadButton();
    virtual void RefreshProgress();
    virtual result RefreshPriceLabel(bool& refreshed);
    virtual result DeleteAddToWishlistButton() { return E_SUCCESS; }
    // Allowed: the get flow goes on; signed out: the sign-in; too young: the age message.
    void NotifyAgeAuthorityStatus(EGostraAgeAuthorityCheckerState state) override;
    virtual result PrepareProcessToGet();
    // Hands the product of the held detail, bought under `orderId`, to the agent from `uri`.
    result SendDetailDownload(const Kwd::Base::String& productId, const Kwd::Base::String& uri,
                              const Kwd::Base::String& orderId);
    void OnAppControlCompleted(const Kwd::Base::String& providerId, const Kwd::Base::String& operationId,
                               const Kwd::Base::Collection::IList* results) override;

    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    result CreateSoftkey() override;
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    void CleanControls() override;
    result Login() override;
    result FillForm(CGostraRespSpecBase* response) override;
    result FillError(CGostraRespErrorBase* error) override;

    // What tests and derived forms read of the screen.
    Kwd::Ui::Controls::Button* DownloadButton() const { return downloadButton_; }
    Kwd::Ui::Controls::Panel* ProgressPanel() const { return progressPanel_; }
    Kwd::Ui::Controls::Progress* ProgressBar() const { return progressBar_; }
    Kwd::Ui::Controls::Label* StatusLabel() const { return statusLabel_; }
    Kwd::Ui::Controls::Label* PriceLabel() const { return priceLabel_; }
    Kwd::Ui::Controls::Button* CommentsButton() const { return commentsButton_; }
    Kwd::Ui::Controls::Button* RecommendedButton() const { return recommendedButton_; }
    Kwd::Ui::Controls::Button* ProblemReportButton() const { return problemReportButton_; }
    Kwd::Ui::Controls::Button* BundlesButton() const { return bundlesButton_; }
    const GostraAgeAuthorityChecker* AgeChecker() const { return ageChecker_.get(); }
    int PendingAction() const { return pendingAction_; }
    bool GetAfterSignIn() const { return getAfterSignIn_; }

protected:
    // The held detail answer, or null.
    const CGostraRespSpecProductDetailBase* Detail() const;
    // Sends the download-address request that fits the product (step 3 of the get flow).
    result SendGetRequest(bool update);
    // Get after sign-in, then the request when the store account is logged in, else sign-in.
    result ContinueGet();
    result AddToPanel(std::unique_ptr<Kwd::Ui::Control> control);
    result CreateNavigationButton(Kwd::Ui::Controls::Button*& slot, const Kwd::Base::String& text, int actionId,
                                  int gap, const char* existsMessage);
    result StackWithProduct(GostraFormId formId, bool withOrderId);

    Kwd::Ui::Controls::Button* iconButton_ = nullptr;
    Kwd::Ui::Controls::Button* downloadButton_ = nullptr;
    Kwd::Ui::Controls::Label* statusLabel_ = nullptr;
    Kwd::Ui::Controls::Progress* progressBar_ = nullptr;
    Kwd::Ui::Controls::Button* commentsButton_ = nullptr;
    Kwd::Ui::Controls::Button* recommendedButton_ = nullptr;
    Kwd::Ui::Controls::Button* problemReportButton_ = nullptr;
    Kwd::Ui::Controls::Button* bundlesButton_ = nullptr;
    int firstControlBelowProgress_ = 0;
    bool reportAfterSignIn_ = false;
    bool getAfterSignIn_ = false;
    Kwd::Ui::Controls::Label* priceLabel_ = nullptr;
    Kwd::Ui::Controls::Button* contentGradeButton_ = nullptr;
    Kwd::Ui::Controls::Panel* progressPanel_ = nullptr;
    std::unique_ptr<GostraAgeAuthorityChecker> ageChecker_;
    int pendingAction_ = -1;
    // The icon's height: where the progress panel and the buttons below it start.
    int iconHeight_ = 0;
};
