// The adapters' intrusive circular list: an item belongs to at most one list; the head's
// previous is the tail and the tail's next is the head.
#pragma once

#include <cstdint>

#include "xba/xbaObject.h"

class xbaAutoList;

class xbaAutoItem : public xbaObject {
public:
    ~xbaAutoItem() override { FreeLink(); }
    bool IsLinked() const { return prev_ != nullptr && next_ != nullptr && list_ != nullptr; }
    // Leaves its list.
    void FreeLink();

private:
    friend class xbaAutoList;
    xbaAutoItem* prev_ = nullptr;
    xbaAutoItem* next_ = nullptr;
    xbaAutoList* list_ = nullptr;
};

class xbaAutoList {
public:
    explicit xbaAutoList(bool ownsItems) : owns_(ownsItems) {}
    ~xbaAutoList() { Destroy(); }
    xbaAutoList(const xbaAutoList&) = delete;
    xbaAutoList& operator=(const xbaAutoList&) = delete;

    xbaAutoItem* MoveHead() { return cursor_ = head_; }
    xbaAutoItem* MoveTail() { return cursor_ = tail_; }
    xbaAutoItem* MovePrev();
    xbaAutoItem* MoveNext();
    // Null when the step wrapped round (the cursor still moves).
    xbaAutoItem* MovePrevToFirst();
    xbaAutoItem* MoveNextToLast();
    // Found: the cursor stays on it; not found: the cursor is put back.
    xbaAutoItem* MoveFind(const xbaAutoItem* item);
    xbaAutoItem* GetCurrent() const { return cursor_; }
    xbaAutoItem* GetHead() const { return head_; }
    xbaAutoItem* GetTail() const { return tail_; }
    xbaAutoItem* GetPrev() const { return cursor_ != nullptr ? cursor_->prev_ : nullptr; }
    xbaAutoItem* GetNext() const { return cursor_ != nullptr ? cursor_->next_ : nullptr; }
    uint32_t GetCount() const { return count_; }
    xbaAutoItem* GetAt(uint32_t index) const;

    // 0 for null or an item of this list; an item of another list leaves it first.
    int AddHead(xbaAutoItem* item) { return AddPrev(head_, item); }
    int AddTail(xbaAutoItem* item) { return AddNext(tail_, item); }
    int AddPrev(xbaAutoItem* at, xbaAutoItem* item);
    int AddNext(xbaAutoItem* at, xbaAutoItem* item);
    void Remove(xbaAutoItem* item);
    void RemoveHead() { Remove(head_); }
    // Removes the item only when it is found walking the ring: 1, else 0.
    int RemoveFind(xbaAutoItem* item);
    // Puts `item` in the cursor's place; the replaced item, or null without a cursor.
    xbaAutoItem* Replace(xbaAutoItem* item);
    // An owning list destroys its items; another unlinks them.
    void Destroy();

private:
    // Links `item` between prev and next (both null for the first item).
    void Link(xbaAutoItem* item, xbaAutoItem* prev, xbaAutoItem* next);
    bool Accepts(xbaAutoItem* item);

    xbaAutoItem* head_ = nullptr;
    xbaAutoItem* tail_ = nullptr;
    xbaAutoItem* cursor_ = nullptr;
    uint32_t count_ = 0;
    bool owns_;
};
