#include "common/tqVoidArray.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/component_heap.h"

tqVoidSlots::tqVoidSlots(int slotCount) : capacity(std::max(slotCount, 1))
{
    if (!Regrow(this->capacity, 0)) {
        this->capacity = 0;
    }
}

tqVoidSlots::~tqVoidSlots() { common_IHeapInl_Free(slots); }

bool tqVoidSlots::Regrow(int newCapacity, int keep)
{
    if (newCapacity >= INT_MAX / static_cast<int>(sizeof(void*))) {
        return false;
    }
    int bytes = (newCapacity + 1) * static_cast<int>(sizeof(void*));
    auto** grown = static_cast<void**>(common_IHeapInl_Alloc(bytes));
    if (grown == nullptr) {
        return false;
    }
    std::memset(grown, 0, static_cast<size_t>(bytes));
    if (slots != nullptr && keep > 0) {
        std::memcpy(grown, slots, sizeof(void*) * static_cast<size_t>(keep));
    }
    common_IHeapInl_Free(slots);
    slots = grown;
    capacity = newCapacity;
    return true;
}

int tqVoidArray::SetElement(int i, void* data)
{
    if (i < 0 || i == INT_MAX) {
        return 0;
    }
    if (i + 1 > size) {
        if (i + 1 >= capacity || slots == nullptr) {
            int grown = std::max(capacity <= INT_MAX / 2 ? 2 * capacity : INT_MAX - 1, i + 1);
            if (!Regrow(grown, size + 1)) {
                return 0;
            }
        }
        size = i + 1;
    }
    cursor = size;
    slots[i + 1] = data;
    return 1;
}

void* tqVoidArray::GetElement(int i)
{
    if (i < 0 || i >= size) {
        return nullptr;
    }
    cursor = i + 1;
    return slots[cursor];
}

void* tqVoidArray::MoveFirst()
{
    if (size == 0) {
        return nullptr;
    }
    cursor = 1;
    return slots[cursor];
}

void* tqVoidArray::MoveLast()
{
    cursor = size;
    return slots != nullptr ? slots[cursor] : nullptr;
}

void* tqVoidArray::MovePrev()
{
    if (cursor <= 1) {
        return nullptr;
    }
    return slots[--cursor];
}

void* tqVoidArray::MoveNext()
{
    if (cursor >= size) {
        return nullptr;
    }
    return slots[++cursor];
}

int tqVoidArray::IndexOf(void* data) const
{
    for (int position = size; position >= 1; --position) {
        if (slots[position] == data) {
            return position;
        }
    }
    return -1;
}

int tqVoidStack::Push(void* data)
{
    if (size >= capacity || slots == nullptr) {
        int grown = capacity <= INT_MAX / 4 ? std::max(2 * capacity, 1) : 0;
        if (grown == 0 || !Regrow(grown, size + 1)) {
            return 0;
        }
    }
    slots[++size] = data;
    return 1;
}

void* tqVoidStack::Pop()
{
    if (size == 0) {
        return nullptr;
    }
    void* top = slots[size];
    slots[size--] = nullptr;
    cursor = std::min(cursor, size);
    return top;
}

void* tqVoidStack::MoveFirst()
{
    cursor = size > 0 ? 1 : 0;
    return AtCursor();
}

void* tqVoidStack::MoveLast()
{
    cursor = size;
    return AtCursor();
}

void* tqVoidStack::MovePrev()
{
    cursor = std::max(cursor - 1, 0);
    return AtCursor();
}

void* tqVoidStack::MoveNext()
{
    cursor = cursor + 1 > size ? 0 : cursor + 1;
    return AtCursor();
}

int tqVoidStack::IndexOf(void* data) const
{
    for (int position = size; position >= 1; --position) {
        if (slots[position] == data) {
            return position;
        }
    }
    return 0;
}
