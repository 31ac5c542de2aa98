#include "account/gostra_account_register_form.h"

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "kwd/base/numbers.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"
#include "login_exchange.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace GostraAccountControls;

GostraAccountRegisterForm::GostraAccountRegisterForm()
{
    formStyle_ = kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_JOIN_M_SIGN_IN");
}

GostraAccountRegisterForm::~GostraAccountRegisterForm() { WipeField(password_); }

result GostraAccountRegisterForm::CreateFooterItem() { return AddFooterItem(*this, kNext, L"IDS_VENDRA_SK_NEXT_ABB"); }

result GostraAccountRegisterForm::CreateScrollPanelDetail()
{
    if (scrollPanel_ == nullptr) {
        return E_FAILURE;
    }
    const int w = ClientRect().width;
    layoutY_ = 12;
    FieldSpec spec{Rectangle(12, layoutY_, w - 24, 110), Kwd::Ui::Controls::EDIT_FIELD_STYLE_EMAIL,
                   L"IDS_VENDRA_BODY_EMAIL", 255};
    email_ = AddEditField(*scrollPanel_, spec, *this);
    layoutY_ += 110 + 12;
    spec.rect.y = layoutY_;
    spec.style = Kwd::Ui::Controls::EDIT_FIELD_STYLE_PASSWORD;
    spec.titleId = L"IDS_VENDRA_BODY_PASSWORD";
    password_ = AddEditField(*scrollPanel_, spec, *this);
    layoutY_ += 110 + 12;
    const int third = (w - 24) / 3;
    FieldSpec date{Rectangle(12, layoutY_, third, 110), Kwd::Ui::Controls::EDIT_FIELD_STYLE_NUMBER,
                   L"IDS_VENDRA_BODY_DAY", 2};
    date.numeric = true;
    day_ = AddEditField(*scrollPanel_, date, *this);
    date.rect.x += third;
    date.titleId = L"IDS_VENDRA_BODY_MONTH";
    month_ = AddEditField(*scrollPanel_, date, *this);
    date.rect.x += third;
    date.titleId = L"IDS_VENDRA_BODY_YEAR";
    date.limit = 4;
    year_ = AddEditField(*scrollPanel_, date, *this);
    layoutY_ += 110 + 12;
    if (email_ == nullptr || password_ == nullptr || day_ == nullptr || month_ == nullptr || year_ == nullptr) {
        return E_FAILURE;
    }
    // The platform account's e-mail and birth date ("YYYYMMDD") are offered as they are.
    email_->SetText(GostraLoginExchange::Identity(GostraLoginExchange::kLoginIdProperty));
    const String birth = GostraLoginExchange::Identity(GostraLoginExchange::kBirthDateProperty);
    if (birth.GetLength() == 8) {
        String part;
        birth.SubString(0, 4, part);
        year_->SetText(part);
        birth.SubString(4, 2, part);
        month_->SetText(part);
        birth.SubString(6, 2, part);
        day_->SetText(part);
    }
    return E_SUCCESS;
}

void GostraAccountRegisterForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
        case kNext:
        case kKeypadConfirm: Next(); return;
        case kKeypadBack: HideKeypadAndLeave(nullptr); return;
        default: GostraScrollableDetailFormBase::HandleButtonAction(actionId);
    }
}

void GostraAccountRegisterForm::Next()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr || email_ == nullptr || password_ == nullptr || day_ == nullptr || month_ == nullptr ||
        year_ == nullptr) {
        return;
    }
    int day = 0, month = 0, year = 0;
    if (email_->GetTextLength() == 0 || password_->GetTextLength() == 0 ||
        IsFailed(Kwd::Base::Integer::Parse(day_->GetText(), day)) ||
        IsFailed(Kwd::Base::Integer::Parse(month_->GetText(), month)) ||
        IsFailed(Kwd::Base::Integer::Parse(year_->GetText(), year))) {
        manager->OpenErrorMessageBox(0, GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_FILL_IN_ALL_FIELDS"));
        return;
    }
    String password = password_->GetText();
    GostraViewUtil::EscapeForXmlNode(password);
    GostraViewParam params;
    params.AddParam(VP_EMAIL_ID, email_->GetText());
    params.AddParam(VP_PASSWORD, password);
    params.AddParam(VP_BIRTH_DAY, day);
    params.AddParam(VP_BIRTH_MONTH, month);
    params.AddParam(VP_BIRTH_YEAR, year);
    String userId;
    if (ViewParam().HasParam(VP_USER_ID) && !IsFailed(ViewParam().GetParam(VP_USER_ID, userId))) {
        params.AddParam(VP_USER_ID, userId);
    }
    GostraWipeText(password);
    manager->SwitchForm(GOSTRA_FORM_TERMS, &params);
    params.WipeParam(VP_PASSWORD);
}
