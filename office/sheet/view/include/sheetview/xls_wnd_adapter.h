// The seam between the sheet's view and controller and the engine's one drawing surface:
// the panel that stands for the sheet window, its adapter that filters pointer and key
// events into controller calls and paints the view, and the provider of the one drawing
// context every operation borrows and gives back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetmodel/xls_palette.h"
#include "sheetview/xls_controller.h"
#include "sheetview/xls_window_dc.h"

struct Painter;
class TqDC;
class xlsBook;
class xlsGroup;
class xlsSSView;
class xlsWndAdapter;
class xlsWndComponent;
class xlsWndEditPanel;
class xlsWndPanel;
class xlsWndTextLayout;
struct WindowType;

// What a drawing context is made over: the page painter's device and its resolution.
struct xlsPaintTarget {
    TqDC* dc = nullptr;
    Painter* painter = nullptr;  // the page painter, which draws rich text
    int dpiX = 96;
    int dpiY = 96;
};

// Holds at most one drawing context, for the book it was made for, and lends it out.
class xlsJDKAdapter {
public:
    explicit xlsJDKAdapter(xlsBook* book) : m_book(book) {}
    xlsJDKAdapter(const xlsJDKAdapter&) = delete;
    xlsJDKAdapter& operator=(const xlsJDKAdapter&) = delete;

    // Null without a device; made on first use (again when the device is another one).
    xlsWindowDC* getDC(const xlsPaintTarget& target);
    // Ends what the context had selected; it stays here.
    void releaseDC(xlsWindowDC* dc);
    static bool isDispatchThread() { return true; }

private:
    xlsBook* m_book;
    TqDC* m_device = nullptr;
    std::unique_ptr<xlsWindowDC> m_dc;
};

class xlsComponent {
public:
    static constexpr int kComponent = 104;
    static constexpr int kPanel = 114;
    static constexpr int kWndPanel = 191;
    static constexpr int kWndEditPanel = 192;

    virtual ~xlsComponent() = default;
    virtual int instanceof () const { return kComponent; }
    // What every window part answers; a part that is not a window of its own answers no.
    virtual void destroy() {}
    virtual xlsPixelRect getBounds() const { return {}; }
    virtual xlsPixelRect getPreferredSize() const { return getBounds(); }
    virtual bool isFocus() const { return false; }
    virtual bool isShowing() const { return false; }
    virtual void requestFocus() {}
    virtual void setFocus(bool) {}
    virtual void setBounds(int32_t, int32_t, int32_t, int32_t) {}
    // The bounds (x, y, width, height) and the part of them that shows (left, top, right,
    // bottom).
    virtual void setBoundsWithClip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t, int32_t, int32_t, int32_t)
    {
        setBounds(x, y, w, h);
    }
    virtual void setVisible(bool) {}
};

// A component that is a window of the sheet: it has an adapter and the view it shows.
class xlsPanel : public xlsComponent {
public:
    int instanceof () const override { return kPanel; }
    virtual xlsWndAdapter* getAdapter() const = 0;
    virtual xlsSSView* getView() const = 0;
};

