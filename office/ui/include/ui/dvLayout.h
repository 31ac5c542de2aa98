// A layout: the widgets of a view group or of a complex widget, in z-order (later on top),
// with its own box (current, default and dynamic units), background and focused widget.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/tqcCString.h"
#include "ui/dvDrawable.h"
#include "ui/dvObjectData.h"
#include "ui/dvUnit.h"
#include "ui/dvWidget.h"

class dvViewGroup;
class mfDC;
class palCImage;

class dvLayout : public common_IHeapOpInline {
public:
    dvLayout() = default;
    virtual ~dvLayout();

    // While a drag is in progress: the touch point kept (the drag image follows it); the
    // release ends the drag on the widget under the finger. Each returns 1.
    virtual int OnTouchDown(const dvTouchEventInfo& info, const dvWidget* target);
    virtual int OnTouchUp(const dvTouchEventInfo& info, const dvWidget* target);
    virtual int OnTouchMove(const dvTouchEventInfo& info, const dvWidget* target);
    dvLayout(const dvLayout&) = delete;
    dvLayout& operator=(const dvLayout&) = delete;

    // At the head (nonzero) or the tail; a widget of another layout leaves it first.
    void AddWidget(dvWidget* widget, unsigned char head = 0);
    // Unlinks the widget; deletes it when `destroy` is set.
    void RemoveWidget(dvWidget* widget, unsigned char destroy);
    void RemoveAllWidget();
    void SwapWidget(dvWidget* a, dvWidget* b);
    // Moves `a` right before (nonzero) or after `b`.
    void MoveWidget(dvWidget* a, dvWidget* b, unsigned char before);
    dvWidget* GetFirstWidget() const { return first_; }
    dvWidget* GetLastWidget() const { return last_; }
    int GetWidgetCount() const;

    // Appended after the last group; the layout owns its groups.
    void AddViewGroup(dvViewGroup* group);
    void RemoveViewGroup(dvViewGroup* group, unsigned char destroy);
    void RemoveAllViewGroup();
    dvViewGroup* FindViewGroupByIndex(int index) const;
    // The first child group whose layout has that id.
    dvViewGroup* FindViewGroupById(const char* id) const;
    dvViewGroup* GetFirstViewGroup() const { return firstGroup_; }
    // Showing shows the child groups that show themselves; hiding hides them all.
    void ShowAuto(unsigned char show);

    // The window this layout lays out; tells every widget.
    void SetParentLayout(dvViewGroup* group);
    dvViewGroup* GetParentLayout() const { return parentGroup_; }
    void SetParentWidget(dvWidget* widget) { parentWidget_ = widget; }
    dvWidget* GetParentWidget() const { return parentWidget_; }
    bool IsWidgetLayout() const { return parentWidget_ != nullptr; }

    void SetID(const char* id);
    const char* GetID() const { return id_.IsEmpty() ? nullptr : id_.GetBuffer(); }
    bool IsID(const char* id) const;
    void SetType(uint16_t type) { type_ = type; }
    uint16_t GetType() const { return type_; }

    void SetMargin(long left, long top, long right, long bottom) { current_.SetMargin(left, top, right, bottom); }
    void SetWidth(unsigned width) { current_.SetWidth(static_cast<uint16_t>(width)); }
    void SetHeight(unsigned height) { current_.SetHeight(static_cast<uint16_t>(height)); }
    void SetAlign(uint16_t horizontal, uint16_t vertical) { current_.SetAlign(horizontal, vertical); }
    // The record's margins, size and alignment, laid out in `rect` and kept as the default.
    void SetBoxData(const dvViewGroupData& record, const dvRect& rect);
    void GetRect(dvRect& rect) const { current_.GetRect(rect); }
    void GetDefRect(dvRect& rect) const { default_.GetRect(rect); }
    void GetDynamicRect(dvRect& rect) const { dynamic_.GetRect(rect); }
    uint16_t GetWidth() const { return current_.GetWidth(); }
    uint16_t GetHeight() const { return current_.GetHeight(); }
    void UpdateSize(const dvRect& rect);
    void UpdatePosition(const dvRect& rect);
    void UpdateLayout(const dvRect& rect);
    void SetBasePosition();
    void SetDefLayout();
    void SetDynamicLayout(unsigned char fromDefault);
    // The layout's place in its parent starts `top` pixels down, by default and dynamically
    // (a panel docked above it moves it down; undocked, it goes back).
    void SetPlacementTop(uint32_t top)
    {
        default_.SetMarginTop(top);
        dynamic_.SetMarginTop(top);
    }

