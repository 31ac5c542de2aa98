#include "shell/gostra_product_detail_forms.h"

#include <sstream>

#include "answer_values.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

namespace {

result ProductFormNull()
{
    GostraLog("[GostraView] Failed: null");
    return E_FAILURE;
}

// Whether the phone's network ("MCCMNC") is an item of the ","-separated list.
bool ListsNetwork(const String& list, const String& network)
{
    std::istringstream items(list.ToUtf8());
    for (std::string item; std::getline(items, item, ',');) {
        String trimmed(item.c_str());
        trimmed.Trim();
        if (!network.IsEmpty() && trimmed == network) {
            return true;
        }
    }
    return false;
}

bool HasItems(String list)
{
    list.Trim();
    return !list.IsEmpty();
}

}  // namespace

result GostraProductDetailForm::SendInitialRequest() { return SendDetailRequest(); }

result GostraProductDetailForm::SendDetailRequest()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    String productId;
    if (config == nullptr || IsFailed(param_.GetParam(VP_PRODUCT_ID, productId)) || productId.IsEmpty()) {
        return ProductFormNull();
    }
    CGostraReqSpecProductDetails request;
    request.SetProductId(productId);
    request.SetImei(config->GetImei());
    return SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

result GostraGuidProductDetailForm::SendDetailRequest()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    String guid;
    if (config == nullptr || IsFailed(param_.GetParam(VP_GUID, guid)) || guid.IsEmpty()) {
        return ProductFormNull();
    }
    CGostraReqSpecGuidProductDetail request;
    request.SetGuid(guid);
    request.SetImei(config->GetImei());
    return SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

String GostraProductDetailForm::ProductId() const
{
    if (const CGostraRespSpecProductDetailBase* detail = Detail()) {
        return detail->GetProductId();
    }
    String productId;
    param_.GetParam(VP_PRODUCT_ID, productId);
    return productId;
}

String GostraProductDetailForm::OrderId() const
{
    String orderId;
    if (!IsFailed(param_.GetParam(VP_BUNDLE_ORDER_ID, orderId))) {
        return orderId;
    }
    const CGostraRespSpecProductDetailBase* detail = Detail();
    return detail ? detail->GetOrderId() : String();
}

result GostraProductDetailForm::GetPriceString(String& oldPrice, String& price)
{
    const CGostraRespSpecProductDetailBase* detail = Detail();
    if (detail == nullptr) {
        return ProductFormNull();
    }
    const String currency = detail->GetCurrencyUnit();
    oldPrice.Clear();
    if (detail->GetDiscountFlag()) {
        oldPrice = GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, detail->GetSellingPrice());
    }
    price = GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, PriceString());
    return E_SUCCESS;
}

result GostraProductDetailForm::GetDownloadButtonTitleAndActionId(String& title, int& actionId)
{
    const CGostraRespSpecProductDetailBase* detail = Detail();
    if (detail == nullptr) {
        return ProductFormNull();
    }
    bool installed = false, update = false;
    result r = GetInstalledUpdatedFlagOf(detail, installed, update);
    if (IsFailed(r)) {
        return r;
    }
    const EGostraXmlContentTypeAttr type = detail->GetContentType();
    const wchar_t* titleId = L"IDS_VENDRA_BUTTON_GET";
    actionId = GOSTRA_ACTION_GET;
    if (installed && update) {
        titleId = L"IDS_VENDRA_BUTTON_UPDATE";
    } else if (installed && (type == EGOSTRA_CONTENT_THEME || type == EGOSTRA_CONTENT_FONT_TTF)) {
        titleId = L"IDS_VENDRA_BUTTON_APPLY";
        actionId = GOSTRA_ACTION_APPLY;
    } else if (installed) {
        titleId = L"IDS_VENDRA_BUTTON_OPEN";
        actionId = GOSTRA_ACTION_OPEN;
    } else if (detail->GetLoadType() == 2 && OrderId().IsEmpty()) {
        titleId = L"IDS_VENDRA_BUTTON_BUY";
    }
    title = GostraViewUtil::LocalizedString(titleId);
    return E_SUCCESS;
}

result GostraProductDetailForm::FillDetailForm(CGostraRespSpecBase* response)
{
    if (dynamic_cast<CGostraRespSpecProductDetailBase*>(response) == nullptr) {
        return ProductFormNull();
    }
    keptResponse_ = GostraAnswer::CopyOf(*response);
    CleanControls();
    RemoveAllImageRequests();
    layoutY_ = 0;
    result r = CreateProductDetailHeader();
    if (!IsFailed(r)) {
        r = CreateDownloadButton();
    }
    if (!IsFailed(r)) {
        r = CreateProgress();
    }
    if (!IsFailed(r) && Detail()->GetBundleFlag()) {
        r = CreateBundlesButton();
    }
    if (!IsFailed(r)) {
        r = CreateCommentsButton();
    }
    if (!IsFailed(r)) {
        r = CreateRecommendedButton();
    }
    if (!IsFailed(r)) {
        r = CreateProblemReportButton();
    }
    if (!IsFailed(r)) {
        r = CreateDummyTail();
    }
    Redraw();
    return r;
}

