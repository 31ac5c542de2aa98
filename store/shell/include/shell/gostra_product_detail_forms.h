#pragma once

#include "shell/gostra_product_detail_form_base.h"

enum EGostraPaymentMethod {
    EGOSTRA_PAYMENT_DIRECT_BILL = 1,
    EGOSTRA_PAYMENT_PREMIUM_SMS = 2,
    EGOSTRA_PAYMENT_CREDIT_CARD = 4,
    EGOSTRA_PAYMENT_CYBER_CASH = 8,
    EGOSTRA_PAYMENT_PREPAID_CARD = 16,
};

// Form 1009: one product of the catalogue by its product id (view parameter), with its
// prices, the download button that fits its state on the phone, and the get flow.
class GostraProductDetailForm : public GostraProductDetailFormBase {
public:
    result SendInitialRequest() override;
    result GetPriceString(Kwd::Base::String& oldPrice, Kwd::Base::String& price) override;
    Kwd::Base::String ProductId() const override;
    Kwd::Base::String OrderId() const override;
    result FillDetailForm(CGostraRespSpecBase* response) override;
    result GetDownloadButtonTitleAndActionId(Kwd::Base::String& title, int& actionId) override;
    void OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue) override;
    result FillLoginForm(CGostraRespSpecBase* response) override;
    void OnKwdLoginSucceeded() override;

    // The payment methods the product offers, as bits of EGostraPaymentMethod.
    int GetAvailablePaymentMethod() const;
    // Before a paid purchase: a store sign-in not yet confirmed is confirmed first (form
    // 1031, which reloads this form when left back); else the integrated billing.
    result PrepareProcessToBuy();
    // Form 1043 with the methods the product offers and the product it buys.
    result StackIntegratedBillingForm();

protected:
    // A product sold by payment methods is bought through them; one without, by the easy-buy
    // request.
    result SendReraRuzPurchaseRequest(bool showProcessing) override;
    // Sends this form's detail request.
    virtual result SendDetailRequest();
    // After a sign-in that the get flow asked for: the request it waited for.
    void ContinueGetAfterSignIn();
};

// Form 1010: the same product screen, found by the application's GUID.
class GostraGuidProductDetailForm : public GostraProductDetailForm {
protected:
    result SendDetailRequest() override;
};
