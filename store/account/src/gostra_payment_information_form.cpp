#include "account/gostra_payment_information_form.h"

#include <memory>

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/ui/controls/button.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

namespace {

constexpr GostraBitmapId kSecurityCodePicture = 13005;

}  // namespace

GostraPaymentInformationForm::GostraPaymentInformationForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_PAYMENT_INFORMATION");
}

GostraPaymentInformationForm::~GostraPaymentInformationForm() { WipeField(field_); }

result GostraPaymentInformationForm::Load()
{
    SetShowRetrieving(false);
    return field_ != nullptr ? field_->ShowKeypad() : E_FAILURE;
}

result GostraPaymentInformationForm::CreateFooterItem()
{
    return AddFooterItem(*this, kConfirm, L"IDS_VENDRA_SK3_CONFIRM");
}

result GostraPaymentInformationForm::CreateScrollPanelDetail()
{
    GostraResourceRepository* resources = GostraResourceRepository::Instance();
    if (scrollPanel_ == nullptr || CGostraUtil::ExistingConfig() == nullptr || resources == nullptr) {
        return E_FAILURE;
    }
    const bool ukraine = GostraViewUtil::IsUkraineStore();
    const bool iran = GostraViewUtil::IsIranStore();
    const int w = ClientRect().width;
    layoutY_ = 0;
    if (ukraine) {
        layoutY_ = 42;
        Kwd::Graphics::Bitmap* bitmap = resources->BitmapById(kSecurityCodePicture);
        auto button = std::make_unique<Kwd::Ui::Controls::Button>();
        result r = bitmap != nullptr ? button->Construct(Rectangle(58, layoutY_, 375, 245)) : E_FAILURE;
        if (!IsFailed(r)) {
            button->SetNormalBackgroundBitmap(*bitmap);
            button->SetPressedBackgroundBitmap(*bitmap);
            button->SetActionId(kPicture);
            button->AddActionEventListener(*this);
            r = scrollPanel_->AddControl(*button);
        }
        if (IsFailed(r)) {
            GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
            return r;
        }
        picture_ = button.release();
        layoutY_ += 245 + 22;
    }
    const String text = ukraine ? GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_ENTER_CVC_CODE")
                        : iran  ? GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_ENTER_PIN2_MEA")
                                : String();
    if (AddLabel(*scrollPanel_, Rectangle(10, layoutY_, w - 20, 60), text, 34) == nullptr) {
        return E_FAILURE;
    }
    layoutY_ += 60;
    FieldSpec spec{Rectangle(10, layoutY_, w - 20, 106), Kwd::Ui::Controls::EDIT_FIELD_STYLE_PASSWORD,
                   ukraine ? L"IDS_VENDRA_BODY_SECURITY_CODE"
                   : iran  ? L"IDS_VENDRA_BODY_PIN2_MEA"
                           : nullptr,
                   255};
    spec.numeric = true;
    field_ = AddEditField(*scrollPanel_, spec, *this);
    if (field_ == nullptr) {
        return E_FAILURE;
    }
    layoutY_ += 106 + 10;
    return E_SUCCESS;
}

void GostraPaymentInformationForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
        case kKeypadConfirm:
        case kConfirm: Confirm(); return;
        case kKeypadBack: HideKeypadAndLeave(field_); return;
        default: GostraScrollableDetailFormBase::HandleButtonAction(actionId);
    }
}

void GostraPaymentInformationForm::Confirm()
{
    if (field_ == nullptr) {
        return;
    }
    if (field_->GetTextLength() == 0) {
        if (GostraViewManager* manager = GostraViewManager::Existing()) {
            manager->OpenErrorMessageBox(65313, String());
        }
        return;
    }
    field_->HideKeypad();
    FooterConfirmAction();
}

result GostraPaymentInformationForm::FooterConfirmAction()
{
    String number = field_ != nullptr ? field_->GetText() : String();
    result r = WriteBackToLowerForm(*this, {{VP_CARD_SECURITY_CODE, number}}, kGiven);
    GostraWipeText(number);
    return r;
}
