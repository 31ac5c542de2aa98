// A window's scroll bars: which of them its style and canvas call for, where they sit, the
// corner window between them, and the scrolling their commands ask for.
#include <algorithm>

#include "framework/palCClassFactory.h"
#include "framework/palCShell.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/palCPointer.h"
#include "pal/palCScrollBar.h"
#include "pal/palCScrollManager.h"
#include "pal/palCWindow.h"
#include "pal/window_results.h"

using namespace palwin;

namespace {

constexpr tqResult kNoClass = 0x80320400u;
constexpr int32_t kStyleVerticalAlways = 0x10;
constexpr int32_t kStyleVerticalBars = 0x30;
constexpr int32_t kStyleHorizontalAlways = 0x40;
constexpr int32_t kStyleHorizontalBars = 0xC0;
constexpr int32_t kStyleBarOnLeft = 0x200;
constexpr uint32_t kBarCreated = 8221;
constexpr uint32_t kBarDeleted = 8222;
constexpr long kTopmost = 0x7FFFFFFF;

bool ShownBar(palCScrollBar* bar) { return bar != nullptr && bar->IsShown(); }

using palref::ReleaseInto;

}  // namespace

bool palCWindow::HasManagedBars() const { return scrollManager_ != nullptr && scrollManager_->Style().kind > 2; }

tq_tagSIZE palCWindow::AvailableSize() const
{
    const BorderWidths b = GetBorderWidths();
    return {rect_.Width() - b.left - b.right, rect_.Height() - b.top - b.bottom};
}

tqResult palCWindow::GetVScrollBarRect(long width, tq_tagRECT* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    const BorderWidths b = GetBorderWidths();
    tqRect r(b.left, b.top, rect_.Width() - 1 - b.right, rect_.Height() - 1 - b.bottom);
    if ((style_ & kStyleBarOnLeft) != 0) {
        r.right = r.left + static_cast<int32_t>(width) - 1;
    } else {
        r.left = r.right - static_cast<int32_t>(width) + 1;
    }
    if (ShownBar(hBar_)) {
        r.bottom -= static_cast<int32_t>(width);
    }
    *out = r;
    return kOk;
}

tqResult palCWindow::GetHScrollBarRect(long height, tq_tagRECT* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    const BorderWidths b = GetBorderWidths();
    tqRect r(b.left, 0, rect_.Width() - 1 - b.right, rect_.Height() - 1 - b.bottom);
    r.top = r.bottom - static_cast<int32_t>(height) + 1;
    if (ShownBar(vBar_)) {
        if ((style_ & kStyleBarOnLeft) != 0) {
            r.left += static_cast<int32_t>(height);
        } else {
            r.right -= static_cast<int32_t>(height);
        }
    }
    *out = r;
    return kOk;
}

tqResult palCWindow::GetVScrollBarRect(tq_tagRECT* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = {0, 0, 0, 0};
    return vBar_ != nullptr && !HasManagedBars() ? GetVScrollBarRect(vBar_->GetWidth(), out) : kOk;
}

tqResult palCWindow::GetHScrollBarRect(tq_tagRECT* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = {0, 0, 0, 0};
    return hBar_ != nullptr && !HasManagedBars() ? GetHScrollBarRect(hBar_->GetWidth(), out) : kOk;
}

void palCWindow::BarRects(tq_tagRECT& vertical, tq_tagRECT& horizontal)
{
    if (vBar_ != nullptr) {
        GetVScrollBarRect(vBar_->GetWidth(), &vertical);
    }
    if (hBar_ != nullptr) {
        GetHScrollBarRect(hBar_->GetWidth(), &horizontal);
    }
}

void palCWindow::PlaceOtherBar(EPAL_ControlStyle_ScrollBar changed)
{
    palCScrollBar* other = changed == kScrollBarHorizontal ? vBar_ : hBar_;
    if (other == nullptr) {
        return;
    }
    tq_tagRECT v{0, 0, 0, 0}, h{0, 0, 0, 0};
    BarRects(v, h);
    if (HasManagedBars()) {
        scrollManager_->ApplyAlignment(rect_, hBar_, vBar_, h, v);
        return;
    }
    const tq_tagRECT& r = other == vBar_ ? v : h;
    other->MoveWindow(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 1);
}

