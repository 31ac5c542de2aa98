#include <new>

#include "pal/palCApplet.h"

#include "pal/palCEventManager.h"
#include "pal/palCScrollBar.h"

#include <cstring>
#include <initializer_list>

#include "common/component_heap.h"
#include "framework/palCShell.h"
#include "framework/palCTimer.h"
#include "pal/palCDC.h"
#include "pal/palCPointer.h"
#include "pal/palCResource.h"
#include "pal/palCWindow.h"
#include "pal/window_geometry.h"
#include "pal/window_results.h"

using namespace palwin;

namespace {

// The applets alive, so that a window can tell whether the shell's root is one of them.
palCApplet* liveApplets = nullptr;

}  // namespace

int palCValidWindowItem::Compare(const void* key) const
{
    const auto* mine = static_cast<const void*>(window);
    return key < mine ? 1 : key > mine ? -1 : 0;
}

bool palCValidWindowBTree::Add(palCWindow* window)
{
    if (tree_.Search(window) != nullptr) {
        return true;
    }
    auto* item = new (std::nothrow) palCValidWindowItem(window);
    if (item == nullptr) {
        return false;
    }
    return tree_.Add(item, window) == 1;
}

void palCValidWindowBTree::Delete(palCWindow* window) { delete tree_.Delete(window); }

palCApplet* palCApplet::Of(efIApplet* applet)
{
    for (palCApplet* a = liveApplets; a != nullptr; a = a->nextLive_) {
        if (static_cast<efIApplet*>(a) == applet) {
            return a;
        }
    }
    // An applet made by another module is alive in that module's list, not this one's; the
    // shell's root is alive (a dying applet leaves it), and its class tells whether it is one.
    return dynamic_cast<palCApplet*>(applet);
}

palCApplet::palCApplet()
{
    nextLive_ = liveApplets;
    liveApplets = this;
}

palCApplet::~palCApplet()
{
    KillEventTimer();
    delete pointer_;
    pointer_ = nullptr;
    ReleaseWindow(point_);
    if (focus_ != nullptr) {
        palCWindow* focus = focus_;
        focus_ = nullptr;
        focus->Release();
    }
    Retain(dimming_, nullptr);
    if (repeatTimer_ != nullptr) {
        repeatTimer_->KillTimer();
        repeatTimer_->Release();
        repeatTimer_ = nullptr;
    }
    handler_ = nullptr;
    while (keyEventHandlers_.GetCount() > 0) {
        common_IHeapInl_Free(keyEventHandlers_.RemoveElementAt(0));
    }
    palCShell::Instance()->RemoveApplet(this);
    if (root_ != nullptr) {
        palCWindow* root = root_;
        DeleteValidWindow(root);
        root->DestroyWindow();
        root_ = nullptr;
        root->Release();
    }
    delete validWindows_;
    validWindows_ = nullptr;
    if (resource_ != nullptr) {
        resource_->Release();
        resource_ = nullptr;
    }
    ReleaseOwnerDrawInfo();
    common_IHeapInl_Free(scrollBarStyle_);
    scrollBarStyle_ = nullptr;
    for (palCApplet** link = &liveApplets; *link != nullptr; link = &(*link)->nextLive_) {
        if (*link == this) {
            *link = nextLive_;
            break;
        }
    }
}

tqResult palCApplet::AddRef()
{
    ++refs_;
    return kCounted;
}

tqResult palCApplet::Release()
{
    if (refs_ > 0 && --refs_ == 0) {
        delete this;
    }
    return kCounted;
}

tqResult palCApplet::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = id == kClassId ? static_cast<common_IUnknown*>(this) : nullptr;
    return *out != nullptr ? kOk : kBadArgument;
}

tqResult palCApplet::IRegisterHandler(PAL_APPLET_HANDLER handler)
{
    handler_ = handler;
    return kOk;
}

tqResult palCApplet::IRegisterHandlerEx(PAL_APPLET_HANDLER handler, long data)
{
    handler_ = handler;
    userData_ = data;
    return kOk;
}

