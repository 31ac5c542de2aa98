#pragma once

#include "account/gostra_payment_register_form.h"

// Form 1026: a card added to an existing account with a store sign-in (login asking for
// card information, the card's parameters with it).
class GostraPaymentRegisterAndLoginForm : public GostraPaymentRegisterForm {
public:
    GostraPaymentRegisterAndLoginForm();
    result CreateFooterItem() override;
    result CreateSoftkey() override;
    void HandleSoftkeyAction(int actionId) override;
    result FillForm(CGostraRespSpecBase* response) override;
    result FillLoginForm(CGostraRespSpecBase* response) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    int GetGroupCount() override { return 2; }
    result SendPaymentSaveRequest() override;

protected:
    // Keeps the sign-in the answer brings (the form base's handling).
    virtual result StoreSignIn(CGostraRespSpecBase* response);
};
