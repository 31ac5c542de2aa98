#pragma once

#include "shell/gostra_form_base.h"

// Form 1021, as far as voucher registration needs it: its register button and soft key
// stack form 1023, and an accepted voucher reloads it. Its list of vouchers comes later.
class GostraCouponListForm : public GostraFormBase {
public:
    static constexpr int kRegister = 4098;

    GostraCouponListForm();
    result Load() override;
    result CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void HandleSoftkeyAction(int actionId) override;

    // How many times the form was loaded: once when stacked, once more per reload.
    int LoadCount() const { return loads_; }

private:
    void StackRegisterForm();

    int loads_ = 0;
};
