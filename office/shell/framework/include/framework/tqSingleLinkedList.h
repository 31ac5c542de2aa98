// A singly linked list of plain pointers whose nodes come from the memory pool (class id
// 4139). It does not own what it holds.
#pragma once

#include <cstdint>

class efIMemPool;

class tqSingleLinkedList {
public:
    struct Node {
        void* data;
        Node* next;
    };

    // Takes a reference to the pool; without one the list holds nothing.
    tqSingleLinkedList();
    // Empties the list and releases the pool.
    ~tqSingleLinkedList();
    tqSingleLinkedList(const tqSingleLinkedList&) = delete;
    tqSingleLinkedList& operator=(const tqSingleLinkedList&) = delete;

    // `p` at the head (null is ignored); 1, or 0 when no node can be had.
    int AddHead(void* p);
    // Every node back to the pool.
    void RemoveAll();

    const Node* GetHead() const { return head_; }
    const Node* GetTail() const { return tail_; }
    int GetCount() const { return count_; }

private:
    efIMemPool* pool_ = nullptr;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int count_ = 0;
};
