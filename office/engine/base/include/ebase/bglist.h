// The engine's doubly linked list of pointers with a current position, iterators that
// follow the nodes they stand on, and BList, its typed face. Nodes come from the heap pool;
// a node that cannot be had is reported through TqTerminate and the list stays as it was.
#pragma once

#include "ebase/bcollection.h"

class BGVector;
class BGListIterator;

struct BLNode {
    void* data;
    BLNode* prev;
    BLNode* next;
};

class BGList : public BCollection {
public:
    BGList() = default;
    // Appends every item of the other list; the last node is then current.
    BGList(const BGList& other);
    // Clears, then appends every item of a non-empty other list with the first current.
    BGList& operator=(const BGList& other);
    ~BGList() override;

    uint32_t count() const override { return numNodes; }
    void clear() override;
    // 0 when the two pointers are equal, else 1; derived lists may order their items.
    virtual int compareItems(void* a, void* b);

    // The new node, current; null when memory fails.
    BLNode* append(void* item);
    BLNode* prepend(void* item);
    int insertAt(uint32_t i, void* item);
    void inSort(void* item);
    // The node at i, made current; null for i outside the list.
    BLNode* locate(int i);

    void* first();
    void* last();
    void* next();
    void* prev();
    // The current item and its index (-1 when none).
    void* current() const { return curNode != nullptr ? curNode->data : nullptr; }
    int at() const { return curIndex; }
    BLNode* currentNode() const { return curNode; }
    BLNode* firstNode() const { return firstNode_; }
    BLNode* lastNode() const { return lastNode_; }

    int findRef(void* item, bool fromStart = true);
    int find(void* item, bool fromStart = true);
    uint32_t containsRef(void* item) const;
    uint32_t contains(void* item);

    // The item of the unlinked node; the item is not deleted.
    void* take();
    void* takeFirst();
    void* takeLast();
    void* takeAt(int i);
    // 1 after unlinking the node and deleting its item, else 0.
    int removeAt(int i);
    int remove(void* item);
    int removeRef(void* item);
    void takeNode(BLNode* node);
    void removeNode(BLNode* node);
    void relinkNode(BLNode* node);

    // Heap sort by compareItems; 0 when memory for it fails (the list unchanged).
    int sort();
    int toVector(BGVector* vector) const;
    bool operator==(const BGList& other) const;

private:
    friend class BGListIterator;

    BLNode* NewNode(void* item);
    // Frees nodes chained by their next links.
    static void FreeChain(BLNode* node);
    void LinkBefore(BLNode* node, BLNode* before, int index);
    // Cuts the current node out and returns it (see the .cpp for who becomes current).
    BLNode* unlink();
    void* TakeCurrent();
    int RemoveCurrent();
    void Register(BGListIterator* iterator);
    void Unregister(BGListIterator* iterator);
    int IndexOf(BLNode* node) const;
    void UnlinkNode(BLNode* node, bool deleteIt);
    // The first matching node from the start or the current node, made current.
    int Search(void* item, bool fromStart, bool byReference);
    uint32_t Count(void* item, bool byReference);

    BLNode* firstNode_ = nullptr;
    BLNode* lastNode_ = nullptr;
    BLNode* curNode = nullptr;
    int curIndex = -1;
    uint32_t numNodes = 0;
    BGList* iterators = nullptr;
};

class BGListIterator {
public:
    explicit BGListIterator(const BGList& on);
    BGListIterator(const BGListIterator& other);
    BGListIterator& operator=(const BGListIterator& other);
    ~BGListIterator();

    void* toFirst();
    void* toLast();
    void* get() const { return curNode != nullptr ? curNode->data : nullptr; }
    // The current item, then one step on.
    void* operator()();
    void* operator++();
    void* operator--();
    void* operator+=(uint32_t n);
    void* operator-=(uint32_t n);
    bool atList() const { return list != nullptr; }

private:
    friend class BGList;
    void Attach(BGList* to, BLNode* node);
    void Detach();

    BGList* list = nullptr;
    BLNode* curNode = nullptr;
};

template <class T>
class BList : public BGList {
public:
    BList() = default;
    BList(const BList&) = default;
    BList& operator=(const BList&) = default;
    ~BList() override { clear(); }

    uint32_t count() const override { return BGList::count(); }
    void clear() override { BGList::clear(); }
    void deleteItem(void* item) override { BCollection::deleteItem(item); }

    BLNode* append(T* item) { return BGList::append(item); }
    BLNode* prepend(T* item) { return insertAt(0, item) != 0 ? firstNode() : nullptr; }
    int insertAt(uint32_t i, T* item) { return BGList::insertAt(i, item); }
    T* first() { return static_cast<T*>(BGList::first()); }
    T* last() { return static_cast<T*>(BGList::last()); }
    T* next() { return static_cast<T*>(BGList::next()); }
    T* prev() { return static_cast<T*>(BGList::prev()); }
    T* current() const { return static_cast<T*>(BGList::current()); }
    T* take() { return static_cast<T*>(BGList::take()); }
    T* takeFirst() { return static_cast<T*>(BGList::takeFirst()); }
    T* takeAt(int i) { return static_cast<T*>(BGList::takeAt(i)); }
};
