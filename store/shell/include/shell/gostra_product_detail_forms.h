#pragma once

#include "shell/gostra_product_detail_form_base.h"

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
    void NotifyAgeAuthorityStatus(EGostraAgeAuthorityCheckerState state) override;
    void OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue) override;
    result FillLoginForm(CGostraRespSpecBase* response) override;
    void OnKwdLoginSucceeded() override;

protected:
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
