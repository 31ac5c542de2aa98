// A list of plain pointers with a current item, for the component layer. It does not own
// what it holds; its items come from the component heap.
#pragma once

class tqVoidList {
public:
    struct Item {
        void* data;
        Item* prev;
        Item* next;
    };

    tqVoidList() = default;
    ~tqVoidList();
    tqVoidList(const tqVoidList&) = delete;
    tqVoidList& operator=(const tqVoidList&) = delete;

    int GetCount() const { return count; }

    // 1, or 0 when the heap refuses the item (the list unchanged). The first item of an
    // empty list also becomes current.
    int AddHead(void* data);
    int AddTail(void* data);
    // A negative index appends; otherwise the item goes before item i, at the head when i
    // has no predecessor or is not below the count. The new count, or 0 on refusal.
    int InsertElementAt(void* data, int i);

    Item* ItemAt(int i) const;
    Item* ItemAt(void* data) const;
    // Unlinks the item (it stays the caller's to free with the component heap).
    void DetachItem(Item* item);
    // Moves every item, in order, to the end of `to` and leaves this list empty; nothing is
    // allocated, so nothing can be refused.
    void AppendAllTo(tqVoidList& to);
    void ExchangeElement(int i, int j);

    void* MoveFirst();
    void* MoveLast();
    void* MovePrev();
    void* MoveNext();
    void* GetCurrent() const { return current != nullptr ? current->data : nullptr; }
    void* GetFirst() const { return head != nullptr ? head->data : nullptr; }
    void* GetLast() const { return tail != nullptr ? tail->data : nullptr; }
    void* GetPrev() const;
    void* GetNext() const;

    // Removes tail items back to the one holding data, which stays (all when none does).
    void CutAfterward(void* data);
    // Removes tail items until i + 1 remain.
    void CutAfterward(int i);
    void* RemoveElement(void* data);
    void* RemoveElementAt(int i);
    void* ReplaceElement(void* data);
    void* ElementAt(int i);
    void* operator[](int i) { return ElementAt(i); }
    int IndexOf(void* data);

private:
    Item* NewItem(void* data);
    void Link(Item* item, Item* prev, Item* next);
    void Unlink(Item* item);
    void FreeItem(Item* item);

    Item* head = nullptr;
    Item* tail = nullptr;
    Item* current = nullptr;
    int count = 0;
};
