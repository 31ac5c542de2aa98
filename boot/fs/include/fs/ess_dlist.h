// Intrusive circular doubly linked list shared by every layer of the file-system stack.
// A head links to itself when empty; records embed an EssDList and are recovered from it
// with ESS_DLIST_GET_ENTRY.
#pragma once

#include <cstddef>
#include <type_traits>

struct EssDList {
    EssDList* pPrev;
    EssDList* pNext;
};

#define ESS_DLIST_GET_ENTRY(ptr, type, member) \
    (reinterpret_cast<type*>(reinterpret_cast<char*>(ptr) - offsetof(type, member)))

inline void ESS_DLIST_INIT(EssDList* p) { p->pPrev = p->pNext = p; }
inline bool ESS_DLIST_IS_EMPTY(const EssDList* h) { return h->pNext == h; }
inline void ESS_DLIST_ADD(EssDList* p, EssDList* n, EssDList* w)
{
    n->pPrev = w;
    w->pNext = n;
    w->pPrev = p;
    p->pNext = w;
}
inline void ESS_DLIST_ADD_HEAD(EssDList* h, EssDList* w) { ESS_DLIST_ADD(h, h->pNext, w); }
inline void ESS_DLIST_ADD_TAIL(EssDList* h, EssDList* w) { ESS_DLIST_ADD(h->pPrev, h, w); }
inline void ESS_DLIST_DEL(EssDList* p, EssDList* n)
{
    n->pPrev = p;
    p->pNext = n;
}
inline void ESS_DLIST_DEL_INIT(EssDList* p)
{
    ESS_DLIST_DEL(p->pPrev, p->pNext);
    ESS_DLIST_INIT(p);
}
inline void ESS_DLIST_MOVE_HEAD(EssDList* h, EssDList* w)
{
    ESS_DLIST_DEL(w->pPrev, w->pNext);
    ESS_DLIST_ADD_HEAD(h, w);
}
inline void ESS_DLIST_MOVE_TAIL(EssDList* h, EssDList* w)
{
    ESS_DLIST_DEL(w->pPrev, w->pNext);
    ESS_DLIST_ADD_TAIL(h, w);
}
inline EssDList* ESS_DLIST_GET_TAIL(EssDList* h) { return h->pPrev; }
inline EssDList* ESS_DLIST_GET_NEXT(EssDList* p) { return p->pNext; }
inline EssDList* ESS_DLIST_GET_PREV(EssDList* p) { return p->pPrev; }

// Moves every element of `from` to the front of `to`, in order, and leaves `from` empty.
inline void ESS_DLIST_MERGE_LIST(EssDList* from, EssDList* to)
{
    if (ESS_DLIST_IS_EMPTY(from))
        return;
    EssDList* first = from->pNext;
    EssDList* last = from->pPrev;
    EssDList* oldFirst = to->pNext;
    to->pNext = first;
    first->pPrev = to;
    last->pNext = oldFirst;
    oldFirst->pPrev = last;
    ESS_DLIST_INIT(from);
}

// Iteration from the head forwards or backwards. The safe forms fetch the next element
// before the body runs, so the body may unlink the current one. The entry forms walk the
// records that embed the link `member`.
#define ESS_DLIST_FOR_EACH(pos, head) for ((pos) = (head)->pNext; (pos) != (head); (pos) = (pos)->pNext)
#define ESS_DLIST_FOR_EACH_PREV(pos, head) for ((pos) = (head)->pPrev; (pos) != (head); (pos) = (pos)->pPrev)
#define ESS_DLIST_FOR_EACH_SAFE(pos, n, head) \
    for ((pos) = (head)->pNext, (n) = (pos)->pNext; (pos) != (head); (pos) = (n), (n) = (pos)->pNext)

#define ESS_DLIST_ENTRY_TYPE_(pos) std::remove_reference_t<decltype(*(pos))>
#define ESS_DLIST_FOR_EACH_ENTRY(pos, head, member)                                                                \
    for ((pos) = ESS_DLIST_GET_ENTRY((head)->pNext, ESS_DLIST_ENTRY_TYPE_(pos), member); &(pos)->member != (head); \
         (pos) = ESS_DLIST_GET_ENTRY((pos)->member.pNext, ESS_DLIST_ENTRY_TYPE_(pos), member))
#define ESS_DLIST_FOR_EACH_ENTRY_PREV(pos, head, member)                                                           \
    for ((pos) = ESS_DLIST_GET_ENTRY((head)->pPrev, ESS_DLIST_ENTRY_TYPE_(pos), member); &(pos)->member != (head); \
         (pos) = ESS_DLIST_GET_ENTRY((pos)->member.pPrev, ESS_DLIST_ENTRY_TYPE_(pos), member))
#define ESS_DLIST_FOR_EACH_ENTRY_SAFE(pos, n, head, member)                                 \
    for ((pos) = ESS_DLIST_GET_ENTRY((head)->pNext, ESS_DLIST_ENTRY_TYPE_(pos), member),    \
        (n) = ESS_DLIST_GET_ENTRY((pos)->member.pNext, ESS_DLIST_ENTRY_TYPE_(pos), member); \
         &(pos)->member != (head);                                                          \
         (pos) = (n), (n) = ESS_DLIST_GET_ENTRY((n)->member.pNext, ESS_DLIST_ENTRY_TYPE_(pos), member))
