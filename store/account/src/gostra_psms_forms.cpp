#include "account/gostra_psms_forms.h"

#include <memory>

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "kwd/ui/controls/text_box.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

namespace {

// Name, price and the server's text in a box of `boxHeight`, from the top of `form`;
// answers the position below the box, or -1 when a control could not be built.
int AddTextScreen(GostraFormBase& form, const GostraViewParam& params, GostraViewParamKey textKey, int reserved)
{
    const Rectangle client = form.ClientRect();
    const int width = client.width - 24;
    int y = 12;
    for (GostraViewParamKey key : {VP_PRODUCT_NAME, VP_SELLING_PRICE}) {
        if (AddLabel(form, Rectangle(12, y, width, 40), ParamText(params, key), 30) == nullptr) {
            return -1;
        }
        y += 40 + 12;
    }
    auto box = std::make_unique<Kwd::Ui::Controls::TextBox>();
    const int boxHeight = std::max(80, client.height - 80 - reserved);
    result r = box->Construct(Rectangle(12, y, width, boxHeight), Kwd::Ui::Controls::TEXT_BOX_BORDER_ROUNDED);
    if (!IsFailed(r)) {
        box->SetTextSize(30);
        box->SetTextColor(Kwd::Graphics::Color(255, 255, 255));
        box->SetText(ParamText(params, textKey));
        r = form.AddControl(*box);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return -1;
    }
    box.release();
    return y + boxHeight + 12;
}

void LeaveWith(GostraFormBase& form, GostraReturnValueId value)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return;
    }
    form.SetReturnValue(value);
    manager->RemoveForm(false);
}

}  // namespace

GostraPsmsTermsForm::GostraPsmsTermsForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK1_TERMS_AND_CONDITIONS");
}

result GostraPsmsTermsForm::CreateFooterItem()
{
    result r = AddFooterItem(*this, kNext, L"IDS_VENDRA_SK_NEXT");
    if (!IsFailed(r) && GetFooter() != nullptr) {
        GetFooter()->SetItemEnabled(0, false);
    }
    return r;
}

result GostraPsmsTermsForm::CreateDetail()
{
    const int y = AddTextScreen(*this, ViewParam(), VP_PSMS_TERMS_TEXT, 128);
    if (y < 0) {
        return E_FAILURE;
    }
    auto check = std::make_unique<Kwd::Ui::Controls::CheckButton>();
    result r = check->Construct(Rectangle(12, y, ClientRect().width - 24, 80),
                                Kwd::Ui::Controls::CHECK_BUTTON_STYLE_MARK, Kwd::Ui::Controls::BACKGROUND_STYLE_DEFAULT,
                                false, GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK3_AGREE"));
    if (!IsFailed(r)) {
        check->SetActionId(kAgreed, kCleared);
        check->AddActionEventListener(*this);
        r = AddControl(*check);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    agree_ = check.release();
    return E_SUCCESS;
}

bool GostraPsmsTermsForm::NextEnabled() const { return GetFooter() != nullptr && GetFooter()->IsItemEnabled(0); }

void GostraPsmsTermsForm::HandleButtonAction(int actionId)
{
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    if (GostraViewManager::Existing() == nullptr || footer == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return;
    }
    switch (actionId) {
        case kAgreed:
        case kCleared:
            footer->SetItemEnabled(0, actionId == kAgreed);
            footer->RequestRedraw(true);
            return;
        case kNext:
            if (footer->IsItemEnabled(0)) {
                LeaveWith(*this, 7072);
            }
            return;
        default: return;
    }
}

void GostraPsmsTermsForm::OnFormBackRequested(Kwd::Ui::Controls::Form&) { LeaveWith(*this, GOSTRA_RETURN_NONE); }

GostraPsmsPaymentInformationForm::GostraPsmsPaymentInformationForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_PAYMENT_INFORMATION");
}

result GostraPsmsPaymentInformationForm::CreateFooterItem()
{
    result r = AddFooterItem(*this, kPurchase, L"IDS_VENDRA_SK3_PURCHASE");
    return IsFailed(r) ? r : AddFooterItem(*this, kCancel, L"IDS_VENDRA_SK_CANCEL");
}

result GostraPsmsPaymentInformationForm::CreateDetail()
{
    return AddTextScreen(*this, ViewParam(), VP_PSMS_PAYMENT_INFO_TEXT, 36) < 0 ? E_FAILURE : E_SUCCESS;
}

void GostraPsmsPaymentInformationForm::HandleButtonAction(int actionId)
{
    if (actionId == kPurchase) {
        LeaveWith(*this, 7071);
    } else if (actionId == kCancel) {
        LeaveWith(*this, GOSTRA_RETURN_NONE);
    }
}

void GostraPsmsPaymentInformationForm::OnFormBackRequested(Kwd::Ui::Controls::Form&)
{
    LeaveWith(*this, GOSTRA_RETURN_NONE);
}

GostraPsmsPasswordForm::GostraPsmsPasswordForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_CONFIRM_PASSWORD");
}

