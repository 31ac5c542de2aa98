#include "kwd/ui/controls/button.h"

#include "listeners.h"
#include "metrics.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

Button::Button()
{
    colors_[BUTTON_STATUS_NORMAL] = Metrics::kButtonFace;
    colors_[BUTTON_STATUS_DISABLED] = Metrics::kBarDivider;
    colors_[BUTTON_STATUS_PRESSED] = Metrics::kButtonPressed;
    colors_[BUTTON_STATUS_HIGHLIGHTED] = Metrics::kFocusRing;
}

Button::~Button() = default;

result Button::Construct(const Graphics::Rectangle& rect, const Base::String& text)
{
    text_ = text;
    return ConstructControl(rect);
}

result Button::SetText(const Base::String& text)
{
    text_ = text;
    Invalidate(false);
    return E_SUCCESS;
}

void Button::AddActionEventListener(IActionEventListener& listener) { Internal::AddOnce(listeners_, listener); }

void Button::RemoveActionEventListener(IActionEventListener& listener) { Internal::RemoveFrom(listeners_, listener); }

result Button::SetTextSize(int size)
{
    if (size < 1) {
        return E_INVALID_ARG;
    }
    size_ = size;
    Invalidate(false);
    return E_SUCCESS;
}

result Button::SetTextHorizontalAlignment(HorizontalAlignment alignment)
{
    horizontal_ = alignment;
    Invalidate(false);
    return E_SUCCESS;
}

result Button::SetTextVerticalAlignment(VerticalAlignment alignment)
{
    vertical_ = alignment;
    Invalidate(false);
    return E_SUCCESS;
}

result Button::SetTextColor(const Graphics::Color& color)
{
    text_color_[0] = color;
    Invalidate(false);
    return E_SUCCESS;
}

result Button::SetPressedTextColor(const Graphics::Color& color)
{
    text_color_[1] = color;
    Invalidate(false);
    return E_SUCCESS;
}

result Button::SetColor(ButtonStatus status, const Graphics::Color& color)
{
    if (status < BUTTON_STATUS_NORMAL || status > BUTTON_STATUS_HIGHLIGHTED) {
        return E_INVALID_ARG;
    }
    colors_[status] = color;
    Invalidate(false);
    return E_SUCCESS;
}

result Button::SetNormalBackgroundBitmap(const Graphics::Bitmap& bitmap)
{
    backgrounds_[0] = Internal::CopyBitmap(&bitmap);
    Invalidate(false);
    return E_SUCCESS;
}

result Button::SetPressedBackgroundBitmap(const Graphics::Bitmap& bitmap)
{
    backgrounds_[1] = Internal::CopyBitmap(&bitmap);
    Invalidate(false);
    return E_SUCCESS;
}

result Button::SetNormalBitmap(const Graphics::Point& position, const Graphics::Bitmap& bitmap)
{
    bitmaps_[0] = Internal::CopyBitmap(&bitmap);
    bitmapPositions_[0] = position;
    Invalidate(false);
    return E_SUCCESS;
}

result Button::SetPressedBitmap(const Graphics::Point& position, const Graphics::Bitmap& bitmap)
{
    bitmaps_[1] = Internal::CopyBitmap(&bitmap);
    bitmapPositions_[1] = position;
    Invalidate(false);
    return E_SUCCESS;
}

ButtonStatus Button::GetButtonStatus() const
{
    if (!IsEnabled()) {
        return BUTTON_STATUS_DISABLED;
    }
    return pressed_ ? BUTTON_STATUS_PRESSED : (HasFocus() ? BUTTON_STATUS_HIGHLIGHTED : BUTTON_STATUS_NORMAL);
}

void Button::Fire() { Notify(actionId_); }

void Button::Notify(int actionId)
{
    Internal::Notify(*this, listeners_,
                     [this, actionId](IActionEventListener& listener) { listener.OnActionPerformed(*this, actionId); });
}

bool Button::HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point&)
{
    switch (status) {
        case TOUCH_PRESSED: pressed_ = true; break;
        case TOUCH_CANCELED: pressed_ = false; break;
        case TOUCH_RELEASED: {
            bool fire = pressed_ && Graphics::Rectangle(0, 0, GetWidth(), GetHeight()).Contains(position);
            pressed_ = false;
            Invalidate(false);
            if (fire) {
                Fire();
            }
            return true;
        }
        default: return false;
    }
    Invalidate(false);
    return true;
}

bool Button::HandleKey(KeyCode key, KeyState state)
{
    if (key != KEY_ENTER) {
        return false;
    }
    if (state == KEY_RELEASED) {
        Fire();
    }
    return true;
}

void Button::Paint(Graphics::Canvas& canvas)
{
    Graphics::Rectangle all = canvas.GetBounds();
    int state = pressed_ ? 1 : 0;
    const Graphics::Bitmap* background = backgrounds_[state] ? backgrounds_[state].get() : backgrounds_[0].get();
    if (background) {
        Internal::DrawStretched(canvas, *background, all);
    } else {
        canvas.FillRoundRectangle(colors_[GetButtonStatus()], all, Graphics::Dimension(12, 12));
    }
    const Graphics::Bitmap* picture = bitmaps_[state] ? bitmaps_[state].get() : bitmaps_[0].get();
    if (picture) {
        canvas.DrawBitmap(bitmapPositions_[bitmaps_[state] ? state : 0], *picture);
    }
    Internal::TextLook look;
    look.size = size_;
    look.color = IsEnabled() ? text_color_[state] : Metrics::kBarDisabledText;
    look.horizontal = horizontal_;
    look.vertical = vertical_;
    look.wrap = false;
    Internal::DrawTextBox(canvas, text_, Graphics::Rectangle(8, 0, all.width - 16, all.height), look);
}

}  // namespace Kwd::Ui::Controls