palCScrollBar*& palCWindow::BarSlot(EPAL_ControlStyle_ScrollBar kind)
{
    return kind == kScrollBarHorizontal ? hBar_ : vBar_;
}

tqResult palCWindow::CreateScrollBar(EPAL_ControlStyle_ScrollBar kind, unsigned int width)
{
    const bool horizontal = kind == kScrollBarHorizontal;
    const ECLSID id = horizontal ? palbar::kHorizontalClassId : palbar::kVerticalClassId;
    palCScrollBar*& slot = BarSlot(kind);
    if (slot == nullptr) {
        common_IUnknown* made = palCClassFactory::CreateInstance(id);
        void* found = nullptr;
        if (made == nullptr || made->QueryInterface(id, &found) != kOk || found == nullptr) {
            if (made != nullptr) {
                made->AddRef();
                made->Release();
            }
            return kNoClass;
        }
        palCScrollBar* bar = static_cast<palCScrollBar*>(static_cast<efIScrollBar*>(found));
        bar->AddRef();
        slot = bar;
        if (width != 0) {
            bar->SetBarWidth(width);
        }
        if (scrollManager_ != nullptr) {
            bar->SetScrollManager(scrollManager_);
        }
        if (handler_ != nullptr) {
            PAL_WINDOW_EVENT created{kBarCreated, 0, static_cast<uint32_t>(id), 0};
            handler_(&created, userData_);
        }
        tq_tagRECT r;
        if (horizontal) {
            GetHScrollBarRect(bar->GetWidth(), &r);
        } else {
            GetVScrollBarRect(bar->GetWidth(), &r);
        }
        // A bar that cannot be placed stays in its slot, hidden, for the next try.
        if (!common::Succeeded(bar->CreateControl(&r, this, 0))) {
            return kFailed;
        }
        if (IsShown()) {
            bar->ShowWindow(1, 1);
        }
        bar->SetWindowLong(kAttributeZOrder, kTopmost);
        PAL_SCROLLBAR_NOTIFY& saved = savedNotify_[horizontal ? 1 : 0];
        if (bar->NotifyHandler() == nullptr && saved != nullptr) {
            bar->RegisterNotify(saved);
            bar->SetWindowLong(kAttributeUserData, savedBarData_);
        }
    }
    PlaceOtherBar(kind);
    if (vBar_ != nullptr && hBar_ != nullptr) {
        const tqRect& v = vBar_->WindowRect();
        const tqRect& h = hBar_->WindowRect();
        tq_tagRECT r{v.left, h.top, v.right, h.bottom};
        CreateCornerWindow(this, r);
    }
    return kOk;
}

tqResult palCWindow::DeleteScrollBar(EPAL_ControlStyle_ScrollBar kind)
{
    const bool horizontal = kind == kScrollBarHorizontal;
    palCScrollBar*& slot = BarSlot(kind);
    if (slot == nullptr) {
        return kOk;
    }
    // The next bar of this side gets back what the caller gave this one.
    savedBarData_ = slot->UserData();
    savedNotify_[horizontal ? 1 : 0] = slot->NotifyHandler();
    palCScrollBar* bar = slot;
    slot = nullptr;
    bar->DestroyWindow();
    bar->Release();
    if (handler_ != nullptr) {
        PAL_WINDOW_EVENT deleted{
            kBarDeleted, 0, static_cast<uint32_t>(horizontal ? palbar::kHorizontalClassId : palbar::kVerticalClassId),
            PackPoint(canvas_.cx, canvas_.cy)};
        handler_(&deleted, userData_);
    }
    PlaceOtherBar(kind);
    DeleteCornerWindow();
    return kOk;
}

