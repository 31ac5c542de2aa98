#include "ebase/bgvector.h"

#include <algorithm>
#include <cstring>

#include "common/tq_qsort.h"
#include "ebase/bglist.h"
#include "rt/mem_pool.h"

namespace {

// The vector being sorted, for the comparison tq_qsort calls.
BGVector* s_pBGsort_vec = nullptr;

int cmp_vec(const void* a, const void* b)
{
    return s_pBGsort_vec->compareItems(*static_cast<void* const*>(a), *static_cast<void* const*>(b));
}

void** NewSlots(uint32_t n)
{
    size_t bytes = 0;
    if (!TqSizeMul(n, sizeof(void*), bytes)) {
        BGArrayRefuse();
        return nullptr;
    }
    auto** slots = static_cast<void**>(TqAllocOrTerminate(bytes));
    if (slots != nullptr) {
        std::memset(slots, 0, bytes);
    }
    return slots;
}

bool WithHeadroom(uint32_t n, uint32_t& slots)
{
    size_t sum = 0;
    if (!TqSizeAdd(n, BGVector::kHeadroom, sum) || sum > UINT32_MAX / sizeof(void*)) {
        BGArrayRefuse();
        return false;
    }
    slots = static_cast<uint32_t>(sum);
    return true;
}

}  // namespace

BGVector::BGVector(uint32_t n)
{
    if (n == 0) {
        alloc = kHeadroom;
        return;
    }
    uint32_t slots = 0;
    if (WithHeadroom(n, slots) && (items = NewSlots(slots)) != nullptr) {
        size_ = n;
        alloc = slots;
    }
}

BGVector::BGVector(const BGVector& other) : BCollection()
{
    void** slots = other.items != nullptr ? NewSlots(other.alloc) : nullptr;
    if (other.items == nullptr || slots != nullptr) {
        CopyFrom(other, slots);
    }
}

// The slot array is had before anything is cleared, so that a refusal leaves the vector
// as it was.
BGVector& BGVector::operator=(const BGVector& other)
{
    if (this == &other) {
        return *this;
    }
    void** slots = other.items != nullptr ? NewSlots(other.alloc) : nullptr;
    if (other.items != nullptr && slots == nullptr) {
        return *this;
    }
    clear();
    CopyFrom(other, slots);
    return *this;
}

BGVector::~BGVector() { clear(); }

void BGVector::CopyFrom(const BGVector& other, void** slots)
{
    if (slots == nullptr) {
        alloc = other.alloc;
        return;
    }
    items = slots;
    size_ = other.size_;
    alloc = other.alloc;
    numItems = other.numItems;
    for (uint32_t i = 0; i < size_; ++i) {
        items[i] = other.items[i] != nullptr ? newItem(other.items[i]) : nullptr;
    }
}

int BGVector::compareItems(void* a, void* b) { return a == b ? 0 : 1; }

void BGVector::clear()
{
    if (items != nullptr) {
        for (uint32_t i = 0; i < size_; ++i) {
            if (items[i] != nullptr) {
                deleteItem(items[i]);
            }
        }
        TqFree(items);
    }
    items = nullptr;
    size_ = numItems = alloc = 0;
}

int BGVector::insert(uint32_t i, void* item)
{
    if (i >= size_) {
        return 0;
    }
    if (items[i] != nullptr) {
        deleteItem(items[i]);
        --numItems;
    }
    items[i] = item != nullptr ? newItem(item) : nullptr;
    numItems += item != nullptr ? 1 : 0;
    return 1;
}

int BGVector::remove(uint32_t i)
{
    if (i >= size_) {
        return 0;
    }
    if (items[i] != nullptr) {
        deleteItem(items[i]);
        items[i] = nullptr;
        --numItems;
    }
    return 1;
}

void* BGVector::take(uint32_t i)
{
    if (i >= size_) {
        return nullptr;
    }
    void* item = items[i];
    if (item != nullptr) {
        items[i] = nullptr;
        --numItems;
    }
    return item;
}

