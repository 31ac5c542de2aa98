#include "ui/dvLayout.h"

#include <cstring>
#include <new>

#include "pal/palCImage.h"
#include "result_words.h"
#include "ui/dvPaintUtil.h"
#include "ui/dvViewGroup.h"
#include "ui/mfDC.h"
#include "ui/mfMMIFramework.h"
#include "ui/mfWindowImage.h"

namespace {

// The drag image follows the finger this far right of and below the widget's place.
constexpr int kDragImageShift = 10;
constexpr uint8_t kDragImageOpacity = 128;

}  // namespace

dvLayout::~dvLayout() { Destroy(); }

void dvLayout::Destroy()
{
    id_ = "";
    RemoveAllWidget();
    RemoveAllViewGroup();
}

void dvLayout::AddViewGroup(dvViewGroup* group)
{
    if (group == nullptr) {
        return;
    }
    group->SetPrevViewGroup(lastGroup_);
    group->SetNextViewGroup(nullptr);
    (lastGroup_ != nullptr ? lastGroup_->SetNextViewGroup(group) : void(firstGroup_ = group));
    lastGroup_ = group;
}

void dvLayout::RemoveViewGroup(dvViewGroup* group, unsigned char destroy)
{
    dvViewGroup* g = firstGroup_;
    while (g != nullptr && g != group) {
        g = g->GetNextViewGroup();
    }
    if (g == nullptr) {
        return;
    }
    dvViewGroup* prev = group->GetPrevViewGroup();
    dvViewGroup* next = group->GetNextViewGroup();
    (prev != nullptr ? prev->SetNextViewGroup(next) : void(firstGroup_ = next));
    (next != nullptr ? next->SetPrevViewGroup(prev) : void(lastGroup_ = prev));
    group->SetPrevViewGroup(nullptr);
    group->SetNextViewGroup(nullptr);
    if (destroy != 0) {
        delete group;
    }
}

void dvLayout::RemoveAllViewGroup()
{
    while (firstGroup_ != nullptr) {
        RemoveViewGroup(firstGroup_, 1);
    }
}

dvViewGroup* dvLayout::FindViewGroupByIndex(int index) const
{
    dvViewGroup* g = firstGroup_;
    for (int i = 0; g != nullptr && i < index; ++i) {
        g = g->GetNextViewGroup();
    }
    return index >= 0 ? g : nullptr;
}

dvViewGroup* dvLayout::FindViewGroupById(const char* id) const
{
    for (dvViewGroup* g = firstGroup_; g != nullptr; g = g->GetNextViewGroup()) {
        if (g->GetLayout() != nullptr && g->GetLayout()->IsID(id)) {
            return g;
        }
    }
    return nullptr;
}

void dvLayout::ShowAuto(unsigned char show)
{
    for (dvViewGroup* g = firstGroup_; g != nullptr; g = g->GetNextViewGroup()) {
        if (show == 0) {
            g->ShowWindow(0, 1);
        } else if (g->IsAutoShow() != 0) {
            g->ShowWindow(1, 1);
        }
    }
}

void dvLayout::SetParentLayout(dvViewGroup* group)
{
    parentGroup_ = group;
    for (dvWidget* w = first_; w != nullptr; w = w->GetNextWidget()) {
        w->OnSetParentLayout(*this);
    }
}

void dvLayout::Unlink(dvWidget* widget)
{
    dvWidget* prev = widget->GetPrevWidget();
    dvWidget* next = widget->GetNextWidget();
    if (prev == nullptr) {
        first_ = next;
    }
    if (prev != nullptr) {
        prev->SetNextWidget(next);
    }
    if (next != nullptr) {
        next->SetPrevWidget(prev);
    } else {
        last_ = prev;
    }
    widget->SetNextWidget(nullptr);
    widget->SetPrevWidget(nullptr);
    if (focused_ == widget) {
        focused_ = nullptr;
    }
    if (lastTouched_ == widget) {
        lastTouched_ = nullptr;
    }
    if (dragWidget_ == widget) {
        dragWidget_ = nullptr;
    }
}

