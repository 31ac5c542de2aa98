#pragma once

#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/panel.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_view_param.h"

// What the account and card forms build alike: their labelled edit fields with the overlay
// keypad's two command buttons, their labels and footer item, and the way secrets leave.
namespace GostraAccountControls {

inline constexpr int kKeypadConfirm = 4013;
inline constexpr int kKeypadBack = 4014;
// The keypad's input mode category of digits.
inline constexpr int kNumericInputMode = 4;

// The form styles of the account forms: indicator, header and footer.
inline constexpr unsigned long kDetailFormStyle = Kwd::Ui::Controls::FORM_STYLE_INDICATOR |
                                                  Kwd::Ui::Controls::FORM_STYLE_HEADER |
                                                  Kwd::Ui::Controls::FORM_STYLE_FOOTER;

struct FieldSpec {
    Kwd::Graphics::Rectangle rect;
    Kwd::Ui::Controls::EditFieldStyle style = Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL;
    const wchar_t* titleId = nullptr;  // none: no title
    int limit = 255;
    const wchar_t* confirmId = L"IDS_VENDRA_SK3_CONFIRM";
    int confirmAction = kKeypadConfirm;
    bool numeric = false;
};

// An overlay-keypad edit field on `panel`, reporting to `listener`; null (logged) when it
// cannot be built, and nothing stays on the panel then.
Kwd::Ui::Controls::EditField* AddEditField(Kwd::Ui::Controls::Panel& panel, const FieldSpec& spec,
                                           Kwd::Ui::IActionEventListener& listener);
// A left-aligned, vertically centred label; null (logged) when it cannot be built.
Kwd::Ui::Controls::Label* AddLabel(Kwd::Ui::Container& panel, const Kwd::Graphics::Rectangle& rect,
                                   const Kwd::Base::String& text, int textSize);
// A text parameter, or "" when it is not there.
Kwd::Base::String ParamText(const GostraViewParam& params, GostraViewParamKey key);
// One footer item of the form with this action and localised text.
result AddFooterItem(GostraFormBase& form, int actionId, const wchar_t* textId);
// One answer an entry form writes into the form below it.
struct Answer {
    GostraViewParamKey key;
    Kwd::Base::String text;
};
// Writes the answers, in order, into the view parameters of the form below `form`, then sets
// `success` and closes `form`. Without a form below, or when a write fails, the form stays.
result WriteBackToLowerForm(GostraFormBase& form, std::initializer_list<Answer> answers, GostraReturnValueId success);
// The error popup 2003 as a message: code, text, and the value it reports when closed.
result OpenMessage(int code, const Kwd::Base::String& text, GostraReturnValueId onClose);

// The modal OK box titled "information" with this localised text; it logs
// "[GostraView] information box: ID" before it waits for the user.
void ShowInformationBox(const wchar_t* textId);
// The keypad's back: the field's keypad closed (when there is a field) and the form left
// without an answer.
void HideKeypadAndLeave(Kwd::Ui::Controls::EditField* field);
// The field's text overwritten where it lies and emptied (nothing for a null field).
void WipeField(Kwd::Ui::Controls::EditField* field);
// The keys' values overwritten and removed from `params`.
void WipeParams(GostraViewParam& params, std::initializer_list<GostraViewParamKey> keys);
// The secrets of a card form's set: card number, security code, expiry and password.
void WipeCardSecrets(GostraViewParam& params);

}  // namespace GostraAccountControls
