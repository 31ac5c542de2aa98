#pragma once

#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/label.h"
#include "shell/gostra_detail_form_base.h"

// Form 1031: before a store sign-in on a phone whose platform account is signed in, the user
// types that account's password; a match marks the next login as confirmed, and the form
// below sends it. It sends nothing itself.
class GostraLoginConfirmForm : public GostraScrollableDetailFormBase {
public:
    static constexpr int kConfirm = 4091;
    static constexpr GostraReturnValueId kConfirmed = 7032;
    static constexpr GostraReturnValueId kCancelled = 7037;

    GostraLoginConfirmForm();
    ~GostraLoginConfirmForm() override;
    result Load() override;
    result CreateFooterItem() override;
    result CreateScrollPanelDetail() override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    virtual void ConfirmLogin();

    Kwd::Ui::Controls::EditField* PasswordField() const { return password_; }

private:
    result OpenInvalid(int code);

    Kwd::Ui::Controls::Label* account_ = nullptr;
    Kwd::Ui::Controls::EditField* password_ = nullptr;
};
