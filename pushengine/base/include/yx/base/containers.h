// The engine's collections of untyped pointers: a growable array, an open-addressing hash set
// and hash table, their iterators and a non-recursive quick sort. None owns what its pointers
// point to. The first 16 elements or slots live inside the container, so small collections
// cost no allocation. The typed templates at the end only convert pointer types.
#pragma once

#include <cstdint>

#include "yx/base/object.h"

using YxHashFunction = uint32_t (*)(const void* element);
// 0 equal, negative when the first sorts before the second.
using YxComparatorFunction = int (*)(const void* a, const void* b);

class YxIteratorBase : public YxReleasable {
public:
    virtual bool getNext(void** out) = 0;
    virtual bool hasNext() = 0;
    virtual bool remove() = 0;
    virtual void reset() = 0;
    virtual bool getNext(const void** out) = 0;
};

// Sorts in place, not stably. Nothing for fewer than two elements.
void YxQuickSort(void** elements, int32_t count, bool ascending, YxComparatorFunction comparator);

class YxDynamicArrayBase {
public:
    static constexpr int32_t kInlineCapacity = 16;

    YxDynamicArrayBase() { initialize(); }
    explicit YxDynamicArrayBase(long n) { initialize(n); }
    ~YxDynamicArrayBase() { freeItems(); }
    YxDynamicArrayBase(const YxDynamicArrayBase&) = delete;
    YxDynamicArrayBase& operator=(const YxDynamicArrayBase&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    void initialize();
    bool initialize(long n);
    bool add(void* element);
    bool add(long index, void* element);
    bool remove(long index, void** out);
    bool set(long index, void* element, void** out);
    bool get(long index, void** out) const;
    bool get(long index, const void** out) const;
    long getIndex(const void* key, YxComparatorFunction comparator) const;
    bool contains(const void* key, YxComparatorFunction comparator) const { return getIndex(key, comparator) != -1; }
    bool ensureCapacity(long n);
    bool binarySearch(long start, void* key, long& index, YxComparatorFunction comparator) const;
    bool rangeSearch(long start, void* key, long& first, long& last, YxComparatorFunction comparator) const;
    void mergeSort(const YxDynamicArrayBase& other, YxComparatorFunction comparator);
    void intersectSort(const YxDynamicArrayBase& other, YxComparatorFunction comparator);
    void reverse();
    void sort(bool ascending, YxComparatorFunction comparator) { YxQuickSort(items_, size_, ascending, comparator); }
    // A new iterator the caller releases; null when memory runs out.
    YxIteratorBase* iterate();
    YxIteratorBase* iterate() const;

    int32_t size() const { return size_; }
    int32_t capacity() const { return capacity_; }

    class Iterator;
    class ConstIterator;

private:
    bool moveTo(int32_t capacity);
    void freeItems();

    void* inline_[kInlineCapacity];
    void** items_ = inline_;
    int32_t size_ = 0;
    int32_t capacity_ = kInlineCapacity;
};

namespace yx {

// What the hash set and the hash table share: slots probed by triangular steps from
// hash AND (capacity - 1), thresholds that grow, shrink and purge, and the rebuild.
template <typename Slot>
class OpenHashTable {
public:
    static constexpr int32_t kInlineSlots = 16;
    static constexpr uint8_t kEmpty = 0, kUsed = 1, kDeleted = 2;

    OpenHashTable(YxHashFunction hash, YxComparatorFunction compare) : hash_(hash), compare_(compare)
    {
        setThresholds();
    }
    ~OpenHashTable() { freeSlots(); }
    OpenHashTable(const OpenHashTable&) = delete;
    OpenHashTable& operator=(const OpenHashTable&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    void clear();
    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    int32_t deletedCount() const { return deleted_; }
    const Slot& slotAt(int32_t i) const { return slots_[i]; }
    Slot& slotAt(int32_t i) { return slots_[i]; }
    // The index of the used slot holding key, or -1.
    int32_t find(const void* key) const;
    // The slot for key: its own when present (found true), else where a new one goes; -1
    // when the table has no room.
    int32_t findForInsert(const void* key, bool& found) const;
    void takeSlot(int32_t i);
    void markDeleted(int32_t i);
    bool rehashIfNecessary();
    void copyFrom(const OpenHashTable& other);
    // The first used slot at or after i, or the capacity.
    int32_t nextUsed(int32_t i) const;

protected:
    bool rebuild(int32_t newCapacity);
    void setThresholds();
    void freeSlots();

    int32_t count_ = 0;
    int32_t capacity_ = kInlineSlots;
    int32_t deleted_ = 0;
    int32_t growAt_ = 0;
    int32_t shrinkAt_ = 0;
    int32_t purgeAt_ = 0;
    Slot inline_[kInlineSlots] = {};
    Slot* slots_ = inline_;
    YxHashFunction hash_;
    YxComparatorFunction compare_;
};

struct SetSlot {
    uint32_t state;
    void* element;
    const void* key() const { return element; }
};

struct TableSlot {
    uint8_t state;
    void* key_;
    void* value;
    const void* key() const { return key_; }
};

}  // namespace yx

class YxHashSetBase : public yx::OpenHashTable<yx::SetSlot> {
public:
    YxHashSetBase(YxHashFunction hash, YxComparatorFunction compare, const YxHashSetBase* copyFrom = nullptr);

