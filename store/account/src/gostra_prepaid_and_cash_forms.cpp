#include "account/gostra_prepaid_and_cash_forms.h"

#include <algorithm>
#include <cstdio>

#include "account/account_controls.h"
#include "account/gostra_payment_lists.h"
#include "engine/gostra_log.h"
#include "kwd/ui/controls/button.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

namespace {

String TwoDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return String(text);
}

// A label of the measured height for `text` at `y`; answers the height used, or -1.
int AddTextLabel(Kwd::Ui::Container& panel, int y, int width, const String& text, int textSize)
{
    int height = 30;
    GostraViewUtil::GetTextHeight(width, textSize, text, height);
    height = std::max(height, 30);
    return AddLabel(panel, Rectangle(12, y, width, height), text, textSize) != nullptr ? height : -1;
}

// Fields of each provider entry, in entry order.
std::vector<std::vector<String>> Providers(const String& list)
{
    std::vector<std::vector<String>> providers;
    for (const String& entry : GostraListEntries(list)) {
        providers.push_back(GostraEntryFields(entry));
    }
    return providers;
}

FieldSpec Field(int y, int width, Kwd::Ui::Controls::EditFieldStyle style, const wchar_t* titleId)
{
    FieldSpec spec{Rectangle(12, y, width, 110), style, titleId, 255};
    spec.confirmId = L"IDS_VENDRA_SK_DONE";
    return spec;
}

void RemoveThisForm()
{
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->RemoveForm(false);
    }
}

}  // namespace

GostraCyberCashPurchaseForm::GostraCyberCashPurchaseForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON2_SINA_CYBERCASH_CHN");
}

GostraCyberCashPurchaseForm::~GostraCyberCashPurchaseForm() { WipeField(passwordField_); }

result GostraCyberCashPurchaseForm::CreateFooterItem()
{
    result r = AddFooterItem(*this, kPurchase, L"IDS_VENDRA_SK3_PURCHASE");
    return IsFailed(r) ? r : AddFooterItem(*this, kCancel, L"IDS_VENDRA_SK_CANCEL");
}

