#include "account/gostra_integrated_billing_form.h"

#include <cmath>
#include <cstdio>

#include "account/account_controls.h"
#include "account/gostra_payment_lists.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/ui/controls/button.h"
#include "login_exchange.h"
#include "protocol/gostra_purchase_req.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

namespace {

constexpr GostraFormId kPsmsPasswordForm = 1038;
constexpr GostraFormId kCyberCashForm = 1039;
constexpr GostraFormId kPrepaidRegisterForm = 1040;
constexpr GostraFormId kPrepaidPurchaseForm = 1041;
constexpr GostraFormId kKoreanPsmsForm = 1056;
constexpr GostraFormId kPsmsTermsForm = 1057;
constexpr GostraFormId kPsmsPaymentInfoForm = 1058;
constexpr GostraPopupId kDirectBillPopup = 2002;
constexpr GostraPopupId kPsmsPopup = 2010;
constexpr GostraFormId kCardRegisterForm = 1025;
constexpr GostraFormId kCardAtSignInForm = 1026;
constexpr GostraFormId kSecurityCodeForm = 1027;
constexpr GostraFormId kTermsForm = 1035;
constexpr GostraFormId kShetabForm = 1059;
constexpr GostraPopupId kShetabPopup = 2020;

// A final answer that may say whether the payment arrived.
bool Confirmed(CGostraRespBase* response)
{
    if (response == nullptr || response->GetErrorCode() != 0 || response->GetResultCode() != 0 ||
        dynamic_cast<CGostraRespErrorBase*>(response) != nullptr) {
        return false;
    }
    if (auto* purchase = dynamic_cast<CGostraRespSpecPurchase*>(response)) {
        return purchase->GetSuccessYn();
    }
    return dynamic_cast<CGostraRespSpecMicroPurchase*>(response) != nullptr;
}

}  // namespace

GostraIntegratedBillingForm::GostraIntegratedBillingForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_PAYMENT_METHOD");
}

GostraIntegratedBillingForm::~GostraIntegratedBillingForm()
{
    DropHelpers();
    WipeParams(param_, {VP_CYBER_CASH_INPUT_2, VP_KOREAN_PSMS_SECOND, VP_KOREAN_PSMS_EXTRA_1});
}

void GostraIntegratedBillingForm::DropHelpers()
{
    psms_.reset();
    prepaid_.reset();
    directBill_.reset();
    korean_.reset();
}

String GostraIntegratedBillingForm::Text(GostraViewParamKey key) const { return ParamText(ViewParam(), key); }

bool GostraIntegratedBillingForm::Flag(GostraViewParamKey key) const
{
    bool value = false;
    ViewParam().GetParam(key, value);
    return value;
}

String GostraIntegratedBillingForm::PhoneBillPrice() const
{
    if (Flag(VP_DISCOUNT_PHONE_BILL_FLAG)) {
        return Text(VP_DISCOUNT_PHONE_BILL_PRICE);
    }
    const String phoneBill = Text(VP_PHONE_BILL_PRICE);
    return phoneBill.IsEmpty() ? Text(VP_SELLING_PRICE) : phoneBill;
}

bool GostraIntegratedBillingForm::RentalPurchase() const { return !Text(VP_RENTAL_TERM_PRICE).IsEmpty(); }

String GostraIntegratedBillingForm::AmountToPay() const
{
    if (RentalPurchase()) {
        return Text(VP_RENTAL_TERM_PRICE);
    }
    if (Flag(VP_DISCOUNT_FLAG) && !Text(VP_REDUCED_PRICE).IsEmpty()) {
        return Text(VP_REDUCED_PRICE);
    }
    return Text(VP_SELLING_PRICE);
}

result GostraIntegratedBillingForm::CreateFooterItem()
{
    return AddFooterItem(*this, kCancel, L"IDS_VENDRA_SK_CANCEL");
}