tqResult palCApplet::CreateAppletWindow(long data, bool activate)
{
    userData_ = data;
    // An applet that is not the shell's root would make its windows for the one that is.
    if (palCShell::Instance()->SetRootApplet(this, activate ? 1 : 0) != kOk) {
        return kFailed;
    }
    if (root_ == nullptr) {
        root_ = new palCWindow;
        if (root_ == nullptr) {
            // A root without a window takes no events: the one before it is root again.
            palCShell::Instance()->RemoveApplet(this);
            return kFailed;
        }
        root_->AddRef();
        root_->CreateWindow(0, nullptr, nullptr, 0);
    }
    PostEvent(nullptr, kAppletCreated, 0, 0, 0);
    return kOk;
}

tqResult palCApplet::ICreateApplet(efIApplet*, long data) { return CreateAppletWindow(data, true); }
tqResult palCApplet::ICreateAppletEx(efIApplet*, long data) { return CreateAppletWindow(data, false); }

tqResult palCApplet::IDestroyApplet()
{
    handler_ = nullptr;
    PostEvent(nullptr, kAppletDestroyed, 0, 0, 0);
    return kOk;
}

tqResult palCApplet::ActivateApplet(uint8_t flag)
{
    if (root_ == nullptr) {
        root_ = new palCWindow;
        if (root_ == nullptr) {
            return kFailed;
        }
        root_->AddRef();
        root_->CreateWindow(0, nullptr, nullptr, 0);
    }
    return root_->ShowWindow(1, flag);
}

tqResult palCApplet::DeActiveateApplet() { return root_ != nullptr ? root_->ShowWindow(0, 0) : kOk; }

tqResult palCApplet::IUserAcceptEditKey(uint8_t accept)
{
    acceptEditKey_ = accept;
    return kOk;
}

tqResult palCApplet::IPostEvent(void* window, const uint32_t* event)
{
    if (event == nullptr) {
        return kBadArgument;
    }
    PAL_WINDOW_EVENT copy{event[0], event[1], event[2], event[3]};
    return IPostEvent(static_cast<palCWindow*>(window), &copy);
}

tqResult palCApplet::PostEvent(palCWindow* window, uint32_t code, uint32_t second, uint32_t param1, uint32_t param2)
{
    PAL_WINDOW_EVENT event{code, second, param1, param2};
    return IPostEvent(window, &event);
}

tqResult palCApplet::IPostEvent(palCWindow* window, PAL_WINDOW_EVENT* event)
{
    if (event == nullptr) {
        return kBadArgument;
    }
    if (window != nullptr && !IsValidWindow(window)) {
        return kWindowNotValid;
    }
    if (event->type == kPaint) {
        paintPending_ = 1;
        // Painted at once, unless a paint pass is running: that pass takes it up.
        OnPostSystemEvent();
        return kOk;
    }
    if (window != nullptr && (event->type == 4100 || event->type == 4101)) {
        return kNotHandled;
    }
    if (event->type == 0) {
        return kFailed;
    }
    // Edit boxes are not built yet: no focus window is one, so the edit flag stays 0.
    const uint8_t editFlag = 0;
    palCWindow* target = window != nullptr ? window : focus_;
    if (target == nullptr && root_ != nullptr) {
        root_->GetFirstChildWindow(&target);
    }
    if (target == nullptr || !IsValidWindow(target)) {
        return kWindowNotValid;
    }
    common_IObjectGuard guard(target->RefCount() > 0 ? target : nullptr);
    tqResult result = kNotHandled;
    if ((editFlag == 0 || acceptEditKey_ == 1) && handler_ != nullptr) {
        PrePopUpWindowProcess(event);
        result = handler_(event, userData_, target->UserData());
    }
    switch (Steering(result)) {
        case kRunDefault: return EventHandler(target, event);
        case kWindowHandles: return target->EventHandler(event, 1);
        case kToObjectWindows: return PostObjectEvent(event);
        case kToObjectWindowsThenWindow: PostObjectEvent(event); return target->EventHandler(event, 1);
        default: return result;
    }
}

