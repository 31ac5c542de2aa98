// Lists of owned records: resizing frees what is dropped and leaves new slots empty.
#pragma once

#include <cstdint>

#include "model/kdw_data.h"

namespace kdw {

// A signed count from a file or a caller as an element count; negative counts none.
inline uint32_t CountOf(int n) { return n > 0 ? static_cast<uint32_t>(n) : 0; }

template <class T>
int ResizeOwned(BArray<T*>& list, int n)
{
    uint32_t count = CountOf(n);
    for (uint32_t i = count; i < list.count(); ++i) {
        KDWDelete(list[i]);
        list[i] = nullptr;
    }
    uint32_t had = list.count();
    if (list.resize(count) == 0) {
        return 0;
    }
    for (uint32_t i = had; i < count; ++i) {
        list[i] = nullptr;
    }
    return 1;
}

}  // namespace kdw
