#include "ui/dvListView.h"

#include <algorithm>
#include <new>

#include "ui/dvLayout.h"
#include "ui/dvResManager.h"
#include "ui/dvWidgetBuilder.h"

namespace {
constexpr const char* kEmptyListLayout = "dvEmptyListView";
}

dvListView::~dvListView() { dvListView::Destroy(); }

void dvListView::Destroy()
{
    if (GetLayout() != nullptr) {
        RemoveAllItem();
    }
    delete emptyLayout_;
    emptyLayout_ = nullptr;
    dvViewGroup::Destroy();
}

dvWidget* dvListView::SeparatorOf(const dvWidget* item)
{
    dvWidget* next = item != nullptr ? item->GetNextWidget() : nullptr;
    return next != nullptr && !next->IsFocusable() ? next : nullptr;
}

void dvListView::Listen(dvWidget* widget)
{
    widget->SetOnClickListener(this);
    widget->SetOnTouchListener(this);
}

void dvListView::OnLayoutCreated(const dvLayout& layout)
{
    dvViewGroup::OnLayoutCreated(layout);
    itemCount_ = 0;
    for (dvWidget* w = layout.GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        if (!w->IsFocusable()) {
            continue;
        }
        Listen(w);
        auto* item = dynamic_cast<dvListItem*>(w->GetUserData());
        AddItem(item != nullptr ? item : new (std::nothrow) dvListItem, w);
    }
    dvResManager* resources = dvResManager::instance();
    if (emptyLayout_ == nullptr && resources != nullptr) {
        tq_tagRECT client{};
        GetClientRect(&client);
        dvRect rect;
        static_cast<tq_tagRECT&>(rect) = client;
        emptyLayout_ = dvUIBuilder::MakeLayout(rect, resources->GetLayoutDataByID(kEmptyListLayout));
    }
}

void dvListView::AddItem(dvListItem* item, dvWidget* widget)
{
    if (item == nullptr || widget == nullptr) {
        return;
    }
    item->SetIndex(itemCount_);
    item->SetWidget(widget);
    if (widget->GetUserData() != item) {
        widget->SetUserData(item);
    }
    ++itemCount_;
}

dvWidget* dvListView::AddItem(dvListItem* item, const char* layoutId)
{
    dvLayout* layout = GetLayout();
    if (layout == nullptr) {
        delete item;
        return nullptr;
    }
    dvRect rect;
    layout->GetRect(rect);
    dvWidget* widget = dvListViewBuilder::BuildOneItem(layout, rect, layoutId);
    if (widget == nullptr) {
        delete item;
        return nullptr;
    }
    if (widget->IsFocusable() && item != nullptr) {
        Listen(widget);
        item->SetLayoutID(layoutId);
        AddItem(item, widget);
    } else {
        delete item;
    }
    dvRect reach;
    const dvWidget* separator = SeparatorOf(widget);
    (separator != nullptr ? separator : widget)->GetRect(reach);
    UpdateCanvasSize(reach);
    UpdateOverScrollSize();
    // Asked, not painted: a folder of thousands of rows is painted once, by whoever filled
    // it, not once a row.
    InvalidateRect(nullptr, 0);
    return widget;
}

dvWidget* dvListView::GetItem(unsigned long index) const
{
    unsigned long n = 0;
    for (dvWidget* w = GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        if (w->IsFocusable() && n++ == index) {
            return w;
        }
    }
    return nullptr;
}

void dvListView::Renumber()
{
    unsigned long n = 0;
    for (dvWidget* w = GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        if (auto* item = dynamic_cast<dvListItem*>(w->GetUserData()); item != nullptr && w->IsFocusable()) {
            item->SetIndex(n++);
        }
    }
}

void dvListView::Restack()
{
    uint32_t y = 0;
    for (dvWidget* w = GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        w->SetMarginTop(y);
        y += w->GetHeight();
    }
}

void dvListView::RemoveItem(unsigned long index)
{
    dvWidget* item = GetItem(index);
    if (item == nullptr) {
        return;
    }
    dvWidget* separator = SeparatorOf(item);
    GetLayout()->RemoveWidget(item, 1);
    GetLayout()->RemoveWidget(separator, 1);
    --itemCount_;
    Renumber();
    Restack();
    RequestLayout(0);
}

void dvListView::RemoveAllItem()
{
    RemoveAllWidget();
    itemCount_ = 0;
    RequestLayout(0);
}

void dvListView::SwapItem(unsigned long a, unsigned long b)
{
    SwapWidget(GetItem(a), GetItem(b));
    Renumber();
    Restack();
    RequestLayout(0);
}

void dvListView::MoveItem(unsigned long from, unsigned long to)
{
    dvWidget* moving = GetItem(from);
    dvWidget* target = GetItem(to);
    if (from == to || moving == nullptr || target == nullptr) {
        return;
    }
    SaveViewPort();
    dvWidget* separator = SeparatorOf(moving);
    // After the target means after its separator too.
    dvWidget* anchor = from >= to ? target : (SeparatorOf(target) != nullptr ? SeparatorOf(target) : target);
    GetLayout()->MoveWidget(moving, anchor, from >= to ? 1 : 0);
    if (separator != nullptr) {
        GetLayout()->MoveWidget(separator, moving, 0);
    }
    Renumber();
    Restack();
    RequestLayout(0);
    RestoreViewPort();
}

void dvListView::UpdateOverScrollSize()
{
    const dvWidget* last = GetLastWidget();
    if (overScrollBottom_ == 0 || last == nullptr) {
        return;
    }
    dvRect rect;
    last->GetRect(rect);
    rect.top += overScrollBottom_;
    rect.bottom += overScrollBottom_;
    UpdateCanvasSize(rect);
}

int dvListView::RequestLayout(unsigned char flag)
{
    const int done = dvViewGroup::RequestLayout(flag);
    tq_tagRECT client{};
    GetClientRect(&client);
    int height = client.bottom - client.top + 1;
    if (const dvWidget* last = GetLastWidget()) {
        dvRect rect;
        last->GetRect(rect);
        height = std::max(height, rect.bottom + 1 + overScrollBottom_);
    }
    int width = 0, current = 0;
    GetCanvasSize(&width, &current);
    if (current != height) {
        SetCanvasSize(width, height);
        UpdateScrollRange();
    }
    return done;
}

int dvListView::OnWidgetClicked(const dvWidget& widget)
{
    dvViewGroup::OnWidgetClicked(widget);
    const auto* item = dynamic_cast<const dvListItem*>(widget.GetUserData());
    return item != nullptr && listener_ != nullptr ? listener_->OnListItemSelected(*item) : 0;
}

int dvListView::OnWidgetLongTouchDown(const dvWidget& widget, const dvTouchEventInfo& info)
{
    dvViewGroup::OnWidgetLongTouchDown(widget, info);
    const auto* item = dynamic_cast<const dvListItem*>(widget.GetUserData());
    return item != nullptr && listener_ != nullptr ? listener_->OnListItemLongTouchDown(*item, info) : 0;
}

tqResult dvListView::OnPaint(tq_tagRECT* rect)
{
    const tqResult result = dvViewGroup::OnPaint(rect);
    if (GetFirstWidget() == nullptr && emptyLayout_ != nullptr) {
        PaintLayout(emptyLayout_);
    }
    return result;
}
