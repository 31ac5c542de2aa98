#include "yx/base/containers.h"

#include <cstring>
#include <utility>

#include "yx/base/allocator.h"

// ---- dynamic array ----

void* YxDynamicArrayBase::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxDynamicArrayBase::operator delete(void* block) noexcept { yx_free(block); }

void YxDynamicArrayBase::freeItems()
{
    if (items_ != inline_)
        yx_free(items_);
    items_ = inline_;
}

void YxDynamicArrayBase::initialize()
{
    freeItems();
    size_ = 0;
    capacity_ = kInlineCapacity;
}

bool YxDynamicArrayBase::initialize(long n)
{
    initialize();
    return n < kInlineCapacity || moveTo(static_cast<int32_t>(n));
}

// Moves the elements to storage of that capacity: the inline slots at 16 or less.
bool YxDynamicArrayBase::moveTo(int32_t capacity)
{
    void** target = inline_;
    if (capacity > kInlineCapacity) {
        target = yx::allocateArray<void*>(static_cast<std::size_t>(capacity));
        if (!target)
            return false;
    } else {
        capacity = kInlineCapacity;
    }
    if (target != items_) {
        std::memmove(target, items_, sizeof(void*) * static_cast<std::size_t>(size_));
        if (items_ != inline_)
            yx_free(items_);
    }
    items_ = target;
    capacity_ = capacity;
    return true;
}

bool YxDynamicArrayBase::add(void* element) { return add(size_, element); }

bool YxDynamicArrayBase::add(long index, void* element)
{
    if (index < 0 || index > size_)
        return false;
    if (size_ == capacity_ && (capacity_ > INT32_MAX / 2 || !moveTo(capacity_ * 2)))
        return false;
    std::memmove(items_ + index + 1, items_ + index, sizeof(void*) * static_cast<std::size_t>(size_ - index));
    items_[index] = element;
    ++size_;
    return true;
}

bool YxDynamicArrayBase::remove(long index, void** out)
{
    if (index < 0 || index >= size_)
        return false;
    if (size_ == capacity_ / 4 && capacity_ > kInlineCapacity)
        moveTo(capacity_ / 2);  // when it cannot, the old storage serves on
    if (out)
        *out = items_[index];
    std::memmove(items_ + index, items_ + index + 1, sizeof(void*) * static_cast<std::size_t>(size_ - index - 1));
    --size_;
    return true;
}

bool YxDynamicArrayBase::set(long index, void* element, void** out)
{
    if (index < 0 || index >= size_)
        return false;
    if (out)
        *out = items_[index];
    items_[index] = element;
    return true;
}

bool YxDynamicArrayBase::get(long index, void** out) const
{
    if (index < 0 || index >= size_)
        return false;
    *out = items_[index];
    return true;
}

bool YxDynamicArrayBase::get(long index, const void** out) const
{
    if (index < 0 || index >= size_)
        return false;
    *out = items_[index];
    return true;
}

long YxDynamicArrayBase::getIndex(const void* key, YxComparatorFunction comparator) const
{
    for (int32_t i = 0; i < size_; ++i)
        if (comparator(items_[i], key) == 0)
            return i;
    return -1;
}

bool YxDynamicArrayBase::ensureCapacity(long n) { return n <= capacity_ || moveTo(static_cast<int32_t>(n)); }

bool YxDynamicArrayBase::binarySearch(long start, void* key, long& index, YxComparatorFunction comparator) const
{
    index = 0;
    if (size_ == 0 || start >= size_)
        return false;
    long lo = start, hi = size_ - 1;
    while (lo <= hi) {
        const long mid = (lo + hi) / 2;
        const int c = comparator(key, items_[mid]);
        if (c < 0) {
            hi = mid - 1;
        } else if (c > 0) {
            lo = mid + 1;
        } else {
            index = mid;
            return true;
        }
    }
    index = lo;
    return false;
}

