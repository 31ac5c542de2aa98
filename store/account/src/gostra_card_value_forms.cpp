#include "account/gostra_card_value_forms.h"

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

GostraSingleCardValueForm::GostraSingleCardValueForm(const Kind& kind) : kind_(kind)
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(kind.titleId);
}

GostraSingleCardValueForm::~GostraSingleCardValueForm() { WipeField(field_); }

result GostraSingleCardValueForm::Load() { return field_ != nullptr ? field_->ShowKeypad() : E_FAILURE; }

result GostraSingleCardValueForm::CreateFooterItem() { return AddFooterItem(*this, kSave, L"IDS_VENDRA_SK_SAVE"); }

result GostraSingleCardValueForm::CreateScrollPanelDetail()
{
    if (scrollPanel_ == nullptr) {
        return E_FAILURE;
    }
    FieldSpec spec{Rectangle(12, 12, ClientRect().width - 24, 110), kind_.style, kind_.titleId, kind_.limit,
                   L"IDS_VENDRA_SK_SAVE"};
    spec.numeric = true;
    field_ = AddEditField(*scrollPanel_, spec, *this);
    return field_ != nullptr ? E_SUCCESS : E_FAILURE;
}

void GostraSingleCardValueForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
        case kKeypadConfirm:
            if (field_ != nullptr) {
                field_->HideKeypad();
            }
            Save();
            return;
        case kSave: Save(); return;
        case kKeypadBack: HideKeypadAndLeave(field_); return;
        default: GostraScrollableDetailFormBase::HandleButtonAction(actionId);
    }
}

void GostraSingleCardValueForm::Save()
{
    if (field_ == nullptr) {
        return;
    }
    if (field_->GetTextLength() == 0) {
        OpenMessage(0, GostraViewUtil::LocalizedString(kind_.invalidId), GOSTRA_RETURN_NONE);
        return;
    }
    String value = field_->GetText();
    WriteBackToLowerForm(*this, {{kind_.key, value}}, kind_.success);
    GostraWipeText(value);
}

void GostraSingleCardValueForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    if (popupId == GOSTRA_POPUP_ERROR && field_ != nullptr) {
        field_->ShowKeypad();
        return;
    }
    GostraScrollableDetailFormBase::OnPopupClosed(popupId, returnValue);
}

GostraEnterCardNumberForm::GostraEnterCardNumberForm()
    : GostraSingleCardValueForm({L"IDS_VENDRA_BODY_CARD_NUMBER", L"IDS_VENDRA_POP_INVALID_CARD_NUMBER",
                                 Kwd::Ui::Controls::EDIT_FIELD_STYLE_NUMBER, 16, VP_CARD_NUMBER, 7061})
{}

GostraEnterSecurityCodeForm::GostraEnterSecurityCodeForm()
    : GostraSingleCardValueForm({L"IDS_VENDRA_BODY_SECURITY_CODE", L"IDS_VENDRA_POP_INVALID_SECURITY_CODE",
                                 Kwd::Ui::Controls::EDIT_FIELD_STYLE_PASSWORD, 3, VP_CARD_SECURITY_CODE, 7062})
{}
