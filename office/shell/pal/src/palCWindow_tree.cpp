// The window tree, screen placement, geometry queries, coordinate mapping and hit testing.
#include <initializer_list>

#include "framework/palCShell.h"
#include "pal/palCApplet.h"
#include "pal/palCWindow.h"
#include "pal/window_geometry.h"
#include "pal/window_results.h"

using namespace palwin;

namespace {

tq_tagPOINT Plus(tq_tagPOINT p, tq_tagPOINT add, tq_tagPOINT sub)
{
    return {tqgeometry::Sub(tqgeometry::Add(p.x, add.x), sub.x), tqgeometry::Sub(tqgeometry::Add(p.y, add.y), sub.y)};
}

}  // namespace

void palCWindow::RegisterChildWindow(palCWindow* child)
{
    if (child == nullptr) {
        return;
    }
    UnregisterChildWindow(child);
    tqVoidList& list = child->IsPopup() ? popups_ : children_;
    for (int k = 0; k < list.GetCount(); ++k) {
        if (WindowAt(list, k)->zOrder_ > child->zOrder_) {
            list.InsertElementAt(child, k);
            return;
        }
    }
    list.AddTail(child);
}

void palCWindow::UnregisterChildWindow(palCWindow* child)
{
    children_.RemoveElement(child);
    popups_.RemoveElement(child);
}

void palCWindow::UpdateChildWindowPosition(palCWindow* child)
{
    RegisterChildWindow(child);
    for (palCWindow* w = this; w->IsShown() && w->parent_ != nullptr; w = w->parent_) {
        w->parent_->RegisterChildWindow(w);
    }
}

tqResult palCWindow::SetParentWindow(efIWindow* parent)
{
    palCWindow* owner = FromInterface(parent);
    if (owner == parent_) {
        return kOk;
    }
    if (parent_ != nullptr) {
        parent_->UnregisterChildWindow(this);
    }
    parent_ = owner;
    if (owner != nullptr) {
        owner->RegisterChildWindow(this);
        OnPltPosChanged();
    }
    return kOk;
}

tqResult palCWindow::GetParentWindow(palCWindow** out) const
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = parent_;
    return kOk;
}

tqResult palCWindow::GetFirstChildWindow(palCWindow** out) const
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = children_.GetCount() > 0 ? WindowAt(children_, 0) : popups_.GetCount() > 0 ? WindowAt(popups_, 0) : nullptr;
    return *out != nullptr ? kOk : kFailed;
}

tqResult palCWindow::GetNextSiblingWindow(palCWindow** out) const
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = nullptr;
    if (parent_ == nullptr) {
        return kFailed;
    }
    auto* self = const_cast<palCWindow*>(this);
    const tqVoidList& normal = parent_->children_;
    const tqVoidList& popup = parent_->popups_;
    int k = const_cast<tqVoidList&>(normal).IndexOf(self);
    if (k >= 0) {
        *out = k + 1 < normal.GetCount() ? WindowAt(normal, k + 1)
               : popup.GetCount() > 0    ? WindowAt(popup, 0)
                                         : nullptr;
    } else if ((k = const_cast<tqVoidList&>(popup).IndexOf(self)) >= 0 && k + 1 < popup.GetCount()) {
        *out = WindowAt(popup, k + 1);
    }
    return *out != nullptr ? kOk : kFailed;
}

namespace {

// Hands out `window` with a reference added.
tqResult HandOut(palCWindow* window, efIWindow** out, tqResult found)
{
    *out = window;
    if (window != nullptr) {
        window->AddRef();
    }
    return window != nullptr ? kOk : found;
}

}  // namespace

tqResult palCWindow::GetParent(efIWindow** out)
{
    return out == nullptr ? kBadArgument : HandOut(parent_, out, kFailed);
}

tqResult palCWindow::GetFirstChild(efIWindow** out)
{
    palCWindow* child = nullptr;
    return out == nullptr ? kBadArgument : (GetFirstChildWindow(&child), HandOut(child, out, kFailed));
}

tqResult palCWindow::GetNextSibling(efIWindow** out)
{
    palCWindow* next = nullptr;
    return out == nullptr ? kBadArgument : (GetNextSiblingWindow(&next), HandOut(next, out, kFailed));
}

