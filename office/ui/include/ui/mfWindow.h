// The base of every window of the UI: one platform window (class id 4106) whose events are
// routed to virtual handlers, its font, its gesture recognizer and the fling that scrolls its
// canvas.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "pal/efIWindow.h"
#include "ui/mfGestureRecognizer.h"
#include "ui/mfPhysicalEngine.h"

class mfFont;

enum EMF_WINDOW_STATE : uint8_t {
    kMfWindowConstructed = 0,
    kMfWindowCreated = 1,
    kMfWindowShown = 2,
    kMfWindowHidden = 3,
    kMfWindowDestroyed = 4,
};

enum EMF_WINDOW_RECT_TYPE : int { kMfRectVisible = 0, kMfRectWindow = 1 };

namespace mfwin {
constexpr tqResult kNotHandled = 0x80360100u;
constexpr tqResult kHandled = 0x80360101u;
constexpr tqResult kDone = 0x40360100u;
constexpr tqResult kHandledDone = 0x40360101u;
constexpr uint32_t kFlingStep = 0x20000D;
constexpr uint32_t kFlingEnd = 0x20000E;
constexpr uint32_t kPanningIdle = 0x2021;
}  // namespace mfwin

class mfWindow : public common_IHeapOpInline, public mfGestureWindow {
public:
    mfWindow();
    virtual ~mfWindow();
    mfWindow(const mfWindow&) = delete;
    mfWindow& operator=(const mfWindow&) = delete;

    virtual void Destroy();
    virtual int ShowWindow(unsigned char show, unsigned char focus);
    virtual void SetFocus(unsigned char focus);
    virtual unsigned char GetFocus() const { return focus_; }
    virtual void UpdateWindow();
    virtual void MoveWindow(const tq_tagRECT& rect, unsigned char repaint);
    virtual void SetViewPort(int x, int y);
    virtual void ChangeScreenDirection(int) {}
    virtual int CreateWindow(efIWindow* parent, tq_tagRECT* rect, int platformStyle);
    virtual tqResult OnPaint(tq_tagRECT*) { return mfwin::kDone; }
    virtual tqResult OnFocus() { return mfwin::kNotHandled; }
    virtual tqResult OnDefocus() { return mfwin::kNotHandled; }
    virtual tqResult OnSize(int, int) { return mfwin::kNotHandled; }
    virtual tqResult OnKeyDown(int) { return mfwin::kNotHandled; }
    virtual tqResult OnKeyUp(int) { return mfwin::kNotHandled; }
    virtual tqResult OnLButtonDown(int x, int y);
    virtual tqResult OnMouseMove(int x, int y);
    virtual tqResult OnLButtonUp(int x, int y);
    virtual tqResult OnLButtonLongDown(int x, int y);
    virtual tqResult OnMTouchDown(int x1, int y1, int x2, int y2);
    virtual tqResult OnMTouchMove(int, int, int, int) { return mfwin::kNotHandled; }
    virtual tqResult OnMTouchUp(int x1, int y1, int x2, int y2);
    virtual tqResult OnMouseDrag(int dx, int dy);
    virtual tqResult OnLButtonFlick(int vx, int vy);
    virtual tqResult OnLButtonClick(int, int) { return mfwin::kHandled; }
    virtual tqResult OnLButtonDoubleClick(int x, int y);
    virtual tqResult OnLongKeyDown(int) { return mfwin::kNotHandled; }
    virtual tqResult OnSoftKeyDown(int) { return mfwin::kNotHandled; }
    virtual tqResult OnScroll(int, int) { return mfwin::kNotHandled; }
    virtual tqResult ProcessEventMap(uint32_t, unsigned long, uint32_t, uint32_t) { return mfwin::kNotHandled; }
    virtual tqResult OnPhyEGMovement(uint32_t param1, uint32_t param2);
    virtual tqResult OnPhyEGComplete();
    virtual tqResult OnUserMessage(uint32_t, uint32_t, uint32_t) { return mfwin::kNotHandled; }
    virtual tqResult OnSystemMessage(uint32_t, uint32_t, uint32_t) { return mfwin::kNotHandled; }
    virtual void InitSlidingData();

