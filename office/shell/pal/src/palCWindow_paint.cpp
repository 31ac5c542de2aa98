// A window's side of painting: collecting its invalid area, asking for an update, joining the
// painter's paint list and carrying out one paint event with a drawing context.
#include <initializer_list>

#include "framework/palCShell.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCSkinManager.h"
#include "pal/palCWindow.h"
#include "pal/window_geometry.h"
#include "pal/window_results.h"

using namespace palwin;
using palgeometry::Accumulate;
using palgeometry::AllZero;

namespace {

// The shell's fixed drawing rectangle limits what any window may invalidate.
tqRect Limited(tqRect rect)
{
    tqRect fixed;
    palCShell::Instance()->IGetPltFixedDrawRect(&fixed);
    return AllZero(fixed) ? rect : rect.IntersectRect(fixed);
}

}  // namespace

tqResult palCWindow::InvalidateRect(tq_tagRECT* rect, unsigned char erase)
{
    if (!IsShown()) {
        return kFailed;
    }
    SetState(kInvalidated, true);
    if (rect != nullptr) {
        tqRect onScreen(*rect);
        onScreen.OffsetRect(tqgeometry::Sub(screen_.x, viewport_.x), tqgeometry::Sub(screen_.y, viewport_.y));
        onScreen = onScreen.IntersectRect(Limited(visible_));
        if (AllZero(onScreen) || !IsValidRect(&onScreen)) {
            return kFailed;
        }
        Accumulate(invalid_, onScreen);
    } else {
        const tqRect whole = Limited(visible_);
        if (!IsValidRect(&whole)) {
            return kFailed;
        }
        invalid_ = whole;
    }
    SetState(kErase, erase != 0);
    SetFBDirtyState();
    return kOk;
}

bool palCWindow::IsValidRect(const tq_tagRECT* rect) const
{
    if (rect == nullptr || AllZero(*rect) || (visible_.right == 0 && visible_.bottom == 0)) {
        return false;
    }
    if (rect->top > visible_.bottom || rect->bottom < visible_.top || rect->left > visible_.right) {
        return false;
    }
    return rect->left >= visible_.left || rect->right >= visible_.left;
}

tqResult palCWindow::UpdateWindow()
{
    const bool invalidated = (state_ & kInvalidated) != 0;
    SetState(kInvalidated, false);
    if (HasHiddenAncestry()) {
        invalid_.SetRectEmpty();
        return kFailed;
    }
    if (HasLayeredAncestry()) {
        palCApplet* applet = GetTheApplet();
        if (applet == nullptr) {
            return kNoApplet;
        }
        palCWindow* root = applet->RootWindow();
        if (root != nullptr && root != this) {
            tqRect area = visible_;
            area.OffsetRect(-root->visible_.left, -root->visible_.top);
            root->InvalidateRect(&area, 0);
            return root->UpdateWindow();
        }
    }
    palCShell* shell = palCShell::Instance();
    if (shell == nullptr) {
        return kNoShell;
    }
    if (!AllZero(invalid_)) {
        invalid_ = invalid_.IntersectRect(visible_);
        if (AllZero(invalid_)) {
            return kFailed;
        }
    } else if (!invalidated || type_ == kWindowScrollBar) {
        invalid_ = visible_;
    } else {
        // Everything invalidated was clipped away.
        return kNoShell;
    }
    const uint32_t paint[4] = {kPaint, 0, 0, 0};
    return shell->PostEventToShell(nullptr, paint);
}

tqResult palCWindow::PaintImmediately() { return kOk; }

void palCWindow::InvalidWindowUpdate(palCWindow* window, tq_tagRECT* rect)
{
    if (window == nullptr) {
        return;
    }
    if (rect != nullptr) {
        tqRect inside(*rect);
        inside.OffsetRect(-window->visible_.left, -window->visible_.top);
        window->InvalidateRect(&inside, 0);
    } else {
        window->InvalidateRect(nullptr, 0);
    }
    window->UpdateWindow();
}