// Lists and auto-fill lists hide on key 21; neither is built yet.
void palCApplet::PrePopUpWindowProcess(PAL_WINDOW_EVENT*) {}

tqResult palCApplet::EventHandler(palCWindow* window, PAL_WINDOW_EVENT* event)
{
    switch (event->type) {
        case kAppletCreated: return OnCreateApplet(window, event);
        case kAppletDestroyed: return OnDestroyApplet(window, event);
        case kWindowCreated: return OnCreateWindow(window, event);
        case kWindowDestroyed: return OnDestroyWindow(window, event);
        case kFocus: return OnFocus(window, event);
        case kDefocus: return OnDefocus(window, event);
        case kScrolling: return OnScrolling(window, event);
        case kKeyDown: return OnKeyDown(window, event);
        case kKeyUp: return OnKeyUp(window, event);
        case kPenDown: return OnLButtonDown(window, event);
        case kPenUp: return OnLButtonUp(window, event);
        case kDoubleTap: return OnLButtonDBClick(window, event);
        case kLongPress: return OnLButtonLong(window, event);
        case 8207:
        case 8208: return kNotImplemented;
        case kSecondDown: return OnRButtonDown(window, event);
        case kSecondUp: return OnRButtonUp(window, event);
        case kSecondDouble: return OnRButtonDBClick(window, event);
        case kSecondLong: return OnRButtonLong(window, event);
        case kPointerMove: return OnMouseMove(window, event);
        case kWheel: return OnMouseWheel(window, event);
        case kVirtualMouseBound: return OnVirtualMouseBoundMove(window, event);
        case 17152:
        case 17153:
        case 0x4400:
        case 0x4500:
        case 0x4600:
        case 0x4601:
        case 0x4700:
        case 0x4800: return OnControlNotify(window, event);
        case kPivot: return OnPivot(window, event);
        default: return window != nullptr ? window->EventHandler(event, 1) : kNotImplemented;
    }
}

tqResult palCApplet::Forward(palCWindow* window, PAL_WINDOW_EVENT* event)
{
    return window != nullptr ? window->EventHandler(event, 1) : kWindowNotValid;
}

tqResult palCApplet::OnCreateApplet(palCWindow*, PAL_WINDOW_EVENT*) { return kOk; }
tqResult palCApplet::OnDestroyApplet(palCWindow*, PAL_WINDOW_EVENT*) { return kOk; }
tqResult palCApplet::OnCreateWindow(palCWindow* window, PAL_WINDOW_EVENT* event) { return Forward(window, event); }

tqResult palCApplet::OnDestroyWindow(palCWindow* window, PAL_WINDOW_EVENT* event)
{
    const tqResult result = Forward(window, event);
    if (penDown_ == window) {
        penDown_ = nullptr;
    }
    return result;
}

tqResult palCApplet::OnKeyDown(palCWindow* window, PAL_WINDOW_EVENT* event)
{
    keyUsed_ = 0;
    keyDown_ = window;
    if (event->param1 >= 14 && event->param1 <= 17) {
        CheckRepeatUIEvent();
    }
    if (pointer_ != nullptr && pointerMode_ != 1) {
        pointer_->Repaint(nullptr);
    }
    const tqResult result = Forward(window, event);
    if (Steering(result) == kKeyUsed) {
        keyUsed_ = 1;
    }
    return result;
}

tqResult palCApplet::OnKeyUp(palCWindow* window, PAL_WINDOW_EVENT* event)
{
    if (keyUsed_ == 0 && window != keyDown_ && (keyDown_ == nullptr || !keyDown_->IsFocusedWindow())) {
        keyDown_ = nullptr;
        return kWindowNotValid;
    }
    keyUsed_ = 0;
    return Forward(window, event);
}

tqResult palCApplet::OnControlNotify(palCWindow* window, PAL_WINDOW_EVENT* event) { return Forward(window, event); }
tqResult palCApplet::OnFocus(palCWindow* window, PAL_WINDOW_EVENT* event) { return Forward(window, event); }
tqResult palCApplet::OnDefocus(palCWindow* window, PAL_WINDOW_EVENT* event) { return Forward(window, event); }
tqResult palCApplet::OnScrolling(palCWindow* window, PAL_WINDOW_EVENT* event) { return Forward(window, event); }

