#pragma once

#include <memory>

#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/messaging/email.h"
#include "kwd/ui/controls/edit.h"

namespace Vexel {

// What the service is, and an e-mail to the user with the link to the browser extension. In
// first-launch mode a Skip button leads on to the content box.
class FormAboutVexel : public FormCommon,
                       public Kwd::Ui::IActionEventListener,
                       public Kwd::Ui::IKeypadEventListener,
                       public Kwd::Messaging::IEmailListener,
                       public IVexelLayout {
public:
    static constexpr int kActionSend = 501;
    static constexpr int kActionCancel = 502;
    static constexpr int kActionSkip = 503;

    explicit FormAboutVexel(bool firstLaunch);
    Kwd::result OnInitializing() override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnKeypadWillOpen(Kwd::Ui::Control&) override {}
    void OnKeypadOpened(Kwd::Ui::Control&) override {}
    void OnKeypadClosed(Kwd::Ui::Control&) override {}
    void OnKeypadActionPerformed(Kwd::Ui::Control& source, Kwd::Ui::KeypadAction action) override;
    void OnEmailMessageSent(Kwd::result r) override;

    Kwd::Ui::Controls::EditField* Email() const { return email_; }
    // The extension e-mail's subject and body for the download page `pageUrl`.
    static Kwd::Messaging::EmailMessage MakeExtensionEmail(const Kwd::Base::String& pageUrl);

private:
    void Send();
    void SetSending(bool sending);

    bool firstLaunch_;
    std::unique_ptr<Kwd::Messaging::EmailManager> mail_;
    Kwd::Ui::Controls::EditField* email_ = nullptr;  // the form's control
};

}  // namespace Vexel
