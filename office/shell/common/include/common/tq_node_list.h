// The doubly linked list behind tqObList and tqPtrList: nodes come in blocks from the
// component heap and go back to a free list; positions are node pointers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/component_heap.h"

// A position in a list: the node, null at the ends.
struct tqPosition;
using TQPOSITION = tqPosition*;

template <class T>
class tqNodeList {
public:
    struct Node {
        Node* next;
        Node* prev;
        T data;
    };

    explicit tqNodeList(int nodesPerBlock) : blockSize(nodesPerBlock > 0 ? nodesPerBlock : 1) {}
    ~tqNodeList() { ReleaseBlocks(false); }
    tqNodeList(const tqNodeList&) = delete;
    tqNodeList& operator=(const tqNodeList&) = delete;

    int GetCount() const { return count; }
    bool IsEmpty() const { return count == 0; }

    // The first or last element slot; the list's null slot when it is empty.
    T& GetHead() { return head != nullptr ? head->data : NullSlot(); }
    T& GetTail() { return tail != nullptr ? tail->data : NullSlot(); }
    TQPOSITION GetHeadPosition() const { return Position(head); }
    TQPOSITION GetTailPosition() const { return Position(tail); }
    T& GetNext(TQPOSITION& pos)
    {
        Node* node = NodeAt(pos);
        pos = Position(node->next);
        return node->data;
    }
    T& GetPrev(TQPOSITION& pos)
    {
        Node* node = NodeAt(pos);
        pos = Position(node->prev);
        return node->data;
    }
    T& GetAt(TQPOSITION pos) { return NodeAt(pos)->data; }
    void SetAt(TQPOSITION pos, T data) { NodeAt(pos)->data = data; }

    // Null when the heap refuses a node block; the list is then unchanged.
    TQPOSITION AddHead(T data) { return InsertBefore(nullptr, data); }
    TQPOSITION AddTail(T data) { return InsertAfter(nullptr, data); }
    // The other list's elements in their order; false (this list unchanged) on refusal.
    bool AddHead(const tqNodeList& other) { return AddList(other, true); }
    bool AddTail(const tqNodeList& other) { return AddList(other, false); }

    TQPOSITION InsertBefore(TQPOSITION pos, T data)
    {
        Node* before = NodeAt(pos);
        Node* node = NewNode(before != nullptr ? before->prev : nullptr, before != nullptr ? before : head);
        if (node == nullptr) {
            return nullptr;
        }
        node->data = data;
        return Position(node);
    }
    TQPOSITION InsertAfter(TQPOSITION pos, T data)
    {
        Node* after = NodeAt(pos);
        Node* node = NewNode(after != nullptr ? after : tail, after != nullptr ? after->next : nullptr);
        if (node == nullptr) {
            return nullptr;
        }
        node->data = data;
        return Position(node);
    }

    T RemoveHead() { return head != nullptr ? Take(head) : T{}; }
    T RemoveTail() { return tail != nullptr ? Take(tail) : T{}; }
    T RemoveAt(TQPOSITION pos)
    {
        Node* node = NodeAt(pos);
        return node != nullptr ? Take(node) : T{};
    }

    TQPOSITION FindIndex(int index) const
    {
        if (index < 0 || index >= count) {
            return nullptr;
        }
        Node* node = head;
        while (index-- > 0) {
            node = node->next;
        }
        return Position(node);
    }
    TQPOSITION Find(T data, TQPOSITION after = nullptr) const
    {
        Node* node = after != nullptr ? NodeAt(after)->next : head;
        for (; node != nullptr; node = node->next) {
            if (node->data == data) {
                return Position(node);
            }
        }
        return nullptr;
    }
    T operator[](int index) const
    {
        TQPOSITION pos = FindIndex(index);
        return pos != nullptr ? NodeAt(pos)->data : T{};
    }

