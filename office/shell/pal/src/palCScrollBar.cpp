#include "pal/palCScrollBar.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCScrollManager.h"
#include "pal/palCSkinManager.h"
#include "pal/window_results.h"

using namespace palwin;

namespace {

// The bar keeps what its events ask for: its defaults run for every event.
unsigned int BarHandler(PAL_WINDOW_EVENT*, long) { return kRunDefault; }

// A press point as the bar hands it on: x in the high half, y in the low one.
uint32_t BarPacked(int32_t x, int32_t y)
{
    return (static_cast<uint32_t>(x) & 0xFFFFu) << 16 | (static_cast<uint32_t>(y) & 0xFFFFu);
}

// Content pixels for a thumb move: a huge canvas makes the product pass what an int holds, so
// it is held to the int range rather than left to an undefined conversion.
int ContentDelta(int moved, float ratio)
{
    const double delta = static_cast<double>(moved) * static_cast<double>(ratio);
    return static_cast<int>(std::clamp(delta, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

palCScrollBar::palCScrollBar(EPAL_ControlStyle_ScrollBar style) : kind_(style)
{
    type_ = kWindowScrollBar;
    RegisterHandler(&BarHandler);
    int32_t width = 0;
    if (palCApplet* applet = GetTheApplet(); applet != nullptr && applet->IGetScrollBarWidth(&width) == kOk) {
        barWidth_ = static_cast<uint32_t>(width);
    }
}

palCScrollBar::~palCScrollBar()
{
    if (palCWindow* parent = Parent()) {
        parent->UnregisterScrollBar(kind_);
    }
    common_IHeapInl_Free(skin_);
    delete strategy_;
    DropManager();
}

void palCScrollBar::DropManager()
{
    if (ownsManager_ != 0) {
        delete manager_;
        ownsManager_ = 0;
    }
    manager_ = nullptr;
}

void palCScrollBar::SetScrollManager(palCScrollManager* manager)
{
    const auto kindOf = [](const palCScrollManager* m) { return m != nullptr ? m->Style().kind : 0; };
    if (manager != nullptr && manager_ != nullptr && kindOf(manager) == 0 && kindOf(manager_) == 0) {
        return;
    }
    if (manager_ == manager) {
        ownsManager_ = 0;
        manager_ = nullptr;
    }
    DropManager();
    delete strategy_;
    manager_ = manager;
    strategy_ = palCScrollStrategy::ForKind(kindOf(manager), this);
}

palCScrollStrategy& palCScrollBar::Strategy()
{
    if (strategy_ == nullptr) {
        strategy_ = new palCNormalStrategy(this);
    }
    return *strategy_;
}

uint32_t palCScrollBar::SkinColour(int word) const
{
    const int set = ownerFocused_ != 0 ? 2 : activated_ != 0 ? 1 : 0;
    if (skin_ != nullptr) {
        return skin_->colors[set * palbar::kSkinSetWords + word];
    }
    palCSkinManager* skins = palCSkinManager::Instance();
    return skins != nullptr ? skins->ScrollBarSkin().colors[set * palbar::kSkinSetWords + word]
                            : palCSkinManager::kScrollBarStateColours[word];
}

tqResult palCScrollBar::SetStyle(EPAL_ControlStyle_ScrollBar style)
{
    if (style != kind_) {
        kind_ = style;
        Repaint();
    }
    return kOk;
}

tqResult palCScrollBar::GetStyle(EPAL_ControlStyle_ScrollBar* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = kind_;
    return kOk;
}

tqResult palCScrollBar::Activate(uint8_t on)
{
    activated_ = on;
    Repaint();
    return kOk;
}

tqResult palCScrollBar::SetOwnerWindowFocus(uint8_t on)
{
    ownerFocused_ = on;
    Repaint();
    return kOk;
}

tqResult palCScrollBar::SetSkin(const PAL_SCROLLBAR_SKIN* skin)
{
    if (skin == nullptr) {
        return kBadArgument;
    }
    if (skin_ == nullptr) {
        skin_ = static_cast<PAL_SCROLLBAR_SKIN*>(common_IHeapInl_Alloc(sizeof *skin_));
        if (skin_ == nullptr) {
            return kFailed;
        }
    }
    *skin_ = *skin;
    Repaint();
    return kOk;
}

tqResult palCScrollBar::IGetSkin(PAL_SCROLLBAR_SKIN* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    if (skin_ != nullptr) {
        *out = *skin_;
        return kOk;
    }
    palCSkinManager* skins = palCSkinManager::Instance();
    if (skins == nullptr) {
        return kFailed;
    }
    *out = skins->ScrollBarSkin();
    return kOk;
}

tqResult palCScrollBar::QueryInterface(ECLSID id, void** out)
{
    if (out != nullptr && (id == palbar::kVerticalClassId || id == palbar::kHorizontalClassId)) {
        *out = static_cast<efIScrollBar*>(this);
        return kOk;
    }
    return palCWindow::QueryInterface(id, out);
}

tqResult palCScrollBar::CreateControl(tq_tagRECT* rect, efIWindow* parent, long data)
{
    if (parent == nullptr || rect == nullptr) {
        return kBadArgument;
    }
    void* window = nullptr;
    if (parent->QueryInterface(kWindowInterfaceId, &window) != kOk || window == nullptr) {
        return kBadArgument;
    }
    palCWindow* owner = static_cast<palCWindow*>(static_cast<efIWindow*>(window));
    if (strategy_ == nullptr && owner->ScrollManager() != nullptr) {
        SetScrollManager(owner->ScrollManager());
    }
    const tqResult created = CreateWindow(Strategy().CreateControl(), rect, parent, data);
    if ((created & 0x80000000u) != 0) {
        return created;
    }
    SetScrollRange(static_cast<uint32_t>(Length()));
    OnPltPosChanged();
    palCWindow* registered = Parent();
    return registered != nullptr ? registered->RegisterScrollbar(kind_, this) : kFailed;
}

int32_t palCScrollBar::Length() const
{
    const tqRect& r = WindowRect();
    return IsVertical() ? r.bottom - r.top + 1 : r.right - r.left + 1;
}

tqResult palCScrollBar::SetScrollRange(uint32_t range)
{
    const uint32_t length = static_cast<uint32_t>(std::max(Length(), 1));
    const uint32_t button = GetButtonSize();
    const uint32_t track = length > 2 * button ? length - 2 * button : 0;
    range_ = range <= length ? 0 : range;
    ratio_ = static_cast<float>(range) / static_cast<float>(length);
    uint16_t thumb = 0;
    if (range_ != 0) {
        thumb = static_cast<uint16_t>(static_cast<uint64_t>(length) * track / range_);
        const uint16_t least = GetMinThumbSize();
        thumb = thumb <= least ? least : thumb;
    }
    if (thumb != thumbLength_) {
        thumbLength_ = thumb;
        Repaint();
    }
    return kOk;
}

tqResult palCScrollBar::GetScrollRange(uint32_t* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = range_;
    return kOk;
}

tqResult palCScrollBar::SetHandlePosition(uint32_t position)
{
    const int64_t length = Length();
    const int64_t button = GetButtonSize();
    int64_t offset = 0;
    // A range that fits the bar (stored as 0) leaves the thumb at the start.
    if (range_ > length) {
        const int64_t room = std::max<int64_t>(length - 2 * button - thumbLength_, 0);
        offset = static_cast<int64_t>(position) * room / (range_ - length);
    }
    const int64_t end = length - 1;
    if (thumbLength_ + offset > end - button) {
        offset = std::max<int64_t>(end - 2 * button - thumbLength_, 0);
    }
    if (static_cast<uint32_t>(offset) != thumbOffset_) {
        thumbOffset_ = static_cast<uint32_t>(offset);
        Repaint();
    }
    return kOk;
}

tqResult palCScrollBar::GetHandlePosition(uint32_t* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = thumbOffset_;
    return kOk;
}

tqResult palCScrollBar::RegisterNotify(PAL_SCROLLBAR_NOTIFY handler)
{
    notify_ = handler;
    return kOk;
}

tqResult palCScrollBar::SetBarWidth(uint32_t width)
{
    barWidth_ = width;
    return kOk;
}

tqResult palCScrollBar::OnSize(tq_tagSIZE*)
{
    if (range_ != 0) {
        SetScrollRange(range_);
    }
    return kOk;
}

void palCScrollBar::Repaint()
{
    if (Parent() != nullptr && IsShown()) {
        InvalidateRect(nullptr, 0);
    }
}

tqResult palCScrollBar::PaintImmediately()
{
    InvalidateRect(nullptr, 0);
    return UpdateWindow();
}

tqResult palCScrollBar::OnPaint(tq_tagRECT*)
{
    palCDC* dc = PaintDC();
    if (dc == nullptr) {
        return kOk;
    }
    if (manager_ == nullptr && strategy_ == nullptr) {
        manager_ = new (std::nothrow) palCScrollManager;
        ownsManager_ = manager_ != nullptr ? 1 : 0;
    }
    Strategy().OnDraw(dc, {0, 0, WindowRect().Width(), WindowRect().Height()});
    return kOk;
}

tqResult palCScrollBar::Notify(uint32_t type, uint32_t first, uint32_t second)
{
    return notify_ != nullptr ? notify_(this, type, first, second, UserData()) : kNotHandled;
}

uint32_t palCScrollBar::PressCommand(tq_tagPOINT at)
{
    palCWindow* parent = Parent();
    int canvasWidth = 0, canvasHeight = 0;
    parent->GetCanvasSize(&canvasWidth, &canvasHeight);
    const tq_tagPOINT origin = parent->ViewportOrigin();
    const EPAL_WindowType owner = parent->WindowType();
    const bool listLike = owner == kWindowList || (IsVertical() && owner == kWindowEdit);
    const palCScrollStrategy& strategy = Strategy();
    if (strategy.PtInRect_UPButton(at)) {
        const bool room = IsVertical() ? origin.y > 0 || listLike : origin.x > 0;
        return room ? (IsVertical() ? palbar::kLineUp : palbar::kLineLeft) : 0;
    }
    if (strategy.PtInRect_DNButton(at)) {
        const bool room = IsVertical()
                              ? origin.y + parent->WindowRect().Height() <= canvasHeight || owner == kWindowList
                              : origin.x + parent->WindowRect().Width() <= canvasWidth;
        return room ? (IsVertical() ? palbar::kLineDown : palbar::kLineRight) : 0;
    }
    if (!strategy.PtInRect_Handle(at)) {
        return 0;
    }
    switch (strategy.PtInRect_FromHandle(at)) {
        case -1: return IsVertical() ? palbar::kPageUp : palbar::kPageLeft;
        case 1: return IsVertical() ? palbar::kPageDown : palbar::kPageRight;
        default: return palbar::kThumbPressed;
    }
}

tqResult palCScrollBar::OnLButtonDown(int x, int y, unsigned long)
{
    if (Parent() == nullptr) {
        return kNotImplemented;
    }
    pressed_ = 1;
    const tq_tagPOINT at = ScreenPosition();
    const uint32_t command = PressCommand({at.x + x, at.y + y});
    const uint32_t type = IsVertical() ? palbar::kVerticalPress : palbar::kHorizontalPress;
    if (command == 0) {
        if (!IsVertical() && !Strategy().PtInRect_UPButton({at.x + x, at.y + y}) &&
            !Strategy().PtInRect_DNButton({at.x + x, at.y + y})) {
            Notify(palbar::kHorizontalElsewhere, palbar::kHorizontalElsewhere, BarPacked(at.x + x, at.y + y));
        }
        return kNotImplemented;
    }
    PreEditDone();
    if (command != palbar::kThumbPressed) {
        Notify(type, command, 0);
        return kNotImplemented;
    }
    grab_ = static_cast<uint16_t>((IsVertical() ? y : x) - static_cast<int32_t>(GetButtonSize() + thumbOffset_));
    pressX_ = x;
    pressY_ = y;
    pen_ = {x, y};
    const tqResult answer = Notify(type, command, BarPacked(at.x + x, at.y + y));
    if (Steering(answer) == kRunDefault) {
        dragging_ = 1;
        SetCapture();
    }
    return kNotImplemented;
}

void palCScrollBar::PreEditDone()
{
    palCApplet* applet = GetTheApplet();
    palCWindow* focus = applet != nullptr ? applet->FocusWindow() : nullptr;
    palCWindow* parent = Parent();
    // A field's own bar scrolls the field being edited, and its pop-up's bar serves it: both
    // leave the editing alone.
    if (focus == nullptr || focus->WindowType() != kWindowEdit || focus == parent ||
        focus == parent->AlternateWindow()) {
        return;
    }
    focus->OnPreEditDone();
    if (palCWindow* root = applet->GetRootDocumentWindow()) {
        root->SetFocus();
    }
}

tqResult palCScrollBar::OnMouseMove(int x, int y)
{
    palCWindow* parent = Parent();
    if (dragging_ == 0 || parent == nullptr) {
        return kNotImplemented;
    }
    pen_ = {x, y};
    int dx = x - pressX_, dy = y - pressY_;
    int canvasWidth = 0, canvasHeight = 0;
    parent->GetCanvasSize(&canvasWidth, &canvasHeight);
    const tq_tagPOINT origin = parent->ViewportOrigin();
    const int32_t width = parent->WindowRect().Width(), height = parent->WindowRect().Height();
    const int32_t button = static_cast<int32_t>(GetButtonSize());
    const tqRect& r = WindowRect();
    const int32_t thumbEnd = thumbLength_ + static_cast<int32_t>(thumbOffset_);
    // Only a sent event's answer moves the stored point: the shell's success and "not
    // handled" words both steer as the default does, so neither can stand for "nothing sent".
    tqResult answer = 0;
    if (IsVertical()) {
        if (thumbEnd + dy > (r.bottom - r.top) - 2 * button && origin.y + height <= canvasHeight) {
            dy = canvasHeight + 1 - (origin.y + height);
        }
        const int delta = ContentDelta(dy, ratio_);
        if (delta != 0 && y >= 0 && y <= r.bottom - r.top) {
            answer = Notify(palbar::kVerticalDrag, static_cast<uint32_t>(dx), static_cast<uint32_t>(delta));
        }
    } else {
        if (thumbEnd + dx > (r.right - r.left) - 2 * button && origin.x + width <= canvasWidth) {
            dx = canvasWidth + 1 - (origin.x + width);
        }
        const int delta = ContentDelta(dx, ratio_);
        if (delta != 0 && x >= 0 && x <= r.right - r.left) {
            answer = Notify(palbar::kHorizontalDrag, static_cast<uint32_t>(delta), static_cast<uint32_t>(dy));
        }
    }
    if (Steering(answer) == kRunDefault) {
        pressX_ = x;
        pressY_ = y;
    }
    return kNotImplemented;
}

tqResult palCScrollBar::OnLButtonUp(int, int, unsigned long)
{
    if (Parent() != nullptr && pressed_ != 0) {
        pressed_ = 0;
        if (dragging_ != 0) {
            dragging_ = 0;
            ReleaseCapture();
        }
    }
    return kNotImplemented;
}
