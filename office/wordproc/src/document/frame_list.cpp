#include "wordproc/frame_list.h"

#include "wordproc/fennik_doc.h"

CFrameList::CFrameList() : m_pHead(&sentinel) {}

CFrameList::~CFrameList() { removeAll(); }

void CFrameList::Link(CFrame* after, CFrame* frame)
{
    frame->m_pFrameList = this;
    frame->m_pPrev = after;
    frame->m_pNext = after->m_pNext;
    after->m_pNext->m_pPrev = frame;
    after->m_pNext = frame;
}

void CFrameList::insertAtHead(CFrame* frame)
{
    if (frame != nullptr) {
        Link(m_pHead, frame);
    }
}

void CFrameList::insertAtTail(CFrame* frame, int32_t order)
{
    if (frame == nullptr) {
        return;
    }
    if (order == -99999) {
        Link(m_pHead->m_pPrev, frame);
        return;
    }
    frame->m_nZOrder = order;
    for (CFrame* f = getFirst(); f != nullptr; f = getNext(f)) {
        if (f->m_nZOrder > order) {
            Link(f->m_pPrev, frame);
            return;
        }
    }
    Link(m_pHead->m_pPrev, frame);
}

void CFrameList::insertAfter(CFrame* position, CFrame* frame)
{
    if (frame != nullptr) {
        Link(position != nullptr ? position : m_pHead->m_pPrev, frame);
    }
}

void CFrameList::insertBefore(CFrame* position, CFrame* frame)
{
    if (frame != nullptr) {
        Link(position != nullptr ? position->m_pPrev : m_pHead, frame);
    }
}

void CFrameList::insertAtHead(CFrameList* list)
{
    if (list == nullptr || list == this) {
        return;
    }
    CFrame* after = m_pHead;
    while (CFrame* f = list->getFirst()) {
        list->unLink(f);
        Link(after, f);
        after = f;
    }
}

void CFrameList::insertAtTail(CFrameList* list)
{
    if (list == nullptr || list == this) {
        return;
    }
    while (CFrame* f = list->getFirst()) {
        list->unLink(f);
        Link(m_pHead->m_pPrev, f);
    }
}

void CFrameList::unLink(CFrame* frame)
{
    if (frame == nullptr || frame == m_pHead) {
        return;
    }
    frame->m_pPrev->m_pNext = frame->m_pNext;
    frame->m_pNext->m_pPrev = frame->m_pPrev;
    frame->m_pNext = frame->m_pPrev = frame;
}

void CFrameList::remove(CFrame* frame)
{
    if (frame == nullptr || frame == m_pHead) {
        return;
    }
    unLink(frame);
    delete frame;
}

void CFrameList::removeAll()
{
    CFrame* f = m_pHead->m_pNext;
    while (f != m_pHead) {
        CFrame* next = f->m_pNext;
        delete f;
        f = next;
    }
    m_pHead->m_pNext = m_pHead->m_pPrev = m_pHead;
}

CFrame* CFrameList::getFirst() const { return m_pHead->m_pNext != m_pHead ? m_pHead->m_pNext : nullptr; }
CFrame* CFrameList::getLast() const { return m_pHead->m_pPrev != m_pHead ? m_pHead->m_pPrev : nullptr; }

CFrame* CFrameList::getNext(const CFrame* frame) const
{
    return frame == nullptr || frame->m_pNext == m_pHead ? nullptr : frame->m_pNext;
}

CFrame* CFrameList::getPrev(const CFrame* frame) const
{
    return frame == nullptr || frame->m_pPrev == m_pHead ? nullptr : frame->m_pPrev;
}

int CFrameList::count() const
{
    int n = 0;
    for (CFrame* f = getFirst(); f != nullptr; f = getNext(f)) {
        ++n;
    }
    return n;
}

CFrame* CFrameList::getFrame(uint16_t id) const
{
    if (id == 0) {
        return nullptr;
    }
    // Ids are reused, so they carry no order: the whole ring is searched from the head.
    for (CFrame* f = getFirst(); f != nullptr; f = getNext(f)) {
        if (f->anchorId() == id) {
            return f;
        }
        if (f->m_nType == CFrame::kGroup && f->m_pContent != nullptr) {
            if (CFrame* child = static_cast<CFrameList*>(f->m_pContent)->getFrame(id)) {
                return child;
            }
        }
    }
    return nullptr;
}

void CFrameList::setPage(CPage* page, int mode)
{
    m_pPage = page;
    for (CFrame* f = getFirst(); f != nullptr; f = getNext(f)) {
        f->setPage(page, mode);
    }
}

void CFrameList::getFrameListRect(BRect& rect) const
{
    rect = BRect(0, 0, 0, 0);
    bool first = true;
    for (CFrame* f = getFirst(); f != nullptr; f = getNext(f)) {
        const BRect& r = f->m_rcFrame;
        if (first) {
            rect = r;
            first = false;
            continue;
        }
        rect.left = r.left < rect.left ? r.left : rect.left;
        rect.top = r.top < rect.top ? r.top : rect.top;
        rect.right = r.right > rect.right ? r.right : rect.right;
        rect.bottom = r.bottom > rect.bottom ? r.bottom : rect.bottom;
    }
}

CFrameSet::CFrameSet() : m_pHead(&sentinel) {}

CFrameSet::~CFrameSet() { removeAll(0); }

CFrameSet& CFrameSet::operator=(const CFrameSet& other)
{
    if (this != &other) {
        for (CElement* e = other.getFirst(); e != nullptr; e = other.getNext(e)) {
            insertAtTail(e->frame);
        }
    }
    return *this;
}

void CFrameSet::insertBefore(CElement* element, CElement* added) { insertAfter(element->prev, added); }

void CFrameSet::insertAfter(CElement* element, CElement* added)
{
    added->prev = element;
    added->next = element->next;
    element->next->prev = added;
    element->next = added;
}

void CFrameSet::unlink(CElement* element)
{
    if (element == nullptr || element == m_pHead) {
        return;
    }
    element->prev->next = element->next;
    element->next->prev = element->prev;
    element->next = element->prev = element;
}

int CFrameSet::insertAtHead(CFrame* frame)
{
    CElement* e = frame != nullptr ? new CElement() : nullptr;
    if (e == nullptr) {
        return 0;
    }
    e->frame = frame;
    insertAtHead(e);
    return 1;
}

int CFrameSet::insertAtTail(CFrame* frame)
{
    CElement* e = frame != nullptr ? new CElement() : nullptr;
    if (e == nullptr) {
        return 0;
    }
    e->frame = frame;
    insertAtTail(e);
    return 1;
}

int CFrameSet::count() const
{
    int n = 0;
    for (CElement* e = getFirst(); e != nullptr; e = getNext(e)) {
        ++n;
    }
    return n;
}

void CFrameSet::removeAll(int deleteFrames)
{
    while (CElement* e = getFirst()) {
        unlink(e);
        if (deleteFrames != 0) {
            delete e->frame;
        }
        delete e;
    }
}
