// The page a presentation without slides shows in the slide editor.
#include <memory>

#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"

CPage* FennikDoc::createPageForEmptyPPT()
{
    CPage* page = bodyPages.getPage(1);
    if (page == nullptr) {
        auto made = std::make_unique<CPage>(&bodyPages);
        if (!made->complete() || bodyPages.Add(made.get()) == 0) {
            return nullptr;
        }
        page = made.release();
        page->m_nPageNum = 1;
    }
    page->m_paper.m_nWidth = slideWidth;
    page->m_paper.m_nHeight = slideHeight;
    page->m_nSlideIndex = 1;
    return page;
}