result GostraIntegratedBillingForm::AddMethodButton(int actionId, const wchar_t* textId)
{
    auto button = std::make_unique<Kwd::Ui::Controls::Button>();
    result r = button->Construct(Rectangle(12, layoutY_, ClientRect().width - 24, 80),
                                 GostraViewUtil::LocalizedString(textId));
    if (!IsFailed(r)) {
        button->SetActionId(actionId);
        button->AddActionEventListener(*this);
        r = scrollPanel_->AddControl(*button);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    button.release();
    layoutY_ += 80 + 12;
    return E_SUCCESS;
}

result GostraIntegratedBillingForm::CreateScrollPanelDetail()
{
    if (scrollPanel_ == nullptr) {
        return E_FAILURE;
    }
    layoutY_ = 12;
    const String product = Text(VP_PRODUCT_NAME);
    if (AddLabel(*scrollPanel_, Rectangle(12, layoutY_, ClientRect().width - 24, 60), product, 34) == nullptr) {
        return E_FAILURE;
    }
    layoutY_ += 60 + 12;
    struct Method {
        bool offered;
        int action;
        const wchar_t* textId;
    };
    const Method methods[] = {
        {Flag(VP_PAY_OPERATOR_BILL) || Flag(VP_PAY_PREMIUM_SMS), kPhoneBill, L"IDS_VENDRA_HEADER_PHONE_BILL"},
        {Flag(VP_PAY_CREDIT_CARD), kCreditCard, L"IDS_VENDRA_BODY_CREDIT_CARD"},
        {Flag(VP_PAY_CYBER_CASH), kCyberCash, L"IDS_VENDRA_BUTTON2_SINA_CYBERCASH_CHN"},
        {Flag(VP_PAY_PREPAID_CARD), kPrepaidCard, L"IDS_VENDRA_BUTTON_PREPAID_CARD"},
    };
    for (const Method& method : methods) {
        if (method.offered) {
            result r = AddMethodButton(method.action, method.textId);
            if (IsFailed(r)) {
                return r;
            }
        }
    }
    return CreateDummyTail();
}

void GostraIntegratedBillingForm::HandleButtonAction(int actionId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return;
    }
    // One purchase at a time: a method chosen while a helper works changes nothing.
    if (HasHelper() && actionId != kCancel) {
        return;
    }
    switch (actionId) {
        case kPhoneBill: ChoosePhoneBill(); return;
        case kCreditCard:
            cardChosen_ = true;
            ProceedToBuy();
            return;
        case kCyberCash: {
            GostraViewParam params;
            params.AddParam(VP_CYBER_CASH, Text(VP_CYBER_CASH));
            manager->StackForm(kCyberCashForm, &params);
            return;
        }
        case kPrepaidCard: SendCheckPrepaidCard(); return;
        case kCancel:
            DropHelpers();
            manager->RemoveForm(false);
            return;
        default: GostraScrollableDetailFormBase::HandleButtonAction(actionId);
    }
}

void GostraIntegratedBillingForm::ChoosePhoneBill()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    cardChosen_ = false;
    if (Flag(VP_PAY_OPERATOR_BILL)) {
        ProceedToBuy();
        return;
    }
    if (GostraViewUtil::IsKoreanStore()) {
        GostraViewParam params;
        params.AddParam(VP_PRODUCT_ID, Text(VP_PRODUCT_ID));
        params.AddParam(VP_PRODUCT_GUID, Text(VP_PRODUCT_GUID));
        if (!Text(VP_RENTAL_TERM_LIST).IsEmpty()) {
            params.AddParam(VP_RENTAL_TERM_LIST, Text(VP_RENTAL_TERM_LIST));
        }
        manager->StackForm(kKoreanPsmsForm, &params);
        return;
    }
    SendPsmsPurchaseRequest();
}

