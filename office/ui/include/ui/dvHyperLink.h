// The hyperlink popup: the text shown and the address, filled from the link at the caret
// when there is one; "ok", enabled while both are given, sends them.
#pragma once

#include "ui/dvTwoFieldPopup.h"

class dvHyperLink final : public dvTwoFieldPopup {
public:
    static constexpr const char* kLayout = "dvHyperLink";
    // The engine's text and address buffers, in bytes.
    static constexpr int kLinkBytes = 2084;

    ~dvHyperLink() override;

    using dvPopupWindow::Create;
    // The text shown in the first field, the address in the second; 0 without the view, the
    // title or a field.
    int Create(dvViewGroup* parent);
    int OnWidgetClicked(const dvWidget& widget) override;

private:
    // The link at the caret, when the engine gives one, in the fields.
    void ReadLink();
};
