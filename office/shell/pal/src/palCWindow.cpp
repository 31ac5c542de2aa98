#include <new>

#include "pal/palCWindow.h"

#include <cstring>
#include <initializer_list>

#include "common/component_heap.h"
#include "framework/palCShell.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCEventManager.h"
#include "pal/window_geometry.h"
#include "pal/window_results.h"

using namespace palwin;
using palgeometry::AllZero;

palCWindow::palCWindow() { InitWindow(); }

palCWindow::~palCWindow()
{
    if (paintDC_ != nullptr) {
        paintDC_->ReleaseDC();
        paintDC_->Release();
        paintDC_ = nullptr;
    }
    ISetViewportFB(nullptr);
    ReloadViewportFB();
    ISetViewportFB(nullptr);
    ReleaseScrollBars();
    delete eventManager_;
    eventManager_ = nullptr;
    common_IHeapInl_Free(text_);
    text_ = nullptr;
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr) {
        return;
    }
    ShowWindow(0, 1);
    if (applet->FocusWindow() == this) {
        applet->SetWindowFocus(nullptr);
    }
    DestroyChildren(children_);
    DestroyChildren(popups_);
    if (parent_ != nullptr) {
        parent_->UnregisterChildWindow(this);
    }
    InitWindow();
    if (applet->CaptureWindow() == this) {
        applet->SetCaptureWindow(nullptr);
    }
    applet->ReleaseWindow(this);
    applet->DeleteValidWindow(this);
}

void palCWindow::DestroyChildren(tqVoidList& list)
{
    palCApplet* applet = GetTheApplet();
    while (list.GetCount() > 0) {
        auto* child = static_cast<palCWindow*>(list.GetFirst());
        list.RemoveElement(child);
        if (applet != nullptr && applet->IsValidWindow(child)) {
            // Hiding a focused child drops the applet's reference, which may be its last.
            common_IObjectGuard held(child);
            child->SetParentWindow(nullptr);
            child->DestroyWindow();
        }
    }
}

palCApplet* palCWindow::GetTheApplet()
{
    efIApplet* root = nullptr;
    palCShell* shell = palCShell::Instance();
    if (shell == nullptr || !shell->GetRootApplet(&root)) {
        return nullptr;
    }
    return palCApplet::Of(root);
}

palCWindow* palCWindow::FromInterface(efIWindow* window)
{
    void* out = nullptr;
    if (window == nullptr || window->QueryInterface(kWindowInterfaceId, &out) != kOk) {
        return nullptr;
    }
    return static_cast<palCWindow*>(static_cast<efIWindow*>(out));
}

tqResult palCWindow::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = nullptr;
    if (id == kWindowInterfaceId || id == kWindowClassId) {
        *out = static_cast<efIWindow*>(this);
        return kOk;
    }
    // The scroll bars, while the style and the canvas call for them.
    if (id == 4133 || id == 4134) {
        return QueryScrollBar(id == 4134 ? kScrollBarHorizontal : kScrollBarVertical, out);
    }
    return kFailed;
}

tqResult palCWindow::AddRef()
{
    ++refs_;
    return kCounted;
}

tqResult palCWindow::Release()
{
    if (refs_ <= 0) {
        return kCounted;
    }
    if (--refs_ == 0) {
        delete this;
    }
    return kCounted;
}

void palCWindow::InitWindow()
{
    if (GetTheApplet() == nullptr) {
        return;
    }
    screen_ = {0, 0};
    canvas_ = {0, 0};
    viewport_ = {0, 0};
    rect_.SetRectEmpty();
    invalid_.SetRectEmpty();
    handler_ = nullptr;
    parent_ = nullptr;
    userData_ = 0;
    style_ = 0;
    SetState(kShown | kErase | kPaused, false);
    drawScale_ = 100;
    hasBorders_ = false;
    ReloadViewportFB();
    ISetViewportFB(nullptr);
    flush_ = {};
}

tqResult palCWindow::RegisterHandler(PAL_WINDOW_HANDLER handler)
{
    handler_ = handler;
    return kOk;
}

tqResult palCWindow::PostToApplet(uint32_t code)
{
    palCApplet* applet = GetTheApplet();
    return applet != nullptr ? applet->PostEvent(this, code, 0, 0, 0) : kNoApplet;
}