// Links `widget` before `next` (at the tail for null).
void dvLayout::LinkBefore(dvWidget* widget, dvWidget* next)
{
    dvWidget* prev = next != nullptr ? next->GetPrevWidget() : last_;
    widget->SetPrevWidget(prev);
    widget->SetNextWidget(next);
    (prev != nullptr ? prev->SetNextWidget(widget) : void(first_ = widget));
    (next != nullptr ? next->SetPrevWidget(widget) : void(last_ = widget));
}

void dvLayout::AddWidget(dvWidget* widget, unsigned char head)
{
    if (widget == nullptr) {
        return;
    }
    if (widget->GetParentLayout() == this) {
        Unlink(widget);
    }
    // Out of any other layout it is in.
    widget->SetParentLayout(this);
    LinkBefore(widget, head != 0 ? first_ : nullptr);
}

void dvLayout::RemoveWidget(dvWidget* widget, unsigned char destroy)
{
    if (widget == nullptr || widget->GetParentLayout() != this) {
        return;
    }
    Unlink(widget);
    widget->SetParentLayout(nullptr);
    if (destroy != 0) {
        delete widget;
    }
}

void dvLayout::RemoveAllWidget()
{
    while (first_ != nullptr) {
        RemoveWidget(first_, 1);
    }
}

int dvLayout::GetWidgetCount() const
{
    int count = 0;
    for (const dvWidget* w = first_; w != nullptr; w = w->GetNextWidget()) {
        ++count;
    }
    return count;
}

void dvLayout::SwapWidget(dvWidget* a, dvWidget* b)
{
    if (a == nullptr || b == nullptr || a == b || a->GetParentLayout() != this || b->GetParentLayout() != this) {
        return;
    }
    dvWidget* afterA = a->GetNextWidget();
    if (afterA == b) {
        MoveWidget(b, a, 1);
        return;
    }
    dvWidget* afterB = b->GetNextWidget();
    Unlink(a);
    LinkBefore(a, afterB);
    Unlink(b);
    LinkBefore(b, afterA);
}

void dvLayout::MoveWidget(dvWidget* a, dvWidget* b, unsigned char before)
{
    if (a == nullptr || b == nullptr || a == b || a->GetParentLayout() != this || b->GetParentLayout() != this) {
        return;
    }
    Unlink(a);
    LinkBefore(a, before != 0 ? b : b->GetNextWidget());
}

void dvLayout::SetID(const char* id) { id_ = id != nullptr ? id : ""; }

bool dvLayout::IsID(const char* id) const { return id != nullptr && !id_.IsEmpty() && std::strcmp(id_, id) == 0; }

void dvLayout::UpdateSize(const dvRect& rect)
{
    current_.UpdateSize(rect);
    default_.UpdateSize(rect);
    dynamic_.UpdateSize(rect);
}

void dvLayout::UpdatePosition(const dvRect& rect)
{
    current_.UpdatePosition(rect);
    default_.UpdatePosition(rect);
    dynamic_.UpdatePosition(rect);
}

void dvLayout::UpdateLayout(const dvRect& rect)
{
    UpdateSize(rect);
    UpdatePosition(rect);
}

void dvLayout::SetBasePosition()
{
    current_.SetPosition(0, 0);
    current_.SetMargin(0, 0, dvUnit::kUnset, dvUnit::kUnset);
}

void dvLayout::SetDefLayout() { default_ = dynamic_ = current_; }

void dvLayout::SetDynamicLayout(unsigned char fromDefault) { dynamic_ = fromDefault != 0 ? default_ : current_; }

dvWidget* dvLayout::FindWidgetById(const char* id) const
{
    for (dvWidget* w = first_; w != nullptr; w = w->GetNextWidget()) {
        if (w->IsID(id)) {
            return w;
        }
    }
    return nullptr;
}

