#pragma once

#include "kwd/ui/controls/edit.h"
#include "shell/gostra_detail_form_base.h"

// Form 1023: a voucher code typed and registered with the account (customerCouponRegister);
// an accepted code closes the form and reloads the voucher list below.
class GostraCouponRegisterForm : public GostraScrollableDetailFormBase {
public:
    static constexpr int kRegister = 4098;

    GostraCouponRegisterForm();
    result Load() override;
    result CreateFooterItem() override;
    result CreateScrollPanelDetail() override;
    void HandleButtonAction(int actionId) override;
    result FillForm(CGostraRespSpecBase* response) override;
    virtual result SendRegisterCouponRequest();

    Kwd::Ui::Controls::EditField* CodeField() const { return code_; }

private:
    Kwd::Ui::Controls::EditField* code_ = nullptr;
};
