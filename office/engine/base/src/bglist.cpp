#include "ebase/bglist.h"

#include <new>

#include "ebase/bgvector.h"
#include "rt/mem_pool.h"

BGList::BGList(const BGList& other) : BCollection()
{
    // A constructor left by unwinding runs no destructor: give the nodes back here.
    try {
        for (BLNode* node = other.firstNode_; node != nullptr; node = node->next) {
            if (append(node->data) == nullptr) {
                break;
            }
        }
    } catch (...) {
        clear();
        throw;
    }
}

BGList& BGList::operator=(const BGList& other)
{
    if (this == &other) {
        return *this;
    }
    // Every node is had before anything is cleared, so that a refusal leaves the list as
    // it was.
    BLNode* spare = nullptr;
    try {
        for (uint32_t i = 0; i < other.numNodes; ++i) {
            auto* node = static_cast<BLNode*>(TqAllocOrTerminate(sizeof(BLNode)));
            if (node == nullptr) {
                FreeChain(spare);
                return *this;
            }
            node->next = spare;
            spare = node;
        }
    } catch (...) {
        FreeChain(spare);
        throw;
    }
    clear();
    for (BLNode* from = other.firstNode_; from != nullptr; from = from->next) {
        BLNode* node = spare;
        spare = spare->next;
        *node = {newItem(from->data), nullptr, nullptr};
        LinkBefore(node, nullptr, static_cast<int>(numNodes));
    }
    if (firstNode_ != nullptr) {
        curNode = firstNode_;
        curIndex = 0;
    }
    return *this;
}

void BGList::FreeChain(BLNode* node)
{
    while (node != nullptr) {
        BLNode* next = node->next;
        TqFree(node);
        node = next;
    }
}

BGList::~BGList()
{
    clear();
    if (iterators != nullptr) {
        for (BLNode* node = iterators->firstNode_; node != nullptr; node = node->next) {
            auto* iterator = static_cast<BGListIterator*>(node->data);
            iterator->list = nullptr;
            iterator->curNode = nullptr;
        }
        iterators->~BGList();
        TqFree(iterators);
    }
}

int BGList::compareItems(void* a, void* b) { return a == b ? 0 : 1; }

void BGList::clear()
{
    BLNode* node = firstNode_;
    firstNode_ = lastNode_ = curNode = nullptr;
    curIndex = -1;
    numNodes = 0;
    if (iterators != nullptr) {
        for (BLNode* it = iterators->firstNode_; it != nullptr; it = it->next) {
            static_cast<BGListIterator*>(it->data)->curNode = nullptr;
        }
    }
    while (node != nullptr) {
        BLNode* next = node->next;
        deleteItem(node->data);
        TqFree(node);
        node = next;
    }
}

BLNode* BGList::NewNode(void* item)
{
    auto* node = static_cast<BLNode*>(TqAllocOrTerminate(sizeof(BLNode)));
    if (node != nullptr) {
        *node = {newItem(item), nullptr, nullptr};
    }
    return node;
}

void BGList::LinkBefore(BLNode* node, BLNode* before, int index)
{
    node->next = before;
    node->prev = before != nullptr ? before->prev : lastNode_;
    (node->prev != nullptr ? node->prev->next : firstNode_) = node;
    (before != nullptr ? before->prev : lastNode_) = node;
    ++numNodes;
    curNode = node;
    curIndex = index;
}

BLNode* BGList::append(void* item)
{
    BLNode* node = NewNode(item);
    if (node != nullptr) {
        LinkBefore(node, nullptr, static_cast<int>(numNodes));
    }
    return node;
}

BLNode* BGList::prepend(void* item)
{
    BLNode* node = NewNode(item);
    if (node != nullptr) {
        LinkBefore(node, firstNode_, 0);
    }
    return node;
}

