#pragma once

#include "kwd/ui/controls/button.h"
#include "protocol/gostra_protocol_types.h"

// A check-mark button: each tap turns its mark on or off.
class GostraCheckButton : public Kwd::Ui::Controls::Button, public Kwd::Ui::IActionEventListener {
public:
    result Construct(const Kwd::Graphics::Rectangle& rect, const Kwd::Base::String& text);
    bool IsSelected() const { return selected_; }
    void SetSelected(bool selected);
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

private:
    Kwd::Base::String text_;
    bool selected_ = false;
};
