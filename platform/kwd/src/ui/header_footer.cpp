#include "kwd/ui/controls/header_footer.h"

#include <algorithm>

#include "kwd/base/numbers.h"
#include "kwd/graphics/font.h"
#include "kwd/ui/controls/form.h"
#include "listeners.h"
#include "metrics.h"
#include "screen.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

using Graphics::Point;
using Graphics::Rectangle;

namespace {

Graphics::Font BarFont(int size)
{
    Graphics::Font font;
    font.Construct(Graphics::FONT_STYLE_PLAIN, size);
    return font;
}

// A text centred in a rectangle, cut with "..." when wider.
void DrawCentred(Graphics::Canvas& canvas, const Base::String& text, const Rectangle& rect, int size,
                 const Graphics::Color& color)
{
    Graphics::Font font = BarFont(size);
    Base::String shown = text;
    Graphics::Dimension extent;
    font.GetTextExtent(shown, shown.GetLength(), extent);
    while (extent.width > rect.width - 8 && shown.GetLength() > 0) {
        Base::String shorter;
        text.SubString(0, shown.GetLength() - (shown.EndsWith(L"...") ? 4 : 1), shorter);
        shown = shorter + Base::String(L"...");
        font.GetTextExtent(shown, shown.GetLength(), extent);
        if (shorter.GetLength() == 0) {
            break;
        }
    }
    canvas.SetFont(font);
    canvas.SetForegroundColor(color);
    canvas.DrawText(Point(rect.x + (rect.width - extent.width) / 2, rect.y + (rect.height - extent.height) / 2), shown);
}

}  // namespace

// BarItem

result BarItem::ConstructItem(int actionId)
{
    actionId_ = actionId;
    return E_SUCCESS;
}

result BarItem::SetText(const Base::String& text)
{
    text_ = text;
    return E_SUCCESS;
}

namespace {

std::shared_ptr<Graphics::Bitmap> CopyOf(const Graphics::Bitmap* bitmap) { return Internal::CopyBitmap(bitmap); }

}  // namespace

result BarItem::SetIcon(int status, const Graphics::Bitmap* bitmap)
{
    if (status < 0 || status >= kStates) {
        return E_INVALID_ARG;
    }
    icons_[status] = CopyOf(bitmap);
    return E_SUCCESS;
}

result BarItem::SetBackgroundBitmap(int status, const Graphics::Bitmap* bitmap)
{
    if (status < 0 || status >= kStates) {
        return E_INVALID_ARG;
    }
    backgrounds_[status] = CopyOf(bitmap);
    return E_SUCCESS;
}

const Graphics::Bitmap* BarItem::GetIcon(int status) const
{
    return status >= 0 && status < kStates ? icons_[status].get() : nullptr;
}

const Graphics::Bitmap* BarItem::GetBackground(int status) const
{
    return status >= 0 && status < kStates ? backgrounds_[status].get() : nullptr;
}

BarItem& BarItem::operator=(const BarItem& other)
{
    actionId_ = other.actionId_;
    text_ = other.text_;
    for (int i = 0; i < kStates; ++i) {
        icons_[i] = other.icons_[i];
        backgrounds_[i] = other.backgrounds_[i];
    }
    return *this;
}

result ButtonItem::Construct(ButtonItemStyle style, int actionId)
{
    style_ = style;
    return ConstructItem(actionId);
}

// Bar

void Bar::AddActionEventListener(IActionEventListener& listener) { Internal::AddOnce(listeners_, listener); }

void Bar::RemoveActionEventListener(IActionEventListener& listener) { Internal::RemoveFrom(listeners_, listener); }

void Bar::Fire(int actionId)
{
    Internal::Notify(*this, listeners_,
                     [&](IActionEventListener& listener) { listener.OnActionPerformed(*this, actionId); });
}

result Bar::AddSlot(const BarItem& item)
{
    items_.push_back({item, true, 0});
    Invalidate(false);
    return E_SUCCESS;
}