tqResult palCWindow::GetInvalidRect(tq_tagRECT* out, unsigned char relative) const
{
    if (out == nullptr) {
        return kBadArgument;
    }
    tqRect copy = invalid_;
    if (relative != 0 && !AllZero(copy)) {
        copy.OffsetRect(-visible_.left, -visible_.top);
    }
    *out = copy;
    return kOk;
}

tqResult palCWindow::GetInvalidRect(tq_tagRECT* out)
{
    return static_cast<const palCWindow*>(this)->GetInvalidRect(out, 1);
}

void palCWindow::GetPltInvalidRect(tq_tagRECT* out, unsigned char inside) const
{
    tqRect area = visible_.IntersectRect(invalid_);
    if (inside != 0 && parent_ != nullptr && type_ != kWindowScrollBar && !AllZero(area)) {
        const BorderWidths b = parent_->GetBorderWidths();
        area.DeflateRect(b.left, b.top, b.right, b.bottom);
    }
    *out = area;
}

bool palCWindow::GetCalculateRect(tq_tagRECT& total, tq_tagRECT* out) const
{
    const tqRect meets = visible_.IntersectRect(total);
    if (AllZero(invalid_)) {
        *out = meets;
    } else {
        *out = AllZero(meets) ? invalid_ : meets.UnionRect(invalid_);
    }
    return !AllZero(*out);
}

int palCWindow::AccumulateRect(tq_tagRECT& total, tqVoidList& list, tq_tagRECT* rect, unsigned char noAdd)
{
    invalid_ = *rect;
    if (parent_ != nullptr && type_ != kWindowScrollBar && !IsPopup()) {
        // A child paints nothing over its parent's borders. A popup lies on the screen, not
        // inside its parent: cut by the parent's edges it would lose what lies past them.
        const BorderWidths b = parent_->GetBorderWidths();
        const tqRect& p = parent_->visible_;
        const auto below = [](int32_t a, int64_t b) { return static_cast<uint32_t>(a) >= static_cast<uint32_t>(b); };
        if (b.left != 0 && below(p.left, int64_t{invalid_.left} - b.left)) {
            invalid_.left = p.left + b.left;
        }
        if (b.top != 0 && below(p.top, int64_t{invalid_.top} - b.top)) {
            invalid_.top = p.top + b.top;
        }
        if (b.right != 0 && p.right <= invalid_.right + b.right) {
            invalid_.right = p.right - b.right;
        }
        if (b.bottom != 0 && p.bottom <= invalid_.bottom + b.bottom) {
            invalid_.bottom = p.bottom - b.bottom;
        }
    }
    tqRect grown(total);
    Accumulate(grown, *rect);
    total = grown;
    if (noAdd == 1) {
        return 0;
    }
    list.AddTail(this);
    return 1;
}

int palCWindow::CalculateRect(tq_tagRECT& total, tqVoidList& list, unsigned char noAdd)
{
    tqRect area;
    return GetCalculateRect(total, &area) ? AccumulateRect(total, list, &area, noAdd) : 0;
}

void palCWindow::NotifyOutofView(unsigned char inView)
{
    if (inView == 1) {
        SetState(kInView, true);
        return;
    }
    if ((state_ & kInView) != 0) {
        SetState(kInView, false);
        if (handler_ != nullptr) {
            PAL_WINDOW_EVENT out{kOutOfView, 0, 0, 0};
            handler_(&out, userData_);
        }
    }
}

