#include "account/gostra_name_auth_form.h"

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/base/numbers.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

GostraNameAuthForm::GostraNameAuthForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_REAL_NAME_VERIFICATION");
}

// The registration number stays in no freed memory once the form goes.
GostraNameAuthForm::~GostraNameAuthForm()
{
    WipeField(ssnFirst_);
    WipeField(ssnSecond_);
}

result GostraNameAuthForm::CreateFooterItem() { return AddFooterItem(*this, kConfirm, L"IDS_VENDRA_SK3_CONFIRM"); }

result GostraNameAuthForm::CreateScrollPanelDetail()
{
    if (scrollPanel_ == nullptr) {
        return E_FAILURE;
    }
    const int w = ClientRect().width;
    layoutY_ = 12;
    if (Kwd::Ui::Controls::Label* name = AddLabel(*scrollPanel_, Rectangle(0, layoutY_, w - 24, 30),
                                                  GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_NAME"), 30)) {
        layoutY_ += name->GetHeight() + 12;
    }
    FieldSpec text{Rectangle(12, layoutY_, w - 24, 102), Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL,
                   L"IDS_VENDRA_BODY_LAST_NAME", 30};
    lastName_ = AddEditField(*scrollPanel_, text, *this);
    layoutY_ += 102 + 12;
    text.rect.y = layoutY_;
    text.titleId = L"IDS_VENDRA_BODY_FIRST_NAME";
    firstName_ = AddEditField(*scrollPanel_, text, *this);
    layoutY_ += 102 + 42;
    if (Kwd::Ui::Controls::Label* number =
            AddLabel(*scrollPanel_, Rectangle(0, layoutY_, w - 24, 30),
                     GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_RESIDENT_REGISTRATION_NUMBER"), 30)) {
        layoutY_ += number->GetHeight() + 12;
    }
    FieldSpec digits{Rectangle(12, layoutY_, w / 2 - 24, 102), Kwd::Ui::Controls::EDIT_FIELD_STYLE_PASSWORD, nullptr,
                     6};
    digits.numeric = true;
    ssnFirst_ = AddEditField(*scrollPanel_, digits, *this);
    digits.rect.x = w / 2 + 12;
    digits.limit = 7;
    ssnSecond_ = AddEditField(*scrollPanel_, digits, *this);
    layoutY_ += 102 + 42;
    String info = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_VERIFY_YOUR_REAL_NAME_TO_DOWNLOAD_CONTENT");
    info.Append(L". ");
    info.Append(
        GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION_REQUIRED_FOR_VERIFICATION_PURPOSES_ONLY"));
    int height = 30;
    GostraViewUtil::GetTextHeight(w - 24, 30, info, height);
    if (Kwd::Ui::Controls::Label* label = AddLabel(*scrollPanel_, Rectangle(0, layoutY_, w - 24, height), info, 30)) {
        layoutY_ += label->GetHeight() + 12;
    }
    return E_SUCCESS;
}

void GostraNameAuthForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
        case kConfirm: {
            if (lastName_ == nullptr || firstName_ == nullptr || ssnFirst_ == nullptr || ssnSecond_ == nullptr) {
                return;
            }
            GostraViewManager* manager = GostraViewManager::Existing();
            if (lastName_->GetTextLength() == 0 || firstName_->GetTextLength() == 0 ||
                ssnFirst_->GetTextLength() == 0 || ssnSecond_->GetTextLength() == 0) {
                if (manager != nullptr) {
                    manager->OpenErrorMessageBox(65320, String());
                }
                return;
            }
            SendNameAuthRequest();
            return;
        }
        case kKeypadConfirm: {
            for (auto* field : {lastName_, firstName_, ssnFirst_, ssnSecond_}) {
                if (field != nullptr) {
                    field->HideKeypad();
                }
            }
            return;
        }
        case kKeypadBack:
            for (auto* field : {lastName_, firstName_, ssnFirst_, ssnSecond_}) {
                if (field != nullptr) {
                    field->HideKeypad();
                }
            }
            CloseWith(kLeft);
            return;
        default: GostraScrollableDetailFormBase::HandleButtonAction(actionId);
    }
}

result GostraNameAuthForm::SendNameAuthRequest()
{
    CGostraReqSpecNameAuthSetting request;
    request.SetFirstName(firstName_->GetText());
    request.SetLastName(lastName_->GetText());
    String ssn = ssnFirst_->GetText();
    String second = ssnSecond_->GetText();
    ssn.Append(second);
    request.SetSsn(ssn);
    GostraWipeText(ssn);
    GostraWipeText(second);
    request.SetSecureConnection(true);
    SetShowProcessing(true);
    result r = SendRequest(EGOSTRA_INTERFACE_SPEC, request);
    request.SetSsn(String());
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

void GostraNameAuthForm::OnFormBackRequested(Kwd::Ui::Controls::Form&) { CloseWith(kLeft); }

result GostraNameAuthForm::FillForm(CGostraRespSpecBase* response)
{
    if (response != nullptr && response->GetFunctionId() == EGOSTRA_FUNC_NAME_AUTH_SETTING) {
        result r = FillNameAuthForm(response);
        CloseWith(GOSTRA_RETURN_NONE);
        return r;
    }
    return GostraScrollableDetailFormBase::FillForm(response);
}

result GostraNameAuthForm::FillNameAuthForm(CGostraRespSpecBase* response)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr || response == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    int age = -1;
    Kwd::Base::Integer::Parse(String(response->Value("realAge").c_str()), age);
    config->SetNameAuth(true);
    config->SetRealAge(age);
    return E_SUCCESS;
}

result GostraNameAuthForm::FillFormError(CGostraRespSpecBase* response)
{
    if (response == nullptr || response->GetFunctionId() != EGOSTRA_FUNC_NAME_AUTH_SETTING) {
        return GostraScrollableDetailFormBase::FillFormError(response);
    }
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        config->SetNameAuth(false);
    }
    CloseWith(response->GetResultCode() == 7281 ? kTooYoung : kRefused);
    return E_SUCCESS;
}

void GostraNameAuthForm::CloseWith(GostraReturnValueId value)
{
    SetReturnValue(value);
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->RemoveForm(false);
    }
}
