// The root of a component's window world: it owns the root window, keeps the focus, the
// window under the pen, the capture and the valid windows, and routes every window event to
// the component's handler, to its own dispatch and to the target window as the handler's
// answer steers. Its painter decides which windows repaint and in which order.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqRect.h"
#include "common/tqVoidBTree.h"
#include "common/tqVoidList.h"
#include "framework/efIApplet.h"
#include "pal/efIWindow.h"
#include "pal/palCPainter.h"
#include "pal/palCScrollManager.h"

class efIResource;
class palCPointer;
class palCEventManager;
class palCResource;
class palCTimer;
class palCWindow;

// (event, applet user data, window user data).
using PAL_APPLET_HANDLER = unsigned int (*)(PAL_WINDOW_EVENT* event, long appletData, long windowData);
// Told 2 when a burst of UI events starts and 1 after 1.5 s without one.
using PAL_KEY_EVENT_HANDLER = void (*)(int kind, void* data);

class palCValidWindowItem final : public tqVoidBTreeItem, public common_IHeapOpInline {
public:
    explicit palCValidWindowItem(palCWindow* w) : window(w) {}
    int Compare(const void* key) const override;
    palCWindow* window;
};

class palCValidWindowBTree : public common_IHeapOpInline {
public:
    bool Add(palCWindow* window);
    bool Contains(palCWindow* window) const { return tree_.Search(window) != nullptr; }
    void Delete(palCWindow* window);

private:
    tqVoidBTree tree_;
};

class palCApplet : public common_IUnknown, public efIApplet {
public:
    static constexpr ECLSID kClassId = 4105;
    static constexpr int32_t kImageSizeLimit = 0x200000;
    static constexpr uint32_t kRepeatQuietMs = 1500;

    // The applet behind `applet` when it is one of this layer's, else null.
    static palCApplet* Of(efIApplet* applet);

    palCApplet();
    ~palCApplet() override;
    palCApplet(const palCApplet&) = delete;
    palCApplet& operator=(const palCApplet&) = delete;

    tqResult AddRef() override;
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;

    tqResult IRegisterHandler(PAL_APPLET_HANDLER handler);
    tqResult IRegisterHandlerEx(PAL_APPLET_HANDLER handler, long data);
    tqResult ICreateApplet(efIApplet* parent, long data);
    tqResult ICreateAppletEx(efIApplet* parent, long data);
    tqResult IDestroyApplet();
    // The on-screen pointer, made once; drawn after each paint cycle unless the mode is 1.
    tqResult CreatePointer();
    // Stops the click timer, whichever window's taps started it.
    void KillEventTimer();
    // The event manager whose click timer runs (null: none); set and cleared by the managers.
    void SetClickTimerOwner(palCEventManager* manager) { clickTimerOwner_ = manager; }
    palCEventManager* ClickTimerOwner() const { return clickTimerOwner_; }
    palCPointer* Pointer() const { return pointer_; }
    void SetPointerMode(uint32_t mode) { pointerMode_ = mode; }
    tqResult IUserAcceptEditKey(uint8_t accept);
    tqResult ITurnOnOwnerDrawControl(uint8_t on);
    tqResult IRegOwnerDrawControl(ECLSID classId, long value, void* drawFunction, void* data1, void* data2);
    bool GetOwnerDrawInfo(ECLSID classId, long value, void** drawFunction, void** data1, void** data2);
    void ReleaseOwnerDrawInfo();
    tqResult IPausePLTPaint(uint8_t) { return 0x40360100u; }
    tqResult ISetDefaultFontSize(int32_t size);
    tqResult ISetFontInfo(int32_t type, int32_t value);
    tqResult ISetFontInfoEx(int32_t index, int32_t type, int32_t value);
    tqResult IGetFontInfo(int32_t* out);
    tqResult IGetFontInfoEx(int32_t* out);
    tqResult IGetWindowFromPoint(efIWindow** out, int x, int y);
    tqResult IGetWindowFromPointVM(efIWindow** out, int x, int y);
    tqResult IRegisterKeyEventHandler(PAL_KEY_EVENT_HANDLER handler, void* data);
    tqResult IUnRegisterKeyEventHandler(PAL_KEY_EVENT_HANDLER handler, void* data);
    // A copy of the whole record is kept (0x80300000 for none); false when none was set.
    tqResult ISetScrollBarStyle(const PAL_SCROLLBAR_STYLE* style);
    bool GetScrollBarStyle(PAL_SCROLLBAR_STYLE* out) const;
    tqResult ISetScrollBarWidth(int32_t width);
    tqResult IGetScrollBarWidth(int32_t* out);
    bool IsScrollBarWidthSet() const { return scrollBarWidthSet_ != 0; }
    tqResult ISetCheckRepeatUIEvent(uint8_t on);
    tqResult IGetImageSizeLimit(int32_t* out);
    tqResult ISetImageSizeLimit(int32_t limit);
    // The applet's resource table, with a reference for the caller.
    tqResult IGetResourceHandle(efIResource** out);
    tqResult IGetCaptureWindow(efIWindow** out);
    tqResult ILockCaptureWindow(uint8_t lock);

