// The layer's window: a node of the applet's window tree with its styles, its geometry in
// screen, canvas and parent coordinates, visibility, focus, capture and text, and the
// dispatch of its events to the registered handler and then to the default operations
// (`OnCreate` to `MouseOut`) that controls override. Painting lives in palCWindow_paint.cpp.
#pragma once

#include <cstdint>

#include "common/tqRect.h"
#include "common/tqVoidList.h"
#include "pal/efIWindow.h"
#include "pal/ref_counted.h"

class palCApplet;
class palCDC;
class palCEventManager;
class palCMemFrameBuffer;
class palCScrollBar;
class palCScrollManager;

class palCWindow : public efIWindow {
public:
    palCWindow();
    ~palCWindow() override;
    palCWindow(const palCWindow&) = delete;
    palCWindow& operator=(const palCWindow&) = delete;

    // 4097 and 4106: the window itself; 4133 and 4134 (its scroll bars): none yet.
    tqResult QueryInterface(ECLSID id, void** out) override;
    tqResult AddRef() override;
    tqResult Release() override;

    tqResult RegisterHandler(PAL_WINDOW_HANDLER handler) override;
    tqResult CreateWindow(int style, tq_tagRECT* rect, efIWindow* parent, long data) override;
    tqResult DestroyWindow() override;
    tqResult PostMessage(PAL_WINDOW_EVENT* event) override;
    tqResult SendMessage(PAL_WINDOW_EVENT* event) override;
    tqResult GetWindowStyle(int* out) override;
    tqResult SetWindowStyle(int style) override;
    tqResult SetOwnerDrawBorder(unsigned char on) override;
    tqResult GetOwnerDrawBorder(unsigned char* out) override;
    tqResult ShowWindow(unsigned char show, unsigned char update) override;
    tqResult IsWindowShow(unsigned char* out) override;
    tqResult EnableWindow(unsigned char enable) override;
    tqResult IsWindowEnabled(unsigned char* out) override;
    tqResult UpdateWindow() override;
    tqResult InvalidateRect(tq_tagRECT* rect, unsigned char erase) override;
    tqResult GetInvalidRect(tq_tagRECT* out) override;
    tqResult SetFocus() override;
    tqResult MoveWindow(int x, int y, int width, int height, unsigned char repaint) override;
    tqResult GetWindowRect(EPAL_WindowRectStyle style, tq_tagRECT* out) override;
    tqResult GetWindowWidth(EPAL_WindowRectStyle style, int* out) override;
    tqResult GetWindowHeight(EPAL_WindowRectStyle style, int* out) override;
    tqResult GetClientRect(tq_tagRECT* out) override;
    tqResult SetViewPort(int x, int y) override;
    tqResult GetViewPort(int* x, int* y) override;
    tqResult GetCanvasSize(int* width, int* height) override;
    tqResult SetWindowLong(EPAL_WindowAttribute attribute, long value) override;
    tqResult GetWindowLong(EPAL_WindowAttribute attribute, long* out) override;
    tqResult MapWindowPoint(efIWindow* target, tq_tagPOINT* point) override;
    tqResult SetCapture() override;
    tqResult ReleaseCapture() override;
    tqResult SetWindowText(char* text) override;
    tqResult GetWindowTextLength(int* out) override;
    tqResult GetWindowText(int ignored, char** out) override;
    tqResult IsDescendent(efIWindow* window, unsigned char* out) override;
    tqResult GetPltViewPortClientRect(tq_tagRECT* out) override;
    tqResult PaintImmediately() override;
    tqResult IsSameWindow(efIWindow* window) override;
    tqResult GetWindowFromPoint(efIWindow** out, int x, int y) override;
    tqResult GetFocus(efIWindow** out) override;
    tqResult GetParent(efIWindow** out) override;
    tqResult GetFirstChild(efIWindow** out) override;
    tqResult GetNextSibling(efIWindow** out) override;
    tqResult SetParentWindow(efIWindow* parent) override;
    tqResult SetDimmingStyle(unsigned char mode) override;
    tqResult IGetWindowType(EPAL_WindowType* out) override;
    tqResult GetPltPos(tq_tagPOINT* out) override;
    tqResult ISetMouseRangeWindow(unsigned char on) override;
    tqResult IWindowPos2ScreenPos(tq_tagPOINT point, tq_tagPOINT* out) override;