    int Create(mfWindow* parent, tq_tagRECT* rect, uint32_t style);
    void RegisterWindowEventHandler();
    static unsigned int _EventHandler(PAL_WINDOW_EVENT* event, long user);
    tqResult OnWindowEventHandler(PAL_WINDOW_EVENT* event);
    tqResult PostMessage(uint32_t code, uint32_t param1, uint32_t param2);
    tqResult SendMessage(uint32_t code, uint32_t param1, uint32_t param2) override;

    void GetClientRect(tq_tagRECT* rect);
    void GetWindowRect(tq_tagRECT* rect, int type);
    void GetCanvasSize(int* width, int* height);
    void GetViewPort(int* x, int* y) override;
    void SetCanvasSize(int width, int height);
    void InvalidateRect(tq_tagRECT* rect, unsigned char erase);
    void ScreenToClient(tq_tagPOINT* point);
    void ClientToScreen(tq_tagPOINT* point) override;
    mfWindow* GetParentWindow() const { return parent_; }
    efIWindow* GetHandle() const { return static_cast<efIWindow*>(handle_.Get()); }
    uint32_t GetWindowStyle() const { return style_; }
    // Stores the style and gives the platform window its converted style.
    void SetWindowStyle(uint32_t style);
    // The platform window's attribute; both 1, setting 0 without a platform window.
    int GetWindowAttribute(EPAL_WindowAttribute attribute, long* value);
    int SetWindowAttribute(EPAL_WindowAttribute attribute, long value);
    // Turning on gives the platform window a memory frame buffer of the client area's size
    // (the platform's answer; 0x80000000 when one exists already or none could be made);
    // turning off takes it away (0x80000000). No change answers 0x40000000.
    tqResult EnableViewportFrameBuffer(unsigned char on);
    int IsEnableViewportFrameBuffer() const { return viewportFb_; }
    uint8_t GetWindowState() const { return state_; }
    int UpdateWIndowState(uint8_t state)
    {
        state_ = state;
        return 1;
    }
    mfFont* GetFont() const { return font_; }
    bool IsScrollable() const { return scrollable_ != 0; }
    int GetTouchStatus() const { return touchStatus_ != 0 ? 1 : 0; }
    int GetPanningStatus() const { return fling_.state; }
    int GetSequence() const { return sequence_; }
    void IgnoreClickEvent();
    int IsLongDownProc() const;
    void ClearLongDownEvent();
    // A point of the pen (on the platform's screen) on the window's canvas.
    tq_tagPOINT CanvasPoint(int x, int y) const;
    // A two-finger event's screen points (packed x and y) handed to `handler` on the canvas.
    tqResult TwoFingers(tqResult (mfWindow::*handler)(int, int, int, int), uint32_t first, uint32_t second);
    // Moves the viewport by (dx, dy) inside the canvas; true when it sits at an edge both ways.
    bool TtrackMotionScroll(int width, int height, int dx, int dy, int, int);
    // The deferred fling step the shell calls back (user event 4111).
    static void sOnPanningIdleCB(void* event, void* user, void* parameter);

    // Framework style bits as the platform's: 0x1 gives 4, 0x100 gives 2, 0x200 0x100000.
    static int ConvertPalStyle(uint32_t style);

private:
    tqSmartPTR handle_;
    mfWindow* parent_ = nullptr;
    mfFont* font_ = nullptr;
    uint8_t focus_ = 0;
    uint32_t style_ = 0;
    uint8_t state_ = kMfWindowConstructed;
    int32_t sequence_ = 0;
    uint8_t sliding_ = 0;
    tag_FLING_INFO fling_;
    int32_t previousX_ = 0, previousY_ = 0;
    mfGestureRecognizer* gesture_ = nullptr;
    uint8_t scrollable_ = 0, touchStatus_ = 0, multiTouch_ = 0, longDown_ = 0;
    int32_t dragSumY_ = 0, dragSumX_ = 0;
    uint8_t viewportFb_ = 0;
    tqSmartPTR viewportBuffer_;
};