    dvWidget* FindWidgetById(const char* id) const;
    // The topmost visible widget whose rectangle holds the point, borders included.
    dvWidget* FindWidgetByPos(int x, int y) const;
    dvWidget* FindTouchCaptureWidget() const;
    void SetFocusedWidget(dvWidget* widget) { focused_ = widget; }
    dvWidget* GetFocusedWidget() const { return focused_; }
    void OnWidgetFocus(const dvWidget& widget, unsigned char focus);
    void SetLastTouchWidget(dvWidget* widget) { lastTouched_ = widget; }
    dvWidget* GetLastTouchWidget() const { return lastTouched_; }
    dvWidget* GetDragWidget() const { return dragWidget_; }
    // The finger's point (x, y) kept, and the image's offset from it: 10 pixels right of and
    // below the drag widget's place.
    void InitDragPos(int x, int y);
    // A half-opaque copy of what the window shows under the drag widget, its sides rounded up
    // to even; none without a drag widget or a window.
    void CreateDragImage();
    // The drag image (null without one) and where its top-left is drawn.
    palCImage* GetDragImage() const;
    tq_tagPOINT GetDragImagePos() const { return {lastTouchX_ - dragOffsetX_, lastTouchY_ - dragOffsetY_}; }

    void SetBGColor(int status, uint32_t color);
    uint32_t GetBGColor(int status) const;
    void SetDrawRes(int status, const dvDrawable& drawable);
    bool IsTransparent() const;
    // Its normal background colour and drawable over its box, beneath the widgets.
    void PaintBackground(mfDC* dc) const;
    // The layer under the widgets (the background) and the one over them (the drag image).
    virtual int OnPaint(mfDC* dc);
    virtual int OnPaintLast(mfDC* dc);

    // A drawing context of the window the layout is in (its own or its widget's); null without one.
    mfDC* GetDC() const;
    void ReleaseDC(mfDC* dc) const;
    int GetParentWidgetDrawStatus() const;
    void OnWidgetEvent(const dvWidget& widget, dvWidget::E_WIDGET_EVENT event, unsigned long a, unsigned long b);
    // Lays this layout out in its window's client area or its widget's rectangle, then every
    // widget and child group in this one's.
    void RequestLayout(unsigned char flag);
    void Destroy();

private:
    void Unlink(dvWidget* widget);
    // Whether the widget shows in the window's part of the canvas.
    bool OverlapsVisibleArea(const dvWidget& widget) const;
    void LinkBefore(dvWidget* widget, dvWidget* next);

    dvViewGroup* parentGroup_ = nullptr;
    dvWidget* parentWidget_ = nullptr;
    tqcCString id_;
    uint16_t type_ = 0;
    dvUnit current_, default_, dynamic_;
    uint32_t background_[kDvStateCount] = {dvres::kNoColor, dvres::kNoColor, dvres::kNoColor};
    dvDrawable drawable_[kDvStateCount];
    dvWidget* focused_ = nullptr;
    dvWidget* first_ = nullptr;
    dvWidget* last_ = nullptr;
    dvViewGroup* firstGroup_ = nullptr;
    dvViewGroup* lastGroup_ = nullptr;
    dvWidget* dragWidget_ = nullptr;
    dvWidget* lastTouched_ = nullptr;
    int32_t lastTouchX_ = 0, lastTouchY_ = 0;
    int32_t dragOffsetX_ = 0, dragOffsetY_ = 0;
    tqSmartPTR dragImage_;
};