    // Operations the window adds, overridden by controls.
    virtual tqResult SetDrawScale(int scale);
    virtual tqResult GetDrawScale(int* out);
    virtual tqResult IScreenPos2WindowPos(tq_tagPOINT point, tq_tagPOINT* out);
    virtual tqResult IWindowPos2WindowPos(efIWindow* target, tq_tagPOINT point, tq_tagPOINT* out);
    virtual int GetFocusLock();
    virtual tqResult SetActivePolicy();
    virtual tqResult OnKeyDown(unsigned long key, unsigned long flags);
    virtual tqResult OnCreate();
    virtual tqResult OnDestroy();
    virtual tqResult OnPaint(tq_tagRECT* rect);
    virtual tqResult OnKeyUp(unsigned long key, unsigned long flags);
    virtual tqResult OnFocus();
    virtual tqResult OnSize(tq_tagSIZE* size);
    virtual tqResult OnShowWindow(unsigned char show);
    virtual tqResult OnScrolling(unsigned long code, unsigned long position);
    virtual tqResult OnLButtonDown(int x, int y, unsigned long flags);
    virtual tqResult OnLButtonUp(int x, int y, unsigned long flags);
    virtual tqResult OnLButtonClick(int x, int y, unsigned long flags);
    virtual tqResult OnLButtonDBClick(int x, int y);
    virtual tqResult OnLButtonLong(int x, int y);
    virtual tqResult OnRButtonDown(int x, int y);
    virtual tqResult OnRButtonUp(int x, int y);
    virtual tqResult OnRButtonDBClick(int x, int y);
    virtual tqResult OnRButtonLong(int x, int y);
    virtual tqResult OnMouseMove(int x, int y);
    virtual tqResult OnMouseWheel(unsigned long first, unsigned long second);
    virtual tqResult OnVirtualMouseBoundMove(unsigned long first, unsigned long second);
    virtual tqResult OnPltPosChanged();
    virtual tqResult OnDefocus();
    virtual tqResult MouseOut();
    // Text the keypad typed into the window (a `palwin` keypad code); nothing by default.
    virtual tqResult OnKeypadEvent(uint32_t code, uint32_t handle, uint32_t length);
    // Editing in the window ends before another control acts (an edit box commits what it
    // composes); nothing by default.
    virtual tqResult OnPreEditDone();

    // The root applet of the shell when it is one of this layer's, else null.
    static palCApplet* GetTheApplet();
    tqResult EventHandler(PAL_WINDOW_EVENT* event, unsigned char paintNow);

    // The tree. Children are kept in two lists (normal, popup), each by ascending z-order,
    // the newest registration last among equals.
    tqResult GetParentWindow(palCWindow** out) const;
    tqResult GetFirstChildWindow(palCWindow** out) const;
    tqResult GetNextSiblingWindow(palCWindow** out) const;
    void RegisterChildWindow(palCWindow* child);
    void UnregisterChildWindow(palCWindow* child);
    void RemoveChildWindow(palCWindow* child) { UnregisterChildWindow(child); }
    void UpdateChildWindowPosition(palCWindow* child);
    bool HasChildWindow() const { return children_.GetCount() > 0; }
    palCWindow* GetRootWindow();
    bool IsChildWindow(palCWindow* window) const;
    bool IsPopupChildWindow(palCWindow* window) const;
    bool IsFamilyWindow(palCWindow* window) const { return window == this || IsChildWindow(window); }