bool YxDynamicArrayBase::rangeSearch(long start, void* key, long& first, long& last,
                                     YxComparatorFunction comparator) const
{
    first = last = 0;
    long found = 0;
    if (!binarySearch(start, key, found, comparator))
        return false;
    // The lowest equal element in [start, found], then the highest in [found, size).
    long lo = start, hi = found;
    while (lo < hi) {
        const long mid = (lo + hi) / 2;
        if (comparator(key, items_[mid]) == 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    first = lo;
    lo = found;
    hi = size_ - 1;
    while (lo < hi) {
        const long mid = (lo + hi + 1) / 2;
        if (comparator(key, items_[mid]) == 0)
            lo = mid;
        else
            hi = mid - 1;
    }
    last = lo;
    return true;
}

void YxDynamicArrayBase::mergeSort(const YxDynamicArrayBase& other, YxComparatorFunction comparator)
{
    long from = 0;
    for (int32_t i = 0; i < other.size_; ++i) {
        long at = 0;
        if (binarySearch(from, other.items_[i], at, comparator)) {
            from = at + 1;
            continue;
        }
        if (at < from)
            at = from;
        if (!add(at, other.items_[i]))
            return;
        from = at + 1;
    }
}

void YxDynamicArrayBase::intersectSort(const YxDynamicArrayBase& other, YxComparatorFunction comparator)
{
    long w = 0;
    for (int32_t i = 0; i < other.size_ && w < size_; ++i) {
        long j = 0;
        if (!binarySearch(w, other.items_[i], j, comparator))
            continue;
        if (j != w) {
            remove(j, nullptr);
            add(w, other.items_[i]);  // room is there: an element just left
        }
        ++w;
    }
    while (size_ > w)
        remove(size_ - 1, nullptr);
}

void YxDynamicArrayBase::reverse()
{
    for (int32_t i = 0, j = size_ - 1; i < j; ++i, --j)
        std::swap(items_[i], items_[j]);
}

class YxDynamicArrayBase::Iterator : public YxIteratorBase {
public:
    explicit Iterator(YxDynamicArrayBase* array) : array_(array) {}
    bool getNext(void** out) override { return array_->get(index_, out) && ++index_; }
    bool getNext(const void** out) override { return array_->get(index_, out) && ++index_; }
    bool hasNext() override { return index_ < array_->size_; }
    bool remove() override
    {
        if (index_ == 0 || !array_->remove(index_ - 1, nullptr))
            return false;
        --index_;
        return true;
    }
    void reset() override { index_ = 0; }

private:
    int32_t index_ = 0;
    YxDynamicArrayBase* array_;
};

class YxDynamicArrayBase::ConstIterator : public Iterator {
public:
    using Iterator::Iterator;
    bool remove() override { return false; }
};

YxIteratorBase* YxDynamicArrayBase::iterate() { return new Iterator(this); }
YxIteratorBase* YxDynamicArrayBase::iterate() const { return new ConstIterator(const_cast<YxDynamicArrayBase*>(this)); }

// ---- quick sort ----

namespace {

bool outOfOrder(int c, bool ascending) { return ascending ? c > 0 : c < 0; }

// The small ranges a full stack cannot take are sorted on the spot.
void insertionSort(void** e, int32_t lo, int32_t hi, bool ascending, YxComparatorFunction comparator)
{
    for (int32_t i = lo + 1; i <= hi; ++i)
        for (int32_t j = i; j > lo && outOfOrder(comparator(e[j - 1], e[j]), ascending); --j)
            std::swap(e[j - 1], e[j]);
}

void* packIndex(int32_t i) { return reinterpret_cast<void*>(static_cast<intptr_t>(i)); }
int32_t unpackIndex(void* p) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(p)); }

}  // namespace

