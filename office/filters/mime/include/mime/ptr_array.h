// CHPtrArray, a growable array of pointers it does not own, and CHIntArray, the same over
// 32-bit integers. An index outside the array reads as null (0) and writes nothing.
#pragma once

#include <cstdint>

class CHPtrArray {
public:
    CHPtrArray() = default;
    CHPtrArray(const CHPtrArray&) = delete;
    CHPtrArray& operator=(const CHPtrArray&) = delete;
    virtual ~CHPtrArray();

    // growBy -1 keeps the setting, 0 grows automatically. False when the heap refuses.
    bool SetSize(int newSize, int growBy = -1);
    int GetSize() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    void* GetAt(int index) const { return InRange(index) ? m_pData[index] : nullptr; }
    // False, with nothing stored, outside the array.
    bool SetAt(int index, void* value);
    // Null outside the array.
    void** ElementAt(int index) { return InRange(index) ? &m_pData[index] : nullptr; }
    void** GetData() { return m_pData; }
    void* operator[](int index) const { return GetAt(index); }

    // The new element's index, -1 when the heap refuses.
    int Add(void* value);
    bool SetAtGrow(int index, void* value);
    bool InsertAt(int index, void* value, int count = 1);
    bool InsertAt(int index, const CHPtrArray* other);
    void RemoveAt(int index, int count = 1);
    void RemoveAll() { SetSize(0); }
    int Append(const CHPtrArray& other);
    void Copy(const CHPtrArray& other);
    void FreeExtra();

    int Capacity() const { return m_nMaxSize; }

private:
    bool InRange(int index) const { return index >= 0 && index < m_nSize; }
    int AutomaticGrowBy() const;

    void** m_pData = nullptr;
    int32_t m_nSize = 0;
    int32_t m_nMaxSize = 0;
    int32_t m_nGrowBy = 0;
};

// The integers ride in the pointer slots.
class CHIntArray : public CHPtrArray {
public:
    int Add(int value) { return CHPtrArray::Add(ToSlot(value)); }
    int GetAt(int index) const { return FromSlot(CHPtrArray::GetAt(index)); }
    bool SetAt(int index, int value) { return CHPtrArray::SetAt(index, ToSlot(value)); }
    bool InsertAt(int index, int value) { return CHPtrArray::InsertAt(index, ToSlot(value), 1); }

private:
    static void* ToSlot(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
    static int FromSlot(void* slot) { return static_cast<int>(reinterpret_cast<intptr_t>(slot)); }
};
