// The settings screen: three switches bound to the settings (create backup, show file-name
// extensions, pivot lock), each changing its setting at once, and the way to the about form.
#pragma once

#include "ui/dvConfig.h"
#include "ui/dvForm.h"

class dvSlideButton;

class dvSettings final : public dvForm {
public:
    static constexpr const char* kLayout = "dvSettings";
    // The knob the switches slide.
    static constexpr const char* kKnob = "slide_btn";

    dvSettings() = default;
    ~dvSettings() override;

    // Deletes the switches, then the form's own end.
    void Destroy() override;
    using dvForm::Create;
    // The form from its layout, a switch on each row found (the pivot lock's even without
    // its widget), each showing its stored value; 1, or 0 when the form could not be made.
    int Create(dvViewGroup* parent);
    // The form's buttons first; a switch flips its setting and shows the new value (the
    // pivot lock handed to the platform at once); "about" opens the about form.
    int OnWidgetClicked(const dvWidget& widget) override;

    // The switch of a setting, null before Create.
    dvSlideButton* GetSwitch(EDVA_SETTING_MODE mode) const;

private:
    static constexpr int kSwitchCount = 3;
    struct Switch {
        dvSlideButton* button = nullptr;
        const dvWidget* widget = nullptr;
    };
    // The row's switch widget: its child "toggle", or the row itself.
    static dvWidget* SwitchWidget(dvViewGroup* content, const char* row, bool rowIsSwitch);
    void Flip(EDVA_SETTING_MODE mode);
    // The stored value shown on the switch.
    void ShowValue(EDVA_SETTING_MODE mode);

    Switch switches_[kSwitchCount];
};
