// The slide layout chooser: six layouts as buttons; a press chooses its template (1 to 6)
// and any press closes the form. A new presentation starts from it, and the slide editor's
// "new slide" asks it for the new slide's layout.
#pragma once

#include <cstdint>

#include "ui/dvForm.h"

class dvSlideLayout final : public dvForm {
public:
    static constexpr const char* kLayout = "dvSlideLayout";
    static constexpr int kTemplates = 6;

    dvSlideLayout() = default;
    // Its dismissal is told while it is still the chooser, so the listener reads the choice.
    ~dvSlideLayout() override { Destroy(); }

    using dvForm::Create;
    // The form, its layout buttons with the form as their listener; 0 when it was not made.
    int Create(dvViewGroup* parent);
    // A layout button chooses its template; the form closes on any click, 0 without a choice.
    int OnWidgetClicked(const dvWidget& widget) override;
    // The template chosen, 0 while none is.
    uint8_t GetTemplate() const { return template_; }
    // The template a layout button stands for (1 to 6), 0 for any other widget.
    static uint8_t TemplateOf(const dvWidget& widget);

private:
    dvViewGroup* parent_ = nullptr;
    uint8_t template_ = 0;
};
