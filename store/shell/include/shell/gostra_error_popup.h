#pragma once

#include "kwd/ui/controls/check_button.h"
#include "shell/gostra_popup_base.h"

// Popup 2003: a message (the caller's, or the one of its error code) with the code on a line
// of its own, and OK.
class GostraErrorPopup : public GostraPopupBase {
public:
    result CreateDetail() override;
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;
    result Load() override { return E_SUCCESS; }
    virtual Kwd::Base::String ErrorMessageByCode(int code) const;
    // The string id of a code's message.
    static const wchar_t* ErrorMessageIdByCode(int code);
    // "\n(6001)" or "\n(0xff0b)": the code line under the message.
    static Kwd::Base::String CodeLine(int code);

    Kwd::Base::String Message() const { return message_; }

private:
    Kwd::Base::String message_;
};

// Popup 2011: the store notice of the Turkish and Korean stores off Wi-Fi, with a
// never-show-again box saved in the configuration.
class GostraZirozuvIdirNotiPopup : public GostraPopupBase {
public:
    GostraZirozuvIdirNotiPopup();
    result Load() override { return E_SUCCESS; }
    result CreateDetail() override;
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;

    Kwd::Ui::Controls::CheckButton* NeverShowAgain() const { return check_; }

private:
    Kwd::Ui::Controls::CheckButton* check_ = nullptr;
};
