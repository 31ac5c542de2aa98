#include "shell/gostra_product_detail_form_base.h"

#include <utility>

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/app/app_manager.h"
#include "kwd/system/info.h"
#include "protocol/gostra_sizes.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using namespace Kwd::Ui::Controls;

namespace {

constexpr int kDetailBadgeWidget = 13021;
constexpr int kDetailBadgeTheme = 13023;
constexpr int kDetailDefaultIcon = 13002;
constexpr int kDetailIconSize = 112;
constexpr int kDetailPanelHeight = 100;
constexpr int kDetailPanelGap = 24;
constexpr int kDetailAdultAge = 18;
constexpr int kDetailFontContent = 10;
const Kwd::Graphics::Color kDetailWhite(255, 255, 255, 255);
const Kwd::Graphics::Color kDetailSellerColour(144, 148, 159, 255);

result DetailFailed(result r)
{
    GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    return r;
}

result DetailNull()
{
    GostraLog("[GostraView] Failed: null");
    return E_FAILURE;
}

// The status text of a transaction's agent state.
const wchar_t* DetailStatusTextId(CGostraReqAppBase::ERequestStatus status)
{
    switch (status) {
        case 0: return L"IDS_VENDRA_BODY_WAITING_ING";
        case 1: return L"IDS_VENDRA_BODY_DOWNLOADING_ING";
        case 4:
        case 9:
        case 11: return L"IDS_VENDRA_BODY_PAUSED";
        case 6: return L"IDS_VENDRA_BODY_INSTALLING_ING";
        default: return nullptr;
    }
}

std::unique_ptr<Label> NewDetailLabel(const Kwd::Graphics::Rectangle& rect, const String& text, int size,
                                      const Kwd::Graphics::Color& colour, result& r)
{
    auto label = std::make_unique<Label>();
    r = label->Construct(rect, text);
    if (!IsFailed(r)) {
        label->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(ALIGNMENT_LEFT);
        r = label->SetTextColor(colour);
    }
    return label;
}

}  // namespace

GostraProductDetailFormBase::GostraProductDetailFormBase()
{
    formStyle_ = 12290;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_DETAILS");
}

const CGostraRespSpecProductDetailBase* GostraProductDetailFormBase::Detail() const
{
    return dynamic_cast<const CGostraRespSpecProductDetailBase*>(keptResponse_.get());
}

void GostraProductDetailFormBase::ReportAppDownloadProgress(EGostraProgressType, String& productId, int)
{
    if (productId == ProductId()) {
        RefreshProgress();
    }
}

void GostraProductDetailFormBase::Refresh()
{
    GostraViewBase::Refresh();
    RefreshDownloadButton();
    RefreshProgress();
}

result GostraProductDetailFormBase::AddToPanel(std::unique_ptr<Kwd::Ui::Control> control)
{
    if (scrollPanel_ == nullptr) {
        return DetailNull();
    }
    result r = scrollPanel_->AddControl(*control);
    if (IsFailed(r)) {
        return DetailFailed(r);
    }
    control.release();  // the panel's now
    return E_SUCCESS;
}

Button* GostraProductDetailFormBase::FindButtonByImageIndex(int index) const
{
    if (index == 0) {
        return iconButton_;
    }
    const CGostraRespSpecProductDetailBase* detail = Detail();
    if (index == 1 && GostraViewUtil::IsBrazilStore() && detail != nullptr &&
        !detail->GetContentGradeImgUrl().IsEmpty()) {
        return contentGradeButton_;
    }
    return nullptr;
}

result GostraProductDetailFormBase::FillImage(CGostraRespImgBase* response)
{
    if (response == nullptr) {
        return DetailNull();
    }
    const int index = FindImageUrlIndex(response->GetImgPath());
    if (Button* button = FindButtonByImageIndex(index)) {
        GostraResourceRepository* repository = GostraResourceRepository::Instance();
        std::unique_ptr<Kwd::Graphics::Bitmap> bitmap(repository ? repository->CreateBitmapN(response->GetImgPath())
                                                                 : nullptr);
        if (bitmap) {
            button->SetNormalBackgroundBitmap(*bitmap);
            button->SetPressedBackgroundBitmap(*bitmap);
        }
    }
    return GostraViewBase::FillImage(response);
}

