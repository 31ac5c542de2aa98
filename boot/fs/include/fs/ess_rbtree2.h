// Red-black tree keyed by a 32-bit number, intrusive: the caller embeds an EssRBNode2 in its
// record. The tree's header is a node whose left link is the smallest node, whose right link
// is the largest, and whose parent link is the root; equal keys are kept in insertion order.
#pragma once

#include <cstdint>

struct EssRBNode2 {
    uint32_t dwRBNodeKey;
    uint32_t dwRBNodeColor;  // ESS_RBTREE2_RED or ESS_RBTREE2_BLACK
    EssRBNode2* pstRBNodeLeft;
    EssRBNode2* pstRBNodeRight;
    EssRBNode2* pstRBNodeParent;
};
using EssRBTree2 = EssRBNode2;

constexpr uint32_t ESS_RBTREE2_RED = 0, ESS_RBTREE2_BLACK = 1;

inline uint32_t ESS_RBTREE2_NODE_KEY(const EssRBNode2* p) { return p->dwRBNodeKey; }
inline EssRBNode2* ESS_RBTREE2_LEFT_MOST(EssRBTree2* t) { return t->pstRBNodeLeft; }
inline EssRBNode2* ESS_RBTREE2_RIGHT_MOST(EssRBTree2* t) { return t->pstRBNodeRight; }

int32_t EssRBTree2_Init(EssRBTree2* pTree);
int32_t EssRBTree2_Insert(EssRBTree2* pTree, EssRBNode2* pNode);
int32_t EssRBTree2_Delete(EssRBTree2* pTree, EssRBNode2* pNode);
EssRBNode2* EssRBTree2_Lookup(EssRBTree2* pTree, uint32_t dwKey);
EssRBNode2* EssRBTree2_LookupBiggerApproximate(EssRBTree2* pTree, uint32_t dwKey);
EssRBNode2* EssRBTree2_LookupSmallerApproximate(EssRBTree2* pTree, uint32_t dwKey);
bool EssRBTree2_IsEmpty(const EssRBTree2* pTree);
uint32_t EssRBTree2_Count(const EssRBTree2* pTree);
