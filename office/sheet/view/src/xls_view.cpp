// The view base: the controller read through the window, and the pending layout made.
#include "sheetview/xls_view.h"

#include "sheetview/xls_wnd_adapter.h"

xlsController* xlsView::getController() const { return m_adapter != nullptr ? m_adapter->getController() : nullptr; }

bool xlsView::checkLayout()
{
    if (!m_layoutPending) {
        return false;
    }
    m_layoutPending = false;
    layoutView();
    return true;
}
