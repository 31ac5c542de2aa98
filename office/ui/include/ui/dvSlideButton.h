// A toggle button dressed as a slide switch: a knob picture at the left of its picture box
// while off and at the right while on. It paints the button in its place and must live as
// long as the button.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "ui/dvDrawable.h"
#include "ui/dvWidget.h"

class dvToggleButtonWidget;

class dvSlideButton final : public common_IHeapOpInline, public dvIPaintEventListener {
public:
    // 0 unless `button` is a toggle button (type 259); the knob is the drawable of that id.
    int Create(dvWidget* button, const char* knobId);
    // The button, its plain picture again while focused, then the knob; 1 (painted).
    int OnWidgetPaint(const dvWidget& widget, mfDC* dc) override;
    void SetOnClickListener(dvIClickEventListener* listener);
    void SetSelect(unsigned char select);
    int GetKnobWidth() const { return knobWidth_; }
    int GetKnobHeight() const { return knobHeight_; }

private:
    dvToggleButtonWidget* button_ = nullptr;
    dvDrawable knob_;
    int32_t knobWidth_ = 0, knobHeight_ = 0;
};
