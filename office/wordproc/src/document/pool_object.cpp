#include "wordproc/pool_object.h"

#include "rt/mem_pool.h"

void* WpPoolObject::operator new(size_t size) noexcept { return TqMalloc(static_cast<int>(size)); }

void WpPoolObject::operator delete(void* block) noexcept { TqFree(block); }
