// The toolkit's window: one layout of widgets and child view groups on a canvas that may be
// larger than the window, touches routed to the widgets and widget events turned into
// repaints and re-layouts.
#pragma once

#include <cstdint>

#include "ui/dvUnit.h"
#include "ui/dvWidget.h"
#include "ui/mfWindow.h"

class dvLayout;
class dvTouchEventProcessor;
class dvScrollBar;
class dvViewGroup;

class dvIDismissEventListener {
public:
    virtual void OnViewGroupDismiss(const dvViewGroup& group) = 0;

protected:
    ~dvIDismissEventListener() = default;
};

class dvIFlickEventListener {
public:
    // Nonzero: the flick is consumed.
    virtual int OnViewGroupFlick(const dvViewGroup& group, int vx, int vy) = 0;

protected:
    ~dvIFlickEventListener() = default;
};

class dvIScrollEventListener {
public:
    virtual void OnViewGroupScroll(const dvViewGroup& group, int x, int y) = 0;
    virtual void OnPhyEGComplete(const dvViewGroup& group) = 0;

protected:
    ~dvIScrollEventListener() = default;
};

class dvIMenuEventListener {
public:
    virtual int OnMenuClicked(const dvWidget& item) = 0;

protected:
    ~dvIMenuEventListener() = default;
};

class dvIPopupEventListener {
public:
    virtual int OnPopupPositive(const dvWidget& button) = 0;
    virtual int OnPopupNegative(const dvWidget& button) = 0;
    virtual int OnPopupNeutral(const dvWidget& button) = 0;

protected:
    ~dvIPopupEventListener() = default;
};

class dvMainMenuContext;

// What the command message (user message 0x2003E9) asks of a view group.
enum E_DV_COMMAND : uint8_t { kDvCommandClose = 2, kDvCommandRelayout = 5 };

