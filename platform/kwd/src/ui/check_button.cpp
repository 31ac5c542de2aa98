#include "kwd/ui/controls/check_button.h"

#include "drawing.h"
#include "metrics.h"

namespace Kwd::Ui::Controls {

namespace {

constexpr int kMarkBox = 36;
constexpr int kMarkInset = 8;

}  // namespace

result CheckButton::Construct(const Graphics::Rectangle& rect, CheckButtonStyle style, BackgroundStyle backgroundStyle,
                              bool showTitle, const Base::String& text)
{
    if (style != CHECK_BUTTON_STYLE_MARK || backgroundStyle != BACKGROUND_STYLE_DEFAULT || showTitle) {
        return E_INVALID_ARG;
    }
    return Button::Construct(rect, text);
}

void CheckButton::SetActionId(int checkedActionId, int uncheckedActionId)
{
    checkedActionId_ = checkedActionId;
    uncheckedActionId_ = uncheckedActionId;
}

void CheckButton::SetSelected(bool select)
{
    selected_ = select;
    Invalidate(false);
}

void CheckButton::Fire()
{
    SetSelected(!selected_);
    Notify(selected_ ? checkedActionId_ : uncheckedActionId_);
}

void CheckButton::Paint(Graphics::Canvas& canvas)
{
    const Graphics::Rectangle all = canvas.GetBounds();
    canvas.FillRoundRectangle(Metrics::kButtonFace, all, Graphics::Dimension(12, 12));
    const Graphics::Rectangle box(12, (all.height - kMarkBox) / 2, kMarkBox, kMarkBox);
    canvas.FillRectangle(Metrics::kFieldFace, box);
    if (selected_) {
        canvas.FillRectangle(Metrics::kButtonPressed,
                             Graphics::Rectangle(box.x + kMarkInset, box.y + kMarkInset, kMarkBox - 2 * kMarkInset,
                                                 kMarkBox - 2 * kMarkInset));
    }
    Internal::TextLook look;
    look.size = GetTextSize();
    look.color = IsEnabled() ? Metrics::kText : Metrics::kBarDisabledText;
    look.wrap = false;
    const int textX = box.x + kMarkBox + 12;
    Internal::DrawTextBox(canvas, GetText(), Graphics::Rectangle(textX, 0, all.width - textX - 8, all.height), look);
}

}  // namespace Kwd::Ui::Controls