    // Focus.
    void ClearFocus();
    tqResult GetFocusedTopWindow(palCWindow** out);
    tqResult GetFocus(palCWindow** out);
    bool IsFocusedWindow() const { return (state_ & kFocused) != 0; }
    // Whether the pointer event being processed lands on a window outside this one's
    // family, which takes the focus away from all of it.
    bool IsToBeCompletelyFocusedOut();

    // Hit testing in screen coordinates; null when nothing here takes the point.
    palCWindow* GetWindowFromPoint(int x, int y);
    palCWindow* GetWindowFromPointVM(int x, int y);
    bool IsInPoint(int x, int y) const;
    bool IsInMouseRange(tq_tagPOINT point) const { return visible_.PtInRect(point); }
    tq_tagPOINT MapWindowPoint(palCWindow* target, tq_tagPOINT point);
    void GetPltViewPortRect(tq_tagRECT* out) const { *out = visible_; }
    void InitWindow();

    // Painting (palCWindow_paint.cpp).
    tqResult PaintEventHandler(PAL_WINDOW_EVENT* event, unsigned char paintNow);
    tqResult PreOnPaint();
    tqResult PostOnPaint();
    tqResult GetInvalidRect(tq_tagRECT* out, unsigned char relative) const;
    void RemoveInvalidRect() { invalid_.SetRectEmpty(); }
    void GetPltInvalidRect(tq_tagRECT* out, unsigned char inside) const;
    bool IsValidRect(const tq_tagRECT* rect) const;
    void CalculatePaintRect(tq_tagRECT& total, tqVoidList& list, unsigned char intoList, unsigned char save);
    void CalculateLayerPaintRect(tq_tagRECT& total, tqVoidList& list, unsigned char intoList, unsigned char save);
    int CalculateRect(tq_tagRECT& total, tqVoidList& list, unsigned char noAdd);
    bool GetCalculateRect(tq_tagRECT& total, tq_tagRECT* out) const;
    int AccumulateRect(tq_tagRECT& total, tqVoidList& list, tq_tagRECT* rect, unsigned char noAdd);
    int CalculatePaintLimitRect(tq_tagRECT& rect, tqVoidList& list);
    void CalculatePaintLimitRectLayered(tq_tagRECT& rect, tqVoidList& list);
    void RecoveryPaintLimitRect();
    void NotifyOutofView(unsigned char inView);
    static void InvalidWindowUpdate(palCWindow* window, tq_tagRECT* rect);
    void RecoveryWindow(tq_tagRECT& rect);
    void RecoveryInvalidRect(palCWindow* stop, tq_tagRECT& rect, unsigned char& found);
    bool IsShowedWindowParentTree();
    // While a paint event is handled: its rectangle in canvas coordinates and the context
    // prepared for it (the event's second parameter cannot hold a host address).
    const tq_tagRECT* PaintRect() const { return paintRect_; }
    palCDC* PaintDC() const { return paintDC_; }

    // What the painter, the applet and the drawing context read.
    int32_t Style() const { return style_; }
    bool IsShown() const { return (state_ & kShown) != 0; }
    bool IsEnabled() const { return (style_ & palwin::kStyleDisabled) == 0; }
    bool IsOpaque() const { return (style_ & (palwin::kStyleTransparent | palwin::kStyleLayered)) == 0; }
    bool HasViewportFrameBuffer() const { return viewportFB_ != nullptr; }
    palCMemFrameBuffer* ViewportFrameBuffer() const { return viewportFB_; }
    bool IsViewportFrameBufferPaused() const { return (state_ & kPaused) != 0; }
    // What of the frame buffer is to be copied out, relative to the window's screen position.
    struct FlushRect {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    const FlushRect& FlushArea() const { return flush_; }
    EPAL_WindowType WindowType() const { return type_; }
    const tqRect& VisibleRect() const { return visible_; }
    const tqRect& WindowRect() const { return rect_; }
    const tqRect& PendingInvalidRect() const { return invalid_; }
    tq_tagPOINT ScreenPosition() const { return screen_; }
    tq_tagPOINT ViewportOrigin() const { return viewport_; }
    long UserData() const { return userData_; }
    // The window text, null when none is set.
    const char* Text() const { return text_; }
    long ZOrder() const { return zOrder_; }
    int16_t RefCount() const { return refs_; }
    palCWindow* Parent() const { return parent_; }
    // The memory frame buffer painting this window's tree into an image, while it does
    // (no reference held): the window then keeps its place instead of following its
    // parent, and hears of no size change.
    palCMemFrameBuffer* Attachment() const { return attachment_; }

