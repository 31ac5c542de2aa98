#include "ui/mfWindow.h"

#include <algorithm>
#include <new>

#include "common/plx.h"
#include "middleware.h"
#include "pal/palCMemFrameBuffer.h"
#include "result_words.h"
#include "ui/mfFont.h"
#include "ui/mfMMIFramework.h"

namespace {

constexpr int kVirtualEnd = 0x7FFFFFFF;

int16_t LowHalf(uint32_t packed) { return static_cast<int16_t>(packed & 0xffff); }
int16_t HighHalf(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }

int Width(const tq_tagRECT& r) { return r.right - r.left + 1; }
int Height(const tq_tagRECT& r) { return r.bottom - r.top + 1; }

}  // namespace

mfWindow::mfWindow()
{
    font_ = new (std::nothrow) mfFont;
    if (font_ != nullptr) {
        font_->Create(16, 0, 0, 0);
    }
    gesture_ = new (std::nothrow) mfGestureRecognizer;
    if (gesture_ != nullptr) {
        gesture_->Create(this);
    }
}

mfWindow::~mfWindow() { Destroy(); }

int mfWindow::ConvertPalStyle(uint32_t style)
{
    int platform = 0;
    platform |= (style & 0x1) != 0 ? 4 : 0;
    platform |= (style & 0x100) != 0 ? 2 : 0;
    platform |= (style & 0x200) != 0 ? 0x100000 : 0;
    return platform;
}

int mfWindow::Create(mfWindow* parent, tq_tagRECT* rect, uint32_t style)
{
    efIWindow* parentHandle = nullptr;
    if (parent != nullptr) {
        parent_ = parent;
        parentHandle = parent->GetHandle();
    }
    style_ = style;
    if (CreateWindow(parentHandle, rect, ConvertPalStyle(style)) != 1) {
        return 0;
    }
    InitSlidingData();
    RegisterWindowEventHandler();
    state_ = kMfWindowCreated;
    if (mfWindowManager* windows = mfMMIFramework::ActiveWindowManager()) {
        windows->RegisterWindow(this, &sequence_);
    }
    return 1;
}

int mfWindow::CreateWindow(efIWindow* parent, tq_tagRECT* rect, int platformStyle)
{
    if (!handle_.CreateInstance(palwin::kWindowClassId)) {
        return 0;
    }
    GetHandle()->CreateWindow(platformStyle, rect, parent, reinterpret_cast<long>(this));
    return 1;
}

void mfWindow::SetWindowStyle(uint32_t style)
{
    style_ = style;
    if (GetHandle() != nullptr) {
        GetHandle()->SetWindowStyle(ConvertPalStyle(style));
    }
}

int mfWindow::GetWindowAttribute(EPAL_WindowAttribute attribute, long* value)
{
    if (GetHandle() != nullptr && value != nullptr) {
        GetHandle()->GetWindowLong(attribute, value);
    }
    return 1;
}

int mfWindow::SetWindowAttribute(EPAL_WindowAttribute attribute, long value)
{
    if (GetHandle() == nullptr) {
        return 0;
    }
    GetHandle()->SetWindowLong(attribute, value);
    return 1;
}

tqResult mfWindow::EnableViewportFrameBuffer(unsigned char on)
{
    if (on == viewportFb_) {
        return 0x40000000u;
    }
    viewportFb_ = on;
    if (on == 0) {
        viewportBuffer_ = nullptr;
        if (GetHandle() != nullptr) {
            GetHandle()->ISetViewportFB(nullptr);
        }
        return 0x80000000u;
    }
    if (viewportBuffer_ || !viewportBuffer_.CreateInstance(palCMemFrameBuffer::kClassId)) {
        return 0x80000000u;
    }
    tq_tagRECT client{};
    GetClientRect(&client);
    const tq_tagSIZE size{Width(client), Height(client)};
    const tqResult made = static_cast<palCMemFrameBuffer*>(viewportBuffer_.Get())->Create(&size);
    if (!ui_result::Succeeded(made)) {
        return made;
    }
    return GetHandle() != nullptr ? GetHandle()->ISetViewportFB(viewportBuffer_.Get()) : 0x80000000u;
}