result GostraCyberCashPurchaseForm::CreateScrollPanelDetail()
{
    String list;
    if (scrollPanel_ == nullptr || IsFailed(ViewParam().GetParam(VP_CYBER_CASH, list))) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    for (const auto& fields : Providers(list)) {
        names_.Add(GostraFieldAt(fields, 0));
        methodIds_.push_back(GostraFieldAt(fields, 1));
        helpUrls_.push_back(GostraFieldAt(fields, 2));
    }
    const int width = ClientRect().width - 24;
    layoutY_ = 12;
    auto picker = std::make_unique<GostraItemPicker>();
    result r = picker->Construct(Rectangle(12, layoutY_, width, 30),
                                 GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_PAYMENT_METHOD"),
                                 GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_LOADING_ING"));
    if (!IsFailed(r)) {
        r = scrollPanel_->AddControl(*picker);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    picker_ = picker.release();
    picker_->SetItemList(names_.List());
    picker_->SetEventListener(this);
    layoutY_ += 30 + 12;
    idField_ =
        AddEditField(*scrollPanel_,
                     Field(layoutY_, width, Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL, L"IDS_VENDRA_BODY_ID"), *this);
    layoutY_ += 110 + 12;
    passwordField_ = AddEditField(
        *scrollPanel_,
        Field(layoutY_, width, Kwd::Ui::Controls::EDIT_FIELD_STYLE_PASSWORD, L"IDS_VENDRA_BODY_PASSWORD"), *this);
    layoutY_ += 110 + 12;
    helpLabel_ = AddLabel(*scrollPanel_, Rectangle(12, layoutY_, width, 30), String(), 30);
    if (idField_ == nullptr || passwordField_ == nullptr || helpLabel_ == nullptr) {
        return E_FAILURE;
    }
    layoutY_ += 30 + 12;
    r = UpdateHelpUrl();
    return IsFailed(r) ? r : CreateDummyTail();
}

result GostraCyberCashPurchaseForm::UpdateHelpUrl()
{
    const int index = picker_ != nullptr ? picker_->SelectedItemIndex() : -1;
    if (helpLabel_ == nullptr || index < 0 || static_cast<std::size_t>(index) >= helpUrls_.size()) {
        GostraLog("[GostraView] Failed: %s", "no help address");
        return E_FAILURE;
    }
    String text = GostraViewUtil::LocalizedString(
        L"IDS_VENDRA_BODY_YOU_CAN_REGISTER_FOR_SINA_CYBERCASH_USING_ANY_EMAIL_ACCOUNT_MSG_CHN");
    text.Append(String(L": "));
    text.Append(helpUrls_[static_cast<std::size_t>(index)]);
    helpLabel_->SetText(text);
    int height = 30;
    GostraViewUtil::GetTextHeight(helpLabel_->GetWidth(), 30, text, height);
    helpLabel_->SetSize(helpLabel_->GetWidth(), std::max(height, 30));
    return E_SUCCESS;
}

void GostraCyberCashPurchaseForm::OnItemChanged(const Kwd::Ui::Control&, int)
{
    UpdateHelpUrl();
    Redraw();
}

void GostraCyberCashPurchaseForm::Purchase()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr || picker_ == nullptr || idField_ == nullptr || passwordField_ == nullptr) {
        return;
    }
    const int index = picker_->SelectedItemIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= methodIds_.size()) {
        return;
    }
    if (idField_->GetTextLength() == 0) {
        manager->OpenErrorMessageBox(5500, String());
        return;
    }
    if (passwordField_->GetTextLength() == 0) {
        manager->OpenErrorMessageBox(5300, String());
        return;
    }
    String password = passwordField_->GetText();
    WriteBackToLowerForm(*this,
                         {{VP_PAYMENT_ITEM_ID, methodIds_[static_cast<std::size_t>(index)]},
                          {VP_CYBER_CASH_INPUT_1, idField_->GetText()},
                          {VP_CYBER_CASH_INPUT_2, password}},
                         7010);
    GostraWipeText(password);
}

void GostraCyberCashPurchaseForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == GOSTRA_ACTION_SOFTKEY_FIRST) {
        Purchase();
    } else {
        RemoveThisForm();
    }
}

void GostraCyberCashPurchaseForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
        case kPurchase: Purchase(); return;
        case kCancel: RemoveThisForm(); return;
        case kKeypadConfirm:
            for (auto* field : {idField_, passwordField_}) {
                if (field != nullptr) {
                    field->HideKeypad();
                }
            }
            return;
        case kKeypadBack: HideKeypadAndLeave(idField_); return;
        default: return;
    }
}

GostraPrepaidCardPurchaseForm::GostraPrepaidCardPurchaseForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_PREPAID_CARD");
}

result GostraPrepaidCardPurchaseForm::CreateFooterItem()
{
    result r = AddFooterItem(*this, kPurchase, L"IDS_VENDRA_SK3_PURCHASE");
    return IsFailed(r) ? r : AddFooterItem(*this, kCancel, L"IDS_VENDRA_SK_CANCEL");
}