int BGList::insertAt(uint32_t i, void* item)
{
    if (i == 0) {
        return prepend(item) != nullptr ? 1 : 0;
    }
    if (i == numNodes) {
        return append(item) != nullptr ? 1 : 0;
    }
    if (i > numNodes) {
        return 0;
    }
    BLNode* node = NewNode(item);
    if (node == nullptr) {
        return 0;
    }
    LinkBefore(node, locate(static_cast<int>(i)), static_cast<int>(i));
    return 1;
}

void BGList::inSort(void* item)
{
    uint32_t index = 0;
    BLNode* node = firstNode_;
    while (node != nullptr && compareItems(node->data, item) < 0) {
        node = node->next;
        ++index;
    }
    insertAt(index, item);
}

BLNode* BGList::locate(int i)
{
    if (i < 0) {
        return nullptr;
    }
    if (i == curIndex && curNode != nullptr) {
        return curNode;
    }
    if (curNode == nullptr && firstNode_ != nullptr) {
        curNode = firstNode_;
        curIndex = 0;
    }
    if (static_cast<uint32_t>(i) >= numNodes) {
        return nullptr;
    }
    int d = i > curIndex ? i - curIndex : curIndex - i;
    int e = static_cast<int>(numNodes) - i;
    BLNode* node = nullptr;
    if (d < i && d < e) {
        node = curNode;
        for (int step = 0; step < d; ++step) {
            node = i > curIndex ? node->next : node->prev;
        }
    } else if (i < e) {
        node = firstNode_;
        for (int step = 0; step < i; ++step) {
            node = node->next;
        }
    } else {
        node = lastNode_;
        for (int step = 0; step < e - 1; ++step) {
            node = node->prev;
        }
    }
    curNode = node;
    curIndex = i;
    return node;
}

void* BGList::first()
{
    curNode = firstNode_;
    curIndex = curNode != nullptr ? 0 : -1;
    return current();
}

void* BGList::last()
{
    curNode = lastNode_;
    curIndex = curNode != nullptr ? static_cast<int>(numNodes) - 1 : -1;
    return current();
}

void* BGList::next()
{
    if (curNode == nullptr) {
        return nullptr;
    }
    curNode = curNode->next;
    curIndex = curNode != nullptr ? curIndex + 1 : -1;
    return current();
}

void* BGList::prev()
{
    if (curNode == nullptr) {
        return nullptr;
    }
    curNode = curNode->prev;
    curIndex = curNode != nullptr ? curIndex - 1 : -1;
    return current();
}

int BGList::Search(void* item, bool fromStart, bool byReference)
{
    BLNode* node = fromStart ? firstNode_ : curNode;
    int index = fromStart ? 0 : curIndex;
    for (; node != nullptr; node = node->next, ++index) {
        if (byReference ? node->data == item : compareItems(node->data, item) == 0) {
            curNode = node;
            curIndex = index;
            return index;
        }
    }
    curNode = nullptr;
    curIndex = -1;
    return -1;
}

int BGList::findRef(void* item, bool fromStart) { return Search(item, fromStart, true); }

int BGList::find(void* item, bool fromStart) { return Search(item, fromStart, false); }

uint32_t BGList::Count(void* item, bool byReference)
{
    uint32_t found = 0;
    for (BLNode* node = firstNode_; node != nullptr; node = node->next) {
        found += (byReference ? node->data == item : compareItems(node->data, item) == 0) ? 1 : 0;
    }
    return found;
}

uint32_t BGList::containsRef(void* item) const { return const_cast<BGList*>(this)->Count(item, true); }

uint32_t BGList::contains(void* item) { return Count(item, false); }

// The next node becomes current with the same index, or the previous one with the index
// one lower, or none when the list became empty; iterators on the node follow.
BLNode* BGList::unlink()
{
    BLNode* node = curNode;
    if (node == nullptr) {
        return nullptr;
    }
    (node->prev != nullptr ? node->prev->next : firstNode_) = node->next;
    (node->next != nullptr ? node->next->prev : lastNode_) = node->prev;
    if (node->next != nullptr) {
        curNode = node->next;
    } else if (node->prev != nullptr) {
        curNode = node->prev;
        --curIndex;
    } else {
        curNode = nullptr;
        curIndex = -1;
    }
    if (iterators != nullptr) {
        for (BLNode* it = iterators->firstNode_; it != nullptr; it = it->next) {
            auto* iterator = static_cast<BGListIterator*>(it->data);
            if (iterator->curNode == node) {
                iterator->curNode = curNode;
            }
        }
    }
    --numNodes;
    return node;
}

