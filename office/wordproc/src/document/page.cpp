#include "wordproc/page.h"

#include <initializer_list>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/run_around.h"
#include "wordproc/text_proc.h"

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
    delete m_pRunAroundArray;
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

CFrame* CPage::makeBasicFrameWithCV(FennikDoc* doc)
{
    if (m_pBasicList == nullptr || m_column.getRegionCount() == 0 || m_column.columnCount(0) == 0) {
        return nullptr;
    }
    BRect rects[CColumn::kMax][CColumn::kMax];
    m_column.setAllColumnRect(rects);
    CFrame* made[CColumn::kMax][CColumn::kMax] = {};
    CFrameList owner;  // deletes what is made if the page does not get it
    for (int i = 0; i < m_column.getRegionCount(); ++i) {
        for (int j = 0; j < m_column.columnCount(i); ++j) {
            CFrame* frame = new CFrame();
            if (frame == nullptr) {
                return nullptr;
            }
            owner.insertAtTail(frame);
            if (doc != nullptr && doc->assignFrameId(frame) == 0) {
                return nullptr;
            }
            frame->m_nType = CFrame::kBasic;
            frame->m_nTextDir = m_column.m_nTextDir;
            frame->m_nPageNum = m_nPageNum;
            const BRect& r = rects[i][j];
            frame->m_rcFrame = BRect(r.left, r.top, r.right - 1, r.bottom - 1);
            frame->m_pPage = this;
            made[i][j] = frame;
        }
    }
    CFrame* first = nullptr;
    for (int order = 1; order <= CColumn::kMax * CColumn::kMax; ++order) {
        if (CFrame* frame = getFrameWithOrder(order, made)) {
            owner.unLink(frame);
            m_pBasicList->insertAtTail(frame);
            first = first != nullptr ? first : frame;
        }
    }
    // Columns without a reading order (an imported table may number none) keep their place.
    for (CFrame* frame = owner.getFirst(); frame != nullptr; frame = owner.getFirst()) {
        owner.unLink(frame);
        m_pBasicList->insertAtTail(frame);
        first = first != nullptr ? first : frame;
    }
    return first;
}

CFrame* CPage::getFrameWithOrder(int order, CFrame* (&table)[CColumn::kMax][CColumn::kMax]) const
{
    for (int i = 0; i < m_column.getRegionCount(); ++i) {
        for (int j = 0; j < m_column.columnCount(i); ++j) {
            if (m_column.m_order[i][j] == order && table[i][j] != nullptr) {
                return table[i][j];
            }
        }
    }
    return nullptr;
}

void CPage::arrangeBasicFrame()
{
    CLine* first = getFirstLine();
    CLine* last = getLastLine();
    if (first == nullptr) {
        return;
    }
    CLine* before = first->getPrev();
    FennikDoc* doc = m_pPageArray != nullptr ? m_pPageArray->m_pDoc : nullptr;
    CTextProc::arrangeMarkingLines(doc, before != nullptr ? before : first, last);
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

int CPageArray::replacePage(int i, CPage* page)
{
    if (page == nullptr || i < 1 || static_cast<uint32_t>(i) > count()) {
        return 0;
    }
    CPage*& slot = *pages.at(static_cast<uint32_t>(i - 1));
    if (slot != page) {
        delete slot;
        slot = page;
    }
    page->m_pPageArray = this;
    page->m_nPageNum = i;
    return 1;
}

int CPageArray::reserve(int n)
{
    const uint32_t had = pages.count();
    // A shrink keeps the block, so the pages inserted later fit without a request.
    if (n <= 0) {
        return 1;
    }
    return had > 0 && pages.resize(had + static_cast<uint32_t>(n)) != 0 && pages.resize(had) != 0 ? 1 : 0;
}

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
