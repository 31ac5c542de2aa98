#include "account/gostra_card_popups.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

GostraSkipCreditCardPopup::GostraSkipCreditCardPopup()
{
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION");
}

void GostraSkipCreditCardPopup::HandleButtonAction(int actionId)
{
    if (GostraViewManager::Existing() == nullptr) {
        return;
    }
    Answer(actionId, kSkip, kDoNotSkip);
}

void GostraDeleteCreditcardPopup::HandleButtonAction(int actionId)
{
    if (GostraViewManager::Existing() == nullptr) {
        return;
    }
    if (actionId == GOSTRA_BUTTON_YES) {
        SendDeleteCreditcardRequest();
    } else if (actionId == GOSTRA_BUTTON_NO) {
        Close();
    }
}

result GostraDeleteCreditcardPopup::SendDeleteCreditcardRequest()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (waitAnimation_ == nullptr) {
        GostraLog("[GostraView] Failed: no retrieving indicator");
        return E_FAILURE;
    }
    if (sending_) {
        return E_SUCCESS;
    }
    waitAnimation_->SetPosition(waitAnimation_->GetX() + 30, waitAnimation_->GetY() - 10);
    SetShowProcessing(true);
    CGostraReqSpecResetReraruzSetting request;
    request.SetUserId(config->GetUserId());
    result r = SendRequest(EGOSTRA_INTERFACE_SPEC, request);
    if (IsFailed(r)) {
        SetShowProcessing(false);
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    sending_ = true;
    return E_SUCCESS;
}

result GostraDeleteCreditcardPopup::FillForm(CGostraRespSpecBase* response)
{
    if (response == nullptr || response->GetFunctionId() != EGOSTRA_FUNC_RESET_RERARUZ_SETTING) {
        return E_SUCCESS;
    }
    sending_ = false;
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        config->SetCreditCardInfoNeeded(true);
    }
    SetShowProcessing(false);
    CloseWith(kRemoved);
    return E_SUCCESS;
}

result GostraDeleteCreditcardPopup::FillError(CGostraRespErrorBase*)
{
    sending_ = false;
    SetShowProcessing(false);
    GostraViewManager* manager = GostraViewManager::Existing();
    return manager != nullptr ? manager->RemoveForm(false) : E_FAILURE;
}
