#pragma once

#include <vector>

#include "kwd/ui/control.h"

namespace Kwd::Ui::Controls {

// A container over a colour.
class Panel : public Container {
public:
    Panel();
    ~Panel() override;
    result Construct(const Graphics::Rectangle& rect);
    result SetBackgroundColor(const Graphics::Color& color);
    Graphics::Color GetBackgroundColor() const { return background_; }

    void Paint(Graphics::Canvas& canvas) override;

private:
    Graphics::Color background_{0, 0, 0, 0};
};

// A panel whose content is taller than itself and moves with a drag. An edit control inside
// it opens its overlay keypad as the panel's overlay control, and the panel's listeners hear
// of it.
class ScrollPanel : public Panel {
public:
    ScrollPanel();
    ~ScrollPanel() override;
    result Construct(const Graphics::Rectangle& rect);

    void AddScrollPanelEventListener(IScrollPanelEventListener& listener);
    void RemoveScrollPanelEventListener(IScrollPanelEventListener& listener);
    // How far the content is moved up, between 0 and the content's height less the panel's.
    result SetScrollPosition(int position);
    int GetScrollPosition() const { return scroll_; }
    void ScrollToTop() { SetScrollPosition(0); }
    void ScrollToBottom() { SetScrollPosition(MaxScroll()); }
    // Closes the overlay keypad of a control inside.
    result CloseOverlayWindow();

    // Platform internals.
    Graphics::Point ScrollOffset() const override { return Graphics::Point(0, scroll_); }
    bool TakesDrag() const override { return true; }
    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;
    enum class OverlayEvent { Created, Opened, Closed, OtherSelected };
    void TellOverlay(OverlayEvent event, const Control& source);

private:
    int MaxScroll() const;

    int scroll_ = 0;
    int dragBase_ = 0;
    bool overlayCreated_ = false;
    std::vector<IScrollPanelEventListener*> listeners_;
};

}  // namespace Kwd::Ui::Controls
