// Intrusive circular doubly linked list shared by every layer of the file-system stack.
// A head links to itself when empty; records embed an EssDList and are recovered from it
// with ESS_DLIST_GET_ENTRY.
#pragma once

#include <cstddef>

struct EssDList {
    EssDList* pPrev;
    EssDList* pNext;
};

#define ESS_DLIST_GET_ENTRY(ptr, type, member) \
    (reinterpret_cast<type*>(reinterpret_cast<char*>(ptr) - offsetof(type, member)))

inline void ESS_DLIST_INIT(EssDList* p) { p->pPrev = p->pNext = p; }
inline bool ESS_DLIST_IS_EMPTY(const EssDList* h) { return h->pNext == h; }
inline void ESS_DLIST_ADD(EssDList* p, EssDList* n, EssDList* w) {
    n->pPrev = w;
    w->pNext = n;
    w->pPrev = p;
    p->pNext = w;
}
inline void ESS_DLIST_ADD_HEAD(EssDList* h, EssDList* w) { ESS_DLIST_ADD(h, h->pNext, w); }
inline void ESS_DLIST_ADD_TAIL(EssDList* h, EssDList* w) { ESS_DLIST_ADD(h->pPrev, h, w); }
inline void ESS_DLIST_DEL(EssDList* p, EssDList* n) {
    n->pPrev = p;
    p->pNext = n;
}
inline void ESS_DLIST_DEL_INIT(EssDList* p) {
    ESS_DLIST_DEL(p->pPrev, p->pNext);
    ESS_DLIST_INIT(p);
}
inline void ESS_DLIST_MOVE_HEAD(EssDList* h, EssDList* w) {
    ESS_DLIST_DEL(w->pPrev, w->pNext);
    ESS_DLIST_ADD_HEAD(h, w);
}
inline void ESS_DLIST_MOVE_TAIL(EssDList* h, EssDList* w) {
    ESS_DLIST_DEL(w->pPrev, w->pNext);
    ESS_DLIST_ADD_TAIL(h, w);
}
inline EssDList* ESS_DLIST_GET_TAIL(EssDList* h) { return h->pPrev; }
