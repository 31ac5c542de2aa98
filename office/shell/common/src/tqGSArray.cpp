#include "common/tqGSArray.h"

#include <climits>
#include <cstring>

#include "common/component_heap.h"

namespace {
// The most items an array holds: its bytes stay within the heap's signed size.
constexpr int kMostItems = INT_MAX / static_cast<int>(sizeof(void*)) / 2;
}  // namespace

tqGSArray::~tqGSArray() { common_IHeapInl_Free(items_); }

int tqGSArray::GetOptimalCapacity(int n) const
{
    if (n < 0 || n > kMostItems) {
        return 0;
    }
    int capacity = capacity_ == 0 ? kLeastCapacity : capacity_;
    while (capacity <= n) {
        capacity *= 2;
    }
    while (n < capacity / 2 && capacity / 2 >= kLeastCapacity) {
        capacity /= 2;
    }
    return capacity;
}

bool tqGSArray::Fit(int n)
{
    const int capacity = GetOptimalCapacity(n);
    if (capacity == 0) {
        return false;
    }
    if (capacity == capacity_) {
        return true;
    }
    auto* items = static_cast<void**>(common_IHeapInl_Realloc(items_, capacity * static_cast<int>(sizeof(void*))));
    if (items == nullptr) {
        return false;
    }
    if (capacity > capacity_) {
        std::memset(items + capacity_, 0, static_cast<size_t>(capacity - capacity_) * sizeof(void*));
    }
    items_ = items;
    capacity_ = capacity;
    return true;
}

void* tqGSArray::GetAt(int i) const { return i >= 0 && i < count_ ? items_[i] : nullptr; }

int tqGSArray::Add(void* p) { return InsertAt(count_, p); }

int tqGSArray::InsertAt(int i, void* p)
{
    if (i < 0 || i >= kMostItems) {
        return 0;
    }
    const int count = i < count_ ? count_ + 1 : i + 1;
    if (!Fit(count)) {
        return 0;
    }
    if (i < count_) {
        std::memmove(items_ + i + 1, items_ + i, static_cast<size_t>(count_ - i) * sizeof(void*));
    } else {
        std::memset(items_ + count_, 0, static_cast<size_t>(i - count_) * sizeof(void*));
    }
    items_[i] = p;
    count_ = count;
    return 1;
}

void* tqGSArray::RemoveAt(int i)
{
    if (i < 0 || i >= count_) {
        return nullptr;
    }
    void* removed = items_[i];
    std::memmove(items_ + i, items_ + i + 1, static_cast<size_t>(count_ - i - 1) * sizeof(void*));
    --count_;
    items_[count_] = nullptr;
    Fit(count_);  // a refused shrink keeps the larger room
    return removed;
}

int tqGSArray::GetIndex(const void* p, int* index) const
{
    for (int k = count_ - 1; k >= 0; --k) {
        if (items_[k] == p) {
            if (index != nullptr) {
                *index = k;
            }
            return 1;
        }
    }
    return 0;
}

int tqGSArray::SetSize(int n)
{
    if (n < 0) {
        return 0;
    }
    if (n > count_) {
        if (!Fit(n)) {
            return 0;
        }
        std::memset(items_ + count_, 0, static_cast<size_t>(n - count_) * sizeof(void*));
        count_ = n;
        return 1;
    }
    if (n < count_) {
        std::memset(items_ + n, 0, static_cast<size_t>(count_ - n) * sizeof(void*));
    }
    count_ = n;
    Fit(n);  // a refused shrink keeps the larger room
    return 1;
}