result GostraIntegratedBillingForm::SendPsmsPurchaseRequest()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    auto helper = std::make_unique<CGostraPsmsHelper>();
    result r = manager != nullptr ? helper->Construct(manager->EngInterface(), this) : E_FAILURE;
    if (IsFailed(r)) {
        return r;
    }
    psms_ = std::move(helper);
    SetShowProcessing(true);
    return psms_->PsmsPurchase(Text(VP_PRODUCT_ID), Text(VP_PRODUCT_GUID), PhoneBillPrice(), String());
}

result GostraIntegratedBillingForm::ProceedToBuy()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (cardChosen_) {
        return ProceedToCardPurchase();
    }
    if (!Flag(VP_PAY_OPERATOR_BILL) || manager == nullptr) {
        return E_FAILURE;
    }
    auto helper = std::make_unique<CGostraDirectBillHelper>();
    result r = helper->Construct(manager->EngInterface(), this);
    if (IsFailed(r)) {
        return r;
    }
    directBill_ = std::move(helper);
    SetShowProcessing(true);
    return directBill_->DirectBillPurchase(Text(VP_PRODUCT_ID), Text(VP_PRODUCT_GUID), PhoneBillPrice(), String(),
                                           String());
}

result GostraIntegratedBillingForm::ProceedToCardPurchase()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (manager == nullptr || config == nullptr) {
        return E_FAILURE;
    }
    if (config->creditCardInfoNeeded) {
        if (GostraViewUtil::IsKoreanStore()) {
            return manager->OpenErrorMessageBox(
                0, GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_REGISTER_CREDIT_CARD"));
        }
        GostraViewParam params;
        if (GostraViewUtil::IsIranStore()) {
            params.AddParam(VP_POPUP_TITLE, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"));
            params.AddParam(VP_POPUP_MESSAGE, GostraViewUtil::LocalizedString(
                                                  L"IDS_VENDRA_POP_WOULD_YOU_LIKE_TO_REGISTER_SHETAB_CARD_Q_MEA"));
            return manager->OpenPopup(kShetabPopup, &params);
        }
        String password = GostraLoginExchange::Identity(GostraLoginExchange::kPasswordProperty);
        GostraViewUtil::EscapeForXmlNode(password);
        params.AddParam(VP_EMAIL_ID, GostraLoginExchange::Identity(GostraLoginExchange::kLoginIdProperty));
        params.AddParam(VP_PASSWORD, password);
        GostraWipeText(password);
        result r = manager->StackForm(kCardAtSignInForm, &params);
        params.WipeParam(VP_PASSWORD);
        return r;
    }
    // The stores that ask a security code or PIN2 before each card purchase.
    if (GostraViewUtil::IsUkraineStore() || GostraViewUtil::IsIranStore()) {
        return StackPaymentInformationForm();
    }
    return SendCardPurchase(String());
}

result GostraIntegratedBillingForm::SendCardPurchase(const String& securityCode)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return E_FAILURE;
    }
    CGostraReqSpecReraRuzPurchase request;
    request.SetProductId(Text(VP_PRODUCT_ID));
    request.SetCouponIssuedSeq(Text(VP_COUPON_ID));
    request.SetImei(config->GetImei());
    request.SetGuid(Text(VP_PRODUCT_GUID));
    request.SetPaymentAmt(AmountToPay());
    request.SetCvc(securityCode);
    SetShowProcessing(true);
    result r = SendRequest(EGOSTRA_INTERFACE_SPEC, request);
    if (IsFailed(r)) {
        SetShowProcessing(false);
    }
    String wiped;
    request.SetCvc(wiped);
    return r;
}

result GostraIntegratedBillingForm::StackPaymentInformationForm()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    return manager != nullptr ? manager->StackForm(1027, nullptr) : E_FAILURE;
}

result GostraIntegratedBillingForm::SendCheckPrepaidCard()
{
    CGostraReqSpecCheckPrepaidCard request;
    SetShowProcessing(true);
    result r = SendRequest(EGOSTRA_INTERFACE_SPEC, request);
    if (IsFailed(r)) {
        SetShowProcessing(false);
    }
    return r;
}