void* BGList::TakeCurrent()
{
    BLNode* node = unlink();
    if (node == nullptr) {
        return nullptr;
    }
    void* data = node->data;
    TqFree(node);
    return data;
}

int BGList::RemoveCurrent()
{
    BLNode* node = unlink();
    if (node == nullptr) {
        return 0;
    }
    deleteItem(node->data);
    TqFree(node);
    return 1;
}

void* BGList::take() { return TakeCurrent(); }

void* BGList::takeFirst() { return first() != nullptr || firstNode_ != nullptr ? TakeCurrent() : nullptr; }

void* BGList::takeLast() { return last() != nullptr || lastNode_ != nullptr ? TakeCurrent() : nullptr; }

void* BGList::takeAt(int i) { return locate(i) != nullptr ? TakeCurrent() : nullptr; }

int BGList::removeAt(int i) { return locate(i) != nullptr ? RemoveCurrent() : 0; }

int BGList::remove(void* item)
{
    if (item != nullptr && find(item) < 0) {
        return 0;
    }
    return RemoveCurrent();
}

int BGList::removeRef(void* item)
{
    if (findRef(item) < 0) {
        return 0;
    }
    return RemoveCurrent();
}

int BGList::IndexOf(BLNode* node) const
{
    int index = 0;
    for (BLNode* at = firstNode_; at != nullptr; at = at->next, ++index) {
        if (at == node) {
            return index;
        }
    }
    return -1;
}

// Unlinks a given node, deleting its item or not; the first node is current afterwards.
void BGList::UnlinkNode(BLNode* node, bool deleteIt)
{
    int index = IndexOf(node);
    if (index < 0) {
        return;
    }
    curNode = node;
    curIndex = index;
    if (deleteIt) {
        RemoveCurrent();
    } else {
        TakeCurrent();
    }
    first();
}

void BGList::takeNode(BLNode* node) { UnlinkNode(node, false); }

void BGList::removeNode(BLNode* node) { UnlinkNode(node, true); }

void BGList::relinkNode(BLNode* node)
{
    if (node == nullptr || node == firstNode_) {
        return;
    }
    (node->prev != nullptr ? node->prev->next : firstNode_) = node->next;
    (node->next != nullptr ? node->next->prev : lastNode_) = node->prev;
    node->prev = nullptr;
    node->next = firstNode_;
    firstNode_->prev = node;
    firstNode_ = node;
    curNode = node;
    curIndex = 0;
}

namespace {

// A smallest-first binary heap over entries 1 to last.
struct ItemHeap {
    void** entry;
    BGList& list;

    void Swap(uint32_t a, uint32_t b)
    {
        void* kept = entry[a];
        entry[a] = entry[b];
        entry[b] = kept;
    }
    int Order(uint32_t a, uint32_t b) { return list.compareItems(entry[a], entry[b]); }

    void SiftUp(uint32_t j)
    {
        while (j > 1 && Order(j, j / 2) < 0) {
            Swap(j, j / 2);
            j /= 2;
        }
    }

    void PushDown(uint32_t r, uint32_t last)
    {
        while (r <= last / 2) {
            uint32_t left = 2 * r;
            if (last == left) {
                if (Order(r, left) > 0) {
                    Swap(r, left);
                }
                return;
            }
            if (Order(r, left) > 0 && Order(left, left + 1) <= 0) {
                Swap(r, left);
                r = left;
            } else if (Order(r, left + 1) > 0 && Order(left + 1, left) < 0) {
                Swap(r, left + 1);
                r = left + 1;
            } else {
                return;
            }
        }
    }
};

}  // namespace

