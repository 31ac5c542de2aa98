#include "shell/gostra_purchased_detail_form.h"

#include "answer_values.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "shell/gostra_view_failure.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"
#include "store_update_badge.h"

using Kwd::Base::String;

namespace {

constexpr int kInfoTextSize = 30;
constexpr int kImageSize = 256;

void AddInfoLine(String& text, const wchar_t* labelId, const String& value)
{
    if (!text.IsEmpty()) {
        text.Append(L"\n");
    }
    text += GostraViewUtil::LocalizedString(labelId) + String(L": ") + value;
}

}  // namespace

CGostraRespSpecPurchaseDetail* GostraPurchasedDetailForm::PurchaseDetail() const
{
    return dynamic_cast<CGostraRespSpecPurchaseDetail*>(keptResponse_.get());
}

result GostraPurchasedDetailForm::SendInitialRequest() { return SendPurchaseDetailRequest(); }

result GostraPurchasedDetailForm::SendPurchaseDetailRequest()
{
    String productId, orderId;
    if (IsFailed(param_.GetParam(VP_PRODUCT_ID, productId)) || IsFailed(param_.GetParam(VP_ORDER_ID, orderId)) ||
        productId.IsEmpty() || orderId.IsEmpty()) {
        GostraLog("[GostraView] purchase detail without its product or order");
        return E_FAILURE;
    }
    CGostraReqSpecPurchaseDetail request;
    request.SetProductId(productId);
    request.SetOrderId(orderId);
    request.SetOrderItemSeq(String(L"1"));
    request.SetImgSize(kImageSize, kImageSize);
    return GostraViewFailed(SendRequest(EGOSTRA_INTERFACE_SPEC, request));
}

String GostraPurchasedDetailForm::ProductId() const
{
    String productId;
    param_.GetParam(VP_PRODUCT_ID, productId);
    return productId;
}

String GostraPurchasedDetailForm::OrderId() const
{
    String orderId;
    param_.GetParam(VP_ORDER_ID, orderId);
    return orderId;
}

bool GostraPurchasedDetailForm::IsUpdatedOnServer() const
{
    const CGostraRespSpecPurchaseDetail* detail = PurchaseDetail();
    return detail != nullptr && detail->GetUpdateFlag();
}

result GostraPurchasedDetailForm::GetPriceString(String& oldPrice, String& price)
{
    const CGostraRespSpecPurchaseDetail* detail = PurchaseDetail();
    if (detail == nullptr) {
        return GostraViewMissing();
    }
    const String currency = detail->GetCurrencyUnit();
    const String normal = detail->GetNormalPrice();
    const String paid = detail->GetPaymentAmount();
    if (paid.IsEmpty() || paid == normal) {
        oldPrice = String(L" ");
        price = GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, normal);
    } else {
        oldPrice = GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, normal);
        price = GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, paid);
    }
    return E_SUCCESS;
}

result GostraPurchasedDetailForm::GetDownloadButtonTitleAndActionId(String& title, int& actionId)
{
    const CGostraRespSpecPurchaseDetail* detail = PurchaseDetail();
    if (detail == nullptr) {
        return GostraViewMissing();
    }
    bool installed = false, update = false;
    result r = GetInstalledUpdatedFlagOf(detail, installed, update);
    if (IsFailed(r)) {
        return r;
    }
    // Update is offered for the version the server marks; once asked for, the mark is gone.
    update = update && IsUpdatedOnServer();
    const wchar_t* titleId = L"IDS_VENDRA_BUTTON_GET";
    actionId = GOSTRA_ACTION_GET;
    if (update) {
        titleId = L"IDS_VENDRA_SK_UPDATE";
    } else if (installed) {
        switch (detail->GetContentType()) {
            case EGOSTRA_CONTENT_WIDGET:
            case EGOSTRA_CONTENT_JAVA:
                titleId = L"IDS_VENDRA_BODY_INSTALLED_M_NOUN";
                actionId = -1;
                break;
            case EGOSTRA_CONTENT_THEME:
            case EGOSTRA_CONTENT_FONT_TTF:
            case EGOSTRA_CONTENT_TTS:
                titleId = L"IDS_VENDRA_SK_SET";
                actionId = GOSTRA_ACTION_APPLY;
                break;
            default: titleId = L"IDS_VENDRA_SK_LAUNCH"; actionId = GOSTRA_ACTION_OPEN;
        }
    }
    title = GostraViewUtil::LocalizedString(titleId);
    return E_SUCCESS;
}