void mfWindow::RegisterWindowEventHandler()
{
    GetHandle()->RegisterHandler(&_EventHandler);
    GetHandle()->SetWindowLong(kAttributeUserData, reinterpret_cast<long>(this));
}

void mfWindow::Destroy()
{
    delete font_;
    font_ = nullptr;
    delete gesture_;
    gesture_ = nullptr;
    if (GetHandle() != nullptr) {
        if (mfWindowManager* windows = mfMMIFramework::ActiveWindowManager()) {
            windows->UnregisterWindow(this);
        }
        // The capture a press took goes with the window.
        if (touchStatus_ != 0) {
            GetHandle()->ReleaseCapture();
        }
        GetHandle()->RegisterHandler(nullptr);
        GetHandle()->DestroyWindow();
        handle_ = nullptr;
    }
    state_ = kMfWindowDestroyed;
}

unsigned int mfWindow::_EventHandler(PAL_WINDOW_EVENT* event, long user)
{
    auto* window = reinterpret_cast<mfWindow*>(user);
    return window != nullptr ? window->OnWindowEventHandler(event) : 0x40000000u;
}

tqResult mfWindow::OnWindowEventHandler(PAL_WINDOW_EVENT* event)
{
    if (state_ == kMfWindowDestroyed || GetHandle() == nullptr || event == nullptr) {
        return mfwin::kNotHandled;
    }
    const uint32_t code = event->type, p1 = event->param1, p2 = event->param2;
    const tqResult first = ProcessEventMap(code, reinterpret_cast<unsigned long>(this), p1, p2);
    if ((first & 0xFFFFFu) == 0x60101u) {
        return first;
    }
    const int x = LowHalf(p2), y = HighHalf(p2);
    switch (code) {
        case 0x2002: return OnPaint(reinterpret_cast<tq_tagRECT*>(static_cast<uintptr_t>(p2)));
        case 0x2003: return OnFocus();
        case 0x2004: return OnDefocus();
        case 0x2005: return OnSize(x, y);
        case 0x2007:
            return p1 == 18 || p1 == 22 || p1 == 23 ? OnSoftKeyDown(static_cast<int>(p1))
                                                    : OnKeyDown(static_cast<int>(p1));
        case 0x2009: return OnKeyUp(static_cast<int>(p1));
        case 0x200A: return OnLButtonDown(x, y);
        case 0x200B: return OnLButtonUp(x, y);
        case 0x200D: return OnLButtonDoubleClick(x, y);
        case 0x2016: return OnMouseMove(x, y);
        // Two fingers come as screen points (the applet moves only single points into the
        // window): taken to the canvas, as a single touch's point is.
        case 0x2025:
            return longDown_ != 0 ? OnSystemMessage(code, p1, p2) : TwoFingers(&mfWindow::OnMTouchDown, p1, p2);
        case 0x2026: return TwoFingers(&mfWindow::OnMTouchMove, p1, p2);
        case 0x2027: return TwoFingers(&mfWindow::OnMTouchUp, p1, p2);
        case kMfClickMessage: return OnLButtonClick(x, y);
        case kMfFlickMessage: return OnLButtonFlick(static_cast<int32_t>(p1), static_cast<int32_t>(p2));
        case kMfDragMessage: return OnMouseDrag(x, y);
        case kMfLongDownMessage: {
            const tq_tagPOINT at = CanvasPoint(x, y);
            return OnLButtonLongDown(at.x, at.y);
        }
        case 0x200009: return OnSoftKeyDown(static_cast<int>(p1));
        case mfwin::kFlingStep: return OnPhyEGMovement(p1, p2);
        case mfwin::kFlingEnd: return OnPhyEGComplete();
        default: return code >= 0x200000 ? OnUserMessage(code, p1, p2) : OnSystemMessage(code, p1, p2);
    }
}