tqResult palCApplet::OnLButtonDown(palCWindow* window, PAL_WINDOW_EVENT* event)
{
    CheckActivePolicyMode(window);
    penDown_ = window;
    MovePointer(window, event);
    return Forward(window, event);
}

tqResult palCApplet::OnLButtonUp(palCWindow* window, PAL_WINDOW_EVENT* event)
{
    if (window == penDown_) {
        event->param1 |= 0x100u;  // released inside the window it went down on
        MovePointer(window, event);
    } else if (penDown_ != nullptr) {
        palCWindow* down = penDown_;
        if (!down->IsFocusedWindow()) {
            penDown_ = nullptr;
        }
        PostEvent(down, kPenCancel, 0, 0, 0);
    }
    return Forward(window, event);
}

tqResult palCApplet::OnLButtonClick(palCWindow* window, PAL_WINDOW_EVENT*)
{
    if (window != penDown_ && penDown_ != nullptr && !penDown_->IsFocusedWindow()) {
        penDown_ = nullptr;
    }
    return kWindowNotValid;
}

tqResult palCApplet::OnLButtonDBClick(palCWindow* window, PAL_WINDOW_EVENT* event)
{
    MovePointer(window, event);
    return Forward(window, event);
}

void palCApplet::MovePointer(palCWindow* window, const PAL_WINDOW_EVENT* event)
{
    if (pointer_ != nullptr) {
        const tq_tagPOINT at{static_cast<int16_t>(event->param2 & 0xFFFFu), static_cast<int16_t>(event->param2 >> 16)};
        pointer_->SetCurrentPosition(at, window);
    }
}

tqResult palCApplet::CreatePointer()
{
    if (pointer_ == nullptr) {
        pointer_ = new palCPointer;
    }
    return pointer_ != nullptr ? kOk : kFailed;
}
tqResult palCApplet::OnLButtonLong(palCWindow* window, PAL_WINDOW_EVENT* event) { return Forward(window, event); }
tqResult palCApplet::OnRButtonDown(palCWindow* window, PAL_WINDOW_EVENT* event) { return Forward(window, event); }
tqResult palCApplet::OnRButtonUp(palCWindow* window, PAL_WINDOW_EVENT* event) { return Forward(window, event); }
tqResult palCApplet::OnRButtonDBClick(palCWindow* window, PAL_WINDOW_EVENT* event) { return Forward(window, event); }
tqResult palCApplet::OnRButtonLong(palCWindow* window, PAL_WINDOW_EVENT* event) { return Forward(window, event); }

tqResult palCApplet::OnMouseMove(palCWindow* window, PAL_WINDOW_EVENT* event)
{
    if (penDown_ == nullptr || window == penDown_ || window == nullptr) {
        return Forward(window, event);
    }
    palCWindow* left = penDown_;
    penDown_ = nullptr;
    left->MouseOut();
    // Back to the screen, for the shell to route to the window now under the pen.
    const tq_tagPOINT screen = window->ScreenPosition();
    const tq_tagPOINT origin = window->ViewportOrigin();
    PAL_WINDOW_EVENT move = *event;
    move.param2 = PackPoint(PointX(event->param2) + screen.x - origin.x, PointY(event->param2) + screen.y - origin.y);
    return window->PostMessage(&move);
}

tqResult palCApplet::OnMouseWheel(palCWindow* window, PAL_WINDOW_EVENT* event) { return Forward(window, event); }
tqResult palCApplet::OnVirtualMouseBoundMove(palCWindow* window, PAL_WINDOW_EVENT* event)
{
    return Forward(window, event);
}
tqResult palCApplet::OnPivot(palCWindow*, PAL_WINDOW_EVENT*) { return kOk; }

void palCApplet::KillEventTimer()
{
    palCEventManager* owner = clickTimerOwner_;
    clickTimerOwner_ = nullptr;
    if (owner != nullptr) {
        owner->KillTimer();
    }
}