result Bar::SetSlot(int index, const BarItem& item)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    items_[static_cast<std::size_t>(index)].item = item;
    Invalidate(false);
    return E_SUCCESS;
}

result Bar::SetItemEnabled(int index, bool enable)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    items_[static_cast<std::size_t>(index)].enabled = enable;
    Invalidate(false);
    return E_SUCCESS;
}

bool Bar::IsItemEnabled(int index) const
{
    return index >= 0 && index < GetItemCount() && items_[static_cast<std::size_t>(index)].enabled;
}

result Bar::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    items_.erase(items_.begin() + index);
    pressed_ = -1;
    Invalidate(false);
    return E_SUCCESS;
}

result Bar::RemoveAllItems()
{
    items_.clear();
    pressed_ = -1;
    Invalidate(false);
    return E_SUCCESS;
}

result Bar::SetColor(const Graphics::Color& color)
{
    color_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

result Bar::SetBackgroundBitmap(const Graphics::Bitmap* bitmap)
{
    background_ = CopyOf(bitmap);
    Invalidate(false);
    return E_SUCCESS;
}

std::vector<Rectangle> Bar::ItemRects() const
{
    std::vector<Rectangle> rects;
    int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        int left = GetWidth() * i / count, right = GetWidth() * (i + 1) / count;
        rects.emplace_back(left, 0, right - left, GetHeight());
    }
    return rects;
}

int Bar::ItemAt(const Point& position) const
{
    std::vector<Rectangle> rects = ItemRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].Contains(position)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Bar::HandleTouch(TouchStatus status, const Point& position, const Point&)
{
    int at = ItemAt(position);
    switch (status) {
        case TOUCH_PRESSED:
            pressed_ = at >= 0 && IsItemEnabled(at) ? at : -1;
            Invalidate(false);
            return pressed_ >= 0;
        case TOUCH_RELEASED: {
            int pressed = pressed_;
            pressed_ = -1;
            Invalidate(false);
            if (pressed >= 0 && pressed == at) {
                Fire(items_[static_cast<std::size_t>(pressed)].item.GetActionId());
            }
            return pressed >= 0;
        }
        case TOUCH_CANCELED:
            pressed_ = -1;
            Invalidate(false);
            return true;
        default: return false;
    }
}

void Bar::PaintBackground(Graphics::Canvas& canvas) const
{
    if (background_) {
        canvas.DrawNinePatchedBitmap(canvas.GetBounds(), *background_);
    } else {
        canvas.FillRectangle(color_, canvas.GetBounds());
    }
}

void Bar::PaintItems(Graphics::Canvas& canvas, int fontSize) const
{
    std::vector<Rectangle> rects = ItemRects();
    for (std::size_t i = 0; i < rects.size() && i < items_.size(); ++i) {
        const Slot& slot = items_[i];
        Rectangle r = rects[i];
        int state = static_cast<int>(i) == pressed_ ? 1 : 0;
        if (state == 1) {
            canvas.FillRectangle(Metrics::kBarPressed, r);
        }
        if (const Graphics::Bitmap* background = slot.item.GetBackground(state)) {
            canvas.DrawNinePatchedBitmap(r, *background);
        }
        if (i > 0) {
            canvas.FillRectangle(Metrics::kBarDivider, Rectangle(r.x, r.y + 12, 1, r.height - 24));
        }
        const Graphics::Bitmap* icon = slot.item.GetIcon(state) ? slot.item.GetIcon(state) : slot.item.GetIcon(0);
        if (icon && slot.item.GetText().IsEmpty()) {
            canvas.DrawBitmap(Point(r.x + (r.width - icon->GetWidth()) / 2, r.y + (r.height - icon->GetHeight()) / 2),
                              *icon);
        } else {
            DrawCentred(canvas, slot.item.GetText(), r, fontSize,
                        slot.enabled ? Metrics::kBarText : Metrics::kBarDisabledText);
        }
    }
}

// Header

Header::Header() { PlaceOverParent(); }
Header::~Header() = default;

result Header::SetStyle(HeaderStyle style)
{
    style_ = style;
    Invalidate(false);
    return E_SUCCESS;
}

