// Intrusive singly linked list: a head whose pNext is null is empty. Records embed an
// EssList and are recovered from it with ESS_LIST_GET_ENTRY.
#pragma once

#include <cstddef>

struct EssList {
    EssList* pNext;
};

#define ESS_LIST_GET_ENTRY(ptr, type, member) \
    (reinterpret_cast<type*>(reinterpret_cast<char*>(ptr) - offsetof(type, member)))

inline void ESS_LIST_INIT(EssList* h) { h->pNext = nullptr; }
inline bool ESS_LIST_IS_EMPTY(const EssList* h) { return h->pNext == nullptr; }
inline EssList* ESS_LIST_GET_NEXT(EssList* p) { return p->pNext; }
inline EssList* ESS_LIST_GET_HEAD(EssList* h) { return h->pNext; }

// Links `w` right after `p`.
inline void ESS_LIST_ADD(EssList* p, EssList* w)
{
    w->pNext = p->pNext;
    p->pNext = w;
}
inline void ESS_LIST_ADD_HEAD(EssList* h, EssList* w) { ESS_LIST_ADD(h, w); }

// Unlinks `w`, which follows `p`.
inline void ESS_LIST_DEL(EssList* p, EssList* w) { p->pNext = w->pNext; }

// Unlinks and answers the first element, or null when the list is empty.
inline EssList* ESS_LIST_REMOVE_HEAD(EssList* h)
{
    EssList* first = h->pNext;
    if (first != nullptr)
        h->pNext = first->pNext;
    return first;
}

#define ESS_LIST_FOR_EACH(pos, head) for ((pos) = (head)->pNext; (pos) != nullptr; (pos) = (pos)->pNext)