tqResult palCWindow::CreateWindow(int style, tq_tagRECT* rect, efIWindow* parent, long data)
{
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr) {
        return kNoApplet;
    }
    palCWindow* owner = FromInterface(parent);
    if (rect != nullptr) {
        rect_ = *rect;
    } else if (owner != nullptr) {
        tqRect client;
        owner->GetClientRect(&client);
        rect_ = tqRect(client.TopLeft(), tqSize(owner->canvas_.cx, owner->canvas_.cy));
    } else {
        PAL_DEVICE_INFO width{};
        PAL_DEVICE_INFO height{};
        palCShell::Instance()->GetInfo(kDeviceInfoScreenWidth, &width);
        palCShell::Instance()->GetInfo(kDeviceInfoScreenHeight, &height);
        rect_ = tqRect(0, 0, width.value - 1, height.value - 1);
    }
    if (owner == nullptr && applet->RootWindow() != this) {
        owner = applet->RootWindow();
    }
    if (owner != nullptr) {
        owner->RegisterChildWindow(this);
    }
    userData_ = data;
    parent_ = owner;
    SetWindowStyle(style);
    canvas_ = {rect_.Width(), rect_.Height()};
    OnPltPosChanged();
    applet->AddValidWindow(this);
    delete eventManager_;
    eventManager_ = new (std::nothrow) palCEventManager(this);
    if ((style_ & kStyleObjectWindow) != 0) {
        applet->AddObjectWindow(this);
    }
    return PostToApplet(kWindowCreated);
}

tqResult palCWindow::DestroyWindow()
{
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr) {
        return kNoApplet;
    }
    ShowWindow(0, 1);
    if (parent_ != nullptr) {
        parent_->UnregisterChildWindow(this);
    }
    // Popup children stay: the destructor ends them.
    DestroyChildren(children_);
    if (parent_ != nullptr) {
        parent_->UnregisterChildWindow(this);
    }
    ShowWindow(0, 1);
    if (applet->CaptureWindow() == this) {
        ReleaseCapture();
    }
    if ((style_ & kStyleObjectWindow) != 0) {
        applet->DelObjectWindow(this);
    }
    const tqResult posted = PostToApplet(kWindowDestroyed);
    if ((posted & 0x80000000u) != 0) {
        return posted;
    }
    InitWindow();
    return kOk;
}

tqResult palCWindow::PostMessage(PAL_WINDOW_EVENT* event)
{
    if (event == nullptr) {
        return kBadArgument;
    }
    const uint32_t words[4] = {event->type, event->second, event->param1, event->param2};
    return palCShell::Instance()->PostEventToShell(this, words);
}

tqResult palCWindow::SendMessage(PAL_WINDOW_EVENT* event)
{
    if (event == nullptr) {
        return kBadArgument;
    }
    const uint32_t words[4] = {event->type, event->second, event->param1, event->param2};
    return palCShell::Instance()->SendEventToShell(this, words);
}

tqResult palCWindow::GetWindowStyle(int* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = style_;
    return kOk;
}

tqResult palCWindow::SetWindowStyle(int style)
{
    const int32_t before = style_;
    style_ = style;
    StyleChangedScrollBars(before);
    if (IsPopup()) {
        OnPltPosChanged();
    }
    if ((style_ & kStyleTransparent) != 0) {
        transparencyOrigin_ = 1;
    } else if (transparencyOrigin_ == 2) {
        style_ |= kStyleTransparent;
    } else {
        transparencyOrigin_ = 0;
    }
    if (parent_ != nullptr) {
        style_ |= parent_->style_ & kStyleClickSynthesis;
        parent_->RegisterChildWindow(this);
    }
    return kOk;
}

tqResult palCWindow::SetOwnerDrawBorder(unsigned char on)
{
    style_ = on != 0 ? (style_ | kStyleOwnerDrawBorder) : (style_ & ~kStyleOwnerDrawBorder);
    return kOk;
}

tqResult palCWindow::GetOwnerDrawBorder(unsigned char* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = (style_ & kStyleOwnerDrawBorder) != 0 ? 1 : 0;
    return kOk;
}