tqResult palCWindow::GetWindowFromPoint(efIWindow** out, int x, int y)
{
    return out == nullptr ? kBadArgument : HandOut(GetWindowFromPoint(x, y), out, kFailed);
}

palCWindow* palCWindow::GetRootWindow()
{
    palCWindow* w = this;
    while (w->parent_ != nullptr) {
        w = w->parent_;
    }
    return w;
}

bool palCWindow::IsChildWindow(palCWindow* window) const
{
    for (const tqVoidList* list : {&children_, &popups_}) {
        for (int k = list->GetCount() - 1; k >= 0; --k) {
            palCWindow* child = WindowAt(*list, k);
            if (child == window || child->IsChildWindow(window)) {
                return true;
            }
        }
    }
    return false;
}

bool palCWindow::IsPopupChildWindow(palCWindow* window) const
{
    for (int k = 0; k < popups_.GetCount(); ++k) {
        if (WindowAt(popups_, k)->IsFamilyWindow(window)) {
            return true;
        }
    }
    for (const tqVoidList* list : {&children_, &popups_}) {
        for (int k = 0; k < list->GetCount(); ++k) {
            if (WindowAt(*list, k)->IsPopupChildWindow(window)) {
                return true;
            }
        }
    }
    return false;
}

tqResult palCWindow::IsDescendent(efIWindow* window, unsigned char* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    palCWindow* other = FromInterface(window);
    *out = other != nullptr && IsFamilyWindow(other) ? 1 : 0;
    return kOk;
}

tqResult palCWindow::IsSameWindow(efIWindow* window) { return FromInterface(window) == this ? kOk : kFailed; }

tqResult palCWindow::OnPltPosChanged()
{
    screen_ = rect_.TopLeft();
    visible_ = rect_;
    if (!IsPopup() && parent_ != nullptr && attachment_ == nullptr) {
        visible_.OffsetRect(parent_->screen_);
        screen_ = Plus(screen_, parent_->screen_, {0, 0});
        // Scroll bars and the corner window stay put while the parent scrolls.
        if (type_ != kWindowCorner && type_ != kWindowScrollBar) {
            visible_.OffsetRect(-parent_->viewport_.x, -parent_->viewport_.y);
            screen_ = Plus(screen_, {0, 0}, parent_->viewport_);
        }
        if ((style_ & kStyleUnclipped) == 0) {
            visible_ = visible_.IntersectRect(parent_->visible_);
        }
    }
    if (!HasViewportFrameBuffer()) {
        invalid_ = visible_;
    }
    for (tqVoidList* list : {&children_, &popups_}) {
        for (int k = 0; k < list->GetCount(); ++k) {
            WindowAt(*list, k)->OnPltPosChanged();
        }
    }
    if (screen_.x != rect_.left || screen_.y != rect_.top) {
        if (handler_ != nullptr) {
            PAL_WINDOW_EVENT moved{kScreenPositionChanged, 0, 0, PackPoint(screen_.x, screen_.y)};
            handler_(&moved, userData_);
        }
    }
    return kOk;
}

bool palCWindow::HasHiddenAncestry() const
{
    for (const palCWindow* w = this; w != nullptr; w = w->parent_) {
        if (!w->IsShown()) {
            return true;
        }
    }
    return false;
}

bool palCWindow::HasLayeredAncestry() const
{
    for (const palCWindow* w = this; w != nullptr; w = w->parent_) {
        if ((w->style_ & kStyleLayered) != 0) {
            return true;
        }
    }
    return false;
}