void palCWindow::ReleaseScrollBars()
{
    palCWindow* const inner[] = {vBar_, hBar_, corner_};
    vBar_ = hBar_ = nullptr;
    corner_ = nullptr;
    for (palCWindow* window : inner) {
        if (window != nullptr) {
            window->SetParentWindow(nullptr);
            window->DestroyWindow();
            window->Release();
        }
    }
    delete scrollManager_;
    scrollManager_ = nullptr;
}

tqResult palCWindow::QueryScrollBar(EPAL_ControlStyle_ScrollBar kind, void** out)
{
    palCScrollBar* bar = BarSlot(kind);
    if (bar == nullptr) {
        return kBadArgument;
    }
    // As the window's own answer: no reference added.
    *out = static_cast<efIScrollBar*>(bar);
    return kOk;
}

tqResult palCWindow::CreateVScrollBar(unsigned int width) { return CreateScrollBar(kScrollBarVertical, width); }
tqResult palCWindow::CreateHScrollBar(unsigned int height) { return CreateScrollBar(kScrollBarHorizontal, height); }
tqResult palCWindow::DeleteVScrollBar() { return DeleteScrollBar(kScrollBarVertical); }
tqResult palCWindow::DeleteHScrollBar() { return DeleteScrollBar(kScrollBarHorizontal); }

tqResult palCWindow::CreateCornerWindow(palCWindow* parent, tq_tagRECT& rect)
{
    if (corner_ != nullptr) {
        return kOk;
    }
    common_IUnknown* made = palCClassFactory::CreateInstance(kWindowClassId);
    if (made == nullptr) {
        return kNoClass;
    }
    auto* corner = static_cast<palCWindow*>(static_cast<efIWindow*>(made));
    corner->AddRef();
    corner->type_ = kWindowCorner;
    corner_ = corner;
    corner->CreateWindow(0, &rect, parent, 0);
    corner->SetWindowLong(kAttributeZOrder, kTopmost);
    corner->ShowWindow(1, 1);
    return kOk;
}

tqResult palCWindow::DeleteCornerWindow()
{
    if (corner_ != nullptr) {
        corner_->DestroyWindow();
        ReleaseInto(corner_);
    }
    return kOk;
}

tqResult palCWindow::SetScrollBar(EPAL_ControlStyle_ScrollBar kind, palCScrollBar* bar)
{
    BarSlot(kind) = bar;
    return kOk;
}

tqResult palCWindow::UnregisterScrollBar(EPAL_ControlStyle_ScrollBar kind)
{
    // The slot holds a reference only while this window made the bar.
    palCScrollBar*& slot = BarSlot(kind);
    slot = nullptr;
    return kOk;
}

tqResult palCWindow::RegisterScrollbar(EPAL_ControlStyle_ScrollBar kind, palCScrollBar* bar)
{
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr) {
        return kNoApplet;
    }
    palCScrollBar*& slot = BarSlot(kind);
    if (slot != bar) {
        // A bar made elsewhere (a list's): held while registered.
        bar->AddRef();
        ReleaseInto(slot);
        slot = bar;
    }
    if (parent_ != nullptr) {
        parent_->RegisterChildWindow(this);
    }
    applet->AddValidWindow(bar);
    return applet->PostEvent(bar, kWindowCreated, 0, 0, 0);
}

void palCWindow::UpdateInnerWindow()
{
    for (palCWindow* inner : {static_cast<palCWindow*>(vBar_), static_cast<palCWindow*>(hBar_), corner_}) {
        if (inner != nullptr) {
            inner->UpdateWindow();
        }
    }
}

tqResult palCWindow::SetStyleEx(PAL_SCROLLBAR_STYLE* style)
{
    if (style == nullptr) {
        return kBadArgument;
    }
    auto* made = new palCScrollManager(*style);
    palCScrollManager* old = scrollManager_;
    const bool wasManaged = HasManagedBars();
    scrollManager_ = made;
    for (palCScrollBar* bar : {hBar_, vBar_}) {
        if (bar != nullptr) {
            bar->SetScrollManager(made);
        }
    }
    delete old;
    if (old != nullptr && wasManaged && HasManagedBars()) {
        tq_tagRECT v{0, 0, 0, 0}, h{0, 0, 0, 0};
        BarRects(v, h);
        scrollManager_->ApplyAlignment(rect_, hBar_, vBar_, h, v);
    }
    return kOk;
}