result GostraIntegratedBillingForm::SendPrepaidCardPurchaseRequest()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    auto helper = std::make_unique<CGostraPrepaidCardHelper>();
    result r = manager != nullptr ? helper->Construct(manager->EngInterface(), this) : E_FAILURE;
    if (IsFailed(r)) {
        return r;
    }
    prepaid_ = std::move(helper);
    SetShowProcessing(true);
    return prepaid_->PrepaidCardPurchase(Text(VP_PRODUCT_ID), Text(VP_PRODUCT_GUID), AmountToPay(),
                                         Text(VP_PAYMENT_ITEM_ID), Text(VP_COUPON_ID), String());
}

void GostraIntegratedBillingForm::SendCyberCashPurchase()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    CGostraReqSpecCyberCashPurchase request;
    request.SetParam("productID", Text(VP_PRODUCT_ID));
    request.SetParam("imei", config != nullptr ? config->GetImei() : String());
    request.SetParam("GUID", Text(VP_PRODUCT_GUID));
    request.SetParam("paymentAmountPrice", AmountToPay());
    request.SetParam("paymentMethodID", Text(VP_PAYMENT_ITEM_ID));
    request.SetParam("cashID", Text(VP_CYBER_CASH_INPUT_1));
    request.SetParam("cashPW", Text(VP_CYBER_CASH_INPUT_2));
    WipeParams(param_, {VP_CYBER_CASH_INPUT_2});
    SetShowProcessing(true);
    if (IsFailed(SendRequest(EGOSTRA_INTERFACE_SPEC, request))) {
        SetShowProcessing(false);
    }
    String password = request.GetParam("cashPW");
    GostraWipeText(password);
    request.SetParam("cashPW", password);
}

void GostraIntegratedBillingForm::StartKoreanPurchase()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    auto helper = std::make_unique<GostraKoreanPsmsHelper>();
    if (manager == nullptr || IsFailed(helper->Construct(manager->EngInterface(), this))) {
        return;
    }
    korean_ = std::move(helper);
    SetShowProcessing(true);
    korean_->PsmsPurchase(Text(VP_PRODUCT_ID), Text(VP_PRODUCT_GUID), Text(VP_KOREAN_PSMS_SECOND),
                          Text(VP_KOREAN_PSMS_FIRST), Flag(VP_KOREAN_PSMS_MODE), Text(VP_KOREAN_PSMS_EXTRA_1),
                          Text(VP_KOREAN_PSMS_EXTRA_2), String());
    WipeParams(param_, {VP_KOREAN_PSMS_SECOND, VP_KOREAN_PSMS_EXTRA_1});
}

result GostraIntegratedBillingForm::FillForm(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        return E_FAILURE;
    }
    switch (response->GetFunctionId()) {
        case EGOSTRA_FUNC_CHECK_PREPAID_CARD: ShowPrepaidCards(*response); return E_SUCCESS;
        case EGOSTRA_FUNC_RERARUZ_PURCHASE:
        case EGOSTRA_FUNC_CYBER_CASH_PURCHASE: {
            auto purchase = GostraCopyResponse<CGostraRespSpecPurchase>(*response);
            Finish(purchase.get(), Confirmed(purchase.get()));
            return E_SUCCESS;
        }
        default: return GostraScrollableDetailFormBase::FillForm(response);
    }
}