tqResult palCWindow::MoveWindow(int x, int y, int width, int height, unsigned char repaint)
{
    const tqRect moved(x, y, tqgeometry::Sub(tqgeometry::Add(x, width), 1),
                       tqgeometry::Sub(tqgeometry::Add(y, height), 1));
    if (moved.EqualRect(&rect_)) {
        return kOk;
    }
    const tqRect oldVisible = visible_;
    rect_ = moved;
    OnPltPosChanged();
    if (attachment_ == nullptr) {
        PAL_WINDOW_EVENT size{kSize, 0, 0, PackPoint(width, height)};
        EventHandler(&size, 1);
    }
    if (HasHiddenAncestry()) {
        invalid_.SetRectEmpty();
        return kFailed;
    }
    if (visible_.EqualRect(&oldVisible)) {
        if (repaint != 0) {
            InvalidateRect(nullptr, repaint);
            UpdateWindow();
        }
        return kOk;
    }
    if (repaint == 0) {
        return kOk;
    }
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr) {
        return kNoApplet;
    }
    palCWindow* root = applet->RootWindow();
    if (HasLayeredAncestry() && root != nullptr) {
        tqRect old = oldVisible;
        old.OffsetRect(-root->visible_.left, -root->visible_.top);
        root->InvalidateRect(&old, 0);
        root->UpdateWindow();
    } else {
        InvalidateRect(nullptr, repaint);
        UpdateWindow();
    }
    RepaintUncovered(oldVisible, visible_, repaint);
    return kOk;
}

void palCWindow::RepaintUncovered(const tqRect& old, const tqRect& now, unsigned char repaint)
{
    palCApplet* applet = GetTheApplet();
    palCWindow* root = applet != nullptr ? applet->RootWindow() : nullptr;
    if (root == nullptr || root == this) {
        return;
    }
    tqRect uncovered = old;
    const bool overlap = !palgeometry::AllZero(old.IntersectRect(now));
    const bool sameRows = old.top == now.top && old.bottom == now.bottom;
    const bool sameColumns = old.left == now.left && old.right == now.right;
    if (sameRows && overlap) {
        if (now.left < old.left && now.right <= old.right) {
            uncovered.left = now.right;
        } else if (now.left >= old.left && now.right > old.right) {
            uncovered.right = now.left;
        }
    } else if (sameColumns && overlap) {
        if (now.top < old.top && now.bottom <= old.bottom) {
            uncovered.top = now.bottom;
        } else if (now.top >= old.top && now.bottom > old.bottom) {
            uncovered.bottom = now.top;
        }
    } else if (!sameRows && !sameColumns) {
        uncovered = now;
    }
    uncovered.OffsetRect(-root->visible_.left, -root->visible_.top);
    root->InvalidateRect(&uncovered, repaint);
    root->UpdateWindow();
}

tqResult palCWindow::GetWindowRect(EPAL_WindowRectStyle style, tq_tagRECT* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    switch (style) {
        // Without borders or scroll bars the client area is the whole window.
        case kRectClient:
        case kRectWindow: *out = rect_; break;
        case kRectVisible: *out = visible_; break;
        case kRectVerticalBar:
        case kRectHorizontalBar: *out = {0, 0, 0, 0}; break;
        default: break;
    }
    return kOk;
}

tqResult palCWindow::GetWindowWidth(EPAL_WindowRectStyle style, int* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = style == kRectVerticalBar ? 0 : rect_.Width();
    return kOk;
}

tqResult palCWindow::GetWindowHeight(EPAL_WindowRectStyle style, int* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = style == kRectVerticalBar ? 0 : rect_.Height();
    return kOk;
}

tqResult palCWindow::GetClientRect(tq_tagRECT* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    tqRect client;
    GetWindowRect(kRectClient, &client);
    client.OffsetRect(-rect_.left, -rect_.top);
    if (client.right < client.left - 1) {
        client.right = client.left - 1;
    }
    if (client.bottom < client.top - 1) {
        client.bottom = client.top - 1;
    }
    *out = client;
    return kOk;
}

tqResult palCWindow::GetPltViewPortClientRect(tq_tagRECT* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    tqRect client;
    GetClientRect(&client);
    out->left = visible_.left;
    out->top = visible_.top;
    out->right = out->left + client.right - client.left;
    out->bottom = out->top + client.bottom - client.top;
    return kOk;
}

