#include "forms/form_facebook.h"

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/ui/controls/header_footer.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;

namespace {

constexpr const wchar_t* kFacebookTitle = L"IDS_VEXL_OPT1_FACEBOOK";

// Both Facebook forms: a plain header titled "Facebook" and a back button.
result FacebookHeader(Form* form, Kwd::Ui::IActionEventListener* listener)
{
    return FormHelper::SetPlainHeader(form, listener, Marlo::Util::GetStringRes(L"IDS_VEXL_HEADER_FACEBOOK"));
}

void SetBackEnabled(Form* form, bool enabled)
{
    if (Footer* footer = form->GetFooter()) {
        footer->SetBackButtonEnabled(enabled);
        footer->RequestRedraw();
    }
}

String TrimmedText(String text)
{
    text.Trim();
    return text;
}

}  // namespace

FormFacebookSignin::FormFacebookSignin() { Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER); }

result FormFacebookSignin::OnInitializing()
{
    email_ = new EditField();
    email_->Construct(Kwd::Graphics::Rectangle(12, 24, 456, 112), EDIT_FIELD_STYLE_EMAIL, INPUT_STYLE_OVERLAY, true);
    email_->SetTitleText(Marlo::Util::GetStringRes(L"IDS_VEXL_OPT1_EMAIL"));
    password_ = new EditField();
    password_->Construct(Kwd::Graphics::Rectangle(12, 148, 456, 112), EDIT_FIELD_STYLE_PASSWORD, INPUT_STYLE_OVERLAY,
                         true);
    for (EditField* field : {email_, password_}) {
        field->AddActionEventListener(*this);
        field->AddTextEventListener(*this);
        field->AddKeypadEventListener(*this);
        AddControl(*field);
    }
    email_->SetKeypadAction(Kwd::Ui::KEYPAD_ACTION_NEXT);
    password_->SetKeypadAction(Kwd::Ui::KEYPAD_ACTION_SIGN_IN);
    signIn_ = new Button();
    signIn_->Construct(Kwd::Graphics::Rectangle(12, 272, 456, 80), Marlo::Util::GetStringRes(L"IDS_VEXL_SK2_SIGN_IN"));
    signIn_->SetActionId(kActionHiddenButton);
    signIn_->SetShowState(false);
    AddControl(*signIn_);
    InitializeLayout();
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (app && app->IsProgressingFacebookSignIn()) {
        app->SendUserEventToActiveForm(USER_EVENT_FACEBOOK_SIGN_IN_RUNNING, nullptr);
    } else if (app && app->IsSignedInFacebook()) {
        app->SendUserEventToActiveForm(USER_EVENT_FACEBOOK_SIGNED_IN, nullptr);
    }
    return E_SUCCESS;
}

result FormFacebookSignin::_InitalizeHeader() { return FacebookHeader(this, this); }

result FormFacebookSignin::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_BACK, FormHelper::FOOTER_TAB_NONE);
}

void FormFacebookSignin::OnTextValueChanged(const Kwd::Ui::Control& source)
{
    if (&source == email_) {
        loginEmail_ = email_->GetText();
    } else if (&source == password_) {
        typedPassword_ = password_->GetText();
    }
}

void FormFacebookSignin::OnKeypadActionPerformed(Kwd::Ui::Control& source, Kwd::Ui::KeypadAction action)
{
    if (&source == email_ && action == Kwd::Ui::KEYPAD_ACTION_NEXT) {
        email_->SetText(TrimmedText(email_->GetText()));
        password_->SetFocus();
    } else if (&source == password_ && action == Kwd::Ui::KEYPAD_ACTION_SIGN_IN) {
        password_->SetText(TrimmedText(password_->GetText()));
        OnActionPerformed(*password_, kActionSignIn);
    }
}

void FormFacebookSignin::OnActionPerformed(const Kwd::Ui::Control& source, int actionId)
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (actionId == kActionSignIn && !(app && app->IsProgressingFacebookSignIn()) && !busy_) {
        SignIn(source);
    } else if (actionId == kActionCancel) {
        email_->SetText(loginEmail_);
        password_->SetText(typedPassword_);
        email_->HideKeypad();
        password_->HideKeypad();
    }
}

void FormFacebookSignin::SignIn(const Kwd::Ui::Control& source)
{
    OnTextValueChanged(source);
    loginEmail_.Trim();
    typedPassword_.Trim();
    FormMain* main = Web2Mobile::GetFormMain();
    auto refuse = [&](const wchar_t* textId, EditField* field) {
        if (main) {
            main->MsgBox(kFacebookTitle, textId, MSGBOX_STYLE_OK, 0);
        }
        field->SetFocus();
        field->ShowKeypad();
    };
    if (loginEmail_.IsEmpty()) {
        refuse(L"IDS_VEXL_POP_ENTER_EMAIL", email_);
    } else if (!Web2Mobile::ValidateEmailAddress(loginEmail_)) {
        refuse(L"IDS_COM_POP_INVALID_EMAIL_ADDRESS", email_);
    } else if (typedPassword_.IsEmpty()) {
        refuse(L"IDS_VEXL_POP_ENTER_PASSWORD", password_);
    } else {
        email_->HideKeypad();
        password_->HideKeypad();
        if (Web2Mobile* app = Web2Mobile::GetRunning()) {
            app->SendUserEventToActiveForm(USER_EVENT_FACEBOOK_SIGN_IN, nullptr);
        }
    }
}

void FormFacebookSignin::SetBusy(bool busy)
{
    busy_ = busy;
    email_->SetEnabled(!busy);
    password_->SetEnabled(!busy);
    SetBackEnabled(this, !busy);
}

