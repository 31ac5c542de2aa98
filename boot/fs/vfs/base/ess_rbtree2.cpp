// The textbook insertion and deletion fix-ups, with the header standing in for the root's
// parent so that rotations keep the header's root link current.
#include "fs/ess_rbtree2.h"

namespace {
constexpr uint32_t RED = ESS_RBTREE2_RED, BLACK = ESS_RBTREE2_BLACK;

EssRBNode2*& Root(EssRBTree2* t) { return t->pstRBNodeParent; }
bool IsBlack(const EssRBNode2* n) { return n == nullptr || n->dwRBNodeColor == BLACK; }

// Puts `to` where `from` hangs under its parent (or at the root).
void ReplaceChild(EssRBTree2* t, EssRBNode2* from, EssRBNode2* to)
{
    if (from == Root(t))
        Root(t) = to;
    else if (from == from->pstRBNodeParent->pstRBNodeLeft)
        from->pstRBNodeParent->pstRBNodeLeft = to;
    else
        from->pstRBNodeParent->pstRBNodeRight = to;
}

void RotateLeft(EssRBTree2* t, EssRBNode2* x)
{
    EssRBNode2* y = x->pstRBNodeRight;
    x->pstRBNodeRight = y->pstRBNodeLeft;
    if (y->pstRBNodeLeft != nullptr)
        y->pstRBNodeLeft->pstRBNodeParent = x;
    ReplaceChild(t, x, y);
    y->pstRBNodeParent = x->pstRBNodeParent;
    y->pstRBNodeLeft = x;
    x->pstRBNodeParent = y;
}

void RotateRight(EssRBTree2* t, EssRBNode2* x)
{
    EssRBNode2* y = x->pstRBNodeLeft;
    x->pstRBNodeLeft = y->pstRBNodeRight;
    if (y->pstRBNodeRight != nullptr)
        y->pstRBNodeRight->pstRBNodeParent = x;
    ReplaceChild(t, x, y);
    y->pstRBNodeParent = x->pstRBNodeParent;
    y->pstRBNodeRight = x;
    x->pstRBNodeParent = y;
}

EssRBNode2* Minimum(EssRBNode2* n)
{
    while (n->pstRBNodeLeft != nullptr)
        n = n->pstRBNodeLeft;
    return n;
}

EssRBNode2* Maximum(EssRBNode2* n)
{
    while (n->pstRBNodeRight != nullptr)
        n = n->pstRBNodeRight;
    return n;
}

void InsertFixup(EssRBTree2* t, EssRBNode2* x)
{
    while (x != Root(t) && x->pstRBNodeParent->dwRBNodeColor == RED) {
        EssRBNode2* xp = x->pstRBNodeParent;
        EssRBNode2* xpp = xp->pstRBNodeParent;
        bool leftSide = xp == xpp->pstRBNodeLeft;
        EssRBNode2* uncle = leftSide ? xpp->pstRBNodeRight : xpp->pstRBNodeLeft;
        if (!IsBlack(uncle)) {
            xp->dwRBNodeColor = BLACK;
            uncle->dwRBNodeColor = BLACK;
            xpp->dwRBNodeColor = RED;
            x = xpp;
            continue;
        }
        if (x == (leftSide ? xp->pstRBNodeRight : xp->pstRBNodeLeft)) {
            x = xp;
            leftSide ? RotateLeft(t, x) : RotateRight(t, x);
            xp = x->pstRBNodeParent;
        }
        xp->dwRBNodeColor = BLACK;
        xpp->dwRBNodeColor = RED;
        leftSide ? RotateRight(t, xpp) : RotateLeft(t, xpp);
    }
    Root(t)->dwRBNodeColor = BLACK;
}

void DeleteFixup(EssRBTree2* t, EssRBNode2* x, EssRBNode2* xParent)
{
    while (x != Root(t) && IsBlack(x)) {
        bool leftSide = x == xParent->pstRBNodeLeft;
        auto near = [&](EssRBNode2* n) { return leftSide ? n->pstRBNodeLeft : n->pstRBNodeRight; };
        auto far = [&](EssRBNode2* n) { return leftSide ? n->pstRBNodeRight : n->pstRBNodeLeft; };
        auto rotateTowards = [&](EssRBNode2* n) { leftSide ? RotateLeft(t, n) : RotateRight(t, n); };
        auto rotateAway = [&](EssRBNode2* n) { leftSide ? RotateRight(t, n) : RotateLeft(t, n); };
        EssRBNode2* w = far(xParent);
        if (w->dwRBNodeColor == RED) {
            w->dwRBNodeColor = BLACK;
            xParent->dwRBNodeColor = RED;
            rotateTowards(xParent);
            w = far(xParent);
        }
        if (IsBlack(w->pstRBNodeLeft) && IsBlack(w->pstRBNodeRight)) {
            w->dwRBNodeColor = RED;
            x = xParent;
            xParent = xParent->pstRBNodeParent;
            continue;
        }
        if (IsBlack(far(w))) {
            near(w)->dwRBNodeColor = BLACK;
            w->dwRBNodeColor = RED;
            rotateAway(w);
            w = far(xParent);
        }
        w->dwRBNodeColor = xParent->dwRBNodeColor;
        xParent->dwRBNodeColor = BLACK;
        if (far(w) != nullptr)
            far(w)->dwRBNodeColor = BLACK;
        rotateTowards(xParent);
        break;
    }
    if (x != nullptr)
        x->dwRBNodeColor = BLACK;
}

uint32_t traverseCount(const EssRBNode2* n)
{
    return n == nullptr ? 0 : 1 + traverseCount(n->pstRBNodeLeft) + traverseCount(n->pstRBNodeRight);
}
}  // namespace

