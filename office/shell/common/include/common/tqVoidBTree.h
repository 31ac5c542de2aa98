// An unbalanced binary search tree of the component layer. Unlike the other component
// containers it owns its items: the destructor deletes them.
#pragma once

class tqVoidBTreeItem {
public:
    virtual ~tqVoidBTreeItem() = default;
    // Positive: the key belongs in the left subtree; negative: the right; 0: this item's key.
    virtual int Compare(const void* key) const = 0;

    tqVoidBTreeItem* left = nullptr;
    tqVoidBTreeItem* right = nullptr;
};

class tqVoidBTree {
public:
    tqVoidBTree() = default;
    ~tqVoidBTree();
    tqVoidBTree(const tqVoidBTree&) = delete;
    tqVoidBTree& operator=(const tqVoidBTree&) = delete;

    // 1 when linked, 0 when an equal key is already present (the item is not added).
    int Add(tqVoidBTreeItem* item, const void* key);
    tqVoidBTreeItem* Search(const void* key) const;
    // The detached item (not deleted), or null.
    tqVoidBTreeItem* Delete(const void* key);

private:
    // The link that holds the key's item, or where it would go.
    tqVoidBTreeItem** LinkOf(const void* key);
    static tqVoidBTreeItem* Detach(tqVoidBTreeItem** link);

    tqVoidBTreeItem* root = nullptr;
};
