// Rows of a table and cells of a row are chains linked both ways through m_pPrev and
// m_pNext; the owner keeps the first. One set of link steps serves both.
#pragma once

namespace table_chain {

// `added` after `at`.
template <class T>
void LinkAfter(T* at, T* added)
{
    added->m_pPrev = at;
    added->m_pNext = at->m_pNext;
    if (at->m_pNext != nullptr) {
        at->m_pNext->m_pPrev = added;
    }
    at->m_pNext = added;
}

// `added` before `at`; true when it became the first of the chain.
template <class T>
bool LinkBefore(T* at, T* added)
{
    added->m_pPrev = at->m_pPrev;
    added->m_pNext = at;
    const bool first = at->m_pPrev == nullptr;
    if (!first) {
        at->m_pPrev->m_pNext = added;
    }
    at->m_pPrev = added;
    return first;
}

// `item` out of its chain, its links cleared; its next, which becomes the first when `item`
// was (`first` then true).
template <class T>
T* Unlink(T* item, bool& first)
{
    T* next = item->m_pNext;
    first = item->m_pPrev == nullptr;
    if (!first) {
        item->m_pPrev->m_pNext = next;
    }
    if (next != nullptr) {
        next->m_pPrev = item->m_pPrev;
    }
    item->m_pPrev = item->m_pNext = nullptr;
    return next;
}

}  // namespace table_chain
