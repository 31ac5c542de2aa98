#pragma once

#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/panel.h"

// What the sign-in and sign-up screens share: their text fields, the tick box drawn as two
// labels at one place, the keypad reopened on a field after a message, and the modal box.
namespace AccountFormParts {

// A field with an overlay keypad, its guide text and limit; null when it cannot be made.
Kwd::Ui::Controls::EditField* CreateField(const Kwd::Graphics::Rectangle& rect, Kwd::Ui::Controls::EditFieldStyle style,
                                          int limit, const wchar_t* guideId);

// The empty box and the tick over it; the tick starts hidden. Both null when one fails.
struct CheckBox {
    Kwd::Ui::Controls::Label* box = nullptr;
    Kwd::Ui::Controls::Label* mark = nullptr;
    bool Create(const Kwd::Graphics::Rectangle& rect);
    bool Holds(const Kwd::Ui::Control& source) const { return &source == box || &source == mark; }
    void Show(bool ticked);
};

// A label of a text id at a font size, left-aligned.
Kwd::Ui::Controls::Label* CreateText(const Kwd::Graphics::Rectangle& rect, const wchar_t* textId, int fontSize);

// The field's keypad shown, the focus on the field, the form drawn and shown again.
void ReopenKeypad(Kwd::Ui::Controls::Form& form, Kwd::Ui::Controls::EditField* field);

// A modal box with the text and one OK button, no title, no time-out; whether OK was pressed.
bool ShowOkBox(const Kwd::Base::String& text);

// Starts the device's browser on the page; nothing happens without a browser.
void OpenInBrowser(const Kwd::Base::String& url);

}  // namespace AccountFormParts
