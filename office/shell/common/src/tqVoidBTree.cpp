#include "common/tqVoidBTree.h"

tqVoidBTree::~tqVoidBTree()
{
    while (root != nullptr) {
        delete Detach(&root);
    }
}

tqVoidBTreeItem** tqVoidBTree::LinkOf(const void* key)
{
    tqVoidBTreeItem** link = &root;
    while (*link != nullptr) {
        int order = (*link)->Compare(key);
        if (order == 0) {
            break;
        }
        link = order > 0 ? &(*link)->left : &(*link)->right;
    }
    return link;
}

int tqVoidBTree::Add(tqVoidBTreeItem* item, const void* key)
{
    tqVoidBTreeItem** link = LinkOf(key);
    if (*link != nullptr) {
        return 0;
    }
    item->left = item->right = nullptr;
    *link = item;
    return 1;
}

tqVoidBTreeItem* tqVoidBTree::Search(const void* key) const { return *const_cast<tqVoidBTree*>(this)->LinkOf(key); }

tqVoidBTreeItem* tqVoidBTree::Delete(const void* key)
{
    tqVoidBTreeItem** link = LinkOf(key);
    return *link != nullptr ? Detach(link) : nullptr;
}

// The node's place takes its left subtree with its right subtree hung at the right end of
// the left subtree's rightmost path; without a left subtree, the right one.
tqVoidBTreeItem* tqVoidBTree::Detach(tqVoidBTreeItem** link)
{
    tqVoidBTreeItem* node = *link;
    if (node->left == nullptr) {
        *link = node->right;
    } else {
        tqVoidBTreeItem* rightmost = node->left;
        while (rightmost->right != nullptr) {
            rightmost = rightmost->right;
        }
        rightmost->right = node->right;
        *link = node->left;
    }
    node->left = node->right = nullptr;
    return node;
}
