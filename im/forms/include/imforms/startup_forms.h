// The splash of the start-up state and the one-second screen after a sign-out.
#pragma once

#include <memory>

#include "imforms/ui_base_form.h"
#include "imstore/entry_account.h"
#include "kwd/runtime/timer.h"

class IMUI_Startup : public UIBaseForm {
public:
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result OnInitializing() override;
    result DestroyForm() override;

private:
    Kwd::Ui::Controls::Label* plblBG = nullptr;
};

class IMUI_SignOut : public UIBaseForm, public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kShownMs = 1000;

    ~IMUI_SignOut() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result OnInitializing() override;
    result DestroyForm() override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    void CreateSignOutControl();

private:
    Entry_Account* ea = nullptr;
    Kwd::Ui::Controls::Label* pImage = nullptr;
    Kwd::Ui::Controls::Label* pSignOutText1 = nullptr;
    Kwd::Ui::Controls::Label* pSignOutText2 = nullptr;
    std::unique_ptr<Kwd::Base::Runtime::Timer> pTimer;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
};
