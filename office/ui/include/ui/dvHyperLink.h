// The hyperlink popup: the text shown and the address, filled from the link at the caret
// when there is one; "ok", enabled while both are given, sends them.
#pragma once

#include "ui/dvEditTextWidget.h"
#include "ui/dvPopupWindow.h"

class dvHyperLink final : public dvPopupWindow, public dvIEditEventListener {
public:
    static constexpr const char* kLayout = "dvHyperLink";
    // The engine's text and address buffers, in bytes.
    static constexpr int kLinkBytes = 2084;

    ~dvHyperLink() override;
    void Destroy() override;

    using dvPopupWindow::Create;
    // 0 without the view, the title or a field.
    int Create(dvViewGroup* parent);
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 1; }

private:
    // The link at the caret, when the engine gives one, in the fields.
    void ReadLink();
    // "ok" enabled exactly when neither field is empty.
    void UpdateOk();

    dvEditTextWidget* text_ = nullptr;
    dvEditTextWidget* url_ = nullptr;
};
