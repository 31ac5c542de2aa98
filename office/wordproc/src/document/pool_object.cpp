#include "wordproc/pool_object.h"

#include "rt/mem_pool.h"

// A refused request is still reported through TqTerminate; where an escape point waits its
// unwinding is caught here, since `new` answers null and the callers keep what they had.
void* WpPoolObject::operator new(size_t size) noexcept
{
    try {
        return TqMalloc(static_cast<int>(size));
    } catch (...) {
        return nullptr;
    }
}

void WpPoolObject::operator delete(void* block) noexcept { TqFree(block); }