class dvViewGroup : public mfWindow,
                    public dvITouchEventListener,
                    public dvIClickEventListener,
                    public dvIMenuEventListener,
                    public dvIPopupEventListener {
public:
    static constexpr uint32_t kCommandMessage = 0x2003E9;
    static constexpr uint32_t kTransparentStyle = 0x100;

    dvViewGroup() = default;
    ~dvViewGroup() override;

    void Destroy() override;
    // The window's, then the child groups that show themselves with it.
    int ShowWindow(unsigned char show, unsigned char focus) override;
    tqResult OnPaint(tq_tagRECT* rect) override;
    tqResult OnSize(int width, int height) override;
    tqResult OnScroll(int x, int y) override;
    tqResult OnPhyEGComplete() override;
    tqResult OnLButtonFlick(int vx, int vy) override;
    // The pen's steps, after the window's gestures, reach the widgets under it on the canvas.
    tqResult OnLButtonDown(int x, int y) override;
    tqResult OnMouseMove(int x, int y) override;
    tqResult OnLButtonUp(int x, int y) override;
    tqResult OnLButtonClick(int x, int y) override;
    tqResult OnLButtonLongDown(int x, int y) override;
    tqResult OnLButtonDoubleClick(int x, int y) override;
    tqResult OnMTouchDown(int x0, int y0, int x1, int y1) override;
    tqResult OnMTouchMove(int x0, int y0, int x1, int y1) override;
    tqResult OnMTouchUp(int x0, int y0, int x1, int y1) override;
    tqResult OnUserMessage(uint32_t code, uint32_t param1, uint32_t param2) override;

    // Lays the layout out in the client area, its widgets and child groups after it.
    virtual int RequestLayout(unsigned char flag);
    // Lays the layout out in `rect` and moves the window to its default (nonzero) or dynamic box.
    virtual int UpdateLayout(dvRect& rect, unsigned char fromDefault);
    virtual int OnShowKeypad(unsigned char) { return 0; }
    virtual int IsAutoShow() { return 1; }
    virtual int IsAutoAdjustViewPort() { return 1; }
    // Sets the transparent bit on the window's style.
    virtual void SetTransparent() { SetWindowStyle(GetWindowStyle() | kTransparentStyle); }
    virtual void OnLayoutCreated(const dvLayout& layout);
    virtual void OnLayoutChanged(const dvLayout& layout);
    int OnWidgetClicked(const dvWidget& widget) override;
    // A key the focused group does not take goes to the window holding it, up to its form.
    tqResult OnKeyUp(int key) override
    {
        mfWindow* holder = GetParentWindow();
        return holder != nullptr ? holder->OnKeyUp(key) : mfwin::kNotHandled;
    }
    int OnWidgetTouchDown(const dvWidget&, const dvTouchEventInfo&) override { return 0; }
    int OnWidgetTouchMove(const dvWidget&, const dvTouchEventInfo&) override { return 0; }
    int OnWidgetTouchUp(const dvWidget&, const dvTouchEventInfo&) override { return 0; }
    int OnWidgetLongTouchDown(const dvWidget&, const dvTouchEventInfo&) override { return 0; }
    int OnWidgetDoubleTouch(const dvWidget&, const dvTouchEventInfo&) override { return 0; }
    int OnMenuClicked(const dvWidget&) override { return 0; }
    int OnPopupPositive(const dvWidget&) override { return 0; }
    int OnPopupNegative(const dvWidget&) override { return 0; }
    int OnPopupNeutral(const dvWidget&) override { return 0; }
    // 1 when the command was carried out.
    virtual int OnCommand(E_DV_COMMAND command, unsigned int value);
    // The layout ids of the menus a screen opens; none here.
    virtual const char* OnOpenMenu() { return nullptr; }
    virtual int OnBeforeShowMenu(dvMainMenuContext*) { return 0; }
    virtual const char* OnOpenContextMenu() { return nullptr; }

    int Create(dvViewGroup* parent, tq_tagRECT* rect, unsigned int style);
    // Owns the layout from here on; a previous, different one is deleted.
    void SetLayout(dvLayout* layout);
    dvLayout* GetLayout() const { return layout_; }
    // Asks the main frame to delete this group later: never synchronously from its handlers.
    void Close();
    void GetRect(dvRect& rect);

    void SetParentLayout(dvViewGroup* parent) { logicalParent_ = parent; }
    dvViewGroup* GetParentViewGroup() const { return logicalParent_; }
    void SetNextViewGroup(dvViewGroup* next) { next_ = next; }
    void SetPrevViewGroup(dvViewGroup* prev) { prev_ = prev; }
    dvViewGroup* GetNextViewGroup() const { return next_; }
    dvViewGroup* GetPrevViewGroup() const { return prev_; }
    dvViewGroup* GetFirstViewGroup() const;
    dvViewGroup* GetViewGroupByIndex(int index) const;
    dvViewGroup* FindViewGroupById(const char* id) const;
    dvWidget* GetFirstWidget() const;
    dvWidget* GetLastWidget() const;
    dvWidget* FindWidgetById(const char* id) const;
    dvWidget* FindWidgetByPos(int x, int y) const;
    void AddWidget(dvWidget* widget);
    void RemoveWidget(dvWidget* widget);
    void RemoveAllWidget();
    void SwapWidget(dvWidget* a, dvWidget* b);
    void MoveWidget(dvWidget* a, dvWidget* b, unsigned char before);
    void HideAllViewGroup();

    // Grows the canvas to reach the rectangle's right and bottom.
    void UpdateCanvasSize(const dvRect& rect);
    void SaveViewPort();
    // The saved viewport, kept inside the canvas as it is now.
    void RestoreViewPort();

    void SetOnDismissListener(dvIDismissEventListener* listener) { dismiss_ = listener; }
    void SetOnFlickListener(dvIFlickEventListener* listener) { flick_ = listener; }
    void SetOnScrollListner(dvIScrollEventListener* listener) { scroll_ = listener; }
    void SetScrollBar(unsigned char vertical, unsigned char horizontal)
    {
        verticalBar_ = vertical;
        horizontalBar_ = horizontal;
    }
    bool HasVerticalScrollBar() const { return verticalBar_ != 0; }
    // Shows or hides the bars there are.
    void ShowScrollBar(unsigned char show);
    // The overlay (from the layout "dvScrollBarView") and its vertical bar, when the flags ask.
    void CreateScrollBar();
    // The bars follow the canvas, the client area and the viewport.
    void UpdateScrollRange();
    const dvLayout* GetScrollBarLayout() const { return overlay_; }

protected:
    // The layout tree painted by the layout painter on a new drawing context of this window;
    // with `visible`, only the widgets reaching that part of the canvas.
    void PaintLayout(dvLayout* layout, const dvRect* visible = nullptr);
    // The part of the canvas the client area shows now: while the window is painted into an
    // image it stands unscrolled at the canvas's size, so the image gets the whole canvas.
    dvRect VisibleCanvasArea();

private:
    using TouchStep = int (dvTouchEventProcessor::*)(int x, int y);
    using MultiTouchStep = int (dvTouchEventProcessor::*)(int x0, int y0, int x1, int y1);
    // `step` of the layout's touch processing at the canvas point (x, y): 1 when a widget
    // consumed it.
    int Touch(TouchStep step, int x, int y);
    int Touch(MultiTouchStep step, int x0, int y0, int x1, int y1);
    dvLayout* layout_ = nullptr;
    dvViewGroup* logicalParent_ = nullptr;
    dvViewGroup* next_ = nullptr;
    dvViewGroup* prev_ = nullptr;
    int32_t savedX_ = 0, savedY_ = 0, savedCanvasW_ = 0, savedCanvasH_ = 0, savedClientW_ = 0, savedClientH_ = 0;
    dvIDismissEventListener* dismiss_ = nullptr;
    dvIFlickEventListener* flick_ = nullptr;
    dvIScrollEventListener* scroll_ = nullptr;
    dvLayout* overlay_ = nullptr;
    dvScrollBar* vScroll_ = nullptr;
    dvScrollBar* hScroll_ = nullptr;
    uint8_t verticalBar_ = 0, horizontalBar_ = 0;
};
