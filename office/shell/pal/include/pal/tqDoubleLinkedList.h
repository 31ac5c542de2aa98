// A list of untyped items in nodes from the component heap, kept by its count and both ends.
#pragma once

struct tqDoubleLinkedListNode {
    void* item;
    tqDoubleLinkedListNode* previous;
    tqDoubleLinkedListNode* next;
};

class tqDoubleLinkedList {
public:
    tqDoubleLinkedList() = default;
    ~tqDoubleLinkedList() { RemoveAll(); }
    tqDoubleLinkedList(const tqDoubleLinkedList&) = delete;
    tqDoubleLinkedList& operator=(const tqDoubleLinkedList&) = delete;

    // False for a null item, or when the heap refuses a node.
    bool AddTail(void* item);
    // The first item, its node freed; null when empty.
    void* RemoveHead();
    // The node's item, the node unlinked and freed.
    void* RemoveAt(tqDoubleLinkedListNode* node);
    // Frees every node; the items are the caller's.
    void RemoveAll();

    int GetCount() const { return count_; }
    tqDoubleLinkedListNode* GetHead() const { return first_; }

private:
    int count_ = 0;
    tqDoubleLinkedListNode* first_ = nullptr;
    tqDoubleLinkedListNode* last_ = nullptr;
};