result GostraProductDetailFormBase::FillDownload(CGostraRespAppBase* response)
{
    if (response == nullptr) {
        return DetailNull();
    }
    Refresh();
    return GostraViewBase::FillDownload(response);
}

result GostraProductDetailFormBase::CreateProductDetailHeader()
{
    const CGostraRespSpecProductDetailBase* detail = Detail();
    if (detail == nullptr || scrollPanel_ == nullptr) {
        return DetailNull();
    }
    const int width = ClientRect().width;
    result r = E_SUCCESS;
    auto name = NewDetailLabel(Kwd::Graphics::Rectangle(0, layoutY_, width - 24, 40), detail->GetProductName(), 40,
                               kDetailWhite, r);
    const int nameHeight = name->GetHeight();
    if (IsFailed(r) || IsFailed(r = AddToPanel(std::move(name)))) {
        return DetailFailed(r);
    }
    const int top = layoutY_ + nameHeight;

    auto icon = std::make_unique<Button>();
    r = icon->Construct(Kwd::Graphics::Rectangle(12, top, kDetailIconSize, kDetailIconSize), String());
    if (IsFailed(r)) {
        return DetailFailed(r);
    }
    icon->SetActionId(GOSTRA_ACTION_PRODUCT_ICON);
    icon->AddActionEventListener(*this);
    AddImageRequest(detail->GetProductImgUrl());
    bool fromFile = false;
    Kwd::Graphics::Bitmap* picture = LoadBitmapByUrl(detail->GetProductImgUrl(), kDetailDefaultIcon, fromFile);
    std::unique_ptr<Kwd::Graphics::Bitmap> owned(fromFile ? picture : nullptr);
    if (picture != nullptr) {
        icon->SetNormalBackgroundBitmap(*picture);
        icon->SetPressedBackgroundBitmap(*picture);
    }
    const EGostraXmlContentTypeAttr type = detail->GetContentType();
    if (type == EGOSTRA_CONTENT_WIDGET || type == EGOSTRA_CONTENT_THEME) {
        GostraResourceRepository* repository = GostraResourceRepository::Instance();
        Kwd::Graphics::Bitmap* badge =
            repository ? repository->BitmapById(type == EGOSTRA_CONTENT_WIDGET ? kDetailBadgeWidget : kDetailBadgeTheme)
                       : nullptr;
        if (badge != nullptr) {
            icon->SetNormalBitmap(Kwd::Graphics::Point(32, 72), *badge);
            icon->SetPressedBitmap(Kwd::Graphics::Point(32, 72), *badge);
        }
    }
    iconButton_ = icon.get();
    iconHeight_ = icon->GetHeight();
    if (IsFailed(r = AddToPanel(std::move(icon)))) {
        iconButton_ = nullptr;
        return r;
    }

    auto seller = NewDetailLabel(Kwd::Graphics::Rectangle(124, top, width - 188, 40), detail->GetSellerName(), 40,
                                 kDetailSellerColour, r);
    const int sellerHeight = seller->GetHeight();
    if (!IsFailed(r)) {
        seller->AddTouchEventListener(*this);
    }
    if (IsFailed(r) || IsFailed(r = AddToPanel(std::move(seller)))) {
        return DetailFailed(r);
    }
    layoutY_ = top;
    if (detail->GetLoadType() != 2) {
        return E_SUCCESS;
    }

    auto rating = std::make_unique<Label>();
    r = rating->Construct(Kwd::Graphics::Rectangle(134, top + sellerHeight + 6, 120, 24), String());
    if (IsFailed(r)) {
        return DetailFailed(r);
    }
    std::unique_ptr<Kwd::Graphics::Bitmap> stars(
        GostraViewUtil::CreateRatingBitmapN(detail->GetAverageRating(), false));
    if (stars) {
        rating->SetBackgroundBitmap(*stars);
    }
    const int ratingHeight = rating->GetHeight();
    if (IsFailed(r = AddToPanel(std::move(rating)))) {
        return r;
    }
    String bundleOrder;
    if (!IsFailed(param_.GetParam(VP_BUNDLE_ORDER_ID, bundleOrder))) {
        return E_SUCCESS;  // a bought package item shows no price
    }
    const int priceY = top + sellerHeight + ratingHeight + 12;
    String oldPrice, price;
    if (IsFailed(r = GetPriceString(oldPrice, price))) {
        return DetailFailed(r);
    }
    Kwd::Graphics::Dimension oldSize, priceSize;
    GostraViewUtil::GetStringSize(oldPrice, 36, oldSize);
    GostraViewUtil::GetStringSize(price, 36, priceSize);
    int x = 122;
    if (oldSize.width + priceSize.width + 134 < width - 172 && oldPrice.GetLength() >= 2) {
        auto struck = std::make_unique<Label>();
        r = struck->Construct(Kwd::Graphics::Rectangle(134, priceY, oldSize.width, 36), String());
        if (IsFailed(r)) {
            return DetailFailed(r);
        }
        std::unique_ptr<Kwd::Graphics::Bitmap> line(
            GostraViewUtil::GetStrikeFontBitmapN(oldPrice, 36, Kwd::Graphics::Color(128, 128, 128, 255)));
        if (line) {
            struck->SetBackgroundBitmap(*line);
        }
        if (IsFailed(r = AddToPanel(std::move(struck)))) {
            return r;
        }
        x = 134 + oldSize.width;
    }
    auto current = NewDetailLabel(Kwd::Graphics::Rectangle(x, priceY, width - 284, 36), price, 36, kDetailWhite, r);
    if (IsFailed(r)) {
        return DetailFailed(r);
    }
    priceLabel_ = current.get();
    if (IsFailed(r = AddToPanel(std::move(current)))) {
        priceLabel_ = nullptr;
    }
    return r;
}