void GostraIntegratedBillingForm::ShowPrepaidCards(const CGostraRespSpecBase& check)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    const String balanceInfo(check.Value("balanceInfo").c_str());
    const std::vector<String> cards = GostraListEntries(balanceInfo);
    double amount = 0, balance = 0;
    GostraParseAmount(AmountToPay(), amount);
    const bool oneShort = cards.size() == 1 &&
                          GostraParseAmount(GostraFieldAt(GostraEntryFields(cards[0]), 1), balance) && balance < amount;
    if (cards.empty() || oneShort) {
        const double shortfall = std::floor(amount - (cards.empty() ? 0.0 : balance));
        prepaidShortfall_ = String(std::to_string(static_cast<long long>(shortfall)).c_str());
        OpenMessage(
            0, GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_NOT_ENOUGH_BALANCE_ON_CARD_REGISTER_NEW_PREPAID_CARD"),
            kNotEnoughBalance);
        return;
    }
    GostraViewParam params;
    for (GostraViewParamKey key : {VP_PRODUCT_ID, VP_PRODUCT_NAME, VP_PRODUCT_IMAGE_URL, VP_SELLER_NAME,
                                   VP_CURRENCY_UNIT, VP_REDUCED_PRICE, VP_PREPAID_CARD_LIST}) {
        params.AddParam(key, Text(key));
    }
    // For 1041 the rental flag shares its key with the sign-in form's reload flag.
    params.AddParam(VP_SELLING_PRICE, RentalPurchase() ? Text(VP_RENTAL_TERM_PRICE) : Text(VP_SELLING_PRICE));
    params.AddParam(VP_DISCOUNT_FLAG, Flag(VP_DISCOUNT_FLAG));
    params.AddParam(VP_RELOAD_ON_BACK, RentalPurchase());
    params.AddParam(VP_PREPAID_CARD_TEXT, balanceInfo);
    manager->StackForm(kPrepaidPurchaseForm, &params);
}

void GostraIntegratedBillingForm::Finish(CGostraRespBase* response, bool confirmed)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    SetShowProcessing(false);
    String orderId, productId, uri;
    if (confirmed) {
        if (auto* purchase = dynamic_cast<CGostraRespSpecPurchase*>(response)) {
            orderId = purchase->GetOrderId();
            productId = purchase->GetProductId();
            uri = purchase->GetDownloadUri();
        } else if (auto* micro = dynamic_cast<CGostraRespSpecMicroPurchase*>(response)) {
            orderId = micro->GetOrderId();
            productId = micro->GetProductId();
            uri = micro->GetDownloadUri();
        }
        if (productId.IsEmpty()) {
            productId = Text(VP_PRODUCT_ID);
        }
    }
    const int code =
        response != nullptr ? response->GetErrorCode() : static_cast<int>(EGOSTRA_LOCAL_ERR_UNKNOWN_STATUS);
    // The helper that reported may be the caller: nothing of it is touched after this.
    DropHelpers();
    if (manager == nullptr) {
        return;
    }
    if (!confirmed || uri.IsEmpty()) {
        // An answer without a code that still does not say paid: the payment is not known
        // to have arrived, so nothing downloads.
        manager->OpenErrorMessageBox(code != 0 ? code : static_cast<int>(EGOSTRA_LOCAL_ERR_OPT_BILL_PENDING), String());
        return;
    }
    GostraFormBase* lower = manager->LowerForm(this);
    if (lower == nullptr) {
        return;
    }
    GostraViewParam& below = lower->EditableViewParam();
    for (GostraViewParamKey key : {VP_ORDER_ID, VP_PRODUCT_ID, VP_DOWNLOAD_URI}) {
        below.RemoveParam(key);
    }
    below.AddParam(VP_ORDER_ID, orderId);
    below.AddParam(VP_PRODUCT_ID, productId);
    below.AddParam(VP_DOWNLOAD_URI, uri);
    SetReturnValue(GOSTRA_RETURN_PURCHASED);
    manager->RemoveForm(false);
}

void GostraIntegratedBillingForm::NotifyPsmsHelperStatus(EGostraPsmsHelperState state, CGostraRespBase* response)
{
    Finish(response, state == EGOSTRA_PSMS_FINISHED && Confirmed(response));
}

