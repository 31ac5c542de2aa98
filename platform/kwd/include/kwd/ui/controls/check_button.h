#pragma once

#include "kwd/ui/controls/button.h"

namespace Kwd::Ui::Controls {

enum CheckButtonStyle {
    CHECK_BUTTON_STYLE_MARK = 0  // a box before the text, marked while selected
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

    void Paint(Graphics::Canvas& canvas) override;

protected:
    void Fire() override;

private:
    bool selected_ = false;
    int checkedActionId_ = -1;
    int uncheckedActionId_ = -1;
};

}  // namespace Kwd::Ui::Controls
