#include "account/gostra_login_confirm_form.h"

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"
#include "login_exchange.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

GostraLoginConfirmForm::GostraLoginConfirmForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_CONFIRM_PASSWORD");
}

GostraLoginConfirmForm::~GostraLoginConfirmForm() { WipeField(password_); }

result GostraLoginConfirmForm::CreateFooterItem() { return AddFooterItem(*this, kConfirm, L"IDS_VENDRA_SK3_CONFIRM"); }

result GostraLoginConfirmForm::CreateScrollPanelDetail()
{
    const String email = GostraLoginExchange::Identity(GostraLoginExchange::kLoginIdProperty);
    if (scrollPanel_ == nullptr || email.IsEmpty()) {
        return E_FAILURE;
    }
    const int w = ClientRect().width;
    layoutY_ = 12;
    account_ = AddLabel(*scrollPanel_, Rectangle(10, layoutY_, w - 20, 34), email, 34);
    layoutY_ += 34 + 10;
    FieldSpec spec{Rectangle(10, layoutY_, w - 20, 110), Kwd::Ui::Controls::EDIT_FIELD_STYLE_PASSWORD,
                   L"IDS_VENDRA_BODY_PASSWORD", 255};
    password_ = AddEditField(*scrollPanel_, spec, *this);
    if (password_ != nullptr) {
        password_->SetInputModeCategory(13, true);
    }
    layoutY_ += 110 + 10;
    return account_ != nullptr && password_ != nullptr ? E_SUCCESS : E_FAILURE;
}

result GostraLoginConfirmForm::Load()
{
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        config->SetLoginConfirmed(false);
    }
    return password_ != nullptr ? password_->ShowKeypad() : E_FAILURE;
}

void GostraLoginConfirmForm::HandleButtonAction(int actionId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    switch (actionId) {
        case kConfirm: ConfirmLogin(); return;
        case kKeypadConfirm:
            if (password_ != nullptr) {
                password_->HideKeypad();
            }
            ConfirmLogin();
            return;
        case kKeypadBack:
            SetReturnValue(kCancelled);
            if (password_ != nullptr) {
                password_->HideKeypad();
            }
            if (manager != nullptr) {
                manager->RemoveForm(false);
            }
            return;
        default: return;
    }
}

void GostraLoginConfirmForm::ConfirmLogin()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (manager == nullptr || account_ == nullptr || password_ == nullptr || config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return;
    }
    const String email = GostraLoginExchange::Identity(GostraLoginExchange::kLoginIdProperty);
    String stored = GostraLoginExchange::Identity(GostraLoginExchange::kPasswordProperty);
    String typed = password_->GetText();
    const bool emailMatches = account_->GetText() == email;
    const bool passwordMatches = typed == stored;
    GostraWipeText(stored);
    GostraWipeText(typed);
    if (!emailMatches) {
        OpenInvalid(3006);
        return;
    }
    if (!passwordMatches) {
        OpenInvalid(3007);
        return;
    }
    SetReturnValue(kConfirmed);
    config->SetLoginConfirmed(true);
    manager->RemoveForm(false);
}

result GostraLoginConfirmForm::OpenInvalid(int code)
{
    GostraViewParam params;
    params.AddParam(VP_ERROR_CODE, code);
    params.AddParam(VP_MESSAGE_TEXT, GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_INVALID_EMAIL_OR_PASSWORD"));
    result r = GostraViewManager::Existing()->OpenPopup(GOSTRA_POPUP_ERROR, &params);
    if (IsFailed(r)) {
        GostraLog("[GostraView] [%s] Popup open fail", Kwd::GetErrorMessage(r));
    }
    return r;
}

void GostraLoginConfirmForm::OnFormBackRequested(Kwd::Ui::Controls::Form&)
{
    bool reload = false;
    if (ViewParam().HasParam(VP_RELOAD_ON_BACK)) {
        ViewParam().GetParam(VP_RELOAD_ON_BACK, reload);
    }
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->RemoveForm(reload);
    }
}
