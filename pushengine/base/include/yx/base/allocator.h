// The engine's heap. Declared here, defined below the base library: over the C heap until the
// port brings the engine's pools, and by the tests' failing allocator where they run out of
// memory on purpose. Every function answers null rather than throwing.
#pragma once

#include <cstddef>

void* yx_allocate(std::size_t size);
void* yx_reallocate(void* block, std::size_t size);
void yx_free(void* block);

namespace yx {

// n × size, or 0 when the product leaves size_t: callers treat 0 as "cannot be had".
inline std::size_t checkedBytes(std::size_t n, std::size_t size)
{
    return size != 0 && n > static_cast<std::size_t>(-1) / size ? 0 : n * size;
}

// Arrays of the engine's element types (characters, bytes, handles of one pointer) on the
// engine heap; null when the size overflows or the heap is exhausted.
template <typename T>
T* allocateArray(std::size_t n)
{
    const std::size_t bytes = checkedBytes(n, sizeof(T));
    return bytes == 0 && n != 0 ? nullptr : static_cast<T*>(yx_allocate(bytes == 0 ? 1 : bytes));
}

template <typename T>
T* reallocateArray(T* block, std::size_t n)
{
    const std::size_t bytes = checkedBytes(n, sizeof(T));
    return bytes == 0 && n != 0 ? nullptr : static_cast<T*>(yx_reallocate(block, bytes == 0 ? 1 : bytes));
}

}  // namespace yx