tqResult mfWindow::PostMessage(uint32_t code, uint32_t param1, uint32_t param2)
{
    PAL_WINDOW_EVENT event{code, 0, param1, param2};
    return GetHandle() != nullptr ? GetHandle()->PostMessage(&event) : 0x80300000u;
}

tqResult mfWindow::SendMessage(uint32_t code, uint32_t param1, uint32_t param2)
{
    PAL_WINDOW_EVENT event{code, 0, param1, param2};
    return OnWindowEventHandler(&event);
}

int mfWindow::ShowWindow(unsigned char show, unsigned char focus)
{
    if (GetHandle() == nullptr) {
        return 0;
    }
    GetHandle()->ShowWindow(show != 0 ? 1 : 0, 1);
    if (show != 0 && focus != 0) {
        GetHandle()->SetFocus();
    }
    if (show != 0) {
        state_ = kMfWindowShown;
    } else {
        GetHandle()->ReleaseCapture();
        state_ = kMfWindowHidden;
    }
    return 1;
}

void mfWindow::SetFocus(unsigned char focus)
{
    if (GetHandle() != nullptr && focus != 0 && focus != focus_) {
        GetHandle()->SetFocus();
    }
    UpdateWindow();
}

void mfWindow::UpdateWindow()
{
    if (GetHandle() == nullptr) {
        return;
    }
    int style = 0;
    GetHandle()->GetWindowStyle(&style);
    if ((style & 2) != 0) {
        if (parent_ != nullptr) {
            parent_->UpdateWindow();
        }
        return;
    }
    GetHandle()->UpdateWindow();
}

void mfWindow::MoveWindow(const tq_tagRECT& rect, unsigned char repaint)
{
    if (GetHandle() == nullptr) {
        return;
    }
    const int width = Width(rect), height = Height(rect);
    GetHandle()->MoveWindow(rect.left, rect.top, width, height, repaint);
    int cw = 0, ch = 0;
    GetHandle()->GetCanvasSize(&cw, &ch);
    scrollable_ = cw > width + 1 || ch > height + 1 ? 1 : 0;
}

void mfWindow::SetCanvasSize(int width, int height)
{
    if (GetHandle() == nullptr) {
        return;
    }
    GetHandle()->SetCanvasSize(width, height);
    tq_tagRECT r{};
    GetHandle()->GetWindowRect(kRectWindow, &r);
    scrollable_ = width > Width(r) || height > Height(r) ? 1 : 0;
}

void mfWindow::SetViewPort(int x, int y)
{
    if (GetHandle() == nullptr) {
        return;
    }
    GetHandle()->SetViewPort(x, y);
    OnScroll(x, y);
    UpdateWindow();
}

void mfWindow::GetClientRect(tq_tagRECT* rect)
{
    if (rect != nullptr && GetHandle() != nullptr) {
        GetHandle()->GetClientRect(rect);
    }
}

void mfWindow::GetWindowRect(tq_tagRECT* rect, int type)
{
    if (rect == nullptr || GetHandle() == nullptr || (type != kMfRectVisible && type != kMfRectWindow)) {
        return;
    }
    GetHandle()->GetWindowRect(type == kMfRectVisible ? kRectVisible : kRectWindow, rect);
}

void mfWindow::GetCanvasSize(int* width, int* height)
{
    if (width != nullptr && height != nullptr && GetHandle() != nullptr) {
        GetHandle()->GetCanvasSize(width, height);
    }
}

void mfWindow::GetViewPort(int* x, int* y)
{
    if (x != nullptr && y != nullptr && GetHandle() != nullptr) {
        GetHandle()->GetViewPort(x, y);
    }
}

void mfWindow::InvalidateRect(tq_tagRECT* rect, unsigned char erase)
{
    if (GetHandle() != nullptr) {
        GetHandle()->InvalidateRect(rect, erase);
    }
}

void mfWindow::ClientToScreen(tq_tagPOINT* point)
{
    tq_tagRECT r{};
    GetWindowRect(&r, kMfRectVisible);
    if (point != nullptr) {
        point->x += r.left;
        point->y += r.top;
    }
}

