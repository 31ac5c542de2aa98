#include "kwd/ui/controls/panel.h"

#include <algorithm>

#include "keypad.h"
#include "listeners.h"
#include "screen.h"

namespace Kwd::Ui::Controls {

Panel::Panel() = default;
Panel::~Panel() = default;

result Panel::Construct(const Graphics::Rectangle& rect) { return ConstructControl(rect); }

result Panel::SetBackgroundColor(const Graphics::Color& color)
{
    background_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

void Panel::Paint(Graphics::Canvas& canvas)
{
    if (background_.GetAlpha()) {
        canvas.FillRectangle(background_, canvas.GetBounds());
    }
}

ScrollPanel::ScrollPanel() = default;
ScrollPanel::~ScrollPanel() = default;

result ScrollPanel::Construct(const Graphics::Rectangle& rect) { return Panel::Construct(rect); }

void ScrollPanel::AddScrollPanelEventListener(IScrollPanelEventListener& listener)
{
    Internal::AddOnce(listeners_, listener);
}

void ScrollPanel::RemoveScrollPanelEventListener(IScrollPanelEventListener& listener)
{
    Internal::RemoveFrom(listeners_, listener);
}

int ScrollPanel::MaxScroll() const
{
    int bottom = 0;
    for (const Control* child : Children()) {
        if (child->GetShowState()) {
            bottom = std::max(bottom, child->GetY() + child->GetHeight());
        }
    }
    return std::max(0, bottom - GetHeight());
}

result ScrollPanel::SetScrollPosition(int position)
{
    scroll_ = std::clamp(position, 0, MaxScroll());
    Invalidate(true);
    return E_SUCCESS;
}

bool ScrollPanel::HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start)
{
    if (status == TOUCH_PRESSED) {
        dragBase_ = scroll_;
        return true;
    }
    if (status == TOUCH_MOVED) {
        SetScrollPosition(dragBase_ - (position.y - start.y));
        return true;
    }
    return false;
}

result ScrollPanel::CloseOverlayWindow()
{
    auto& keypad = Internal::Screen::Get().OverlayKeypad();
    if (keypad.IsOpen() && IsAncestorOf(keypad.Target()->TargetControl())) {
        keypad.Close();
    }
    return E_SUCCESS;
}

void ScrollPanel::TellOverlay(OverlayEvent event, const Control& source)
{
    if (event == OverlayEvent::Opened && !overlayCreated_) {
        overlayCreated_ = true;
        TellOverlay(OverlayEvent::Created, source);
    }
    Internal::Notify(*this, listeners_, [&](IScrollPanelEventListener& listener) {
        switch (event) {
            case OverlayEvent::Created: listener.OnOverlayControlCreated(source); break;
            case OverlayEvent::Opened: listener.OnOverlayControlOpened(source); break;
            case OverlayEvent::Closed: listener.OnOverlayControlClosed(source); break;
            case OverlayEvent::OtherSelected: listener.OnOtherControlSelected(source); break;
        }
    });
}

}  // namespace Kwd::Ui::Controls
