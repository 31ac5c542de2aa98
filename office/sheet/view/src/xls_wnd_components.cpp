// The window parts the adapter makes for the view and the controller: sheet and edit-field
// windows, parts drawn inside the sheet window, and text measurers.
#include <memory>

#include "sheetmodel/xls_book.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"
#include "sheetview/xls_wnd_cache.h"
#include "sheetview/xls_wnd_text_layout.h"

xlsWndEditPanel::xlsWndEditPanel(WindowType* window, xlsJDKAdapter* provider) : xlsWndPanel(window, provider)
{
    init(std::make_unique<xlsWndEditAdapter>(provider));
}

void xlsWndComponent::setBoundsWithClip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t clipLeft, int32_t clipTop,
                                        int32_t clipRight, int32_t clipBottom)
{
    if (m_clip == nullptr) {
        m_clip = std::make_unique<xlsPixelRect>();
    }
    *m_clip = {clipLeft, clipTop, clipRight, clipBottom};
    setBounds(x, y, w, h);
}

void xlsWndComponent::focusGained()
{
    if (m_controller != nullptr) {
        m_controller->focusGained(this);
    }
}

void xlsWndComponent::focusLost()
{
    if (m_controller != nullptr) {
        m_controller->focusLost(this);
    }
}

std::unique_ptr<xlsWndPanel> xlsWndAdapter::createPanel(WindowType* window, xlsSSView* view, xlsController* controller)
{
    auto panel = std::make_unique<xlsWndPanel>(window, m_provider);
    panel->getAdapter()->init(view, controller);
    return panel;
}

std::unique_ptr<xlsWndEditPanel> xlsWndAdapter::createEditPanel(WindowType* window, xlsSSView* view,
                                                                xlsController* controller)
{
    auto panel = std::make_unique<xlsWndEditPanel>(window, m_provider);
    panel->getAdapter()->init(view, controller);
    return panel;
}

std::unique_ptr<xlsWndComponent> xlsWndAdapter::createLightWeightComponent()
{
    return std::make_unique<xlsWndComponent>(m_controller, m_container);
}

std::unique_ptr<xlsWndTextLayout> xlsWndAdapter::createTextLayout(xlsWindowDC* dc)
{
    return std::make_unique<xlsWndTextLayout>(dc, xlsWndCache::getGroupCache(getGroup()), m_container);
}