void palCWindow::CheckScroll(tq_tagSIZE canvas, tq_tagSIZE client, unsigned char& vertical, unsigned char& horizontal)
{
    vertical = (style_ & kStyleVerticalAlways) != 0 ? 1 : 0;
    horizontal = (style_ & kStyleHorizontalAlways) != 0 ? 1 : 0;
    if ((vertical != 0 && horizontal != 0) || (canvas.cx <= client.cx && canvas.cy <= client.cy)) {
        return;
    }
    int32_t bar = 0;
    if (palCApplet* applet = GetTheApplet()) {
        applet->IGetScrollBarWidth(&bar);
    }
    if (canvas.cy > client.cy) {
        vertical = 1;
    }
    if (vertical != 0) {
        client.cx -= bar;
    }
    if (canvas.cx > client.cx) {
        horizontal = 1;
    }
    if (horizontal != 0) {
        client.cy -= bar;
    }
    if (canvas.cy > client.cy) {
        vertical = 1;
    }
}

tqResult palCWindow::EvaluateScrollBar(EPAL_ControlStyle_ScrollBar kind)
{
    const bool horizontal = kind == kScrollBarHorizontal;
    const int32_t bits = horizontal ? kStyleHorizontalBars : kStyleVerticalBars;
    const int32_t always = horizontal ? kStyleHorizontalAlways : kStyleVerticalAlways;
    const tq_tagSIZE available = AvailableSize();
    const bool taller = horizontal ? canvas_.cx > available.cx : canvas_.cy > available.cy;
    if ((style_ & bits) != 0 && (taller || (style_ & always) != 0)) {
        return CreateScrollBar(kind, 0);
    }
    return DeleteScrollBar(kind);
}

void palCWindow::StyleChangedScrollBars(int32_t before)
{
    // A "when needed" bit alone starts without a bar: the size or the canvas makes it later.
    if (((before ^ style_) & kStyleHorizontalBars) != 0) {
        if ((style_ & kStyleHorizontalAlways) != 0) {
            CreateScrollBar(kScrollBarHorizontal, 0);
        } else {
            DeleteScrollBar(kScrollBarHorizontal);
        }
    }
    if (((before ^ style_) & kStyleVerticalBars) != 0) {
        if ((style_ & kStyleVerticalAlways) != 0) {
            CreateScrollBar(kScrollBarVertical, 0);
        } else {
            DeleteScrollBar(kScrollBarVertical);
        }
    }
}

void palCWindow::UpdateBarRanges()
{
    if (vBar_ != nullptr) {
        vBar_->SetScrollRange(static_cast<uint32_t>(canvas_.cy));
        vBar_->SetHandlePosition(static_cast<uint32_t>(viewport_.y));
    }
    if (hBar_ != nullptr) {
        hBar_->SetScrollRange(static_cast<uint32_t>(canvas_.cx));
        hBar_->SetHandlePosition(static_cast<uint32_t>(viewport_.x));
    }
}

void palCWindow::ShowScrollBars(unsigned char show)
{
    for (palCScrollBar* bar : {vBar_, hBar_}) {
        if (bar != nullptr) {
            bar->ShowWindow(show, 1);
        }
    }
}

void palCWindow::InvalidateInnerWindows()
{
    for (palCWindow* inner : {static_cast<palCWindow*>(vBar_), static_cast<palCWindow*>(hBar_), corner_}) {
        if (inner != nullptr) {
            inner->InvalidateRect(nullptr, 0);
        }
    }
}

