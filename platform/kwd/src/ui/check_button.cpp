#include "kwd/ui/controls/check_button.h"

#include "drawing.h"
#include "metrics.h"

namespace Kwd::Ui::Controls {

namespace {

constexpr int kMarkBox = 36;
constexpr int kMarkInset = 8;
constexpr int kSwitchWidth = 88;
constexpr int kSwitchHeight = 44;

}  // namespace

result CheckButton::Construct(const Graphics::Rectangle& rect, CheckButtonStyle style, BackgroundStyle backgroundStyle,
                              bool showTitle, const Base::String& text)
{
    if ((style != CHECK_BUTTON_STYLE_MARK && style != CHECK_BUTTON_STYLE_ONOFF_SLIDING) ||
        backgroundStyle != BACKGROUND_STYLE_DEFAULT || showTitle) {
        return E_INVALID_ARG;
    }
    style_ = style;
    return Button::Construct(rect, text);
}

result CheckButton::SetColor(CheckButtonStatus status, const Graphics::Color& color)
{
    if (status < CHECK_BUTTON_STATUS_NORMAL || status > CHECK_BUTTON_STATUS_HIGHLIGHTED) {
        return E_INVALID_ARG;
    }
    colors_[status] = color;
    colorSet_[status] = true;
    Invalidate(false);
    return E_SUCCESS;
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
    const int face =
        GetButtonStatus() == BUTTON_STATUS_PRESSED ? CHECK_BUTTON_STATUS_PRESSED : CHECK_BUTTON_STATUS_NORMAL;
    canvas.FillRoundRectangle(colorSet_[face] ? colors_[face] : Metrics::kButtonFace, all, Graphics::Dimension(12, 12));
    if (style_ == CHECK_BUTTON_STYLE_ONOFF_SLIDING) {
        PaintSwitch(canvas, all);
    } else {
        PaintMark(canvas, all);
    }
}

void CheckButton::PaintSwitch(Graphics::Canvas& canvas, const Graphics::Rectangle& all)
{
    const Graphics::Rectangle track(all.width - kSwitchWidth - 16, (all.height - kSwitchHeight) / 2, kSwitchWidth,
                                    kSwitchHeight);
    canvas.FillRoundRectangle(selected_ ? Metrics::kButtonPressed : Metrics::kFieldFace, track,
                              Graphics::Dimension(kSwitchHeight / 2, kSwitchHeight / 2));
    const int knob = kSwitchHeight - 8;
    const int knobX = selected_ ? track.x + track.width - knob - 4 : track.x + 4;
    canvas.FillEllipse(Metrics::kText, Graphics::Rectangle(knobX, track.y + 4, knob, knob));
    Internal::TextLook look;
    look.size = GetTextSize();
    look.color = IsEnabled() ? Metrics::kText : Metrics::kBarDisabledText;
    look.wrap = false;
    Internal::DrawTextBox(canvas, GetText(), Graphics::Rectangle(16, 0, track.x - 24, all.height), look);
}

void CheckButton::PaintMark(Graphics::Canvas& canvas, const Graphics::Rectangle& all)
{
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