void GostraProductDetailForm::OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue)
{
    if (formId == GOSTRA_FORM_INTEGRATED_BILLING) {
        // Bought: the billing form handed the order and the download address down to this form.
        String orderId, productId, uri;
        if (returnValue == GOSTRA_RETURN_PURCHASED && !IsFailed(ViewParam().GetParam(VP_ORDER_ID, orderId)) &&
            !IsFailed(ViewParam().GetParam(VP_PRODUCT_ID, productId)) &&
            !IsFailed(ViewParam().GetParam(VP_DOWNLOAD_URI, uri)) && productId == ProductId() && !uri.IsEmpty()) {
            result r = SendDetailDownload(productId, uri, orderId);
            if (IsFailed(r)) {
                GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
            }
        }
        Refresh();
        return;
    }
    if (formId != GOSTRA_FORM_NAME_AUTH) {
        GostraProductDetailFormBase::OnUpperFormClosed(formId, returnValue);
        return;
    }
    // The name check reports its outcome as its return value; closed without one, nothing.
    if (ageChecker_ != nullptr && returnValue >= EGOSTRA_NAME_AUTH_NOTHING && returnValue < GOSTRA_RETURN_NONE) {
        ageChecker_->NotifyNameAuthClosed(static_cast<EGostraNameAuthResult>(returnValue));
    }
}

void GostraProductDetailForm::ContinueGetAfterSignIn()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (!getAfterSignIn_ || config == nullptr || !config->loggedIn) {
        return;
    }
    getAfterSignIn_ = false;
    bool installed = false, update = false;
    if (!IsFailed(GetInstalledUpdatedFlagOf(Detail(), installed, update))) {
        SendGetRequest(update);
    }
}

result GostraProductDetailForm::FillLoginForm(CGostraRespSpecBase* response)
{
    result r = GostraProductDetailFormBase::FillLoginForm(response);
    if (!IsFailed(r)) {
        ContinueGetAfterSignIn();
    }
    return r;
}

void GostraProductDetailForm::OnKwdLoginSucceeded()
{
    GostraProductDetailFormBase::OnKwdLoginSucceeded();
    ContinueGetAfterSignIn();
}

int GostraProductDetailForm::GetAvailablePaymentMethod() const
{
    const CGostraRespSpecProductDetailBase* detail = Detail();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (detail == nullptr || config == nullptr) {
        return 0;
    }
    int methods = 0;
    if (detail->GetOperatorBillingFlag() &&
        ListsNetwork(detail->GetOperatorList(), config->GetMcc() + config->GetMnc())) {
        methods |= EGOSTRA_PAYMENT_DIRECT_BILL;
    }
    if (detail->GetPsmsFlag()) {
        methods |= EGOSTRA_PAYMENT_PREMIUM_SMS;
    }
    if (detail->GetCreditCardFlag()) {
        methods |= EGOSTRA_PAYMENT_CREDIT_CARD;
    }
    if (HasItems(detail->GetCyberCashProviderList())) {
        methods |= EGOSTRA_PAYMENT_CYBER_CASH;
    }
    if (HasItems(detail->GetPrepaidCardList())) {
        methods |= EGOSTRA_PAYMENT_PREPAID_CARD;
    }
    return methods;
}

result GostraProductDetailForm::PrepareProcessToBuy()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (manager == nullptr || config == nullptr) {
        return ProductFormNull();
    }
    if (config->loggedIn && !config->loginConfirmed) {
        GostraViewParam param;
        param.AddParam(VP_RELOAD_ON_BACK, true);
        return manager->StackForm(GOSTRA_FORM_LOGIN_CONFIRM, &param);
    }
    return StackIntegratedBillingForm();
}

result GostraProductDetailForm::StackIntegratedBillingForm()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    const CGostraRespSpecProductDetailBase* detail = Detail();
    if (manager == nullptr || detail == nullptr) {
        return ProductFormNull();
    }
    const int methods = GetAvailablePaymentMethod();
    GostraViewParam param;
    param.AddParam(VP_PAY_OPERATOR_BILL, (methods & EGOSTRA_PAYMENT_DIRECT_BILL) != 0);
    param.AddParam(VP_PAY_PREMIUM_SMS, (methods & EGOSTRA_PAYMENT_PREMIUM_SMS) != 0);
    param.AddParam(VP_PAY_CREDIT_CARD, (methods & EGOSTRA_PAYMENT_CREDIT_CARD) != 0);
    param.AddParam(VP_PAY_CYBER_CASH, (methods & EGOSTRA_PAYMENT_CYBER_CASH) != 0);
    param.AddParam(VP_PAY_PREPAID_CARD, (methods & EGOSTRA_PAYMENT_PREPAID_CARD) != 0);
    param.AddParam(VP_PRODUCT_ID, ProductId());
    param.AddParam(VP_PRODUCT_NAME, detail->GetProductName());
    param.AddParam(VP_SELLING_PRICE, PriceString());
    param.AddParam(VP_CURRENCY_UNIT, detail->GetCurrencyUnit());
    param.AddParam(VP_PRODUCT_GUID, detail->GetGuid());
    param.AddParam(VP_CYBER_CASH, detail->GetCyberCashProviderList());
    param.AddParam(VP_PREPAID_CARD_LIST, detail->GetPrepaidCardList());
    return manager->StackForm(GOSTRA_FORM_INTEGRATED_BILLING, &param);
}

result GostraProductDetailForm::SendReraRuzPurchaseRequest(bool showProcessing)
{
    if (GetAvailablePaymentMethod() == 0) {
        return GostraProductDetailFormBase::SendReraRuzPurchaseRequest(showProcessing);
    }
    return PrepareProcessToBuy();
}