void palCWindow::ResizedScrollBars(bool sizeChanged)
{
    if (sizeChanged) {
        for (EPAL_ControlStyle_ScrollBar kind : {kScrollBarVertical, kScrollBarHorizontal}) {
            EvaluateScrollBar(kind);
        }
    } else {
        if ((style_ & kStyleVerticalBars) == 0) {
            DeleteScrollBar(kScrollBarVertical);
        }
        if ((style_ & kStyleHorizontalBars) == 0) {
            DeleteScrollBar(kScrollBarHorizontal);
        }
    }
    tq_tagRECT v{0, 0, 0, 0}, h{0, 0, 0, 0};
    BarRects(v, h);
    if (vBar_ != nullptr) {
        vBar_->MoveWindow(v.left, v.top, v.right - v.left + 1, v.bottom - v.top + 1, 1);
    }
    if (hBar_ != nullptr) {
        hBar_->MoveWindow(h.left, h.top, h.right - h.left + 1, h.bottom - h.top + 1, 1);
    }
    if (sizeChanged) {
        UpdateBarRanges();
    }
    if (vBar_ != nullptr && hBar_ != nullptr) {
        DeleteCornerWindow();
        tq_tagRECT r{vBar_->WindowRect().left, hBar_->WindowRect().top, vBar_->WindowRect().right,
                     hBar_->WindowRect().bottom};
        CreateCornerWindow(this, r);
    }
}

void palCWindow::SetViewPort2ScrollBarProcess()
{
    palCApplet* applet = GetTheApplet();
    const auto tell = [&](palCScrollBar* bar, int32_t position) {
        if (bar == nullptr) {
            return;
        }
        bar->SetHandlePosition(static_cast<uint32_t>(position));
        if (applet != nullptr) {
            applet->PostEvent(this, kScrolling, 0, 0, 0);
        }
    };
    tell(hBar_, viewport_.x);
    tell(vBar_, viewport_.y);
}

void palCWindow::SetViewPort2PointProcess()
{
    palCApplet* applet = GetTheApplet();
    if (type_ != kWindowEdit && applet != nullptr && applet->Pointer() != nullptr) {
        applet->Pointer()->MarkPositionStale();
    }
}

int32_t palCWindow::LineStep()
{
    // A window that cannot be drawn on now does not scroll, whatever it measured before; the
    // default text's line height does not change under it, so a measure once taken stays
    // (a font that measures nothing is tried again next time).
    palCDC* dc = palCDC::FromPool();
    if (dc == nullptr) {
        return -1;
    }
    dc->AddRef();
    int32_t step = -1;
    if (common::Succeeded(dc->PrepareDC(this, 0, 0))) {
        step = lineStep_ > 0 ? lineStep_ : MeasureLineStep(dc);
        lineStep_ = step;
    }
    dc->ReleaseDC();
    dc->Release();
    return step;
}

int32_t palCWindow::MeasureLineStep(palCDC* dc)
{
    auto* font = new palCFont;
    font->AddRef();
    PAL_FONT_STYLE style{};
    style.size = 13;
    const uint16_t p[] = {'p', 0};
    tq_tagSIZE size{0, 0};
    const bool measured =
        common::Succeeded(font->CreateFont(&style)) &&
        common::Succeeded(dc->MeasureUnicodeText(font, p, 0, 1, &size, static_cast<EPAL_WHITESPACE_COLLAPSING>(0)));
    font->Release();
    return measured ? size.cy : 0;
}

namespace {

// The row (column) a command scrolls to from `row`, with `page` rows in view of `total`.
int32_t ScrolledRow(uint32_t code, int32_t row, int32_t page, int32_t total)
{
    switch (code & 3) {
        case 0: return row >= 1 ? row - 1 : row;
        case 1: return row + page < total ? row + 1 : row;
        case 2:
            if (row == 0) {
                return row;
            }
            return page < row ? row - page : 0;
        default:
            if (row + page == total) {
                return row;
            }
            return page < total - (row + page) ? row + page : total - page;
    }
}

}  // namespace

