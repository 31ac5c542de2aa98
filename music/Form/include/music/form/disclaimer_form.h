#pragma once

#include "music/form/base_form.h"

// The service's disclaimer, shown at the first start until the user agrees; the back key
// ends the application.
class DisclaimerForm : public BaseForm, public Kwd::Ui::IActionEventListener {
public:
    static constexpr int kAgreeAction = 200;

    bool Construct() override;
    HistoryFormData* CreateFormData() const override { return nullptr; }
    void OnHistoryBack(const HistoryFormData*) override {}
    Kwd::result OnInitializing() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    bool LoadDisclaimerString();
    const Kwd::Base::String& GetDisclaimer() const { return m_disclaimer; }

private:
    Kwd::Base::String m_disclaimer;
};