tqResult palCWindow::ShowWindow(unsigned char show, unsigned char update)
{
    const bool shown = show != 0;
    if (shown == IsShown()) {
        return kOk;
    }
    SetState(kShown, shown);
    ShowScrollBars(show);
    OnShowWindow(show);
    if (shown) {
        if (parent_ != nullptr) {
            parent_->RegisterChildWindow(this);
        }
        if (update != 0) {
            InvalidateInnerWindows();
            InvalidateRect(nullptr, 0);
            UpdateWindow();
        }
        return kOk;
    }
    invalid_.SetRectEmpty();
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr) {
        return kNoApplet;
    }
    if (update != 0) {
        tqRect uncovered = visible_;
        InvalidWindowUpdate(parent_, &uncovered);
        if (applet->RootWindow() != parent_) {
            uncovered = visible_;
            InvalidWindowUpdate(applet->RootWindow(), &uncovered);
        }
    }
    if (IsFocusedWindow() && IsEnabled() && applet->FocusWindow() == this) {
        applet->SetWindowFocus(nullptr);
    }
    return kOk;
}

tqResult palCWindow::IsWindowShow(unsigned char* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = IsShown() ? 1 : 0;
    return kOk;
}

tqResult palCWindow::EnableWindow(unsigned char enable)
{
    style_ = enable != 0 ? (style_ & ~kStyleDisabled) : (style_ | kStyleDisabled);
    return kOk;
}

tqResult palCWindow::IsWindowEnabled(unsigned char* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = IsEnabled() ? 1 : 0;
    return kOk;
}

tqResult palCWindow::SetFocus()
{
    if (!IsShown()) {
        return kFailed;
    }
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr) {
        return kNoApplet;
    }
    // A locked focus (a message box's) moves only the applet's focus.
    palCWindow* focus = applet->FocusWindow();
    if (focus != nullptr && focus->GetFocusLock() != 0) {
        if (focus != this && focus != parent_) {
            applet->SetWindowFocus(this);
            return kOk;
        }
    } else if (focus != nullptr && focus->parent_ != nullptr && focus->parent_->GetFocusLock() != 0) {
        palCWindow* locked = focus->parent_;
        if (locked != this && focus != this && locked != parent_) {
            applet->SetWindowFocus(this);
            return kOk;
        }
    }
    SetState(kFocused, true);
    if (parent_ != nullptr) {
        ClearFocus();
        parent_->RegisterChildWindow(this);
    }
    return applet->SetWindowFocus(this);
}

void palCWindow::ClearFocus()
{
    for (tqVoidList* list : {&children_, &popups_}) {
        for (int k = 0; k < list->GetCount(); ++k) {
            auto* child = static_cast<palCWindow*>(list->ElementAt(k));
            child->SetState(kFocused, false);
            child->ClearFocus();
        }
    }
}

tqResult palCWindow::GetFocusedTopWindow(palCWindow** out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    if (!IsShown() || !IsEnabled()) {
        return kOk;
    }
    if (IsFocusedWindow()) {
        *out = this;
    }
    for (tqVoidList* list : {&children_, &popups_}) {
        for (int k = 0; k < list->GetCount(); ++k) {
            static_cast<palCWindow*>(list->ElementAt(k))->GetFocusedTopWindow(out);
        }
    }
    return kOk;
}

tqResult palCWindow::GetFocus(palCWindow** out)
{
    palCApplet* applet = GetTheApplet();
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = applet != nullptr ? applet->FocusWindow() : nullptr;
    return *out != nullptr ? kOk : kFailed;
}

bool palCWindow::IsToBeCompletelyFocusedOut()
{
    palCShell* shell = palCShell::Instance();
    palCApplet* applet = GetTheApplet();
    if (shell == nullptr || applet == nullptr) {
        return false;
    }
    const uint32_t* event = shell->CurrentEvent();
    const uint32_t code = event[0];
    const bool pointing =
        code == kPenDown || code == kPenUp || code == 8205 || code == 8206 || (code >= 8210 && code <= 8214);
    if (!pointing) {
        return false;
    }
    palCWindow* hit = applet->GetWindowFromPoint(PointX(event[3]), PointY(event[3]), event[2]);
    return hit != nullptr && !IsFamilyWindow(hit);
}