void YxQuickSort(void** e, int32_t count, bool ascending, YxComparatorFunction comparator)
{
    if (count < 2)
        return;
    YxDynamicArrayBase stack;
    const auto push = [&](int32_t lo, int32_t hi) {
        if (lo >= hi)
            return;
        if (!stack.add(packIndex(lo)) || !stack.add(packIndex(hi))) {
            if (stack.size() % 2 == 1)
                stack.remove(stack.size() - 1, nullptr);
            insertionSort(e, lo, hi, ascending, comparator);
        }
    };
    push(0, count - 1);
    while (stack.size() > 0) {
        void *loSlot = nullptr, *hiSlot = nullptr;
        stack.remove(stack.size() - 1, &hiSlot);
        stack.remove(stack.size() - 1, &loSlot);
        const int32_t lo = unpackIndex(loSlot), hi = unpackIndex(hiSlot);
        if (hi == lo + 1) {
            if (outOfOrder(comparator(e[lo], e[hi]), ascending))
                std::swap(e[lo], e[hi]);
            continue;
        }
        std::swap(e[(lo + hi) / 2], e[hi]);
        void* pivot = e[hi];
        int32_t p = lo;
        for (int32_t i = lo; i < hi; ++i) {
            const int c = comparator(e[i], pivot);
            if (ascending ? c <= 0 : c >= 0)
                std::swap(e[i], e[p++]);
        }
        std::swap(e[p], e[hi]);
        push(lo, p - 1);
        push(p + 1, hi);
    }
}

// ---- open hash table ----

template <typename Slot>
void* yx::OpenHashTable<Slot>::operator new(std::size_t size) noexcept
{
    return yx_allocate(size);
}

template <typename Slot>
void yx::OpenHashTable<Slot>::operator delete(void* block) noexcept
{
    yx_free(block);
}

template <typename Slot>
void yx::OpenHashTable<Slot>::setThresholds()
{
    growAt_ = capacity_ * 3 / 4;
    shrinkAt_ = capacity_ / 8;
    purgeAt_ = capacity_ / 4;
}

template <typename Slot>
void yx::OpenHashTable<Slot>::freeSlots()
{
    if (slots_ != inline_)
        yx_free(slots_);
    slots_ = inline_;
}

template <typename Slot>
void yx::OpenHashTable<Slot>::clear()
{
    for (int32_t i = 0; i < capacity_; ++i)
        slots_[i] = Slot{};
    count_ = deleted_ = 0;
}

template <typename Slot>
int32_t yx::OpenHashTable<Slot>::find(const void* key) const
{
    const uint32_t mask = static_cast<uint32_t>(capacity_ - 1);
    uint32_t i = hash_(key) & mask;
    for (int32_t step = 1; step <= capacity_ + 1; ++step) {
        const Slot& slot = slots_[i];
        if (slot.state == kEmpty)
            return -1;
        if (slot.state == kUsed && compare_(slot.key(), key) == 0)
            return static_cast<int32_t>(i);
        i = (i + static_cast<uint32_t>(step)) & mask;
    }
    return -1;
}

template <typename Slot>
int32_t yx::OpenHashTable<Slot>::findForInsert(const void* key, bool& found) const
{
    found = false;
    const uint32_t mask = static_cast<uint32_t>(capacity_ - 1);
    uint32_t i = hash_(key) & mask;
    int32_t firstDeleted = -1;
    for (int32_t step = 1; step <= capacity_ + 1; ++step) {
        const Slot& slot = slots_[i];
        if (slot.state == kEmpty)
            return firstDeleted >= 0 ? firstDeleted : static_cast<int32_t>(i);
        if (slot.state == kDeleted && firstDeleted < 0)
            firstDeleted = static_cast<int32_t>(i);
        if (slot.state == kUsed && compare_(slot.key(), key) == 0) {
            found = true;
            return static_cast<int32_t>(i);
        }
        i = (i + static_cast<uint32_t>(step)) & mask;
    }
    return firstDeleted;
}

template <typename Slot>
void yx::OpenHashTable<Slot>::takeSlot(int32_t i)
{
    if (slots_[i].state == kDeleted)
        --deleted_;
    slots_[i].state = kUsed;
    ++count_;
}

template <typename Slot>
void yx::OpenHashTable<Slot>::markDeleted(int32_t i)
{
    slots_[i].state = kDeleted;
    --count_;
    ++deleted_;
}

template <typename Slot>
int32_t yx::OpenHashTable<Slot>::nextUsed(int32_t i) const
{
    while (i < capacity_ && slots_[i].state != kUsed)
        ++i;
    return i;
}