void palCWindow::CalculatePaintRect(tq_tagRECT& total, tqVoidList& list, unsigned char intoList, unsigned char save)
{
    if (!IsShown()) {
        return;
    }
    if (parent_ != nullptr && (parent_->style_ & kStyleLayered) != 0) {
        style_ |= kStyleLayered;
    }
    if ((style_ & kStyleLayered) != 0) {
        CalculateLayerPaintRect(total, list, intoList, 0);
        return;
    }
    int joined = CalculateRect(total, list, 0);
    if (joined != 0 && save != 0) {
        SaveViewportFB();
    }
    // A frame-buffer owner's subtree paints in the painter's frame-buffer pass, which asks
    // again with `intoList` set; here it only grows the total.
    tqVoidList later;
    tqVoidList& into = intoList != 0 || !HasViewportFrameBuffer() ? list : later;
    for (tqVoidList* children : {&children_, &popups_}) {
        for (int k = 0; k < children->GetCount(); ++k) {
            WindowAt(*children, k)->CalculatePaintRect(total, into, intoList, save);
        }
    }
    if (intoList == 0 && joined == 0 && HasViewportFrameBuffer()) {
        joined = CalculateRect(total, list, 0);
    }
    NotifyOutofView(joined != 0 ? 1 : 0);
}

void palCWindow::CalculateLayerPaintRect(tq_tagRECT& total, tqVoidList& list, unsigned char intoList,
                                         unsigned char save)
{
    if (!IsShown()) {
        return;
    }
    if (parent_ != nullptr && (parent_->style_ & kStyleLayered) != 0) {
        style_ |= kStyleLayered;
    }
    CalculateRect(total, list, 1);
    tqVoidList subtree;
    for (tqVoidList* children : {&children_, &popups_}) {
        for (int k = 0; k < children->GetCount(); ++k) {
            WindowAt(*children, k)->CalculateLayerPaintRect(total, subtree, intoList, save);
        }
    }
    // The whole area painted once: the window before its subtree, over the grown total.
    const int joined = CalculateRect(total, list, 0);
    while (subtree.GetCount() > 0) {
        list.AddTail(subtree.RemoveElementAt(0));
    }
    NotifyOutofView(joined != 0 ? 1 : 0);
}

int palCWindow::CalculatePaintLimitRect(tq_tagRECT& rect, tqVoidList& list)
{
    if (!IsShown()) {
        return 0;
    }
    if (parent_ != nullptr && (parent_->style_ & kStyleLayered) != 0) {
        style_ |= kStyleLayered;
    }
    if ((style_ & kStyleLayered) != 0) {
        CalculatePaintLimitRectLayered(rect, list);
        return 0;
    }
    for (tqVoidList* children : {&popups_, &children_}) {
        for (int k = children->GetCount() - 1; k >= 0; --k) {
            if (WindowAt(*children, k)->CalculatePaintLimitRect(rect, list) == 1) {
                return 1;
            }
        }
    }
    const tqRect meets = tqRect(rect).IntersectRect(visible_);
    if (AllZero(meets)) {
        return 0;
    }
    list.AddTail(this);
    savedInvalid_ = invalid_;
    invalid_ = meets;
    return meets == rect && (style_ & kStyleTransparent) == 0 ? 1 : 0;
}

void palCWindow::CalculatePaintLimitRectLayered(tq_tagRECT& rect, tqVoidList& list)
{
    for (tqVoidList* children : {&popups_, &children_}) {
        for (int k = children->GetCount() - 1; k >= 0; --k) {
            palCWindow* child = WindowAt(*children, k);
            if (child->IsShown()) {
                child->CalculatePaintLimitRectLayered(rect, list);
            }
        }
    }
    const tqRect meets = tqRect(rect).IntersectRect(visible_);
    if (!AllZero(meets)) {
        list.AddTail(this);
        savedInvalid_ = invalid_;
        invalid_ = meets;
    }
}

void palCWindow::RecoveryPaintLimitRect()
{
    invalid_ = savedInvalid_;
    savedInvalid_.SetRectEmpty();
}

void palCWindow::RecoveryWindow(tq_tagRECT& rect)
{
    const tqRect own = invalid_;
    invalid_.SetRectEmpty();
    unsigned char found = 0;
    GetRootWindow()->RecoveryInvalidRect(this, rect, found);
    invalid_ = own;
}