result Header::SetTitleText(const Base::String& text)
{
    title_ = text;
    Invalidate(false);
    return E_SUCCESS;
}

result Header::SetDescriptionText(const Base::String& text)
{
    description_ = text;
    Invalidate(false);
    return E_SUCCESS;
}

result Header::SetTitleTextColor(const Graphics::Color& color)
{
    titleColor_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

result Header::SetTitleIcon(const Graphics::Bitmap* bitmap)
{
    titleIcon_ = CopyOf(bitmap);
    Invalidate(false);
    return E_SUCCESS;
}

result Header::AddItem(const HeaderItem& item) { return AddSlot(item); }

result Header::SetItemAt(int index, const HeaderItem& item) { return SetSlot(index, item); }

result Header::SetItemSelected(int index)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    selected_ = index;
    Invalidate(false);
    return E_SUCCESS;
}

result Bar::SetButton(ButtonPosition position, const ButtonItem& button)
{
    if (position != BUTTON_POSITION_LEFT && position != BUTTON_POSITION_RIGHT) {
        return E_INVALID_ARG;
    }
    buttons_[position] = std::make_unique<ButtonItem>(button);
    Invalidate(false);
    return E_SUCCESS;
}

result Bar::RemoveButtonAt(ButtonPosition position)
{
    if (position != BUTTON_POSITION_LEFT && position != BUTTON_POSITION_RIGHT) {
        return E_INVALID_ARG;
    }
    buttons_[position].reset();
    Invalidate(false);
    return E_SUCCESS;
}

result Bar::RemoveAllButtons()
{
    buttons_[0].reset();
    buttons_[1].reset();
    Invalidate(false);
    return E_SUCCESS;
}

bool Bar::IsButtonSet(ButtonPosition position) const
{
    return (position == BUTTON_POSITION_LEFT || position == BUTTON_POSITION_RIGHT) && buttons_[position] != nullptr;
}

const ButtonItem* Bar::GetButton(ButtonPosition position) const
{
    return IsButtonSet(position) ? buttons_[position].get() : nullptr;
}

Rectangle Bar::ButtonRect(ButtonPosition position) const
{
    return position == BUTTON_POSITION_LEFT
               ? Rectangle(0, 0, Metrics::kBarButtonWidth, GetHeight())
               : Rectangle(GetWidth() - Metrics::kBarButtonWidth, 0, Metrics::kBarButtonWidth, GetHeight());
}

bool Bar::ButtonTouch(TouchStatus status, const Point& position, const Point& start)
{
    for (int p = 0; p < 2; ++p) {
        if (buttons_[p] && ButtonRect(static_cast<ButtonPosition>(p)).Contains(start)) {
            if (status == TOUCH_PRESSED) {
                pressedButton_ = p;
            } else if (status == TOUCH_RELEASED || status == TOUCH_CANCELED) {
                bool fire = status == TOUCH_RELEASED && pressedButton_ == p &&
                            ButtonRect(static_cast<ButtonPosition>(p)).Contains(position);
                pressedButton_ = -1;
                if (fire) {
                    // A listener may replace the form and delete this bar: nothing of it
                    // is touched after the action is told.
                    const int actionId = buttons_[p]->GetActionId();
                    Invalidate(false);
                    Fire(actionId);
                    return true;
                }
            }
            Invalidate(false);
            return true;
        }
    }
    return false;
}

void Bar::PaintButtons(Graphics::Canvas& canvas) const
{
    for (int p = 0; p < 2; ++p) {
        if (!buttons_[p]) {
            continue;
        }
        Rectangle r = ButtonRect(static_cast<ButtonPosition>(p));
        int state = pressedButton_ == p ? 1 : 0;
        if (state) {
            canvas.FillRectangle(Metrics::kBarPressed, r);
        }
        const Graphics::Bitmap* icon =
            buttons_[p]->GetIcon(state) ? buttons_[p]->GetIcon(state) : buttons_[p]->GetIcon(0);
        if (icon) {
            canvas.DrawBitmap(Point(r.x + (r.width - icon->GetWidth()) / 2, r.y + (r.height - icon->GetHeight()) / 2),
                              *icon);
        } else {
            DrawCentred(canvas, buttons_[p]->GetText(), r, Metrics::kBarFontSize, Metrics::kBarText);
        }
    }
}