void mfWindow::ScreenToClient(tq_tagPOINT* point)
{
    tq_tagRECT r{};
    GetWindowRect(&r, kMfRectVisible);
    if (point != nullptr) {
        point->x -= r.left;
        point->y -= r.top;
    }
}

void mfWindow::IgnoreClickEvent()
{
    if (gesture_ != nullptr) {
        gesture_->IgnoreClickEvent();
    }
}

int mfWindow::IsLongDownProc() const { return gesture_ != nullptr ? gesture_->IsLongDownProc() : 0; }

void mfWindow::ClearLongDownEvent()
{
    if (gesture_ != nullptr) {
        gesture_->LongDownTimerOff();
    }
}

tqResult mfWindow::TwoFingers(tqResult (mfWindow::*handler)(int, int, int, int), uint32_t first, uint32_t second)
{
    const tq_tagPOINT a = CanvasPoint(LowHalf(first), HighHalf(first));
    const tq_tagPOINT b = CanvasPoint(LowHalf(second), HighHalf(second));
    return (this->*handler)(a.x, a.y, b.x, b.y);
}

tq_tagPOINT mfWindow::CanvasPoint(int x, int y) const
{
    int viewX = 0, viewY = 0;
    tq_tagPOINT at{0, 0};
    if (GetHandle() != nullptr) {
        GetHandle()->GetViewPort(&viewX, &viewY);
        GetHandle()->GetPltPos(&at);
    }
    return {viewX - at.x + x, viewY - at.y + y};
}

tqResult mfWindow::OnLButtonDown(int x, int y)
{
    touchStatus_ = 1;
    multiTouch_ = 0;
    InitSlidingData();
    dragSumX_ = dragSumY_ = 0;
    if (GetHandle() != nullptr) {
        GetHandle()->SetCapture();
    }
    if (gesture_ != nullptr) {
        gesture_->OnLButtonDown(x, y);
    }
    return mfwin::kHandled;
}

tqResult mfWindow::OnMouseMove(int x, int y)
{
    if (multiTouch_ == 0 && gesture_ != nullptr) {
        gesture_->OnMouseMove(x, y);
    }
    return mfwin::kHandled;
}

tqResult mfWindow::OnLButtonUp(int x, int y)
{
    longDown_ = multiTouch_ = touchStatus_ = 0;
    if (GetHandle() != nullptr) {
        GetHandle()->ReleaseCapture();
    }
    if (gesture_ != nullptr) {
        gesture_->OnLButtonUp(x, y);
    }
    return mfwin::kHandled;
}

tqResult mfWindow::OnLButtonLongDown(int, int)
{
    longDown_ = 1;
    return mfwin::kNotHandled;
}

tqResult mfWindow::OnMTouchDown(int, int, int, int)
{
    multiTouch_ = 1;
    ClearLongDownEvent();
    return mfwin::kNotHandled;
}

tqResult mfWindow::OnMTouchUp(int, int, int, int)
{
    multiTouch_ = 0;
    return mfwin::kNotHandled;
}

tqResult mfWindow::OnLButtonDoubleClick(int x, int y)
{
    if (gesture_ != nullptr) {
        gesture_->OnLButtonDoubleClick(x, y);
    }
    return mfwin::kHandled;
}

tqResult mfWindow::OnMouseDrag(int dx, int dy)
{
    if (scrollable_ == 0) {
        return mfwin::kNotHandled;
    }
    tq_tagRECT r{};
    GetWindowRect(&r, kMfRectWindow);
    int cw = 0, ch = 0, vx = 0, vy = 0;
    GetCanvasSize(&cw, &ch);
    GetViewPort(&vx, &vy);
    int x = vx - dx - dragSumX_, y = vy - dy - dragSumY_;
    dragSumX_ += dx;
    dragSumY_ += dy;
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x + Width(r) > cw) {
        x = cw - Width(r);
    }
    if (y + Height(r) > ch) {
        y = ch - Height(r);
    }
    SetViewPort(x, y);
    return mfwin::kHandled;
}