void FormFacebookSignin::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    switch (id) {
        case USER_EVENT_FACEBOOK_SIGN_IN:
            if (app) {
                // The account crosses to the worker only through the application's request.
                app->SetSignInRequestedFacebookIdPwd(loginEmail_, typedPassword_);
                signIn_->SetFocus();
                SetBusy(true);
                if (!app->SendUserEventToWorker(USER_EVENT_FACEBOOK_SIGN_IN)) {
                    app->SendUserEventToActiveForm(USER_EVENT_FACEBOOK_SIGN_IN_FAILED, nullptr);
                }
            }
            break;
        case USER_EVENT_FACEBOOK_SIGN_IN_RUNNING:
            if (app) {
                app->GetSignInRequestedFacebookIdPwd(loginEmail_, typedPassword_);
                email_->SetText(loginEmail_);
                password_->SetText(typedPassword_);
            }
            SetBusy(true);
            break;
        case USER_EVENT_FACEBOOK_SIGN_IN_FAILED:
            SetBusy(false);
            AskAfterFailure();
            break;
        case USER_EVENT_FACEBOOK_SIGNED_IN:
            SetBusy(false);
            Leave();
            break;
        default: break;
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

void FormFacebookSignin::AskAfterFailure()
{
    FormMain* main = Web2Mobile::GetFormMain();
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (!main || !app) {
        return;
    }
    const String text = Marlo::Util::GetStringRes(L"IDS_MA_POP_FAILED_TO_SIGN_IN") + String(L".\n") +
                        Marlo::Util::GetStringRes(L"IDS_COM_POP_TRY_AGAIN_Q");
    if (main->MsgBoxDirectStr(Marlo::Util::GetStringRes(kFacebookTitle), text, MSGBOX_STYLE_OKCANCEL, 0) ==
        MSGBOX_RESULT_OK) {
        app->SendUserEventToActiveForm(USER_EVENT_FACEBOOK_SIGN_IN, nullptr);
    } else if (VexelProfileManager* profile = app->GetProfileManager()) {
        profile->ClearFacebookAccountFromReg();
    }
}

void FormFacebookSignin::Leave()
{
    FormMain* main = Web2Mobile::GetFormMain();
    if (!main) {
        return;
    }
    const int previous = main->GetPreviousFormType();
    if (previous == FORM_TYPE_SETTINGS) {
        main->SwitchForm(FORM_TYPE_FACEBOOK, nullptr, 0, FORM_TYPE_SETTINGS);
    } else if (previous == FORM_TYPE_FRIEND_REQUESTS) {
        main->SwitchForm(FORM_TYPE_FRIEND_REQUESTS, nullptr, 1, -1);
    } else {
        main->SwitchForm(previous, nullptr, 0, -1);
    }
}

FormFacebook::FormFacebook() { Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER); }

result FormFacebook::OnInitializing()
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    String password;
    if (app && app->GetProfileManager()) {
        app->GetProfileManager()->GetFacebookAccountFromReg(loginEmail_, password);
    }
    auto* title = new Label();
    title->Construct(Kwd::Graphics::Rectangle(24, 25, 432, 30), Marlo::Util::GetStringRes(L"IDS_VEXL_OPT1_EMAIL"));
    AddControl(*title);
    auto* email = new Label();
    email->Construct(Kwd::Graphics::Rectangle(24, 55, 432, 44), loginEmail_);
    AddControl(*email);
    signOut_ = new Button();
    signOut_->Construct(Kwd::Graphics::Rectangle(24, 124, 432, 80),
                        Marlo::Util::GetStringRes(L"IDS_VEXL_SK1_SIGN_OUT"));
    signOut_->SetActionId(kActionSignOut);
    signOut_->AddActionEventListener(*this);
    AddControl(*signOut_);
    InitializeLayout();
    if (app && app->IsProgressingFacebookSignOut()) {
        SetBusy(true);
    }
    return E_SUCCESS;
}

result FormFacebook::_InitalizeHeader() { return FacebookHeader(this, this); }

result FormFacebook::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_BACK, FormHelper::FOOTER_TAB_NONE);
}

void FormFacebook::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (actionId == kActionSignOut && app && !app->IsProgressingFacebookSignOut()) {
        app->SendUserEventToActiveForm(USER_EVENT_FACEBOOK_SIGN_OUT, nullptr);
    }
}

void FormFacebook::SetBusy(bool busy)
{
    signOut_->SetEnabled(!busy);
    signOut_->RequestRedraw();
    SetBackEnabled(this, !busy);
}

void FormFacebook::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    FormMain* main = Web2Mobile::GetFormMain();
    switch (id) {
        case USER_EVENT_FACEBOOK_SIGN_OUT:
            SetBusy(true);
            if (app && !app->SendUserEventToWorker(USER_EVENT_FACEBOOK_SIGN_OUT)) {
                app->SendUserEventToActiveForm(USER_EVENT_FACEBOOK_SIGN_OUT_FAILED, nullptr);
            }
            break;
        case USER_EVENT_FACEBOOK_SIGN_OUT_FAILED:
            SetBusy(false);
            if (main) {
                main->MsgBox(kFacebookTitle, L"IDS_IM_POP_FAILED_TO_SIGN_OUT", MSGBOX_STYLE_NONE, 4000);
            }
            break;
        case USER_EVENT_FACEBOOK_SIGNED_OUT:
            SetBusy(false);
            if (main) {
                main->SwitchForm(FORM_TYPE_FACEBOOK_SIGNIN, nullptr, -1, FORM_TYPE_SETTINGS);
            }
            break;
        default: break;
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

}  // namespace Vexel