result GostraPrepaidCardPurchaseForm::CreateScrollPanelDetail()
{
    if (scrollPanel_ == nullptr) {
        return E_FAILURE;
    }
    for (const auto& fields : Providers(ParamText(ViewParam(), VP_PREPAID_CARD_LIST))) {
        methodIds_.push_back(GostraFieldAt(fields, 1));
    }
    bool rental = false, discounted = false;
    ViewParam().GetParam(VP_RELOAD_ON_BACK, rental);
    ViewParam().GetParam(VP_DISCOUNT_FLAG, discounted);
    double remaining = 0;
    const String price =
        !rental && discounted ? ParamText(ViewParam(), VP_REDUCED_PRICE) : ParamText(ViewParam(), VP_SELLING_PRICE);
    if (!GostraParseAmount(price, remaining)) {
        GostraLog("[GostraView] Failed: %s", "price is no number");
        return E_FAILURE;
    }
    const String currency = ParamText(ViewParam(), VP_CURRENCY_UNIT);
    const std::vector<String> cards = GostraListEntries(ParamText(ViewParam(), VP_PREPAID_CARD_TEXT));
    cardText_ = String();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const std::vector<String> fields = GostraEntryFields(cards[i]);
        double balance = 0;
        if (!GostraParseAmount(GostraFieldAt(fields, 1), balance)) {
            GostraLog("[GostraView] Failed: %s", "balance is no number");
            return E_FAILURE;
        }
        const double deduction = std::min(remaining, balance);
        remaining -= deduction;
        for (const auto& [id, value] :
             {std::pair{L"IDS_VENDRA_BODY_CARD_NUMBER", GostraFieldAt(fields, 0)},
              std::pair{
                  L"IDS_VENDRA_BODY_BALANCE_BEFORE_PURCHASE",
                  GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, GostraFieldAt(fields, 1))},
              std::pair{L"IDS_VENDRA_BODY_WILL_DEDUCT", GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(
                                                            currency, TwoDecimals(deduction))}}) {
            cardText_.Append(GostraViewUtil::LocalizedString(id));
            cardText_.Append(String(L": "));
            cardText_.Append(value);
            cardText_.Append(String(L"\n"));
        }
        if (i + 1 < cards.size()) {
            cardText_.Append(String(L"\n"));
        }
    }
    const int width = ClientRect().width - 24;
    layoutY_ = 12;
    for (const String& text :
         {GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_PURCHASE_INFORMATION"), cardText_,
          GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_PREPAID_CARD_REGISTERED_PAYMENTS_WILL_AUTOMATICALLY_BE_"
                                          L"DEDUCTED_FROM_REGISTERED_CARD")}) {
        const int height = AddTextLabel(*scrollPanel_, layoutY_, width, text, 30);
        if (height < 0) {
            return E_FAILURE;
        }
        layoutY_ += height + 12;
    }
    return CreateDummyTail();
}

void GostraPrepaidCardPurchaseForm::Purchase(bool softkey)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr || manager->LowerForm(this) == nullptr || methodIds_.empty()) {
        return;
    }
    if (softkey && GostraViewUtil::IsChineseStore()) {
        param_.RemoveParam(VP_PAYMENT_ITEM_ID);
        param_.AddParam(VP_PAYMENT_ITEM_ID, methodIds_.front());
        manager->SwitchForm(1022, &param_);
        return;
    }
    WriteBackToLowerForm(*this, {{VP_PAYMENT_ITEM_ID, methodIds_.front()}}, 7011);
}

void GostraPrepaidCardPurchaseForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == GOSTRA_ACTION_SOFTKEY_FIRST) {
        Purchase(true);
    } else {
        RemoveThisForm();
    }
}

void GostraPrepaidCardPurchaseForm::HandleButtonAction(int actionId)
{
    if (actionId == kPurchase) {
        Purchase(false);
    } else if (actionId == kCancel) {
        RemoveThisForm();
    }
}

GostraPrepaidCardRegisterForm::GostraPrepaidCardRegisterForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_PREPAID_CARD_REGISTRATION_ABB");
}

GostraPrepaidCardRegisterForm::~GostraPrepaidCardRegisterForm()
{
    helper_.reset();
    WipeField(numberField_);
    WipeField(passwordField_);
}

result GostraPrepaidCardRegisterForm::CreateFooterItem()
{
    result r = AddFooterItem(*this, kRegister, L"IDS_VENDRA_SK3_REGISTER");
    return IsFailed(r) ? r : AddFooterItem(*this, kCancel, L"IDS_VENDRA_SK_CANCEL");
}

