// The leaf element of the toolkit: a rectangle in a layout that paints a background per
// state, takes touches, keeps focus, selection and the enabled state, and tells its listeners
// and its layout. A widget may carry a child layout of its own (a complex widget).
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "ui/dvDrawable.h"
#include "ui/dvObjectData.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/dvUnit.h"

class dvLayout;
class dvWidget;
class mfDC;

enum E_DV_WIDGET_STATUS : int { kDvWidgetNormal = 0, kDvWidgetDisabled = 1, kDvWidgetFocused = 2 };

class dvIClickEventListener {
public:
    virtual int OnWidgetClicked(const dvWidget& widget) = 0;

protected:
    ~dvIClickEventListener() = default;
};

class dvITouchEventListener {
public:
    virtual int OnWidgetTouchDown(const dvWidget&, const dvTouchEventInfo&) = 0;
    virtual int OnWidgetTouchMove(const dvWidget&, const dvTouchEventInfo&) = 0;
    virtual int OnWidgetTouchUp(const dvWidget&, const dvTouchEventInfo&) = 0;
    virtual int OnWidgetLongTouchDown(const dvWidget&, const dvTouchEventInfo&) = 0;
    virtual int OnWidgetDoubleTouch(const dvWidget&, const dvTouchEventInfo&) = 0;

protected:
    ~dvITouchEventListener() = default;
};

class dvIMultiTouchEventListener {
public:
    virtual int OnWidgetMultiTouchDown(const dvWidget&, const dvTouchEventInfo&) = 0;
    virtual int OnWidgetMultiTouchMove(const dvWidget&, const dvTouchEventInfo&) = 0;
    virtual int OnWidgetMultiTouchUp(const dvWidget&, const dvTouchEventInfo&) = 0;

protected:
    ~dvIMultiTouchEventListener() = default;
};

class dvIPaintEventListener {
public:
    // Nonzero: the listener painted, the widget's own painting is skipped.
    virtual int OnWidgetPaint(const dvWidget& widget, mfDC* dc) = 0;

protected:
    ~dvIPaintEventListener() = default;
};

class dvIDragEventListener {
public:
    virtual int OnDrag(const dvWidget& widget, const dvTouchEventInfo& info) = 0;
    virtual int OnDrop(const dvWidget& dragged, const dvWidget* target, const dvTouchEventInfo& info) = 0;

protected:
    ~dvIDragEventListener() = default;
};

// What a widget carries for its owner: two parameters (a dialog's answer, a list row's data).
class dvUserData : public common_IHeapOpInline {
public:
    virtual ~dvUserData() = default;
    void SetWidget(dvWidget* widget) { widget_ = widget; }
    dvWidget* GetWidget() const { return widget_; }
    void SetParam(long first, long second)
    {
        first_ = first;
        second_ = second;
    }
    void GetParam(long& first, long& second) const
    {
        first = first_;
        second = second_;
    }

private:
    dvWidget* widget_ = nullptr;
    long first_ = 0, second_ = 0;
};

class dvListItem : public dvUserData {
public:
    void SetIndex(unsigned long index) { index_ = static_cast<uint32_t>(index); }
    unsigned long GetIndex() const { return index_; }
    void SetLayoutID(const char* id);
    const char* GetLayoutID() const { return layoutId_.IsEmpty() ? nullptr : layoutId_.GetBuffer(); }

private:
    uint32_t index_ = 0;
    tqcCString layoutId_;
};

class dvWidget : public common_IHeapOpInline {
public:
    // What a widget tells its layout, with two arguments a and b.
    enum E_WIDGET_EVENT : int {
        kChanged = 0,        // repaint
        kHeightChanged = 1,  // by a (signed)
        kDragStarted = 2,    // at (a, b)
        kDragEnded = 3,
        kPostMessage = 4,  // user message a with parameter b to the main frame
    };

    dvWidget() = default;
    virtual ~dvWidget();
    dvWidget(const dvWidget&) = delete;
    dvWidget& operator=(const dvWidget&) = delete;

    virtual void Destroy();
    virtual int GetDrawStatus() const;
    virtual void UpdateLayout(const dvRect& parent);
    virtual void UpdatePosition(const dvRect& parent);
    virtual void UpdateSize(const dvRect& parent);
    virtual int OnEventResult(E_WIDGET_EVENT, unsigned long, unsigned long) { return 0; }
    virtual void OnSetParentLayout(const dvLayout&) {}
    virtual int OnWidgetFocus(const dvWidget&, unsigned char) { return 1; }
    virtual int OnPaint(mfDC* dc);
    virtual int OnTouchIn();
    virtual int OnTouchOut();
    virtual int OnTouchDown(const dvTouchEventInfo& info);
    virtual int OnTouchUp(const dvTouchEventInfo& info);
    virtual int OnTouchMove(const dvTouchEventInfo& info);
    virtual int OnSingleTouch(const dvTouchEventInfo& info);
    virtual int OnDoubleTouch(const dvTouchEventInfo& info);
    virtual int OnLongTouchDown(const dvTouchEventInfo& info);
    virtual int OnMultiTouchDown(const dvTouchEventInfo& info);
    virtual int OnMultiTouchUp(const dvTouchEventInfo& info);
    virtual int OnMultiTouchMove(const dvTouchEventInfo& info);
    virtual int OnClick();
    virtual int OnSelect() { return 0; }
    virtual int OnFocus(unsigned char) { return 1; }

