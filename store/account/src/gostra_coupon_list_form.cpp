#include "account/gostra_coupon_list_form.h"

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

GostraCouponListForm::GostraCouponListForm()
{
    formStyle_ = GostraAccountControls::kDetailFormStyle;
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_VOUCHERS");
}

result GostraCouponListForm::Load()
{
    ++loads_;
    return E_SUCCESS;
}

result GostraCouponListForm::CreateFooterItem()
{
    return GostraAccountControls::AddFooterItem(*this, kRegister, L"IDS_VENDRA_SK3_REGISTER");
}

void GostraCouponListForm::HandleButtonAction(int actionId)
{
    if (actionId == kRegister) {
        StackRegisterForm();
        return;
    }
    GostraFormBase::HandleButtonAction(actionId);
}

void GostraCouponListForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == GOSTRA_ACTION_SOFTKEY_FIRST) {
        StackRegisterForm();
    }
}

void GostraCouponListForm::StackRegisterForm()
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr || IsFailed(manager->StackForm(1023, nullptr))) {
        GostraLog("[GostraView] [%s] Failed to create form", __func__);
    }
}
