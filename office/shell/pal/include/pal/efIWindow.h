// The window interface that components hold: the window tree, styles, geometry, visibility,
// focus, capture, text and the window's events. Class 4106 makes it; interface id 4097.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqRect.h"
#include "pal/efIDC.h"

// One window event: its code, a second word (0 in events the windows build), two parameters.
// Pointer positions travel in the second parameter (see palwin::PackPoint).
struct PAL_WINDOW_EVENT {
    uint32_t type;
    uint32_t second;
    uint32_t param1;
    uint32_t param2;
};

using PAL_WINDOW_HANDLER = unsigned int (*)(PAL_WINDOW_EVENT* event, long userData);

enum EPAL_WindowType : int32_t {
    kWindowPlain = 0,
    kWindowButton = 1,
    kWindowCheckBox = 2,
    kWindowRadio = 3,
    kWindowCombo = 4,
    kWindowList = 5,
    kWindowMessageBox = 6,
    kWindowEdit = 7,
    kWindowScrollBar = 8,
    kWindowSpin = 9,
    kWindowStatic = 10,
    kWindowCorner = 11,
};

enum EPAL_WindowRectStyle : int32_t {
    kRectClient = 0,
    kRectWindow = 1,
    kRectVisible = 2,
    kRectVerticalBar = 3,
    kRectHorizontalBar = 4,
};

enum EPAL_WindowAttribute : int32_t {
    kAttributeHandler = 0,
    kAttributeZOrder = 1,
    kAttributeUserData = 2,
    kAttributePointWindow = 3,
};

namespace palwin {

constexpr ECLSID kWindowInterfaceId = 4097;
constexpr ECLSID kWindowClassId = 4106;

// Style bits.
constexpr int32_t kStyleDisabled = 0x1;
constexpr int32_t kStyleTransparent = 0x2;
constexpr int32_t kStylePopup = 0x4;
constexpr int32_t kStyleNoHit = 0x8;
constexpr int32_t kStyleOwnerDrawBorder = 0x100;
constexpr int32_t kStyleNeverDimmed = 0x400;
constexpr int32_t kStyleObjectWindow = 0x20000;
constexpr int32_t kStyleVirtualMouse = 0x80000;
constexpr int32_t kStyleLayered = 0x100000;
constexpr int32_t kStyleUnclipped = 0x200000;
constexpr int32_t kStyleClickSynthesis = 0x400000;

}  // namespace palwin

