// The base of the format forms (font, fill and borders, shape): a form whose controls lie in
// its group "content" and whose "ok" and "cancel" lie in "ok_cancel_view"; "ok" applies what
// the form holds and closes it, "cancel" only closes it.
#pragma once

#include <initializer_list>

#include "ui/dvForm.h"

class dvFormatForm : public dvForm {
public:
    // The form's own buttons first, then "ok" (`Apply` and close) and "cancel" (close): 1 for
    // these, 0 for the form's controls.
    int OnWidgetClicked(const dvWidget& widget) override;

protected:
    dvFormatForm() = default;
    // What "ok" sends.
    virtual void Apply() = 0;
    // The form stands over the sheet editor, whose records and requests are its own.
    bool OverSheetEditor() const;
    // The widget `id` of the group "content", null without either.
    dvWidget* Content(const char* id) const;
    dvViewGroup* ContentGroup() const;
    // "ok", "cancel" and the content's `ids` report their clicks to the form.
    void ListenTo(std::initializer_list<const char*> ids);
    // The colour selector over the form in `mode`, marking `colour`, titled `titleId`, the
    // form hearing its answer; false when it did not open.
    bool OpenColourSelector(unsigned char mode, long colour, const char* titleId);
    // The chooser `popup` (made with new) over the form, the form hearing its answer; false when
    // it did not open.
    template <class Popup>
    bool OpenChooser(Popup* popup);
};

#include <new>

#include "ui/dvOpenCreated.h"

template <class Popup>
bool dvFormatForm::OpenChooser(Popup* popup)
{
    Popup* opened = dvOpenCreated(popup, this);
    if (opened == nullptr) {
        return false;
    }
    opened->SetPopupEventListener(this);
    return true;
}
