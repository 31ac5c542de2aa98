// The engine's byte array whose data record several arrays may share, and BArray, its
// typed face. Sharing is explicit: a copy shares the record, every write is seen by all
// sharers, and only detach or TqDuplicate gives an array a private copy.
//
// Memory comes from the heap pool. An allocation that fails is reported through
// TqTerminate and the array keeps its previous state.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "ebase/tq_alloc.h"

// The accessors every engine loop calls. Under the undefined-behaviour checks clang leaves
// each a call, even optimised, to whichever copy the linker met first (often one built
// without optimisation), and each checks the object's dynamic type again for every base
// it passes through. Always inlined, and checked once where the caller names the object
// (a call on an object of the wrong type still stops there), they cost a few instructions.
#define EBASE_ACCESSOR __attribute__((always_inline, no_sanitize("vptr")))

// The engine's empty root class.
class TqBase {};

class BGArray : public TqBase {
public:
    struct array_data {
        uint32_t count;  // arrays using the record
        // Bytes of room in the record's own block, after it, where resizeInOneBlock made
        // the record with its buffer (0: the record came alone, from newData).
        uint32_t room;
        char* data;  // owned; null when none
        uint32_t len;
        uint32_t alloc;  // 0 when not recorded
    };

    // Headroom added to every growth.
    static constexpr uint32_t kHeadroom = 100;

    BGArray() = default;
    // n zero bytes, with room for n + 100; n <= 0 gives an empty array.
    explicit BGArray(int n);
    BGArray(const BGArray& other);
    BGArray& operator=(const BGArray& other) { return assign(other); }
    virtual ~BGArray();

    // A private copy of a shared record; 0 (still shared) when memory fails.
    virtual int detach();
    virtual array_data* newData();
    virtual void deleteData(array_data* record);

    BGArray& assign(const BGArray& other);
    // Adopts a buffer from TqMalloc.
    BGArray& assign(char* bytes, uint32_t length);
    BGArray& TqDuplicate(const BGArray& other);
    BGArray& TqDuplicate(const char* bytes, uint32_t length);

    // n in bytes; 1, or 0 with the array unchanged when memory fails. A shared record is
    // changed for every sharer.
    int resize(uint32_t n);
    // As resize, but a buffer it has to make holds n bytes and no more: for arrays set whole
    // and kept as they are, made by the thousand (a laid-out line's characters and
    // positions), whose room to spare would add half to what they take.
    int resizeExactly(uint32_t n);
    // As resize, but an array without a record gets its record and buffer in one block:
    // for arrays sized once, made by the thousand (a page's text runs). The buffer's room
    // serves the array while it fits; a larger one is a block of its own.
    int resizeInOneBlock(uint32_t n);
    // An array done growing gives its headroom back: record and bytes become one block of
    // their size. Nothing for a shared record or one made so; on a refusal (reported as any)
    // the array stays as it was, 0.
    int fitInOneBlock();
    // count < 0 keeps the element count; every element becomes the size bytes at value.
    int fill(const void* value, int count, uint32_t size);
    int store(const void* bytes, uint32_t length);
    // Lends the caller's bytes to the array, which must get them back with resetRawData
    // before it is destroyed.
    BGArray& setRawData(const char* bytes, uint32_t length);
    char* resetRawData(const char* bytes, uint32_t length);
    int find(const void* value, uint32_t start, uint32_t size) const;
    int contains(const void* value, uint32_t size) const;
    int setExpand(uint32_t index, const void* value, uint32_t size);
    int isEqual(const BGArray& other) const;

