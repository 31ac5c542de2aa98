#pragma once

#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/label.h"

namespace Vexel {

// Asks for the Facebook login e-mail and password and signs in on the job worker (9936);
// busy (fields and back disabled) from 9936 or 9937 until 9938 or 9939. A failed sign-in
// offers a retry; refusing it removes any kept account.
class FormFacebookSignin : public FormCommon,
                           public Kwd::Ui::IActionEventListener,
                           public Kwd::Ui::ITextEventListener,
                           public Kwd::Ui::IKeypadEventListener,
                           public IVexelLayout {
public:
    static constexpr int kActionSignIn = 1;
    static constexpr int kActionCancel = 2;
    static constexpr int kActionHiddenButton = 503;

    FormFacebookSignin();
    Kwd::result OnInitializing() override;
    Kwd::result _Set_LinkedControls() override { return Kwd::E_SUCCESS; }
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Kwd::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Kwd::Ui::Control& source) override { OnTextValueChanged(source); }
    void OnKeypadWillOpen(Kwd::Ui::Control&) override {}
    void OnKeypadOpened(Kwd::Ui::Control&) override {}
    void OnKeypadClosed(Kwd::Ui::Control&) override {}
    void OnKeypadActionPerformed(Kwd::Ui::Control& source, Kwd::Ui::KeypadAction action) override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;

    Kwd::Ui::Controls::EditField* Email() const { return email_; }
    Kwd::Ui::Controls::EditField* Password() const { return password_; }
    bool IsBusy() const { return busy_; }

private:
    void SignIn(const Kwd::Ui::Control& source);
    void SetBusy(bool busy);
    void AskAfterFailure();
    void Leave();

    Kwd::Ui::Controls::EditField* email_ = nullptr;     // the form's control
    Kwd::Ui::Controls::EditField* password_ = nullptr;  // the form's control
    Kwd::Ui::Controls::Button* signIn_ = nullptr;       // hidden; takes the focus
    Kwd::Base::String loginEmail_;
    Kwd::Base::String typedPassword_;
    bool busy_ = false;
};

// The signed-in Facebook account (its login e-mail) and its sign-out (9940; 9942 or 9943).
class FormFacebook : public FormCommon, public Kwd::Ui::IActionEventListener, public IVexelLayout {
public:
    static constexpr int kActionSignOut = 503;

    FormFacebook();
    Kwd::result OnInitializing() override;
    Kwd::result _Set_LinkedControls() override { return Kwd::E_SUCCESS; }
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;

    Kwd::Base::String GetShownEmail() const { return loginEmail_; }
    Kwd::Ui::Controls::Button* SignOutButton() const { return signOut_; }

private:
    void SetBusy(bool busy);

    Kwd::Ui::Controls::Button* signOut_ = nullptr;  // the form's control
    Kwd::Base::String loginEmail_;
};

}  // namespace Vexel
