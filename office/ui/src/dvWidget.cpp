#include "ui/dvWidget.h"

#include <cstring>

#include "ui/dvLayout.h"
#include "ui/dvPaintUtil.h"
#include "ui/mfDC.h"

void dvListItem::SetLayoutID(const char* id) { layoutId_ = id != nullptr ? id : ""; }

dvWidget::~dvWidget()
{
    // A widget deleted by its owner while still in a layout leaves it first.
    if (parentLayout_ != nullptr) {
        parentLayout_->RemoveWidget(this, 0);
    }
    Destroy();
}

void dvWidget::Destroy()
{
    SetFocus(0);
    SetUserData(nullptr);
    id_ = "";
    delete childLayout_;
    childLayout_ = nullptr;
}

void dvWidget::SetID(const char* id) { id_ = id != nullptr ? id : ""; }

bool dvWidget::IsID(const char* id) const { return id != nullptr && !id_.IsEmpty() && std::strcmp(id_, id) == 0; }

void dvWidget::SetParentLayout(dvLayout* layout)
{
    if (parentLayout_ != nullptr && parentLayout_ != layout) {
        // The old layout unlinks it and clears the link, which ends here the second time.
        dvLayout* old = parentLayout_;
        parentLayout_ = layout == nullptr ? nullptr : parentLayout_;
        old->RemoveWidget(this, 0);
    }
    parentLayout_ = layout;
}

void dvWidget::SetChildLayout(dvLayout* layout)
{
    childLayout_ = layout;
    if (layout != nullptr) {
        layout->SetParentWidget(this);
    }
}

dvWidget* dvWidget::FindWidgetById(const char* id) const
{
    return childLayout_ != nullptr ? childLayout_->FindWidgetById(id) : nullptr;
}

void dvWidget::UpdateLayout(const dvRect& parent)
{
    UpdateSize(parent);
    UpdatePosition(parent);
}

void dvWidget::UpdateSize(const dvRect& parent) { unit_.UpdateSize(parent); }
void dvWidget::UpdatePosition(const dvRect& parent) { unit_.UpdatePosition(parent); }

void dvWidget::RequestLayout()
{
    if (parentLayout_ != nullptr) {
        dvRect rect;
        parentLayout_->GetRect(rect);
        UpdateLayout(rect);
    }
    if (childLayout_ != nullptr) {
        childLayout_->RequestLayout(1);
    }
}

int dvWidget::GetStatus() const
{
    return disabled_ != 0 ? kDvWidgetDisabled : focused_ != 0 ? kDvWidgetFocused : kDvWidgetNormal;
}

bool dvWidget::IsComplexWidget() const { return parentLayout_ != nullptr && parentLayout_->IsWidgetLayout(); }

int dvWidget::GetParentWidgetDrawStatus() const
{
    return parentLayout_ != nullptr ? parentLayout_->GetParentWidgetDrawStatus() : GetStatus();
}

int dvWidget::GetDrawStatus() const
{
    if (!IsComplexWidget() || parentLayout_->GetFocusedWidget() != nullptr || focusable_ != 0) {
        return GetStatus();
    }
    return GetParentWidgetDrawStatus();
}

int dvWidget::Paint(mfDC* dc)
{
    if (visible_ == 0) {
        return 1;
    }
    if (paint_ != nullptr && paint_->OnWidgetPaint(*this, dc) != 0) {
        return 0;
    }
    return OnPaint(dc);
}

int dvWidget::OnPaint(mfDC* dc)
{
    const int state = GetDrawStatus();
    dvRect rect;
    GetRect(rect);
    if (dc != nullptr && background_[state] != dvres::kNoColor) {
        dc->DrawFillRect(rect, background_[state]);
    }
    dvPaintUtil::PaintDrawable(dc, rect, drawable_[state]);
    return 0;
}

int dvWidget::OnTouchIn()
{
    if (focusable_ != 0 && disabled_ == 0) {
        SetFocus(1);
        return 0;
    }
    return 1;
}

int dvWidget::OnTouchOut()
{
    if (focusable_ != 0) {
        SetFocus(0);
        return 0;
    }
    return 1;
}

namespace {

template <class Listener, class Call>
int Forward(Listener* listener, Call call)
{
    return listener != nullptr && call(*listener) != 0 ? 1 : 0;
}

}  // namespace

int dvWidget::OnTouchDown(const dvTouchEventInfo& info)
{
    performAction_ = 1;
    return Forward(touch_, [&](dvITouchEventListener& l) { return l.OnWidgetTouchDown(*this, info); });
}

int dvWidget::OnTouchMove(const dvTouchEventInfo& info)
{
    return Forward(touch_, [&](dvITouchEventListener& l) { return l.OnWidgetTouchMove(*this, info); });
}