    EBASE_ACCESSOR char* at(uint32_t offset) const { return data() + offset; }
    EBASE_ACCESSOR char* data() const { return d != nullptr ? d->data : nullptr; }
    EBASE_ACCESSOR uint32_t size() const { return d != nullptr ? d->len : 0; }
    // Bytes the buffer holds; 0 when not recorded.
    EBASE_ACCESSOR uint32_t capacity() const { return d != nullptr ? d->alloc : 0; }
    // Arrays sharing the record, this one included.
    EBASE_ACCESSOR uint32_t sharers() const { return d != nullptr ? d->count : 1; }

protected:
    // The record, made on first need (null when memory fails).
    array_data* Record() const;
    // Leaves the record; the last user frees it with its buffer.
    void Release();
    // Drops the bytes: a shared record is left for none, a private buffer freed.
    void DropBytes();
    // Installs a new buffer of length bytes; false (nothing changed) when memory fails.
    bool Install(char* bytes, uint32_t length, uint32_t capacity);
    // resize, with room to spare or not.
    int Resize(uint32_t n, bool withRoom);

    mutable array_data* d = nullptr;
};

// Consecutive T values in a BGArray. The array runs no constructor of T: new elements are
// zero bytes and an element is written with T's assignment.
template <class T>
class BArray : public BGArray {
public:
    BArray() = default;
    explicit BArray(int count) : BGArray(Bytes(count)) {}
    BArray(const BArray&) = default;
    BArray& operator=(const BArray& other) { return assign(other); }
    ~BArray() override { ReleaseIfLast(); }

    using BGArray::assign;
    using BGArray::TqDuplicate;
    // Shares other's record; the last user of the old one lets go of its elements.
    BArray& assign(const BArray& other)
    {
        if (other.Record() != nullptr && other.d != d) {
            ReleaseIfLast();
            BGArray::assign(other);
        }
        return *this;
    }
    // A private copy; elements that refer to something (a string's record) are copied by
    // assignment, so that both copies hold their references.
    int detach() override
    {
        if constexpr (std::is_trivially_copyable_v<T>) {
            return BGArray::detach();
        } else {
            return d == nullptr || d->count <= 1 ? 1 : CopyOf(*this);
        }
    }
    BArray& TqDuplicate(const BArray& other)
    {
        if constexpr (std::is_trivially_copyable_v<T>) {
            BGArray::TqDuplicate(other);
        } else if (d != nullptr && other.d == d) {
            detach();
        } else {
            CopyOf(other);
        }
        return *this;
    }

    EBASE_ACCESSOR uint32_t count() const { return size() / sizeof(T); }
    int resize(uint32_t n) { return ResizeElements(n, true); }
    // Room for `more` elements past the count, so that they go in without a request: made
    // before an edit that must not be stopped halfway. 1, or 0 when memory fails (nothing
    // for an empty array, which gets its buffer as it grows).
    int roomFor(uint32_t more)
    {
        const uint32_t n = count();
        if (n == 0 || (size_t{n} + more) * sizeof(T) <= capacity()) {
            return 1;
        }
        return resize(n + more) != 0 && resize(n) != 0 ? 1 : 0;
    }
    // As resize, a buffer it has to make of n elements and no more (BGArray::resizeExactly).
    int resizeExactly(uint32_t n) { return ResizeElements(n, false); }

    // As resize, with record and buffer in one block when the array has no record.
    int resizeInOneBlock(uint32_t n)
    {
        size_t bytes = 0;
        if (d != nullptr || n == 0) {
            return resize(n);
        }
        return TqSizeMul(n, sizeof(T), bytes) ? BGArray::resizeInOneBlock(static_cast<uint32_t>(bytes)) : Refuse();
    }

    EBASE_ACCESSOR T* at(uint32_t i) const { return reinterpret_cast<T*>(data()) + i; }
    EBASE_ACCESSOR T* GetAt(uint32_t i) const { return at(i); }
    EBASE_ACCESSOR T* GetAt(int i) const { return at(static_cast<uint32_t>(i)); }
    EBASE_ACCESSOR T& operator[](uint32_t i) const { return *at(i); }
    EBASE_ACCESSOR T& operator[](int i) const { return *at(static_cast<uint32_t>(i)); }

