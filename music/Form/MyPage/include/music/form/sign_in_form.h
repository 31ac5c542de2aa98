#pragma once

#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/panel.h"
#include "music/form/account_form_parts.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"

// Signs the user in to the store: the request token, its authorisation with the typed
// address and password, the access token. Only the remembered address and the remember
// choice outlive the app; the password stays in memory.
class SignInForm : public BaseForm,
                   public Kwd::Ui::IActionEventListener,
                   public Kwd::Ui::ITextEventListener,
                   public Kwd::Ui::IScrollPanelEventListener {
public:
    enum Action { ACTION_SIGN_IN = 100, ACTION_CANCEL = 200 };
    enum PopupId { POPUP_SIGNING_IN = 300, POPUP_EMAIL = 301, POPUP_PASSWORD = 302, POPUP_BASKET = 1000 };
    static constexpr const wchar_t* kLoginIdKey = L"OrvaneLoginId";
    static constexpr const wchar_t* kLoginPassKey = L"OrvaneLoginPass";
    static constexpr const wchar_t* kRememberKey = L"OrvaneRememberStatus";
    // What the registry holds in place of a forgotten address; never shown.
    static constexpr const wchar_t* kBlankMarker = L"!@#$%^&*()";
    static constexpr const wchar_t* kBasketPath = L"/Home/basket.xml";

    SignInForm() = default;
    ~SignInForm() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override { return Kwd::E_SUCCESS; }
    bool Construct() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPopupActionOk(int popupId) override;
    void OnTouchReleased(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& at,
                         const Kwd::Ui::TouchEventInfo& info) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Kwd::Ui::Control&) override {}
    void OnTextValueChangeCanceled(const Kwd::Ui::Control&) override {}
    void OnOverlayControlCreated(const Kwd::Ui::Control&) override {}
    void OnOverlayControlOpened(const Kwd::Ui::Control&) override {}
    void OnOverlayControlClosed(const Kwd::Ui::Control&) override {}
    void OnOtherControlSelected(const Kwd::Ui::Control&) override {}

    Kwd::Ui::Controls::EditField* GetEmailField() const { return m_pEmailField; }
    Kwd::Ui::Controls::EditField* GetPasswordField() const { return m_pPasswordField; }
    Kwd::Ui::Controls::Label* GetCheckBox() const { return m_check.box; }
    Kwd::Ui::Controls::Label* GetCheckMark() const { return m_check.mark; }
    Kwd::Ui::Controls::Label* GetRememberText() const { return m_pRememberText; }
    bool IsRemembered() const { return m_bRemember; }

private:
    void InitializeHeader();
    Kwd::result CreateControls();
    void PrepareBasket();
    void SignIn();
    void OnSignedIn();
    void OnBasketError(RequestType type, RequestError error);

    Kwd::Ui::Controls::EditField* m_pEmailField = nullptr;
    Kwd::Ui::Controls::EditField* m_pPasswordField = nullptr;
    Kwd::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    Kwd::Ui::Controls::Label* m_pRememberText = nullptr;
    AccountFormParts::CheckBox m_check;
    bool m_bRemember = false;
    Kwd::Base::String m_loginId;
    Kwd::Base::String m_password;
    FormListening m_listening{this, nullptr};
};
