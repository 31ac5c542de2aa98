// Engine blocks held for the length of one call: freed on every way out, an engine error
// unwinding through the call included.
#pragma once

#include <memory>

#include "rt/mem_pool.h"

struct TqFreeDeleter {
    void operator()(void* block) const { TqFree(block); }
};

template <class T>
using TqOwned = std::unique_ptr<T, TqFreeDeleter>;