tqResult palCApplet::OnMouseEvent(const uint32_t* words, bool)
{
    if (words == nullptr) {
        return kBadArgument;
    }
    PAL_WINDOW_EVENT event{words[0], words[1], words[2], words[3]};
    if (event.param1 != 0) {
        CheckRepeatUIEvent();
    }
    if (event.type == kPointerMove && event.second == 4100) {
        return kNotImplemented;
    }
    const int x = PointX(event.param2);
    const int y = PointY(event.param2);
    palCWindow* target = capture_;
    if (target == nullptr) {
        target = event.type == kClick ? penDown_ : GetWindowFromPoint(x, y, event.param1);
    }
    if (target == nullptr) {
        return kFailed;
    }
    if (!(event.type >= 8229 && event.type <= 8231) && event.type != kClick) {
        const tq_tagPOINT at = target->ScreenPosition();
        const tq_tagPOINT origin = target->ViewportOrigin();
        event.param1 = PackPoint(x - at.x, y - at.y);
        event.param2 = PackPoint(x - at.x + origin.x, y - at.y + origin.y);
    }
    common_IObjectGuard guard(target->RefCount() > 0 ? target : nullptr);
    const tqResult answer = IPostEvent(target, &event);
    if (event.type == kPenDown && RunsDefault(answer) && target != focus_) {
        target->SetFocus();
    }
    return kOk;
}

tqResult palCApplet::OnPreSystemEvent(const uint32_t* event)
{
    if (event != nullptr && event[0] == kPaint && root_ != nullptr) {
        // The host's paint asks for the whole screen.
        root_->InvalidateRect(nullptr, 0);
        paintPending_ = 1;
    }
    return kOk;
}

tqResult palCApplet::OnPostSystemEvent()
{
    if (painting_ != 0) {
        return kFailed;
    }
    const bool counted = refs_ > 0;
    if (counted) {
        AddRef();
    }
    while (paintPending_ != 0) {
        paintPending_ = 0;
        painting_ = 1;
        if (root_ != nullptr) {
            Paint(root_);
        }
        painting_ = 0;
    }
    if (!palgeometry::AllZero(pendingUpdate_)) {
        const tqRect area = pendingUpdate_;
        pendingUpdate_.SetRectEmpty();
        palCDC::UpdatePlatformDC(area);
    }
    if (pointer_ != nullptr && pointerMode_ != 1) {
        tq_tagRECT drawn{0, 0, -1, -1};
        pointer_->DrawPointingImage(&drawn);
        if (drawn.right >= drawn.left && drawn.bottom >= drawn.top) {
            palCDC::UpdatePlatformDC(drawn);
        }
    }
    if (counted) {
        Release();
    }
    return kOk;
}

tqResult palCApplet::PostPaintEvent(palCWindow* window, PAL_WINDOW_EVENT* event, unsigned char flag)
{
    if (handler_ != nullptr) {
        const tqResult answer = handler_(event, userData_, window->UserData());
        if (Steering(answer) != kRunDefault && Steering(answer) != kWindowHandles) {
            return answer;
        }
    }
    return window->EventHandler(event, flag);
}

bool palCApplet::PaintLimitRect(const tq_tagRECT* rect)
{
    return rect != nullptr && root_ != nullptr && painter_.PaintLimitRect(root_, *rect);
}

bool palCApplet::UnionUpdateDCRect(const tq_tagRECT* rect)
{
    if (rect != nullptr) {
        palgeometry::Accumulate(pendingUpdate_, *rect);
    }
    return !palgeometry::AllZero(pendingUpdate_);
}

tqResult palCApplet::UpdateLCD(const tq_tagRECT* rect)
{
    if (root_ == nullptr) {
        return kFailed;
    }
    tqRect area(rect != nullptr ? *rect : static_cast<const tq_tagRECT&>(pendingUpdate_));
    root_->InvalidateRect(&area, 0);
    return root_->UpdateWindow();
}

tqResult palCApplet::PivotRootWindow(int32_t width, int32_t height)
{
    if (width == 0 || height == 0 || root_ == nullptr) {
        return kFailed;
    }
    return root_->MoveWindow(0, 0, width, height, 1);
}