template <typename Slot>
bool yx::OpenHashTable<Slot>::rehashIfNecessary()
{
    if (count_ > growAt_)
        return capacity_ <= INT32_MAX / 2 && rebuild(capacity_ * 2);
    if (count_ < shrinkAt_ && capacity_ > kInlineSlots)
        return rebuild(capacity_ / 2 < kInlineSlots ? kInlineSlots : capacity_ / 2);
    if (deleted_ > purgeAt_)
        return rebuild(capacity_);
    return true;
}

template <typename Slot>
bool yx::OpenHashTable<Slot>::rebuild(int32_t newCapacity)
{
    Slot* target = newCapacity == kInlineSlots && slots_ != inline_
                       ? inline_
                       : yx::allocateArray<Slot>(static_cast<std::size_t>(newCapacity));
    if (!target)
        return false;
    // The target is never the array being read: inline slots only replace heap ones.
    const Slot* old = slots_;
    const int32_t oldCapacity = capacity_;
    for (int32_t i = 0; i < newCapacity; ++i)
        target[i] = Slot{};
    const uint32_t mask = static_cast<uint32_t>(newCapacity - 1);
    for (int32_t i = 0; i < oldCapacity; ++i) {
        if (old[i].state != kUsed)
            continue;
        uint32_t at = hash_(old[i].key()) & mask;
        for (uint32_t step = 1; target[at].state != kEmpty; ++step)
            at = (at + step) & mask;
        target[at] = old[i];
    }
    if (slots_ != inline_)
        yx_free(slots_);
    slots_ = target;
    capacity_ = newCapacity;
    deleted_ = 0;
    setThresholds();
    return true;
}

template <typename Slot>
void yx::OpenHashTable<Slot>::copyFrom(const OpenHashTable& other)
{
    hash_ = other.hash_;
    compare_ = other.compare_;
    if (other.capacity_ > kInlineSlots) {
        Slot* slots = yx::allocateArray<Slot>(static_cast<std::size_t>(other.capacity_));
        if (!slots)
            return;  // stays empty
        slots_ = slots;
    }
    std::memcpy(static_cast<void*>(slots_), other.slots_, sizeof(Slot) * static_cast<std::size_t>(other.capacity_));
    capacity_ = other.capacity_;
    count_ = other.count_;
    deleted_ = other.deleted_;
    setThresholds();
}

template class yx::OpenHashTable<yx::SetSlot>;
template class yx::OpenHashTable<yx::TableSlot>;

// ---- iterators of the set and the table ----

template <typename Container, typename Slot>
class SlotIterator : public YxIteratorBase {
public:
    SlotIterator(Container* container, bool keys, bool mayRemove)
        : container_(container), keys_(keys), mayRemove_(mayRemove)
    {
        reset();
    }
    bool getNext(void** out) override
    {
        if (next_ >= container_->capacity())
            return false;
        *out = pick(container_->slotAt(next_));
        last_ = next_;
        next_ = container_->nextUsed(next_ + 1);
        return true;
    }
    bool getNext(const void** out) override
    {
        void* element = nullptr;
        const bool got = getNext(&element);
        if (got)
            *out = element;
        return got;
    }
    bool hasNext() override { return next_ < container_->capacity(); }
    bool remove() override
    {
        if (!mayRemove_ || last_ < 0 || container_->slotAt(last_).state != Container::kUsed)
            return false;
        container_->markDeleted(last_);
        return true;
    }
    void reset() override
    {
        next_ = container_->nextUsed(0);
        last_ = -1;
    }

private:
    void* pick(const yx::SetSlot& slot) const { return slot.element; }
    void* pick(const yx::TableSlot& slot) const { return keys_ ? slot.key_ : slot.value; }

    int32_t next_ = -1;
    int32_t last_ = -1;
    Container* container_;
    bool keys_;
    bool mayRemove_;
};

// ---- hash set ----

YxHashSetBase::YxHashSetBase(YxHashFunction hash, YxComparatorFunction compare, const YxHashSetBase* copyFrom)
    : OpenHashTable(hash, compare)
{
    if (copyFrom)
        OpenHashTable::copyFrom(*copyFrom);
}

bool YxHashSetBase::add(void* element)
{
    if (!rehashIfNecessary())
        return false;
    bool found = false;
    const int32_t i = findForInsert(element, found);
    if (found)
        return true;
    if (i < 0)
        return false;
    slots_[i].element = element;
    takeSlot(i);
    return true;
}