dvWidget* dvLayout::FindWidgetByPos(int x, int y) const
{
    for (dvWidget* w = last_; w != nullptr; w = w->GetPrevWidget()) {
        dvRect r;
        w->GetRect(r);
        if (w->IsVisible() && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
            return w;
        }
    }
    return nullptr;
}

dvWidget* dvLayout::FindTouchCaptureWidget() const
{
    for (dvWidget* w = last_; w != nullptr; w = w->GetPrevWidget()) {
        if (w->IsTouchCaptured()) {
            return w;
        }
    }
    return nullptr;
}

void dvLayout::OnWidgetFocus(const dvWidget& widget, unsigned char focus)
{
    for (dvWidget* w = first_; w != nullptr; w = w->GetNextWidget()) {
        w->OnWidgetFocus(widget, focus);
    }
}

void dvLayout::SetBGColor(int status, uint32_t color)
{
    if (status >= 0 && status < kDvStateCount) {
        background_[status] = color;
    }
}

uint32_t dvLayout::GetBGColor(int status) const
{
    return status >= 0 && status < kDvStateCount ? background_[status] : dvres::kNoColor;
}

void dvLayout::SetDrawRes(int status, const dvDrawable& drawable)
{
    if (status >= 0 && status < kDvStateCount) {
        drawable_[status] = drawable;
    }
}

void dvLayout::PaintBackground(mfDC* dc) const
{
    dvRect rect;
    GetRect(rect);
    if (dc != nullptr && background_[kDvStateNormal] != dvres::kNoColor) {
        dc->DrawFillRect(rect, background_[kDvStateNormal]);
    }
    dvPaintUtil::PaintDrawable(dc, rect, drawable_[kDvStateNormal]);
}

int dvLayout::OnPaint(mfDC* dc)
{
    PaintBackground(dc);
    return 1;
}

int dvLayout::OnPaintLast(mfDC* dc)
{
    palCImage* image = GetDragImage();
    tq_tagSIZE size{};
    if (dc != nullptr && dragWidget_ != nullptr && image != nullptr && ui_result::Succeeded(image->GetSize(&size))) {
        dc->DrawImage(image, GetDragImagePos(), size);
    }
    return 1;
}

void dvLayout::InitDragPos(int x, int y)
{
    lastTouchX_ = x;
    lastTouchY_ = y;
    dvRect box;
    if (dragWidget_ != nullptr) {
        dragWidget_->GetRect(box);
    }
    dragOffsetX_ = x - box.left - kDragImageShift;
    dragOffsetY_ = y - box.top - kDragImageShift;
}

palCImage* dvLayout::GetDragImage() const { return static_cast<palCImage*>(dragImage_.Get()); }

void dvLayout::CreateDragImage()
{
    dragImage_ = nullptr;
    const dvLayout* outer = this;
    while (outer != nullptr && outer->parentGroup_ == nullptr) {
        outer = outer->parentWidget_ != nullptr ? outer->parentWidget_->GetParentLayout() : nullptr;
    }
    if (dragWidget_ == nullptr || outer == nullptr) {
        return;
    }
    dvRect box;
    dragWidget_->GetRect(box);
    if (mf_Common_CreateImageFromArea(outer->parentGroup_->GetHandle(), box, dragImage_)) {
        GetDragImage()->ISetOpacity(kDragImageOpacity);
    }
}

bool dvLayout::IsTransparent() const
{
    return background_[kDvStateNormal] == dvres::kNoColor && drawable_[kDvStateNormal].kind == kDvDrawableNone;
}

mfDC* dvLayout::GetDC() const
{
    if (parentGroup_ != nullptr) {
        return new (std::nothrow) mfDC(parentGroup_);
    }
    return parentWidget_ != nullptr ? parentWidget_->GetDC() : nullptr;
}

void dvLayout::ReleaseDC(mfDC* dc) const
{
    if (parentGroup_ != nullptr) {
        delete dc;
    } else if (parentWidget_ != nullptr) {
        parentWidget_->ReleaseDC(dc);
    }
}