class xlsAdapter {
public:
    xlsAdapter() = default;
    xlsAdapter(const xlsAdapter&) = delete;
    xlsAdapter& operator=(const xlsAdapter&) = delete;
    // The view it showed no longer points at it.
    virtual ~xlsAdapter();
    // Shows the view, which points back at the adapter (a view shown before lets go of it).
    void init(xlsSSView* view, xlsController* controller);
    // The view is going: the adapter shows nothing.
    void viewDestroyed(const xlsSSView* view);
    // What the view asks of its window; a window that is not shown answers no to all.
    virtual bool isShowing() const { return false; }
    virtual bool isActive() const { return false; }
    virtual void DoInvalidate(int32_t, int32_t, int32_t, int32_t) {}
    // The view's updateGUI when the window next lets it update; a window without a lock
    // has none to give.
    virtual void updateGUILater() {}
    // Left, top, right, bottom of the window; none when it is not shown.
    virtual xlsPixelRect getBounds() const { return {0, 0, -1, -1}; }
    xlsSSView* getView() const { return m_view; }
    xlsController* getController() const { return m_controller; }
    void setRepaint(bool on) { m_repaint = on; }
    bool isRepaint() const { return m_repaint; }
    void setPreviewMode(bool on) { m_previewMode = on; }
    bool getPreviewMode() const { return m_previewMode; }
    xlsGroup* getGroup() const;
    // Asks the view once to let go of the window.
    virtual void destroy();
    // Dialogs, printing and in-place editing belong to the viewer's own UI: nothing is
    // shown, no job is made, the edit text is empty.
    virtual int messageBox(const BString&, const BString&, int) { return 0; }
    virtual int createPrintJob() { return 0; }
    virtual int createPreviewJob() { return 0; }
    // The edit asks with a caption and the text to start from, its kind, the longest text
    // taken and where it shows (-1: wherever the window likes).
    virtual BString editText(const BString& /*caption*/, const BString& /*text*/, int /*kind*/, int /*maxLength*/,
                             int /*x*/, int /*y*/)
    {
        return BString();
    }
    static bool isRBtnClick() { return m_bRBtnClick; }

protected:
    static bool m_bRBtnClick;  // NOLINT: one pointer for every window
    xlsSSView* m_view = nullptr;
    xlsController* m_controller = nullptr;
    bool m_repaint = false;
    bool m_destroyed = false;
    bool m_previewMode = false;
    int32_t m_clientWidth = 0;
    int32_t m_clientHeight = 0;
};

class xlsWndAdapter : public xlsAdapter {
public:
    // The colour cache's size and the first and last entry a file's palette holds.
    static constexpr int kColourCount = 73;

    explicit xlsWndAdapter(xlsJDKAdapter* provider) : m_provider(provider) {}
    ~xlsWndAdapter() override = default;

    void setContainer(WindowType* window) { m_container = window; }
    WindowType* getPanel() const { return m_container; }
    xlsJDKAdapter* getJDKAdapter() const { return m_provider; }

    // ---- the window parts the view and the controller ask for ----
    // A sheet window (or one carrying only an edit field) for the window, showing the view.
    std::unique_ptr<xlsWndPanel> createPanel(WindowType* window, xlsSSView* view, xlsController* controller);
    std::unique_ptr<xlsWndEditPanel> createEditPanel(WindowType* window, xlsSSView* view, xlsController* controller);
    // A part of this window without a window of its own, reporting focus to the controller.
    std::unique_ptr<xlsWndComponent> createLightWeightComponent();
    // A measurer over the context, learning its fonts into the group's cache.
    std::unique_ptr<xlsWndTextLayout> createTextLayout(xlsWindowDC* dc);
    // The sheet's scroll bars and list boxes are the viewer's: none is made here.
    static xlsComponent* createScrollbar() { return nullptr; }
    static xlsComponent* createDropDown() { return nullptr; }
    xlsWindowDC* getDC(const xlsPaintTarget& target) { return m_provider->getDC(target); }
    void releaseDC(xlsWindowDC* dc) { m_provider->releaseDC(dc); }

    // ---- geometry ----
    void setClientSize(int32_t width, int32_t height);
    xlsPixelRect GetClientRect() const { return {0, 0, m_clientWidth - 1, m_clientHeight - 1}; }
    xlsPixelRect getBounds() const override { return GetClientRect(); }
    // Twice the client size, each kept in 16 bits, from (0, 0).
    virtual xlsPixelRect getGeometry() const;
    xlsPixelRect GetWindowRect() const { return getGeometry(); }
    virtual xlsPixelRect getPreferredSize() const { return getGeometry(); }
    bool isShowing() const override { return true; }
    virtual void setBounds(int32_t, int32_t, int32_t, int32_t) {}
    virtual void requestFocus() {}
    static bool isInvertOnDrag() { return true; }
    static WindowType* getParentFrame() { return nullptr; }
    // The view lays out again at the next lock.
    void SetNeedLayout() { doLayout(); }

