#pragma once

#include "kwd/ui/controls/edit.h"
#include "shell/gostra_detail_form_base.h"

// What the card number (1051) and security code (1052) forms share: one numeric field, a
// save that refuses an empty field and writes the value into the card form below.
class GostraSingleCardValueForm : public GostraScrollableDetailFormBase {
public:
    static constexpr int kSave = 4087;

    struct Kind {
        const wchar_t* titleId;
        const wchar_t* invalidId;
        Kwd::Ui::Controls::EditFieldStyle style;
        int limit;
        GostraViewParamKey key;
        GostraReturnValueId success;
    };

    explicit GostraSingleCardValueForm(const Kind& kind);
    ~GostraSingleCardValueForm() override;
    result Load() override;
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    result CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    result CreateScrollPanelDetail() override;

    Kwd::Ui::Controls::EditField* Field() const { return field_; }

private:
    void Save();

    Kind kind_;
    Kwd::Ui::Controls::EditField* field_ = nullptr;
};

// Form 1051: the card number, up to 16 digits, shown as typed.
class GostraEnterCardNumberForm : public GostraSingleCardValueForm {
public:
    GostraEnterCardNumberForm();
};

// Form 1052: the card's security code, up to 3 digits, masked.
class GostraEnterSecurityCodeForm : public GostraSingleCardValueForm {
public:
    GostraEnterSecurityCodeForm();
};