int BGList::sort()
{
    if (numNodes < 2) {
        return 1;
    }
    size_t bytes = 0;
    if (!TqSizeMul(size_t{numNodes} + 1, sizeof(void*), bytes)) {
        BGArrayRefuse();
        return 0;
    }
    auto** entries = static_cast<void**>(TqAllocOrTerminate(bytes));
    if (entries == nullptr) {
        return 0;
    }
    ItemHeap heap{entries, *this};
    uint32_t last = 0;
    for (BLNode* node = firstNode_; node != nullptr; node = node->next) {
        entries[++last] = node->data;
        heap.SiftUp(last);
    }
    for (BLNode* node = firstNode_; node != nullptr; node = node->next) {
        node->data = entries[1];
        entries[1] = entries[last--];
        heap.PushDown(1, last);
    }
    TqFree(entries);
    return 1;
}

int BGList::toVector(BGVector* vector) const
{
    vector->clear();
    if (vector->resize(numNodes) == 0) {
        return 0;
    }
    uint32_t i = 0;
    for (BLNode* node = firstNode_; node != nullptr; node = node->next) {
        vector->insert(i++, node->data);
    }
    return 1;
}

bool BGList::operator==(const BGList& other) const
{
    if (numNodes != other.numNodes) {
        return false;
    }
    auto* self = const_cast<BGList*>(this);
    for (BLNode *a = firstNode_, *b = other.firstNode_; a != nullptr; a = a->next, b = b->next) {
        if (self->compareItems(a->data, b->data) != 0) {
            return false;
        }
    }
    return true;
}

void BGList::Register(BGListIterator* iterator)
{
    if (iterators == nullptr) {
        void* memory = TqAllocOrTerminate(sizeof(BGList));
        if (memory == nullptr) {
            return;
        }
        iterators = new (memory) BGList();
    }
    if (iterators->append(iterator) != nullptr) {
        iterator->list = this;
    }
}

void BGList::Unregister(BGListIterator* iterator)
{
    if (iterators != nullptr) {
        iterators->removeRef(iterator);
    }
}

BGListIterator::BGListIterator(const BGList& on) { Attach(const_cast<BGList*>(&on), on.firstNode_); }

BGListIterator::BGListIterator(const BGListIterator& other) { Attach(other.list, other.curNode); }

BGListIterator& BGListIterator::operator=(const BGListIterator& other)
{
    if (this != &other) {
        Detach();
        Attach(other.list, other.curNode);
    }
    return *this;
}

BGListIterator::~BGListIterator() { Detach(); }

// An iterator that cannot register (no memory) stays detached and answers null.
void BGListIterator::Attach(BGList* to, BLNode* node)
{
    if (to == nullptr) {
        return;
    }
    to->Register(this);
    curNode = list != nullptr ? node : nullptr;
}

void BGListIterator::Detach()
{
    if (list != nullptr) {
        list->Unregister(this);
    }
    list = nullptr;
    curNode = nullptr;
}

void* BGListIterator::toFirst()
{
    curNode = list != nullptr ? list->firstNode_ : nullptr;
    return get();
}

void* BGListIterator::toLast()
{
    curNode = list != nullptr ? list->lastNode_ : nullptr;
    return get();
}

void* BGListIterator::operator()()
{
    void* data = get();
    if (curNode != nullptr) {
        curNode = curNode->next;
    }
    return data;
}

void* BGListIterator::operator++()
{
    if (curNode != nullptr) {
        curNode = curNode->next;
    }
    return get();
}

void* BGListIterator::operator--()
{
    if (curNode != nullptr) {
        curNode = curNode->prev;
    }
    return get();
}

void* BGListIterator::operator+=(uint32_t n)
{
    for (uint32_t step = 0; step < n && curNode != nullptr; ++step) {
        curNode = curNode->next;
    }
    return get();
}

void* BGListIterator::operator-=(uint32_t n)
{
    for (uint32_t step = 0; step < n && curNode != nullptr; ++step) {
        curNode = curNode->prev;
    }
    return get();
}