void palCApplet::Retain(palCWindow*& slot, palCWindow* window)
{
    if (window != nullptr) {
        window->AddRef();
    }
    palCWindow* old = slot;
    slot = window;
    if (old != nullptr) {
        old->Release();
    }
}

tqResult palCApplet::SetWindowFocus(palCWindow* window)
{
    if (window == nullptr && root_ != nullptr) {
        root_->GetFocusedTopWindow(&window);
    }
    if (window == focus_) {
        return kOk;
    }
    if (window != nullptr && !window->IsEnabled()) {
        return kFailed;
    }
    palCWindow* old = focus_;
    if (old != nullptr) {
        old->AddRef();
    }
    Retain(focus_, window);
    if (old != nullptr) {
        const tqResult lost = PostEvent(old, kDefocus, 0, 0, 0);
        old->Release();
        if ((lost & 0x80000000u) != 0 && !RunsDefault(lost)) {
            return lost;
        }
    }
    if (window == nullptr) {
        return kOk;
    }
    const tqResult gained = PostEvent(window, kFocus, 0, 0, 0);
    if ((gained & 0x80000000u) != 0 && !RunsDefault(gained)) {
        return gained;
    }
    if (!window->IsShown() && window == focus_) {
        palCWindow* top = nullptr;
        if (root_ != nullptr) {
            root_->GetFocusedTopWindow(&top);
        }
        if (top != window) {
            return SetWindowFocus(top);
        }
    }
    return kOk;
}

tqResult palCApplet::GetWindowFocus(palCWindow** out) const
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = focus_;
    return kOk;
}

void palCApplet::SetPointWindow(palCWindow* window) { point_ = window; }

void palCApplet::AddValidWindow(palCWindow* window)
{
    if (validWindows_ == nullptr) {
        validWindows_ = new (std::nothrow) palCValidWindowBTree;
    }
    if (validWindows_ != nullptr) {
        validWindows_->Add(window);
    }
}

void palCApplet::DeleteValidWindow(palCWindow* window)
{
    if (validWindows_ != nullptr) {
        validWindows_->Delete(window);
    }
}

bool palCApplet::IsValidWindow(palCWindow* window) const
{
    return validWindows_ != nullptr && validWindows_->Contains(window);
}

void palCApplet::AddObjectWindow(palCWindow* window)
{
    if (objectWindows_.IndexOf(window) < 0) {
        objectWindows_.AddTail(window);
    }
}

void palCApplet::DelObjectWindow(palCWindow* window) { objectWindows_.RemoveElement(window); }

tqResult palCApplet::PostObjectEvent(PAL_WINDOW_EVENT* event)
{
    for (int k = 0; k < objectWindows_.GetCount(); ++k) {
        static_cast<palCWindow*>(objectWindows_.ElementAt(k))->EventHandler(event, 1);
    }
    return kOk;
}

tqResult palCApplet::PaintWindow2Image(palCWindow* window, int width, int height, const tq_tagPOINT* origin)
{
    if (window == nullptr) {
        return kBadArgument;
    }
    if (width <= 0 || height <= 0) {
        return kFailed;
    }
    const tq_tagPOINT from = origin != nullptr ? *origin : tq_tagPOINT{0, 0};
    tq_tagRECT area{from.x, from.y, from.x + width - 1, from.y + height - 1};
    const tqRect screenPending = pendingUpdate_;
    window->RemoveInvalidRect();
    window->InvalidateRect(&area, 1);
    const bool painted = painter_.Paint(window);
    pendingUpdate_ = screenPending;
    return painted ? kOk : kFailed;
}

void palCApplet::ReleaseWindow(palCWindow* window)
{
    if (window == nullptr) {
        return;
    }
    if (pointer_ != nullptr) {
        pointer_->ReleaseWindow(window);
    }
    for (palCWindow** slot : {&point_, &keyDown_, &penDown_, &capture_, &activePolicy_}) {
        if (*slot == window) {
            *slot = nullptr;
        }
    }
    // A window going away no longer holds the focus's or the dimming's reference: it is in
    // its destructor.
    if (focus_ == window) {
        focus_ = nullptr;
    }
    if (dimming_ == window) {
        dimming_ = nullptr;
    }
    DelObjectWindow(window);
}