    void SetID(const char* id);
    const char* GetID() const { return id_.IsEmpty() ? nullptr : id_.GetBuffer(); }
    bool IsID(const char* id) const;
    void SetType(uint16_t type) { type_ = type; }
    uint16_t GetType() const { return type_; }

    void SetParentLayout(dvLayout* layout);
    dvLayout* GetParentLayout() const { return parentLayout_; }
    void SetChildLayout(dvLayout* layout);
    dvLayout* GetChildLayout() const { return childLayout_; }
    void SetNextWidget(dvWidget* next) { next_ = next; }
    void SetPrevWidget(dvWidget* prev) { prev_ = prev; }
    dvWidget* GetNextWidget() const { return next_; }
    dvWidget* GetPrevWidget() const { return prev_; }
    dvWidget* FindWidgetById(const char* id) const;

    void SetMargin(long left, long top, long right, long bottom) { unit_.SetMargin(left, top, right, bottom); }
    void SetMarginTop(uint32_t top) { unit_.SetMarginTop(top); }
    void GetMargin(dvRect& rect) const { unit_.GetMargin(rect); }
    void SetPadding(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
    {
        unit_.SetPadding(left, top, right, bottom);
    }
    void SetWidth(unsigned width) { unit_.SetWidth(static_cast<uint16_t>(width)); }
    void SetHeight(unsigned height) { unit_.SetHeight(static_cast<uint16_t>(height)); }
    void SetAlign(uint16_t horizontal, uint16_t vertical) { unit_.SetAlign(horizontal, vertical); }
    void GetRect(dvRect& rect) const { unit_.GetRect(rect); }
    uint16_t GetWidth() const { return unit_.GetWidth(); }
    uint16_t GetHeight() const { return unit_.GetHeight(); }
    void RequestLayout();

    int GetStatus() const;
    int Paint(mfDC* dc);

    void SetOnClickListener(dvIClickEventListener* listener) { click_ = listener; }
    void SetOnTouchListener(dvITouchEventListener* listener) { touch_ = listener; }
    void SetOnMultiTouchListener(dvIMultiTouchEventListener* listener) { multiTouch_ = listener; }
    void SetOnPaintListener(dvIPaintEventListener* listener) { paint_ = listener; }
    void SetOnDragListener(dvIDragEventListener* listener) { drag_ = listener; }

    void NotifyEvent(E_WIDGET_EVENT event, unsigned long a, unsigned long b) { NotifyEvent(this, event, a, b); }
    void NotifyEvent(const dvWidget* source, E_WIDGET_EVENT event, unsigned long a, unsigned long b);
    void CaptureTouchEvent(unsigned char capture) { touchCapture_ = capture; }
    bool IsTouchCaptured() const { return touchCapture_ != 0; }

    void SetDrawRes(int status, const dvDrawable& drawable);
    // The drawable of `status` (an empty one outside the states).
    dvDrawable GetDrawRes(int status) const;
    void SetBGColor(int status, uint32_t color);
    uint32_t GetBGColor(int status) const;

    void SetVisible(unsigned char visible);
    void SetEnable(unsigned char enable);
    void SetSelect(unsigned char select);
    void SetFocus(unsigned char focus);
    bool IsVisible() const { return visible_ != 0; }
    bool IsEnabled() const { return disabled_ == 0; }
    bool IsSelected() const { return selected_ != 0; }
    bool IsFocused() const { return focused_ != 0; }
    bool IsFocusable() const { return focusable_ != 0; }
    void SetFocusable(unsigned char on) { focusable_ = on; }
    void SetSelectable(unsigned char on) { selectable_ = on; }
    bool IsSelectable() const { return selectable_ != 0; }
    void SetPerformAction(unsigned char on) { performAction_ = on; }
    bool IsDraging() const { return dragging_ != 0; }

    void SetUserData(dvUserData* data);
    dvUserData* GetUserData() const { return userData_; }

    mfDC* GetDC() const;
    void ReleaseDC(mfDC* dc) const;
    int GetParentWidgetDrawStatus() const;
    bool IsComplexWidget() const;
    void StartDrag(const dvTouchEventInfo& info);
    void EndDrag(const dvWidget* target, const dvTouchEventInfo& info);

protected:
    dvUnit& Unit() { return unit_; }
    const dvUnit& Unit() const { return unit_; }

private:
    dvIClickEventListener* click_ = nullptr;
    dvITouchEventListener* touch_ = nullptr;
    dvIPaintEventListener* paint_ = nullptr;
    dvIMultiTouchEventListener* multiTouch_ = nullptr;
    dvIDragEventListener* drag_ = nullptr;
    dvLayout* parentLayout_ = nullptr;
    dvLayout* childLayout_ = nullptr;
    dvWidget* next_ = nullptr;
    dvWidget* prev_ = nullptr;
    dvUserData* userData_ = nullptr;
    uint16_t type_ = 0;
    tqcCString id_;
    dvUnit unit_;
    uint8_t focused_ = 0, selected_ = 0, disabled_ = 0, visible_ = 1, focusable_ = 0, selectable_ = 0, dragging_ = 0,
            performAction_ = 1, touchCapture_ = 0;
    uint32_t background_[kDvStateCount] = {dvres::kNoColor, dvres::kNoColor, dvres::kNoColor};
    dvDrawable drawable_[kDvStateCount];
};
