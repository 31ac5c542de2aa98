#include "shell/gostra_standin_views.h"

#include "kwd/ui/controls/button.h"
#include "shell/gostra_view_manager.h"

GostraStandInForm::GostraStandInForm(const wchar_t* name)
{
    title_ = name;
    formStyle_ = Kwd::Ui::Controls::FORM_STYLE_INDICATOR | Kwd::Ui::Controls::FORM_STYLE_HEADER |
                 Kwd::Ui::Controls::FORM_STYLE_FOOTER;
}

GostraDisclaimerForm::GostraDisclaimerForm() : GostraStandInForm(L"GostraDisclaimerForm") {}

void GostraDisclaimerForm::HandleButtonAction(int actionId)
{
    if (actionId == GOSTRA_ACTION_CLOSE_FORM) {
        SetReturnValue(GOSTRA_RETURN_TERMS_ACCEPTED);
    }
    GostraFormBase::HandleButtonAction(actionId);
}