    // The new last element, or null when the array cannot grow.
    T* Add(const T& v)
    {
        T kept = v;  // v may live in this array's buffer
        uint32_t n = count();
        if (resize(n + 1) == 0) {
            return nullptr;
        }
        *at(n) = kept;
        return at(n);
    }
    void SetAt(uint32_t i, const T& v)
    {
        if (i < count()) {
            *at(i) = v;
        }
    }
    // Nothing when i is beyond the count; i equal to the count appends.
    int InsertAt(uint32_t i, const T& v)
    {
        uint32_t n = count();
        if (i > n) {
            return 0;
        }
        T kept = v;
        if (resize(n + 1) == 0) {
            return 0;
        }
        for (uint32_t j = n; j > i; --j) {
            *at(j) = *at(j - 1);
        }
        *at(i) = kept;
        return 1;
    }
    // Nothing when i is not below the count or i + k passes it.
    int RemoveAt(uint32_t i, uint32_t k = 1)
    {
        uint32_t n = count();
        if (i >= n || k > n - i) {
            return 0;
        }
        for (uint32_t j = i; j + k < n; ++j) {
            *at(j) = *at(j + k);
        }
        return resize(n - k);
    }
    void RemoveAll() { resize(0); }
    // Grows to at least dst + k elements and assigns up to k elements of src from `from`.
    int Copy(uint32_t dst, const BArray& src, uint32_t from, uint32_t k)
    {
        size_t end = 0;
        if (!TqSizeAdd(dst, k, end)) {
            return Refuse();
        }
        if (end > count() && resize(static_cast<uint32_t>(end)) == 0) {
            return 0;
        }
        for (uint32_t j = 0; j < k && from + j < src.count(); ++j) {
            *at(dst + j) = *src.at(from + j);
        }
        return 1;
    }
    int Append(const BArray& src)
    {
        BArray kept = src;  // src may be this array
        uint32_t n = count();
        return Copy(n, kept, 0, kept.count());
    }
    int fill(const T& v, int n)
    {
        T kept = v;
        uint32_t target = n < 0 ? count() : static_cast<uint32_t>(n);
        if (resize(target) == 0) {
            return 0;
        }
        for (uint32_t j = 0; j < target; ++j) {
            *at(j) = kept;
        }
        return 1;
    }
    int find(const T& v, uint32_t start = 0) const { return BGArray::find(&v, start, sizeof(T)); }

private:
    // resize and resizeExactly: n elements, with room to spare or not.
    int ResizeElements(uint32_t n, bool withRoom)
    {
        size_t bytes = 0;
        if (!TqSizeMul(n, sizeof(T), bytes)) {
            return Refuse();
        }
        // Emptying a shared array leaves the record, elements and all, to the other sharers.
        if (n > 0 || sharers() == 1) {
            ReleaseElements(n, count());
        }
        return Resize(static_cast<uint32_t>(bytes), withRoom);
    }
    static int Bytes(int count)
    {
        size_t bytes = 0;
        return count > 0 && TqSizeMul(static_cast<size_t>(count), sizeof(T), bytes) ? static_cast<int>(bytes) : 0;
    }
    static int Refuse();
    void ReleaseIfLast()
    {
        if (d != nullptr && d->count == 1) {
            ReleaseElements(0, count());
        }
    }
    // Takes a new record holding other's elements, assigned one by one; 0 (this array
    // unchanged) when memory fails.
    int CopyOf(const BArray& other)
    {
        BArray copy;
        uint32_t n = other.count();
        if (n > 0 && copy.resize(n) == 0) {
            return 0;
        }
        for (uint32_t j = 0; j < n; ++j) {
            *copy.at(j) = *other.at(j);
        }
        assign(copy);
        return 1;
    }
    // Elements dropped by a shrink let go of what they refer to (a string's record).
    void ReleaseElements(uint32_t from, uint32_t to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (uint32_t j = from; j < to; ++j) {
                *at(j) = T();
            }
        }
    }
};

// Reports a size the heap pool cannot take.
void BGArrayRefuse();

template <class T>
int BArray<T>::Refuse()
{
    BGArrayRefuse();
    return 0;
}
