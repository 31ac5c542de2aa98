#include "wordproc/page.h"

#include <initializer_list>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

CPage::CPage(CPageArray* array) : m_pPageArray(array)
{
    init();
    m_pBasicList = new CFrameList();
    m_pSpecialList = new CFrameList();
    if (m_pBasicList != nullptr) {
        m_pBasicList->setPage(this, 0);
    }
    if (m_pSpecialList != nullptr) {
        m_pSpecialList->setPage(this, 0);
    }
}

CPage::~CPage()
{
    delete m_pBasicList;
    delete m_pSpecialList;
}

void CPage::init()
{
    m_nPageNum = 1;
    m_nMasterIdx = 1;
    m_flags = 1;
    m_bColumnsChanged = 0;
}

CFrame* CPage::getFirstBasic() const { return m_pBasicList != nullptr ? m_pBasicList->getFirst() : nullptr; }
CFrame* CPage::getLastBasic() const { return m_pBasicList != nullptr ? m_pBasicList->getLast() : nullptr; }

CFrame* CPage::getFrame(int32_t id) const
{
    for (CFrameList* list : {m_pBasicList, m_pSpecialList}) {
        for (CFrame* f = list != nullptr ? list->getFirst() : nullptr; f != nullptr; f = list->getNext(f)) {
            if (f->m_nID == id) {
                return f;
            }
        }
    }
    return nullptr;
}

CFrameList* CPage::getAnchorFrameList(FennikDoc* doc) const
{
    if (doc == nullptr) {
        return nullptr;
    }
    return m_pPageArray == &doc->masterPages ? &doc->masterFrameList : &doc->frameList;
}

bool CPage::isSpecialHere(const CFrame* frame) const
{
    return frame->m_pPage == this && frame->m_pAnchorLine == nullptr && !frame->isInline();
}

CFrame* CPage::getFirstSpecial(FennikDoc* doc) const { return SpecialFrom(doc, 1); }

CFrame* CPage::getLastSpecial(FennikDoc* doc) const { return SpecialFrom(doc, -1); }

CFrame* CPage::SpecialFrom(FennikDoc* doc, int step) const
{
    CFrameList* list = getAnchorFrameList(doc);
    if (list == nullptr) {
        return nullptr;
    }
    for (CFrame* f = step > 0 ? list->getFirst() : list->getLast(); f != nullptr;
         f = step > 0 ? list->getNext(f) : list->getPrev(f)) {
        if (isSpecialHere(f)) {
            return f;
        }
    }
    return nullptr;
}

CFrame* CPage::getFirstSpecialOfType(int type) const
{
    for (CFrame* f = m_pSpecialList != nullptr ? m_pSpecialList->getFirst() : nullptr; f != nullptr;
         f = m_pSpecialList->getNext(f)) {
        if (f->m_nType == type) {
            return f;
        }
    }
    return nullptr;
}

CFrame* CPage::getFirstHeaderFrame() const { return getFirstSpecialOfType(CFrame::kHeader); }
CFrame* CPage::getFirstFooterFrame() const { return getFirstSpecialOfType(CFrame::kFooter); }
CFrame* CPage::getPPTNoteFrame() const { return getFirstSpecialOfType(CFrame::kSlideNotes); }

CPage* CPage::getMstPage(FennikDoc* doc) const
{
    if (doc == nullptr || m_pPageArray == nullptr) {
        return nullptr;
    }
    return doc->masterPages.getPage(m_nMasterIdx);
}

CLine* CPage::getFirstLine() const
{
    for (CFrame* f = getFirstBasic(); f != nullptr; f = m_pBasicList->getNext(f)) {
        if (CLine* line = f->getFirstLine()) {
            return line;
        }
    }
    return nullptr;
}

CLine* CPage::getLastLine() const
{
    for (CFrame* f = getLastBasic(); f != nullptr; f = m_pBasicList->getPrev(f)) {
        if (CLine* line = f->getLastLine()) {
            return line;
        }
    }
    return nullptr;
}

bool CPage::isEmpty() const
{
    return (m_pBasicList == nullptr || m_pBasicList->isEmpty()) &&
           (m_pSpecialList == nullptr || m_pSpecialList->isEmpty());
}

bool CPage::isEmpty(bool strict) const
{
    CLine* first = getFirstLine();
    if (first != nullptr) {
        if (!strict) {
            return false;
        }
        const CCharSet* c = first->getFirstLink();
        return c == nullptr || (c->isCRLink() && first->getCharNum() == 1 && first == getLastLine());
    }
    return true;
}

void CPage::getBasicBoundary(BRect& rect) const
{
    rect = BRect(m_column.m_nLeft, m_column.m_nTop, m_paper.m_nWidth - m_column.m_nRight,
                 m_paper.m_nHeight - m_column.m_nBottom);
}