void GostraIntegratedBillingForm::NotifyPsmsHelperWaitUserAgree(String& text)
{
    SetShowProcessing(false);
    GostraViewParam params;
    params.AddParam(VP_PRODUCT_NAME, Text(VP_PRODUCT_NAME));
    params.AddParam(VP_SELLING_PRICE, GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(
                                          Text(VP_CURRENCY_UNIT), PhoneBillPrice()));
    params.AddParam(VP_PSMS_TERMS_TEXT, text);
    if (IsFailed(GostraViewManager::Existing()->StackForm(kPsmsTermsForm, &params))) {
        psms_.reset();
    }
}

void GostraIntegratedBillingForm::NotifyPsmsHelperWaitUserConfirm(String& text)
{
    SetShowProcessing(false);
    GostraViewManager* manager = GostraViewManager::Existing();
    GostraViewParam params;
    if (GostraViewUtil::IsHongKongStore() || GostraViewUtil::IsTaiwanStore()) {
        params.AddParam(VP_PRODUCT_NAME, Text(VP_PRODUCT_NAME));
        params.AddParam(VP_SELLING_PRICE, GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(
                                              Text(VP_CURRENCY_UNIT), PhoneBillPrice()));
        params.AddParam(VP_PSMS_PAYMENT_INFO_TEXT, text);
        if (IsFailed(manager->StackForm(kPsmsPaymentInfoForm, &params))) {
            psms_.reset();
        }
        return;
    }
    params.AddParam(VP_POPUP_TITLE, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"));
    params.AddParam(VP_POPUP_MESSAGE, text);
    if (IsFailed(manager->OpenPopup(kPsmsPopup, &params))) {
        psms_.reset();
    }
}

void GostraIntegratedBillingForm::NotifyPsmsHelperWaitRandomKey(String& key)
{
    SetShowProcessing(false);
    randomKey_ = key;
    GostraViewParam params;
    params.AddParam(VP_PSMS_RANDOM_KEY_TEXT, key);
    params.AddParam(VP_PRODUCT_NAME, Text(VP_PRODUCT_NAME));
    params.AddParam(VP_SELLING_PRICE, GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(
                                          Text(VP_CURRENCY_UNIT), PhoneBillPrice()));
    if (IsFailed(GostraViewManager::Existing()->StackForm(kPsmsPasswordForm, &params))) {
        psms_.reset();
    }
}

void GostraIntegratedBillingForm::NotifyPrepaidCardHelperStatus(EGostraPrepaidCardHelperState state,
                                                                CGostraRespBase* response)
{
    Finish(response, state == EGOSTRA_PREPAID_PURCHASED && Confirmed(response));
}

void GostraIntegratedBillingForm::NotifyDirectBillHelperStatus(EGostraDirectBillHelperState state,
                                                               CGostraRespBase* response)
{
    if (state != EGOSTRA_DIRECT_BILL_URL_RECEIVED) {
        Finish(response, state == EGOSTRA_DIRECT_BILL_FINISHED && Confirmed(response));
        return;
    }
    SetShowProcessing(false);
    GostraViewParam params;
    params.AddParam(VP_CURRENCY_UNIT, Text(VP_CURRENCY_UNIT));
    params.AddParam(VP_PHONE_BILL_PRICE,
                    Text(VP_PHONE_BILL_PRICE).IsEmpty() ? Text(VP_SELLING_PRICE) : Text(VP_PHONE_BILL_PRICE));
    params.AddParam(VP_DISCOUNT_PHONE_BILL_FLAG, Flag(VP_DISCOUNT_PHONE_BILL_FLAG));
    params.AddParam(VP_DISCOUNT_PHONE_BILL_PRICE, Text(VP_DISCOUNT_PHONE_BILL_PRICE));
    params.AddParam(VP_DIRECT_BILL_TEXT, Text(VP_DIRECT_BILL_TEXT));
    if (RentalPurchase()) {
        params.AddParam(VP_RENTAL_TERM_PRICE, Text(VP_RENTAL_TERM_PRICE));
    }
    if (IsFailed(GostraViewManager::Existing()->OpenPopup(kDirectBillPopup, &params))) {
        directBill_.reset();
    }
}

void GostraIntegratedBillingForm::NotifyKoreanPsmsHelperStatus(EGostraKoreanPsmsHelperState state,
                                                               CGostraRespBase* response)
{
    Finish(response, state == EGOSTRA_KOREAN_PSMS_FINISHED && Confirmed(response));
}

void GostraIntegratedBillingForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    if (popupId == kPsmsPopup) {
        if (returnValue == kPsmsPopupYes && psms_ != nullptr) {
            SetShowProcessing(true);
            psms_->ResumeAfterUserConfirm();
        } else {
            psms_.reset();
        }
        return;
    }
    if (popupId == kDirectBillPopup) {
        if (returnValue != kDirectBillYes) {
            directBill_.reset();
        } else if (directBill_ == nullptr) {
            GostraLog("[GostraView] No direct bill helper");
        } else {
            SetShowProcessing(true);
            if (IsFailed(directBill_->Resume())) {
                directBill_.reset();
            }
        }
        return;
    }
    if (popupId == kShetabPopup) {
        if (returnValue == GOSTRA_RETURN_YES) {
            GostraViewManager::Existing()->StackForm(kShetabForm, nullptr);
        }
        return;
    }
    if (popupId == GOSTRA_POPUP_ERROR && returnValue == kNotEnoughBalance) {
        GostraViewParam params;
        params.AddParam(VP_PREPAID_CARD_LIST, Text(VP_PREPAID_CARD_LIST));
        params.AddParam(VP_PREPAID_CARD_NUMBER, prepaidShortfall_);
        params.AddParam(VP_CURRENCY_UNIT, Text(VP_CURRENCY_UNIT));
        GostraViewManager::Existing()->StackForm(kPrepaidRegisterForm, &params);
        return;
    }
    GostraScrollableDetailFormBase::OnPopupClosed(popupId, returnValue);
}

