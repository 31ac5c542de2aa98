// Tables of records they own, held as pointers: copies appended, tables copied and freed.
#pragma once

#include <memory>
#include <new>

#include "ebase/bgarray.h"

// A copy of the record at the table's end: the copy, or null (nothing kept) when memory fails.
template <class T>
T* AppendOwnedCopy(BArray<T*>& table, const T& record)
{
    // Held until the table has it: a growth cut short by the engine's stop frees it too.
    std::unique_ptr<T> copy(new (std::nothrow) T(record));
    if (copy == nullptr || table.Add(copy.get()) == nullptr) {
        return nullptr;
    }
    return copy.release();
}

// Copies every record of `from` onto the end of `to`, as far as memory allows.
template <class T>
void AppendOwnedCopies(BArray<T*>& to, const BArray<T*>& from)
{
    for (uint32_t i = 0; i < from.count(); ++i) {
        if (AppendOwnedCopy(to, *from[i]) == nullptr) {
            return;
        }
    }
}

template <class T>
void DeleteOwned(BArray<T*>& table)
{
    for (uint32_t i = 0; i < table.count(); ++i) {
        delete table[i];
    }
    table.resize(0);
}