result GostraProductDetailFormBase::CreateDownloadButton()
{
    String bundleOrder;
    result r = param_.GetParam(VP_BUNDLE_ORDER_ID, bundleOrder);
    if (!IsFailed(r) && bundleOrder.IsEmpty()) {
        return E_SUCCESS;
    }
    String title;
    int actionId = -1;
    if (IsFailed(r = GetDownloadButtonTitleAndActionId(title, actionId))) {
        return DetailFailed(r);
    }
    auto button = std::make_unique<Button>();
    r = button->Construct(Kwd::Graphics::Rectangle(ClientRect().width - 172, layoutY_ + 48, 160, 64), title);
    if (IsFailed(r)) {
        return DetailFailed(r);
    }
    button->SetActionId(actionId);
    button->AddActionEventListener(*this);
    button->SetEnabled(actionId != -1);
    downloadButton_ = button.get();
    if (IsFailed(r = AddToPanel(std::move(button)))) {
        downloadButton_ = nullptr;
    }
    return r;
}

result GostraProductDetailFormBase::CreateProgress()
{
    const int width = ClientRect().width - 24;
    auto panel = std::make_unique<Panel>();
    result r = panel->Construct(Kwd::Graphics::Rectangle(12, layoutY_ + iconHeight_ + 30, width, kDetailPanelHeight));
    if (IsFailed(r)) {
        return DetailFailed(r);
    }
    auto status = NewDetailLabel(Kwd::Graphics::Rectangle(12, 12, width - 24, 40),
                                 GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_WAITING_ING"), 34, kDetailWhite, r);
    if (IsFailed(r) || IsFailed(r = panel->AddControl(*status))) {
        return DetailFailed(r);
    }
    statusLabel_ = status.release();
    auto bar = std::make_unique<Progress>();
    r = bar->Construct(Kwd::Graphics::Rectangle(12, statusLabel_->GetHeight() + 24, width - 24, 20), 0, 100);
    if (IsFailed(r) || IsFailed(r = panel->AddControl(*bar))) {
        statusLabel_ = nullptr;
        return DetailFailed(r);
    }
    progressBar_ = bar.release();
    panel->SetShowState(false);
    progressPanel_ = panel.get();
    if (IsFailed(r = AddToPanel(std::move(panel)))) {
        progressPanel_ = nullptr;
        statusLabel_ = nullptr;
        progressBar_ = nullptr;
        return r;
    }
    firstControlBelowProgress_ = scrollPanel_->GetControlCount();
    layoutY_ += iconHeight_ + 16;
    return E_SUCCESS;
}

result GostraProductDetailFormBase::CreateNavigationButton(Button*& slot, const String& text, int actionId, int gap,
                                                           const char* existsMessage)
{
    if (slot != nullptr) {
        GostraLog("%s", existsMessage);
        return E_FAILURE;
    }
    auto button = std::make_unique<Button>();
    result r = button->Construct(Kwd::Graphics::Rectangle(12, layoutY_, ClientRect().width - 24, 80), text);
    if (IsFailed(r)) {
        return DetailFailed(r);
    }
    button->SetActionId(actionId);
    button->SetTextSize(32);
    button->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
    button->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
    button->AddActionEventListener(*this);
    const int height = button->GetHeight();
    slot = button.get();
    if (IsFailed(r = AddToPanel(std::move(button)))) {
        slot = nullptr;
        return r;
    }
    layoutY_ += height + gap;
    return E_SUCCESS;
}

result GostraProductDetailFormBase::CreateBundlesButton()
{
    return CreateNavigationButton(bundlesButton_, GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_PACKAGE_ITEMS"),
                                  GOSTRA_ACTION_BUNDLES, 12, "[GostraView] budlesButton is not deallocated.");
}

result GostraProductDetailFormBase::CreateCommentsButton()
{
    const CGostraRespSpecProductDetailBase* detail = Detail();
    const int count = detail ? detail->GetProductCommentCount() : 0;
    String text;
    if (count >= 2) {
        text.Format(255, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_PD_USER_COMMENTS").GetPointer(), count);
    } else if (count == 1) {
        text.Format(255, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_PD_USER_COMMENT").GetPointer(), 1);
    } else {
        text = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_NO_COMMENTS");
    }
    return CreateNavigationButton(commentsButton_, text, GOSTRA_ACTION_COMMENTS, 12,
                                  "[GostraView]CommentsButton is not deallocated.");
}

result GostraProductDetailFormBase::CreateRecommendedButton()
{
    return CreateNavigationButton(recommendedButton_,
                                  GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_CUSTOMERS_ALSO_BOUGHT"),
                                  GOSTRA_ACTION_RECOMMENDED, 10, "[GostraView]RecommendedButton is not deallocated.");
}

result GostraProductDetailFormBase::CreateProblemReportButton()
{
    return CreateNavigationButton(
        problemReportButton_, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_REPORT_PROBLEM"),
        GOSTRA_ACTION_PROBLEM_REPORT, 12, "[GostraView]ProblemReportButton is not deallocated");
}

result GostraProductDetailFormBase::GetInstalledUpdatedFlagOf(const CGostraRespSpecProductDetailBase* detail,
                                                              bool& installed, bool& update)
{
    if (detail == nullptr) {
        return DetailNull();
    }
    String installedVersion;
    result r =
        GostraViewUtil::CheckAppInstalled(detail->GetContentType(), detail->GetGuid(), installed, installedVersion);
    if (IsFailed(r)) {
        return DetailFailed(r);
    }
    if (installed) {
        int order = 0;
        update =
            !IsFailed(GostraViewUtil::CompareVersionString(installedVersion, detail->GetVersion(), order)) && order < 0;
        return E_SUCCESS;
    }
    const int loadType = detail->GetLoadType();
    update = !(loadType == 0 || loadType == 2 || loadType == 3);
    return E_SUCCESS;
}

String GostraProductDetailFormBase::PriceString() const
{
    const CGostraRespSpecProductDetailBase* detail = Detail();
    if (detail == nullptr) {
        return String();
    }
    return detail->GetDiscountFlag() ? detail->GetReducePrice() : detail->GetSellingPrice();
}

result GostraProductDetailFormBase::SendReraRuzPurchaseRequest(bool showProcessing)
{
    const CGostraRespSpecProductDetailBase* detail = Detail();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (detail == nullptr || config == nullptr) {
        return DetailNull();
    }
    CGostraReqSpecReraRuzPurchase request;
    request.SetProductId(ProductId());
    String coupon;
    result r = param_.GetParam(VP_COUPON_ID, coupon);
    if (r != E_SUCCESS && r != Kwd::E_OBJ_NOT_FOUND) {
        return DetailFailed(r);
    }
    request.SetCouponIssuedSeq(coupon);
    request.SetImei(config->GetImei());
    request.SetGuid(detail->GetGuid());
    request.SetPaymentAmt(PriceString());
    if (GostraViewUtil::IsIranStore() && !config->GetImsi().IsEmpty()) {
        request.SetIpAddress(config->GetImsi());
    }
    if (showProcessing) {
        SetShowProcessing(true);
    }
    return SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

result GostraProductDetailFormBase::SendGetRequest(bool update)
{
    const CGostraRespSpecProductDetailBase* detail = Detail();
    if (detail == nullptr) {
        return DetailNull();
    }
    if (detail->GetLoadType() != 2) {
        return SendDownloadUriExRequest(ProductId(), update, true);
    }
    const String order = OrderId();
    return order.IsEmpty() ? SendReraRuzPurchaseRequest(true) : SendDownloadUriRequest(ProductId(), order, true);
}

result GostraProductDetailFormBase::ContinueGet()
{
    bool installed = false, update = false;
    result r = GetInstalledUpdatedFlagOf(Detail(), installed, update);
    if (IsFailed(r)) {
        return r;
    }
    getAfterSignIn_ = true;
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config != nullptr && config->loggedIn) {
        return SendGetRequest(update);
    }
    return Login();
}

result GostraProductDetailFormBase::PrepareProcessToGet()
{
    DeleteAddToWishlistButton();
    const CGostraRespSpecProductDetailBase* detail = Detail();
    if (detail == nullptr) {
        return DetailNull();
    }
    bool installed = false, update = false;
    result r = GetInstalledUpdatedFlagOf(detail, installed, update);
    if (IsFailed(r)) {
        return r;
    }
    r = CheckSizeAndSpace(GostraSizeToInt64(detail->GetRealContentSize()), GostraSizeToInt64(detail->GetInstallSize()),
                          detail->GetContentType(), installed);
    if (IsFailed(r)) {
        return DetailFailed(r);  // a location question resumes the flow when it closes
    }
    return ContinueGet();
}

void GostraProductDetailFormBase::NotifyAgeAuthorityStatus(EGostraAgeAuthorityCheckerState state)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    switch (state) {
        case EGOSTRA_AGE_AUTHORITY_ALLOWED: PrepareProcessToGet(); return;
        case EGOSTRA_AGE_AUTHORITY_LOGGED_OUT: Login(); return;
        case EGOSTRA_AGE_AUTHORITY_TOO_YOUNG: {
            if (manager == nullptr || ageChecker_ == nullptr) {
                DetailNull();
                return;
            }
            String text;
            text.Format(255,
                        GostraViewUtil::LocalizedString(
                            L"IDS_VENDRA_POP_YOU_MUST_BE_AT_LEAST_PD_YEARS_OLD_TO_DOWNLOAD_THIS_APPLICATION_DOWNLOAD_Q")
                            .GetPointer(),
                        ageChecker_->RequiredAge());
            manager->OpenErrorMessageBox(0, text);
            return;
        }
    }
}

result GostraProductDetailFormBase::PostProcessCheckSizeAvailable()
{
    result r = ContinueGet();
    if (IsFailed(r)) {
        return DetailFailed(r);
    }
    return E_SUCCESS;
}

void GostraProductDetailFormBase::OnTouchReleased(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                                                  const Kwd::Ui::TouchEventInfo&)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] pViewManager is null!!");
        return;
    }
    const CGostraRespSpecProductDetailBase* detail = Detail();
    if (detail == nullptr) {
        GostraLog("[GostraView] __pRespSpec is null!!");
        return;
    }
    GostraViewParam param;
    param.AddParam(VP_SELLER_NAME, detail->GetSellerName());
    param.AddParam(VP_SELLER_ID, detail->GetSellerId());
    manager->StackForm(GOSTRA_FORM_SELLER_ITEMS_LIST, &param);
}

