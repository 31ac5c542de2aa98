#pragma once

#include "kwd/ui/controls/check_button.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/label.h"
#include "shell/gostra_detail_form_base.h"
#include "shell/gostra_yes_no_popup.h"

// The premium SMS purchase's own screens: the server's terms (1057) and payment information
// (1058), the random key typed back (1038), and the confirmation popup (2010). Each answers
// the billing form below by its return value only.

// Form 1057: Next stays off until Agree is ticked; Next returns 7072.
class GostraPsmsTermsForm : public GostraDetailFormBase {
public:
    static constexpr int kNext = 4101;
    static constexpr int kAgreed = 4104;
    static constexpr int kCleared = 4105;

    GostraPsmsTermsForm();
    result Load() override { return E_SUCCESS; }
    result CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    result CreateDetail() override;

    bool NextEnabled() const;
    Kwd::Ui::Controls::CheckButton* AgreeButton() const { return agree_; }

private:
    Kwd::Ui::Controls::CheckButton* agree_ = nullptr;
};

// Form 1058: Purchase returns 7071, Cancel and back nothing.
class GostraPsmsPaymentInformationForm : public GostraDetailFormBase {
public:
    static constexpr int kPurchase = 4086;
    static constexpr int kCancel = 4088;

    GostraPsmsPaymentInformationForm();
    result Load() override { return E_SUCCESS; }
    result CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    result CreateDetail() override;
};

// Form 1038: the key shown large; the buyer types it back exactly, or 3007 shows.
class GostraPsmsPasswordForm : public GostraScrollableDetailFormBase {
public:
    static constexpr int kConfirm = 4091;
    static constexpr GostraReturnValueId kKeyTyped = 7017;

    GostraPsmsPasswordForm();
    result Load() override;
    result CreateFooterItem() override;
    result CreateSoftkey() override { return E_SUCCESS; }
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    result CreateScrollPanelDetail() override;
    void ConfirmPsmsPassword();

    Kwd::Ui::Controls::EditField* Field() const { return field_; }
    Kwd::Ui::Controls::Label* KeyLabel() const { return keyLabel_; }

private:
    Kwd::Ui::Controls::Label* keyLabel_ = nullptr;
    Kwd::Ui::Controls::EditField* field_ = nullptr;
};

// Popup 2010: the server's confirmation text; yes returns 7024, no leaves 7000.
class GostraPSMSPopup : public GostraYesNoPopup {
public:
    static constexpr GostraReturnValueId kYes = 7024;
    void HandleButtonAction(int actionId) override;
};
