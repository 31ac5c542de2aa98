#pragma once

#include "music/app/user_event.h"
#include "music/form/base_form.h"

// The farewell form: shows the form manager's termination message for three seconds, then
// ends the application.
class DummyForm : public BaseForm, public IUserEventTarget {
public:
    static constexpr unsigned long kMessageTimeoutMs = 3000;

    bool Construct() override;
    HistoryFormData* CreateFormData() const override { return nullptr; }
    void OnHistoryBack(const HistoryFormData*) override {}
    Kwd::result OnInitializing() override;
    void OnUserEventReceivedN(Kwd::RequestId requestId, Kwd::Base::Collection::IList* args) override;
};