result GostraPurchasedDetailForm::FillDetailForm(CGostraRespSpecBase* response)
{
    if (dynamic_cast<CGostraRespSpecPurchaseDetail*>(response) == nullptr) {
        return GostraViewMissing();
    }
    keptResponse_ = GostraAnswer::CopyOf(*response);
    CleanControls();
    RemoveAllImageRequests();
    layoutY_ = 12;
    const CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    result r = CreateProductDetailHeader();
    if (!IsFailed(r)) {
        r = CreateDownloadButton();
    }
    if (!IsFailed(r)) {
        r = CreateProgress();
    }
    if (!IsFailed(r) && !(config != nullptr && config->freeStore)) {
        r = CreateCommentsButton();
    }
    if (!IsFailed(r)) {
        r = CreateRecommendedButton();
    }
    if (!IsFailed(r)) {
        r = CreateProblemReportButton();
    }
    if (!IsFailed(r) && PurchaseDetail()->IsBundle()) {
        r = CreateBundlesButton();
    }
    if (!IsFailed(r)) {
        r = CreatePurchaseInfo();
    }
    Redraw();
    return GostraViewFailed(r);
}

result GostraPurchasedDetailForm::CreatePurchaseInfo()
{
    const CGostraRespSpecPurchaseDetail* detail = PurchaseDetail();
    if (detail == nullptr || scrollPanel_ == nullptr) {
        return GostraViewMissing();
    }
    const String os = detail->GetCompatibleOs();
    const String voucher = detail->GetCouponName();
    String text;
    AddInfoLine(text, L"IDS_VENDRA_BODY_VERSION", detail->GetVersion());
    AddInfoLine(text, L"IDS_VENDRA_BODY_COMPATIBLE_OS", String(L"nuvra ") + (os.IsEmpty() ? String(L"1.0") : os));
    AddInfoLine(text, L"IDS_VENDRA_BODY_PURCHASE_DATE",
                GostraViewUtil::FormattedDateStringFromDateStringInResponse(detail->GetPurchaseDate()));
    AddInfoLine(text, L"IDS_VENDRA_BODY_PAYMENT_METHOD", detail->GetSettlementType());
    AddInfoLine(text, L"IDS_VENDRA_HEADER_USED_VOUCHER", voucher.IsEmpty() ? String(L"-") : voucher);
    const int width = ClientRect().width - 24;
    int textHeight = 0;
    result r = GostraViewUtil::GetTextHeight(width, kInfoTextSize, text, textHeight);
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    const int height = textHeight + 40;
    auto box = std::make_unique<Kwd::Ui::Controls::TextBox>();
    r = box->Construct(Kwd::Graphics::Rectangle(12, layoutY_, width, height), Kwd::Ui::Controls::TEXT_BOX_BORDER_NONE);
    if (!IsFailed(r)) {
        r = box->SetTextSize(kInfoTextSize);
    }
    if (!IsFailed(r)) {
        r = box->SetTextColor(Kwd::Graphics::Color(255, 255, 255));
    }
    if (!IsFailed(r)) {
        r = box->SetAutoLinkMask(0);
    }
    if (!IsFailed(r)) {
        r = box->SetText(text);
    }
    Kwd::Ui::Controls::TextBox* shown = box.get();
    if (!IsFailed(r)) {
        r = AddToPanel(std::move(box));
    }
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    purchaseInfo_ = shown;
    layoutY_ += height + 12;
    return E_SUCCESS;
}

result GostraPurchasedDetailForm::ClearUpdateMark()
{
    CGostraRespSpecPurchaseDetail* detail = PurchaseDetail();
    if (detail == nullptr || !detail->GetUpdateFlag()) {
        return E_SUCCESS;
    }
    if (detail->GetLoadType() == 2) {
        result r = GostraLowerStoreUpdateBadge();
        if (IsFailed(r)) {
            return r;
        }
    }
    detail->SetUpdateFlag(false);
    RefreshDownloadButton();
    return E_SUCCESS;
}

result GostraPurchasedDetailForm::FillForm(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        return GostraViewMissing();
    }
    const EGostraXmlFunctionId id = response->GetFunctionId();
    result r = GostraProductDetailFormBase::FillForm(response);
    if (IsFailed(r) || (id != EGOSTRA_FUNC_DOWNLOAD && id != EGOSTRA_FUNC_DOWNLOAD_EX)) {
        return r;
    }
    return ClearUpdateMark();
}

void GostraPurchasedDetailForm::HandleButtonAction(int actionId)
{
    if (actionId == GOSTRA_ACTION_CLOSE_FORM) {
        if (GostraViewManager* manager = GostraViewManager::Existing()) {
            manager->RemoveForm(false);
        }
        return;
    }
    GostraProductDetailFormBase::HandleButtonAction(actionId);
}

void GostraPurchasedDetailForm::HandleSoftkeyAction(int actionId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (actionId == GOSTRA_ACTION_SOFTKEY_LAST && manager != nullptr) {
        manager->RemoveForm(true);
    }
}

void GostraPurchasedDetailForm::OnFormBackRequested(Kwd::Ui::Controls::Form& source)
{
    // Back closes the form; the form below is only redrawn, not reloaded.
    GostraFormBase::OnFormBackRequested(source);
}

void GostraPurchasedDetailForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    if (popupId == GOSTRA_POPUP_RESTRICTED_AGE_WARNING) {
        if (returnValue == GOSTRA_RETURN_YES) {
            PrepareProcessToGet();
        }
        return;
    }
    GostraProductDetailFormBase::OnPopupClosed(popupId, returnValue);
}
