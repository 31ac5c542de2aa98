#pragma once

#include <array>

#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/check_button.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/panel.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"

// A new payment card (form 64): the holder, type, number, post code, dates and codes, checked
// for the required ones before anything is sent; the values travel in the history record to
// the card-type form and back. Card data live in the controls, this form and the queued
// request only: no file, registry value or log line holds them.
class AddCardForm : public BaseForm, public Kwd::Ui::IActionEventListener, public Kwd::Ui::IScrollPanelEventListener {
public:
    enum Action {
        ACTION_ADD = 200,
        ACTION_CANCEL = 210,
        ACTION_DEFAULT_CHECKED = 300,
        ACTION_DEFAULT_UNCHECKED = 310,
        ACTION_DEFAULT_SELECTED = 320,
        ACTION_CARD_TYPE = 400,
    };
    enum Popup { POPUP_CARD_TYPES = 0, POPUP_SENDING = 500 };
    // The nine texts in the order of the history record.
    enum Value {
        HOLDER_NAME,
        CARD_NUMBER,
        POST_CODE,
        START_MONTH,
        START_YEAR,
        EXPIRY_MONTH,
        EXPIRY_YEAR,
        VALIDATION_NUMBER,
        ISSUE_NUMBER,
        VALUE_COUNT
    };
    using Values = std::array<Kwd::Base::String, VALUE_COUNT>;

    AddCardForm() = default;
    ~AddCardForm() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override { return Kwd::E_SUCCESS; }
    bool Construct() override { return ConstructScreen(); }
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    // The back key cancels as the footer's Cancel does.
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    void OnOverlayControlCreated(const Kwd::Ui::Control&) override {}
    void OnOverlayControlOpened(const Kwd::Ui::Control&) override {}
    void OnOverlayControlClosed(const Kwd::Ui::Control&) override {}
    void OnOtherControlSelected(const Kwd::Ui::Control&) override {}

    // The add-card body: each value percent-encoded (unreserved characters kept) so that no
    // value can end its field or add one; the expiry date is the year, then the month as typed.
    static Kwd::Base::String MakeCardBody(const Values& values, const Kwd::Base::String& typeId,
                                          const Kwd::Base::String& country);

    Kwd::Ui::Controls::EditField* GetField(Value value) const { return m_fields[value]; }
    Kwd::Ui::Controls::Button* GetCardTypeButton() const { return m_pCardTypeButton; }
    Kwd::Ui::Controls::CheckButton* GetDefaultCheck() const { return m_pDefaultCheck; }
    Kwd::Ui::Controls::ScrollPanel* GetScrollPanel() const { return m_pScrollPanel; }
    int GetCardTypeScrollPosition() const { return m_iCardTypeScrollY; }
    const Kwd::Base::String& GetDefaultCardToRestore() const { return m_strRestoreDefaultId; }

private:
    Kwd::result CreateControls();
    int AddCaption(int y, const wchar_t* textId, int lineWidth);
    int AddNote(int y);
    Kwd::Ui::Controls::EditField* AddField(const Kwd::Graphics::Rectangle& rect, Value value, int limit,
                                           const wchar_t* guide, bool digits);
    // The first missing required input told, then focused; false when one is missing.
    bool CheckRequired();
    void Send();
    void Finish();
    void ForgetCardType();

    Kwd::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    Kwd::Ui::Controls::CheckButton* m_pDefaultCheck = nullptr;
    Kwd::Ui::Controls::Button* m_pCardTypeButton = nullptr;
    std::array<Kwd::Ui::Controls::EditField*, VALUE_COUNT> m_fields{};
    Values m_values;
    bool m_bSetAsDefault = true;
    // The default card before this one, asked back as the default after the add.
    Kwd::Base::String m_strRestoreDefaultId;
    int m_iCardTypeScrollY = 0;
    FormListening m_listening{this, nullptr};
};
