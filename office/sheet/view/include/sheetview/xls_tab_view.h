// The base of a view that shows a model's parts as tabs: the tab operations a view answers
// for the interface's tab strip, whether the edit bar and scroll bars show, the scroll-bar
// slots of the window, and the layout made again when a show setting differs from the one
// laid out. The pointer handler of the tab strip.
#pragma once

#include <array>

#include "ebase/bstring.h"
#include "sheetview/xls_controller.h"
#include "sheetview/xls_view.h"
#include "sheetmodel/xls_trange.h"

class xlsComponent;
class xlsSSView;

class xlsTabView : public xlsView {
public:
    xlsTabView();
    xlsTabView(const xlsTabView&) = delete;
    xlsTabView& operator=(const xlsTabView&) = delete;
    ~xlsTabView() override = default;

    virtual int getCurrentTab() const = 0;
    virtual int getTabCount() const = 0;
    virtual BString getTabText(int index) const = 0;
    virtual bool isTabSelected(int index) = 0;
    virtual void renameTab() = 0;
    virtual bool isShowEditBar() { return true; }
    virtual bool isShowVScrollbar() { return true; }
    virtual bool isShowHScrollbar() { return true; }
    virtual int getShowTabs() { return 0; }

    // A show setting that differs from the cached one (which stays as it started) makes the
    // layout pending; then the view's check.
    bool checkLayout() override;
    static int scrollbarChanged(int /*scrollbar*/, int value) { return value; }

    // The window's scroll bars: horizontal, vertical and the tab strip's (none here).
    enum Scrollbar { kHorizontal = 0, kVertical = 1, kTabs = 2 };
    xlsComponent* getScrollbar(Scrollbar which) const { return m_scrollbars[which]; }

private:
    std::array<xlsComponent*, 3> m_scrollbars = {};
    bool m_shownVScrollbar = true;
    bool m_shownHScrollbar = true;
    int m_shownTabs = 0;
};

// The pointer handler the tab controller makes for the tab strip: it keeps the controller's
// view and none of a cell handler's range, flags or object, and answers every gesture as
// the base does.
class xlsTabMouser : public xlsMouser {
public:
    static constexpr int16_t kMouserType = 3;
    explicit xlsTabMouser(xlsController* controller);
    xlsSSView* getView() const { return m_view; }

private:
    xlsSSView* m_view;
};
