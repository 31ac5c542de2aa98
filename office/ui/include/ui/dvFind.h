// The find bar over a document: the keyword, "next" and "prev", and the options; opened by
// the find command it never offers replacing, opened to switch from the find-and-replace bar
// it offers the way back.
#pragma once

#include "ui/dvFindBar.h"

class dvFind : public dvFindBar {
public:
    static constexpr const char* kLayout = "dvFind";

    dvFind() = default;

    // Built in `docForm`'s view from "dvFind", `replaceAllowed` telling whether its options
    // may switch to the find-and-replace bar; 1, or 0 when the layout could not be built.
    int Create(dvDocBase* docForm, unsigned char replaceAllowed);
    // The panel's "back" first; "option" opens the options, "prev" searches backward and
    // "next" forward.
    int OnWidgetClicked(const dvWidget& widget) override;

private:
    uint8_t replaceAllowed_ = 0;
};