    // Viewport frame buffer (palCWindow_viewport.cpp).
    tqResult GetViewPortFB(void** out) override;
    tqResult EnableViewportFrameBuffer(unsigned char on) override;
    tqResult ShareViewportFrameBuffer(efIWindow* window) override;
    tqResult AddViewportFlushArea(tq_tagRECT* rect) override;
    tqResult PauseViewportFrameBuffer(unsigned char paused) override;
    tqResult IsPausedViewportFrameBuffer(unsigned char* out) override;
    tqResult ISetViewportFB(void* buffer) override;
    tqResult RemoveViewportFlushArea(tq_tagRECT* rect);

    // Canvas and borders (palCWindow_borders.cpp).
    tqResult SetCanvasSize(int width, int height) override;
    tqResult SetBorderStyle(PAL_DC_BORDER* border) override;
    tqResult SetBorderStyleEx(PAL_DC_BORDER* left, PAL_DC_BORDER* top, PAL_DC_BORDER* right,
                              PAL_DC_BORDER* bottom) override;
    tqResult GetBorderStyleEx(PAL_DC_BORDER* left, PAL_DC_BORDER* top, PAL_DC_BORDER* right,
                              PAL_DC_BORDER* bottom) override;
    tqResult GetBorderWidth(int* out) override;
    tqResult GetBorderHeight(int* out) override;
    // Keeps the viewport within the canvas.
    tqResult MediateViewport(unsigned char repaint);
    // Moves the viewport; unless `force`, an unchanged origin does nothing.
    tqResult SetViewPort(int x, int y, unsigned char force);