void GostraProductDetailFormBase::RefreshDownloadButton()
{
    if (downloadButton_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return;
    }
    String title;
    int actionId = -1;
    if (IsFailed(GetDownloadButtonTitleAndActionId(title, actionId))) {
        return;
    }
    GostraViewManager* manager = GostraViewManager::Existing();
    downloadButton_->SetText(title);
    downloadButton_->SetActionId(actionId);
    const bool busy = manager != nullptr && manager->ContainsProductIdByTransactionId(ProductId());
    if (IsFailed(downloadButton_->SetEnabled(actionId != -1 && !busy))) {
        GostraLog("[GostraView][%s] Failed to SetEnabled of DownloadButton", __func__);
    }
    downloadButton_->Invalidate(false);
}

void GostraProductDetailFormBase::RefreshProgress()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (progressPanel_ == nullptr || progressBar_ == nullptr || statusLabel_ == nullptr || manager == nullptr) {
        return;
    }
    const String product = ProductId();
    const int progress = manager->ScaledProgress(product);
    progressBar_->SetValue(progress);
    const wchar_t* statusId = DetailStatusTextId(manager->RequestStatus(product));
    String text = statusId ? GostraViewUtil::LocalizedString(statusId) : String();
    text.Append(L"(");
    text.Append(progress);
    text.Append(L"%)");
    statusLabel_->SetText(text);
    const bool show = manager->ContainsProductIdByTransactionId(product);
    if (show != progressPanel_->GetShowState()) {
        result r = progressPanel_->SetShowState(show);
        if (IsFailed(r)) {
            DetailFailed(r);
            return;
        }
        const int shift = (show ? 1 : -1) * (progressPanel_->GetHeight() + kDetailPanelGap);
        for (int i = firstControlBelowProgress_; scrollPanel_ != nullptr && i < scrollPanel_->GetControlCount(); ++i) {
            Kwd::Ui::Control* control = scrollPanel_->GetControl(i);
            control->SetPosition(control->GetX(), control->GetY() + shift);
        }
    }
    progressPanel_->Invalidate(true);
}