std::vector<Rectangle> Header::ItemRects() const
{
    // Tabs and segments share the header's width between the buttons.
    int left = buttons_[0] ? Metrics::kBarButtonWidth : 0;
    int right = GetWidth() - (buttons_[1] ? Metrics::kBarButtonWidth : 0);
    std::vector<Rectangle> rects;
    int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        int a = left + (right - left) * i / count, b = left + (right - left) * (i + 1) / count;
        rects.emplace_back(a, 0, b - a, GetHeight());
    }
    return rects;
}

bool Header::HandleTouch(TouchStatus status, const Point& position, const Point& start)
{
    if (ButtonTouch(status, position, start)) {
        return true;
    }
    if (status == TOUCH_RELEASED && pressed_ >= 0 && pressed_ == ItemAt(position)) {
        selected_ = pressed_;
    }
    return Bar::HandleTouch(status, position, start);
}

void Header::Paint(Graphics::Canvas& canvas)
{
    PaintBackground(canvas);
    PaintButtons(canvas);
    if (GetItemCount() > 0) {
        PaintItems(canvas, Metrics::kBarFontSize);
        std::vector<Rectangle> rects = ItemRects();
        if (selected_ >= 0 && selected_ < static_cast<int>(rects.size())) {
            const Rectangle& r = rects[static_cast<std::size_t>(selected_)];
            canvas.FillRectangle(Metrics::kBarPressed, Rectangle(r.x, r.y + r.height - 5, r.width, 5));
        }
        return;
    }
    int left = buttons_[0] ? Metrics::kBarButtonWidth : 16;
    int right = GetWidth() - (buttons_[1] ? Metrics::kBarButtonWidth : 16);
    if (titleIcon_) {
        canvas.DrawBitmap(Point(left, (GetHeight() - titleIcon_->GetHeight()) / 2), *titleIcon_);
        left += titleIcon_->GetWidth() + 8;
    }
    if (description_.IsEmpty()) {
        DrawCentred(canvas, title_, Rectangle(left, 0, right - left, GetHeight()), Metrics::kTitleFontSize,
                    titleColor_);
    } else {
        DrawCentred(canvas, title_, Rectangle(left, 0, right - left, GetHeight() * 3 / 5), Metrics::kTitleFontSize - 6,
                    titleColor_);
        DrawCentred(canvas, description_, Rectangle(left, GetHeight() / 2, right - left, GetHeight() / 2),
                    Metrics::kBarFontSize - 8, Metrics::kBarDisabledText);
    }
}

// Footer

Footer::Footer() { PlaceOverParent(); }
Footer::~Footer() = default;

result Footer::SetStyle(FooterStyle style)
{
    style_ = style;
    Invalidate(false);
    return E_SUCCESS;
}

result Footer::AddItem(const FooterItem& item) { return AddSlot(item); }

result Footer::InsertItemAt(int index, const FooterItem& item)
{
    if (index < 0 || index > GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    items_.insert(items_.begin() + index, {item, true});
    Invalidate(false);
    return E_SUCCESS;
}

result Footer::SetItemAt(int index, const FooterItem& item) { return SetSlot(index, item); }

result Footer::SetItemSelected(int index)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    selected_ = index;
    Invalidate(false);
    return E_SUCCESS;
}

result Footer::SetBackButton()
{
    back_ = true;
    Invalidate(false);
    return E_SUCCESS;
}

result Footer::RemoveBackButton()
{
    back_ = false;
    backEnabled_ = true;
    Invalidate(false);
    return E_SUCCESS;
}

result Footer::SetBackButtonEnabled(bool enable)
{
    backEnabled_ = enable;
    Invalidate(false);
    return E_SUCCESS;
}