tqResult palCWindow::GetFocus(efIWindow** out)
{
    palCWindow* focus = nullptr;
    if (out == nullptr) {
        return kBadArgument;
    }
    const tqResult result = GetFocus(&focus);
    *out = focus;
    if (focus != nullptr) {
        focus->AddRef();
    }
    return result;
}

tqResult palCWindow::SetCapture()
{
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr) {
        return kNoApplet;
    }
    palCWindow* holder = applet->CaptureWindow();
    if (holder != nullptr && holder != this) {
        applet->PostEvent(holder, kCaptureLost, 0, 0, 0);
    }
    applet->SetCaptureWindow(this);
    return kOk;
}

tqResult palCWindow::ReleaseCapture()
{
    palCApplet* applet = GetTheApplet();
    if (applet == nullptr) {
        return kNoApplet;
    }
    applet->PostEvent(this, kCaptureLost, 0, 0, 0);
    applet->SetCaptureWindow(nullptr);
    return kOk;
}

tqResult palCWindow::SetWindowLong(EPAL_WindowAttribute attribute, long value)
{
    switch (attribute) {
        case kAttributeHandler: handler_ = reinterpret_cast<PAL_WINDOW_HANDLER>(value); return kOk;
        case kAttributeZOrder:
            zOrder_ = value;
            if (parent_ != nullptr) {
                parent_->RegisterChildWindow(this);
            }
            return kOk;
        case kAttributeUserData: userData_ = value; return kOk;
        case kAttributePointWindow: {
            palCApplet* applet = GetTheApplet();
            if (applet == nullptr) {
                return kNoApplet;
            }
            applet->SetPointWindow(this);
            return kOk;
        }
        default: return kBadArgument;
    }
}

tqResult palCWindow::GetWindowLong(EPAL_WindowAttribute attribute, long* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    switch (attribute) {
        case kAttributeHandler: *out = reinterpret_cast<long>(handler_); return kOk;
        case kAttributeZOrder: *out = zOrder_; return kOk;
        case kAttributeUserData: *out = userData_; return kOk;
        default: return kBadArgument;
    }
}

tqResult palCWindow::SetWindowText(char* text)
{
    common_IHeapInl_Free(text_);
    text_ = nullptr;
    if (text == nullptr || text[0] == '\0') {
        return kFailed;
    }
    const size_t length = std::strlen(text);
    text_ = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(length + 1)));
    if (text_ == nullptr) {
        return kFailed;
    }
    std::memcpy(text_, text, length + 1);
    return kOk;
}

tqResult palCWindow::GetWindowTextLength(int* out)
{
    if (out == nullptr) {
        return kFailed;
    }
    *out = text_ != nullptr ? static_cast<int>(std::strlen(text_)) : 0;
    return kOk;
}

tqResult palCWindow::GetWindowText(int, char** out)
{
    if (out == nullptr || text_ == nullptr) {
        return kFailed;
    }
    *out = text_;
    return kOk;
}

tqResult palCWindow::SetDimmingStyle(unsigned char mode)
{
    if (mode == 1) {
        style_ &= ~kStyleNeverDimmed;
    } else if (mode == 0) {
        style_ |= kStyleNeverDimmed;
    }
    for (tqVoidList* list : {&children_, &popups_}) {
        for (int k = 0; k < list->GetCount(); ++k) {
            static_cast<palCWindow*>(list->ElementAt(k))->SetDimmingStyle(mode);
        }
    }
    return kOk;
}

tqResult palCWindow::IGetWindowType(EPAL_WindowType* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = type_;
    return kOk;
}

tqResult palCWindow::GetPltPos(tq_tagPOINT* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = screen_;
    return kOk;
}

tqResult palCWindow::ISetMouseRangeWindow(unsigned char on)
{
    mouseRange_ = on;
    return kOk;
}

tqResult palCWindow::SetDrawScale(int) { return kFailed; }

tqResult palCWindow::GetDrawScale(int* out)
{
    if (out != nullptr) {
        *out = drawScale_;
    }
    return kFailed;
}

int palCWindow::GetFocusLock() { return 0; }
tqResult palCWindow::SetActivePolicy() { return kOk; }
