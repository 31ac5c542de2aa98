#include "shell/gostra_standin_views.h"

#include "kwd/ui/controls/button.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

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

result GostraFeaturedListForm::CreateFooterItem()
{
    Kwd::Ui::Controls::FooterItem downloads;
    result r = downloads.Construct(GOSTRA_BUTTON_FEATURED_DOWNLOADS);
    if (!IsFailed(r)) {
        downloads.SetText(GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK3_DOWNLOADS_M_LIST"));
        r = GetFooter()->AddItem(downloads);
    }
    return r;
}

void GostraFeaturedListForm::HandleButtonAction(int actionId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (actionId != GOSTRA_BUTTON_FEATURED_DOWNLOADS || manager == nullptr) {
        GostraStandInForm::HandleButtonAction(actionId);
        return;
    }
    manager->StackForm(GOSTRA_FORM_PURCHASED_LIST, nullptr);
}
