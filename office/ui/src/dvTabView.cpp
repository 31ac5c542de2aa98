#include "ui/dvTabView.h"

#include "ui/dvButtonWidget.h"
#include "ui/dvLayout.h"
#include "ui/dvListView.h"

int dvTabView::ShowWindow(unsigned char show, unsigned char focus)
{
    const int shown = dvViewGroup::ShowWindow(show, focus);
    if (show != 0) {
        SelectTab(0u);
    }
    return shown;
}

void dvTabView::OnLayoutCreated(const dvLayout& layout)
{
    dvViewGroup::OnLayoutCreated(layout);
    if (dvViewGroup* index = GetTabIndex()) {
        for (dvWidget* w = index->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
            w->SetOnClickListener(this);
        }
    }
}

int dvTabView::OnWidgetClicked(const dvWidget& widget)
{
    dvViewGroup::OnWidgetClicked(widget);
    if (widget.GetType() == kDvTabItemWidget) {
        SelectTab(widget);
    }
    return 0;
}

int dvTabView::SelectTab(const dvWidget& tab)
{
    dvViewGroup* content = GetTabContent();
    if (content == nullptr) {
        return 0;
    }
    const auto* item = dynamic_cast<const dvTabItemWidget*>(&tab);
    if (dvViewGroup* shown = item != nullptr ? content->FindViewGroupById(item->GetTabContentID()) : nullptr) {
        content->HideAllViewGroup();
        shown->ShowWindow(1, 1);
    }
    const_cast<dvWidget&>(tab).SetSelect(1);
    return listener_ != nullptr ? listener_->OnTabChanged(tab) : 0;
}

int dvTabView::SelectTab(unsigned int index)
{
    dvTabItemWidget* tab = GetTabItemWidgetByIndex(index);
    return tab != nullptr ? SelectTab(*tab) : 0;
}

dvTabItemWidget* dvTabView::GetTabItemWidgetByIndex(unsigned int index) const
{
    dvViewGroup* strip = GetTabIndex();
    unsigned int n = 0;
    for (dvWidget* w = strip != nullptr ? strip->GetFirstWidget() : nullptr; w != nullptr; w = w->GetNextWidget()) {
        if (w->GetType() == kDvTabItemWidget && n++ == index) {
            return dynamic_cast<dvTabItemWidget*>(w);
        }
    }
    return nullptr;
}

dvViewGroup* dvTabView::GetTab(unsigned int index) const
{
    dvViewGroup* content = GetTabContent();
    return content != nullptr ? content->GetViewGroupByIndex(static_cast<int>(index)) : nullptr;
}

dvListView* dvTabView::GetTabList(unsigned int index) const
{
    dvViewGroup* tab = GetTab(index);
    if (auto* list = dynamic_cast<dvListView*>(tab)) {
        return list;
    }
    for (dvViewGroup* child = tab != nullptr ? tab->GetFirstViewGroup() : nullptr; child != nullptr;
         child = child->GetNextViewGroup()) {
        if (auto* list = dynamic_cast<dvListView*>(child)) {
            return list;
        }
    }
    return nullptr;
}

unsigned int dvTabView::GetSelectTab() const
{
    dvViewGroup* content = GetTabContent();
    unsigned int n = 0;
    for (dvViewGroup* g = content != nullptr ? content->GetFirstViewGroup() : nullptr; g != nullptr;
         g = g->GetNextViewGroup(), ++n) {
        if (g->GetWindowState() == kMfWindowShown) {
            return n;
        }
    }
    return 0;
}