result GostraProductDetailFormBase::RefreshPriceLabel(bool&)
{
    if (priceLabel_ == nullptr) {
        return DetailNull();
    }
    return E_SUCCESS;
}

void GostraProductDetailFormBase::OnAppControlCompleted(const String&, const String&,
                                                        const Kwd::Base::Collection::IList*)
{
    GostraLog("[GostraView][%s]", "OnAppControlCompleted");
}

result GostraProductDetailFormBase::StackWithProduct(GostraFormId formId, bool withOrderId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return DetailNull();
    }
    GostraViewParam param;
    param.AddParam(VP_PRODUCT_ID, ProductId());
    if (withOrderId) {
        param.AddParam(VP_BUNDLE_ORDER_ID, OrderId());
    }
    return manager->StackForm(formId, &param);
}

void GostraProductDetailFormBase::HandleButtonAction(int actionId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (manager == nullptr || config == nullptr) {
        return;
    }
    const CGostraRespSpecProductDetailBase* detail = Detail();
    switch (actionId) {
        case GOSTRA_ACTION_GET: {
            pendingAction_ = GOSTRA_ACTION_GET;
            if (detail == nullptr) {
                DetailNull();
                return;
            }
            const int age = GostraViewUtil::ParseProductDetailRestrictedAgeToInt(detail->GetRestrictedAge());
            if (age >= kDetailAdultAge) {
                String message;
                message.Format(255,
                               GostraViewUtil::LocalizedString(
                                   L"IDS_VENDRA_POP_YOU_MUST_BE_AT_LEAST_PD_YEARS_OLD_TO_DOWNLOAD_THIS_APPLICATION_"
                                   L"DOWNLOAD_Q")
                                   .GetPointer(),
                               kDetailAdultAge);
                GostraViewParam param;
                param.AddParam(VP_POPUP_TITLE, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"));
                param.AddParam(VP_POPUP_MESSAGE, message);
                manager->OpenPopup(GOSTRA_POPUP_RESTRICTED_AGE_WARNING, &param);
            } else if (age >= 12 && GostraViewUtil::IsKoreanStore() && detail->GetNameCheckFlag()) {
                ageChecker_ = std::make_unique<GostraAgeAuthorityChecker>();
                ageChecker_->Construct(this);
                ageChecker_->CheckAgeAuthority(age);
            } else {
                PrepareProcessToGet();
            }
            return;
        }
        case GOSTRA_ACTION_CANCEL_DOWNLOAD:
            manager->CancelRequest(manager->TransactionIdByProductId(ProductId()));
            Refresh();
            return;
        case GOSTRA_ACTION_OPEN:
            if (detail != nullptr) {
                Kwd::App::AppManager::GetInstance()->LaunchApplication(detail->GetGuid());
            }
            return;
        case GOSTRA_ACTION_APPLY: {
            const int type = detail ? static_cast<int>(detail->GetContentType()) : -1;
            if (type != EGOSTRA_CONTENT_THEME && type != kDetailFontContent) {
                GostraLog("[GostraView] unexpected content Type:%d", type);
                return;
            }
            std::unique_ptr<Kwd::App::AppControl> settings(
                Kwd::App::AppManager::FindAppControlN(String(L"kwd.appcontrol.provider.settings"), String()));
            if (!settings) {
                DetailNull();
                return;
            }
            Kwd::Base::Collection::ArrayList args;
            args.Construct(1);
            String argument(type == EGOSTRA_CONTENT_THEME ? L"category:Theme" : L"category:FontType");
            args.Add(argument);
            settings->Start(&args, this);
            args.RemoveAll(false);
            return;
        }
        case GOSTRA_ACTION_BUNDLES: StackWithProduct(GOSTRA_FORM_BUNDLE_PRODUCT_LIST, true); return;
        case GOSTRA_ACTION_COMMENTS: {
            if (detail == nullptr) {
                DetailNull();
                return;
            }
            GostraViewParam param;
            param.AddParam(VP_PRODUCT_ID, ProductId());
            param.AddParam(VP_SNS_LINK,
                           String(L"http://") + config->GetStoreWebHost() + String(L"/t.as?o=") + ProductId());
            param.AddParam(VP_PRODUCT_NAME, detail->GetProductName());
            manager->StackForm(GOSTRA_FORM_COMMENT_LIST, &param);
            return;
        }
        case GOSTRA_ACTION_RECOMMENDED: StackWithProduct(GOSTRA_FORM_RECOMMENDED_LIST, false); return;
        case GOSTRA_ACTION_PROBLEM_REPORT:
            reportAfterSignIn_ = true;
            if (config->loggedIn) {
                StackWithProduct(GOSTRA_FORM_PROBLEM_REPORT, false);
            } else if (!GostraViewUtil::IsKwdLoggedIn()) {
                KwdLogin();
            } else {
                manager->StackForm(GOSTRA_FORM_LOGIN_CONFIRM, nullptr);
            }
            return;
        default: GostraFormBase::HandleButtonAction(actionId); return;
    }
}

void GostraProductDetailFormBase::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr || Detail() == nullptr || CGostraUtil::ExistingConfig() == nullptr) {
        DetailNull();
        return;
    }
    if (popupId != GOSTRA_POPUP_CHANGE_INSTALL_LOCATION) {
        GostraFormBase::OnPopupClosed(popupId, returnValue);
        return;
    }
    if (AnswerInstallLocation(returnValue)) {
        PostProcessCheckSizeAvailable();
    }
}

