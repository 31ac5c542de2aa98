#pragma once

#include "kwd/ui/controls/button.h"

namespace Kwd::Ui::Controls {

enum CheckButtonStyle {
    CHECK_BUTTON_STYLE_MARK = 0,          // a box before the text, marked while selected
    CHECK_BUTTON_STYLE_ONOFF_SLIDING = 1  // the text, then a switch at the right end, on while selected
};

enum CheckButtonStatus {
    CHECK_BUTTON_STATUS_NORMAL = 0,
    CHECK_BUTTON_STATUS_DISABLED,
    CHECK_BUTTON_STATUS_PRESSED,
    CHECK_BUTTON_STATUS_HIGHLIGHTED
};

enum BackgroundStyle {
    BACKGROUND_STYLE_DEFAULT = 0  // the button face
};

// A button that keeps a mark: each tap (or the enter key) turns it on or off, then tells the
// action listeners the checked or the unchecked action id.
class CheckButton : public Button {
public:
    result Construct(const Graphics::Rectangle& rect, CheckButtonStyle style, BackgroundStyle backgroundStyle,
                     bool showTitle, const Base::String& text);
    void SetActionId(int checkedActionId, int uncheckedActionId);
    bool IsSelected() const { return selected_; }
    void SetSelected(bool select);
    CheckButtonStyle GetStyle() const { return style_; }
    using Button::SetColor;
    // The face's colour while untouched (normal) and while a finger is on it (pressed).
    result SetColor(CheckButtonStatus status, const Graphics::Color& color);

    void Paint(Graphics::Canvas& canvas) override;

protected:
    void Fire() override;

private:
    void PaintMark(Graphics::Canvas& canvas, const Graphics::Rectangle& all);
    void PaintSwitch(Graphics::Canvas& canvas, const Graphics::Rectangle& all);

    CheckButtonStyle style_ = CHECK_BUTTON_STYLE_MARK;
    Graphics::Color colors_[4];
    bool colorSet_[4] = {false, false, false, false};
    bool selected_ = false;
    int checkedActionId_ = -1;
    int uncheckedActionId_ = -1;
};

}  // namespace Kwd::Ui::Controls