tqResult palCWindow::SetViewPort(int x, int y)
{
    const tq_tagPOINT origin{x < 0 ? 0 : x, y < 0 ? 0 : y};
    if (origin.x == viewport_.x && origin.y == viewport_.y) {
        return kOk;
    }
    const tqRect oldArea = ClientAreaInCanvas();
    viewport_ = origin;
    OnPltPosChanged();
    palCApplet* applet = GetTheApplet();
    if (applet != nullptr) {
        applet->PostEvent(this, kScrolling, 0, 0, 0);
    }
    tqRect newArea = ClientAreaInCanvas();
    // An attached tree is painted by its memory frame buffer, over the area it asks for.
    if (attachment_ == nullptr && IsShowedWindowParentTree()) {
        if (!HasViewportFrameBuffer() || IsViewportFrameBufferPaused()) {
            InvalidateRect(&newArea, 0);
            UpdateWindow();
        } else {
            SetViewPort2ViewPortFBProcess(oldArea, newArea);
        }
    }
    return kOk;
}

tqResult palCWindow::GetViewPort(int* x, int* y)
{
    if (x == nullptr || y == nullptr) {
        return kBadArgument;
    }
    *x = viewport_.x;
    *y = viewport_.y;
    return kOk;
}

tqResult palCWindow::GetCanvasSize(int* width, int* height)
{
    if (width == nullptr || height == nullptr) {
        return kBadArgument;
    }
    *width = canvas_.cx;
    *height = canvas_.cy;
    return kOk;
}

tqResult palCWindow::IWindowPos2ScreenPos(tq_tagPOINT point, tq_tagPOINT* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = Plus(point, screen_, viewport_);
    return kOk;
}

tqResult palCWindow::IScreenPos2WindowPos(tq_tagPOINT point, tq_tagPOINT* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = Plus(point, viewport_, screen_);
    return kOk;
}

tqResult palCWindow::IWindowPos2WindowPos(efIWindow* target, tq_tagPOINT point, tq_tagPOINT* out)
{
    palCWindow* other = FromInterface(target);
    if (other == nullptr || out == nullptr) {
        return kBadArgument;
    }
    *out = MapWindowPoint(other, point);
    return kOk;
}

tq_tagPOINT palCWindow::MapWindowPoint(palCWindow* target, tq_tagPOINT point)
{
    if (target == nullptr) {
        palCApplet* applet = GetTheApplet();
        target = applet != nullptr ? applet->RootWindow() : nullptr;
        if (target == nullptr) {
            return {0, 0};
        }
    }
    return Plus(Plus(point, screen_, viewport_), target->viewport_, target->screen_);
}

tqResult palCWindow::MapWindowPoint(efIWindow* target, tq_tagPOINT* point)
{
    if (point == nullptr) {
        return kBadArgument;
    }
    *point = MapWindowPoint(FromInterface(target), *point);
    return kOk;
}

palCWindow* palCWindow::GetWindowFromPoint(int x, int y)
{
    if (!IsShown() || (mouseRange_ != 0 && !IsInMouseRange({x, y}))) {
        return nullptr;
    }
    palCWindow* found = visible_.PtInRect({x, y}) ? this : nullptr;
    // Later siblings lie above earlier ones, and popups above them all.
    for (const tqVoidList* list : {&children_, &popups_}) {
        for (int k = 0; k < list->GetCount(); ++k) {
            palCWindow* hit = WindowAt(*list, k)->GetWindowFromPoint(x, y);
            if (hit != nullptr && (hit->style_ & kStyleNoHit) == 0) {
                found = hit;
            }
        }
    }
    return found;
}

palCWindow* palCWindow::GetWindowFromPointVM(int x, int y)
{
    if (!IsShown()) {
        return nullptr;
    }
    palCWindow* found = visible_.PtInRect({x, y}) ? this : nullptr;
    for (const tqVoidList* list : {&children_, &popups_}) {
        for (int k = 0; k < list->GetCount(); ++k) {
            palCWindow* hit = WindowAt(*list, k)->GetWindowFromPointVM(x, y);
            if (hit != nullptr && (hit->style_ & kStyleVirtualMouse) != 0 && (hit->style_ & kStyleNoHit) == 0) {
                found = hit;
            }
        }
    }
    return found;
}

bool palCWindow::IsInPoint(int x, int y) const { return IsShown() && visible_.PtInRect({x, y}); }
