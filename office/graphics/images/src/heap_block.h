// A TqMalloc block owned by one frame: freed however the frame is left, unless released.
#pragma once

#include <cstdint>
#include <memory>

#include "rt/mem_pool.h"

namespace images_detail {

struct TqFreeDeleter {
    void operator()(void* block) const { TqFree(block); }
};

template <class T = uint8_t>
using HeapBlock = std::unique_ptr<T, TqFreeDeleter>;

// The heap pool's whole size: no single block of a decode may pass it.
int64_t HeapPoolLimit();

// A heap block of `size` bytes (checked in 64 bits against the pool first); null when it
// cannot be had. Requests under 10,240 bytes that the pool cannot meet end the running
// operation, as every TqMalloc does.
template <class T = uint8_t>
HeapBlock<T> AllocateBlock(int64_t size)
{
    if (size <= 0 || size > HeapPoolLimit()) {
        return HeapBlock<T>();
    }
    return HeapBlock<T>(static_cast<T*>(TqMalloc(static_cast<int>(size))));
}

}  // namespace images_detail
