// Objects of the drawing context built in engine heap blocks, so that a short heap is an
// answer (null) rather than an exception.
#pragma once

#include <new>
#include <utility>

#include "rt/mem_pool.h"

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