tqResult palCWindow::ScrollRows(bool vertical, uint32_t code)
{
    const int32_t step = LineStep();
    if (step <= 0) {
        // No line to measure a step by: nothing to scroll by.
        return kFailed;
    }
    tq_tagRECT client;
    GetClientRect(&client);
    const int32_t origin = vertical ? viewport_.y : viewport_.x;
    const int32_t extent = vertical ? client.bottom - client.top + 1 : client.right - client.left + 1;
    const int32_t canvas = vertical ? canvas_.cy : canvas_.cx;
    const int32_t row = origin / step;
    const int32_t moved = ScrolledRow(code, row, extent / step, canvas / step);
    if (moved != row) {
        if (vertical) {
            SetViewPort(viewport_.x, step * moved);
        } else {
            SetViewPort(step * moved, viewport_.y);
        }
    }
    return kOk;
}

tqResult palCWindow::LineUp() { return ScrollRows(true, palbar::kLineUp); }
tqResult palCWindow::LineDown() { return ScrollRows(true, palbar::kLineDown); }
tqResult palCWindow::PageUp() { return ScrollRows(true, palbar::kPageUp); }
tqResult palCWindow::PageDown() { return ScrollRows(true, palbar::kPageDown); }
tqResult palCWindow::LineLeft() { return ScrollRows(false, palbar::kLineLeft); }
tqResult palCWindow::LineRight() { return ScrollRows(false, palbar::kLineRight); }
tqResult palCWindow::PageLeft() { return ScrollRows(false, palbar::kPageLeft); }
tqResult palCWindow::PageRight() { return ScrollRows(false, palbar::kPageRight); }

tqResult palCWindow::OnScrolling(unsigned long code, unsigned long position)
{
    // Every command first needs a context on the window, a press or a drag of the thumb too.
    if (LineStep() < 0) {
        return kFailed;
    }
    tqResult result = kOk;
    switch (code) {
        case palbar::kLineUp:
        case palbar::kLineDown:
        case palbar::kPageUp:
        case palbar::kPageDown: result = ScrollRows(true, code); break;
        case palbar::kLineLeft:
        case palbar::kLineRight:
        case palbar::kPageLeft:
        case palbar::kPageRight: result = ScrollRows(false, code); break;
        case palbar::kVerticalPress:
        case palbar::kHorizontalPress:
            dragAnchor_ = {PointX(static_cast<uint32_t>(position)), PointY(static_cast<uint32_t>(position))};
            break;
        case palbar::kHorizontalDrag: {
            const int32_t x = PointX(static_cast<uint32_t>(position));
            if (x != dragAnchor_.x) {
                result = ScrollRows(false, x > dragAnchor_.x ? palbar::kLineRight : palbar::kLineLeft);
                dragAnchor_ = {x, PointY(static_cast<uint32_t>(position))};
            }
            break;
        }
        case palbar::kVerticalDrag: DragTo(PointY(static_cast<uint32_t>(position))); break;
        default: break;
    }
    if (!common::Succeeded(result)) {
        return result;
    }
    // Only what is left invalid: on a clean window the update repaints it whole, which on every
    // step of a drag would undo what the frame buffer's shift saved.
    if ((state_ & kInvalidated) != 0) {
        UpdateWindow();
    }
    return kOk;
}

void palCWindow::DragTo(int32_t y)
{
    if (vBar_ == nullptr) {
        return;
    }
    uint32_t range = 0;
    vBar_->GetScrollRange(&range);
    tq_tagRECT bar;
    vBar_->GetClientRect(&bar);
    const int32_t button = static_cast<int32_t>(vBar_->GetButtonSize());
    const int32_t track = bar.bottom - bar.top - 2 * button;
    if (track <= 0) {
        return;
    }
    if (y + vBar_->DragGrabOffset() > bar.bottom - button) {
        y = bar.bottom - button;
    }
    const uint32_t offset = static_cast<uint32_t>(std::max(y, button) - button);
    uint32_t to = static_cast<uint32_t>(static_cast<uint64_t>(range) * offset / static_cast<uint32_t>(track));
    if (to == range) {
        tq_tagRECT client;
        GetClientRect(&client);
        to -= static_cast<uint32_t>(client.bottom - client.top + 1);
    }
    SetViewPort(viewport_.x, static_cast<int32_t>(to));
}
