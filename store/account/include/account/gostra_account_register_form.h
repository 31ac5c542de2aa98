#pragma once

#include "kwd/ui/controls/edit.h"
#include "shell/gostra_detail_form_base.h"

// Form 1024, as far as joining needs it: the account's e-mail id, password and birth date
// (filled from the platform account where it has them), handed on to the terms form 1035.
class GostraAccountRegisterForm : public GostraScrollableDetailFormBase {
public:
    static constexpr int kNext = 4089;

    GostraAccountRegisterForm();
    ~GostraAccountRegisterForm() override;
    result Load() override { return E_SUCCESS; }
    result CreateFooterItem() override;
    result CreateScrollPanelDetail() override;
    void HandleButtonAction(int actionId) override;

    Kwd::Ui::Controls::EditField* EmailField() const { return email_; }
    Kwd::Ui::Controls::EditField* PasswordField() const { return password_; }
    Kwd::Ui::Controls::EditField* DayField() const { return day_; }
    Kwd::Ui::Controls::EditField* MonthField() const { return month_; }
    Kwd::Ui::Controls::EditField* YearField() const { return year_; }

private:
    // Switches to the terms form with the typed account; a field left empty or a date part
    // that is no number is refused with a message.
    void Next();

    Kwd::Ui::Controls::EditField* email_ = nullptr;
    Kwd::Ui::Controls::EditField* password_ = nullptr;
    Kwd::Ui::Controls::EditField* day_ = nullptr;
    Kwd::Ui::Controls::EditField* month_ = nullptr;
    Kwd::Ui::Controls::EditField* year_ = nullptr;
};