int BGVector::resize(uint32_t n)
{
    if (n == size_) {
        return 1;
    }
    if (items != nullptr) {
        void** grown = nullptr;
        uint32_t slots = 0;
        if (n > alloc && (!WithHeadroom(n, slots) || (grown = NewSlots(slots)) == nullptr)) {
            return 0;
        }
        for (uint32_t i = n; i < size_; ++i) {
            remove(i);
        }
        if (n == 0) {
            TqFree(items);
            items = nullptr;
            size_ = numItems = alloc = 0;
            return 1;
        }
        if (grown != nullptr) {
            std::memcpy(grown, items, sizeof(void*) * std::min(slots, size_));
            TqFree(items);
            items = grown;
            alloc = slots;
        }
    } else {
        uint32_t slots = 0;
        void** fresh = nullptr;
        if (!WithHeadroom(n, slots) || (fresh = NewSlots(slots)) == nullptr) {
            return 0;
        }
        items = fresh;
        alloc = slots;
        size_ = numItems = 0;
    }
    for (uint32_t i = size_; i < n; ++i) {
        items[i] = nullptr;
    }
    size_ = n;
    return 1;
}

int BGVector::reserve(uint32_t n)
{
    if (items != nullptr && n <= alloc) {
        return 1;
    }
    uint32_t slots = 0;
    void** grown = nullptr;
    if (!WithHeadroom(n, slots) || (grown = NewSlots(slots)) == nullptr) {
        return 0;
    }
    if (items != nullptr) {
        std::memcpy(grown, items, sizeof(void*) * size_);
        TqFree(items);
    }
    items = grown;
    alloc = slots;
    return 1;
}

void BGVector::truncate(uint32_t n)
{
    for (uint32_t i = n; i < size_; ++i) {
        remove(i);
    }
    size_ = std::min(size_, n);
}

int BGVector::fill(void* item, int n)
{
    if (n >= 0 && resize(static_cast<uint32_t>(n)) == 0) {
        return 0;
    }
    for (uint32_t i = 0; i < size_; ++i) {
        insert(i, item);
    }
    return 1;
}

int BGVector::insertExpand(uint32_t i, void* item)
{
    if (i >= size_) {
        size_t end = 0;
        if (!TqSizeAdd(i, 1, end)) {
            BGArrayRefuse();
            return 0;
        }
        if (resize(static_cast<uint32_t>(end)) == 0) {
            return 0;
        }
    }
    return insert(i, item);
}

int BGVector::findRef(void* item, uint32_t start) const
{
    for (uint32_t i = start; i < size_; ++i) {
        if (items[i] == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int BGVector::find(void* item, uint32_t start)
{
    for (uint32_t i = start; i < size_; ++i) {
        if (items[i] == nullptr ? item == nullptr : item != nullptr && compareItems(items[i], item) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

uint32_t BGVector::containsRef(void* item) const
{
    uint32_t found = 0;
    for (uint32_t i = 0; i < size_; ++i) {
        found += items[i] == item ? 1 : 0;
    }
    return found;
}

uint32_t BGVector::contains(void* item)
{
    uint32_t found = 0;
    for (uint32_t i = 0; i < size_; ++i) {
        bool match = items[i] == nullptr ? item == nullptr : item != nullptr && compareItems(items[i], item) == 0;
        found += match ? 1 : 0;
    }
    return found;
}

void BGVector::sort()
{
    if (numItems == 0) {
        return;
    }
    uint32_t front = 0;
    uint32_t back = size_ - 1;
    for (;;) {
        while (front < size_ && items[front] != nullptr) {
            ++front;
        }
        while (back > 0 && items[back] == nullptr) {
            --back;
        }
        if (front >= back) {
            break;
        }
        std::swap(items[front], items[back]);
    }
    BGVector* outer = s_pBGsort_vec;
    s_pBGsort_vec = this;
    tq_qsort(items, numItems, sizeof(void*), cmp_vec);
    s_pBGsort_vec = outer;
}

int BGVector::bsearch(void* item)
{
    if (item == nullptr || size_ == 0) {
        return -1;
    }
    int low = 0;
    int high = static_cast<int>(size_) - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int order = items[middle] == nullptr ? -1 : compareItems(item, items[middle]);
        if (order == 0) {
            while (middle > 0 && items[middle - 1] != nullptr && compareItems(item, items[middle - 1]) == 0) {
                --middle;
            }
            return middle;
        }
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return -1;
}

int BGVector::toList(BGList* list) const
{
    list->clear();
    for (uint32_t i = 0; i < size_; ++i) {
        if (items[i] != nullptr && list->append(items[i]) == nullptr) {
            return 0;
        }
    }
    return 1;
}

void BGVector::ForgetSlots(uint32_t from, uint32_t to)
{
    for (uint32_t i = from; i < to; ++i) {
        items[i] = nullptr;
    }
}

void BGVector::MoveSlots(uint32_t to, uint32_t from, uint32_t n)
{
    if (n > 0) {
        std::memmove(items + to, items + from, sizeof(void*) * n);
    }
}