    // efIApplet: what the shell calls.
    tqResult ActivateApplet(uint8_t flag) override;
    tqResult DeActiveateApplet() override;
    tqResult IPostEvent(void* window, const uint32_t* event) override;
    tqResult OnMouseEvent(const uint32_t* event, bool flag) override;
    tqResult OnPreSystemEvent(const uint32_t* event) override;
    tqResult OnPostSystemEvent() override;
    tqResult PivotRootWindow(int32_t width, int32_t height) override;
    bool PaintLimitRect(const tq_tagRECT* rect) override;

    tqResult IPostEvent(palCWindow* window, PAL_WINDOW_EVENT* event);
    tqResult PostEvent(palCWindow* window, uint32_t code, uint32_t second, uint32_t param1, uint32_t param2);
    tqResult PostPaintEvent(palCWindow* window, PAL_WINDOW_EVENT* event, unsigned char flag);
    tqResult EventHandler(palCWindow* window, PAL_WINDOW_EVENT* event);

    // The applet's own dispatch; each forwards to the window's EventHandler.
    virtual tqResult OnCreateApplet(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnDestroyApplet(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnCreateWindow(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnDestroyWindow(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnKeyUp(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnKeyDown(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnControlNotify(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnFocus(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnDefocus(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnScrolling(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnLButtonDown(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnLButtonUp(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnLButtonClick(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnLButtonDBClick(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnLButtonLong(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnRButtonDown(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnRButtonUp(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnRButtonDBClick(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnRButtonLong(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnMouseMove(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnMouseWheel(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnVirtualMouseBoundMove(palCWindow* window, PAL_WINDOW_EVENT* event);
    virtual tqResult OnPivot(palCWindow* window, PAL_WINDOW_EVENT* event);

    // Focus, capture, the window under the pen.
    tqResult SetWindowFocus(palCWindow* window);
    tqResult GetWindowFocus(palCWindow** out) const;
    palCWindow* FocusWindow() const { return focus_; }
    palCWindow* CaptureWindow() const { return capture_; }
    void SetCaptureWindow(palCWindow* window) { capture_ = window; }
    palCWindow* PenDownWindow() const { return penDown_; }
    void SetPointWindow(palCWindow* window);
    palCWindow* RootWindow() const { return root_; }

    // Windows.
    void AddValidWindow(palCWindow* window);
    void DeleteValidWindow(palCWindow* window);
    bool IsValidWindow(palCWindow* window) const;
    void AddObjectWindow(palCWindow* window);
    void DelObjectWindow(palCWindow* window);
    tqResult PostObjectEvent(PAL_WINDOW_EVENT* event);
    // Forgets `window` wherever the applet remembers it.
    void ReleaseWindow(palCWindow* window);
    // Moves the pointer to an event's point (x in the second parameter's low 16 bits).
    void MovePointer(palCWindow* window, const PAL_WINDOW_EVENT* event);
    // A scroll bar of the window the key scrolls wins under the point; else the root's hit test.
    palCWindow* GetWindowFromPoint(int x, int y, uint32_t key);
    // The window a scroll key (14, 15 vertical; 16, 17 horizontal) at a point scrolls: the one
    // under the point or its first ancestor with such a bar, else the root; null without a
    // point window or a key.
    palCWindow* GetScrollableWindow(int x, int y, uint32_t key);
    // The first window in tree order (a window before what it holds, normal children before
    // popups) that can take the focus (shown and enabled, as are its ancestors) and whose text
    // begins with kDocumentText: the document view whose view port places pictures. Null when
    // there is none.
    static constexpr char kDocumentText[] = "QuorlinDocument";
    palCWindow* GetRootDocumentWindow() const;
    // Whether the virtual mouse may scroll `window` for a scroll key: a valid window marked
    // a virtual-mouse candidate, with the bar the key moves (14, 15 vertical; 16, 17
    // horizontal).
    bool IsEnableVMScroll(palCWindow* window, uint32_t key) const;

    // Painting.
    bool Paint(palCWindow* window) { return painter_.Paint(window); }
    // Paints `window`'s tree over its canvas from `origin` ((0, 0) when null), `width` by
    // `height`, into what its drawing contexts reach (a memory frame buffer's image); the
    // screen's pending update is left as it was.
    tqResult PaintWindow2Image(palCWindow* window, int width, int height, const tq_tagPOINT* origin);
    bool UnionUpdateDCRect(const tq_tagRECT* rect);
    // Repaints `rect` of the root window (the pending update rectangle when null) now.
    tqResult UpdateLCD(const tq_tagRECT* rect);
    void SetUpdateLCD(const tq_tagRECT* rect) { UnionUpdateDCRect(rect); }
    bool IsUpdateLCD() const { return !pendingUpdate_.IsRectZero(); }
    const tqRect& PendingUpdateRect() const { return pendingUpdate_; }
    bool IsProcessingPaintEvent() const { return painting_ != 0; }

    void CheckRepeatUIEvent();

    // Focus dimming (with the shell's profile service 6): mode 0 ends it, any other shows
    // `window` undimmed over every other window, dimmed. 0x80300000 when nothing is done.
    static constexpr uint8_t kEndDimming = 0;
    tqResult SetFocusDimmingMode(uint8_t mode, palCWindow* window);
    tqResult ISetFocusDimmingMode(uint8_t mode, common_IUnknown* object);
    tqResult IRefreshDimmingMode();
    // Whether windows not marked never dimmed draw dimmed now.
    bool IsDimmed() const;
    palCWindow* DimmingWindow() const { return dimming_; }
    // A combo or edit box tapped gets its active policy (with profile service 5).
    void CheckActivePolicyMode(palCWindow* window);
    palCWindow* ActivePolicyWindow() const { return activePolicy_; }

private:
    struct KeyEventHandler {
        PAL_KEY_EVENT_HANDLER function;
        void* data;
    };
    struct OwnerDraw {
        ECLSID classId;
        long value;
        void* drawFunction;
        void* data1;
        void* data2;
    };
    static unsigned int RepeatTimerProc(void* applet);
    tqResult CreateAppletWindow(long data, bool activate);
    tqResult Forward(palCWindow* window, PAL_WINDOW_EVENT* event);
    void PrePopUpWindowProcess(PAL_WINDOW_EVENT* event);
    KeyEventHandler* FindKeyEventHandler(PAL_KEY_EVENT_HANDLER handler, void* data) const;
    void Retain(palCWindow*& slot, palCWindow* window);
    // The window `hitTest` finds at (x, y), or the root window, with a reference for the caller.
    tqResult HandOutWindowAt(efIWindow** out, int x, int y, palCWindow* (palCWindow::*hitTest)(int, int));

    PAL_APPLET_HANDLER handler_ = nullptr;
    long userData_ = 0;
    palCPainter painter_{this};
    uint32_t pointerMode_ = 2;
    int32_t refs_ = 0;
    tqVoidList keyEventHandlers_;
    uint8_t keyUsed_ = 0;
    uint8_t acceptEditKey_ = 0;
    PAL_SCROLLBAR_STYLE* scrollBarStyle_ = nullptr;
    int32_t scrollBarWidth_ = 8;
    uint8_t scrollBarWidthSet_ = 0;
    palCWindow* root_ = nullptr;
    palCWindow* focus_ = nullptr;
    palCWindow* point_ = nullptr;
    palCWindow* keyDown_ = nullptr;
    palCWindow* penDown_ = nullptr;
    palCWindow* capture_ = nullptr;
    palCWindow* activePolicy_ = nullptr;
    palCWindow* dimming_ = nullptr;  // referenced
    palCTimer* repeatTimer_ = nullptr;
    palCResource* resource_ = nullptr;
    palCPointer* pointer_ = nullptr;
    palCEventManager* clickTimerOwner_ = nullptr;
    palCValidWindowBTree* validWindows_ = nullptr;
    tqVoidList* ownerDraws_ = nullptr;
    uint8_t ownerDrawOn_ = 0;
    tqVoidList objectWindows_;
    tqRect pendingUpdate_;
    int32_t fontInfo_ = 0;
    int32_t fontInfoEx_ = 0;
    int32_t defaultFontSize_ = 0;
    int32_t imageSizeLimit_ = kImageSizeLimit;
    uint8_t paintPending_ = 0;
    uint8_t painting_ = 0;
    uint8_t checkRepeatUIEvent_ = 1;
    uint8_t captureLocked_ = 0;
    uint8_t dimmingMode_ = 0;
    palCApplet* nextLive_ = nullptr;
};
