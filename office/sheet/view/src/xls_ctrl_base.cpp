// A control on the sheet: its actions to its listener, its focus to the sheet's controller,
// its pointer through the sheet's window, its painting held back while nothing of it shows.
#include "sheetview/xls_ctrl_base.h"

#include "sheetview/xls_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

xlsController* ViewController(xlsCtrlInterface* control)
{
    xlsSSView* view = control->getView();
    xlsAdapter* adapter = view != nullptr ? view->getAdapter() : nullptr;
    return adapter != nullptr ? adapter->getController() : nullptr;
}

}  // namespace

void xlsCtrlBase::actionPerformed()
{
    if (xlsCtrlListener* listener = m_control->getListener()) {
        listener->actionPerformed(m_control);
    }
}

void xlsCtrlBase::itemStateChanged()
{
    if (xlsCtrlListener* listener = m_control->getListener()) {
        listener->itemStateChanged(m_control);
    }
}

void xlsCtrlBase::focusGained()
{
    m_focus = true;
    if (xlsController* controller = ViewController(m_control)) {
        controller->focusGained(m_control->getThis());
    }
}

void xlsCtrlBase::focusLost()
{
    m_focus = false;
    if (xlsController* controller = ViewController(m_control)) {
        controller->focusLost(m_control->getThis());
    }
}

int xlsCtrlBase::processMouseEvent(const xlsPaintTarget& target, int32_t x, int32_t y, int type, unsigned flags)
{
    xlsSSView* view = m_control->getView();
    auto* window = view != nullptr ? dynamic_cast<xlsWndAdapter*>(view->getAdapter()) : nullptr;
    return window != nullptr ? window->getStatus(target, m_control->getThis(), x, y, type, flags, true) : 0;
}

void xlsCtrlBase::paint(xlsWindowDC* painter)
{
    if (m_clip != nullptr && (m_clip->width < 1 || m_clip->height < 1)) {
        return;
    }
    m_control->superPaint(painter);
}

void xlsCtrlBase::setBoundsWithClip(int32_t x, int32_t y, int32_t width, int32_t height, int32_t clipX, int32_t clipY,
                                    int32_t clipWidth, int32_t clipHeight)
{
    if (m_clip == nullptr) {
        m_clip = std::make_unique<Clip>();
    }
    *m_clip = {clipX, clipY, clipWidth, clipHeight};
    m_control->setBounds(x, y, width, height);
}