int dvWidget::OnTouchUp(const dvTouchEventInfo& info)
{
    return Forward(touch_, [&](dvITouchEventListener& l) { return l.OnWidgetTouchUp(*this, info); });
}

int dvWidget::OnLongTouchDown(const dvTouchEventInfo& info)
{
    return Forward(touch_, [&](dvITouchEventListener& l) { return l.OnWidgetLongTouchDown(*this, info); });
}

int dvWidget::OnDoubleTouch(const dvTouchEventInfo& info)
{
    return Forward(touch_, [&](dvITouchEventListener& l) { return l.OnWidgetDoubleTouch(*this, info); });
}

int dvWidget::OnMultiTouchDown(const dvTouchEventInfo& info)
{
    return Forward(multiTouch_, [&](dvIMultiTouchEventListener& l) { return l.OnWidgetMultiTouchDown(*this, info); });
}

int dvWidget::OnMultiTouchUp(const dvTouchEventInfo& info)
{
    return Forward(multiTouch_, [&](dvIMultiTouchEventListener& l) { return l.OnWidgetMultiTouchUp(*this, info); });
}

int dvWidget::OnMultiTouchMove(const dvTouchEventInfo& info)
{
    return Forward(multiTouch_, [&](dvIMultiTouchEventListener& l) { return l.OnWidgetMultiTouchMove(*this, info); });
}

int dvWidget::OnSingleTouch(const dvTouchEventInfo&)
{
    // A disabled widget swallows the tap.
    if (disabled_ != 0 || performAction_ == 0) {
        return 1;
    }
    return OnClick();
}

int dvWidget::OnClick() { return click_ != nullptr ? click_->OnWidgetClicked(*this) : 0; }

void dvWidget::NotifyEvent(const dvWidget* source, E_WIDGET_EVENT event, unsigned long a, unsigned long b)
{
    if (parentLayout_ != nullptr && source != nullptr) {
        parentLayout_->OnWidgetEvent(*source, event, a, b);
    }
}

void dvWidget::SetDrawRes(int status, const dvDrawable& drawable)
{
    if (status >= 0 && status < kDvStateCount) {
        drawable_[status] = drawable;
    }
}

dvDrawable dvWidget::GetDrawRes(int status) const
{
    return status >= 0 && status < kDvStateCount ? drawable_[status] : dvDrawable{};
}

void dvWidget::SetBGColor(int status, uint32_t color)
{
    if (status >= 0 && status < kDvStateCount) {
        background_[status] = color;
    }
}

uint32_t dvWidget::GetBGColor(int status) const
{
    return status >= 0 && status < kDvStateCount ? background_[status] : dvres::kNoColor;
}

void dvWidget::SetVisible(unsigned char visible)
{
    visible_ = visible;
    NotifyEvent(kChanged, 0, 0);
}

void dvWidget::SetEnable(unsigned char enable)
{
    disabled_ = enable == 0 ? 1 : 0;
    NotifyEvent(kChanged, 0, 0);
}

void dvWidget::SetSelect(unsigned char select)
{
    if (selected_ == 0 && select != 0) {
        OnSelect();
    }
    selected_ = select;
    NotifyEvent(kChanged, 0, 0);
}

void dvWidget::SetFocus(unsigned char focus)
{
    const bool changed = focused_ != focus;
    focused_ = focus;
    if (changed) {
        OnFocus(focus);
        if (childLayout_ != nullptr) {
            childLayout_->OnWidgetFocus(*this, focus);
        }
    }
    NotifyEvent(kChanged, 0, 0);
}

void dvWidget::SetUserData(dvUserData* data)
{
    if (data != userData_) {
        delete userData_;
        userData_ = data;
    }
    if (userData_ != nullptr) {
        userData_->SetWidget(this);
    }
}

mfDC* dvWidget::GetDC() const { return parentLayout_ != nullptr ? parentLayout_->GetDC() : nullptr; }

void dvWidget::ReleaseDC(mfDC* dc) const
{
    if (parentLayout_ != nullptr) {
        parentLayout_->ReleaseDC(dc);
    }
}

void dvWidget::StartDrag(const dvTouchEventInfo& info)
{
    dragging_ = 1;
    NotifyEvent(kDragStarted, static_cast<unsigned long>(info.GetX(0)), static_cast<unsigned long>(info.GetY(0)));
    if (drag_ != nullptr) {
        drag_->OnDrag(*this, info);
    }
}

void dvWidget::EndDrag(const dvWidget* target, const dvTouchEventInfo& info)
{
    dragging_ = 0;
    NotifyEvent(kDragEnded, 0, 0);
    if (drag_ != nullptr) {
        drag_->OnDrop(*this, target, info);
    }
}