void palCWindow::RecoveryInvalidRect(palCWindow* stop, tq_tagRECT& rect, unsigned char& found)
{
    if (this == stop) {
        found = 1;
        return;
    }
    if (found != 0) {
        const tqRect meets = visible_.IntersectRect(rect);
        if (AllZero(invalid_)) {
            invalid_ = meets;
        } else if (!AllZero(meets)) {
            invalid_ = invalid_.UnionRect(meets);
        }
    }
    for (tqVoidList* children : {&children_, &popups_}) {
        for (int k = 0; k < children->GetCount(); ++k) {
            WindowAt(*children, k)->RecoveryInvalidRect(stop, rect, found);
        }
    }
}

bool palCWindow::IsShowedWindowParentTree()
{
    if (HasHiddenAncestry()) {
        invalid_.SetRectEmpty();
        return false;
    }
    return true;
}

tqResult palCWindow::PaintEventHandler(PAL_WINDOW_EVENT* event, unsigned char paintNow)
{
    if (!IsShown()) {
        return kFailed;
    }
    if (AllZero(invalid_)) {
        return kNotHandled;
    }
    tqRect paint = invalid_;
    paint.OffsetRect(tqgeometry::Sub(viewport_.x, screen_.x), tqgeometry::Sub(viewport_.y, screen_.y));
    paint.left = paint.left < 0 ? 0 : paint.left;
    paint.top = paint.top < 0 ? 0 : paint.top;
    palCWindow* owner = GetViewportFBWindow();
    if (owner != nullptr && !owner->IsViewportFrameBufferPaused()) {
        tq_tagRECT placed{invalid_.left - owner->screen_.x, invalid_.top - owner->screen_.y,
                          invalid_.right - owner->screen_.x, invalid_.bottom - owner->screen_.y};
        owner->AddViewportFlushArea(&placed);
    }
    if (paintNow == 0) {
        invalid_.SetRectEmpty();
        return kFailed;
    }
    PreOnPaint();
    paintRect_ = &paint;
    tqResult result = handler_ != nullptr ? handler_(event, userData_) : kNotHandled;
    if (RunsDefault(result)) {
        result = OnPaint(&paint);
    }
    if (Steering(result) != kPainted) {
        result = PostOnPaint();
    }
    paintRect_ = nullptr;
    invalid_.SetRectEmpty();
    return result;
}

tqResult palCWindow::PreOnPaint()
{
    if (paintDC_ != nullptr) {
        paintDC_->Update();
        paintDC_->ReleaseDC();
        paintDC_->Release();
        paintDC_ = nullptr;
    }
    paintDC_ = palCDC::FromPool();
    if (paintDC_ == nullptr) {
        return kFailed;
    }
    paintDC_->AddRef();
    paintDC_->PrepareDC(this, 0, 0);
    SetState(kErase, false);
    return kOk;
}

tqResult palCWindow::PostOnPaint()
{
    if (paintDC_ == nullptr) {
        return kFailed;
    }
    tq_tagRECT whole{viewport_.x, viewport_.y, viewport_.x + rect_.Width() - 1, viewport_.y + rect_.Height() - 1};
    palCSkinManager* skins = type_ == kWindowCorner ? palCSkinManager::Instance() : nullptr;
    if (skins != nullptr) {
        // The corner between a parent's two bars (no bar is laid over the content yet).
        const PAL_DC_BRUSH corner{skins->CornerColor()};
        paintDC_->SetBrush(&corner, nullptr);
        paintDC_->DrawFillRect(&whole);
    }
    if ((style_ & kStyleOwnerDrawBorder) == 0 && hasBorders_) {
        paintDC_->DrawBorder(&borders_[0], &borders_[1], &borders_[2], &borders_[3], &whole, nullptr);
    }
    // A frame-buffer owner keeps its context until the buffer is copied out.
    if (HasViewportFrameBuffer() && !IsViewportFrameBufferPaused()) {
        return kOk;
    }
    paintDC_->Update();
    paintDC_->ReleaseDC();
    paintDC_->Release();
    paintDC_ = nullptr;
    return kOk;
}

tqResult palCWindow::OnPaint(tq_tagRECT*) { return kOk; }
