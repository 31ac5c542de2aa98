#include "wordproc/frame_list.h"

#include <algorithm>
#include <iterator>

#include "wordproc/fennik_doc.h"

CFrameList::CFrameList() : m_pHead(&sentinel) {}

CFrameList::~CFrameList() { removeAll(); }

void CFrameList::Link(CFrame* after, CFrame* frame)
{
    frame->m_pFrameList = this;
    frame->m_nListedId = 0;
    Listed(frame);
    ++changes_;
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
    // Before the first frame of a higher order: that frame is one whose order is above all
    // before it, so it is found among those records by halving, not by a walk of the ring
    // (an open of thousands of drawings inserts each so).
    if (recordsAt_ != changes_) {
        Records();
    }
    const auto above = std::upper_bound(records_.begin(), records_.end(), order,
                                        [](int32_t o, const Record& r) { return o < r.order; });
    CFrame* before = above != records_.end() ? above->frame : nullptr;
    // The new frame is a record when nothing before it reaches its order.
    if (above == records_.begin() || std::prev(above)->order < order) {
        records_.insert(above, Record{order, frame});
    }
    Link(before != nullptr ? before->m_pPrev : m_pHead->m_pPrev, frame);
    recordsAt_ = changes_;
}

void CFrameList::Records()
{
    records_.clear();
    for (CFrame* f = getFirst(); f != nullptr; f = getNext(f)) {
        if (records_.empty() || f->m_nZOrder > records_.back().order) {
            records_.push_back(Record{f->m_nZOrder, f});
        }
    }
    recordsAt_ = changes_;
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

// A frame comes into the index as it comes into the ring; a second of the same id takes
// the entry out (the search then finds the first of the two wherever it stands).
void CFrameList::Listed(CFrame* frame) const
{
    const uint16_t id = frame->anchorId();
    if (id == 0) {
        return;
    }
    if (CFrame* held = Found(id); held != nullptr) {
        held->m_nListedId = 0;
        listed_.erase(id);
        return;
    }
    listed_.emplace(id, frame);
    frame->m_nListedId = id;
}

void CFrameList::Unlisted(CFrame* frame) const
{
    if (frame->m_nListedId == 0) {
        return;
    }
    if (auto at = listed_.find(frame->m_nListedId); at != listed_.end() && at->second == frame) {
        listed_.erase(at);
    }
    frame->m_nListedId = 0;
}

void CFrameList::unLink(CFrame* frame)
{
    if (frame == nullptr || frame == m_pHead) {
        return;
    }
    // A frame listed stands in its list's ring, which is there as long as the frame is.
    if (frame->m_nListedId != 0 && frame->m_pFrameList != nullptr) {
        frame->m_pFrameList->Unlisted(frame);
    }
    ++changes_;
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
    listed_.clear();
    ++changes_;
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
    CFrame* found = Found(id);
    return found != nullptr ? found : Searched(id);
}

// The index's frame for `id` while it still has that id; an entry it outgrew is dropped.
CFrame* CFrameList::Found(uint16_t id) const
{
    const auto at = listed_.find(id);
    if (at == listed_.end()) {
        return nullptr;
    }
    if (at->second->anchorId() == id) {
        return at->second;
    }
    at->second->m_nListedId = 0;
    listed_.erase(at);
    return nullptr;
}

// Ids are reused, so they carry no order: the whole ring is searched from the head, and the
// frames passed on the way are indexed by their ids (the first of an id, as a search finds).
CFrame* CFrameList::Searched(uint16_t id) const
{
    for (CFrame* f = getFirst(); f != nullptr; f = getNext(f)) {
        if (const uint16_t own = f->anchorId(); own != 0 && f->m_nListedId != own) {
            Unlisted(f);
            if (listed_.count(own) == 0) {
                listed_.emplace(own, f);
                f->m_nListedId = own;
            }
        }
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
