// The tab view base: its scroll-bar slots and its layout check; the tab strip's handler.
#include "sheetview/xls_tab_view.h"

#include "sheetview/xls_wnd_adapter.h"

xlsTabView::xlsTabView()
    : m_scrollbars{xlsWndAdapter::createScrollbar(), xlsWndAdapter::createScrollbar(), xlsWndAdapter::createScrollbar()}
{}

bool xlsTabView::checkLayout()
{
    if (isShowVScrollbar() != m_shownVScrollbar || isShowHScrollbar() != m_shownHScrollbar ||
        getShowTabs() != m_shownTabs) {
        SetNeedLayout();
    }
    return xlsView::checkLayout();
}

xlsTabMouser::xlsTabMouser(xlsController* controller)
    : xlsMouser(controller, kMouserType, false), m_view(controller != nullptr ? controller->getView() : nullptr)
{}