int32_t EssRBTree2_Init(EssRBTree2* pTree)
{
    pTree->dwRBNodeColor = RED;
    pTree->pstRBNodeParent = nullptr;
    pTree->pstRBNodeLeft = pTree->pstRBNodeRight = pTree;
    return 0;
}

int32_t EssRBTree2_Insert(EssRBTree2* pTree, EssRBNode2* pNode)
{
    EssRBNode2* parent = pTree;
    bool left = false;
    for (EssRBNode2* cur = Root(pTree); cur != nullptr;) {
        parent = cur;
        left = cur->dwRBNodeKey > pNode->dwRBNodeKey;
        cur = left ? cur->pstRBNodeLeft : cur->pstRBNodeRight;
    }
    pNode->pstRBNodeLeft = pNode->pstRBNodeRight = nullptr;
    pNode->pstRBNodeParent = parent;
    pNode->dwRBNodeColor = RED;
    if (parent == pTree) {
        Root(pTree) = pNode;
        pTree->pstRBNodeLeft = pTree->pstRBNodeRight = pNode;
    } else if (left) {
        parent->pstRBNodeLeft = pNode;
        if (parent == pTree->pstRBNodeLeft)
            pTree->pstRBNodeLeft = pNode;
    } else {
        parent->pstRBNodeRight = pNode;
        if (parent == pTree->pstRBNodeRight)
            pTree->pstRBNodeRight = pNode;
    }
    InsertFixup(pTree, pNode);
    return 0;
}

// A node with two children is replaced by its in-order successor, which takes over its
// place and colour: nodes move, keys are never copied.
int32_t EssRBTree2_Delete(EssRBTree2* pTree, EssRBNode2* z)
{
    EssRBNode2* y = z;
    EssRBNode2* x = nullptr;
    EssRBNode2* xParent = nullptr;
    if (y->pstRBNodeLeft == nullptr)
        x = y->pstRBNodeRight;
    else if (y->pstRBNodeRight == nullptr)
        x = y->pstRBNodeLeft;
    else {
        y = Minimum(y->pstRBNodeRight);
        x = y->pstRBNodeRight;
    }
    uint32_t removedColor = y->dwRBNodeColor;
    if (y != z) {
        z->pstRBNodeLeft->pstRBNodeParent = y;
        y->pstRBNodeLeft = z->pstRBNodeLeft;
        if (y != z->pstRBNodeRight) {
            xParent = y->pstRBNodeParent;
            if (x != nullptr)
                x->pstRBNodeParent = xParent;
            xParent->pstRBNodeLeft = x;
            y->pstRBNodeRight = z->pstRBNodeRight;
            z->pstRBNodeRight->pstRBNodeParent = y;
        } else {
            xParent = y;
        }
        ReplaceChild(pTree, z, y);
        y->pstRBNodeParent = z->pstRBNodeParent;
        y->dwRBNodeColor = z->dwRBNodeColor;
    } else {
        xParent = z->pstRBNodeParent;
        if (x != nullptr)
            x->pstRBNodeParent = xParent;
        ReplaceChild(pTree, z, x);
        if (pTree->pstRBNodeLeft == z)
            pTree->pstRBNodeLeft = z->pstRBNodeRight == nullptr ? xParent : Minimum(x);
        if (pTree->pstRBNodeRight == z)
            pTree->pstRBNodeRight = z->pstRBNodeLeft == nullptr ? xParent : Maximum(x);
    }
    if (removedColor == BLACK)
        DeleteFixup(pTree, x, xParent);
    return 0;
}

EssRBNode2* EssRBTree2_LookupBiggerApproximate(EssRBTree2* pTree, uint32_t dwKey)
{
    EssRBNode2* kept = nullptr;
    for (EssRBNode2* cur = Root(pTree); cur != nullptr;) {
        if (cur->dwRBNodeKey >= dwKey) {
            kept = cur;
            cur = cur->pstRBNodeLeft;
        } else {
            cur = cur->pstRBNodeRight;
        }
    }
    return kept;
}

EssRBNode2* EssRBTree2_Lookup(EssRBTree2* pTree, uint32_t dwKey)
{
    EssRBNode2* kept = EssRBTree2_LookupBiggerApproximate(pTree, dwKey);
    return kept != nullptr && kept->dwRBNodeKey == dwKey ? kept : nullptr;
}

EssRBNode2* EssRBTree2_LookupSmallerApproximate(EssRBTree2* pTree, uint32_t dwKey)
{
    EssRBNode2* kept = nullptr;
    for (EssRBNode2* cur = Root(pTree); cur != nullptr;) {
        if (cur->dwRBNodeKey <= dwKey) {
            kept = cur;
            cur = cur->pstRBNodeRight;
        } else {
            cur = cur->pstRBNodeLeft;
        }
    }
    return kept;
}

bool EssRBTree2_IsEmpty(const EssRBTree2* pTree)
{
    return pTree->pstRBNodeLeft == pTree && pTree->pstRBNodeRight == pTree;
}

uint32_t EssRBTree2_Count(const EssRBTree2* pTree) { return traverseCount(pTree->pstRBNodeParent); }
