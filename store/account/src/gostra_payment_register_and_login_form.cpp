#include "account/gostra_payment_register_and_login_form.h"

#include "account/account_controls.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "gostra_card_request.h"
#include "kwd/ui/controls/header_footer.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using namespace GostraAccountControls;

GostraPaymentRegisterAndLoginForm::GostraPaymentRegisterAndLoginForm()
{
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_HEADER_REGISTER_CREDIT_CARD");
}

result GostraPaymentRegisterAndLoginForm::CreateFooterItem()
{
    return AddFooterItem(*this, kSave, L"IDS_VENDRA_SK3_REGISTER");
}

// The host's forms have no soft keys; their actions are kept for a form that has them.
result GostraPaymentRegisterAndLoginForm::CreateSoftkey() { return E_SUCCESS; }

void GostraPaymentRegisterAndLoginForm::HandleSoftkeyAction(int actionId)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (actionId == GOSTRA_ACTION_SOFTKEY_FIRST) {
        String type, number, code;
        for (auto [key, value] : {std::pair{VP_CARD_TYPE, &type}, std::pair{VP_CARD_NUMBER, &number},
                                  std::pair{VP_CARD_SECURITY_CODE, &code}}) {
            if (ViewParam().HasParam(key) && IsFailed(ReadText(key, *value))) {
                return;
            }
        }
        const bool given = !type.IsEmpty() && !number.IsEmpty() && !code.IsEmpty();
        GostraWipeText(number);
        GostraWipeText(code);
        if (!given) {
            if (manager != nullptr) {
                manager->OpenErrorMessageBox(5008, String());
            }
            return;
        }
        SendPaymentSaveRequest();
    } else if (actionId == GOSTRA_ACTION_SOFTKEY_LAST) {
        OnFormBackRequested(*this);
    } else {
        GostraPaymentRegisterForm::HandleButtonAction(actionId);
    }
}

result GostraPaymentRegisterAndLoginForm::SendPaymentSaveRequest()
{
    String email, password;
    const GostraViewParam& params = ViewParam();
    result r = params.GetParam(VP_EMAIL_ID, email);
    r = IsFailed(r) ? r : params.GetParam(VP_PASSWORD, password);
    CGostraReqSpecLogin login;
    r = IsFailed(r) ? r : GostraSetStoredCard(params, login);
    if (IsFailed(r)) {
        GostraWipeText(password);
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    login.SetEmailId(email);
    login.SetPassword(password);
    login.SetReqCardInfo(true);
    GostraWipeText(password);
    return SendCardRequest(login, false);
}

result GostraPaymentRegisterAndLoginForm::FillForm(CGostraRespSpecBase* response)
{
    result r = GostraPaymentRegisterForm::FillForm(response);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

// Card information is no longer needed only once the sign-in that carried the card is kept:
// a sign-in that cannot be stored leaves the card still to be registered.
result GostraPaymentRegisterAndLoginForm::FillLoginForm(CGostraRespSpecBase* response)
{
    result r = StoreSignIn(response);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        config->SetCreditCardInfoNeeded(false);
    }
    param_.WipeParam(VP_PASSWORD);
    SetReturnValue(kAccountReady);
    GostraViewManager* manager = GostraViewManager::Existing();
    return manager != nullptr ? manager->RemoveForm(false) : E_FAILURE;
}

result GostraPaymentRegisterAndLoginForm::StoreSignIn(CGostraRespSpecBase* response)
{
    return GostraPaymentRegisterForm::FillLoginForm(response);
}

void GostraPaymentRegisterAndLoginForm::OnFormBackRequested(Kwd::Ui::Controls::Form&)
{
    ForgetCard();
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->RemoveForm(false);
    }
}
