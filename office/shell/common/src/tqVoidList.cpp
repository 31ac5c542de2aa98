#include "common/tqVoidList.h"

#include "common/component_heap.h"

tqVoidList::~tqVoidList()
{
    while (head != nullptr) {
        FreeItem(head);
    }
}

tqVoidList::Item* tqVoidList::NewItem(void* data)
{
    auto* item = static_cast<Item*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(Item))));
    if (item != nullptr) {
        *item = {data, nullptr, nullptr};
    }
    return item;
}

void tqVoidList::Link(Item* item, Item* prev, Item* next)
{
    item->prev = prev;
    item->next = next;
    (prev != nullptr ? prev->next : head) = item;
    (next != nullptr ? next->prev : tail) = item;
    if (count++ == 0) {
        current = item;
    }
}

void tqVoidList::Unlink(Item* item)
{
    (item->prev != nullptr ? item->prev->next : head) = item->next;
    (item->next != nullptr ? item->next->prev : tail) = item->prev;
    item->prev = item->next = nullptr;
    --count;
    if (current == item) {
        current = head;
    }
}

void tqVoidList::FreeItem(Item* item)
{
    Unlink(item);
    common_IHeapInl_Free(item);
}

int tqVoidList::AddHead(void* data)
{
    Item* item = NewItem(data);
    if (item == nullptr) {
        return 0;
    }
    Link(item, nullptr, head);
    return 1;
}

int tqVoidList::AddTail(void* data)
{
    Item* item = NewItem(data);
    if (item == nullptr) {
        return 0;
    }
    Link(item, tail, nullptr);
    return 1;
}

int tqVoidList::InsertElementAt(void* data, int i)
{
    if (i < 0) {
        return AddTail(data) != 0 ? count : 0;
    }
    Item* at = ItemAt(i);
    Item* item = NewItem(data);
    if (item == nullptr) {
        return 0;
    }
    if (at != nullptr && at->prev != nullptr) {
        Link(item, at->prev, at);
    } else {
        Link(item, nullptr, head);
    }
    return count;
}

tqVoidList::Item* tqVoidList::ItemAt(int i) const
{
    if (i < 0) {
        return nullptr;
    }
    Item* item = head;
    while (item != nullptr && i-- > 0) {
        item = item->next;
    }
    return item;
}

tqVoidList::Item* tqVoidList::ItemAt(void* data) const
{
    for (Item* item = head; item != nullptr; item = item->next) {
        if (item->data == data) {
            return item;
        }
    }
    return nullptr;
}

void tqVoidList::DetachItem(Item* item)
{
    if (item != nullptr) {
        Unlink(item);
    }
}

void tqVoidList::AppendAllTo(tqVoidList& to)
{
    if (head == nullptr || &to == this) {
        return;
    }
    head->prev = to.tail;
    (to.tail != nullptr ? to.tail->next : to.head) = head;
    to.tail = tail;
    if (to.current == nullptr) {
        to.current = to.head;
    }
    to.count += count;
    head = tail = current = nullptr;
    count = 0;
}

void tqVoidList::ExchangeElement(int i, int j)
{
    Item* a = ItemAt(i);
    Item* b = ItemAt(j);
    if (a != nullptr && b != nullptr) {
        void* kept = a->data;
        a->data = b->data;
        b->data = kept;
    }
}

void* tqVoidList::MoveFirst()
{
    current = head;
    return GetCurrent();
}

void* tqVoidList::MoveLast()
{
    current = tail;
    return GetCurrent();
}

void* tqVoidList::MovePrev()
{
    current = current != nullptr ? current->prev : nullptr;
    return GetCurrent();
}

void* tqVoidList::MoveNext()
{
    current = current != nullptr ? current->next : nullptr;
    return GetCurrent();
}

void* tqVoidList::GetPrev() const
{
    return current != nullptr && current->prev != nullptr ? current->prev->data : nullptr;
}

void* tqVoidList::GetNext() const
{
    return current != nullptr && current->next != nullptr ? current->next->data : nullptr;
}

void tqVoidList::CutAfterward(void* data)
{
    while (tail != nullptr && tail->data != data) {
        FreeItem(tail);
    }
}

void tqVoidList::CutAfterward(int i)
{
    while (count > i + 1 && tail != nullptr) {
        FreeItem(tail);
    }
}

void* tqVoidList::RemoveElement(void* data)
{
    Item* item = ItemAt(data);
    if (item == nullptr) {
        return nullptr;
    }
    FreeItem(item);
    return data;
}

void* tqVoidList::RemoveElementAt(int i)
{
    Item* item = ItemAt(i);
    if (item == nullptr) {
        return nullptr;
    }
    void* data = item->data;
    FreeItem(item);
    current = head;
    return data;
}

void* tqVoidList::ReplaceElement(void* data)
{
    if (current == nullptr) {
        return nullptr;
    }
    void* old = current->data;
    current->data = data;
    return old;
}

void* tqVoidList::ElementAt(int i)
{
    Item* item = ItemAt(i);
    if (item == nullptr) {
        return nullptr;
    }
    current = item;
    return item->data;
}

int tqVoidList::IndexOf(void* data)
{
    int index = 0;
    for (Item* item = head; item != nullptr; item = item->next, ++index) {
        if (item->data == data) {
            current = item;
            return index;
        }
    }
    return -1;
}