int dvLayout::GetParentWidgetDrawStatus() const
{
    return parentWidget_ != nullptr ? parentWidget_->GetDrawStatus() : 0;
}

void dvLayout::OnWidgetEvent(const dvWidget& widget, dvWidget::E_WIDGET_EVENT event, unsigned long a, unsigned long b)
{
    if (event == dvWidget::kHeightChanged) {
        const auto delta = static_cast<long>(a);
        current_.SetHeight(static_cast<uint16_t>(current_.GetHeight() + delta));
        if (parentWidget_ != nullptr) {
            parentWidget_->SetHeight(static_cast<unsigned>(parentWidget_->GetHeight() + delta));
        }
        if (parentGroup_ != nullptr) {
            parentGroup_->PostMessage(dvViewGroup::kCommandMessage, kDvCommandRelayout, 0);
        }
    }
    if (event == dvWidget::kDragStarted) {
        dragWidget_ = const_cast<dvWidget*>(&widget);
        CreateDragImage();
        InitDragPos(static_cast<int>(a), static_cast<int>(b));
    } else if (event == dvWidget::kDragEnded) {
        dragWidget_ = nullptr;
        dragImage_ = nullptr;
    }
    if (event == dvWidget::kPostMessage) {
        if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
            frame->PostMessage(static_cast<uint32_t>(a), static_cast<uint32_t>(b), 0);
        }
        return;
    }
    if (parentGroup_ != nullptr && OverlapsVisibleArea(widget)) {
        parentGroup_->UpdateWindow();
    }
    if (parentWidget_ != nullptr) {
        parentWidget_->NotifyEvent(&widget, event, 0, 0);
    }
}

bool dvLayout::OverlapsVisibleArea(const dvWidget& widget) const
{
    dvRect w, area;
    widget.GetRect(w);
    GetRect(area);
    int x = 0, y = 0;
    parentGroup_->GetViewPort(&x, &y);
    return w.left <= area.right + x && w.right >= area.left + x && w.top <= area.bottom + y && w.bottom >= area.top + y;
}

void dvLayout::RequestLayout(unsigned char flag)
{
    dvRect rect;
    if (parentGroup_ != nullptr) {
        parentGroup_->GetClientRect(&rect);
        UpdateLayout(rect);
    } else if (parentWidget_ != nullptr) {
        parentWidget_->GetRect(rect);
        UpdateLayout(rect);
    }
    for (dvWidget* w = first_; w != nullptr; w = w->GetNextWidget()) {
        w->RequestLayout();
    }
    GetRect(rect);
    for (dvViewGroup* g = firstGroup_; g != nullptr; g = g->GetNextViewGroup()) {
        g->SaveViewPort();
        g->UpdateLayout(rect, flag);
        g->RequestLayout(1);
        g->RestoreViewPort();
    }
}

int dvLayout::OnTouchDown(const dvTouchEventInfo& info, const dvWidget*)
{
    lastTouchX_ = info.GetX(0);
    lastTouchY_ = info.GetY(0);
    return 1;
}

int dvLayout::OnTouchMove(const dvTouchEventInfo& info, const dvWidget* target) { return OnTouchDown(info, target); }

int dvLayout::OnTouchUp(const dvTouchEventInfo& info, const dvWidget* target)
{
    if (dragWidget_ != nullptr) {
        dragWidget_->EndDrag(target, info);
    }
    return OnTouchDown(info, target);
}

void dvLayout::SetBoxData(const dvViewGroupData& record, const dvRect& rect)
{
    const dvViewGroupData::Fields& g = record.group;
    SetMargin(g.margin.left, g.margin.top, g.margin.right, g.margin.bottom);
    SetWidth(g.width);
    SetHeight(g.height);
    SetAlign(g.horizontalAlign, g.verticalAlign);
    UpdateLayout(rect);
    SetDefLayout();
}