    // Scroll bars (palCWindow_scrollbars.cpp).
    tqResult GetVScrollBarRect(tq_tagRECT* out) override;
    tqResult GetHScrollBarRect(tq_tagRECT* out) override;
    tqResult SetStyleEx(PAL_SCROLLBAR_STYLE* style) override;
    // The bar rectangles for a bar `width` (`height`) thick, in the window's coordinates.
    tqResult GetVScrollBarRect(long width, tq_tagRECT* out);
    tqResult GetHScrollBarRect(long height, tq_tagRECT* out);
    tqResult CreateVScrollBar(unsigned int width);
    tqResult CreateHScrollBar(unsigned int height);
    tqResult DeleteVScrollBar();
    tqResult DeleteHScrollBar();
    tqResult CreateCornerWindow(palCWindow* parent, tq_tagRECT& rect);
    tqResult DeleteCornerWindow();
    tqResult SetScrollBar(EPAL_ControlStyle_ScrollBar kind, palCScrollBar* bar);
    tqResult RegisterScrollbar(EPAL_ControlStyle_ScrollBar kind, palCScrollBar* bar);
    tqResult UnregisterScrollBar(EPAL_ControlStyle_ScrollBar kind);
    void UpdateInnerWindow();
    // Which bars a canvas needs in a client area: `vertical` and `horizontal` set when so.
    void CheckScroll(tq_tagSIZE canvas, tq_tagSIZE client, unsigned char& vertical, unsigned char& horizontal);
    tqResult LineUp();
    tqResult LineDown();
    tqResult PageUp();
    tqResult PageDown();
    tqResult LineLeft();
    tqResult LineRight();
    tqResult PageLeft();
    tqResult PageRight();
    palCScrollBar* VScrollBar() const { return vBar_; }
    palCScrollBar* HScrollBar() const { return hBar_; }
    palCWindow* CornerWindow() const { return corner_; }
    // The control that pops this window up and takes its events (a combo box, an edit box's
    // autofill list); null for none. Not referenced: the control outlives its pop-up.
    void SetAlternateWindow(palCWindow* window) { alternate_ = window; }
    palCWindow* AlternateWindow() const { return alternate_; }
    palCScrollManager* ScrollManager() const { return scrollManager_; }
    tq_tagSIZE CanvasSize() const { return canvas_; }
    // The four borders' widths (0 for a side without one).
    struct BorderWidths {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };
    BorderWidths GetBorderWidths() const;
    // What the canvas has for the client area: the window less its borders.
    tq_tagSIZE AvailableSize() const;
    // The borders as set, left, top, right, bottom; null when none are.
    const PAL_DC_BORDER* Borders() const { return hasBorders_ ? borders_ : nullptr; }
    tqResult SetViewportFBDrawArea(const tq_tagPOINT* at, const tq_tagSIZE* size);
    void SaveViewportFB();
    void ReloadViewportFB();
    bool HasSavedViewportFB() const { return savedViewportFB_ != nullptr; }
    // This window or the nearest ancestor owning a viewport frame buffer, or null.
    palCWindow* GetViewportFBWindow();
    void SetFBDirtyState();
    bool IsFBDirty() const { return fbDirty_ != 0; }
    // Copies the flush area of the frame buffer to the screen, and grows `total` by the
    // window's visible rectangle.
    tqResult FlushViewportFBImage(tq_tagRECT& total);
    void SetAttachment(palCMemFrameBuffer* buffer) { attachment_ = buffer; }
    palCEventManager* EventManager() const { return eventManager_; }
    const tqVoidList& NormalChildren() const { return children_; }
    const tqVoidList& PopupChildren() const { return popups_; }

protected:
    EPAL_WindowType type_ = kWindowPlain;
    palCMemFrameBuffer* attachment_ = nullptr;
    palCMemFrameBuffer* viewportFB_ = nullptr;       // referenced
    palCMemFrameBuffer* savedViewportFB_ = nullptr;  // referenced
    FlushRect flush_;
    PAL_DC_BORDER borders_[4] = {};
    bool hasBorders_ = false;
    uint8_t fbDirty_ = 0;
    // Controls turn a window transparent by their background colour (origin 2), which a
    // transparent style (origin 1) overrides.
    int32_t TransparencyOrigin() const { return transparencyOrigin_; }
    void SetTransparentByColour(bool on)
    {
        style_ = on ? (style_ | palwin::kStyleTransparent) : (style_ & ~palwin::kStyleTransparent);
        transparencyOrigin_ = on ? 2 : 0;
    }

private:
    enum StateBit : uint8_t {
        kFocused = 0x01,
        kErase = 0x02,
        kPaused = 0x04,
        kShared = 0x08,
        kShown = 0x10,
        kInView = 0x20,
        kInvalidated = 0x80,
    };
    void SetState(uint8_t bit, bool on) { state_ = on ? (state_ | bit) : (state_ & ~bit); }
    bool IsPopup() const { return (style_ & palwin::kStylePopup) != 0; }
    bool HasHiddenAncestry() const;
    bool HasLayeredAncestry() const;
    // The default operation of an event the handler left to the window.
    tqResult RunDefault(PAL_WINDOW_EVENT* event, tqResult handlerAnswer);
    tqResult PostToApplet(uint32_t code);
    void DestroyChildren(tqVoidList& list);
    void RepaintUncovered(const tqRect& old, const tqRect& now, unsigned char repaint);
    void BorderStyleChanged();
    void SetViewPort2ScrollBarProcess();
    void SetViewPort2PointProcess();
    // Bars are managed when the scroll manager's kind lies above 2: laid over the content.
    bool HasManagedBars() const;
    // The bar of `kind`, made when missing, or deleted, as the style and canvas ask.
    tqResult EvaluateScrollBar(EPAL_ControlStyle_ScrollBar kind);
    // Moves the other bar when one comes or goes, and lays both out when managed.
    void PlaceOtherBar(EPAL_ControlStyle_ScrollBar changed);
    // The client area in parent coordinates: inside the borders, less unmanaged bars.
    tqRect ClientArea() const;
    // The rectangles of the bars that exist, for their own thickness.
    void BarRects(tq_tagRECT& vertical, tq_tagRECT& horizontal);
    // What a new style, a new size and showing ask of the bars.
    void StyleChangedScrollBars(int32_t before);
    void ResizedScrollBars(bool sizeChanged);
    void ShowScrollBars(unsigned char show);
    // Each bar's range becomes the canvas extent and its position the origin.
    void UpdateBarRanges();
    void InvalidateInnerWindows();
    // The line step of scrolling: the height of a line of the default text; 0 while it
    // cannot be measured, -1 when no context can be prepared on the window.
    int32_t LineStep();
    // The default text's line height through `dc` (0 when it cannot be measured).
    static int32_t MeasureLineStep(palCDC* dc);
    tqResult ScrollRows(bool vertical, uint32_t code);
    // A vertical thumb dragged so that its top is at `y` in the bar.
    void DragTo(int32_t y);
    // The bars and the corner window go with the window.
    void ReleaseScrollBars();
    tqResult QueryScrollBar(EPAL_ControlStyle_ScrollBar kind, void** out);
    palCScrollBar*& BarSlot(EPAL_ControlStyle_ScrollBar kind);
    tqResult CreateScrollBar(EPAL_ControlStyle_ScrollBar kind, unsigned int width);
    tqResult DeleteScrollBar(EPAL_ControlStyle_ScrollBar kind);
    // The window's area in its canvas's coordinates.
    tqRect ClientAreaInCanvas() const;
    // A frame-buffer owner scrolled: what stays is moved within the buffer, only the strip
    // that comes into view is painted, and the whole area is copied out.
    void SetViewPort2ViewPortFBProcess(const tqRect& old, const tqRect& now);
    // Stores the four sides; the canvas gives up what the borders take from the window.
    void StoreBorders(const PAL_DC_BORDER (&sides)[4]);
    static palCWindow* FromInterface(efIWindow* window);

