#pragma once

#include "music/form/base_form.h"

// The four top-level forms: a footer of four tabs, each switching to its form.
class BaseTabForm : public BaseForm, public Kwd::Ui::IActionEventListener {
public:
    static constexpr int kFirstTabAction = 10000;

    Kwd::result OnInitializing() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void SetTabSelected(int index);
    // The back key on a tab form does nothing.
    void OnFormBackRequested(Kwd::Ui::Controls::Form&) override {}
};