    // ---- input: the controller's answer, 0 when nothing took the event ----
    // Pointer messages 512 move, 513 press, 514 release, 515 double click; flags: bit 0
    // left, 1 right, 2 middle button, 3 shift, 4 control, 5 alt. Without `update` only the
    // modifiers are taken.
    int getStatus(const xlsPaintTarget& target, xlsComponent* component, int32_t x, int32_t y, int type, unsigned flags,
                  bool update);
    void keyPressed(const xlsPaintTarget& target, xlsComponent* component, unsigned code, unsigned flags);
    void keyReleased(const xlsPaintTarget& target, xlsComponent* component, unsigned code, unsigned flags);
    void keyTyped(const xlsPaintTarget& target, xlsComponent* component, unsigned code, unsigned flags);
    // A release within 4 pixels of the press both ways.
    bool isMouseClick() const;
    // Whether the button went beyond those 4 pixels since the press: a drag brought back to
    // where it started is still a drag.
    bool hasDragged() const { return m_dragged; }
    void makeMouseUp() { m_mouseDown = false; }
    int getMouseButton() const { return m_mouseButton; }
    int32_t getMouseX() const { return m_mouseX; }
    int32_t getMouseY() const { return m_mouseY; }
    xlsComponent* getMouseComponent() const { return m_mouseComponent; }
    bool isMouseDown() const { return m_mouseDown; }
    static bool isAltDown() { return mt_altDown; }
    static bool isControlDown() { return mt_controlDown; }
    static bool isShiftDown() { return mt_shiftDown; }
    xlsMouser* curMouser() const;
    void pickMouser();

    // ---- focus ----
    void focusGained(xlsComponent* component, bool isContainer);
    void focusLost(xlsComponent* component);
    void checkActive();
    bool isFocus() const { return m_focus; }
    bool isActive() const override { return m_active; }
    static void setChildIsAlwaysActive(bool on) { mt_childIsAlwaysActive = on; }

    // ---- painting and layout ----
    void paint(const xlsPaintTarget& target);
    // With repainting on, the view is laid out and its kept image made ready, painted when
    // the view asks: the view's answer (2 painted), 0 when repainting is off.
    int readyDoubleBufferImage(const xlsPaintTarget& target);
    bool isOkToUpdateGUI() const { return m_updateAllowed; }
    // Taken once the first paint allowed updates; an update asked for before runs then,
    // and one asked for later at the next lock.
    bool canGetLock();
    void updateGUILater() override { m_firstUpdatePending = true; }
    bool isUpdatePending() const { return m_firstUpdatePending; }
    // What a deferred update runs: the view's updateGUI when one is still pending.
    void run();
    void checkLayout();
    void doLayout() { m_layoutNeeded = true; }

    // ---- colours ----
    // The cache follows the view's palette: fixed entries of the window's own colours, the
    // others fetched from the palette when first asked. It does not listen to the palette:
    // a palette's changes reach it only as another palette object, and a listener left on
    // a palette its book freed first would be a dangling one.
    void initColors();
    int32_t getColor(int index);
    static int32_t AWT2RGB(int32_t colour);
    xlsPalette* getPalette() const;

private:
    void RunPendingUpdate();
    // The pointer's event with the paint bracket open.
    int Dispatch(xlsComponent* component, int32_t x, int32_t y, int type, unsigned flags, bool update);
    bool mouseDragged(xlsComponent* component, int32_t x, int32_t y);
    // The lock, a drawing context and the view's paint bracket around `work`.
    template <typename Work>
    void InPaint(const xlsPaintTarget& target, Work&& work);

    xlsJDKAdapter* m_provider;
    WindowType* m_container = nullptr;
    bool m_layoutNeeded = true;
    bool m_lockTaken = false;
    bool m_firstUpdatePending = true;
    bool m_childFocus = false;
    bool m_focus = false;
    bool m_active = false;
    int m_mouseButton = 0;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    int32_t m_pressX = 0;
    bool m_dragged = false;
    int32_t m_pressY = 0;
    bool m_mouseDown = false;
    xlsComponent* m_mouseComponent = nullptr;
    int m_cursor = -1;
    bool m_updateAllowed = false;
    xlsPalette* m_palette = nullptr;
    std::vector<int32_t> m_colours;  // kColourCount entries once made
    std::vector<bool> m_fetched;
    static bool mt_altDown;              // NOLINT: the modifiers of the last event
    static bool mt_controlDown;          // NOLINT
    static bool mt_shiftDown;            // NOLINT
    static bool mt_childIsAlwaysActive;  // NOLINT
};