void GostraIntegratedBillingForm::OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue)
{
    switch (formId) {
        case kPsmsTermsForm:
            if (returnValue == kTermsAgreed && psms_ != nullptr) {
                SetShowProcessing(true);
                psms_->ResumeAfterTnc();
            } else {
                psms_.reset();
            }
            return;
        case kPsmsPaymentInfoForm:
            if (returnValue == kPaymentConfirmed && psms_ != nullptr) {
                SetShowProcessing(true);
                psms_->ResumeAfterUserConfirm();
            } else {
                psms_.reset();
            }
            return;
        case kPsmsPasswordForm:
            if (returnValue == kKeyTyped && psms_ != nullptr) {
                SetShowProcessing(true);
                psms_->ResumeAfterRandomKey(randomKey_);
            } else {
                psms_.reset();
            }
            return;
        case kPrepaidRegisterForm:
            if (returnValue == kPrepaidCardReady) {
                SendCheckPrepaidCard();
            }
            return;
        case kPrepaidPurchaseForm:
            if (returnValue == kPrepaidCardChosen) {
                SendPrepaidCardPurchaseRequest();
            }
            return;
        case kCyberCashForm:
            if (returnValue == kCyberCashGiven) {
                SendCyberCashPurchase();
            }
            return;
        case kKoreanPsmsForm:
            if (returnValue == kKoreanGiven) {
                StartKoreanPurchase();
            }
            return;
        case kCardRegisterForm:
        case kCardAtSignInForm:
        case kTermsForm:
            if (returnValue == kCardReady) {
                ProceedToBuy();
            }
            return;
        case kShetabForm:
            if (returnValue == kShetabRegistered) {
                ProceedToBuy();
            }
            return;
        case kSecurityCodeForm:
            if (returnValue == kSecurityCodeGiven) {
                String code = Text(VP_CARD_SECURITY_CODE);
                WipeParams(param_, {VP_CARD_SECURITY_CODE});
                SendCardPurchase(code);
                GostraWipeText(code);
            }
            return;
        default: GostraScrollableDetailFormBase::OnUpperFormClosed(formId, returnValue);
    }
}
