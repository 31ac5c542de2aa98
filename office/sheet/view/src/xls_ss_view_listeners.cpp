// The view's listeners, told of a new current sheet and of the book's changes, and the
// kept frame that such news makes stale.
#include "sheetmodel/xls_book.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_view_listener.h"

void xlsSSView::addViewListener(xlsViewListener* listener)
{
    if (listener != nullptr) {
        m_viewListeners.push_back(listener);
    }
}

void xlsSSView::notifyViewUpdate()
{
    for (xlsViewListener* listener : m_viewListeners) {
        listener->viewUpdate();
    }
    m_imageDirty = true;
}

void xlsSSView::flushModifiedEvents()
{
    if (getBook() == nullptr || getBook()->getModificationCount() == m_modificationsTold) {
        return;
    }
    m_modificationsTold = getBook()->getModificationCount();
    for (xlsViewListener* listener : m_viewListeners) {
        listener->modified();
    }
    m_imageDirty = true;
}

int xlsSSView::changeBufferImage()
{
    constexpr int kPaintAgain = 2;
    if (m_imageDirty) {
        invalidateFrame();
    }
    m_imageDirty = false;
    return kPaintAgain;
}