namespace {

// Keys 14 and 15 scroll vertically, 16 and 17 horizontally.
bool IsScrollKey(uint32_t key) { return key >= 14 && key <= 17; }

// The bar of `window` that a scroll key moves; null for another key or without that bar.
palCScrollBar* BarForKey(const palCWindow* window, uint32_t key)
{
    if (!IsScrollKey(key)) {
        return nullptr;
    }
    return key <= 15 ? window->VScrollBar() : window->HScrollBar();
}

// The first window of `window`'s subtree, in tree order (the window, its normal children,
// then its popups), that can take the focus and whose text begins with `text`.
palCWindow* FirstFocusableWithText(palCWindow* window, const char* text)
{
    if (!window->IsShown() || !window->IsEnabled()) {
        return nullptr;
    }
    const char* own = window->Text();
    if (own != nullptr && std::strncmp(own, text, std::strlen(text)) == 0) {
        return window;
    }
    for (const tqVoidList* list : {&window->NormalChildren(), &window->PopupChildren()}) {
        for (int k = 0; k < list->GetCount(); ++k) {
            if (palCWindow* found = FirstFocusableWithText(WindowAt(*list, k), text)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

palCWindow* palCApplet::GetWindowFromPoint(int x, int y, uint32_t key)
{
    if (palCWindow* scrolled = GetScrollableWindow(x, y, key)) {
        for (palCWindow* bar :
             {static_cast<palCWindow*>(scrolled->VScrollBar()), static_cast<palCWindow*>(scrolled->HScrollBar())}) {
            if (bar != nullptr && bar->IsInPoint(x, y)) {
                return bar;
            }
        }
    }
    return root_ != nullptr ? root_->GetWindowFromPoint(x, y) : nullptr;
}

palCWindow* palCApplet::GetScrollableWindow(int x, int y, uint32_t key)
{
    if (point_ == nullptr || key == 0 || root_ == nullptr) {
        return nullptr;
    }
    palCWindow* window = root_->GetWindowFromPoint(x, y);
    if (window == nullptr || !IsScrollKey(key)) {
        return window;
    }
    for (; window != nullptr && window != root_; window = window->Parent()) {
        if (BarForKey(window, key) != nullptr) {
            return window;
        }
    }
    return root_;
}

palCWindow* palCApplet::GetRootDocumentWindow() const
{
    return root_ != nullptr ? FirstFocusableWithText(root_, kDocumentText) : nullptr;
}

bool palCApplet::IsEnableVMScroll(palCWindow* window, uint32_t key) const
{
    return window != nullptr && IsValidWindow(window) && (window->Style() & kStyleVirtualMouse) != 0 &&
           BarForKey(window, key) != nullptr;
}

tqResult palCApplet::HandOutWindowAt(efIWindow** out, int x, int y, palCWindow* (palCWindow::*hitTest)(int, int))
{
    if (out == nullptr) {
        return kBadArgument;
    }
    if (root_ == nullptr) {
        return kFailed;
    }
    palCWindow* hit = (root_->*hitTest)(x, y);
    *out = hit != nullptr ? hit : root_;
    (*out)->AddRef();
    return kOk;
}

tqResult palCApplet::IGetWindowFromPoint(efIWindow** out, int x, int y)
{
    return HandOutWindowAt(out, x, y, &palCWindow::GetWindowFromPoint);
}

tqResult palCApplet::IGetWindowFromPointVM(efIWindow** out, int x, int y)
{
    return HandOutWindowAt(out, x, y, &palCWindow::GetWindowFromPointVM);
}

tqResult palCApplet::IGetCaptureWindow(efIWindow** out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = capture_;
    return kOk;
}

tqResult palCApplet::ILockCaptureWindow(uint8_t lock)
{
    captureLocked_ = lock;
    return kOk;
}
