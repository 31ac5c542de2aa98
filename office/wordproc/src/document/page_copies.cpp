// Copies of a page for the slide commands: the page's layout, its floating objects and its
// special frames, each copy under a new frame id.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/run_around.h"
#include "wordproc/text_proc.h"

namespace {

// Page flag bits that travel with a copy; bit 4 (modified) is set through setModifiedFlag.
constexpr uint32_t kCopiedPageFlags = 0x2F;

CPage* NewPageLike(const CPage& source)
{
    auto* page = new CPage(nullptr);
    if (page == nullptr || !page->complete()) {
        delete page;
        return nullptr;
    }
    page->m_paper = source.m_paper;
    page->m_column = source.m_column;
    page->m_header = source.m_header;
    page->m_footer = source.m_footer;
    page->m_nMasterIdx = source.m_nMasterIdx;
    page->m_nMasterId = source.m_nMasterId;
    page->m_nLayout = source.m_nLayout;
    page->m_flags = (page->m_flags & ~kCopiedPageFlags) | (source.m_flags & kCopiedPageFlags);
    page->setModifiedFlag((source.m_flags & 0x10) != 0 ? 1 : 0);
    page->m_nWork2020 = source.m_nWork2020;
    page->m_nWork2024 = source.m_nWork2024;
    // The copy's objects are placed anew; its list starts empty (made later if refused now).
    if (source.m_pRunAroundArray != nullptr) {
        page->m_pRunAroundArray = new CRunAroundArray();
    }
    return page;
}

}  // namespace

void CPage::setTFrameList(CFrameList* list)
{
    if (list != m_pSpecialList) {
        delete m_pSpecialList;
        m_pSpecialList = list;
    }
}

int FennikDoc::duplicatePage(int n)
{
    CPageArray& pages = getEditingPageArray();
    CPage* source = pages.getPage(n);
    if (source == nullptr) {
        return 0;
    }
    CPage* page = NewPageLike(*source);
    CFrameList* special = page != nullptr && source->m_pSpecialList != nullptr && !source->m_pSpecialList->isEmpty()
                              ? CTextProc::copyFrameList(source->m_pSpecialList)
                              : nullptr;
    const bool specialCopied =
        source->m_pSpecialList == nullptr || source->m_pSpecialList->isEmpty() || special != nullptr;
    if (page == nullptr || !specialCopied || pages.insertNext(n, page, true) == 0) {
        delete special;
        delete page;
        return 0;
    }
    page->m_pPageArray = &pages;
    CFrameList& anchored = (viewFlags & kMasterEditing) != 0 ? masterFrameList : frameList;
    // Copies appended meanwhile are not visited.
    CFrame* last = anchored.getLast();
    for (CFrame* f = anchored.getFirst(); f != nullptr; f = f == last ? nullptr : anchored.getNext(f)) {
        if (f->m_pPage != source || f->m_pAnchorLine != nullptr) {
            continue;
        }
        CFrame* copy = CTextProc::copyFrame(f);
        if (copy == nullptr) {
            continue;  // a frame that cannot be copied is passed over
        }
        copy->m_nID = static_cast<int32_t>(++frameIdCounter);
        copy->setPage(page, 7);
        anchored.insertAtTail(copy, -99999);
    }
    if (special != nullptr) {
        special->setPage(page, 0);
        for (CFrame* f = special->getFirst(); f != nullptr; f = special->getNext(f)) {
            f->m_nID = static_cast<int32_t>(++frameIdCounter);
        }
        page->setTFrameList(special);
    }
    return 1;
}