bool YxHashSetBase::contains(const void* element, void** out) const
{
    const int32_t i = find(element);
    if (i < 0)
        return false;
    if (out)
        *out = slots_[i].element;
    return true;
}

bool YxHashSetBase::remove(const void* element, void** out)
{
    const int32_t i = find(element);
    if (i < 0)
        return false;
    if (out)
        *out = slots_[i].element;
    markDeleted(i);
    rehashIfNecessary();
    return true;
}

bool YxHashSetBase::addAll(const YxHashSetBase& other)
{
    for (int32_t i = other.nextUsed(0); i < other.capacity_; i = other.nextUsed(i + 1))
        if (!add(other.slots_[i].element))
            return false;
    return true;
}

void YxHashSetBase::removeAll(const YxHashSetBase& other)
{
    for (int32_t i = other.nextUsed(0); i < other.capacity_; i = other.nextUsed(i + 1)) {
        const int32_t mine = find(other.slots_[i].element);
        if (mine >= 0)
            markDeleted(mine);
    }
    rehashIfNecessary();
}

void YxHashSetBase::retainAll(const YxHashSetBase& other)
{
    for (int32_t i = nextUsed(0); i < capacity_; i = nextUsed(i + 1))
        if (!other.contains(slots_[i].element))
            markDeleted(i);
    rehashIfNecessary();
}

class YxHashSetBase::Iterator : public SlotIterator<YxHashSetBase, yx::SetSlot> {
    using SlotIterator::SlotIterator;
};

YxIteratorBase* YxHashSetBase::iterate() { return new Iterator(this, true, true); }
YxIteratorBase* YxHashSetBase::iterate() const { return new Iterator(const_cast<YxHashSetBase*>(this), true, false); }

// ---- hash table ----

bool YxHashTableBase::put(void* key, void* value, void** oldValue, void** oldKey)
{
    if (!rehashIfNecessary())
        return false;
    bool found = false;
    const int32_t i = findForInsert(key, found);
    if (i < 0)
        return false;
    if (found) {
        if (oldValue)
            *oldValue = slots_[i].value;
        if (oldKey)
            *oldKey = slots_[i].key_;
    } else {
        takeSlot(i);
    }
    slots_[i].key_ = key;
    slots_[i].value = value;
    return true;
}

bool YxHashTableBase::get(const void* key, void** value) const
{
    const int32_t i = find(key);
    if (i < 0)
        return false;
    *value = slots_[i].value;
    return true;
}

bool YxHashTableBase::containsItem(const void* value) const
{
    for (int32_t i = nextUsed(0); i < capacity_; i = nextUsed(i + 1))
        if (slots_[i].value == value)
            return true;
    return false;
}

bool YxHashTableBase::remove(const void* key, void** value, void** keyOut)
{
    const int32_t i = find(key);
    if (i < 0)
        return false;
    if (value)
        *value = slots_[i].value;
    if (keyOut)
        *keyOut = slots_[i].key_;
    markDeleted(i);
    rehashIfNecessary();
    return true;
}

bool YxHashTableBase::removeItem(const void* value, void** keyOut)
{
    for (int32_t i = nextUsed(0); i < capacity_; i = nextUsed(i + 1)) {
        if (slots_[i].value != value)
            continue;
        if (keyOut)
            *keyOut = slots_[i].key_;
        markDeleted(i);
        rehashIfNecessary();
        return true;
    }
    return false;
}

class YxHashTableBase::Iterator : public SlotIterator<YxHashTableBase, yx::TableSlot> {
    using SlotIterator::SlotIterator;
};

YxIteratorBase* YxHashTableBase::iterateKeys() { return new Iterator(this, true, true); }
YxIteratorBase* YxHashTableBase::iterateKeys() const
{
    return new Iterator(const_cast<YxHashTableBase*>(this), true, false);
}
YxIteratorBase* YxHashTableBase::iterateItems() { return new Iterator(this, false, true); }
YxIteratorBase* YxHashTableBase::iterateItems() const
{
    return new Iterator(const_cast<YxHashTableBase*>(this), false, false);
}
