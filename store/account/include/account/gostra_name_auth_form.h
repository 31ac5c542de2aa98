#pragma once

#include "kwd/ui/controls/edit.h"
#include "shell/gostra_detail_form_base.h"

// Form 1055: the real-name check before an age-restricted product. The names and the two
// parts of the registration number go to the store over HTTPS; the form below learns the
// outcome from the return value.
class GostraNameAuthForm : public GostraScrollableDetailFormBase {
public:
    static constexpr int kConfirm = 4091;
    static constexpr GostraReturnValueId kLeft = 7064;
    static constexpr GostraReturnValueId kRefused = 7065;
    static constexpr GostraReturnValueId kTooYoung = 7066;

    GostraNameAuthForm();
    ~GostraNameAuthForm() override;
    result Load() override { return E_SUCCESS; }
    result CreateFooterItem() override;
    result CreateScrollPanelDetail() override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    result FillForm(CGostraRespSpecBase* response) override;
    result FillFormError(CGostraRespSpecBase* response) override;
    virtual result FillNameAuthForm(CGostraRespSpecBase* response);
    virtual result SendNameAuthRequest();

    Kwd::Ui::Controls::EditField* LastName() const { return lastName_; }
    Kwd::Ui::Controls::EditField* FirstName() const { return firstName_; }
    Kwd::Ui::Controls::EditField* RegistrationFirst() const { return ssnFirst_; }
    Kwd::Ui::Controls::EditField* RegistrationSecond() const { return ssnSecond_; }

private:
    void CloseWith(GostraReturnValueId value);

    Kwd::Ui::Controls::EditField* lastName_ = nullptr;
    Kwd::Ui::Controls::EditField* firstName_ = nullptr;
    Kwd::Ui::Controls::EditField* ssnFirst_ = nullptr;
    Kwd::Ui::Controls::EditField* ssnSecond_ = nullptr;
};
