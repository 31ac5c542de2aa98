#pragma once

#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/panel.h"
#include "music/form/account_form_parts.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"

// Creates a store account from an address and a twice-typed password, once the terms are
// accepted, then signs in with it and opens the my-page tab. It writes no registry value.
class SignUpForm : public BaseForm,
                   public Kwd::Ui::IActionEventListener,
                   public Kwd::Ui::ITextEventListener,
                   public Kwd::Ui::IScrollPanelEventListener {
public:
    static constexpr int kSubmitAction = 400;
    enum PopupId {
        POPUP_PROGRESS = 300,
        POPUP_ENTER_EMAIL = 301,
        POPUP_EMAIL_NOT_VALID = 302,
        POPUP_NOT_MATCH = 303,
        POPUP_ENTER_PASSWORD = 304,
        POPUP_CONFIRM_PASSWORD = 305,
        POPUP_AGREE_TERMS = 306,
    };
    static constexpr const wchar_t* kTermsPath = L"/termsandconditions";

    SignUpForm() = default;
    ~SignUpForm() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    bool Construct() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPopupActionOk(int popupId) override;
    void OnTouchPressed(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& at,
                        const Kwd::Ui::TouchEventInfo& info) override;
    void OnTouchReleased(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& at,
                         const Kwd::Ui::TouchEventInfo& info) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Kwd::Ui::Control&) override {}
    void OnTextValueChangeCanceled(const Kwd::Ui::Control&) override {}
    void OnOverlayControlCreated(const Kwd::Ui::Control&) override {}
    void OnOverlayControlOpened(const Kwd::Ui::Control&) override {}
    void OnOverlayControlClosed(const Kwd::Ui::Control&) override {}
    void OnOtherControlSelected(const Kwd::Ui::Control&) override {}

    // Starts the device's browser on the page; nothing happens without a browser.
    void LaunchBrowserControl(const Kwd::Base::String& url);

    Kwd::Ui::Controls::EditField* GetEmailField() const { return m_pEmailField; }
    Kwd::Ui::Controls::EditField* GetPasswordField() const { return m_pPasswordField; }
    Kwd::Ui::Controls::EditField* GetConfirmField() const { return m_pConfirmField; }
    Kwd::Ui::Controls::Label* GetCheckBox() const { return m_check.box; }
    Kwd::Ui::Controls::Label* GetTermsLink() const { return m_pTermsLink; }
    int GetAgreeFlag() const { return m_agree; }
    // Whether an address passes the check: at least two non-empty pieces around "@".
    static bool IsEmailAddressShaped(const Kwd::Base::String& address);

private:
    void InitializeHeader();
    void InitializeFooter();
    Kwd::result CreateControls();
    void Submit();

    Kwd::Ui::Controls::EditField* m_pEmailField = nullptr;
    Kwd::Ui::Controls::EditField* m_pPasswordField = nullptr;
    Kwd::Ui::Controls::EditField* m_pConfirmField = nullptr;
    Kwd::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    AccountFormParts::CheckBox m_check;
    int m_agree = 0;
    Kwd::Ui::Controls::Label* m_pTermsLink = nullptr;
    FormListening m_listening{this, nullptr};
};