    palCWindow* parent_ = nullptr;
    int32_t transparencyOrigin_ = 0;
    long userData_ = 0;
    int32_t style_ = 0;
    tqRect rect_;
    tq_tagPOINT screen_ = {0, 0};
    tqRect visible_;
    int32_t drawScale_ = 100;
    int16_t refs_ = 0;
    uint8_t state_ = 0;
    tqVoidList children_;
    tqVoidList popups_;
    palCDC* paintDC_ = nullptr;
    const tq_tagRECT* paintRect_ = nullptr;
    PAL_WINDOW_HANDLER handler_ = nullptr;
    tqRect invalid_;
    tqRect savedInvalid_;
    tq_tagPOINT viewport_ = {0, 0};
    tq_tagSIZE canvas_ = {0, 0};
    palCEventManager* eventManager_ = nullptr;
    char* text_ = nullptr;
    long zOrder_ = 0;
    uint8_t mouseRange_ = 0;
    palCScrollBar* vBar_ = nullptr;  // referenced
    palCScrollBar* hBar_ = nullptr;  // referenced
    palCWindow* corner_ = nullptr;   // referenced
    palCWindow* alternate_ = nullptr;
    palCScrollManager* scrollManager_ = nullptr;
    PAL_SCROLLBAR_NOTIFY savedNotify_[2] = {nullptr, nullptr};
    long savedBarData_ = 0;
    bool hasSavedBarData_ = false;
    tq_tagPOINT dragAnchor_ = {0, 0};
    int32_t lineStep_ = 0;
};

namespace palwin {

// The window at `k` of a child or paint list.
inline palCWindow* WindowAt(const tqVoidList& list, int k)
{
    return static_cast<palCWindow*>(const_cast<tqVoidList&>(list).ElementAt(k));
}

}  // namespace palwin