result GostraPsmsPasswordForm::Load() { return field_ != nullptr ? field_->ShowKeypad() : E_SUCCESS; }

result GostraPsmsPasswordForm::CreateFooterItem() { return AddFooterItem(*this, kConfirm, L"IDS_VENDRA_SK3_CONFIRM"); }

result GostraPsmsPasswordForm::CreateScrollPanelDetail()
{
    String key;
    if (scrollPanel_ == nullptr || IsFailed(ViewParam().GetParam(VP_PSMS_RANDOM_KEY_TEXT, key))) {
        GostraLog("[GostraView] Failed: %s", "no random key");
        return E_SUCCESS;
    }
    const int w = ClientRect().width;
    layoutY_ = 12;
    FieldSpec spec{Rectangle(10, layoutY_, w - 20, 110), Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL,
                   L"IDS_VENDRA_BODY_PASSWORD", 255};
    spec.numeric = true;
    field_ = AddEditField(*scrollPanel_, spec, *this);
    if (field_ == nullptr) {
        return E_FAILURE;
    }
    field_->SetGuideText(key);
    layoutY_ += 110 + 10;
    keyLabel_ = AddLabel(*scrollPanel_, Rectangle(10, layoutY_, w - 20, 68), key, 68);
    if (keyLabel_ == nullptr) {
        return E_FAILURE;
    }
    layoutY_ += 68 + 10;
    String text = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_ENTER_NUMBERS_ABOVE_TO_BUY");
    if (GostraViewUtil::IsTurkishStore()) {
        String price;
        ViewParam().GetParam(VP_SELLING_PRICE, price);
        String product;
        ViewParam().GetParam(VP_PRODUCT_NAME, product);
        text.Append(String(L"\n"));
        text.Append(GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_PS_APPLICATION_IS__PDTL"));
        text.Append(String(L" "));
        text.Append(product);
        text.Append(String(L" "));
        text.Append(price);
        text.Append(String(L"\n\n"));
        text.Append(
            GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_NOT_ENOUGTH_BALANCE_AND_NOTIFICATION_MSG_BASARI"));
    }
    int height = 60;
    GostraViewUtil::GetTextHeight(w - 24, 30, text, height);
    if (AddLabel(*scrollPanel_, Rectangle(12, layoutY_, w - 24, height), text, 34) == nullptr) {
        return E_FAILURE;
    }
    layoutY_ += height + 10;
    return CreateDummyTail();
}

void GostraPsmsPasswordForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == GOSTRA_ACTION_SOFTKEY_FIRST) {
        ConfirmPsmsPassword();
    } else if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->RemoveForm(false);
    }
}

void GostraPsmsPasswordForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
        case kKeypadConfirm:
            if (field_ != nullptr) {
                field_->HideKeypad();
            }
            ConfirmPsmsPassword();
            return;
        case kConfirm: ConfirmPsmsPassword(); return;
        case kKeypadBack: HideKeypadAndLeave(field_); return;
        default: GostraScrollableDetailFormBase::HandleButtonAction(actionId);
    }
}

void GostraPsmsPasswordForm::ConfirmPsmsPassword()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (field_ == nullptr || keyLabel_ == nullptr || manager == nullptr) {
        return;
    }
    if (field_->GetText() != keyLabel_->GetText()) {
        manager->OpenErrorMessageBox(3007, String());
        return;
    }
    SetReturnValue(kKeyTyped);
    manager->RemoveForm(false);
}

void GostraPSMSPopup::HandleButtonAction(int actionId) { Answer(actionId, kYes, 0); }
