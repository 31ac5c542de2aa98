#include "pal/tqDoubleLinkedList.h"

#include "common/component_heap.h"

bool tqDoubleLinkedList::AddTail(void* item)
{
    if (item == nullptr) {
        return false;
    }
    auto* node = static_cast<tqDoubleLinkedListNode*>(common_IHeapInl_Alloc(sizeof(tqDoubleLinkedListNode)));
    if (node == nullptr) {
        return false;
    }
    *node = {item, last_, nullptr};
    (last_ != nullptr ? last_->next : first_) = node;
    last_ = node;
    ++count_;
    return true;
}

void* tqDoubleLinkedList::RemoveHead() { return first_ != nullptr ? RemoveAt(first_) : nullptr; }

void* tqDoubleLinkedList::RemoveAt(tqDoubleLinkedListNode* node)
{
    if (node == nullptr) {
        return nullptr;
    }
    (node->previous != nullptr ? node->previous->next : first_) = node->next;
    (node->next != nullptr ? node->next->previous : last_) = node->previous;
    void* item = node->item;
    common_IHeapInl_Free(node);
    --count_;
    return item;
}

void tqDoubleLinkedList::RemoveAll()
{
    while (first_ != nullptr) {
        RemoveAt(first_);
    }
}