result GostraProductDetailFormBase::CreateSoftkey()
{
    // This form's back is the form base's back button (action 2001 when it is a softkey).
    return E_SUCCESS;
}

void GostraProductDetailFormBase::HandleSoftkeyAction(int actionId)
{
    if (actionId == GOSTRA_ACTION_SOFTKEY_LAST) {
        if (GostraViewManager* manager = GostraViewManager::Existing()) {
            manager->RemoveForm(false);
        }
    }
}

void GostraProductDetailFormBase::CleanControls()
{
    GostraScrollableDetailFormBase::CleanControls();
    iconButton_ = nullptr;
    downloadButton_ = nullptr;
    statusLabel_ = nullptr;
    progressBar_ = nullptr;
    commentsButton_ = nullptr;
    recommendedButton_ = nullptr;
    problemReportButton_ = nullptr;
    bundlesButton_ = nullptr;
    priceLabel_ = nullptr;
    progressPanel_ = nullptr;
    contentGradeButton_ = nullptr;
}

result GostraProductDetailFormBase::Login()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (manager == nullptr || config == nullptr) {
        return DetailNull();
    }
    const bool platformSignedIn = GostraViewUtil::IsKwdLoggedIn();
    if (platformSignedIn && config->loggedIn) {
        return E_SUCCESS;
    }
    result r = platformSignedIn ? manager->StackForm(GOSTRA_FORM_LOGIN_CONFIRM, nullptr) : KwdLogin();
    return IsFailed(r) ? DetailFailed(r) : r;
}

