#include "pal/palCScrollBar.h"

#include <algorithm>
#include <cstdint>

#include "pal/palCApplet.h"
#include "pal/palCDC.h"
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

// The skin's colours: base, face, arrow, 3D light, dark shadow, highlight, shadow.
enum SkinWord { kBase = 0, kFace = 1, kShadow = 6 };

uint32_t SkinColour(SkinWord word)
{
    palCSkinManager* skins = palCSkinManager::Instance();
    return skins != nullptr ? skins->ScrollBarSkin().colors[word] : palCSkinManager::kScrollBarStateColours[word];
}

// Content pixels for a thumb move: a huge canvas makes the product pass what an int holds, so
// it is held to the int range rather than left to an undefined conversion.
int ContentDelta(int moved, float ratio)
{
    const double delta = static_cast<double>(moved) * static_cast<double>(ratio);
    return static_cast<int>(std::clamp(delta, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

void Fill(palCDC* dc, uint32_t colour, tq_tagRECT rect)
{
    const PAL_DC_BRUSH brush{colour};
    dc->SetBrush(&brush, nullptr);
    dc->DrawFillRect(&rect);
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
    const tqResult created = CreateWindow(0, rect, parent, data);
    if ((created & 0x80000000u) != 0) {
        return created;
    }
    SetScrollRange(static_cast<uint32_t>(Length()));
    OnPltPosChanged();
    palCWindow* owner = Parent();
    return owner != nullptr ? owner->RegisterScrollbar(kind_, this) : kFailed;
}

int32_t palCScrollBar::Length() const
{
    const tqRect& r = WindowRect();
    return Vertical() ? r.bottom - r.top + 1 : r.right - r.left + 1;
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
        thumb = thumb <= palbar::kMinThumb ? palbar::kMinThumb : thumb;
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
    const int32_t w = WindowRect().Width(), h = WindowRect().Height();
    const int32_t length = Length();
    const int32_t button = static_cast<int32_t>(GetButtonSize());
    const int32_t across = Vertical() ? w : h;
    // Bar-axis spans turned into rectangles: `along` from a to b, across from c to d.
    const auto span = [this](int32_t a, int32_t b, int32_t c, int32_t d) {
        return Vertical() ? tq_tagRECT{c, a, d, b} : tq_tagRECT{a, c, b, d};
    };
    const uint32_t base = SkinColour(kBase), shadow = SkinColour(kShadow);
    Fill(dc, shadow, {0, 0, w - 1, h - 1});
    Fill(dc, base, {1, 1, w - 2, h - 2});
    // Each button set off from the track.
    Fill(dc, shadow, span(button - 1, button - 1, 0, across - 1));
    Fill(dc, shadow, span(length - button, length - button, 0, across - 1));
    if (thumbLength_ != 0 && !(Vertical() && 2 * button >= h)) {
        const int32_t start = button + static_cast<int32_t>(thumbOffset_);
        // Where the thumb would run into the far button it is drawn shorter.
        const int32_t end = std::min(start + thumbLength_ - 1, length - button - 1);
        Fill(dc, SkinColour(kFace), span(start, end, 3, static_cast<int32_t>(barWidth_) - 4));
    }
    return kOk;
}

tqResult palCScrollBar::Notify(uint32_t type, uint32_t first, uint32_t second)
{
    return notify_ != nullptr ? notify_(this, type, first, second, UserData()) : kNotHandled;
}

uint32_t palCScrollBar::PressCommand(int32_t along) const
{
    const int32_t length = Length();
    const int32_t button = static_cast<int32_t>(GetButtonSize());
    palCWindow* parent = Parent();
    int canvasWidth = 0, canvasHeight = 0;
    parent->GetCanvasSize(&canvasWidth, &canvasHeight);
    const tq_tagPOINT origin = parent->ViewportOrigin();
    const EPAL_WindowType owner = parent->WindowType();
    const bool listLike = owner == kWindowList || (Vertical() && owner == kWindowEdit);
    if (along >= 0 && along < button) {
        const bool room = Vertical() ? origin.y > 0 || listLike : origin.x > 0;
        return room ? (Vertical() ? palbar::kLineUp : palbar::kLineLeft) : 0;
    }
    if (along > length - 1 - button && along < length) {
        const bool room = Vertical() ? origin.y + parent->WindowRect().Height() <= canvasHeight || owner == kWindowList
                                     : origin.x + parent->WindowRect().Width() <= canvasWidth;
        return room ? (Vertical() ? palbar::kLineDown : palbar::kLineRight) : 0;
    }
    if (along < 0 || along >= length) {
        return 0;
    }
    const int32_t thumb = button + static_cast<int32_t>(thumbOffset_);
    if (along < thumb) {
        return Vertical() ? palbar::kPageUp : palbar::kPageLeft;
    }
    if (along >= thumb + thumbLength_) {
        return Vertical() ? palbar::kPageDown : palbar::kPageRight;
    }
    return palbar::kThumbPressed;
}

tqResult palCScrollBar::OnLButtonDown(int x, int y, unsigned long)
{
    if (Parent() == nullptr) {
        return kNotImplemented;
    }
    pressed_ = 1;
    const tq_tagPOINT at = ScreenPosition();
    const uint32_t command = PressCommand(Vertical() ? y : x);
    const uint32_t type = Vertical() ? palbar::kVerticalPress : palbar::kHorizontalPress;
    if (command == 0) {
        if (!Vertical() && (y < 0 || y >= WindowRect().Height())) {
            Notify(palbar::kHorizontalElsewhere, palbar::kHorizontalElsewhere, BarPacked(at.x + x, at.y + y));
        }
        return kNotImplemented;
    }
    if (command != palbar::kThumbPressed) {
        Notify(type, command, 0);
        return kNotImplemented;
    }
    grab_ = static_cast<uint16_t>((Vertical() ? y : x) - static_cast<int32_t>(GetButtonSize() + thumbOffset_));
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
    if (Vertical()) {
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