Rectangle Footer::BackRect() const
{
    return Rectangle(GetWidth() - Metrics::kBarButtonWidth, 0, Metrics::kBarButtonWidth, GetHeight());
}

std::vector<Rectangle> Footer::ItemRects() const
{
    int left = buttons_[BUTTON_POSITION_LEFT] ? Metrics::kBarButtonWidth : 0;
    int right = GetWidth() - (back_ || buttons_[BUTTON_POSITION_RIGHT] ? Metrics::kBarButtonWidth : 0);
    std::vector<Rectangle> rects;
    int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        int a = left + (right - left) * i / count, b = left + (right - left) * (i + 1) / count;
        rects.emplace_back(a, 0, b - a, GetHeight());
    }
    return rects;
}

bool Footer::HandleTouch(TouchStatus status, const Point& position, const Point& start)
{
    if (back_ && BackRect().Contains(start)) {
        if (status == TOUCH_PRESSED) {
            backPressed_ = backEnabled_;
        } else if (status == TOUCH_RELEASED || status == TOUCH_CANCELED) {
            bool fire = status == TOUCH_RELEASED && backPressed_ && BackRect().Contains(position);
            backPressed_ = false;
            Invalidate(false);
            if (fire) {
                if (auto* form = dynamic_cast<Form*>(GetParent())) {
                    form->RequestBack();
                }
            }
            return true;
        }
        Invalidate(false);
        return true;
    }
    if (ButtonTouch(status, position, start)) {
        return true;
    }
    if (status == TOUCH_RELEASED && pressed_ >= 0 && pressed_ == ItemAt(position) &&
        style_ >= FOOTER_STYLE_SEGMENTED_TEXT) {
        selected_ = pressed_;
    }
    return Bar::HandleTouch(status, position, start);
}

result Footer::SetItemNumberedBadgeIcon(int index, int number)
{
    if (index < 0 || index >= GetItemCount()) {
        return E_OUT_OF_RANGE;
    }
    if (number < 0) {
        return E_INVALID_ARG;
    }
    items_[static_cast<std::size_t>(index)].badge = number;
    Invalidate(false);
    return E_SUCCESS;
}

int Footer::GetItemNumberedBadgeIcon(int index) const
{
    return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].badge : 0;
}

void Footer::Paint(Graphics::Canvas& canvas)
{
    PaintBackground(canvas);
    PaintItems(canvas, Metrics::kBarFontSize);
    PaintButtons(canvas);  // the back button, when set, covers a right one
    std::vector<Rectangle> rects = ItemRects();
    for (std::size_t i = 0; i < rects.size() && i < items_.size(); ++i) {
        if (items_[i].badge > 0) {
            // A red disc on the item's top right corner, the number on it.
            const Rectangle badge(rects[i].x + rects[i].width - 40, rects[i].y + 6, 32, 32);
            canvas.FillEllipse(Graphics::Color(220, 40, 40), badge);
            DrawCentred(canvas, Base::Integer::ToString(items_[i].badge), badge, 18, Graphics::Color(255, 255, 255));
        }
    }
    if (back_) {
        Rectangle r = BackRect();
        if (backPressed_) {
            canvas.FillRectangle(Metrics::kBarPressed, r);
        }
        // A bent arrow, pointing back.
        Graphics::Color ink = backEnabled_ ? Metrics::kBarText : Metrics::kBarDisabledText;
        canvas.SetForegroundColor(ink);
        canvas.SetLineWidth(4);
        int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        canvas.DrawLine(Point(cx - 16, cy), Point(cx + 8, cy));
        canvas.DrawLine(Point(cx - 16, cy), Point(cx - 6, cy - 10));
        canvas.DrawLine(Point(cx - 16, cy), Point(cx - 6, cy + 10));
        canvas.DrawLine(Point(cx + 8, cy), Point(cx + 8, cy - 14));
        canvas.FillRectangle(Metrics::kBarDivider, Rectangle(r.x, r.y + 12, 1, r.height - 24));
    }
}

}  // namespace Kwd::Ui::Controls
