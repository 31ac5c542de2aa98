#include "account/gostra_coupon_register_form.h"

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

GostraCouponRegisterForm::GostraCouponRegisterForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_REGISTER_VOUCHER");
}

result GostraCouponRegisterForm::Load() { return code_ != nullptr ? code_->ShowKeypad() : E_FAILURE; }

result GostraCouponRegisterForm::CreateFooterItem()
{
    return AddFooterItem(*this, kRegister, L"IDS_VENDRA_SK3_REGISTER");
}

result GostraCouponRegisterForm::CreateScrollPanelDetail()
{
    if (scrollPanel_ == nullptr) {
        return E_FAILURE;
    }
    FieldSpec spec{Rectangle(12, 12, ClientRect().width - 24, 110),
                   Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL,
                   L"IDS_VENDRA_BODY_VOUCHER_CODE",
                   255,
                   L"IDS_VENDRA_SK3_REGISTER",
                   kRegister};
    code_ = AddEditField(*scrollPanel_, spec, *this);
    if (code_ == nullptr) {
        return E_FAILURE;
    }
    layoutY_ = 12 + code_->GetHeight() + 12;
    return E_SUCCESS;
}

void GostraCouponRegisterForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
        case kRegister:
            if (code_ == nullptr) {
                GostraLog("[GostraView] Failed: null");
                return;
            }
            code_->HideKeypad();
            if (code_->GetTextLength() == 0) {
                ShowInformationBox(L"IDS_VENDRA_POP_INVALID_VOUCHER_CODE");
                return;
            }
            SendRegisterCouponRequest();
            return;
        case kKeypadBack: HideKeypadAndLeave(code_); return;
        default: GostraScrollableDetailFormBase::HandleButtonAction(actionId);
    }
}

result GostraCouponRegisterForm::SendRegisterCouponRequest()
{
    if (code_ == nullptr || code_->GetTextLength() == 0) {
        GostraLog("[GostraView] No voucher code");
        return E_FAILURE;
    }
    String code = code_->GetText();
    // The request encoder escapes every value once: escaping here as well would register
    // "AB&amp;C" for a typed "ab&c".
    code.ToUpperCase();
    CGostraReqSpecCustomerCouponRegister request;
    request.SetCouponCode(code);
    SetShowProcessing(true);
    return SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

result GostraCouponRegisterForm::FillForm(CGostraRespSpecBase* response)
{
    if (response != nullptr && response->GetFunctionId() == EGOSTRA_FUNC_CUSTOMER_COUPON_REGISTER) {
        GostraViewManager* manager = GostraViewManager::Existing();
        return manager != nullptr ? manager->RemoveForm(true) : E_FAILURE;
    }
    return GostraScrollableDetailFormBase::FillForm(response);
}