tqResult mfWindow::OnLButtonFlick(int vx, int vy)
{
    if (scrollable_ == 0) {
        return mfwin::kNotHandled;
    }
    if (vx != 0 || vy != 0) {
        sliding_ = 1;
        const int startX = vx >= 0 ? 0 : kVirtualEnd, startY = vy >= 0 ? 0 : kVirtualEnd;
        previousX_ = startX;
        previousY_ = startY;
        mfPhysicalEngine::Fling(startX, startY, vx, vy, 0, kVirtualEnd, 0, kVirtualEnd, &fling_);
    }
    PostMessage(mfwin::kFlingStep, 0, 0);
    return mfwin::kHandledDone;
}

tqResult mfWindow::OnPhyEGMovement(uint32_t, uint32_t)
{
    if (fling_.state == 0) {
        SendMessage(mfwin::kFlingEnd, 0, 0);
        return mfwin::kHandled;
    }
    const int result = mfPhysicalEngine::ComputeOffset(&fling_);
    bool atEdge = false;
    if (result == 1) {
        tq_tagRECT client{};
        GetClientRect(&client);
        const int cw = Width(client), ch = Height(client);
        const int dx = std::clamp(previousX_ - fling_.currentX, -cw, cw);
        const int dy = std::clamp(previousY_ - fling_.currentY, -ch, ch);
        atEdge = TtrackMotionScroll(cw, ch, dx, dy, dx, dy);
        previousX_ = fling_.currentX;
        previousY_ = fling_.currentY;
    }
    if (result == 0 || (result == 1 && atEdge)) {
        SendMessage(mfwin::kFlingEnd, 0, 0);
        return mfwin::kHandled;
    }
    long platformWindow = 0;
    if (efIMiddleware* middleware = ui_middleware::Table()) {
        middleware->GetPlatformWindow(&platformWindow);
    }
    const uint32_t idle[4] = {mfwin::kPanningIdle, 0, 0, 0};
    if (fling_.state == 1) {
        fling_.state = 2;
    }
    // A step that cannot be scheduled ends the fling rather than leaving it running unseen.
    if (plx_IShell_CBPostEvent(reinterpret_cast<void*>(platformWindow), idle, &sOnPanningIdleCB, this, nullptr) == 0) {
        SendMessage(mfwin::kFlingEnd, 0, 0);
    }
    return mfwin::kHandled;
}

void mfWindow::sOnPanningIdleCB(void* event, void* user, void*)
{
    auto* window = static_cast<mfWindow*>(user);
    const auto* words = static_cast<const uint32_t*>(event);
    if (words != nullptr && words[0] == mfwin::kPanningIdle) {
        mfWindowManager* windows = mfMMIFramework::ActiveWindowManager();
        if (windows != nullptr && windows->IsValidWindow(window)) {
            window->PostMessage(mfwin::kFlingStep, words[2], words[3]);
        }
    } else if (window != nullptr) {
        window->OnPhyEGComplete();
    }
}

tqResult mfWindow::OnPhyEGComplete()
{
    previousX_ = previousY_ = 0;
    fling_.state = 0;
    return mfwin::kHandled;
}

void mfWindow::InitSlidingData()
{
    fling_ = tag_FLING_INFO();
    previousX_ = previousY_ = 0;
}

bool mfWindow::TtrackMotionScroll(int width, int height, int dx, int dy, int, int)
{
    int vx = 0, vy = 0, cw = 0, ch = 0;
    GetViewPort(&vx, &vy);
    GetCanvasSize(&cw, &ch);
    const int oldX = vx, oldY = vy;
    if (dx != 0) {
        vx = std::min(std::max(vx + dx, 0), cw - width);
    }
    if (dy != 0) {
        vy = std::min(std::max(vy + dy, 0), ch - height);
    }
    if (vx != oldX || vy != oldY) {
        SetViewPort(vx, vy);
        if (efIMiddleware* middleware = ui_middleware::Table()) {
            middleware->RefreshScreen();
        }
    }
    return (vx == 0 || vx == cw - width) && (vy == 0 || vy == ch - height);
}