// The deferred update a host runs when it is idle: the adapter's pending update, once.
class xlsGUIUpdater {
public:
    explicit xlsGUIUpdater(xlsWndAdapter* adapter) : m_adapter(adapter) {}
    void run()
    {
        if (m_adapter->canGetLock()) {
            m_adapter->run();
        }
    }

private:
    xlsWndAdapter* m_adapter;
};

// The adapter of a window that only carries an edit field: never showing, 10 by 10, and
// deaf to focus, invalidation and bounds.
class xlsWndEditAdapter : public xlsWndAdapter {
public:
    using xlsWndAdapter::xlsWndAdapter;
    bool isShowing() const override { return false; }
    xlsPixelRect getBounds() const override { return {0, 0, 9, 9}; }
    xlsPixelRect getPreferredSize() const override { return {0, 0, 9, 9}; }
};

// The sheet window: it owns its adapter and lets only the keys the sheet handles through.
class xlsWndPanel : public xlsPanel {
public:
    xlsWndPanel(WindowType* window, xlsJDKAdapter* provider);
    int instanceof () const override { return kWndPanel; }
    xlsWndAdapter* getAdapter() const override { return m_adapter.get(); }
    xlsSSView* getView() const override { return m_adapter->getView(); }
    // The adapter replaces the one held, which goes; it serves this panel's window.
    void init(std::unique_ptr<xlsWndAdapter> adapter);
    // Tab, line feed, enter, escape, the page, end, home and arrow keys, and delete.
    static bool PassesKey(unsigned code);
    void keyPressed(const xlsPaintTarget& target, unsigned code, unsigned flags);
    void keyReleased(const xlsPaintTarget& target, unsigned code, unsigned flags);
    void focusGained();
    void focusLost();
    bool isFocus() const override { return m_focus; }
    void OnSize(int32_t width, int32_t height);
    void destroy() override { m_adapter->destroy(); }
    static bool isManagingFocus() { return true; }

private:
    WindowType* m_window;
    std::unique_ptr<xlsWndAdapter> m_adapter;
    bool m_focus = false;
};

// A window that carries only an edit field, with the adapter of such windows.
class xlsWndEditPanel : public xlsWndPanel {
public:
    xlsWndEditPanel(WindowType* window, xlsJDKAdapter* provider);
    int instanceof () const override { return kWndEditPanel; }
};

// A part drawn inside the sheet window: its bounds, the part of them that shows, and its
// focus reported to the controller; it never holds the focus itself.
// The component base is shared: a window part that is also a picture (xlsWndImage) is one
// component.
class xlsWndComponent : public virtual xlsComponent {
public:
    xlsWndComponent(xlsController* controller, WindowType* container) : m_controller(controller), m_container(container)
    {}
    void setBounds(int32_t x, int32_t y, int32_t w, int32_t h) override { m_bounds = {x, y, x + w, y + h}; }
    void setBoundsWithClip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t clipLeft, int32_t clipTop,
                           int32_t clipRight, int32_t clipBottom) override;
    // Left, top, right, bottom as set.
    xlsPixelRect getBounds() const override { return m_bounds; }
    // Null until a clip is set.
    const xlsPixelRect* getClip() const { return m_clip.get(); }
    WindowType* getContainer() const { return m_container; }
    void focusGained();
    void focusLost();
    // The part has no window events of its own.
    void focusInEvent() {}
    void focusOutEvent() {}
    void paintEvent() {}

private:
    xlsController* m_controller;
    WindowType* m_container;
    xlsPixelRect m_bounds{0, 0, 0, 0};
    std::unique_ptr<xlsPixelRect> m_clip;
};
