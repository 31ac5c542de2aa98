#include "account/gostra_payment_modify_form.h"

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "gostra_card_request.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using namespace GostraAccountControls;

namespace {

constexpr GostraPopupId kDeleteCardPopup = 2008;

}  // namespace

GostraPaymentModifyForm::GostraPaymentModifyForm()
{
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_CHANGE_CREDIT_CARD");
    lastRowText_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_DEREGISTER_CREDIT_CARD");
    lastRowId_ = kDeregisterRow;
}

result GostraPaymentModifyForm::CreateFooterItem() { return AddFooterItem(*this, kSave, L"IDS_VENDRA_SK_SAVE"); }

void GostraPaymentModifyForm::HandleButtonAction(int actionId)
{
    GostraPaymentRegisterForm::HandleButtonAction(actionId);
}

void GostraPaymentModifyForm::OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& list,
                                                                int groupIndex, int itemIndex, int elementId,
                                                                Kwd::Ui::Controls::ListItemStatus status)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return;
    }
    if (groupIndex != 2 || itemIndex != 0) {
        GostraPaymentRegisterForm::OnGroupedListViewItemStateChanged(list, groupIndex, itemIndex, elementId, status);
        return;
    }
    GostraViewParam params;
    params.AddParam(VP_POPUP_TITLE, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"));
    params.AddParam(VP_POPUP_MESSAGE, GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_DEREGISTER_CREDIT_CARD_Q"));
    params.AddParam(VP_POPUP_FIRST_BUTTON, GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_YES_ABB"));
    params.AddParam(VP_POPUP_SECOND_BUTTON, GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_NO_ABB"));
    manager->OpenPopup(kDeleteCardPopup, &params);
}

void GostraPaymentModifyForm::OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue)
{
    if (popupId == kDeleteCardPopup) {
        if (returnValue == 7040) {
            OpenMessage(0, GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_CREDIT_CARD_DEREGISTERED"),
                        kDeregisteredMessageClosed);
        }
        return;
    }
    if (popupId == GOSTRA_POPUP_ERROR) {
        if (returnValue == kDeregisteredMessageClosed) {
            if (GostraViewManager* manager = GostraViewManager::Existing()) {
                manager->RemoveForm(false);
            }
        }
        return;
    }
    GostraPaymentRegisterForm::OnPopupClosed(popupId, returnValue);
}

result GostraPaymentModifyForm::SendPaymentSaveRequest()
{
    CGostraReqSpecCreditCardRegister request;
    result r = GostraSetStoredCard(ViewParam(), request);
    return IsFailed(r) ? r : SendCardRequest(request, false);
}

result GostraPaymentModifyForm::FillForm(CGostraRespSpecBase* response)
{
    if (response != nullptr && response->GetFunctionId() == EGOSTRA_FUNC_CREDIT_CARD_REGISTER) {
        SetReturnValue(kAccountReady);
        GostraViewManager* manager = GostraViewManager::Existing();
        return manager != nullptr ? manager->RemoveForm(false) : E_FAILURE;
    }
    return GostraPaymentRegisterForm::FillForm(response);
}

void GostraPaymentModifyForm::OnFormBackRequested(Kwd::Ui::Controls::Form&)
{
    ForgetCard();
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->RemoveForm(false);
    }
}
