// A strip of tab items (the group "tabview.index") over one content group per tab (the
// children of "tabview.content"), each named by its tab item; only the selected one shows.
#pragma once

#include "ui/dvViewGroup.h"

class dvTabItemWidget;

class dvListView;

class dvITabEventListener {
public:
    virtual int OnTabChanged(const dvWidget& tab) = 0;

protected:
    ~dvITabEventListener() = default;
};

class dvTabView : public dvViewGroup {
public:
    static constexpr const char* kIndexId = "tabview.index";
    static constexpr const char* kContentId = "tabview.content";

    // Showing selects the first tab.
    int ShowWindow(unsigned char show, unsigned char focus) override;
    void OnLayoutCreated(const dvLayout& layout) override;
    int OnWidgetClicked(const dvWidget& widget) override;

    void SetTabEventListener(dvITabEventListener* listener) { listener_ = listener; }
    dvViewGroup* GetTabIndex() const { return FindViewGroupById(kIndexId); }
    dvViewGroup* GetTabContent() const { return FindViewGroupById(kContentId); }
    // Shows the tab's content group alone and selects the tab; the listener's answer.
    int SelectTab(const dvWidget& tab);
    int SelectTab(unsigned int index);
    dvTabItemWidget* GetTabItemWidgetByIndex(unsigned int index) const;
    dvViewGroup* GetTab(unsigned int index) const;
    // The list a tab's content is, or holds at its first level; null when it has none.
    dvListView* GetTabList(unsigned int index) const;
    // The first content group that shows; 0 when none does.
    unsigned int GetSelectTab() const;

private:
    dvITabEventListener* listener_ = nullptr;
};