    bool add(void* element);
    bool contains(const void* element, void** out = nullptr) const;
    bool remove(const void* element, void** out = nullptr);
    bool addAll(const YxHashSetBase& other);
    void removeAll(const YxHashSetBase& other);
    void retainAll(const YxHashSetBase& other);
    YxIteratorBase* iterate();
    YxIteratorBase* iterate() const;

    class Iterator;
};

class YxHashTableBase : public yx::OpenHashTable<yx::TableSlot> {
public:
    YxHashTableBase(YxHashFunction hash, YxComparatorFunction compare) : OpenHashTable(hash, compare) {}

    bool put(void* key, void* value, void** oldValue = nullptr, void** oldKey = nullptr);
    bool get(const void* key, void** value) const;
    bool containsKey(const void* key) const { return find(key) >= 0; }
    bool containsItem(const void* value) const;
    bool remove(const void* key, void** value = nullptr, void** keyOut = nullptr);
    bool removeItem(const void* value, void** keyOut = nullptr);
    YxIteratorBase* iterateKeys();
    YxIteratorBase* iterateKeys() const;
    YxIteratorBase* iterateItems();
    YxIteratorBase* iterateItems() const;

    class Iterator;
};

// Typed views: T is what the stored pointers point to.
template <typename T>
class YxIterator {
public:
    explicit YxIterator(YxIteratorBase* base) : base_(base) {}
    ~YxIterator()
    {
        if (base_)
            base_->release();
    }
    YxIterator(const YxIterator&) = delete;
    YxIterator& operator=(const YxIterator&) = delete;

    bool isValid() const { return base_ != nullptr; }
    bool getNext(T*& out)
    {
        void* element = nullptr;
        const bool got = base_->getNext(&element);
        out = static_cast<T*>(element);
        return got;
    }
    bool hasNext() { return base_->hasNext(); }
    bool remove() { return base_->remove(); }
    void reset() { base_->reset(); }

private:
    YxIteratorBase* base_;
};

template <typename T>
class YxDynamicArray : public YxDynamicArrayBase {
public:
    YxDynamicArray() = default;
    explicit YxDynamicArray(long n) : YxDynamicArrayBase(n) {}
    bool add(T* element) { return YxDynamicArrayBase::add(element); }
    bool add(long index, T* element) { return YxDynamicArrayBase::add(index, element); }
    bool remove(long index, T** out = nullptr)
    {
        void* element = nullptr;
        const bool removed = YxDynamicArrayBase::remove(index, &element);
        if (removed && out)
            *out = static_cast<T*>(element);
        return removed;
    }
    T* get(long index) const
    {
        void* element = nullptr;
        return YxDynamicArrayBase::get(index, &element) ? static_cast<T*>(element) : nullptr;
    }
    bool set(long index, T* element, T** out = nullptr)
    {
        void* old = nullptr;
        const bool done = YxDynamicArrayBase::set(index, element, &old);
        if (done && out)
            *out = static_cast<T*>(old);
        return done;
    }
};

template <typename T>
class YxHashSet : public YxHashSetBase {
public:
    YxHashSet(YxHashFunction hash, YxComparatorFunction compare) : YxHashSetBase(hash, compare) {}
    bool add(T* element) { return YxHashSetBase::add(element); }
    T* contains(const T* element) const
    {
        void* out = nullptr;
        return YxHashSetBase::contains(element, &out) ? static_cast<T*>(out) : nullptr;
    }
    T* remove(const T* element)
    {
        void* out = nullptr;
        return YxHashSetBase::remove(element, &out) ? static_cast<T*>(out) : nullptr;
    }
};

template <typename K, typename V>
class YxHashTable : public YxHashTableBase {
public:
    YxHashTable(YxHashFunction hash, YxComparatorFunction compare) : YxHashTableBase(hash, compare) {}
    bool put(K* key, V* value, V** oldValue = nullptr, K** oldKey = nullptr)
    {
        void *value0 = nullptr, *key0 = nullptr;
        const bool done = YxHashTableBase::put(key, value, &value0, &key0);
        if (oldValue)
            *oldValue = static_cast<V*>(value0);
        if (oldKey)
            *oldKey = static_cast<K*>(key0);
        return done;
    }
    V* get(const K* key) const
    {
        void* value = nullptr;
        return YxHashTableBase::get(key, &value) ? static_cast<V*>(value) : nullptr;
    }
    bool remove(const K* key, V** value = nullptr, K** keyOut = nullptr)
    {
        void *value0 = nullptr, *key0 = nullptr;
        const bool removed = YxHashTableBase::remove(key, &value0, &key0);
        if (removed && value)
            *value = static_cast<V*>(value0);
        if (removed && keyOut)
            *keyOut = static_cast<K*>(key0);
        return removed;
    }
};