    // Forgets every node and frees every block (but the newest when `keepNewestBlock`).
    void RemoveAll() { ReleaseBlocks(keepNewestBlock); }

protected:
    static TQPOSITION Position(Node* node) { return reinterpret_cast<TQPOSITION>(node); }
    static Node* NodeAt(TQPOSITION pos) { return reinterpret_cast<Node*>(pos); }

    // Takes a node off the free list (a new block first when it is empty) and links it
    // between prev and next.
    Node* NewNode(Node* prev, Node* next)
    {
        if (freeNodes == nullptr && !AddBlock()) {
            return nullptr;
        }
        Node* node = freeNodes;
        freeNodes = node->next;
        node->prev = prev;
        node->next = next;
        (prev != nullptr ? prev->next : head) = node;
        (next != nullptr ? next->prev : tail) = node;
        ++count;
        return node;
    }

    // Unlinks a node and gives it back.
    T Take(Node* node)
    {
        T data = node->data;
        (node->prev != nullptr ? node->prev->next : head) = node->next;
        (node->next != nullptr ? node->next->prev : tail) = node->prev;
        FreeNode(node);
        return data;
    }

    // Puts a node back on the free list; the last one out empties the list.
    void FreeNode(Node* node)
    {
        node->next = freeNodes;
        freeNodes = node;
        if (--count == 0) {
            RemoveAll();
        }
    }

    int blockSize;
    bool keepNewestBlock = false;

private:
    // A block: the link to the block made before it, then its nodes.
    struct Block {
        Block* previous;
        size_t nodeCount;
        Node* Nodes() { return reinterpret_cast<Node*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(Node) == 0);

    bool AddBlock()
    {
        size_t bytes = sizeof(Block) + sizeof(Node) * static_cast<size_t>(blockSize);
        if (bytes > INT32_MAX) {
            return false;
        }
        auto* block = static_cast<Block*>(common_IHeapInl_Alloc(static_cast<int>(bytes)));
        if (block == nullptr) {
            return false;
        }
        block->previous = blocks;
        block->nodeCount = static_cast<size_t>(blockSize);
        blocks = block;
        ThreadFreeNodes(block);
        return true;
    }

    // The block's first node is handed out first.
    void ThreadFreeNodes(Block* block)
    {
        Node* nodes = block->Nodes();
        for (size_t i = block->nodeCount; i-- > 0;) {
            nodes[i].next = freeNodes;
            freeNodes = &nodes[i];
        }
    }

    void ReleaseBlocks(bool keepNewest)
    {
        Block* kept = keepNewest ? blocks : nullptr;
        Block* block = kept != nullptr ? kept->previous : blocks;
        while (block != nullptr) {
            Block* previous = block->previous;
            common_IHeapInl_Free(block);
            block = previous;
        }
        head = tail = freeNodes = nullptr;
        count = 0;
        blocks = kept;
        if (kept != nullptr) {
            kept->previous = nullptr;
            ThreadFreeNodes(kept);
        }
    }

    bool AddList(const tqNodeList& other, bool atHead)
    {
        int needed = other.count - FreeNodeCount();
        int newBlocks = needed > 0 ? (needed + blockSize - 1) / blockSize : 0;
        for (int i = 0; i < newBlocks; ++i) {
            if (!AddBlock()) {
                return false;
            }
        }
        // Counted, so that a list added to itself copies what it held before.
        Node* at = atHead ? head : nullptr;
        Node* node = other.head;
        for (int left = other.count; left > 0; --left, node = node->next) {
            Node* added = at != nullptr ? NewNode(at->prev, at) : NewNode(tail, nullptr);
            added->data = node->data;
        }
        return true;
    }

    int FreeNodeCount() const
    {
        int free = 0;
        for (Node* node = freeNodes; node != nullptr; node = node->next) {
            ++free;
        }
        return free;
    }

    T& NullSlot()
    {
        nullSlot = T{};
        return nullSlot;
    }

    Node* head = nullptr;
    Node* tail = nullptr;
    Node* freeNodes = nullptr;
    Block* blocks = nullptr;
    int count = 0;
    T nullSlot{};
};
