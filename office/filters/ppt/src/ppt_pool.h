// Objects of the text readers in the engine's heap pool, as the engine's other records are:
// a refused request unwinds through the engine's try frames and leaves nothing behind.
#pragma once

#include <new>
#include <utility>

#include "ebase/tq_alloc.h"
#include "rt/mem_pool.h"

namespace ppt_pool {

// A new T in pool memory, or null when the pool refused (after TqTerminate returned).
template <class T, class... Args>
T* New(Args&&... args)
{
    TqPoolBlock block(TqMalloc(static_cast<int>(sizeof(T))));
    if (block.get() == nullptr) {
        return nullptr;
    }
    T* made = new (block.get()) T(std::forward<Args>(args)...);
    block.release();
    return made;
}

template <class T>
void Delete(T* object)
{
    if (object != nullptr) {
        object->~T();
        TqFree(object);
    }
}

}  // namespace ppt_pool
