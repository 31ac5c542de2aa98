#include "account/gostra_billing_popups.h"

#include <cstdlib>
#include <memory>

#include "account/gostra_payment_lists.h"
#include "engine/gostra_log.h"
#include "kwd/ui/controls/label.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

constexpr int kPanelWidth = 388;
constexpr int kTextSize = 34;

double Amount(const String& text)
{
    double value = 0;
    return GostraParseAmount(text, value) ? value : 0.0;
}

String Price(const String& currency, const String& price)
{
    return GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, price);
}

}  // namespace

result GostraDirectBillPopup::AddMessage(const String& text)
{
    int height = 0;
    GostraViewUtil::GetTextHeight(kPanelWidth - 20, kTextSize, text, height);
    auto label = std::make_unique<Kwd::Ui::Controls::Label>();
    result r = label->Construct(Rectangle(10, y_, kPanelWidth - 20, height), text);
    if (!IsFailed(r)) {
        label->SetTextConfig(kTextSize, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_CENTER);
        label->SetTextVerticalAlignment(Kwd::Ui::Controls::ALIGNMENT_MIDDLE);
        r = body_->AddControl(*label);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    label.release();
    y_ += height + kTextSize;
    return E_SUCCESS;
}

result GostraDirectBillPopup::CreateDetail()
{
    String currency, discounted, phoneBill, operatorCode;
    bool discount = false;
    result r = param_.GetParam(VP_CURRENCY_UNIT, currency);
    if (!IsFailed(r)) {
        r = param_.GetParam(VP_DISCOUNT_PHONE_BILL_FLAG, discount);
    }
    if (!IsFailed(r)) {
        r = param_.GetParam(VP_DISCOUNT_PHONE_BILL_PRICE, discounted);
    }
    if (!IsFailed(r)) {
        r = param_.GetParam(VP_PHONE_BILL_PRICE, phoneBill);
    }
    if (!IsFailed(r)) {
        r = param_.GetParam(VP_DIRECT_BILL_TEXT, operatorCode);
    }
    if (IsFailed(r)) {
        return r;
    }
    const wchar_t* firstId = operatorCode == String(L"SFR") ? L"IDS_VENDRA_POP_SFR_PHONE_BILL_MSG_SFR"
                             : operatorCode == String(L"BOG")
                                 ? L"IDS_VENDRA_POP_YOUR_PURCHASE_WILL_BE_ADDED_TO_YOUR_BOUYGUES_TELECOM_PHONE_BILL_OR_"
                                   L"DEBITED_FROM_YOUR_PREPAID_ACCOUNT_BOG"
                                 : L"IDS_VENDRA_POP_YOUR_PURCHASE_WILL_BE_ADDED_TO_YOUR_PHONE_BILL_MSG_1";
    first_ = GostraViewUtil::LocalizedString(firstId);
    y_ = 0;
    r = AddMessage(first_);
    if (IsFailed(r)) {
        return r;
    }
    String rentalPrice;
    const String price = !IsFailed(param_.GetParam(VP_RENTAL_TERM_PRICE, rentalPrice)) ? Price(currency, rentalPrice)
                         : discount                                                    ? Price(currency, discounted)
                                                                                       : Price(currency, phoneBill);
    const String form =
        GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_YOUR_PURCHASE_WILL_BE_ADDED_TO_YOUR_PHONE_BILL_MSG_2_SFR");
    int at = -1;
    r = form.IndexOf(String(L"%S"), 0, at);
    if (IsFailed(r) || at < 0) {
        return IsFailed(r) ? r : E_FAILURE;
    }
    String before, after;
    form.SubString(0, at, before);
    form.SubString(at + 2, after);
    second_ = before;
    second_.Append(price);
    second_.Append(after);
    return AddMessage(second_);
}

result GostraDirectBillPopup::CreateButton()
{
    const String yes = GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_YES_ABB");
    const String no = GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_NO_ABB");
    int yesHeight = 0, noHeight = 0;
    GostraViewUtil::GetTextHeight(150, kTextSize, yes, yesHeight);
    GostraViewUtil::GetTextHeight(150, kTextSize, no, noHeight);
    const int tallest = std::max(yesHeight, noHeight);
    buttonHeight_ = tallest >= 80 ? tallest + 18 : 80;
    result r = AddButton(Rectangle(25, y_, 150, buttonHeight_), yes, kYes, nullptr);
    if (!IsFailed(r)) {
        r = AddButton(Rectangle(195, y_, 150, buttonHeight_), no, kNo, nullptr);
    }
    y_ += buttonHeight_ + 10;
    size_.height = y_;
    return r;
}

void GostraDirectBillPopup::HandleButtonAction(int actionId)
{
    if (GostraViewManager::Existing() == nullptr) {
        return;
    }
    if (actionId == kYes) {
        CloseWith(kYesValue);
    } else if (actionId == kNo) {
        CloseWith(kNoValue);
    }
}

GostraPaymentSelectPopup::GostraPaymentSelectPopup()
{
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_PAYMENT_METHOD");
}

result GostraPaymentSelectPopup::Add(int actionId, int height, const String& label)
{
    result r = AddButton(Rectangle(10, y_, kPanelWidth - 20, height), label, actionId, nullptr);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    built_.push_back({actionId, height, label});
    y_ += height + 10;
    return E_SUCCESS;
}

result GostraPaymentSelectPopup::CreateButton()
{
    bool card = false, psms = false, cyberCash = false, prepaid = false, directBill = false, discounted = false;
    String discountedPrice, currency, phoneBillPrice, cardPrice;
    result r = E_SUCCESS;
    for (auto [key, flag] :
         {std::pair{VP_PAY_CREDIT_CARD, &card}, std::pair{VP_PAY_PREMIUM_SMS, &psms},
          std::pair{VP_PAY_CYBER_CASH, &cyberCash}, std::pair{VP_PAY_PREPAID_CARD, &prepaid},
          std::pair{VP_PAY_OPERATOR_BILL, &directBill}, std::pair{VP_DISCOUNT_PHONE_BILL_FLAG, &discounted}}) {
        if (!IsFailed(r)) {
            r = param_.GetParam(key, *flag);
        }
    }
    for (auto [key, text] :
         {std::pair{VP_DISCOUNT_PHONE_BILL_PRICE, &discountedPrice}, std::pair{VP_CURRENCY_UNIT, &currency},
          std::pair{VP_PHONE_BILL_PRICE, &phoneBillPrice}, std::pair{VP_PAYMENT_SELECT_PRICE, &cardPrice}}) {
        if (!IsFailed(r)) {
            r = param_.GetParam(key, *text);
        }
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    const bool phoneBill = directBill || psms;
    const String effective = discounted ? discountedPrice : phoneBillPrice;
    const bool differ = phoneBill && Amount(effective) != Amount(cardPrice);
    const int height = differ ? 90 : 60;
    auto withPrice = [&](const wchar_t* id, const String& price) {
        String label = GostraViewUtil::LocalizedString(id);
        if (differ) {
            label.Append(String(L"\n"));
            label.Append(Price(currency, price));
        }
        return label;
    };
    if (phoneBill) {
        r = Add(directBill ? kDirectBill : kPremiumSms, height, withPrice(L"IDS_VENDRA_HEADER_PHONE_BILL", effective));
    }
    if (!IsFailed(r) && card) {
        r = Add(kCreditCard, height, withPrice(L"IDS_VENDRA_BODY_CREDIT_CARD", cardPrice));
    }
    if (!IsFailed(r) && cyberCash) {
        r = Add(kCyberCash, 60, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON2_SINA_CYBERCASH_CHN"));
    }
    if (!IsFailed(r) && prepaid) {
        r = Add(kPrepaidCard, 60, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_PREPAID_CARD"));
    }
    if (!IsFailed(r)) {
        r = Add(kCancel, 60, GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_CANCEL"));
    }
    size_.height = y_;
    return r;
}

void GostraPaymentSelectPopup::HandleButtonAction(int actionId)
{
    if (GostraViewManager::Existing() == nullptr) {
        return;
    }
    switch (actionId) {
        case kDirectBill: CloseWith(7003); return;
        case kPremiumSms: CloseWith(GOSTRA_RETURN_PURCHASED); return;
        case kCreditCard: CloseWith(7001); return;
        case kCyberCash: CloseWith(7006); return;
        case kPrepaidCard: CloseWith(7007); return;
        case kCancel: CloseWith(GOSTRA_RETURN_NONE); return;
        default: return;
    }
}
