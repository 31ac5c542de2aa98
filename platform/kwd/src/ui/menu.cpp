#include "kwd/ui/controls/popup.h"

#include <algorithm>

#include "listeners.h"
#include "metrics.h"
#include "screen.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

using Graphics::Point;
using Graphics::Rectangle;

namespace {

constexpr int kMenuWidth = 300;

}  // namespace

MenuBase::MenuBase() = default;
MenuBase::~MenuBase() = default;

result MenuBase::AddItem(const Base::String& text, int actionId)
{
    items_.push_back({text, actionId});
    Invalidate(false);
    return E_SUCCESS;
}

result MenuBase::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    items_.erase(items_.begin() + index);
    Invalidate(false);
    return E_SUCCESS;
}

result MenuBase::RemoveAllItems()
{
    items_.clear();
    Invalidate(false);
    return E_SUCCESS;
}

void MenuBase::AddActionEventListener(IActionEventListener& listener) { Internal::AddOnce(listeners_, listener); }

void MenuBase::RemoveActionEventListener(IActionEventListener& listener) { Internal::RemoveFrom(listeners_, listener); }

result MenuBase::SetShowState(bool show)
{
    auto& screen = Internal::Screen::Get();
    Control::SetShowState(show);
    pressed_ = -1;
    if (show) {
        SetBounds(Placement());
        screen.PushOverlay(*this);
    } else {
        screen.RemoveOverlay(*this);
    }
    return E_SUCCESS;
}

Control* MenuBase::HitTest(const Point&)
{
    // While shown it takes every touch: one outside it closes it.
    return this;
}

int MenuBase::ItemAt(const Point& position) const
{
    if (position.x < 0 || position.x >= GetWidth() || position.y < 0) {
        return -1;
    }
    int index = position.y / ItemHeight();
    return index < GetItemCount() ? index : -1;
}

bool MenuBase::HandleTouch(TouchStatus status, const Point& position, const Point&)
{
    int at = ItemAt(position);
    if (status == TOUCH_PRESSED) {
        pressed_ = at;
        Invalidate(false);
        return true;
    }
    if (status != TOUCH_RELEASED) {
        return true;
    }
    int pressed = pressed_;
    SetShowState(false);
    if (pressed >= 0 && pressed == at) {
        int actionId = items_[static_cast<std::size_t>(at)].actionId;
        Internal::Notify(*this, listeners_,
                         [&](IActionEventListener& listener) { listener.OnActionPerformed(*this, actionId); });
    }
    return true;
}

bool MenuBase::HandleKey(KeyCode key, KeyState state)
{
    if (key == KEY_BACK && state == KEY_RELEASED) {
        SetShowState(false);
    }
    return true;
}

void MenuBase::Paint(Graphics::Canvas& canvas)
{
    canvas.FillRoundRectangle(Metrics::kMenuFace, canvas.GetBounds(), Graphics::Dimension(8, 8));
    Internal::TextLook look;
    look.size = Metrics::kBarFontSize;
    look.color = Metrics::kMenuText;
    look.wrap = false;
    for (int i = 0; i < GetItemCount(); ++i) {
        Rectangle row(0, i * ItemHeight(), GetWidth(), ItemHeight());
        if (i == pressed_) {
            canvas.FillRectangle(Metrics::kListPressed, row);
        }
        if (i > 0) {
            canvas.FillRectangle(Metrics::kListDivider, Rectangle(12, row.y, row.width - 24, 1));
        }
        Internal::DrawTextBox(canvas, items_[static_cast<std::size_t>(i)].text,
                              Rectangle(20, row.y, row.width - 40, row.height), look);
    }
}

ContextMenu::ContextMenu() = default;
ContextMenu::~ContextMenu() = default;

result ContextMenu::Construct(const Point& point, ContextMenuStyle)
{
    anchor_ = point;
    result r = ConstructControl(Rectangle(point.x, point.y, kMenuWidth, 0));
    Control::SetShowState(false);
    return r;
}

result ContextMenu::SetAnchorPosition(const Point& point)
{
    anchor_ = point;
    return E_SUCCESS;
}

Rectangle ContextMenu::Placement() const
{
    Graphics::Dimension screen = Internal::Screen::Get().Size();
    int height = std::min(ItemHeight() * GetItemCount(), screen.height);
    int x = std::clamp(anchor_.x, 0, std::max(0, screen.width - kMenuWidth));
    int y = std::clamp(anchor_.y, 0, std::max(0, screen.height - height));
    return Rectangle(x, y, kMenuWidth, height);
}

OptionMenu::OptionMenu() = default;
OptionMenu::~OptionMenu() = default;

result OptionMenu::Construct()
{
    result r = ConstructControl(Rectangle());
    Control::SetShowState(false);
    return r;
}

Rectangle OptionMenu::Placement() const
{
    Graphics::Dimension screen = Internal::Screen::Get().Size();
    int height = std::min(ItemHeight() * GetItemCount(), screen.height);
    return Rectangle(0, screen.height - height, screen.width, height);
}

}  // namespace Kwd::Ui::Controls