result GostraProductDetailFormBase::FillForm(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        return DetailNull();
    }
    result r = E_SUCCESS;
    switch (response->GetFunctionId()) {
        case EGOSTRA_FUNC_PRODUCT_DETAIL:
        case EGOSTRA_FUNC_PURCHASE_DETAIL:
        case EGOSTRA_FUNC_PURCHASE_DETAIL_EX:
        case EGOSTRA_FUNC_GUID_PRODUCT_DETAIL:
        case EGOSTRA_FUNC_GUID_PRODUCT_DETAIL_EX:
            if (IsFailed(r = FillDetailForm(response))) {
                return DetailFailed(r);
            }
            Refresh();
            if (IsFailed(r = SendImageRequest())) {
                return DetailFailed(r);
            }
            return E_SUCCESS;
        case EGOSTRA_FUNC_DOWNLOAD:
        case EGOSTRA_FUNC_DOWNLOAD_EX: {
            const CGostraRespSpecProductDetailBase* detail = Detail();
            const auto* address = dynamic_cast<const CGostraRespSpecDownloadUri*>(response);
            if (detail == nullptr || address == nullptr) {
                return DetailNull();
            }
            if (detail->GetBundleFlag()) {
                StackWithProduct(GOSTRA_FORM_BUNDLE_PRODUCT_LIST, true);
            }
            r = SendDetailDownload(address->GetProductId(), address->GetDownloadUri(), OrderId());
            return IsFailed(r) ? DetailFailed(r) : E_SUCCESS;
        }
        default: r = GostraFormBase::FillForm(response); return IsFailed(r) ? DetailFailed(r) : r;
    }
}

result GostraProductDetailFormBase::SendDetailDownload(const String& productId, const String& uri,
                                                       const String& orderId)
{
    const CGostraRespSpecProductDetailBase* detail = Detail();
    if (detail == nullptr) {
        return DetailNull();
    }
    return SendDownloadRequest(uri, detail->GetRealContentSize(), detail->GetInstallSize(), productId,
                               detail->GetProductName(), detail->GetGuid(), orderId, detail->GetProductImgUrl(),
                               ImagePathAt(0), detail->GetLoadType(), detail->GetContentType(), detail->GetVersion());
}

result GostraProductDetailFormBase::FillError(CGostraRespErrorBase* error)
{
    Refresh();
    result r = GostraFormBase::FillError(error);
    return IsFailed(r) ? DetailFailed(r) : r;
}
