// Objects of the drawing context built in engine heap blocks, so that a short heap is an
// answer (null) rather than an exception.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "rt/mem_pool.h"

// A class's own operator new in an engine heap block: a short heap throws std::bad_alloc,
// as new must.
inline void* PoolBlockOrThrow(size_t size)
{
    void* block = TqMalloc(static_cast<int>(size));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

template <class T, class... Args>
T* NewPoolObject(Args&&... args)
{
    void* block = TqMalloc(static_cast<int>(sizeof(T)));
    if (block == nullptr) {
        return nullptr;
    }
    try {
        return new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        TqFree(block);
        throw;
    }
}

template <class T>
void DeletePoolObject(T*& object)
{
    if (object != nullptr) {
        object->~T();
        TqFree(object);
        object = nullptr;
    }
}
