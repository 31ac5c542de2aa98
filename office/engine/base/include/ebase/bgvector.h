// The engine's vector of pointer slots that may be null, and BVector, its typed face. It
// frees an item only when autoDelete is set. Slot arrays come from the heap pool; one that
// cannot be had is reported through TqTerminate and the vector stays as it was.
#pragma once

#include "ebase/bcollection.h"

class BGList;

class BGVector : public BCollection {
public:
    static constexpr uint32_t kHeadroom = 50;

    BGVector() = default;
    // n null slots, with room for n + 50.
    explicit BGVector(uint32_t n);
    BGVector(const BGVector& other);
    BGVector& operator=(const BGVector& other);
    ~BGVector() override;

    uint32_t count() const override { return numItems; }
    void clear() override;
    virtual int compareItems(void* a, void* b);

    uint32_t size() const { return size_; }
    void* at(uint32_t i) const { return items[i]; }
    void* operator[](uint32_t i) const { return items[i]; }

    // Slot i must be below the size; its old item is deleted. 0 when refused.
    int insert(uint32_t i, void* item);
    int remove(uint32_t i);
    void* take(uint32_t i);
    // 1, or 0 with the vector unchanged when memory fails; slots cut off delete their items.
    int resize(uint32_t n);
    // Room for n slots, so that growing to n asks for no memory; 1, or 0 with the vector
    // unchanged when memory fails.
    int reserve(uint32_t n);
    // The slots from n on dropped (their items deleted) with the room kept; asks for nothing.
    void truncate(uint32_t n);
    int fill(void* item, int n = -1);
    int insertExpand(uint32_t i, void* item);
    int findRef(void* item, uint32_t start = 0) const;
    int find(void* item, uint32_t start = 0);
    uint32_t containsRef(void* item) const;
    uint32_t contains(void* item);
    // Items to the front, then tq_qsort by compareItems.
    void sort();
    int bsearch(void* item);
    int toList(BGList* list) const;
    void warningIndexRange(uint32_t) const {}

protected:
    // Takes another vector's figures into `slots` (other's alloc of them, or null when it
    // has none), its items through newItem.
    void CopyFrom(const BGVector& other, void** slots);
    // Drops the pointers of slots [from, to) without deleting them.
    void ForgetSlots(uint32_t from, uint32_t to);
    void MoveSlots(uint32_t to, uint32_t from, uint32_t n);

    void** items = nullptr;
    uint32_t size_ = 0;
    uint32_t numItems = 0;
    uint32_t alloc = 0;
};

template <class T>
class BVector : public BGVector {
public:
    BVector() = default;
    explicit BVector(uint32_t n) : BGVector(n) {}
    BVector(const BVector&) = default;
    BVector& operator=(const BVector&) = default;
    // Items are deleted only with autoDelete.
    ~BVector() override { clear(); }

    uint32_t count() const override { return numItems; }
    void clear() override { BGVector::clear(); }

    T* at(uint32_t i) const { return static_cast<T*>(BGVector::at(i)); }
    T* operator[](uint32_t i) const { return at(i); }
    int Add(T* item)
    {
        uint32_t end = size_;
        if (resize(end + 1) == 0) {
            return 0;
        }
        return insert(end, item);
    }
    T* GetLast() const { return size_ > 0 ? at(size_ - 1) : nullptr; }
    void RemoveAll()
    {
        for (uint32_t i = 0; i < size_; ++i) {
            remove(i);
        }
        resize(0);
    }
    // Removes the items of slots i to i + k - 1 and moves the later pointers down.
    void RemoveAt(int i, int k = 1)
    {
        if (i < 0 || static_cast<uint32_t>(i) >= size_ || k <= 0) {
            return;
        }
        uint32_t from = static_cast<uint32_t>(i);
        uint32_t n = static_cast<uint32_t>(k) < size_ - from ? static_cast<uint32_t>(k) : size_ - from;
        for (uint32_t j = from; j < from + n; ++j) {
            remove(j);
        }
        MoveSlots(from, from + n, size_ - from - n);
        ForgetSlots(size_ - n, size_);
        resize(size_ - n);
    }
    // Nothing for an index outside 0 to the size; later pointers move up.
    int InsertAt(int i, T* item)
    {
        if (i < 0 || static_cast<uint32_t>(i) > size_) {
            return 0;
        }
        uint32_t at = static_cast<uint32_t>(i);
        uint32_t end = size_;
        if (resize(end + 1) == 0) {
            return 0;
        }
        MoveSlots(at + 1, at, end - at);
        ForgetSlots(at, at + 1);
        return insert(at, item);
    }
};