class efIWindow : public common_IUnknown {
public:
    virtual tqResult RegisterHandler(PAL_WINDOW_HANDLER handler) = 0;
    virtual tqResult CreateWindow(int style, tq_tagRECT* rect, efIWindow* parent, long data) = 0;
    virtual tqResult DestroyWindow() = 0;
    virtual tqResult PostMessage(PAL_WINDOW_EVENT* event) = 0;
    virtual tqResult SendMessage(PAL_WINDOW_EVENT* event) = 0;
    virtual tqResult GetWindowStyle(int* out) = 0;
    virtual tqResult SetWindowStyle(int style) = 0;
    virtual tqResult SetOwnerDrawBorder(unsigned char on) = 0;
    virtual tqResult GetOwnerDrawBorder(unsigned char* out) = 0;
    virtual tqResult ShowWindow(unsigned char show, unsigned char update) = 0;
    virtual tqResult IsWindowShow(unsigned char* out) = 0;
    virtual tqResult EnableWindow(unsigned char enable) = 0;
    virtual tqResult IsWindowEnabled(unsigned char* out) = 0;
    virtual tqResult UpdateWindow() = 0;
    virtual tqResult InvalidateRect(tq_tagRECT* rect, unsigned char erase) = 0;
    virtual tqResult GetInvalidRect(tq_tagRECT* out) = 0;
    virtual tqResult SetFocus() = 0;
    virtual tqResult MoveWindow(int x, int y, int width, int height, unsigned char repaint) = 0;
    virtual tqResult GetWindowRect(EPAL_WindowRectStyle style, tq_tagRECT* out) = 0;
    virtual tqResult GetWindowWidth(EPAL_WindowRectStyle style, int* out) = 0;
    virtual tqResult GetWindowHeight(EPAL_WindowRectStyle style, int* out) = 0;
    virtual tqResult GetClientRect(tq_tagRECT* out) = 0;
    virtual tqResult SetViewPort(int x, int y) = 0;
    virtual tqResult GetViewPort(int* x, int* y) = 0;
    virtual tqResult GetCanvasSize(int* width, int* height) = 0;
    virtual tqResult SetWindowLong(EPAL_WindowAttribute attribute, long value) = 0;
    virtual tqResult GetWindowLong(EPAL_WindowAttribute attribute, long* out) = 0;
    virtual tqResult MapWindowPoint(efIWindow* target, tq_tagPOINT* point) = 0;
    virtual tqResult SetCapture() = 0;
    virtual tqResult ReleaseCapture() = 0;
    virtual tqResult SetWindowText(char* text) = 0;
    virtual tqResult GetWindowTextLength(int* out) = 0;
    virtual tqResult GetWindowText(int ignored, char** out) = 0;
    virtual tqResult IsDescendent(efIWindow* window, unsigned char* out) = 0;
    virtual tqResult GetPltViewPortClientRect(tq_tagRECT* out) = 0;
    virtual tqResult PaintImmediately() = 0;
    virtual tqResult IsSameWindow(efIWindow* window) = 0;
    virtual tqResult GetWindowFromPoint(efIWindow** out, int x, int y) = 0;
    virtual tqResult GetFocus(efIWindow** out) = 0;
    virtual tqResult GetParent(efIWindow** out) = 0;
    virtual tqResult GetFirstChild(efIWindow** out) = 0;
    virtual tqResult GetNextSibling(efIWindow** out) = 0;
    virtual tqResult SetParentWindow(efIWindow* parent) = 0;
    virtual tqResult SetDimmingStyle(unsigned char mode) = 0;
    virtual tqResult IGetWindowType(EPAL_WindowType* out) = 0;
    virtual tqResult GetPltPos(tq_tagPOINT* out) = 0;
    virtual tqResult ISetMouseRangeWindow(unsigned char on) = 0;
    virtual tqResult IWindowPos2ScreenPos(tq_tagPOINT point, tq_tagPOINT* out) = 0;
    // The viewport frame buffer: an off-screen image the window's tree paints into, whose
    // painted areas are then copied to the screen.
    virtual tqResult GetViewPortFB(void** out) = 0;
    virtual tqResult EnableViewportFrameBuffer(unsigned char on) = 0;
    virtual tqResult ShareViewportFrameBuffer(efIWindow* window) = 0;
    virtual tqResult AddViewportFlushArea(tq_tagRECT* rect) = 0;
    virtual tqResult PauseViewportFrameBuffer(unsigned char paused) = 0;
    virtual tqResult IsPausedViewportFrameBuffer(unsigned char* out) = 0;
    virtual tqResult ISetViewportFB(void* buffer) = 0;
    // The canvas the viewport shows, and the four borders drawn around the window.
    virtual tqResult SetCanvasSize(int width, int height) = 0;
    virtual tqResult SetBorderStyle(PAL_DC_BORDER* border) = 0;
    virtual tqResult SetBorderStyleEx(PAL_DC_BORDER* left, PAL_DC_BORDER* top, PAL_DC_BORDER* right,
                                      PAL_DC_BORDER* bottom) = 0;
    virtual tqResult GetBorderStyleEx(PAL_DC_BORDER* left, PAL_DC_BORDER* top, PAL_DC_BORDER* right,
                                      PAL_DC_BORDER* bottom) = 0;
    virtual tqResult GetBorderWidth(int* out) = 0;
    virtual tqResult GetBorderHeight(int* out) = 0;
};