result GostraPrepaidCardRegisterForm::CreateScrollPanelDetail()
{
    double shortfall = 0;
    if (scrollPanel_ == nullptr || !GostraParseAmount(ParamText(ViewParam(), VP_PREPAID_CARD_NUMBER), shortfall)) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    const int width = ClientRect().width - 24;
    layoutY_ = 12;
    String total = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_TOTAL_PAYMENT");
    total.Append(String(L": "));
    total.Append(GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(
        ParamText(ViewParam(), VP_CURRENCY_UNIT), TwoDecimals(shortfall)));
    for (const String& text :
         {total, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_NOTE_C_YOU_CAN_ONLY_USE_NATIONAL_PREPAID_CARDS"),
          GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_PAYMENT_INFORMATION")}) {
        const int height = AddTextLabel(*scrollPanel_, layoutY_, width, text, 30);
        if (height < 0) {
            return E_FAILURE;
        }
        layoutY_ += height + 12;
    }
    for (const auto& fields : Providers(ParamText(ViewParam(), VP_PREPAID_CARD_LIST))) {
        names_.Add(GostraFieldAt(fields, 0));
        termsUrls_.push_back(GostraFieldAt(fields, 2));
        corpSeqs_.push_back(GostraFieldAt(fields, 3));
    }
    auto picker = std::make_unique<GostraItemPicker>();
    result r = picker->Construct(Rectangle(12, layoutY_, width, 60),
                                 GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_PREPAID_CARD_TYPE_ABB"),
                                 GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_LOADING_ING"));
    if (!IsFailed(r)) {
        r = scrollPanel_->AddControl(*picker);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    picker_ = picker.release();
    picker_->SetItemList(names_.List());
    layoutY_ += 60 + 12;
    struct Entry {
        Kwd::Ui::Controls::EditField** field;
        Kwd::Ui::Controls::EditFieldStyle style;
        const wchar_t* titleId;
    };
    for (const Entry& entry :
         {Entry{&valueField_, Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL, L"IDS_VENDRA_BODY_PREPAID_CARD_FACE_VALUE"},
          Entry{&numberField_, Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL, L"IDS_VENDRA_BODY_CARD_NUMBER"},
          Entry{&passwordField_, Kwd::Ui::Controls::EDIT_FIELD_STYLE_PASSWORD, L"IDS_VENDRA_BODY_PASSWORD"}}) {
        FieldSpec spec = Field(layoutY_, width, entry.style, entry.titleId);
        spec.numeric = true;
        *entry.field = AddEditField(*scrollPanel_, spec, *this);
        if (*entry.field == nullptr) {
            return E_FAILURE;
        }
        layoutY_ += 110 + 12;
    }
    auto check = std::make_unique<Kwd::Ui::Controls::CheckButton>();
    r = check->Construct(Rectangle(12, layoutY_, width - 80, 80), Kwd::Ui::Controls::CHECK_BUTTON_STYLE_MARK,
                         Kwd::Ui::Controls::BACKGROUND_STYLE_DEFAULT, false,
                         GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_TERMS_AND_CONDITIONS"));
    if (!IsFailed(r)) {
        check->SetActionId(kAccepted, kCleared);
        check->AddActionEventListener(*this);
        r = scrollPanel_->AddControl(*check);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    check.release();
    auto terms = std::make_unique<Kwd::Ui::Controls::Button>();
    if (!IsFailed(terms->Construct(Rectangle(12 + width - 80, layoutY_, 80, 80), String(L">")))) {
        terms->SetActionId(kTerms);
        terms->AddActionEventListener(*this);
        if (!IsFailed(scrollPanel_->AddControl(*terms))) {
            terms.release();
        }
    }
    layoutY_ += 80 + 12;
    return CreateDummyTail();
}

void GostraPrepaidCardRegisterForm::HandleButtonAction(int actionId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return;
    }
    switch (actionId) {
        case kAccepted:
        case kCleared: termsAccepted_ = actionId == kAccepted; return;
        case kTerms: {
            const int index = picker_ != nullptr ? picker_->SelectedItemIndex() : -1;
            if (index >= 0 && static_cast<std::size_t>(index) < termsUrls_.size()) {
                GostraViewUtil::OpenUrlInBrowser(termsUrls_[static_cast<std::size_t>(index)]);
            }
            return;
        }
        case kCancel: manager->RemoveForm(false); return;
        case kKeypadConfirm: return;
        case kKeypadBack: HideKeypadAndLeave(valueField_); return;
        case kRegister: break;
        default: return;
    }
    if (valueField_ == nullptr || numberField_ == nullptr || passwordField_ == nullptr || picker_ == nullptr) {
        return;
    }
    int code = valueField_->GetTextLength() == 0      ? 5514
               : numberField_->GetTextLength() == 0   ? 5513
               : passwordField_->GetTextLength() == 0 ? 5511
               : !termsAccepted_                      ? 65298
                                                      : 0;
    double shortfall = 0, value = 0;
    if (!GostraParseAmount(ParamText(ViewParam(), VP_PREPAID_CARD_NUMBER), shortfall)) {
        return;
    }
    GostraParseAmount(valueField_->GetText(), value);
    if (value < shortfall) {
        code = 5521;
    }
    if (code != 0) {
        manager->OpenErrorMessageBox(code, String());
        return;
    }
    SendRegisterPrepaidCardRequest();
}

result GostraPrepaidCardRegisterForm::SendRegisterPrepaidCardRequest()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr || picker_ == nullptr || valueField_ == nullptr || numberField_ == nullptr ||
        passwordField_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    const int index = picker_->SelectedItemIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= corpSeqs_.size()) {
        GostraLog("[GostraView] Failed: %s", "no card type");
        return E_FAILURE;
    }
    helper_.reset();
    auto helper = std::make_unique<CGostraPrepaidCardHelper>();
    result r = helper->Construct(manager->EngInterface(), this);
    if (IsFailed(r)) {
        return r;
    }
    helper_ = std::move(helper);
    SetShowProcessing(true);
    String number = numberField_->GetText(), password = passwordField_->GetText();
    r = helper_->RegisterPrepaidCard(corpSeqs_[static_cast<std::size_t>(index)], number, password,
                                     valueField_->GetText());
    GostraWipeText(number);
    GostraWipeText(password);
    return r;
}

void GostraPrepaidCardRegisterForm::NotifyPrepaidCardHelperStatus(EGostraPrepaidCardHelperState state,
                                                                  CGostraRespBase* response)
{
    SetShowProcessing(false);
    GostraViewManager* manager = GostraViewManager::Existing();
    if (response != nullptr && manager != nullptr) {
        if (state == EGOSTRA_PREPAID_REGISTERED && (response->GetErrorCode() != 0 || response->GetResultCode() != 0)) {
            manager->OpenErrorMessageBox(response->GetErrorCode(), String());
        } else if (state == EGOSTRA_PREPAID_REGISTERED) {
            OpenMessage(
                0,
                GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_PREPAID_CARD_NOW_REGISTERED_TO_TARVINE_APPS_ACCOUNT"),
                7015);
        } else if (state == EGOSTRA_PREPAID_FAILED) {
            manager->OpenErrorMessageBox(response->GetErrorCode(), String());
        }
    }
    // The helper is the caller: nothing of it is touched once it is gone.
    helper_.reset();
}

void GostraPrepaidCardRegisterForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    if (popupId == GOSTRA_POPUP_ERROR && returnValue == 7015) {
        SetReturnValue(7015);
        if (GostraViewManager* manager = GostraViewManager::Existing()) {
            manager->RemoveForm(false);
        }
        return;
    }
    GostraScrollableDetailFormBase::OnPopupClosed(popupId, returnValue);
}
