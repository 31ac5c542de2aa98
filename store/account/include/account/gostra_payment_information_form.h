#pragma once

#include "kwd/ui/controls/edit.h"
#include "shell/gostra_detail_form_base.h"

// Form 1027: the one secret number asked right before a purchase on the registered card
// (the security code in the Ukrainian store, PIN2 in the Iranian), handed to the form
// below as key 100058 with 7020.
class GostraPaymentInformationForm : public GostraScrollableDetailFormBase {
public:
    static constexpr int kConfirm = 4091;
    static constexpr int kPicture = 4026;
    static constexpr GostraReturnValueId kGiven = 7020;

    GostraPaymentInformationForm();
    ~GostraPaymentInformationForm() override;
    result Load() override;
    result CreateFooterItem() override;
    result CreateSoftkey() override { return E_SUCCESS; }
    void HandleButtonAction(int actionId) override;
    result CreateScrollPanelDetail() override;
    result FooterConfirmAction();

    Kwd::Ui::Controls::EditField* Field() const { return field_; }
    bool HasPicture() const { return picture_ != nullptr; }

private:
    void Confirm();

    Kwd::Ui::Control* picture_ = nullptr;
    Kwd::Ui::Controls::EditField* field_ = nullptr;
};