int CPage::makeBasicFrameWithCV(FennikDoc* doc)
{
    if (m_pBasicList == nullptr || doc == nullptr) {
        return 0;
    }
    int columns = m_column.m_cols[0] > 0 ? m_column.m_cols[0] : 1;
    int32_t top = m_column.m_nTop;
    int32_t height =
        m_column.m_height[0] > 0 ? m_column.m_height[0] : m_paper.m_nHeight - m_column.m_nTop - m_column.m_nBottom;
    int32_t x = m_column.m_nLeft;
    CFrameList made;
    for (int j = 0; j < columns; ++j) {
        int32_t width = m_column.m_width[0][j] > 0 ? m_column.m_width[0][j]
                                                   : m_paper.m_nWidth - m_column.m_nLeft - m_column.m_nRight;
        CFrame* frame = new CFrame();
        if (frame == nullptr) {
            return 0;
        }
        made.insertAtTail(frame);  // the list deletes it if the page does not get it
        if (doc->assignFrameId(frame) == 0) {
            return 0;
        }
        frame->m_nType = CFrame::kBasic;
        frame->m_nTextDir = m_column.m_nTextDir;
        frame->m_nPageNum = m_nPageNum;
        frame->m_rcFrame = BRect(x, top, x + width - 1, top + height - 1);
        frame->m_pPage = this;
        x += width + m_column.m_gap[0][j];
    }
    m_pBasicList->insertAtTail(&made);
    return 1;
}

void CPage::clearApplyMasterInfo()
{
    m_flags &= ~1u;
    m_nMasterIdx = 0;
}

void CPage::setModifiedFlag(int flag) { m_flags = flag != 0 ? m_flags | 0x10 : m_flags & ~0x10u; }

CPageArray::CPageArray(FennikDoc* doc) : m_pDoc(doc) {}

CPageArray::~CPageArray() { deleteAll(); }

CPage* CPageArray::getPage(int i) const
{
    return i >= 1 && static_cast<uint32_t>(i) <= count() ? *pages.at(static_cast<uint32_t>(i - 1)) : nullptr;
}

bool CPageArray::isEmpty() const
{
    for (int i = 1; i <= static_cast<int>(count()); ++i) {
        if (!getPage(i)->isEmpty()) {
            return false;
        }
    }
    return true;
}

void CPageArray::updatePageArray(int start)
{
    int n = static_cast<int>(count());
    if (start < 1 || start > n) {
        return;
    }
    for (int i = start; i <= n; ++i) {
        CPage* page = getPage(i);
        page->m_nPageNum = i;
        for (CFrame* f = page->getFirstBasic(); f != nullptr; f = page->m_pBasicList->getNext(f)) {
            f->m_nPageNum = i;
        }
    }
}

int CPageArray::InsertAt(int index, CPage* page)
{
    if (page == nullptr || pages.InsertAt(static_cast<uint32_t>(index), page) == 0) {
        return 0;
    }
    page->m_pPageArray = this;
    return 1;
}

int CPageArray::insertPrev(int i, CPage* page, bool renumber)
{
    int index = i < 1 ? 0 : i - 1;
    if (index > static_cast<int>(count()) || InsertAt(index, page) == 0) {
        return 0;
    }
    if (renumber) {
        updatePageArray(index + 1);
    }
    return 1;
}

int CPageArray::insertNext(int i, CPage* page, bool renumber)
{
    int index = i < 0 ? 0 : i;
    if (index > static_cast<int>(count()) || InsertAt(index, page) == 0) {
        return 0;
    }
    if (renumber) {
        updatePageArray(index + 1);
    }
    return 1;
}

int CPageArray::Add(CPage* page) { return insertNext(static_cast<int>(count()), page, true); }

void CPageArray::Delete(int start, int n, bool deletePages)
{
    int total = static_cast<int>(count());
    if (start < 1 || start > total || n <= 0) {
        return;
    }
    if (n > total - start + 1) {
        n = total - start + 1;
    }
    if (deletePages) {
        for (int i = start; i < start + n; ++i) {
            delete getPage(i);
        }
    }
    pages.RemoveAt(static_cast<uint32_t>(start - 1), static_cast<uint32_t>(n));
    int left = static_cast<int>(count());
    updatePageArray(start < left ? start : left);
}

void CPageArray::deleteAll()
{
    for (uint32_t i = 0; i < count(); ++i) {
        delete *pages.at(i);
    }
    pages.RemoveAll();
}

void CPageArray::clearApplyMasterInfo()
{
    for (uint32_t i = 0; i < count(); ++i) {
        (*pages.at(i))->clearApplyMasterInfo();
    }
}

int CPageArray::indexOf(const CPage* page) const
{
    for (uint32_t i = 0; i < count(); ++i) {
        if (*pages.at(i) == page) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}
